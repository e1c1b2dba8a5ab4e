// The pull-down bar of the main window's menu bar.
#include "ui/pull_down_bar.h"

#include <algorithm>

#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/loader.h"
#include "platform/kit/storage.h"
#include "ui/status_line.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace {
constexpr uint16_t barButtonFlags = BTF_NO_TOGGLE | BTF_DOWN_CLICK | BTF_NO_3D; // 0x0043
constexpr int16_t ID_PULL_DOWN_BAR_BASE = 2106;
// Both events carry the object in their data pointer. Event below sorts it into the menu or the
// status bar, and ShowOwnStatusBar sends the first one to the window to place a tool row where
// none stands yet.
constexpr EVENT_TYPE addObjectEvent = -400;
constexpr EVENT_TYPE subtractObjectEvent = -401;
} // namespace

// The menu and the status bar must exist before Init runs, because Init writes to both without a
// test.
UIW_PULL_DOWN_BAR::UIW_PULL_DOWN_BAR(int left, int top, const char *label, EVENT_TYPE v)
    : UIW_BUTTON(left, top, 0, label, barButtonFlags, 0x0001, nullptr, v) {
    menu = new UIW_POP_UP_MENU;
    statusBar = new UIW_STATUS_BAR;
    Init();
}

// Reads the bar, then its stored parts. The first pop-up menu and the first status bar are kept,
// and a second one of either kind is deleted like a foreign part. After a read error the bar is
// still completed, with WOS_READ_ERROR left set for the caller to see.
UIW_PULL_DOWN_BAR::UIW_PULL_DOWN_BAR(const char *, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                                     const ObjectTableEntry *objectTable,
                                     const UserFunctionEntry *userTable)
    : UIW_BUTTON(0, 0, 0, "", barButtonFlags, 0x0001) {
    uint16_t children = 0;
    // A null object stops the test before LoadCommon, so children stays 0 and the loop below reads
    // nothing.
    if (!object || !LoadCommon(*object, userTable, &children)) woStatus |= WOS_READ_ERROR;
    userFlags |= barButtonFlags;
    // Base 0 lets the property be written as decimal, as hex with 0x or as octal with a leading 0:
    // "16", "0x10" and "020" all give 16. Text without a number gives 0.
    if (const char *v = Property("value")) value = EVENT_TYPE(std::strtol(v, nullptr, 0));
    for (uint16_t i = 0; i < children && !(woStatus & WOS_READ_ERROR); ++i) {
        int16_t classNumber = 0;
        UI_WINDOW_OBJECT *part =
            LoadStoredObject(storage, *object, objectTable, userTable, classNumber);
        if (!part) {
            woStatus |= WOS_READ_ERROR;
            break;
        }
        if (!menu && part->IsA(ID_POP_UP_MENU))
            menu = static_cast<UIW_POP_UP_MENU *>(part);
        else if (!statusBar && part->IsA(ID_STATUS_BAR))
            statusBar = static_cast<UIW_STATUS_BAR *>(part);
        else
            delete part; // a bar holds a menu and a status bar, nothing else
    }
    // Whatever the storage did not supply is replaced by an empty part, since the menu is used
    // without a null test throughout.
    if (!menu) menu = new UIW_POP_UP_MENU;
    if (!statusBar) statusBar = new UIW_STATUS_BAR;
    Init();
}

UIW_PULL_DOWN_BAR::~UIW_PULL_DOWN_BAR() {
    delete menu;
    // The window's support list may still hold the status bar. It has to leave that list before it
    // is deleted, or the list would keep a dangling pointer.
    if (statusBar) {
        UIW_WINDOW *window = statusBar->ParentWindow();
        if (window && window->support.Index(statusBar) >= 0) {
            window->support.Remove(statusBar);
        }
        delete statusBar;
    }
}

void UIW_PULL_DOWN_BAR::Init() {
    searchID = windowID[0] = ID_PULL_DOWN_BAR;
    windowID[1] = ID_PULL_DOWN_BAR_BASE;
    windowID[2] = ID_BUTTON;
    font = 2;
    menu->owner = this;
    menu->woFlags |= WOF_NO_QUICK_HELP;
    statusBar->woFlags |= WOF_NO_QUICK_HELP;
    // The mark 1 says that the status bar belongs to a menu. ShowOwnStatusBar looks for it to find
    // the tool row to replace, and spares a marked bar from deletion.
    statusBar->userStatus = 1;
    // The status bar gets the address of this pointer, so the pointer can be changed from outside;
    // the methods that use it later test it for null.
    statusBar->ownerSlot = &statusBar;
    SizeToText();
}

