// Shared drawing and focus handling of the stock controls.
#include "platform/kit/control.h"

#include "platform/gfx/draw.h"
#include "platform/kit/button.h"
#include "platform/kit/display.h"
#include "platform/kit/field.h"
#include "platform/kit/menu.h"
#include "platform/kit/more_fields.h"
#include "platform/kit/spin_control.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"

#include <cctype>
#include <cstring>

// Gives the stock controls their common drawing, focus, hot key and loading helpers. Drawing goes
// through the object's own display and screen, with colours turned into a palette whose
// black-and-white entries are 0 for black and 15 for other colours. The focus is held twice: as
// the current child of a window and as WOS_CURRENT on the objects along the path to it. The focus
// helpers must keep the two in step, because drawing reads the status bits while typing and
// default handling follow the current children. Redraws are done at once when the object is on
// screen and otherwise left pending in its status.
UI_PALETTE KitColours(uint16_t foreground, uint16_t background) {
    UI_PALETTE p;
    p.colorForeground = foreground;
    p.colorBackground = background;
    p.bwForeground = foreground == KIT_BLACK ? 0 : 15;
    p.bwBackground = background == KIT_BLACK ? 0 : 15;
    p.grayScaleForeground = foreground;
    p.grayScaleBackground = background;
    return p;
}

namespace {
constexpr RAW_CODE enterKey = 0x1C0D;

// This and VLine use the display without a test, so the caller must have checked it.
void HLine(UI_WINDOW_OBJECT *o, int x1, int x2, int y, uint16_t colour) {
    UI_PALETTE p = KitColours(colour, colour);
    o->display->Line(o->screenID, x1, y, x2, y, &p);
}
void VLine(UI_WINDOW_OBJECT *o, int x, int y1, int y2, uint16_t colour) {
    UI_PALETTE p = KitColours(colour, colour);
    o->display->Line(o->screenID, x, y1, x, y2, &p);
}
} // namespace

void KitDrawBevel(UI_WINDOW_OBJECT *o, const UI_REGION &r, bool raised) {
    if (!o->display || r.Empty()) return;
    // Raised: white above and left, black below and right with dark grey inside it. Sunk: the
    // reverse, dark grey and black above and left, white and light grey below and right.
    uint16_t outerLight = raised ? KIT_WHITE : KIT_DARK_GREY;
    uint16_t outerDark = raised ? KIT_BLACK : KIT_WHITE;
    uint16_t innerLight = raised ? KIT_LIGHT_GREY : KIT_BLACK;
    uint16_t innerDark = raised ? KIT_DARK_GREY : KIT_LIGHT_GREY;
    // The light lines stop one pixel short and the dark ones run the full length, so the dark
    // colour owns the top right and bottom left corners. In a region from 0 to 9 the light top
    // covers 0 to 8 and the dark bottom 0 to 9.
    HLine(o, r.left, r.right - 1, r.top, outerLight);
    VLine(o, r.left, r.top, r.bottom - 1, outerLight);
    HLine(o, r.left, r.right, r.bottom, outerDark);
    VLine(o, r.right, r.top, r.bottom, outerDark);
    // A region of four pixels or less in either direction has no room for the second ring and gets
    // the outer one alone.
    if (r.Width() > 4 && r.Height() > 4) {
        HLine(o, r.left + 1, r.right - 2, r.top + 1, innerLight);
        VLine(o, r.left + 1, r.top + 1, r.bottom - 2, innerLight);
        HLine(o, r.left + 1, r.right - 1, r.bottom - 1, innerDark);
        VLine(o, r.right - 1, r.top + 1, r.bottom - 1, innerDark);
    }
}

// The lines lie on the region's own edges, so callers pass a rectangle already widened around the
// text.
void KitDrawFocus(UI_WINDOW_OBJECT *o, const UI_REGION &r) {
    if (!o->display || r.Empty()) return;
    UI_PALETTE p = KitColours(KIT_BLACK, KIT_BLACK);
    o->display->Line(o->screenID, r.left, r.top, r.right, r.top, &p, -1);
    o->display->Line(o->screenID, r.left, r.bottom, r.right, r.bottom, &p, -1);
    o->display->Line(o->screenID, r.left, r.top, r.left, r.bottom, &p, -1);
    o->display->Line(o->screenID, r.right, r.top, r.right, r.bottom, &p, -1);
}

