// Combo boxes.
#include "platform/kit/combo_box.h"

#include "platform/kit/display.h"
#include "platform/kit/loader.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Shows one item of a list in a field and lets the user step through the items or pick one from a
// dropped list. The list is a member of the box and holds the items even while closed; opening
// adds it to the window manager and closing takes it out again. Input to the open list goes to
// UIW_COMBO_LIST, which hands the result back through the owner's Choose and Close. Choose is the
// common way to change the item: it updates the list's current item, the shown text and the
// screen, then calls the user function.
constexpr RAW_CODE altDownKey = 0x5000;
} // namespace

// The list is a member of its combo box, so it must not be deleted when it is taken off the
// screen. This constructor runs while the box is still being built, so it may keep the owner
// pointer but must not use the box through it.
UIW_COMBO_LIST::UIW_COMBO_LIST(UIW_COMBO_BOX *o) : UIW_VT_LIST(0, 0, 0, 0), owner(o) {
    woAdvancedFlags |= WOAF_TEMPORARY | WOAF_NO_DESTROY;
}

EVENT_TYPE UIW_COMBO_LIST::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    // Cancel closes the list without calling the box's Choose, so the shown text stays and no
    // choice is reported.
    if (ccode == KIT_EVENT_CANCEL) {
        owner->Close();
        return ccode;
    }
    if (ccode == KIT_EVENT_SELECT) {
        owner->Choose(CurrentIndex());
        owner->Close();
        return ccode;
    }
    // The release must fall on the items to count as a choice; elsewhere in the list it leaves the
    // list open. The base class handles the event first, so a change it makes to the current item
    // is included in the choice.
    bool onItems = ItemArea().Contains(event.position);
    EVENT_TYPE answer = UIW_VT_LIST::Event(event);
    if (ccode == KIT_EVENT_LEFT_UP && onItems) {
        owner->Choose(CurrentIndex());
        owner->Close();
    }
    return answer;
}

UIW_COMBO_BOX::UIW_COMBO_BOX(int left, int top, int width)
    : UI_WINDOW_OBJECT(left, top, width, 22, WOF_BORDER) {
    Init();
}

UIW_COMBO_BOX::UIW_COMBO_BOX(const char *, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                             const ObjectTableEntry *objectTable,
                             const UserFunctionEntry *userTable) {
    uint16_t children = 0;
    if (!object || !LoadCommon(*object, userTable, &children)) woStatus |= WOS_READ_ERROR;
    // The stored children become items of the list, not children of the box. The first one that
    // cannot be read marks the box with a read error and stops the loop; the items read before it
    // stay.
    for (uint16_t i = 0; i < children && !(woStatus & WOS_READ_ERROR); ++i) {
        int16_t classNumber = 0;
        UI_WINDOW_OBJECT *item =
            LoadStoredObject(storage, *object, objectTable, userTable, classNumber);
        if (!item) {
            woStatus |= WOS_READ_ERROR;
            break;
        }
        list.AddObject(item);
    }
    // A stored number below 1, or a text that is no number, gives one line.
    if (const char *lines = Property("lines")) dropLines = std::max(1, std::atoi(lines));
    Init();
}

void UIW_COMBO_BOX::Init() {
    searchID = windowID[0] = ID_COMBO_BOX;
    // The stored text names the item shown at first; without one the first item.
    int chosen = 0;
    int i = 0;
    // With items Red, Blue and Green and the stored text "Blue", chosen becomes 1. The last match
    // wins among equal texts, and a text that matches no item is replaced by that of the first.
    // Nothing is reported to the user function here.
    for (UI_WINDOW_OBJECT *o = list.First(); o; o = o->Next(), ++i)
        if (!text.empty() && o->text == text) chosen = i;
    if (list.Count() > 0) {
        auto *item = static_cast<UI_WINDOW_OBJECT *>(list.UI_LIST::Get(chosen));
        list.SetCurrent(item);
        text = item->text;
    }
}

// The first item is chosen at once so that the box has a text to show; this also calls the user
// function. Later items leave the choice alone.
void UIW_COMBO_BOX::Add(UI_WINDOW_OBJECT *item) {
    list.AddObject(item);
    if (list.Count() == 1) Choose(0);
}

// The window manager's own list is asked and no flag is kept, so the answer stays right if the
// list is taken out by something other than Close.
bool UIW_COMBO_BOX::IsOpen() const {
    return windowManager && windowManager->Index(&list) >= 0;
}

UI_REGION UIW_COMBO_BOX::Button() const {
    UI_REGION b = region;
    // Makes the button as wide as the box is high: with right at 199 and a height of 22 it runs
    // from 178 to 199.
    b.left = int16_t(b.right - region.Height() + 1);
    return b;
}

