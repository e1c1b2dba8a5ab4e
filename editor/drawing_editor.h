// The drawing editor's window: the drawing window (GWIN, the view) with its events and
// commands, the mouse in the drawing area, the drawing tools' presses and the element-info
// window that follows the drawing. The program's loader table builds it where the resource file
// names the class of the drawing window; the rest of the program reaches it as GWIN. What it
// does not take (the device's switching, the rulers' registration, the kit's events) goes on
// to GWIN's own members.
#pragma once

#include <cstdint>

#include "view/drawing_window.h"

class EDITOR_GWIN : public GWIN {
public:
    using GWIN::GWIN;

    // The factory of the loader's row of the drawing window's class.
    static UI_WINDOW_OBJECT *New(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                                 const ObjectTableEntry *objectTable,
                                 const UserFunctionEntry *userTable);

    // The window's events (editor/gwin_events.cpp).
    EVENT_TYPE Event(const UI_EVENT &event) override;
    // The window's commands (editor/gwin_commands.cpp), the tools' among them
    // (editor/tool_commands.cpp).
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    // The mouse in the drawing area (editor/gwin_mouse.cpp).
    EVENT_TYPE MouseEvent(const UI_EVENT &event, EVENT_TYPE ccode) override;
    // The drawing tools' presses (editor/drawing_tools.cpp).
    int DrawingToolMouse(const UI_EVENT &event, EVENT_TYPE logicalCode) override;
    int MultiPointInput(const UI_EVENT &event, EVENT_TYPE logicalCode) override;

protected:
    // The element-info window of the renumbering tool (editor/element_tools.cpp).
    void FollowElementInfoWindow() override;
};
