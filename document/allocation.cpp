// The program-wide allocation routine.
#include "document/allocation.h"

#include <cstdlib>
#include <new>

#include "ui/out_of_memory.h"

void AllocationFailed() {
    OutOfMemoryHandler();
}

void InstallAllocationHandler() {
    std::set_new_handler(AllocationFailed);
}

void *J8Allocate(size_t size, void *(*heap)(size_t)) {
    if (!heap) heap = std::malloc;
    if (size == 0) size = 1;
    void *block = heap(size);
    if (!block) OutOfMemoryHandler();
    return block;
}
