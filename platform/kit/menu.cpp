// Pop-up menus, menu items and the menu bar.
#include "platform/kit/menu.h"

#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/loader.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"

#include <algorithm>

namespace {
constexpr int markColumn = 18; // pixels left of an item's text, for the check mark
constexpr int separatorHeight = 6;
} // namespace

// Items.

UIW_POP_UP_ITEM::UIW_POP_UP_ITEM(const char *label, uint16_t itemFlags, EVENT_TYPE v)
    : UIW_BUTTON(0, 0, 0, label, itemFlags, 0, nullptr, v) {
    InitItem();
}

UIW_POP_UP_ITEM::UIW_POP_UP_ITEM(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                                 const ObjectTableEntry *objectTable,
                                 const UserFunctionEntry *userTable)
    : UIW_BUTTON(name, storage, object, objectTable, userTable) {
    InitItem();
}

// Called at the end of both constructors, because the label and value must be in place to tell a
// separator. An item with no text and value 0 becomes one; an item with no text and value 5 does
// not.
void UIW_POP_UP_ITEM::InitItem() {
    searchID = windowID[0] = ID_POP_UP_ITEM;
    windowID[1] = ID_BUTTON;
    if (text.empty() && value == 0) userFlags |= MNIF_SEPARATOR;
}

int UIW_POP_UP_ITEM::Height() const {
    // The 4 extra pixels are two above and two below the text, matching the offset of 2 at which
    // DrawItem starts it.
    return Separator() ? separatorHeight : KitLineHeight(this) + 4;
}

int UIW_POP_UP_ITEM::Width() const {
    std::string shown;
    KitHotKey(text, &shown);
    // Measures the text handed back by KitHotKey, not the raw label. Without a display each
    // character counts as 8 pixels, so four characters give 32 + 18 + 16 = 66.
    return (display ? display->TextWidth(shown.c_str(), font) : 8 * int(shown.size())) +
           markColumn + 16;
}

// The check mark flips first, so the user function already sees the new state. The value is queued
// after that call; an item with value 0 posts nothing.
void UIW_POP_UP_ITEM::Activate(const UI_EVENT &event) {
    if (userFlags & MNIF_CHECK_MARK) woStatus ^= WOS_SELECTED;
    KitCallUser(this, event, KIT_EVENT_SELECT);
    if (value != 0 && eventManager) eventManager->Put(UI_EVENT(value, this), Q_END);
}

EVENT_TYPE UIW_POP_UP_ITEM::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == KIT_EVENT_REDISPLAY) return DrawItem(event, ccode);
    return S_UNKNOWN; // the menu handles the keys and the mouse
}

EVENT_TYPE UIW_POP_UP_ITEM::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    if (Separator()) {
        KitFill(this, region, KIT_LIGHT_GREY);
        int y = region.top + region.Height() / 2 - 1;
        UI_PALETTE dark = KitColours(KIT_DARK_GREY, KIT_DARK_GREY);
        UI_PALETTE white = KitColours(KIT_WHITE, KIT_WHITE);
        display->Line(screenID, region.left + 2, y, region.right - 2, y, &dark);
        display->Line(screenID, region.left + 2, y + 1, region.right - 2, y + 1, &white);
        return ccode;
    }
    // The highlight comes from the parent's current item and is not stored in the item, so a
    // change of current has to repaint both the old and the new item. The cast requires the parent
    // to be a window.
    bool chosen = parent && static_cast<UIW_WINDOW *>(parent)->Current() == this;
    bool greyed = woFlags & WOF_NON_SELECTABLE;
    KitFill(this, region, chosen ? KIT_BLUE : KIT_LIGHT_GREY);
    // Grey wins over the highlight's white, so an item that cannot be selected keeps its dark grey
    // text even when it is current.
    uint16_t ink = greyed ? KIT_DARK_GREY : chosen ? KIT_WHITE : KIT_BLACK;
    int top = region.top + 2;
    if (woStatus & WOS_SELECTED) {
        // The check mark: a short and a long stroke, two pixels thick.
        UI_PALETTE p = KitColours(ink, ink);
        int x = region.left + 4, y = top + KitLineHeight(this) / 2;
        // The short stroke runs 3 pixels right and down, the long one 6 right and 6 up. The second
        // pass repeats both one line lower for the thickness. The mark spans left + 4 to left + 13
        // and so stays within markColumn.
        for (int d = 0; d < 2; ++d) {
            display->Line(screenID, x, y + d, x + 3, y + 3 + d, &p);
            display->Line(screenID, x + 3, y + 3 + d, x + 9, y - 3 + d, &p);
        }
    }
    KitHotKeyText(this, region.left + markColumn, top, text, ink, region);
    return ccode;
}

