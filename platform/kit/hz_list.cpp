// Horizontal lists.
#include "platform/kit/hz_list.h"

#include "platform/kit/display.h"

#include <algorithm>
#include <cstdlib>

UIW_HZ_LIST::UIW_HZ_LIST(int left, int top, int width, int height, int cell)
    : UIW_WINDOW(left, top, width, height, 0), cellWidth(cell) {
    Init();
}

UIW_HZ_LIST::UIW_HZ_LIST(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                         const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_WINDOW(name, storage, object, objectTable, userTable) {
    if (const char *w = Property("cellWidth")) cellWidth = std::atoi(w);
    Init();
}

void UIW_HZ_LIST::Init() {
    searchID = windowID[0] = ID_HZ_LIST;
    windowID[1] = ID_WINDOW;
    woFlags &= uint16_t(~WOF_BORDER);
    if (cellWidth <= 0) {
        cellWidth = 24;
        for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
            cellWidth = std::max(cellWidth, (display ? display->TextWidth(o->text.c_str(), font)
                                                     : 8 * int(o->text.size())) +
                                                12);
    }
    if (First() && !Current()) SetCurrent(First());
    if (Current()) Current()->woStatus |= WOS_SELECTED;
}

int UIW_HZ_LIST::VisibleCells() const {
    return std::max(1, (region.Width() - 4) / cellWidth);
}

void UIW_HZ_LIST::ComputeRegion() {
    UIW_WINDOW::ComputeRegion();
    int x = region.left + 2 - firstItem * cellWidth;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next(), x += cellWidth)
        o->region = UI_REGION{int16_t(x), int16_t(region.top + 2), int16_t(x + cellWidth - 1),
                              int16_t(region.bottom - 2)};
}

void UIW_HZ_LIST::Choose(int index) {
    if (Count() == 0) return;
    index = std::clamp(index, 0, Count() - 1);
    if (Current()) Current()->woStatus &= uint16_t(~(WOS_SELECTED | WOS_CURRENT));
    auto *item = static_cast<UI_WINDOW_OBJECT *>(UI_LIST::Get(index));
    SetCurrent(item);
    item->woStatus |= WOS_SELECTED;
    if (index < firstItem) firstItem = index;
    if (index >= firstItem + VisibleCells()) firstItem = index - VisibleCells() + 1;
    ComputeRegion();
    KitRedisplay(this);
}

EVENT_TYPE UIW_HZ_LIST::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    int index = CurrentIndex();
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_LEFT:
        Choose(index - 1);
        return ccode;
    case KIT_EVENT_RIGHT:
        Choose(index + 1);
        return ccode;
    case KIT_EVENT_TOP:
        Choose(0);
        return ccode;
    case KIT_EVENT_BOTTOM:
        Choose(Count() - 1);
        return ccode;
    case KIT_EVENT_SELECT:
        KitCallUser(this, event, KIT_EVENT_SELECT);
        return ccode;
    case KIT_EVENT_LEFT_DOWN: {
        int cell = (event.position.column - region.left - 2) / cellWidth;
        if (cell >= 0 && cell < VisibleCells() && firstItem + cell < Count())
            Choose(firstItem + cell);
        return ccode;
    }
    case KIT_EVENT_CURRENT:
    case KIT_EVENT_NON_CURRENT:
        return ccode;
    default:
        return KitIsMouse(ccode) ? ccode : S_UNKNOWN;
    }
}

EVENT_TYPE UIW_HZ_LIST::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    KitFill(this, region, KIT_WHITE);
    KitDrawBevel(this, region, false);
    UI_REGION inner{int16_t(region.left + 2), int16_t(region.top + 2), int16_t(region.right - 2),
                    int16_t(region.bottom - 2)};
    bool focus = KitHasFocus(this);
    int i = 0;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next(), ++i) {
        if (i < firstItem || i >= firstItem + VisibleCells()) continue;
        bool chosen = o == Current();
        if (chosen) KitFill(this, o->region, focus ? KIT_BLUE : KIT_LIGHT_GREY);
        KitText(this, o->region.left + 6,
                o->region.top + (o->region.Height() - KitLineHeight(this)) / 2, o->text,
                chosen && focus ? KIT_WHITE : KIT_BLACK, inner);
    }
    return ccode;
}
