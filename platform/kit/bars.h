// The tool bar and the status bar of a window: support objects that hold controls. The tool bar
// takes a strip below the menu bar and sets its controls side by side (each keeps its stored
// width and height); the status bar takes a strip at the window's bottom and keeps its
// controls where they were stored, inside it. Both follow the window when it is sized.
#pragma once

#include "platform/kit/control.h"

constexpr int16_t ID_TOOL_BAR = 1009;
constexpr int16_t ID_STATUS_BAR = 1015;

class UIW_TOOL_BAR : public UIW_WINDOW {
public:
    UIW_TOOL_BAR();
    UIW_TOOL_BAR(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                 const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    bool IsSupport() const override { return true; }
    UI_REGION SupportRegion(UI_REGION &remaining) const override;
    void ComputeRegion() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

private:
    void Init();
    int Height() const;
};

class UIW_STATUS_BAR : public UIW_WINDOW {
public:
    UIW_STATUS_BAR();
    UIW_STATUS_BAR(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                   const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    bool IsSupport() const override { return true; }
    UI_REGION SupportRegion(UI_REGION &remaining) const override;
    void ComputeRegion() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    ~UIW_STATUS_BAR() override;

    int height = 0; // pixels; 0: one text line and a margin (at least as high as its controls)
    // 1: the bar belongs to another object (a pull-down bar) that deletes it; a window that
    // takes it out does not.
    uint16_t userStatus = 0;
    // The owner's pointer to the bar, cleared when the bar is deleted by its window.
    UIW_STATUS_BAR **ownerSlot = nullptr;

private:
    void Init();
};