// Pop-up menus.

UIW_POP_UP_MENU::UIW_POP_UP_MENU() : UIW_WINDOW(0, 0, 0, 0, WOF_BORDER) {
    InitMenu();
}

UIW_POP_UP_MENU::UIW_POP_UP_MENU(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                                 const ObjectTableEntry *objectTable,
                                 const UserFunctionEntry *userTable)
    : UIW_WINDOW(name, storage, object, objectTable, userTable) {
    InitMenu();
}

// Sets the flags in code, so a menu read from storage gets them whatever its stored flags say. A
// pull-down item holds its menu as a member, so the window manager must not delete a menu it takes
// off the screen.
void UIW_POP_UP_MENU::InitMenu() {
    searchID = windowID[0] = ID_POP_UP_MENU;
    windowID[1] = ID_WINDOW;
    woFlags |= WOF_BORDER;
    woAdvancedFlags |= WOAF_TEMPORARY | WOAF_NO_DESTROY;
}

// The window manager's list is the only record of whether the menu is open; there is no separate
// flag to keep in step.
bool UIW_POP_UP_MENU::Shown() const {
    return windowManager && windowManager->Index(this) >= 0;
}

UI_REGION UIW_POP_UP_MENU::Layout(int left, int top) {
    int width = 40, height = 0;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next()) {
        auto *item = dynamic_cast<UIW_POP_UP_ITEM *>(o);
        int h = item ? item->Height() : o->relative.Height();
        width = std::max(width, item ? item->Width() : o->relative.Width());
        o->relative = UI_REGION{1, int16_t(height + 1), 0, int16_t(height + h)};
        height += h;
    }
    // A second pass, because the common width is known only once every item has been measured.
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
        o->relative.right = int16_t(width);
    // Inside the border a one-pixel raised edge and the items.
    relative = UI_REGION{int16_t(left), int16_t(top), int16_t(left + width + 3),
                         int16_t(top + height + 3)};
    if (display) {
        // Moves a menu that crosses the right or bottom edge back just far enough: right 650 on
        // 640 columns gives dx 11, so the menu ends in column 639. The size stays the same.
        int dx = std::max(0, relative.right - (display->columns - 1));
        int dy = std::max(0, relative.bottom - (display->lines - 1));
        relative.left = int16_t(relative.left - dx), relative.right = int16_t(relative.right - dx);
        relative.top = int16_t(relative.top - dy), relative.bottom = int16_t(relative.bottom - dy);
    }
    return relative;
}

void UIW_POP_UP_MENU::Open(int left, int top) {
    // Laid out at each opening, so items added and fonts changed since the last one are taken into
    // account.
    region = Layout(left, top);
    // An open menu stands in the window manager as a window of its own; the link back to the item
    // that opened it is owner, not parent.
    parent = nullptr;
    if (Current()) Current()->woStatus &= uint16_t(~WOS_CURRENT);
    // With no current item MoveCurrent starts from the top, so the menu opens on its first
    // selectable item and not on the one last used.
    SetCurrent(nullptr);
    MoveCurrent(true);
    // The items need their regions on the screen before the menu is added and painted.
    ComputeRegion();
    if (windowManager) windowManager->Add(this);
}

