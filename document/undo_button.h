// The undo and redo tool-bar buttons: over the pointer they show their buffer's menu text in
// the status line (or their help text while the buffer is empty), and after a click they queue
// the menu text for the status line again.
//
// Until the kit's buttons exist, these carry only that behaviour; the button's own click
// handling (posting the undo or redo command) belongs to the kit.
#pragma once

#include "document/undo.h"

// Logical events of the kit that the buttons act on.
constexpr int KIT_POINTER_OVER = 1001;
constexpr int KIT_CLICK_END = 1005;

class J8_UNDO_REDO_BUTTON {
public:
    J8_UNDO_REDO_BUTTON(J8_STEP_BUFFER &buffer, int helpContext)
        : buffer(buffer), helpContext(helpContext) {}
    void Event(int logicalEvent);

private:
    J8_STEP_BUFFER &buffer;
    int helpContext;
};

class UNDO_BUTTON : public J8_UNDO_REDO_BUTTON {
public:
    explicit UNDO_BUTTON(int helpContext = 0) : J8_UNDO_REDO_BUTTON(undoBuffer, helpContext) {}
};

class REDO_BUTTON : public J8_UNDO_REDO_BUTTON {
public:
    explicit REDO_BUTTON(int helpContext = 0) : J8_UNDO_REDO_BUTTON(redoBuffer, helpContext) {}
};
