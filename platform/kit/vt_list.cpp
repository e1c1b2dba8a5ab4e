// Vertical lists.
#include "platform/kit/vt_list.h"

#include "platform/kit/button.h"
#include "platform/kit/display.h"

#include <algorithm>

namespace {
constexpr int barWidth = 16; // pixels

// An item that is a button sending a value (a colour of a colour list, say) acts when the
// operator chooses it with a click or Enter; moving through the list does not send.
void ActivateItem(UI_WINDOW_OBJECT *item, const UI_EVENT &event) {
    if (item && item->IsA(ID_BUTTON) && (item->userFlags & BTF_SEND_MESSAGE))
        static_cast<UIW_BUTTON *>(item)->Activate(event);
}
} // namespace

UIW_VT_LIST::UIW_VT_LIST(int left, int top, int width, int height)
    : UIW_WINDOW(left, top, width, height, WOF_BORDER) {
    Init();
}

UIW_VT_LIST::UIW_VT_LIST(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                         const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_WINDOW(name, storage, object, objectTable, userTable) {
    Init();
}

void UIW_VT_LIST::Init() {
    searchID = windowID[0] = ID_VT_LIST;
    windowID[1] = ID_WINDOW;
    scrollBar.parent = this;
    if (First() && !Current()) SetCurrent(First());
    if (Current()) Current()->woStatus |= WOS_SELECTED;
}

int UIW_VT_LIST::ItemHeight() const {
    return KitLineHeight(this) + 2;
}

UI_REGION UIW_VT_LIST::ItemArea() const {
    UI_REGION r = region;
    r.left = int16_t(r.left + 2), r.top = int16_t(r.top + 2);
    r.right = int16_t(r.right - 2 - barWidth), r.bottom = int16_t(r.bottom - 2);
    return r;
}

int UIW_VT_LIST::VisibleLines() const {
    return std::max(1, ItemArea().Height() / ItemHeight());
}

int UIW_VT_LIST::CurrentIndex() const {
    return Current() ? Index(Current()) : -1;
}

void UIW_VT_LIST::ComputeRegion() {
    UIW_WINDOW::ComputeRegion();
    // Items are drawn by the list itself, line by line; their regions follow the lines shown.
    int y = ItemArea().top - topItem * ItemHeight();
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next(), y += ItemHeight())
        o->region =
            UI_REGION{ItemArea().left, int16_t(y), ItemArea().right, int16_t(y + ItemHeight() - 1)};
    scrollBar.screenID = screenID;
    scrollBar.region = UI_REGION{int16_t(region.right - 1 - barWidth), int16_t(region.top + 2),
                                 int16_t(region.right - 2), int16_t(region.bottom - 2)};
    UpdateScrollBar();
}

void UIW_VT_LIST::UpdateScrollBar() {
    UI_SCROLL_INFORMATION info;
    info.minimum = 0;
    info.maximum = std::max(0, Count() - VisibleLines());
    info.current = topItem;
    info.showing = VisibleLines();
    info.delta = 1;
    info.page = std::max(1, VisibleLines() - 1);
    scrollBar.info = info;
}

void UIW_VT_LIST::Choose(int index) {
    if (Count() == 0) return;
    index = std::clamp(index, 0, Count() - 1);
    if (Current()) Current()->woStatus &= uint16_t(~(WOS_SELECTED | WOS_CURRENT));
    auto *item = static_cast<UI_WINDOW_OBJECT *>(UI_LIST::Get(index));
    SetCurrent(item);
    item->woStatus |= WOS_SELECTED | WOS_CURRENT;
    if (index < topItem) topItem = index;
    if (index >= topItem + VisibleLines()) topItem = index - VisibleLines() + 1;
    ComputeRegion();
    KitRedisplay(this);
}

EVENT_TYPE UIW_VT_LIST::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    int index = CurrentIndex();
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_CURRENT:
    case KIT_EVENT_NON_CURRENT:
        return ccode;
    case KIT_EVENT_UP:
        Choose(index - 1);
        return ccode;
    case KIT_EVENT_DOWN:
        Choose(index + 1);
        return ccode;
    case KIT_EVENT_PAGE_UP:
        Choose(index - VisibleLines());
        return ccode;
    case KIT_EVENT_PAGE_DOWN:
        Choose(index + VisibleLines());
        return ccode;
    case KIT_EVENT_TOP:
        Choose(0);
        return ccode;
    case KIT_EVENT_BOTTOM:
        Choose(Count() - 1);
        return ccode;
    case KIT_EVENT_SELECT:
    case KIT_EVENT_DOUBLE_CLICK:
        ActivateItem(Current(), event);
        KitCallUser(this, event, KIT_EVENT_SELECT);
        return ccode;
    case KIT_EVENT_VSCROLL:
        topItem = int(scrollBar.info.current);
        ComputeRegion();
        KitRedisplay(this);
        return ccode;
    case KIT_EVENT_LEFT_DOWN:
    case KIT_EVENT_LEFT_DRAG:
    case KIT_EVENT_LEFT_UP:
        if (scrollBar.region.Contains(event.position) ||
            (ccode != KIT_EVENT_LEFT_DOWN && scrollBar.dragOffset >= 0))
            return scrollBar.Event(event);
        if (ccode == KIT_EVENT_LEFT_DOWN && ItemArea().Contains(event.position)) {
            int line = (event.position.line - ItemArea().top) / ItemHeight();
            if (topItem + line < Count()) {
                Choose(topItem + line);
                ActivateItem(Current(), event);
            }
        }
        return ccode;
    default:
        return event.type == KIT_EVENT_MOUSE || ccode == KIT_EVENT_MOUSE_MOVE ? ccode : S_UNKNOWN;
    }
}

EVENT_TYPE UIW_VT_LIST::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    KitFill(this, region, KIT_WHITE);
    KitDrawBevel(this, region, false);
    UI_REGION area = ItemArea();
    bool focus = KitHasFocus(this);
    int i = 0;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next(), ++i) {
        if (i < topItem || i >= topItem + VisibleLines()) continue;
        UI_REGION line = o->region;
        bool chosen = o == Current();
        if (chosen) KitFill(this, line, focus ? KIT_BLUE : KIT_LIGHT_GREY);
        // A button's picture stands in front of its text; the button adds what else it shows.
        int textLeft = line.left + 2;
        UIW_BUTTON *button = o->IsA(ID_BUTTON) ? static_cast<UIW_BUTTON *>(o) : nullptr;
        if (button && !button->bitmap.Empty()) {
            UI_REGION clip;
            if (line.Overlap(area, clip))
                KitDrawBitmap(this, textLeft,
                              line.top + (line.Height() - button->bitmap.height) / 2,
                              button->bitmap, clip);
            textLeft += button->bitmap.width + 4;
        }
        KitText(this, textLeft, line.top + 1, o->text, chosen && focus ? KIT_WHITE : KIT_BLACK,
                area);
        if (button) button->DrawListDecoration(line);
        if (chosen && focus) KitDrawFocus(this, line);
    }
    scrollBar.DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), ccode);
    return ccode;
}
