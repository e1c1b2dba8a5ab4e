// The out-of-memory path: what runs when the heap has no block left. It does not return.
//
// It releases the 32 KB reserve, so that what follows has room; stops the machine; empties the
// selection, resets the display and mouse state; shows message 1; empties the kerf path of every
// element (they are recomputed from the contours) and marks it changed; lets the operator save
// the drawing under a name; closes the main window and ends the program with a failure code.
#pragma once

// The steps that belong to other parts of the program; each may be null (then it is left out).
struct OutOfMemoryActions {
    void (*deleteHelpSystem)() = nullptr; // deletes the help system and clears its pointer
    void (*clearKerfDisplay)() = nullptr; // clears the drawing view's kerf-path display flag
    void (*saveDrawingAs)() = nullptr;    // hands the save-as command to the main window
    void (*closeMainWindow)() = nullptr;  // clears the drawing, removes and deletes the window
};
extern OutOfMemoryActions outOfMemoryActions;

// Runs the out-of-memory path; never returns. A second allocation failure on the way ends the
// program at once, with the machine stopped.
[[noreturn]] void OutOfMemoryHandler();

// Runs right after the reserve is released; a test may throw from it so that the program goes
// on instead of ending.
extern void (*outOfMemoryHookForTest)();