void KitFill(UI_WINDOW_OBJECT *o, const UI_REGION &r, uint16_t colour) {
    if (!o->display || r.Empty()) return;
    UI_PALETTE p = KitColours(colour, colour);
    o->display->Rectangle(o->screenID, r, &p, 0, true);
}

void KitText(UI_WINDOW_OBJECT *o, int left, int top, const std::string &text, uint16_t colour,
             const UI_REGION &clip) {
    if (!o->display || text.empty()) return;
    UI_PALETTE p = KitColours(colour, colour);
    o->display->Text(o->screenID, left, top, text.c_str(), &p, -1, false, false, &clip, o->font);
}

// False for an object whose chain of parents ends at a window the window manager does not show
// (a tool row swapped out by its pull-down bar keeps its old screen but is not on it).
bool KitOnScreen(const UI_WINDOW_OBJECT *o) {
    UI_WINDOW_MANAGER *manager = UI_WINDOW_OBJECT::windowManager;
    // Without a window manager there is nothing to ask, and the object counts as shown.
    if (!manager) return true;
    const UI_WINDOW_OBJECT *root = o;
    while (root->parent)
        root = root->parent;
    return manager->Index(root) >= 0;
}

void KitRedisplay(UI_WINDOW_OBJECT *o) {
    // An object that cannot be painted now is marked, so that a later pass can draw it. Otherwise
    // it is painted before this returns, which means a caller must change its status first.
    if (!o->display || o->screenID == ID_NONE || !KitOnScreen(o)) {
        o->woStatus |= WOS_REDISPLAY;
        return;
    }
    o->display->BeginPaint(o->screenID, o->region);
    o->DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY, 0, o->region), KIT_EVENT_REDISPLAY);
    o->display->EndPaint();
}

EVENT_TYPE KitCallUser(UI_WINDOW_OBJECT *object, const UI_EVENT &event, EVENT_TYPE ccode) {
    if (!object->userFunction) return ccode;
    // The user function gets a copy it may change; the caller's event stays as it was. Without a
    // user function the code passed in is the answer.
    UI_EVENT copy = event;
    return object->userFunction(object, copy, ccode);
}

// Accepts null and answers false for it. Support objects such as the tool bar and status bar
// cannot take the focus this way.
bool KitSelectable(const UI_WINDOW_OBJECT *o) {
    return o && !o->IsSupport() && !(o->woFlags & (WOF_NON_SELECTABLE | WOF_VIEW_ONLY)) &&
           !(o->woAdvancedFlags & WOAF_NON_CURRENT);
}

void KitSetCurrent(UIW_WINDOW *window, UI_WINDOW_OBJECT *child) {
    UI_WINDOW_OBJECT *old = window->Current();
    // When the child is already current, only its status bit is restored, since it can have been
    // cleared apart from the window's pointer. No events are sent and nothing is redrawn.
    if (old == child) {
        if (child) child->woStatus |= WOS_CURRENT;
        return;
    }
    if (old) {
        // The old child hears of the loss while it is still current and may finish its work, as a
        // combo box closes its list. Its bit is cleared before the redraw, or it would be drawn
        // with the focus. A null child leaves the window without a current one.
        old->Event(UI_EVENT(KIT_EVENT_NON_CURRENT));
        old->woStatus &= uint16_t(~WOS_CURRENT);
        KitRedisplay(old);
    }
    window->SetCurrent(child);
    if (child) {
        child->woStatus |= WOS_CURRENT;
        child->Event(UI_EVENT(KIT_EVENT_CURRENT));
        KitRedisplay(child);
    }
}

