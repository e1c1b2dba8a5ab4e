// The undo and redo tool-bar buttons: over the pointer they show their buffer's menu text in
// the status line (or their help text while the buffer is empty), and after a click they queue
// the menu text for the status line again.
//
// This is the behaviour alone; the buttons' own click handling (posting the undo or redo
// command) is the kit's.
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

// The tool-bar buttons themselves (UNDO_BUTTON and REDO_BUTTON, ui/tool_buttons.h) are kit
// buttons that hand their pointer-over and release events to this behaviour.
