// Push buttons, check boxes and option buttons.
#include "platform/kit/button.h"

#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"

#include <cstdlib>

namespace {
// Creates buttons from arguments or from a stored object, turns mouse and keyboard events into
// presses, and paints push buttons, check boxes and option buttons. Event follows a mouse press in
// pressed and calls Activate once the press counts; keyboard presses go to Activate directly.
// Activate changes WOS_SELECTED where the kind of button needs it, redraws, calls the user
// function and then queues the value. DrawItem reads pressed and WOS_SELECTED to choose the face,
// so both must be changed before a redraw is asked for.
constexpr RAW_CODE spaceKey = 0x3920;
constexpr int markSize = 12; // pixels, the box of a check box and the circle of an option button
} // namespace

// The height is fixed at 22 pixels and a null label becomes an empty text. With the value left at
// 0 the button queues no event, even with BTF_SEND_MESSAGE.
UIW_BUTTON::UIW_BUTTON(int left, int top, int width, const char *label, uint16_t buttonFlags,
                       uint16_t flags, ZIL_USER_FUNCTION function, EVENT_TYPE v)
    : UI_WINDOW_OBJECT(left, top, width, 22, flags), value(v) {
    text = label ? label : "";
    userFlags = buttonFlags;
    userFunction = function;
    Init();
}

UIW_BUTTON::UIW_BUTTON(const char *, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                       const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    // Base 0 lets the stored number be decimal, hexadecimal or octal: "10001" gives 10001, "0x10"
    // gives 16 and "010" gives 8. Without the property the value stays 0.
    if (const char *v = Property("value")) value = EVENT_TYPE(std::strtol(v, nullptr, 0));
    if (const char *b = Property("bitmap")) KitLoadBitmap(storage, b, &bitmap);
    Init();
}

// The returned text start does not depend on the clipping, so a line partly outside area keeps its
// layout. With line.left 10 and a picture 16 pixels wide, the picture stands at 12 and the text
// starts at 32; without a picture it starts at 12.
int UIW_BUTTON::DrawListFront(UI_WINDOW_OBJECT *list, const UI_REGION &line,
                              const UI_REGION &area) {
    int left = line.left + 2;
    if (bitmap.Empty()) return left;
    UI_REGION clip;
    if (line.Overlap(area, clip))
        KitDrawBitmap(list, left, line.top + (line.Height() - bitmap.height) / 2, bitmap, clip);
    return left + bitmap.width + 4;
}

void UIW_BUTTON::DrawListDecoration(const UI_REGION &) {}

// Activate and the hot key search ask for ID_BUTTON to tell buttons from a window's other
// children.
void UIW_BUTTON::Init() {
    searchID = ID_BUTTON;
    windowID[0] = ID_BUTTON;
    windowID[1] = ID_WINDOW_OBJECT;
}

void UIW_BUTTON::Activate(const UI_EVENT &event) {
    // An option button is set and not toggled, so pressing the selected one again leaves it
    // selected and still reports the press. Its group is the direct children of the parent window;
    // without such a parent it just selects itself.
    if (userFlags & BTF_RADIO_BUTTON) {
        if (auto *group = ParentWindow())
            for (UI_WINDOW_OBJECT *o = group->First(); o; o = o->Next())
                if (o != this && (o->woStatus & WOS_SELECTED) && o->IsA(ID_BUTTON) &&
                    (o->userFlags & BTF_RADIO_BUTTON)) {
                    o->woStatus &= uint16_t(~WOS_SELECTED);
                    KitRedisplay(o);
                }
        woStatus |= WOS_SELECTED;
    } else if (userFlags & BTF_CHECK_BOX) {
        woStatus ^= WOS_SELECTED;
    }
    // The new status is stored and drawn before the user function runs, so the callback sees the
    // state after the press.
    KitRedisplay(this);
    KitCallUser(this, event, KIT_EVENT_SELECT);
    // The value is queued at the end, after the user function has returned, and is read only then:
    // a callback that changes value changes what is sent.
    if ((userFlags & BTF_SEND_MESSAGE) && value != 0 && eventManager)
        eventManager->Put(UI_EVENT(value, this), Q_END);
}