namespace {
// A group takes the focus at its first (forward) or last selectable control.
void EnterGroup(UI_WINDOW_OBJECT *o, bool forward) {
    auto *group = dynamic_cast<UIW_WINDOW *>(o);
    if (!group) return;
    // A notebook is entered at the page it shows.
    if (o->IsA(ID_NOTEBOOK)) {
        if (UI_WINDOW_OBJECT *page = group->Current()) {
            page->woStatus |= WOS_CURRENT;
            EnterGroup(page, forward);
        }
        return;
    }
    UI_WINDOW_OBJECT *inner = forward ? group->First() : group->Last();
    while (inner && !KitSelectable(inner))
        inner = forward ? inner->Next() : inner->Previous();
    if (!inner) return;
    // Removes the bit left on the control that was current when the group was last used; two
    // children with WOS_CURRENT could both be drawn with the focus. The inner controls get no
    // events here, just their status.
    if (group->Current() && group->Current() != inner)
        group->Current()->woStatus &= uint16_t(~WOS_CURRENT);
    group->SetCurrent(inner);
    inner->woStatus |= WOS_CURRENT;
    EnterGroup(inner, forward);
}
} // namespace

// Looks for the next selectable child in the given direction and answers false, with the focus
// unchanged, when there is none. With A, a label and C, moving forward from A skips the label and
// reaches C; from C it returns to A with wrap and fails without it.
bool KitMoveFocus(UIW_WINDOW *window, bool forward, bool wrap) {
    UI_WINDOW_OBJECT *start = window->Current();
    auto step = [&](UI_WINDOW_OBJECT *o) -> UI_WINDOW_OBJECT * {
        if (!o) return forward ? window->First() : window->Last();
        UI_WINDOW_OBJECT *n = forward ? o->Next() : o->Previous();
        if (!n && wrap) n = forward ? window->First() : window->Last();
        return n;
    };
    UI_WINDOW_OBJECT *o = step(start);
    // The count bounds the walk when there is no current child to come back to, for instance when
    // no child is selectable.
    for (int guard = window->Count(); o && guard >= 0; --guard) {
        if (o == start) return false;
        if (KitSelectable(o)) {
            // The inner control is chosen before the group becomes current, so the redraw in
            // KitSetCurrent already shows it with the focus.
            EnterGroup(o, forward);
            KitSetCurrent(window, o);
            // Typing into a field entered by Tab replaces its text.
            KitMarkText(KitTypingTarget(o));
            return true;
        }
        o = step(o);
    }
    return false;
}

int KitLineHeight(const UI_WINDOW_OBJECT *o) {
    if (!o->display) return 16;
    // The sample has a tall letter and one that reaches below the line, so the height does not
    // depend on the text shown. Without a display 16 is assumed.
    return o->display->TextHeight("Mg", o->font);
}

unsigned kitRefusals = 0;

void KitBeep() {
    // The count goes up even when there is no screen to sound the beep.
    ++kitRefusals;
    if (Screen *screen = CurrentScreen()) screen->Beep(200, 100);
}

bool KitLoadControl(UI_WINDOW_OBJECT *object, ZIL_STORAGE_OBJECT *stored,
                    const UserFunctionEntry *userTable) {
    if (!stored) return false;
    uint16_t children = 0;
    bool ok = object->LoadCommon(*stored, userTable, &children);
    // These controls keep no children, but stored ones must still be read so that the reading
    // position moves past them. The first failure stops the loop and marks the object with a read
    // error.
    for (uint16_t i = 0; ok && i < children; ++i) {
        ZIL_STORED_OBJECT ignored;
        ok = ignored.LoadTree(*stored, 1);
    }
    if (!ok) object->woStatus |= WOS_READ_ERROR;
    return ok;
}

bool KitHasFocus(const UI_WINDOW_OBJECT *object) {
    if (!(object->woStatus & WOS_CURRENT)) return false;
    // The object and the groups around it must have the bit; the outermost window is not asked,
    // because the loop stops at the object without a parent. For a field in a group in a window,
    // the field and the group count.
    for (const UI_WINDOW_OBJECT *o = object->parent; o && o->parent; o = o->parent)
        if (!(o->woStatus & WOS_CURRENT)) return false;
    return true;
}