// Without a display the text cannot be measured and the size stays as it was; KIT_EVENT_INITIALISE
// measures again. The edges are inclusive, hence the - 1: with left 10, a text 40 wide and cells 8
// wide, right becomes 10 + 40 + 16 - 1 = 65.
void UIW_PULL_DOWN_BAR::SizeToText() {
    if (!display) return;
    std::string shown;
    KitHotKey(text, &shown);
    relative.right = int16_t(relative.left + display->TextWidth(shown.c_str(), font) +
                             2 * display->cellWidth - 1);
    relative.bottom = int16_t(relative.top + KitLineHeight(this) - 1);
    if (parent)
        ComputeRegion();
    else
        region = relative;
}

// Cuts the region short where the next bar of the same row begins inside this one, so that the two
// do not overlap; relative keeps the full width. With relative 10 to 65, the next bar at 60 and
// region.left 110, region.right becomes 110 + 50 - 1 = 159, one pixel before the neighbour.
void UIW_PULL_DOWN_BAR::ComputeRegion() {
    UIW_BUTTON::ComputeRegion();
    if (auto *after = dynamic_cast<UIW_PULL_DOWN_BAR *>(Next());
        after && after->relative.top == relative.top && after->relative.left > relative.left &&
        after->relative.left <= relative.right)
        region.right = int16_t(region.left + (after->relative.left - relative.left) - 1);
}

// The first match wins: the bar itself, then its menu, then its status bar. A number used by both
// a menu item and a tool button therefore finds the menu item.
UI_WINDOW_OBJECT *UIW_PULL_DOWN_BAR::Find(uint16_t number) const {
    if (numberID == number) return const_cast<UIW_PULL_DOWN_BAR *>(this);
    if (UI_WINDOW_OBJECT *o = menu->Get(number)) return o;
    return statusBar ? statusBar->Get(number) : nullptr;
}

UI_WINDOW_OBJECT *UIW_PULL_DOWN_BAR::Find(const char *name) const {
    if (name && stringID == name) return const_cast<UIW_PULL_DOWN_BAR *>(this);
    if (UI_WINDOW_OBJECT *o = menu->Get(name)) return o;
    return statusBar ? statusBar->Get(name) : nullptr;
}

void *UIW_PULL_DOWN_BAR::Information(int16_t request, void *data, int16_t objectID) {
    if (request == I_GET_MENU) {
        if (data) *static_cast<UIW_POP_UP_MENU **>(data) = menu;
        return menu;
    }
    // The list requests are the pop-up menu's.
    if (request >= kFirstListRequest && request <= kLastListRequest)
        return menu->Information(request, data, objectID);
    if (request == I_SET_FLAGS || request == I_CLEAR_FLAGS) {
        // The base class answers first, because FlagsChanged decides by the flags as they stand
        // afterwards.
        void *answer = UIW_BUTTON::Information(request, data, objectID);
        FlagsChanged();
        return answer;
    }
    return UIW_BUTTON::Information(request, data, objectID);
}

void UIW_PULL_DOWN_BAR::FlagsChanged() {
    auto *window = dynamic_cast<UIW_WINDOW *>(parent);
    // A bar without a window, or not yet on a screen, has no focus to hand on and nothing to
    // repaint.
    if (!window || screenID == ID_NONE) return;
    // A bar that can no longer be chosen hands the focus on to the next one.
    if ((woFlags & WOF_NON_SELECTABLE) && window->Current() == this) {
        KitMoveFocus(window, true, true);
        KitRedisplay(window);
    } else {
        KitRedisplay(this);
    }
}

void UIW_PULL_DOWN_BAR::OpenMenu() {
    if (menu->Count() == 0 || menu->Shown()) return;
    if (UI_WINDOW_OBJECT *current = menu->Current()) current->woFlags &= uint16_t(~0x0002);
    // region.bottom is the bar's last pixel row, so the menu starts on the row just below it.
    menu->Open(region.left, region.bottom + 1);
}