EVENT_TYPE UIW_BUTTON::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    // A greyed button still answers mouse events with their code, so a click on it counts as
    // handled although nothing happens. Keys and the select event come back as S_UNKNOWN.
    if (woFlags & WOF_NON_SELECTABLE) {
        if (ccode == KIT_EVENT_REDISPLAY) return DrawItem(event, ccode);
        return KitIsMouse(ccode) ? ccode : S_UNKNOWN;
    }
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_LEFT_DOWN:
        pressed = true;
        KitRedisplay(this);
        // A down-click button acts at once. pressed is cleared first, so the redraw in Activate
        // shows it released and the later button-up does not activate it a second time.
        if (userFlags & BTF_DOWN_CLICK) {
            pressed = false;
            Activate(event);
        }
        return ccode;
    case KIT_EVENT_LEFT_DRAG:
        // While the mouse is held, pressed follows the pointer in and out of the button, and a
        // redraw happens only when it crosses the edge. On a button from x 10 to 89, dragging to
        // 95 releases the face and going back to 80 presses it again.
        if (pressed != region.Contains(event.position) && !(userFlags & BTF_DOWN_CLICK)) {
            pressed = region.Contains(event.position);
            KitRedisplay(this);
        }
        return ccode;
    case KIT_EVENT_LEFT_UP:
        // Letting go outside the button cancels the press. The position is tested again here
        // because a release can arrive without a drag event before it.
        if (pressed) {
            pressed = false;
            if (region.Contains(event.position))
                Activate(event);
            else
                KitRedisplay(this);
        }
        return ccode;
    case KIT_EVENT_SELECT:
        Activate(event);
        return ccode;
    case KIT_EVENT_DISPLAY_CHANGED:
        // The button's place follows its parent's client area, which the new display may move.
        if (parent) ComputeRegion();
        KitRedisplay(this);
        return ccode;
    case KIT_EVENT_CURRENT:
    case KIT_EVENT_NON_CURRENT:
        return ccode;
    default:
        // The space bar is compared by raw code because it reaches this branch without a mapped
        // event of its own. The answer is the select code, so the caller sees a press and not an
        // unhandled key.
        if (event.type == KIT_EVENT_KEY && event.rawCode == spaceKey) {
            Activate(event);
            return KIT_EVENT_SELECT;
        }
        return S_UNKNOWN;
    }
}

// data must point to the type of the request: EVENT_TYPE for the value, int16_t for the picture's
// sizes. For a button without a picture the size requests answer null, even though a 0 may have
// been written. The array request hands out the button's own bitmap, not a copy.
void *UIW_BUTTON::Information(int16_t request, void *data, int16_t objectID) {
    switch (request) {
    case I_GET_VALUE:
        if (data) *static_cast<EVENT_TYPE *>(data) = value;
        return data;
    case I_SET_VALUE:
        if (data) value = *static_cast<const EVENT_TYPE *>(data);
        return data;
    case I_GET_BITMAP_WIDTH:
        if (data) *static_cast<int16_t *>(data) = bitmap.width;
        return bitmap.Empty() ? nullptr : data;
    case I_GET_BITMAP_HEIGHT:
        if (data) *static_cast<int16_t *>(data) = bitmap.height;
        return bitmap.Empty() ? nullptr : data;
    case I_GET_BITMAP_ARRAY:
        return bitmap.Empty() ? nullptr : &bitmap;
    default:
        return UI_WINDOW_OBJECT::Information(request, data, objectID);
    }
}

