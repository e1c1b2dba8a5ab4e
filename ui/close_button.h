// UIW_CLOSE_BUTTON: the square close button of a window's title line. Pressing it sends
// KIT_EVENT_CLOSE (-11), or KIT_EVENT_WINDOW_CLOSE_REQUEST (-511) when its window asks to be
// asked first (WOAF_CLOSE_REQUEST). While it is held it keeps the mouse, but program commands
// that arrive meanwhile still reach the window manager.
#pragma once

#include "platform/kit/button.h"

constexpr int16_t ID_CLOSE_BUTTON = 1103;

class UIW_CLOSE_BUTTON : public UIW_BUTTON {
public:
    // The form the message window uses: a square at the right end of the given region.
    UIW_CLOSE_BUTTON(int left, int top, int width);
    UIW_CLOSE_BUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                     const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void ComputeRegion() override;

private:
    void Init(uint16_t buttonFlags);
    // The value by the window's advanced flags, the square at the right end.
    void Layout();
};
