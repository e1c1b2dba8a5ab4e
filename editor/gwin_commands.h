// The drawing window's commands: the codes GWIN::Information carries out on the selection and
// the drawing (transforms, groups, layers, union and subtraction, the quick commands, zoom),
// each recording its undo step, and what they need from the transform dialogs.
#pragma once

#include <cstdint>

#include "document/point.h"
#include "platform/kit/event.h"
#include "view/view_box.h"

class GWIN;
class UIW_SCROLL_BAR;
class UIW_WINDOW;

// Command codes of the drawing window.
enum : int16_t {
    CMD_MOVE = 10201,
    CMD_ALIGN = 10202,
    CMD_ROTATE = 10203,
    CMD_FLIP_Y = 10204,
    CMD_FLIP_X = 10205,
    CMD_SCALE = 10206,
    CMD_GROUP = 10207,
    CMD_UNGROUP = 10208,
    CMD_DUPLICATE = 10209,
    CMD_UNDO = 10210,
    CMD_REDO = 10211,
    CMD_OFFSET_TO_ELEMENT = 10212,
    CMD_SELECT_ALL = 10213,
    CMD_INVERT_SELECTION = 10214,
    // 10215 and 10216 (all layers on, off) come with ui/layer_bar.h.
    CMD_SELECTION_NEXT_LAYER = 10217,
    CMD_SELECTION_PREV_LAYER = 10218,
    CMD_REDUCE_POINTS = 10219,
    CMD_UNION = 10220,
    CMD_SUBTRACT = 10221,
    CMD_MIRROR_DRAWING = 10223,
    CMD_QUICK_COPY = 12201,
    CMD_QUICK_ROTATE = 12202,
    CMD_QUICK_MOVE = 12203,
    TOOL_ZOOM_WINDOW = 12207,
    CMD_ZOOM_IN = 12208,
    CMD_ZOOM_FIT = 12210,
    REQ_SHOW_OVERRIDE_SCALE = 20029,
    REQ_HIDE_OVERRIDE_SCALE = 20030,
};

// The drawing window's vertical or horizontal scroll bar; null when it has none.
UIW_SCROLL_BAR *DrawingScrollBar(const GWIN &w, bool vertical);

// menuLockMask bit that keeps the drawing from being edited through the commands.
constexpr uint16_t MENU_LOCK_EDIT = 0x0020;
// An object whose first element carries this flag stays out of a new group.
constexpr uint16_t OF_NOT_GROUPABLE = 0x0400;
// Number of the ungroup menu item; while it is not selectable, ungroup does nothing.
constexpr uint16_t kUngroupItem = 667;

// Undo step types and texts the commands write.
enum : int16_t {
    kUndoCopied = 10,
    kUndoGrouped = 15,
    kUndoDissolved = 16,
    kUndoObjectsChanged = 20,
    kUndoOffsetToElement = 23,
    kUndoMirrorDrawing = 28,
};

// Offset (rx, ry) of a reference point 430 to 438 of a box from its left-bottom corner; (0, 0)
// for any other value.
ViewPoint ReferenceOffset(const Box &box, uint16_t choice);

// The transform dialogs by command (CMD_MOVE, CMD_ALIGN, CMD_ROTATE, CMD_SCALE, CMD_DUPLICATE):
// a new dialog, which the command adds to the window manager and runs modally. Set by the
// dialogs' own code; while it is null (or gives null) the command opens nothing.
extern UIW_WINDOW *(*makeTransformDialog)(int16_t command);
