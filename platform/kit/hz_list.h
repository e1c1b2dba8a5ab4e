// UIW_HZ_LIST: a horizontal list: its items (children, shown by their texts) stand side by side
// in cells of one width; Left, Right, Home and End and a click choose, and the list scrolls so
// the current item stays in view. Enter calls the user function with 1002.
#pragma once

#include "platform/kit/control.h"

struct KitListLayout;

constexpr int16_t ID_HZ_LIST = 1011;

class UIW_HZ_LIST : public UIW_WINDOW {
public:
    UIW_HZ_LIST(int left, int top, int width, int height, int cellWidth);
    UIW_HZ_LIST(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void ComputeRegion() override;

    void Choose(int index);
    int CurrentIndex() const { return Current() ? Index(Current()) : -1; }
    int VisibleCells() const;

    int cellWidth = 0; // pixels; 0: the widest text and a margin
    int firstItem = 0; // index of the first cell shown

private:
    void Init();
    KitListLayout Layout() const;
};
