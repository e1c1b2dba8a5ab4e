// The tool buttons of the main window's tool bar as the drawing window receives them: each
// button sends its tool code to GWIN::Information with itself as data, and its selected state
// says whether it is now pressed. A second press in quick succession, or a press with Ctrl held,
// opens the tool's dialog.
#pragma once

#include <cstdint>

#include "platform/kit/event.h"

class GWIN;
class UI_WINDOW_OBJECT;
class UIW_WINDOW;

enum : int16_t {
    TOOL_OBJECT_INFO = 12205,
    TOOL_ELEMENT_INFO = 12206,
    TOOL_RENUMBER = 12211,
    TOOL_CUT_DIRECTION = 12213,
    TOOL_GOTO_POSITION = 12215,
    TOOL_KERF = 12217,
    TOOL_LEAVE = 12218,
    TOOL_PICK_PAIR = 12222,
    TOOL_KERF_POINT = 12223,
    TOOL_POINT = 12224,
    TOOL_CUT_WAY = 12225,
    TOOL_DRAW_AT_CLICK = 12226,
    TOOL_DRAW = 12227,
};

// The tool word of the kerf tool: the kerf bit with the object tool.
constexpr uint32_t TW_KERF_TOOL = 0x820;
// Text and undo type of the kerf attributes.
constexpr int kTextKerfAttributes = 219;
constexpr int16_t kUndoKerfAttributes = 24;
// "No block defined" for the cut-way tool.
constexpr int MSG_NO_BLOCK = 59;

// Carries out a tool code (true), or leaves it (false: not a tool code).
bool ToolCommand(GWIN &window, int16_t code, void *data);

// True when Ctrl is held or the press follows the previous tool press within twice the
// double-click time; every call remembers the time of this press.
bool IsToolDoubleClick();
// The next tool press is a first press (the clock the last one was timed on is gone).
void ForgetToolClickForTest();

// Bit 0: the view-contour item was checked, bit 1: the auxiliary-cuts item was checked when the
// cut-way tool was entered.
extern uint8_t cutWayMenuState;
