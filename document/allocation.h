// The program-wide allocation routine: allocation never hands back a null pointer, because a
// heap without a block ends in the program's out-of-memory path (documentUi.outOfMemory), which
// saves what can be saved and ends the program; without one the program ends at once. Callers
// therefore do not test the result.
//
// The routine is the run time's operator new with our new-handler installed; a request of 0
// bytes already yields a distinct block. The 64 KB segment rule of the 16-bit heap has no
// meaning on a flat address space and is left out.
#pragma once

#include <cstddef>

// Makes the out-of-memory path the new-handler; the start-up guard calls it first of all.
void InstallAllocationHandler();

// The new-handler itself.
void AllocationFailed();

// The routine for code that allocates raw blocks: size 0 counts as 1, a failing heap (the run
// time's malloc unless another is given) runs the out-of-memory path and never returns null.
void *J8Allocate(size_t size, void *(*heap)(size_t) = nullptr);
