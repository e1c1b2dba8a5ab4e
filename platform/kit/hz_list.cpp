// Horizontal lists.
#include "platform/kit/hz_list.h"

#include "platform/kit/display.h"
#include "platform/kit/list_axis.h"

#include <algorithm>
#include <cstdlib>

// Shows a window's children as a row of equal cells and keeps one of them current. Layout turns
// the list's region, cell width and first shown item into a KitListLayout, and placing, hit
// testing and painting all go through it, so they agree on where a cell is. Keys and clicks both
// end in Choose.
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
    // Only a width that was not given is measured, so the stored property has to be read before
    // Init. The widest text counts, plus 12 pixels and with a floor of 24; without a display a
    // character counts as 8 pixels, so 7 characters give 56 + 12 = 68.
    if (cellWidth <= 0) {
        cellWidth = 24;
        for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
            cellWidth = std::max(cellWidth, (display ? display->TextWidth(o->text.c_str(), font)
                                                     : 8 * int(o->text.size())) +
                                                12);
    }
    KitListMarkCurrent(this);
}

// Built afresh on each call, since region and firstItem change; a layout kept across a scroll
// would be stale. The inset of 2 pixels keeps the cells off the list's edge.
KitListLayout UIW_HZ_LIST::Layout() const {
    UI_REGION area{int16_t(region.left + 2), int16_t(region.top + 2), int16_t(region.right - 2),
                   int16_t(region.bottom - 2)};
    return KitListLayout{KitAxis::horizontal, area, cellWidth, firstItem};
}

int UIW_HZ_LIST::VisibleCells() const {
    return Layout().Shown();
}

void UIW_HZ_LIST::ComputeRegion() {
    UIW_WINDOW::ComputeRegion();
    KitListPlaceItems(this, Layout());
}

void UIW_HZ_LIST::Choose(int index) {
    KitListChoose(this, index, firstItem, VisibleCells(), WOS_SELECTED);
}

EVENT_TYPE UIW_HZ_LIST::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    // Movement keys are tried first; only a code that yields no target index reaches the switch.
    if (auto to = KitListMove(ccode, KitAxis::horizontal, CurrentIndex(), Count(), 0)) {
        Choose(*to);
        return ccode;
    }
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_SELECT:
        KitCallUser(this, event, KIT_EVENT_SELECT);
        return ccode;
    case KIT_EVENT_LEFT_DOWN:
        // A click that hits no item gives a negative index and leaves the choice alone, but still
        // counts as handled.
        if (int index = Layout().ItemAt(event.position, Count()); index >= 0) Choose(index);
        return ccode;
    case KIT_EVENT_CURRENT:
    case KIT_EVENT_NON_CURRENT:
        return ccode;
    default:
        return KitIsMouse(ccode) ? ccode : S_UNKNOWN;
    }
}

EVENT_TYPE UIW_HZ_LIST::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    KitListLayout layout = Layout();
    KitListPaint(this, layout, [&](UI_WINDOW_OBJECT *o, bool highlighted) {
        // The 6 pixels at the left are half of the 12 that Init adds to the text width. Vertically
        // the text is centred: a cell 20 high with a line of 14 leaves 3 above.
        KitText(this, o->region.left + 6,
                o->region.top + (o->region.Height() - KitLineHeight(this)) / 2, o->text,
                highlighted ? KIT_WHITE : KIT_BLACK, layout.area);
    });
    return ccode;
}