void UIW_POP_UP_MENU::Close() {
    // Shown also covers a null window manager, so closing a menu that is not open does nothing.
    if (Shown()) windowManager->Subtract(this);
}

void UIW_POP_UP_MENU::Choose(UIW_POP_UP_ITEM *item) {
    if (!item || item->Separator() || (item->woFlags & WOF_NON_SELECTABLE)) return;
    // The menu leaves the screen before the item acts, so a user function that opens a window does
    // not find the menu still open. The item is used after this, which relies on the menu staying
    // alive once subtracted.
    Close();
    item->Activate(UI_EVENT(KIT_EVENT_SELECT, item));
}

// Steps from the current item in the given direction, wraps at the ends and takes the next item
// that is neither a separator nor greyed. If no other item qualifies, the current one stays.
void UIW_POP_UP_MENU::MoveCurrent(bool forward) {
    UI_WINDOW_OBJECT *start = Current(), *o = start;
    // Bounds the walk to Count() + 1 steps. With no current item start is null and the test for
    // coming back to it never succeeds, so a menu made up of separators alone would otherwise loop
    // forever.
    for (int guard = Count(); guard >= 0; --guard) {
        o = o ? (forward ? o->Next() : o->Previous()) : nullptr;
        if (!o) o = forward ? First() : Last();
        if (!o || o == start) break;
        auto *item = dynamic_cast<UIW_POP_UP_ITEM *>(o);
        if (item && !item->Separator() && !(item->woFlags & WOF_NON_SELECTABLE)) {
            UI_WINDOW_OBJECT *old = Current();
            SetCurrent(item);
            if (old) KitRedisplay(old);
            KitRedisplay(item);
            return;
        }
    }
}

EVENT_TYPE UIW_POP_UP_MENU::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    auto *pullDown = dynamic_cast<UIW_PULL_DOWN_ITEM *>(owner);
    // Stays null unless the menu belongs to a pull-down item that stands in a menu bar.
    auto *bar = pullDown ? dynamic_cast<UIW_PULL_DOWN_MENU *>(pullDown->parent) : nullptr;
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_UP:
    case KIT_EVENT_PREVIOUS:
        MoveCurrent(false);
        return ccode;
    case KIT_EVENT_DOWN:
    case KIT_EVENT_NEXT:
        MoveCurrent(true);
        return ccode;
    case KIT_EVENT_LEFT:
    case KIT_EVENT_RIGHT:
        // The menu bar opens the menu beside this one; another owner (a bar of the program's
        // own) is handed the key to do the same.
        if (bar)
            bar->OpenNeighbour(pullDown, ccode == KIT_EVENT_RIGHT);
        else if (owner && !pullDown)
            owner->Event(event);
        return ccode;
    case KIT_EVENT_SELECT:
        Choose(dynamic_cast<UIW_POP_UP_ITEM *>(Current()));
        return ccode;
    case KIT_EVENT_CANCEL:
        Close();
        return ccode;
    case KIT_EVENT_DISPLAY_CHANGED:
        // Item sizes follow the fonts: a menu on the screen is sized again at its corner.
        if (Shown()) {
            UI_REGION old = region;
            // Layout may push the corner back when the menu has grown past the edge of the
            // display.
            UIW_WINDOW::MoveOrSize(Layout(old.left, old.top));
            KitRedisplay(this);
        }
        return ccode;
    case KIT_EVENT_MOUSE_MOVE:
    case KIT_EVENT_LEFT_DOWN:
    case KIT_EVENT_LEFT_DRAG:
    case KIT_EVENT_LEFT_UP: {
        UI_WINDOW_OBJECT *under = nullptr;
        for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
            if (o->region.Contains(event.position)) under = o;
        auto *item = dynamic_cast<UIW_POP_UP_ITEM *>(under);
        // Moving the mouse without a button leaves the highlight alone; pressing or dragging over
        // a selectable item makes it current.
        if (item && ccode != KIT_EVENT_MOUSE_MOVE && item != Current() && !item->Separator() &&
            !(item->woFlags & WOF_NON_SELECTABLE)) {
            UI_WINDOW_OBJECT *old = Current();
            SetCurrent(item);
            if (old) KitRedisplay(old);
            KitRedisplay(item);
        }
        // Releasing the button is what chooses. A release outside the items does nothing and
        // leaves the menu open, and Choose itself turns away separators and greyed items.
        if (ccode == KIT_EVENT_LEFT_UP && item) Choose(item);
        return ccode;
    }
    default:
        if (event.type == KIT_EVENT_KEY) {
            char letter = char(event.rawCode & 0xFF);
            // A key without a character has 0 in its low byte and is tried as an Alt combination,
            // so a plain letter and the same letter with Alt reach the same item.
            if (!letter) letter = KitAltLetter(event.rawCode);
            letter = char(std::tolower(static_cast<unsigned char>(letter)));
            for (UI_WINDOW_OBJECT *o = First(); letter && o; o = o->Next())
                if (auto *item = dynamic_cast<UIW_POP_UP_ITEM *>(o))
                    if (KitHotKey(item->text) == letter) {
                        // The key counts as handled even when Choose refuses the item, for example
                        // a greyed one.
                        Choose(item);
                        return ccode;
                    }
        }
        return S_UNKNOWN;
    }
}

