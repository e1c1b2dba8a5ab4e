// Fuzz target for the callback requests the program reads from our external cut program: an
// accepted request must be exactly the frame of its function.
#include <cstdlib>
#include <cstring>

#include "machine/cut_callback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint16_t function = 0;
    if (CheckCallbackRequest(data, size, function) == CALLBACK_DONE) {
        const CallbackFrame frame = EncodeCallbackRequest(function);
        if (size != frame.size() || std::memcmp(frame.data(), data, size) != 0) std::abort();
    }
    return 0;
}