// Walks round the window's objects from this bar, wrapping at either end, and opens the next bar
// that is selectable and has menu items. With bars A, B and C, where B is empty, going forward
// from A opens C, and going forward from C returns to A.
void UIW_PULL_DOWN_BAR::OpenNeighbour(bool forward) {
    UIW_WINDOW *window = ParentWindow();
    if (!window) return;
    UI_WINDOW_OBJECT *o = this;
    // The count limits the walk to one round of the window.
    for (int guard = window->Count(); guard > 0; --guard) {
        o = forward ? o->Next() : o->Previous();
        if (!o) o = forward ? window->First() : window->Last();
        // Back at the start without a candidate: the bar's own menu stays open.
        if (o == this) return;
        auto *bar = dynamic_cast<UIW_PULL_DOWN_BAR *>(o);
        if (!bar || bar->menu->Count() == 0 || (bar->woFlags & WOF_NON_SELECTABLE)) continue;
        // The old menu closes before its bar is repainted, since DrawItem picks its colours by
        // whether the menu is shown.
        menu->Close();
        KitRedisplay(this);
        KitSetCurrent(window, bar);
        bar->OpenMenu();
        KitRedisplay(bar);
        return;
    }
}

// Swaps this bar's status bar into the window in place of the tool row shown there, and does
// nothing if it is already in. The three searches run from the most certain match to the least,
// and each is skipped once something is found.
void UIW_PULL_DOWN_BAR::ShowOwnStatusBar() {
    UIW_WINDOW *window = ParentWindow();
    if (!window || !statusBar) return;
    if (window->support.Index(statusBar) >= 0 || window->Index(statusBar) >= 0) return;
    // The tool row in place is another menu's own (userStatus 1); before the first swap it is
    // the window's first status bar. Other status bars (the status line) stay.
    UIW_STATUS_BAR *found = nullptr;
    for (UI_ELEMENT *e = window->support.First(); e && !found; e = e->Next())
        if (static_cast<UI_WINDOW_OBJECT *>(e)->IsA(ID_STATUS_BAR) &&
            static_cast<UIW_STATUS_BAR *>(e)->userStatus == 1)
            found = static_cast<UIW_STATUS_BAR *>(e);
    for (UI_ELEMENT *e = window->support.First(); e && !found; e = e->Next())
        if (static_cast<UI_WINDOW_OBJECT *>(e)->IsA(ID_STATUS_BAR))
            found = static_cast<UIW_STATUS_BAR *>(e);
    for (UI_WINDOW_OBJECT *o = window->First(); o && !found; o = o->Next())
        if (o->IsA(ID_STATUS_BAR)) found = static_cast<UIW_STATUS_BAR *>(o);
    if (!found) {
        window->Event(UI_EVENT(addObjectEvent, statusBar));
        return;
    }
    statusBar->region = found->region;
    statusBar->relative = found->relative;
    // The new bar takes at least the whole place of the old one, whatever rows each holds: a
    // lower bar would leave the old one's top edge on the screen above it.
    statusBar->height = std::max<int>(found->height, found->region.Height());
    statusBar->screenID = found->screenID;
    if (window->support.Index(found) >= 0) {
        // In the old one's place among the support objects, so that the bars keep their order
        // (the tool row below the status line).
        UI_ELEMENT *after = window->support.Remove(found);
        statusBar->parent = window;
        window->support.AddBefore(statusBar, after);
        found->parent = nullptr;
        // The old regions are noted before the window lays itself out again, so that the
        // comparison afterwards finds the bars that moved. The new bar is left out because it is
        // repainted below in any case.
        std::vector<std::pair<UI_WINDOW_OBJECT *, UI_REGION>> places;
        for (UI_ELEMENT *e = window->support.First(); e; e = e->Next())
            if (e != statusBar)
                places.emplace_back(static_cast<UI_WINDOW_OBJECT *>(e),
                                    static_cast<UI_WINDOW_OBJECT *>(e)->region);
        window->ComputeRegion();
        // A higher tool row pushes the status line above it up: it is painted in its new place.
        for (auto &[bar, was] : places)
            if (bar->region.top != was.top || bar->region.bottom != was.bottom) KitRedisplay(bar);
    } else {
        // A status bar among the window's ordinary objects is replaced by one among the support
        // objects, so a later swap finds this one there and takes the branch above.
        window->SubtractObject(found);
        found->parent = nullptr;
        window->AddSupport(statusBar);
    }
    KitRedisplay(statusBar);
    // A marked bar is still held by its own pull-down bar, which deletes it. An unmarked one has
    // just lost its place in the window and is deleted here, last, because found is read up to
    // this point.
    if (found->userStatus != 1) delete found;
}