EVENT_TYPE UIW_POP_UP_MENU::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    // A return added between here and EndPaint would leave the pair unbalanced.
    display->BeginPaint(screenID, region);
    UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
    display->Rectangle(screenID, region, &black, 1);
    // The raised edge lies one pixel inside the black border. The items are drawn after it, since
    // the grey fill would cover them.
    UI_REGION edge{int16_t(region.left + 1), int16_t(region.top + 1), int16_t(region.right - 1),
                   int16_t(region.bottom - 1)};
    KitFill(this, edge, KIT_LIGHT_GREY);
    KitDrawBevel(this, edge, true);
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
        o->DrawItem(event, ccode);
    display->EndPaint();
    return ccode;
}

// Pull-down items.

UIW_PULL_DOWN_ITEM::UIW_PULL_DOWN_ITEM(const char *label, EVENT_TYPE v)
    : UIW_BUTTON(0, 0, 0, label, BTF_NO_TOGGLE, 0, nullptr, v) {
    InitItem();
}

UIW_PULL_DOWN_ITEM::UIW_PULL_DOWN_ITEM(const char *, ZIL_STORAGE *storage,
                                       ZIL_STORAGE_OBJECT *object,
                                       const ObjectTableEntry *objectTable,
                                       const UserFunctionEntry *userTable)
    : UIW_BUTTON(0, 0, 0, "", BTF_NO_TOGGLE) {
    // The stored children are the items of the item's menu.
    uint16_t children = 0;
    // The common part is read here and not by the button's loading constructor, because the
    // children that follow belong to the menu. A missing object or a failed read sets the error
    // status, which also keeps the loop below from running.
    if (!object || !LoadCommon(*object, userTable, &children)) woStatus |= WOS_READ_ERROR;
    // Base 0 lets the property be written in decimal or in hexadecimal: "1000" and "0x3E8" give
    // the same value.
    if (const char *v = Property("value")) value = EVENT_TYPE(std::strtol(v, nullptr, 0));
    for (uint16_t i = 0; i < children && !(woStatus & WOS_READ_ERROR); ++i) {
        int16_t classNumber = 0;
        UI_WINDOW_OBJECT *child =
            LoadStoredObject(storage, *object, objectTable, userTable, classNumber);
        if (!child) {
            // One bad child ends the loading, as the start of the next one in the stream is then
            // unknown. Children already read stay in the menu.
            woStatus |= WOS_READ_ERROR;
            break;
        }
        menu.AddObject(child);
    }
    InitItem();
}

