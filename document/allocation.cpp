// The program-wide allocation routine.
#include "document/allocation.h"
#include "document/document_ui.h"

#include <cstdlib>
#include <new>

namespace {

// The program's out-of-memory path; without one the program ends at once.
[[noreturn]] void OutOfMemory() {
    if (documentUi.outOfMemory) documentUi.outOfMemory();
    std::abort();
}

} // namespace

void AllocationFailed() {
    OutOfMemory();
}

void InstallAllocationHandler() {
    std::set_new_handler(AllocationFailed);
}

void *J8Allocate(size_t size, void *(*heap)(size_t)) {
    if (!heap) heap = std::malloc;
    if (size == 0) size = 1;
    void *block = heap(size);
    if (!block) OutOfMemory();
    return block;
}
