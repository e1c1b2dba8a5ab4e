// The lists' layout, choice, keys and face, along either axis.
#include "platform/kit/list_axis.h"

#include "platform/kit/control.h"

#include <algorithm>

namespace {
bool Horizontal(const KitListLayout &layout) {
    return layout.axis == KitAxis::horizontal;
}
} // namespace

// An area 100 pixels long with cells of 30 shows 3 items. The result is at least 1 even when the
// cell is larger than the area; cell itself must not be 0, as it divides.
int KitListLayout::Shown() const {
    return std::max(1, (Horizontal(*this) ? area.Width() : area.Height()) / cell);
}

UI_REGION KitListLayout::Cell(int index) const {
    // With area.top 10, cell 16, first 2 and index 3 the cell starts at 10 + 1 * 16 = 26 and ends
    // at 41, both ends included. An index below first lands before the area.
    int start = (Horizontal(*this) ? area.left : area.top) + (index - first) * cell;
    UI_REGION r = area;
    if (Horizontal(*this))
        r.left = int16_t(start), r.right = int16_t(start + cell - 1);
    else
        r.top = int16_t(start), r.bottom = int16_t(start + cell - 1);
    return r;
}

int KitListLayout::ItemAt(UI_POSITION position, int count) const {
    if (!area.Contains(position)) return -1;
    int along = Horizontal(*this) ? position.column - area.left : position.line - area.top;
    int index = first + along / cell;
    // The strip after the last whole cell belongs to no item: offset 95 in a 100-pixel area with
    // cells of 30 gives 3, which is not below Shown().
    return along / cell < Shown() && index < count ? index : -1;
}

void KitListMarkCurrent(UIW_WINDOW *list) {
    if (list->First() && !list->Current()) list->SetCurrent(list->First());
    if (list->Current()) list->Current()->woStatus |= WOS_SELECTED;
}

void KitListPlaceItems(UIW_WINDOW *list, const KitListLayout &layout) {
    int i = 0;
    for (UI_WINDOW_OBJECT *o = list->First(); o; o = o->Next(), ++i)
        o->region = layout.Cell(i);
}

void KitListChoose(UIW_WINDOW *list, int index, int &first, int shown, uint16_t marks) {
    if (list->Count() == 0) return;
    index = std::clamp(index, 0, list->Count() - 1);
    // Cleared before the new marks are set, so choosing the item that is already current leaves it
    // marked.
    if (list->Current()) list->Current()->woStatus &= uint16_t(~(WOS_SELECTED | WOS_CURRENT));
    auto *item = static_cast<UI_WINDOW_OBJECT *>(list->UI_LIST::Get(index));
    list->SetCurrent(item);
    item->woStatus |= marks;
    if (index < first) first = index;
    // Scrolls no further than needed: with 4 items shown and first 2, index 7 gives first 4, which
    // shows 4 to 7.
    if (index >= first + shown) first = index - shown + 1;
    // Has to follow the change of first, because the items' cells depend on it.
    list->ComputeRegion();
    KitRedisplay(list);
}

// The result is not held to the items: Up from index 0 gives -1, which KitListChoose clamps back
// to 0.
std::optional<int> KitListMove(EVENT_TYPE ccode, KitAxis axis, int index, int count, int page) {
    bool horizontal = axis == KitAxis::horizontal;
    if (ccode == (horizontal ? KIT_EVENT_LEFT : KIT_EVENT_UP)) return index - 1;
    if (ccode == (horizontal ? KIT_EVENT_RIGHT : KIT_EVENT_DOWN)) return index + 1;
    if (page > 0 && ccode == KIT_EVENT_PAGE_UP) return index - page;
    if (page > 0 && ccode == KIT_EVENT_PAGE_DOWN) return index + page;
    if (ccode == KIT_EVENT_TOP) return 0;
    if (ccode == KIT_EVENT_BOTTOM) return count - 1;
    return std::nullopt;
}

bool KitListPaint(UIW_WINDOW *list, const KitListLayout &layout,
                  const std::function<void(UI_WINDOW_OBJECT *item, bool highlighted)> &drawItem) {
    list->woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!list->display || (list->woFlags & WOF_NOT_PAINTED)) return false;
    KitFill(list, list->region, KIT_WHITE);
    KitDrawBevel(list, list->region, false);
    bool focus = KitHasFocus(list);
    int i = 0;
    for (UI_WINDOW_OBJECT *o = list->First(); o; o = o->Next(), ++i) {
        if (i < layout.first || i >= layout.first + layout.Shown()) continue;
        bool chosen = o == list->Current();
        if (chosen) KitFill(list, o->region, focus ? KIT_BLUE : KIT_LIGHT_GREY);
        drawItem(o, chosen && focus);
    }
    return true;
}
