// The out-of-memory path.
#include "ui/out_of_memory.h"

#include <cstdlib>

#include "ui/message.h"

void (*outOfMemoryHook)() = nullptr;

namespace {
constexpr int kMsgOutOfMemory = 1;
// Held back so that the path itself has memory to show its message.
void *memoryReserve = std::malloc(32768);
} // namespace

void OutOfMemoryHandler() {
    std::free(memoryReserve);
    memoryReserve = nullptr;
    if (outOfMemoryHook) outOfMemoryHook();
    MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgOutOfMemory);
    std::exit(0);
}
