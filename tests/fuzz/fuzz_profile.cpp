// Feeds arbitrary bytes to the settings file parser and reads every key back.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "document/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The process id in the name keeps fuzzers running side by side from overwriting each other's
    // input.
    static std::string name = "/tmp/fuzz_profile_" + std::to_string(getpid()) + ".cfg";
    FILE *f = std::fopen(name.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    {
        ProFile p(name.c_str());
        for (section *s = p.Sections().First(); s; s = s->Next()) {
            p.SetSection(s->name.c_str());
            for (sectionkey *k = s->keyList.First(); k; k = k->Next()) {
                p.SetKey(k->name.c_str());
                uint8_t b;
                uint16_t w;
                int32_t l;
                float x;
                char text[40] = "                                      ";
                // Each key is read as all five types in turn, whatever its text holds, so the
                // number conversions also meet text that is no number. The values are not checked.
                p.GetByte(b).GetWord(w).GetLong(l).GetFloat(x).GetString(text);
            }
        }
    }
    std::remove(name.c_str());
    return 0;
}
