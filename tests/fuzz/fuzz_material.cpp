// Feeds arbitrary bytes to the material database as "MAT.DAT" and as "MAT.ASC".
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "document/material.h"

namespace {
void Quiet(int, const char *) {}
void Put(const char *name, const uint8_t *data, size_t size) {
    FILE *f = std::fopen(name, "wb");
    if (f) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("fuzz_material_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        std::filesystem::current_path(d);
        materialReportError = Quiet;
        return d;
    }();
    Put("MAT.DAT", data, size);
    FindMaterialRecord(MaterialRecord(), 1.0f);
    {
        MaterialDatabase db;
        if (db.Open() == 0) {
            for (int i = 0; i < db.Count() && i < 64; ++i)
                db.ReadRecord(i);
            Put("MAT.ASC", data, size);
            db.ImportAscii();
        }
    }
    std::remove("MAT.DAT");
    return 0;
}
