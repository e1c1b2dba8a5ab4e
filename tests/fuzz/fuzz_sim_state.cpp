// Fuzzes the simulated machine's state-file reader: any bytes are refused or loaded, never more.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/pc/sim_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = "/tmp/j8_fuzz_sim_state." + std::to_string(getpid());
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    SimMachine sim;
    std::string error;
    if (sim.LoadState(path, error)) {
        // A loaded state drives the registers like any other.
        sim.Out8(0x378, 0x55);
        sim.In8(0x379);
    }
    std::remove(path.c_str());
    return 0;
}