char KitAltLetter(RAW_CODE raw) {
    // A nonzero low byte means the key produced a character, so it is no Alt letter. The high byte
    // is the scan code: 0x2100 gives 0x21, which is 3 past the start of the second row, and so
    // 'f'.
    if ((raw & 0xFF) != 0) return 0;
    static const char *const rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int firstScan[] = {0x10, 0x1E, 0x2C};
    int scan = raw >> 8;
    for (int r = 0; r < 3; ++r) {
        int i = scan - firstScan[r];
        if (i >= 0 && i < int(std::strlen(rows[r]))) return rows[r][i];
    }
    return 0;
}

bool KitIsHotKey(RAW_CODE raw) {
    // The extra code has no letter, so KitPressHotKey finds no button for it; this test still
    // reports it as a hot key.
    return KitAltLetter(raw) != 0 || raw == 0x4400;
}

// Removes the markers and gives the first marked letter in lower case, or 0. "Save && E&xit" is
// shown as "Save & Exit" with key 'x' at position 8. A doubled '&' stands for itself, and one at
// the very end is kept. The position counts in the shown text, not in the stored one.
char KitHotKey(const std::string &text, std::string *shown, int *position) {
    char key = 0;
    int at = -1;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && !key) {
                key = char(std::tolower(static_cast<unsigned char>(text[i])));
                at = int(out.size());
            }
        }
        out += text[i];
    }
    if (shown) *shown = out;
    if (position) *position = at;
    return key;
}

// letter must be in lower case, as KitHotKey gives it. The first match in child order wins. Inner
// windows are searched only if their hotKey is HOT_KEY_SUB_WINDOW, and a greyed one is skipped
// with its contents.
UI_WINDOW_OBJECT *KitFindHotKey(UIW_WINDOW *window, char letter) {
    if (!window || !letter) return nullptr;
    for (UI_WINDOW_OBJECT *o = window->First(); o; o = o->Next()) {
        if (o->woFlags & WOF_NON_SELECTABLE) continue;
        if (o->IsA(ID_BUTTON) && !o->IsA(ID_POP_UP_ITEM) && !o->IsA(ID_PULL_DOWN_ITEM)) {
            if (KitHotKey(o->text) == letter) return o;
            continue;
        }
        if (o->hotKey != HOT_KEY_SUB_WINDOW) continue;
        if (UI_WINDOW_OBJECT *found = KitFindHotKey(dynamic_cast<UIW_WINDOW *>(o), letter))
            return found;
    }
    return nullptr;
}

void KitPressButton(UIW_WINDOW *window, UI_WINDOW_OBJECT *button) {
    // The button becomes current in every window between it and window, as a click would
    // make it; the tool bar's buttons and never-current ones are pressed where they are.
    for (UI_WINDOW_OBJECT *child = button; child != window && child->parent;
         child = child->parent) {
        // The climb goes from the button outwards and ends at the first level that cannot take the
        // focus. The levels already passed stay current, and the button is pressed in either case.
        auto *holder = dynamic_cast<UIW_WINDOW *>(child->parent);
        if (!holder || holder->IsSupport() || !KitSelectable(child) || holder->Index(child) < 0)
            break;
        if (holder->Current() != child) KitSetCurrent(holder, child);
    }
    // The press is sent as an Enter key, so it runs through the button's own Event and not
    // straight into Activate.
    button->Event(UI_EVENT(KIT_EVENT_KEY, enterKey));
}

bool KitPressHotKey(UIW_WINDOW *window, const UI_EVENT &event) {
    if (event.type != KIT_EVENT_KEY) return false;
    char letter = KitAltLetter(event.rawCode);
    UI_WINDOW_OBJECT *button = KitFindHotKey(window, letter);
    if (!button) return false;
    KitPressButton(window, button);
    return true;
}

