// Fuzz target for what the program reads from our external cut program outside the run block:
// callback request frames and the simulated machine's state file. An accepted request must be
// the one frame of its function; an accepted state must encode back to the same bytes.
#include <cstdlib>
#include <cstring>

#include "machine/cut_callback.h"
#include "platform/pc/sim_state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint16_t function = 0;
    if (CheckCallbackRequest(data, size, function) == CALLBACK_DONE) {
        const CallbackFrame frame = EncodeCallbackRequest(function);
        if (size != frame.size() || std::memcmp(frame.data(), data, size) != 0) std::abort();
    }
    SimMachine machine;
    if (DecodeSimState(data, size, machine)) {
        const SimStateBytes bytes = EncodeSimState(machine);
        if (std::memcmp(bytes.data(), data, size) != 0) std::abort();
    }
    return 0;
}
