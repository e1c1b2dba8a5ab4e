// UIW_VT_LIST: a vertical list of items (its children, shown by their texts, one line each) in
// a sunk frame with a scroll bar of its own. The arrow and page keys, Home and End, a click on
// an item and the scroll bar move through it; the current item is selected (WOS_SELECTED).
// Enter and a double click call the list's user function with 1002.
#pragma once

#include "platform/kit/scroll_bar.h"

struct KitListLayout;

class UIW_VT_LIST : public UIW_WINDOW {
public:
    UIW_VT_LIST(int left, int top, int width, int height);
    UIW_VT_LIST(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void ComputeRegion() override;

    // Makes item index current and scrolls it into view.
    void Choose(int index);
    int CurrentIndex() const;
    int VisibleLines() const;
    UI_REGION ItemArea() const;

    int topItem = 0; // index of the first line shown
    UIW_SCROLL_BAR scrollBar{0, 0, 16, 16, SBF_VERTICAL};

private:
    void Init();
    void UpdateScrollBar();
    int ItemHeight() const;
    KitListLayout Layout() const;
};
