// Feeds arbitrary bytes to the material database as "MAT.DAT" and as "MAT.ASC".
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "document/material.h"
#include "fuzz_folder.h"

namespace {
void Quiet(int, const char *) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::filesystem::path dir = [] {
        // Set once, before the first read, so that reports about damaged input go to Quiet, which
        // drops them.
        materialReportError = Quiet;
        return EnterFuzzFolder("fuzz_material");
    }();
    WriteFuzzFile("MAT.DAT", data, size);
    FindMaterialRecord(MaterialRecord(), 1.0f);
    {
        MaterialDatabase db;
        if (db.Open() == 0) {
            for (int i = 0; i < db.Count() && i < 64; ++i)
                db.ReadRecord(i);
            // Written only after MAT.DAT has opened: the import gets the same bytes and runs into
            // the database that is still open.
            WriteFuzzFile("MAT.ASC", data, size);
            db.ImportAscii();
        }
    }
    std::remove("MAT.DAT");
    return 0;
}
