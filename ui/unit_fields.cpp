// The length and speed fields and the unit spin field.
#include "ui/unit_fields.h"

#include "document/settings.h"
#include "machine/hw.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/position_info.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Number fields that follow the length unit and the machine's limits, and a composite window that
// joins a number field with two spin buttons and a unit button. A press on a spin button enters a
// loop that turns it into up or down events for the spin unit, which passes its step to the field
// as an increment or decrement request. A press on the unit button picks the next unit and sends
// it to the spin unit, which records it as current and calls the user function. The shown unit
// text and the list's current unit have to agree, because later flag updates restore the text from
// the list.
constexpr int spinButtonWidth = 19; // pixels
constexpr int gap = 2;              // pixels between the parts
constexpr uint16_t WOF_JUSTIFY_MASK = 0x0003;

// Requests a spin unit hands on to its number field: the kit's value and text requests, the
// two spin steps among them.
bool ForField(int16_t request) {
    switch (request) {
    case 11:
    case 12:
    case 15:
    case 24:
    case 25:
    case I_INCREMENT_VALUE:
    case I_DECREMENT_VALUE:
    case I_GET_VALUE:
    case I_SET_VALUE:
    case 32:
    case 33:
    case 34:
    case 35:
        return true;
    default:
        return false;
    }
}

// The buttons keep no pointer to their owner but find it through the parent link; the result is
// null when the parent is not a spin unit.
UIW_SPIN_UNIT *SpinUnitOf(UI_WINDOW_OBJECT *object) {
    return dynamic_cast<UIW_SPIN_UNIT *>(object->parent);
}

} // namespace

// Length fields.

void AdaptUnitReal(UIW_REAL *field) {
    // Run this once per field: each further run in centimetres would add another decimal and
    // divide the range by 10 again.
    if (!field || unitMode != 1) return;
    // One decimal place more: the high byte of the number flags.
    field->userFlags =
        uint16_t((field->userFlags & 0x00FF) | ((field->Decimals() + 1) & 0xFF) << 8);
    if (!field->range.empty()) {
        size_t dots = field->range.find("..");
        // A range without ".." is left as stored. With "5..500" the bounds become 0.5 and 50, so
        // the same lengths are accepted when typed in centimetres.
        if (dots != std::string::npos) {
            double low = std::strtod(field->range.substr(0, dots).c_str(), nullptr) / 10.0;
            double high = std::strtod(field->range.substr(dots + 2).c_str(), nullptr) / 10.0;
            field->range = field->Format(float(low)) + ".." + field->Format(float(high));
        }
    }
    // The number itself is not divided here; GetUnitReal and SetUnitReal do the conversion.
    field->SetValue(field->value); // shown with the new decimals
}

UI_WINDOW_OBJECT *NewUnitReal(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                              const ObjectTableEntry *objectTable,
                              const UserFunctionEntry *userTable) {
    auto *field = new UIW_REAL(name, storage, object, objectTable, userTable);
    AdaptUnitReal(field);
    return field;
}

float GetUnitReal(UI_WINDOW_OBJECT *field) {
    // The zero is what a missing field yields. In centimetres a field value of 12.5 is returned as
    // 125 mm.
    float value = 0.0f;
    if (field) field->Information(I_GET_VALUE, &value);
    return unitMode == 1 ? value * 10.0f : value;
}

void SetUnitReal(UI_WINDOW_OBJECT *field, float millimetres) {
    if (!field) return;
    float value = unitMode == 1 ? millimetres / 10.0f : millimetres;
    field->Information(I_SET_VALUE, &value);
}

// Speed fields.

void AdaptSpeedInteger(UIW_INTEGER *field) {
    if (!field || field->range.empty() || !machineObject) return;
    int32_t stepsPerMm = machineObject->MmToStepsX(1.0f);
    // Without steps on the X axes there is no highest speed; the stored range stays.
    if (stepsPerMm == 0) return;
    // Steps per minute divided by steps per millimetre give millimetres per minute: at 20000 steps
    // a second and 40 steps per mm, 1200000 / 40 = 30000. At 10000 and 10 the quotient 60000 is
    // cut to 32767.
    int32_t product = int32_t(60) * int32_t(machineObject->maxFrequency);
    // The field holds 16-bit values: a quotient beyond them would wrap to a bound below 10 and
    // refuse every speed, so it stops at the largest one.
    int32_t highest = std::min<int32_t>(product / stepsPerMm, INT16_MAX);
    char range[32];
    std::snprintf(range, sizeof range, "%d..%d", 10, int(highest));
    field->range = range;
}