void UIW_PULL_DOWN_ITEM::InitItem() {
    searchID = windowID[0] = ID_PULL_DOWN_ITEM;
    windowID[1] = ID_BUTTON;
    // Through this link the menu's Event finds the item, and through the item's parent the bar,
    // when Left or Right is pressed.
    menu.owner = this;
}

void *UIW_PULL_DOWN_ITEM::Information(int16_t request, void *data, int16_t objectID) {
    if (request == I_GET_MENU) return &menu;
    return UIW_BUTTON::Information(request, data, objectID);
}

// An item whose menu is empty acts as a command: it calls the user function and posts its value.
// One with a filled menu opens it through the bar, and does nothing when its parent is not a menu
// bar.
void UIW_PULL_DOWN_ITEM::Activate(const UI_EVENT &event) {
    if (menu.Count() == 0) {
        KitCallUser(this, event, KIT_EVENT_SELECT);
        if (value != 0 && eventManager) eventManager->Put(UI_EVENT(value, this), Q_END);
        return;
    }
    if (auto *bar = dynamic_cast<UIW_PULL_DOWN_MENU *>(parent)) bar->OpenItem(this);
}

EVENT_TYPE UIW_PULL_DOWN_ITEM::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_LEFT_DOWN:
        Activate(event);
        return ccode;
    case KIT_EVENT_SELECT:
    case KIT_EVENT_DOWN:
        Activate(event);
        return ccode;
    default:
        return S_UNKNOWN;
    }
}

EVENT_TYPE UIW_PULL_DOWN_ITEM::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    // The highlight follows the menu's state, which is why OpenItem and OpenNeighbour ask for a
    // repaint of the item after opening or closing its menu.
    bool open = menu.Shown();
    KitFill(this, region, open ? KIT_BLUE : KIT_LIGHT_GREY);
    uint16_t ink = (woFlags & WOF_NON_SELECTABLE) ? KIT_DARK_GREY : open ? KIT_WHITE : KIT_BLACK;
    KitHotKeyText(this, region.left + 8, region.top + (region.Height() - KitLineHeight(this)) / 2,
                  text, ink, region);
    return ccode;
}

// The menu bar.

UIW_PULL_DOWN_MENU::UIW_PULL_DOWN_MENU() : UIW_WINDOW(0, 0, 0, 0, 0) {
    InitBar();
}

UIW_PULL_DOWN_MENU::UIW_PULL_DOWN_MENU(const char *name, ZIL_STORAGE *storage,
                                       ZIL_STORAGE_OBJECT *object,
                                       const ObjectTableEntry *objectTable,
                                       const UserFunctionEntry *userTable)
    : UIW_WINDOW(name, storage, object, objectTable, userTable) {
    InitBar();
}

void UIW_PULL_DOWN_MENU::InitBar() {
    searchID = windowID[0] = ID_PULL_DOWN_MENU;
    windowID[1] = ID_WINDOW;
    // Removed here as well because a bar read from storage may carry the flag.
    woFlags &= uint16_t(~WOF_BORDER);
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

int UIW_PULL_DOWN_MENU::Height() const {
    return KitLineHeight(this) + 6;
}

UI_REGION UIW_PULL_DOWN_MENU::SupportRegion(UI_REGION &remaining) const {
    UI_REGION mine = remaining;
    mine.bottom = int16_t(mine.top + Height() - 1);
    remaining.top = int16_t(mine.bottom + 1);
    return mine;
}

void UIW_PULL_DOWN_MENU::ComputeRegion() {
    if (UIW_WINDOW *w = ParentWindow()) {
        // The bar's own region comes first, since the items are placed from its edges.
        region = w->SupportArea(this);
        screenID = w->screenID;
    }
    clipList.Destroy();
    clipList.Add(screenID, region);
    // The items stand side by side, each as wide as its text and a margin.
    int x = region.left + 2;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next()) {
        std::string shown;
        KitHotKey(o->text, &shown);
        // The 16 pixels are a margin of 8 on each side, matching the offset of 8 at which the item
        // draws its text. A text 32 pixels wide gives an item of 48.
        int w = (display ? display->TextWidth(shown.c_str(), font) : 8 * int(shown.size())) + 16;
        o->parent = this;
        o->screenID = screenID;
        o->region = UI_REGION{int16_t(x), int16_t(region.top + 2), int16_t(x + w - 1),
                              int16_t(region.bottom - 2)};
        x += w;
    }
}