void UIW_COMBO_BOX::Choose(int index) {
    if (list.Count() == 0) return;
    // Stepping past either end stops there and does not wrap: with five items, Down on index 4
    // asks for 5 and gets 4 again. The user function is still called.
    index = std::clamp(index, 0, list.Count() - 1);
    auto *item = static_cast<UI_WINDOW_OBJECT *>(list.UI_LIST::Get(index));
    // The old item's bits go first, so choosing the same item again leaves it selected.
    // WOS_CURRENT is not set here; Open puts it back.
    if (list.Current()) list.Current()->woStatus &= uint16_t(~(WOS_SELECTED | WOS_CURRENT));
    list.SetCurrent(item);
    item->woStatus |= WOS_SELECTED;
    text = item->text;
    KitRedisplay(this);
    KitCallUser(this, UI_EVENT(KIT_EVENT_SELECT, item), KIT_EVENT_SELECT);
}

void UIW_COMBO_BOX::Open() {
    if (IsOpen() || list.Count() == 0 || !windowManager) return;
    int lines = std::min(dropLines, list.Count());
    // Two extra pixels per line and four for the edges: six lines of a 16-pixel font give 112.
    // Fewer items than dropLines make the list shorter.
    int h = lines * (KitLineHeight(this) + 2) + 4;
    list.relative = UI_REGION{region.left, int16_t(region.bottom + 1), region.right,
                              int16_t(region.bottom + h)};
    list.region = list.relative;
    // The list is a window of its own without a parent, so its place is taken straight from the
    // box's region.
    list.parent = nullptr;
    list.ComputeRegion();
    if (list.Current()) list.Current()->woStatus |= WOS_CURRENT | WOS_SELECTED;
    windowManager->Add(&list);
    list.Choose(std::max(0, list.CurrentIndex()));
}

void UIW_COMBO_BOX::Close() {
    if (IsOpen()) windowManager->Subtract(&list);
}

EVENT_TYPE UIW_COMBO_BOX::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_DOWN:
        // Alt+Down also arrives as the Down event, so it must be caught before the step to the
        // next item.
        if (event.type == KIT_EVENT_KEY && event.rawCode == altDownKey &&
            (event.modifiers & S_ALT)) {
            Open();
            return ccode;
        }
        Choose(CurrentIndex() + 1);
        return ccode;
    case KIT_EVENT_UP:
        Choose(CurrentIndex() - 1);
        return ccode;
    case KIT_EVENT_TOP:
        Choose(0);
        return ccode;
    case KIT_EVENT_BOTTOM:
        Choose(list.Count() - 1);
        return ccode;
    case KIT_EVENT_LEFT_DOWN:
        if (IsOpen())
            Close();
        else
            Open();
        return ccode;
    case KIT_EVENT_LEFT_UP:
    case KIT_EVENT_LEFT_DRAG:
    case KIT_EVENT_MOUSE_MOVE:
    case KIT_EVENT_CURRENT:
        return ccode;
    // The list is closed before the user function hears that the focus has left, so the callback
    // finds the box closed.
    case KIT_EVENT_NON_CURRENT:
        Close();
        KitCallUser(this, event, KIT_EVENT_NON_CURRENT);
        return ccode;
    default:
        return S_UNKNOWN;
    }
}

void *UIW_COMBO_BOX::Information(int16_t request, void *data, int16_t objectID) {
    switch (request) {
    case I_GET_VALUE:
        if (data) *static_cast<int16_t *>(data) = int16_t(CurrentIndex());
        return data;
    // Setting the value goes through Choose: the index is limited to the list, the box is redrawn
    // and the user function is called.
    case I_SET_VALUE:
        if (data) Choose(*static_cast<const int16_t *>(data));
        return data;
    case I_GET_MENU:
        return nullptr;
    default:
        return UI_WINDOW_OBJECT::Information(request, data, objectID);
    }
}

EVENT_TYPE UIW_COMBO_BOX::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    bool greyed = woFlags & WOF_NON_SELECTABLE;
    bool focus = KitHasFocus(this);
    UI_REGION button = Button();
    UI_REGION field = region;
    field.right = int16_t(button.left - 1);
    KitFill(this, field, greyed ? KIT_LIGHT_GREY : KIT_WHITE);
    KitDrawBevel(this, field, false);
    UI_REGION inner{int16_t(field.left + 3), int16_t(field.top + 3), int16_t(field.right - 3),
                    int16_t(field.bottom - 3)};
    if (focus) KitFill(this, inner, KIT_BLUE);
    int top = region.top + (region.Height() - KitLineHeight(this)) / 2;
    KitText(this, field.left + 4, top, text,
            greyed  ? KIT_DARK_GREY
            : focus ? KIT_WHITE
                    : KIT_BLACK,
            inner);
    KitFill(this, button, KIT_LIGHT_GREY);
    KitDrawBevel(this, button, !IsOpen());
    UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    // Four rows of 7, 5, 3 and 1 pixels make a triangle that points down.
    for (int k = 0; k < 4; ++k)
        display->Line(screenID, cx - 3 + k, cy - 1 + k, cx + 3 - k, cy - 1 + k, &black);
    // The program's callbacks learn that the box was drawn as the current object.
    if (focus && ccode != KIT_EVENT_DRAW_CURRENT) KitCallUser(this, event, KIT_EVENT_DRAW_CURRENT);
    return ccode;
}