UI_WINDOW_OBJECT *NewSpeedInteger(const char *name, ZIL_STORAGE *storage,
                                  ZIL_STORAGE_OBJECT *object, const ObjectTableEntry *objectTable,
                                  const UserFunctionEntry *userTable) {
    auto *field = new UIW_INTEGER(name, storage, object, objectTable, userTable);
    AdaptSpeedInteger(field);
    return field;
}

// The spin buttons.

UIW_SPIN_UNIT::UIW_SPIN_BUTTON::UIW_SPIN_BUTTON(EVENT_TYPE v) : UIW_BUTTON(0, 0, 1, "", 0) {
    value = v;
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

// The step goes straight to the spin unit as a new event made from the button's value, without
// passing through the queue, so the field has changed before the kit handles the press.
EVENT_TYPE UIW_SPIN_UNIT::UIW_SPIN_BUTTON::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    // Only a press or drag on the button steps: the spin unit hands it drags beside it too, so
    // that it shows itself released.
    if ((ccode == KIT_EVENT_LEFT_DOWN || ccode == KIT_EVENT_LEFT_DRAG) &&
        !(woFlags & WOF_NON_SELECTABLE) && region.Contains(event.position))
        if (UIW_SPIN_UNIT *spin = SpinUnitOf(this)) spin->Event(UI_EVENT(value));
    return UIW_BUTTON::Event(event);
}

EVENT_TYPE UIW_SPIN_UNIT::UIW_SPIN_BUTTON::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    // Cleared ahead of the early return, so that a button which is not painted drops its redisplay
    // request too.
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED) || region.Empty()) return ccode;
    // The arrows of the set "UIW_SPIN_UNIT": up and down, and the two greyed ones.
    KitFill(this, region, KIT_LIGHT_GREY);
    KitDrawBevel(this, region, !pressed);
    bool greyed = woFlags & WOF_NON_SELECTABLE;
    UI_PALETTE ink = KitColours(greyed ? KIT_DARK_GREY : KIT_BLACK, KIT_LIGHT_GREY);
    int cx = (region.left + region.right) / 2, cy = (region.top + region.bottom) / 2;
    for (int k = 0; k < 3; ++k) {
        // Three rows form the arrow head: for up the half widths are 0, 1, 2 from top to bottom,
        // for down 2, 1, 0.
        int d = value == KIT_EVENT_UP ? k : 2 - k;
        display->Line(screenID, cx - d, cy - 1 + k, cx + d, cy - 1 + k, &ink, 1, false, &region);
    }
    return ccode;
}

UIW_SPIN_UNIT::UIW_UNIT_BUTTON::UIW_UNIT_BUTTON() : UIW_BUTTON(0, 0, 1, "", 0) {
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

EVENT_TYPE UIW_SPIN_UNIT::UIW_UNIT_BUTTON::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    // The kit handles the event first, and its answer is returned whether or not the unit changes.
    EVENT_TYPE answer = UIW_BUTTON::Event(event);
    if (ccode != KIT_EVENT_LEFT_DOWN && ccode != KIT_EVENT_LEFT_DRAG) return answer;
    if (woFlags & WOF_NON_SELECTABLE) return answer;
    UIW_SPIN_UNIT *spin = SpinUnitOf(this);
    if (!spin) return answer;
    // The present unit is found by the text on the button, so names should be unique: with a
    // duplicate the first match counts and the cycle goes on from there. After the last unit it
    // starts again at the first, so "mm", "cm" alternate.
    s_unit *shown = nullptr;
    for (auto *u = static_cast<s_unit *>(spin->units.First()); u; u = u->Next())
        if (u->name == text) {
            shown = u;
            break;
        }
    if (!shown) return answer;
    s_unit *next = shown->Next() ? shown->Next() : static_cast<s_unit *>(spin->units.First());
    UI_EVENT changed(EV_UNIT_CHANGED, RAW_CODE(shown->value));
    changed.modifiers = RAW_CODE(next->value);
    // Points at the list's own element, which the spin unit makes current; it clears the pointer
    // before the user function gets the event.
    changed.data = next;
    // Text and value change before the spin unit is told, so a user function that looks at the
    // button already finds the new unit.
    text = next->name;
    unitValue = next->value;
    KitRedisplay(this);
    spin->Event(changed);
    return answer;
}