EVENT_TYPE UIW_BUTTON::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    bool mark = userFlags & (BTF_CHECK_BOX | BTF_RADIO_BUTTON);
    // A selected push button is shown pressed; its palette may give it a face of its own.
    bool down = pressed || (!mark && (woStatus & WOS_SELECTED));
    if (down)
        btStatus |= BTS_DEPRESSED;
    else
        btStatus &= uint16_t(~BTS_DEPRESSED);
    // Check boxes and option buttons keep the ordinary palette when selected, since their mark
    // shows the state; a selected push button changes its colours instead.
    const UI_PALETTE *palette =
        MapPalette(!mark && (woStatus & WOS_SELECTED) ? PM_SELECTED : PM_ANY);
    uint16_t ink = (woFlags & WOF_NON_SELECTABLE) ? KIT_DARK_GREY : palette->colorForeground;
    KitFill(this, region, mark ? KIT_LIGHT_GREY : palette->colorBackground);
    int lineHeight = KitLineHeight(this);
    // Centres the line: in a button 22 pixels high with a line of 16, the text starts 3 pixels
    // below the top.
    int textTop = region.top + (region.Height() - lineHeight) / 2;
    // The text is shown without its '&'; the letter after it is underlined (its hot key).
    std::string shown;
    KitHotKey(text, &shown);
    int textWidth = display->TextWidth(shown.c_str(), font);
    if (mark) {
        // In a button 22 pixels high the box covers rows 5 to 16 and columns 1 to 12, counted from
        // the button's corner; both ends are included, which gives 12 pixels each way.
        int top = region.top + (region.Height() - markSize) / 2;
        UI_REGION box{int16_t(region.left + 1), int16_t(top), int16_t(region.left + markSize),
                      int16_t(top + markSize - 1)};
        bool on = woStatus & WOS_SELECTED;
        if (userFlags & BTF_CHECK_BOX) {
            KitFill(this, box, (woFlags & WOF_NON_SELECTABLE) ? KIT_LIGHT_GREY : KIT_WHITE);
            KitDrawBevel(this, box, false);
            if (on) {
                UI_PALETTE p = KitColours(ink, ink);
                // The cross is two diagonals, both drawn twice one pixel apart to make them
                // thicker. The offsets keep it three pixels inside the box.
                for (int d = 0; d < 2; ++d) {
                    display->Line(screenID, box.left + 3, box.top + 3 + d, box.right - 3,
                                  box.bottom - 3 + d - 1, &p);
                    display->Line(screenID, box.left + 3, box.bottom - 3 + d - 1, box.right - 3,
                                  box.top + 3 + d, &p);
                }
            }
        } else {
            int cx = box.left + markSize / 2, cy = box.top + markSize / 2;
            UI_PALETTE dark = KitColours(KIT_DARK_GREY, KIT_DARK_GREY);
            UI_PALETTE white = KitColours(KIT_WHITE, KIT_WHITE);
            // The white disc, one pixel smaller in radius, is painted over the dark one and leaves
            // a ring. The order matters: the other way round the ring would be a solid dark disc.
            display->Ellipse(screenID, cx, cy, markSize / 2, markSize / 2, &dark, true);
            display->Ellipse(screenID, cx, cy, markSize / 2 - 1, markSize / 2 - 1, &white, true);
            if (on) {
                UI_PALETTE dot = KitColours(ink, ink);
                display->Ellipse(screenID, cx, cy, 2, 2, &dot, true);
            }
        }
        int textLeft = box.right + 6;
        KitHotKeyText(this, textLeft, textTop, text, ink, region);
        if (KitHasFocus(this))
            KitDrawFocus(this, UI_REGION{int16_t(textLeft - 2), int16_t(textTop - 1),
                                         int16_t(textLeft + textWidth + 1),
                                         int16_t(textTop + lineHeight)});
        return ccode;
    }
    int shift = down ? 1 : 0;
    int textLeft = region.left + (region.Width() - textWidth) / 2 + shift;
    if (!(userFlags & BTF_NO_3D)) {
        UI_PALETTE frame = KitColours(KIT_BLACK, KIT_BLACK);
        if (KitHasFocus(this)) display->Rectangle(screenID, region, &frame, 1);
        UI_REGION inner = region;
        // With the focus a black frame takes the outermost pixels, so the bevel moves one pixel in
        // to stay visible.
        if (KitHasFocus(this)) ++inner.left, ++inner.top, --inner.right, --inner.bottom;
        KitDrawBevel(this, inner, !down);
    }
    // A push button without a text shows its picture in the middle of its face, moved with it
    // when pressed.
    if (text.empty() && !bitmap.Empty()) {
        const int left = region.left + (region.Width() - bitmap.width) / 2 + shift;
        const int top = region.top + (region.Height() - bitmap.height) / 2 + shift;
        KitDrawBitmap(this, left, top, bitmap, region);
        if (KitHasFocus(this))
            KitDrawFocus(this,
                         UI_REGION{int16_t(left - 1), int16_t(top - 1),
                                   int16_t(left + bitmap.width), int16_t(top + bitmap.height)});
        return ccode;
    }
    KitHotKeyText(this, textLeft, textTop + shift, text, ink, region);
    // The focus rectangle leaves two clear pixels on both sides of the text and moves with it when
    // the button is down.
    if (KitHasFocus(this))
        KitDrawFocus(this, UI_REGION{int16_t(textLeft - 3), int16_t(textTop + shift - 1),
                                     int16_t(textLeft + textWidth + 2),
                                     int16_t(textTop + shift + lineHeight)});
    return ccode;
}
