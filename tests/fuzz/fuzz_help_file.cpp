// Feeds outside bytes to the help file reader. The input's first 8 bytes give the page
// positions of topics 1 to 4 (16-bit offsets into the rest of the input, which lies behind a
// standard header and index); a page read, damaged or not, must be written and read back
// the same, and a record payload read alone as a text and as a picture must stay in its buffers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "ui/help_file.h"

namespace {
void Put(const char *name, const std::vector<uint8_t> &bytes) {
    FILE *f = std::fopen(name, "wb");
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::filesystem::path dir = [] {
        // Saving commits the file to the disk; in memory that costs nothing.
        std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        auto d = base / ("fuzz_help_file_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        std::filesystem::current_path(d);
        return d;
    }();
    for (uint8_t type : {HELP_REC_TEXT, HELP_REC_PICTURE}) {
        hlp_element element(type);
        element.Load(data, size);
        if (strnlen(element.text, HELP_TEXT_SIZE) >= size_t(HELP_TEXT_SIZE)) std::abort();
    }
    if (size < 8) return 0;
    std::vector<uint8_t> file(HELP_HEADER_SIZE + HELP_INDEX_SIZE, 0);
    std::copy(helpFileMagic, helpFileMagic + 28, file.begin());
    const uint32_t pages = uint32_t(file.size());
    for (int topic = 1; topic <= 4; ++topic) {
        uint32_t at = pages + uint32_t(data[2 * topic - 2] | data[2 * topic - 1] << 8);
        for (int i = 0; i < 4; ++i)
            file[HELP_HEADER_SIZE + 4 * topic + i] = uint8_t(at >> (8 * i));
    }
    file.insert(file.end(), data + 8, data + size);
    Put("HELP_FZ.DAT", file);
    if (HelpOpenFile("HELP_FZ.DAT") != HELP_OPEN_OK) std::abort();
    // Every page is read; the first with elements (or the last) is written back and read again.
    bool written = false;
    for (int topic = 1; topic <= 4; ++topic) {
        HelpPageContent page;
        HelpReadPage(topic, page);
        HelpPageContent texts;
        HelpReadPage(topic, texts, true);
        if (written || (!page.elements.First() && topic < 4)) continue;
        written = true;
        std::vector<uint8_t> records = HelpEncodePage(page);
        if (!HelpAppendPage(9999, records)) std::abort();
        HelpPageContent again;
        if (HelpReadPage(9999, again) != HELP_READ_OK) std::abort();
        if (HelpEncodePage(again) != records) std::abort();
    }
    HelpCloseFile();
    std::remove("HELP_FZ.DAT");
    return 0;
}