// The spin unit.

UIW_SPIN_UNIT::UIW_SPIN_UNIT(int left, int top, int width, UI_WINDOW_OBJECT *numberField, int32_t s,
                             uint16_t wFlags, uint16_t flags, ZIL_USER_FUNCTION function)
    : UIW_WINDOW(0, 0, 0, 0, flags), field(numberField), step(s), windowFlags(wFlags) {
    // Cell units; the height is one line.
    int cw = 8, ch = 16;
    if (display) cw = display->cellWidth, ch = display->cellHeight;
    // Both edges are inclusive, hence the minus one: left 2 and width 10 with cells 8 pixels wide
    // give 16 to 95, which is 80 pixels.
    relative = UI_REGION{int16_t(left * cw), int16_t(top * ch), int16_t((left + width) * cw - 1),
                         int16_t(top * ch + ch - 1)};
    userFunction = function;
    Initialise();
}

UIW_SPIN_UNIT::UIW_SPIN_UNIT(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                             const ObjectTableEntry *objectTable,
                             const UserFunctionEntry *userTable)
    : UIW_WINDOW(name, storage, object, objectTable, userTable) {
    // The stored child is the number field; the buttons are made here.
    field = First();
    // Taken out of the child list so that Initialise can add it again behind the three buttons it
    // makes.
    if (field) SubtractObject(field);
    if (const char *list = Property("units")) {
        std::string text = list;
        size_t start = 0;
        // "mm=1;cm=2" gives mm with 1 and cm with 2. The last '=' divides an item, so a name may
        // contain one itself; an item without '=' gets value 0, and empty items, such as one after
        // a closing ';', are skipped.
        while (start <= text.size()) {
            size_t end = text.find(';', start);
            std::string item = text.substr(start, end == std::string::npos ? end : end - start);
            size_t equals = item.rfind('=');
            if (!item.empty())
                units.Add(
                    new s_unit(item.substr(0, equals),
                               equals == std::string::npos
                                   ? int16_t(0)
                                   : int16_t(std::strtol(item.c_str() + equals + 1, nullptr, 0))));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    // Base 0 lets the text be decimal or 0x hexadecimal. A missing property leaves the member's
    // default, 0 for the flags and 1 for the step.
    if (const char *w = Property("windowFlags")) windowFlags = uint16_t(std::strtol(w, nullptr, 0));
    if (const char *s = Property("step")) step = int32_t(std::strtol(s, nullptr, 0));
    Initialise();
}

UIW_SPIN_UNIT::~UIW_SPIN_UNIT() {
    // The children (buttons and field) go with the window's list, the units with theirs.
}

// Runs from both constructors and again on request 200, so everything here must bear repeating.
void UIW_SPIN_UNIT::Initialise() {
    searchID = windowID[0] = ID_SPIN_UNIT;
    windowID[1] = ID_WINDOW;
    font = 1;
    // The parts are made and added on the first run only; a second set would put duplicate buttons
    // in the child list.
    if (!up) {
        unit = new UIW_UNIT_BUTTON;
        up = new UIW_SPIN_BUTTON(KIT_EVENT_UP);
        down = new UIW_SPIN_BUTTON(KIT_EVENT_DOWN);
        AddObject(unit);
        AddObject(up);
        AddObject(down);
        if (field) AddObject(field);
    }
    TakeOverFlags();
    // Number 200 is the request on which this class itself runs Initialise; the parts get it after
    // their flags are set and before they are placed.
    for (UI_WINDOW_OBJECT *o :
         {static_cast<UI_WINDOW_OBJECT *>(unit), static_cast<UI_WINDOW_OBJECT *>(up),
          static_cast<UI_WINDOW_OBJECT *>(down), field})
        if (o) o->Information(200, nullptr);
    if (field) SetCurrent(field);
    ComputeRegion();
    if (woStatus & WOS_REDISPLAY) {
        Event(UI_EVENT(KIT_EVENT_INITIALISE));
        Event(UI_EVENT(KIT_EVENT_SIZE));
        Event(UI_EVENT(KIT_EVENT_REDISPLAY));
    }
}

// Brings the flags of the parts into line with those of the spin unit. Bits are cleared first and
// set again only where the spin unit has them, so a later call can enable parts that an earlier
// one had disabled.
void UIW_SPIN_UNIT::TakeOverFlags() {
    woStatus &= uint16_t(~WOS_DISPLAY_OBJECT);
    woFlags &= uint16_t(~WOF_BORDER);
    if (field) {
        field->woFlags &= uint16_t(~(WOF_JUSTIFY_MASK | WOF_VIEW_ONLY | WOF_NON_SELECTABLE));
        if (woFlags & WOF_VIEW_ONLY) field->woFlags |= WOF_VIEW_ONLY;
    }
    for (UI_WINDOW_OBJECT *o :
         {static_cast<UI_WINDOW_OBJECT *>(unit), static_cast<UI_WINDOW_OBJECT *>(up),
          static_cast<UI_WINDOW_OBJECT *>(down)})
        if (o) o->woFlags &= uint16_t(~WOF_NON_SELECTABLE);
    if (woFlags & WOF_NON_SELECTABLE)
        for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
            o->woFlags |= WOF_NON_SELECTABLE;
    // The button's text is rewritten from the list's current unit on each call. A unit change that
    // did not update the list would therefore be undone on the button by the next flag change.
    if (unit && units.First()) {
        if (!units.Current()) units.SetCurrent(units.First());
        unit->text = CurrentUnit()->name;
        unit->unitValue = CurrentUnit()->value;
    }
}

void UIW_SPIN_UNIT::ComputeRegion() {
    UIW_WINDOW::ComputeRegion();
    if (!up || !down || !unit) return;
    // The unit button is as wide as the widest unit name and 6 pixels; a single unit looks like
    // a label and sends nothing.
    int widest = 0;
    // Without a display a name counts 8 pixels per character.
    for (auto *u = static_cast<s_unit *>(units.First()); u; u = u->Next())
        widest = std::max(widest, display ? display->TextWidth(u->name.c_str(), unit->font)
                                          : int(u->name.size()) * 8);
    int W = widest + 6;
    if (units.Count() < 2) {
        unit->userFlags = uint16_t((unit->userFlags | BTF_NO_3D) & ~BTF_SEND_MESSAGE);
    } else {
        unit->userFlags = uint16_t((unit->userFlags & ~BTF_NO_3D) | BTF_SEND_MESSAGE);
    }
    const int L = region.left, T = region.top, R = region.right, B = region.bottom;
    // The parts are laid out from the right edge. With L = 0, R = 199, W = 30 and cells of 8
    // pixels, spinLeft is 149 and the field could reach 147; rounded down to whole cells it ends
    // at 144. The spin buttons then take 146 to 164 and the unit button 166 to 199, so the
    // rounding remainder widens the unit button.
    int spinLeft = R - W - gap - spinButtonWidth + 1;
    int cell = display ? display->cellWidth : 8;
    int fieldRight = spinLeft - gap;
    // The lower limit 0 keeps the field's right edge from moving left of L when the window is too
    // narrow for all parts.
    int k = std::max(0, (fieldRight - L) / cell);
    fieldRight = L + k * cell;
    UI_REGION fieldArea{int16_t(L), int16_t(T), int16_t(fieldRight), int16_t(B)};
    UI_REGION upArea{int16_t(fieldRight + gap), int16_t(T),
                     int16_t(fieldRight + gap + spinButtonWidth - 1),
                     int16_t(B - region.Height() / 2)};
    // The two spin areas share two rows: with T = 0, B = 15 and a height of 16, up covers 0 to 7
    // and down 6 to 15. Hit tests ask up first, so the shared rows belong to it.
    UI_REGION downArea{upArea.left, int16_t(upArea.bottom - 1), upArea.right, int16_t(B)};
    UI_REGION unitArea{int16_t(upArea.right + gap), int16_t(T), int16_t(R), int16_t(B)};
    // Sets the absolute region along with the relative one, since hit tests and drawing use region
    // directly.
    auto place = [this](UI_WINDOW_OBJECT *o, const UI_REGION &r) {
        if (!o) return;
        o->relative = UI_REGION{int16_t(r.left - region.left), int16_t(r.top - region.top),
                                int16_t(r.right - region.left), int16_t(r.bottom - region.top)};
        o->region = r;
        o->screenID = screenID;
    };
    place(field, fieldArea);
    place(up, upArea);
    place(down, downArea);
    place(unit, unitArea);
}

void *UIW_SPIN_UNIT::Information(int16_t request, void *data, int16_t objectID) {
    // For value requests the spin unit stands in for its field, so callers can read and set the
    // number without knowing about the buttons; without a field the answer is null.
    if (ForField(request)) return field ? field->Information(request, data, objectID) : nullptr;
    switch (request) {
    case 16:
    case 17:
    case 18:
        if (data) *static_cast<UI_WINDOW_OBJECT **>(data) = field;
        return field;
    case 37:
        if (data) *static_cast<int32_t *>(data) = step;
        return data;
    case 38: {
        // Reports a change from the unit shown to the value given in data, or 0 without data,
        // while the button and the list stay as they are.
        if (!unit) return data;
        for (auto *u = static_cast<s_unit *>(units.First()); u; u = u->Next())
            if (u->name == unit->text) {
                UI_EVENT e(EV_UNIT_CHANGED, RAW_CODE(u->value));
                e.modifiers = data ? *static_cast<const uint16_t *>(data) : 0;
                KitCallUser(this, e, EV_UNIT_CHANGED);
                break;
            }
        return data;
    }
    case 200:
        Initialise();
        return data;
    case I_CLEAR_FLAGS: {
        // The window clears its own flags first; TakeOverFlags then copies the result to the
        // parts.
        void *answer = UIW_WINDOW::Information(request, data, objectID);
        TakeOverFlags();
        return answer;
    }
    default:
        return UIW_WINDOW::Information(request, data, objectID);
    }
}

// Takes events from the queue itself until the button comes up, so the caller gets control back
// only after the whole press. active is the button shown pressed, or null while the pointer is
// beside it; last is the latest mouse event, whose position decides where repeats go; stepTime is
// when the last repeat was made.
void UIW_SPIN_UNIT::TrackPress(const UI_EVENT &press, UIW_SPIN_BUTTON *pressedButton) {
    UIW_SPIN_BUTTON *active = pressedButton;
    active->Event(press);
    ZIL_TIME stepTime;
    UI_EVENT last = press;
    UI_EVENT release = press;
    bool lastWasMouse = true;
    bool released = false;
    while (eventManager && !released) {
        UI_EVENT e;
        int got = eventManager->Get(e, Q_NO_BLOCK);
        if (got == KIT_GET_OK) {
            EVENT_TYPE c = MapEvent(e);
            // Events above 9999 still reach the window manager during the press; other events that
            // are not from the mouse are taken from the queue and dropped.
            if (e.type > 9999 && windowManager) windowManager->Event(e);
            lastWasMouse = e.type == KIT_EVENT_MOUSE;
            if (lastWasMouse) last = e;
            if (c == KIT_EVENT_LEFT_UP) {
                release = e;
                released = true;
            }
            // The queue is emptied before a repeat is considered, so repeats use the newest
            // pointer position.
            continue;
        }
        if (got == KIT_GET_NO_INPUT) break;
        // After an event that is not from the mouse, repeating rests until the next mouse event
        // arrives.
        if (lastWasMouse) {
            UI_POSITION p = last.position;
            // The event lies outside the button, so it makes no step but lets the kit show the
            // button released.
            if (active && !active->region.Contains(p)) {
                active->Event(last);
                active = nullptr;
            }
            ZIL_TIME now;
            if (now - stepTime > int32_t(keyRepeatRate)) {
                // A pointer that comes back onto either button resumes stepping, once the repeat
                // interval has passed since the last step.
                UIW_SPIN_BUTTON *under = up->region.Contains(p)     ? up
                                         : down->region.Contains(p) ? down
                                                                    : nullptr;
                if (under) {
                    UIW_SPIN_BUTTON *other = under == up ? down : up;
                    // This happens in the rows both areas share: when down is held and the pointer
                    // enters them, it is still inside down, but up is chosen. The far edge, the
                    // top of up, lies outside down, so down is released without a further step.
                    if (active == other) {
                        // Shown released: a drag to the far edge of the button under the pointer.
                        UI_EVENT away = last;
                        away.position.line = under == down ? down->region.bottom : up->region.top;
                        other->Event(away);
                    }
                    active = under;
                    active->Event(last);
                    stepTime = now;
                }
            }
        }
        // Nothing waiting: let the screen take in its input for a moment.
        if (Screen *screen = CurrentScreen()) screen->Wait(ProgramClock().NowMs() + 10);
    }
    // With the pointer beside the buttons active is null, and the button has been shown released
    // already.
    if (active) active->Event(release);
}

EVENT_TYPE UIW_SPIN_UNIT::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_UP:
        // The field receives the address of step, and its own handling of the request applies the
        // amount.
        if (field) field->Information(I_INCREMENT_VALUE, &step);
        return ccode;
    case KIT_EVENT_DOWN:
        if (field) field->Information(I_DECREMENT_VALUE, &step);
        return ccode;
    case KIT_EVENT_TOP:
    case KIT_EVENT_BOTTOM:
        if (woFlags & WOF_VIEW_ONLY) {
            if (field) field->Information(I_INCREMENT_VALUE, &step);
            return ccode;
        }
        return field ? field->Event(event) : S_UNKNOWN;
    case KIT_EVENT_LEFT_DOWN:
        // TrackPress takes over the whole press here; the kit's window handling sees only presses
        // elsewhere.
        for (UIW_SPIN_BUTTON *b : {up, down})
            if (b && b->region.Contains(event.position)) {
                TrackPress(event, b);
                return ccode;
            }
        return UIW_WINDOW::Event(event);
    case KIT_EVENT_LEFT_DRAG:
    case KIT_EVENT_LEFT_UP:
        // Swallowed because TrackPress has dealt with the press; passed on, a drag over a spin
        // button would make it step again.
        for (UIW_SPIN_BUTTON *b : {up, down})
            if (b && b->region.Contains(event.position)) return ccode;
        return UIW_WINDOW::Event(event);
    case KIT_EVENT_SELECT:
        if (field) return field->Event(event);
        return ccode;
    case KIT_EVENT_NEXT:
    case KIT_EVENT_PREVIOUS: {
        auto *group = dynamic_cast<UIW_WINDOW *>(parent);
        // Only reports whether the group has another object to go to in that direction; nothing is
        // moved here. Disabled objects and those that cannot become current are passed over, and
        // S_UNKNOWN means there is none.
        if (!group || !group->IsA(ID_GROUP)) return S_UNKNOWN;
        UI_WINDOW_OBJECT *o = ccode == KIT_EVENT_NEXT ? Next() : Previous();
        for (; o; o = ccode == KIT_EVENT_NEXT ? o->Next() : o->Previous())
            if (!(o->woFlags & WOF_NON_SELECTABLE) && !(o->woAdvancedFlags & WOAF_NON_CURRENT))
                return ccode;
        return S_UNKNOWN;
    }
    case KIT_EVENT_PAGE_UP:
    case KIT_EVENT_PAGE_DOWN:
        return ccode;
    case EV_UNIT_CHANGED: {
        // Works on a copy, since the caller's event is const. An event without a unit in data
        // leaves the current unit alone and is just reported.
        UI_EVENT changed = event;
        if (changed.data) units.SetCurrent(static_cast<s_unit *>(changed.data));
        changed.data = nullptr;
        KitCallUser(this, changed, EV_UNIT_CHANGED);
        return ccode;
    }
    case KIT_EVENT_ADD_OBJECT: {
        auto *replacement = static_cast<UI_WINDOW_OBJECT *>(event.data);
        // Handing in the present field again must do nothing, because it would be deleted below
        // and then used.
        if (!replacement || replacement == field) return ccode;
        if (field) {
            SubtractObject(field);
            delete field;
        }
        // The spin unit owns the new field from here on. Its flags and place come from elsewhere,
        // so both are set anew before it becomes current.
        field = replacement;
        AddObject(field);
        TakeOverFlags();
        ComputeRegion();
        SetCurrent(field);
        return ccode;
    }
    case KIT_EVENT_DRAW_CURRENT:
    case -203:
    case -202:
    case KIT_EVENT_NON_CURRENT:
        // The field is made the current child before the window handles the event, so that it and
        // not one of the buttons is the current part.
        if (field) SetCurrent(field);
        return UIW_WINDOW::Event(event);
    default:
        return UIW_WINDOW::Event(event);
    }
}
