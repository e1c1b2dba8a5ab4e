// Spin controls.
#include "platform/kit/spin_control.h"

#include "platform/kit/display.h"

#include <cstdlib>

namespace {
// Joins an input field with an up and a down button at its right edge. Arrow clicks and the up and
// down events end in Spin, which hands delta to the field, so the field itself does the
// arithmetic. Arrows gives the button strip for layout, hit testing and drawing alike, which keeps
// the three in step. Other keys go straight to the field.
constexpr int arrowWidth = 16; // pixels
}

UIW_SPIN_CONTROL::UIW_SPIN_CONTROL(int left, int top, int width, UIW_STRING *field, int32_t d)
    : UIW_WINDOW(left, top, width, 22, 0), delta(d) {
    // Added before Init, which makes the field current.
    if (field) AddObject(field);
    Init();
}

UIW_SPIN_CONTROL::UIW_SPIN_CONTROL(const char *name, ZIL_STORAGE *storage,
                                   ZIL_STORAGE_OBJECT *object, const ObjectTableEntry *objectTable,
                                   const UserFunctionEntry *userTable)
    : UIW_WINDOW(name, storage, object, objectTable, userTable) {
    // Base 0 accepts decimal, 0x for hexadecimal and a leading 0 for octal, so "010" means 8. Text
    // without a number gives 0.
    if (const char *d = Property("delta")) delta = std::strtol(d, nullptr, 0);
    Init();
}

void UIW_SPIN_CONTROL::Init() {
    searchID = windowID[0] = ID_SPIN_CONTROL;
    windowID[1] = ID_WINDOW;
    woFlags &= uint16_t(~WOF_BORDER);
    if (Field()) SetCurrent(Field());
}

// With a right edge of 99 the strip covers columns 84 to 99, and the field ends at 83.
UI_REGION UIW_SPIN_CONTROL::Arrows() const {
    UI_REGION a = region;
    a.left = int16_t(a.right - arrowWidth + 1);
    return a;
}

void UIW_SPIN_CONTROL::ComputeRegion() {
    UIW_WINDOW::ComputeRegion();
    // The field fills the control up to the arrows.
    if (UI_WINDOW_OBJECT *f = Field()) {
        // Set after the base class's layout, because it replaces the region the field got there.
        f->region = region;
        f->region.right = int16_t(Arrows().left - 1);
    }
}

void UIW_SPIN_CONTROL::Spin(bool up) {
    if (UI_WINDOW_OBJECT *f = Field())
        f->Information(up ? I_INCREMENT_VALUE : I_DECREMENT_VALUE, &delta);
}

EVENT_TYPE UIW_SPIN_CONTROL::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_UP:
    case KIT_EVENT_DOWN:
        Spin(ccode == KIT_EVENT_UP);
        return ccode;
    case KIT_EVENT_CURRENT:
        if (Field()) {
            SetCurrent(Field());
            // The field is marked directly instead of being sent the event.
            Field()->woStatus |= WOS_CURRENT;
        }
        return ccode;
    case KIT_EVENT_NON_CURRENT:
        if (Field()) {
            Field()->Event(event);
            KitRedisplay(Field());
        }
        return ccode;
    case KIT_EVENT_NEXT:
    case KIT_EVENT_PREVIOUS:
        // Declined rather than passed to the field, so the control is a single stop in the tab
        // order.
        return S_UNKNOWN;
    case KIT_EVENT_LEFT_DOWN:
        if (Arrows().Contains(event.position)) {
            UI_REGION a = Arrows();
            // The same halves as in DrawItem: for rows 0 to 21 the middle is 10, so 0 to 10 count
            // up and 11 to 21 down.
            Spin(event.position.line <= (a.top + a.bottom) / 2);
            return ccode;
        }
        return Field() ? Field()->Event(event) : ccode;
    default:
        // Ends the remaining mouse events here, before the test below could pass them to the
        // field.
        if (KitIsMouse(ccode)) return ccode;
        if (Field() && (event.type == KIT_EVENT_KEY || ccode >= 1000)) return Field()->Event(event);
        return S_UNKNOWN;
    }
}

EVENT_TYPE UIW_SPIN_CONTROL::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    if (UI_WINDOW_OBJECT *f = Field()) {
        // The field shows the focus while the control has it.
        if (woStatus & WOS_CURRENT) f->woStatus |= WOS_CURRENT;
        f->DrawItem(event, ccode);
    }
    UI_REGION a = Arrows();
    UI_REGION up = a, down = a;
    up.bottom = int16_t((a.top + a.bottom) / 2);
    down.top = int16_t(up.bottom + 1);
    UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
    for (int i = 0; i < 2; ++i) {
        const UI_REGION &b = i ? down : up;
        KitFill(this, b, KIT_LIGHT_GREY);
        KitDrawBevel(this, b, true);
        int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        for (int k = 0; k < 3; ++k) {
            // Half the width of each line: 0, 1, 2 draws a triangle pointing up, 2, 1, 0 one
            // pointing down.
            int d = i ? 2 - k : k;
            display->Line(screenID, cx - d, cy - 1 + k, cx + d, cy - 1 + k, &black);
        }
    }
    return ccode;
}
