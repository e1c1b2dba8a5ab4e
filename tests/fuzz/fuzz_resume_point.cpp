// Feeds arbitrary bytes to the external cut program's resume point "cut.$$1" and the cut
// program it belongs to, as a continued run reads them. The first byte chooses how the input is
// used: bit 0 writes the point with the program's own writer first (so that the program's size
// and checksum match and the values are what the input gives), bit 1 then cuts the file short
// or lengthens it by the count in the upper bits. Nothing may crash, and a point that loads has
// finite values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "machine/cut_record.h"
#include "tools/cutexec/cut_executor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::filesystem::path dir = EnterFuzzFolder("fuzz_resume_point");
    static const std::string name = (dir / "cut.$$1").string();
    if (size < 1 + kResumePointSize) return 0;
    const uint8_t mode = data[0];
    const uint8_t *point = data + 1;
    std::vector<uint8_t> program(data + 1 + kResumePointSize, data + size);
    if (mode & 1) {
        ResumePoint given;
        std::memcpy(&given.index, point + 4, 4);
        std::memcpy(&given.heatValue, point + 8, 4);
        if (!SaveResumePoint(name, given, program)) return 0;
    } else {
        WriteFuzzFile(name.c_str(), point, kResumePointSize);
    }
    if (mode & 2) {
        std::error_code ec;
        uintmax_t length = std::filesystem::file_size(name, ec);
        uintmax_t change = mode >> 2;
        std::filesystem::resize_file(name, change <= length ? length - change : length + change,
                                     ec);
    }
    (void)ReadCutProgram(program.data(), program.size());
    ResumePoint loaded;
    // A continued run takes the point only for a program that has that many records.
    if (LoadResumePoint(name, program, loaded) && !std::isfinite(loaded.heatValue)) std::abort();
    std::filesystem::remove(name);
    return 0;
}
