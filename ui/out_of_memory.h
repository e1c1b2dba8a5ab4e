// The out-of-memory path: what runs when the heap has no block left. It does not return.
//
// Until the user interface exists this is its small form: it releases the emergency reserve,
// runs the save hook the document installs (empty the kerf paths, offer to save), shows
// message 1 and ends the program with exit code 0.
#pragma once

// Runs the out-of-memory path; never returns.
[[noreturn]] void OutOfMemoryHandler();

// What the handler runs before it ends the program; a test may set a hook that throws instead
// of returning, so the program is not ended.
extern void (*outOfMemoryHook)();