EVENT_TYPE UIW_PULL_DOWN_BAR::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_LEFT_DOWN:
        // Under the designer a press only picks the bar; a greyed bar refuses it.
        if (woStatus & WOS_EDIT_MODE) return UI_WINDOW_OBJECT::Event(event);
        if (woFlags & WOF_NON_SELECTABLE) return ccode;
        [[fallthrough]];
    case KIT_EVENT_SELECT:
        // A user function replaces the menu altogether. It receives KIT_EVENT_SELECT for a mouse
        // press as well.
        if (userFunction) {
            KitCallUser(this, event, KIT_EVENT_SELECT);
            return ccode;
        }
        // A bar with an empty menu can act as a plain command button: it queues its value, with
        // itself as the data. Once the menu has items, the menu opens instead.
        if (menu->Count() == 0 && (userFlags & BTF_SEND_MESSAGE)) {
            if (eventManager) eventManager->Put(UI_EVENT(value, this), Q_BEGIN);
            return ccode;
        }
        OpenMenu();
        return ccode;
    case KIT_EVENT_UP:
    case KIT_EVENT_DOWN:
        OpenMenu();
        return ccode;
    case KIT_EVENT_LEFT:
    case KIT_EVENT_RIGHT:
        // With the menu closed the arrow keys keep the base button's behaviour; with it open they
        // move on to the neighbouring menu.
        if (!menu->Shown()) return UIW_BUTTON::Event(event);
        OpenNeighbour(ccode == KIT_EVENT_RIGHT);
        return ccode;
    case KIT_EVENT_LEFT_DRAG:
        return ccode;
    case KIT_EVENT_DISPLAY_CHANGED:
        // The bar is as wide as its text in the display's font, and so is its menu.
        UIW_BUTTON::Event(event);
        SizeToText();
        menu->Event(event);
        return ccode;
    case addObjectEvent:
    case subtractObjectEvent: {
        auto *o = static_cast<UI_WINDOW_OBJECT *>(event.data);
        if (!o) return ccode;
        // Pop-up items belong to the menu; every other object goes to the status bar as a tool.
        UIW_WINDOW *target = o->IsA(ID_POP_UP_ITEM) ? static_cast<UIW_WINDOW *>(menu)
                                                    : static_cast<UIW_WINDOW *>(statusBar);
        if (!target) return ccode;
        if (ccode == addObjectEvent)
            target->AddObject(o);
        else
            target->SubtractObject(o);
        return ccode;
    }
    case KIT_EVENT_CURRENT:
    case KIT_EVENT_DRAW_CURRENT:
        // Becoming current: the own status bar comes in, and the help context goes to the
        // status line whatever the bar's quick-help flag says.
        ShowOwnStatusBar();
        if (statusLine) statusLine->ShowHelp(helpContext);
        if (ccode == KIT_EVENT_DRAW_CURRENT) DrawItem(event, ccode);
        return 0;
    case KIT_EVENT_INITIALISE:
        woStatus |= WOS_DISPLAY_OBJECT;
        UIW_BUTTON::Event(event);
        // Measured again here because the constructor may have run before there was a display.
        SizeToText();
        return ccode;
    default:
        return UIW_BUTTON::Event(event);
    }
}

EVENT_TYPE UIW_PULL_DOWN_BAR::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    // The redisplay bit is cleared even when nothing gets painted.
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    KitFill(this, region, menu->Shown() ? KIT_BLUE : KIT_LIGHT_GREY);
    if (woFlags & WOF_BORDER) {
        UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
        display->Rectangle(screenID, region, &black, 1);
    }
    bool current = ccode == KIT_EVENT_DRAW_CURRENT || KitHasFocus(this);
    // The raised edge marks a current bar whose menu is closed. It is drawn after the border and
    // on the same pixels, so it covers the black frame; an open menu shows by the blue fill
    // instead.
    if (current && !menu->Shown()) {
        UI_PALETTE white = KitColours(KIT_WHITE, KIT_WHITE);
        UI_PALETTE dark = KitColours(KIT_DARK_GREY, KIT_DARK_GREY);
        display->Line(screenID, region.left, region.top, region.right, region.top, &white);
        display->Line(screenID, region.left, region.top, region.left, region.bottom, &white);
        display->Line(screenID, region.left, region.bottom, region.right, region.bottom, &dark);
        display->Line(screenID, region.right, region.top, region.right, region.bottom, &dark);
    }
    // Being greyed goes before being open in the choice of the text colour.
    uint16_t ink = (woFlags & WOF_NON_SELECTABLE) ? KIT_DARK_GREY
                   : menu->Shown()                ? KIT_WHITE
                                                  : KIT_BLACK;
    KitHotKeyText(this, region.left + 4, region.top, text, ink, region);
    return ccode;
}
