// Feeds arbitrary bytes to the I/O manager as its configuration file and expands the event
// text of every input bit: includes that nest or loop must end inside the text buffer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "machine/io_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The manager reads "IOCONFIG.DAT" from the current directory: work in a private one.
    static bool inDirectory = [] {
        char pattern[] = "/tmp/fuzz_event_text_XXXXXX";
        return mkdtemp(pattern) && chdir(pattern) == 0;
    }();
    if (!inDirectory) return 0;
    FILE *f = std::fopen("IOCONFIG.DAT", "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    {
        IO_Manager manager;
        for (int bit = 0; bit < 16; ++bit) {
            const char *text = manager.InputEventText(static_cast<uint16_t>(1u << bit));
            if (!text || std::strlen(text) > 255) std::abort();
        }
    }
    std::remove("IOCONFIG.DAT");
    return 0;
}