// Closes the other items' menus first, so at most one menu of the bar is open when the new one
// appears.
void UIW_PULL_DOWN_MENU::OpenItem(UIW_PULL_DOWN_ITEM *item) {
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
        if (auto *other = dynamic_cast<UIW_PULL_DOWN_ITEM *>(o); other && other != item)
            if (other->menu.Shown()) {
                other->menu.Close();
                KitRedisplay(other);
            }
    // Tested only after the closing, so an item without a menu still closes its neighbours' menus.
    if (item->menu.Count() == 0) return;
    // The items end two lines above the bar's bottom, so the menu's top border falls on the bar's
    // last line.
    item->menu.Open(item->region.left, item->region.bottom + 2);
    KitRedisplay(item);
}

// Looks for the next selectable item with a filled menu, wrapping at the ends. Count() steps can
// lead back to from itself; its menu is then closed and opened afresh.
void UIW_PULL_DOWN_MENU::OpenNeighbour(UIW_PULL_DOWN_ITEM *from, bool forward) {
    UI_WINDOW_OBJECT *o = from;
    for (int guard = Count(); guard > 0; --guard) {
        o = forward ? o->Next() : o->Previous();
        if (!o) o = forward ? First() : Last();
        auto *item = dynamic_cast<UIW_PULL_DOWN_ITEM *>(o);
        if (item && item->menu.Count() > 0 && !(item->woFlags & WOF_NON_SELECTABLE)) {
            // OpenItem closes only the menus of other items, so this close is needed when the
            // search has come back to from.
            from->menu.Close();
            KitRedisplay(from);
            OpenItem(item);
            return;
        }
    }
}

EVENT_TYPE UIW_PULL_DOWN_MENU::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_LEFT_DOWN:
        // The click goes to the selectable item under it, which opens its menu or acts at once. A
        // click elsewhere on the bar is used up without effect.
        for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
            if (o->region.Contains(event.position) && !(o->woFlags & WOF_NON_SELECTABLE))
                return o->Event(event);
        return ccode;
    default:
        if (event.type == KIT_EVENT_KEY) {
            char letter = KitAltLetter(event.rawCode);
            for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next()) {
                if (o->woFlags & WOF_NON_SELECTABLE) continue;
                // Code 0x4400 stands for the first item whatever its letter. If that item is
                // greyed, the test above has already skipped it and the code matches nothing.
                if ((letter && KitHotKey(o->text) == letter) ||
                    (event.rawCode == 0x4400 && o == First())) {
                    if (auto *item = dynamic_cast<UIW_PULL_DOWN_ITEM *>(o)) item->Activate(event);
                    return ccode;
                }
            }
        }
        // Mouse events end here; other codes are reported as unknown so that the caller can tell
        // they were not used.
        return event.type == KIT_EVENT_MOUSE || ccode == KIT_EVENT_MOUSE_MOVE ? ccode : S_UNKNOWN;
    }
}

EVENT_TYPE UIW_PULL_DOWN_MENU::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    KitFill(this, region, KIT_LIGHT_GREY);
    UI_PALETTE dark = KitColours(KIT_DARK_GREY, KIT_DARK_GREY);
    // Drawn on the last line of the bar, which the items' own fills do not reach because they end
    // two lines higher.
    display->Line(screenID, region.left, region.bottom, region.right, region.bottom, &dark);
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
        o->DrawItem(event, ccode);
    return ccode;
}
