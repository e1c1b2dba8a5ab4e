// UIW_POS_INFO: an area of the menu bar that sets its controls side by side, like a tool bar;
// the machine's position display derives from it. Tab and Shift-Tab are left to the window
// around it, and a control added later (event -400 with the control as data) is laid out with
// the others.
#pragma once

#include "platform/kit/control.h"

constexpr int16_t ID_POS_INFO = 1102;
constexpr EVENT_TYPE KIT_EVENT_ADD_OBJECT = -400;

class UIW_POS_INFO : public UIW_WINDOW {
public:
    UIW_POS_INFO(int left, int top, int width, int height, uint16_t flags = 0);
    UIW_POS_INFO(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                 const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    void ComputeRegion() override;

private:
    void Init();
};
