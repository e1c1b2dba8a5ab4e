// Vertical lists.
#include "platform/kit/vt_list.h"

#include "platform/kit/button.h"
#include "platform/kit/display.h"
#include "platform/kit/list_axis.h"

#include <algorithm>

namespace {
constexpr int barWidth = 16; // pixels

// An item that is a button sending a value (a colour of a colour list, say) acts when the
// operator chooses it with a click or Enter; moving through the list does not send.
void ActivateItem(UI_WINDOW_OBJECT *item, const UI_EVENT &event) {
    // The item is null when the list has no current item, and then nothing is sent.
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
    // Runs after the base constructor, which set searchID to ID_WINDOW and, when loading from
    // storage, has already read the children that KitListMarkCurrent looks at.
    searchID = windowID[0] = ID_VT_LIST;
    windowID[1] = ID_WINDOW;
    scrollBar.parent = this;
    KitListMarkCurrent(this);
}

// One pixel above and one below the text; DrawItem starts the text at line.top + 1 to match.
int UIW_VT_LIST::ItemHeight() const {
    return KitLineHeight(this) + 2;
}

UI_REGION UIW_VT_LIST::ItemArea() const {
    UI_REGION r = region;
    r.left = int16_t(r.left + 2), r.top = int16_t(r.top + 2);
    r.right = int16_t(r.right - 2 - barWidth), r.bottom = int16_t(r.bottom - 2);
    return r;
}

KitListLayout UIW_VT_LIST::Layout() const {
    return KitListLayout{KitAxis::vertical, ItemArea(), ItemHeight(), topItem};
}

int UIW_VT_LIST::VisibleLines() const {
    return Layout().Shown();
}

int UIW_VT_LIST::CurrentIndex() const {
    return Current() ? Index(Current()) : -1;
}

void UIW_VT_LIST::ComputeRegion() {
    UIW_WINDOW::ComputeRegion();
    // Items are drawn by the list itself, line by line; their regions follow the lines shown.
    KitListPlaceItems(this, Layout());
    // The bar is a plain member, in neither the child list nor the support list, so the base class
    // does not lay it out, draw it or send it events; this class does all three by hand.
    scrollBar.screenID = screenID;
    scrollBar.region = UI_REGION{int16_t(region.right - 1 - barWidth), int16_t(region.top + 2),
                                 int16_t(region.right - 2), int16_t(region.bottom - 2)};
    UpdateScrollBar();
}

// The maximum is the largest topItem that still fills the list: 10 items on 4 lines give 6. A page
// is 3 there, which keeps one line of the old page in view.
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
    KitListChoose(this, index, topItem, VisibleLines(), WOS_SELECTED | WOS_CURRENT);
}

EVENT_TYPE UIW_VT_LIST::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (auto to = KitListMove(ccode, KitAxis::vertical, CurrentIndex(), Count(), VisibleLines())) {
        Choose(*to);
        return ccode;
    }
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_CURRENT:
    case KIT_EVENT_NON_CURRENT:
        return ccode;
    case KIT_EVENT_SELECT:
    case KIT_EVENT_DOUBLE_CLICK:
        // The item sends its value before the user function is called. A single click, handled
        // further down, only activates the item and leaves the user function alone.
        ActivateItem(Current(), event);
        KitCallUser(this, event, KIT_EVENT_SELECT);
        return ccode;
    case KIT_EVENT_VSCROLL:
        // The bar has already stored its new position in info.current. ComputeRegion then places
        // the items for that topItem and writes the same value back into the bar.
        topItem = int(scrollBar.info.current);
        ComputeRegion();
        KitRedisplay(this);
        return ccode;
    case KIT_EVENT_LEFT_DOWN:
    case KIT_EVENT_LEFT_DRAG:
    case KIT_EVENT_LEFT_UP:
        // Once a drag has begun on the bar (dragOffset not negative), drags and the release go to
        // it even when the pointer has left it. A new press is judged by its position alone.
        if (scrollBar.region.Contains(event.position) ||
            (ccode != KIT_EVENT_LEFT_DOWN && scrollBar.dragOffset >= 0))
            return scrollBar.Event(event);
        if (ccode == KIT_EVENT_LEFT_DOWN) {
            int index = Layout().ItemAt(event.position, Count());
            if (index >= 0) {
                Choose(index);
                ActivateItem(Current(), event);
            }
        }
        return ccode;
    default:
        // Keys the list has no use for return S_UNKNOWN, so the window around it can still act on
        // them, as it does when Tab moves the focus. Leftover mouse events count as handled.
        return event.type == KIT_EVENT_MOUSE || ccode == KIT_EVENT_MOUSE_MOVE ? ccode : S_UNKNOWN;
    }
}

EVENT_TYPE UIW_VT_LIST::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    UI_REGION area = ItemArea();
    bool painted = KitListPaint(this, Layout(), [&](UI_WINDOW_OBJECT *o, bool highlighted) {
        const UI_REGION &line = o->region;
        // A button draws what stands in front of its text (its picture) and what it adds after.
        UIW_BUTTON *button = o->IsA(ID_BUTTON) ? static_cast<UIW_BUTTON *>(o) : nullptr;
        int textLeft = button ? button->DrawListFront(this, line, area) : line.left + 2;
        KitText(this, textLeft, line.top + 1, o->text, highlighted ? KIT_WHITE : KIT_BLACK, area);
        if (button) button->DrawListDecoration(line);
        if (highlighted) KitDrawFocus(this, line);
    });
    if (painted) scrollBar.DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), ccode);
    return ccode;
}
