// Fuzzes the reader of the simulated machine's state file: any bytes are refused or taken.
#include <cstddef>
#include <cstdint>

#include "platform/pc/sim_state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SimMachine sim;
    if (DecodeSimState(data, size, sim)) {
        // A machine taken from a state drives its registers like any other.
        sim.Out8(0x378, 0x55);
        sim.In8(0x379);
    }
    return 0;
}