// Searches depth first in child order and gives null when nothing fits. The button must send its
// value, and check boxes and option buttons do not count even with the default value.
UI_WINDOW_OBJECT *KitDefaultButton(UIW_WINDOW *window) {
    if (!window) return nullptr;
    for (UI_WINDOW_OBJECT *o = window->First(); o; o = o->Next()) {
        if (o->woFlags & WOF_NON_SELECTABLE) continue;
        if (auto *button = dynamic_cast<UIW_BUTTON *>(o)) {
            if (!(o->userFlags & (BTF_CHECK_BOX | BTF_RADIO_BUTTON)) &&
                (o->userFlags & BTF_SEND_MESSAGE) && button->value == KIT_DEFAULT_BUTTON_VALUE)
                return o;
            continue;
        }
        // Menus are left out, so an item inside one cannot become the default.
        if (o->IsA(ID_POP_UP_MENU) || o->IsA(ID_PULL_DOWN_MENU)) continue;
        if (UI_WINDOW_OBJECT *found = KitDefaultButton(dynamic_cast<UIW_WINDOW *>(o))) return found;
    }
    return nullptr;
}

UI_WINDOW_OBJECT *KitFocusLeaf(UIW_WINDOW *window) {
    UI_WINDOW_OBJECT *leaf = window ? window->Current() : nullptr;
    // Follows the current children inwards for at most 16 levels. A group without a current child
    // is itself the result; a window without one gives null.
    for (int guard = 0; leaf && guard < 16; ++guard) {
        auto *inner = dynamic_cast<UIW_WINDOW *>(leaf);
        if (!inner || !inner->Current()) break;
        leaf = inner->Current();
    }
    return leaf;
}

UI_WINDOW_OBJECT *KitTypingTarget(UI_WINDOW_OBJECT *object) {
    UI_WINDOW_OBJECT *entered = object;
    if (auto *group = dynamic_cast<UIW_WINDOW *>(object))
        if (UI_WINDOW_OBJECT *leaf = KitFocusLeaf(group)) entered = leaf;
    // A spin control is replaced by the field inside it, which is what receives the text.
    if (auto *spin = dynamic_cast<UIW_SPIN_CONTROL *>(entered)) entered = spin->Field();
    return entered;
}

namespace {
// Marks the whole text of a field that typing replaces; null for anything else. A text of
// several lines (a comment) is written in, not replaced as one value.
UIW_STRING *MarkWholeText(UI_WINDOW_OBJECT *object) {
    auto *field = dynamic_cast<UIW_STRING *>(object);
    if (!field || field->IsA(ID_TEXT) || (field->woFlags & (WOF_VIEW_ONLY | WOF_NON_SELECTABLE)))
        return nullptr;
    // An empty text is not marked, as there is nothing to replace. The cursor goes to the end, and
    // the caller decides whether to redraw.
    field->marked = !field->text.empty();
    field->cursor = int(field->text.size());
    return field;
}
} // namespace

void KitMarkText(UI_WINDOW_OBJECT *object) {
    if (UIW_STRING *field = MarkWholeText(object)) KitRedisplay(field);
}

// Sets the mark without a redraw, unlike KitMarkText, so it suits a window that is still to be
// painted.
void KitMarkOpeningFocus(UIW_WINDOW *window) {
    if (window && window->Current()) MarkWholeText(KitTypingTarget(window));
}

void KitHotKeyText(UI_WINDOW_OBJECT *o, int left, int top, const std::string &text, uint16_t colour,
                   const UI_REGION &clip) {
    std::string shown;
    int at = -1;
    KitHotKey(text, &shown, &at);
    KitText(o, left, top, shown, colour, clip);
    if (at < 0 || !o->display) return;
    // The underline is placed by measuring the text before the letter, which also holds for fonts
    // with letters of different widths. For "E&xit" it starts after the width of "E" and is as
    // wide as "x", on the last pixel row of the line.
    int x = left + o->display->TextWidth(shown.substr(0, size_t(at)).c_str(), o->font);
    int w = o->display->TextWidth(shown.substr(size_t(at), 1).c_str(), o->font);
    UI_PALETTE p = KitColours(colour, colour);
    int y = top + KitLineHeight(o) - 1;
    o->display->Line(o->screenID, x, y, x + w - 1, y, &p, 1, false, &clip);
}
