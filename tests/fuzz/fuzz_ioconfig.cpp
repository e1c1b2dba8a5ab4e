// Feeds arbitrary bytes to the I/O manager as its output configuration "IOCONFIG.DAT" and reads
// every descriptor back as the electronics dialog's output list does, then writes them again.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "document/profile.h"
#include "machine/io_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::string name = "/tmp/fuzz_ioconfig_" + std::to_string(getpid()) + ".dat";
    static std::string copy = name + ".out";
    static IO_Manager *manager = [] {
        ProFile::writeFailureHandler = nullptr;
        ioManager = new IO_Manager();
        return ioManager;
    }();
    FILE *f = std::fopen(name.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    {
        ProFile profile(name.c_str());
        IO_Manager::LoadDescriptors(profile);
    }
    for (const IoOutputDescriptor &d : manager->descriptors) {
        for (int channel = 0; channel <= 10; ++channel)
            (void)IO_Manager::GetAction(d, channel);
        for (int time = 0; time < 4; ++time)
            (void)IO_Manager::GetTime(d, time);
    }
    {
        ProFile out(copy.c_str());
        IO_Manager::WriteConfig(out);
    }
    std::remove(name.c_str());
    std::remove(copy.c_str());
    return 0;
}
