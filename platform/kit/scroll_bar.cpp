// Scroll bars.
#include "platform/kit/scroll_bar.h"

#include "platform/kit/display.h"
#include "platform/kit/field.h"
#include "platform/kit/window.h"

#include <algorithm>

// Turns clicks and drags into a value within a range, and draws the bar for it. Event and
// Information change the values through Set, which limits them, asks for a repaint and, for the
// user's own actions, tells the parent. Thumb derives the thumb's place from the values and the
// region for both drawing and hit testing. A drag lasts from button down to button up, with
// dragOffset holding its state and -1 meaning none.
UIW_SCROLL_BAR::UIW_SCROLL_BAR(int left, int top, int width, int height, uint16_t scrollFlags)
    : UI_WINDOW_OBJECT(left, top, width, height) {
    userFlags = scrollFlags;
    Init();
}

UIW_SCROLL_BAR::UIW_SCROLL_BAR(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                               const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    KitRange r;
    // A missing or unreadable range leaves both limits at their default 0.
    if (KitParseRange(Property("range"), r) && r.present)
        info.minimum = r.low, info.maximum = r.high;
    Init();
}

void UIW_SCROLL_BAR::Init() {
    searchID = windowID[0] = ID_SCROLL_BAR;
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

// The flags decide first. Without them the longer side does, and a square bar counts as
// horizontal.
bool UIW_SCROLL_BAR::Vertical() const {
    if (userFlags & SBF_VERTICAL) return true;
    if (userFlags & SBF_HORIZONTAL) return false;
    return region.Height() > region.Width();
}

// Cuts this bar's strip off remaining, so the order in which bars are asked decides who gets the
// corner. With a right edge of 99 and a thickness of 16, a vertical bar takes columns 84 to 99 and
// leaves 83 as the new right edge.
UI_REGION UIW_SCROLL_BAR::SupportRegion(UI_REGION &remaining) const {
    UI_REGION mine = remaining;
    // The stored region gives the thickness across the bar; its length follows the window.
    const bool vertical = (userFlags & SBF_VERTICAL) != 0;
    int thickness = vertical ? relative.Width() : relative.Height();
    if (thickness <= 0) thickness = 16;
    if (vertical) {
        mine.left = int16_t(remaining.right - thickness + 1);
        remaining.right = int16_t(mine.left - 1);
    } else {
        mine.top = int16_t(remaining.bottom - thickness + 1);
        remaining.bottom = int16_t(mine.top - 1);
    }
    return mine;
}

void UIW_SCROLL_BAR::ComputeRegion() {
    UIW_WINDOW *window = ParentWindow();
    if (!IsSupport() || !window) {
        UI_WINDOW_OBJECT::ComputeRegion();
        return;
    }
    // A support bar's place comes from the window; its stored region matters only for the
    // thickness.
    region = window->SupportArea(this);
    screenID = window->screenID;
}

// Arrow buttons are square, so their side is the bar's thickness.
int UIW_SCROLL_BAR::Arrow() const {
    return Vertical() ? region.Width() : region.Height();
}

void UIW_SCROLL_BAR::Set(const UI_SCROLL_INFORMATION &values, bool report) {
    double old = info.current;
    info = values;
    // Must come before the clamp, which needs its limits in order: a range of 10 to 4 becomes 10
    // to 10.
    if (info.maximum < info.minimum) info.maximum = info.minimum;
    info.current = std::clamp(info.current, info.minimum, info.maximum);
    KitRedisplay(this);
    // Compared after clamping, so an arrow click at the end of the range reports nothing. The new
    // values are already in info when the parent hears of it.
    if (report && old != info.current && parent)
        parent->Event(UI_EVENT(Vertical() ? KIT_EVENT_VSCROLL : KIT_EVENT_HSCROLL, this));
}

// The thumb's share of the track is showing / (span + showing). For a vertical bar 16 wide and 132
// high the track is 132 - 32 = 100; with a range of 0 to 300 and showing 100 the thumb is 25 long,
// and at 150 its offset is 75 * 150 / 300, cut to 37.
UI_REGION UIW_SCROLL_BAR::Thumb() const {
    int a = Arrow();
    int start = (Vertical() ? region.top : region.left) + a;
    int track = (Vertical() ? region.Height() : region.Width()) - 2 * a;
    double span = info.maximum - info.minimum;
    // With no range to scroll, the thumb fills the track.
    int length = track;
    if (span > 0) length = int(track * (info.showing / (span + info.showing)));
    // At least 8 pixels to grab, or the whole track where that is shorter, which also keeps the
    // clamp's limits in order.
    length = std::clamp(length, std::min(track, 8), track);
    const double fromStart = Upward() ? info.maximum - info.current : info.current - info.minimum;
    int offset = span > 0 ? int((track - length) * fromStart / span) : 0;
    UI_REGION t = region;
    if (Vertical()) {
        t.top = int16_t(start + offset);
        t.bottom = int16_t(t.top + length - 1);
    } else {
        t.left = int16_t(start + offset);
        t.right = int16_t(t.left + length - 1);
    }
    return t;
}

EVENT_TYPE UIW_SCROLL_BAR::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    // Changes are made on a copy, so that Set can still compare with the old value in info.
    UI_SCROLL_INFORMATION next = info;
    double page = info.page > 0 ? info.page : std::max(info.showing, info.delta);
    int along = Vertical() ? event.position.line : event.position.column;
    int start = Vertical() ? region.top : region.left;
    int end = Vertical() ? region.bottom : region.right;
    // Towards the start (the top or the left) the value falls, on an upward bar it rises.
    const double towardsEnd = Upward() ? -1 : 1;
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_VSCROLL_SET:
    case KIT_EVENT_HSCROLL_SET:
        // Set without a report, so a parent that sets the values while handling a scroll event is
        // not called again.
        if (event.data) Set(*static_cast<const UI_SCROLL_INFORMATION *>(event.data), false);
        return ccode;
    case KIT_EVENT_LEFT_DOWN: {
        UI_REGION thumb = Thumb();
        int thumbStart = Vertical() ? thumb.top : thumb.left;
        int thumbEnd = Vertical() ? thumb.bottom : thumb.right;
        // The arrows are tested first; what remains is the trough on either side of the thumb, or
        // the thumb itself. Only a press on the thumb sets dragOffset, so dragging from an arrow
        // or the trough does nothing.
        if (along < start + Arrow())
            next.current -= towardsEnd * info.delta;
        else if (along > end - Arrow())
            next.current += towardsEnd * info.delta;
        else if (along < thumbStart)
            next.current -= towardsEnd * page;
        else if (along > thumbEnd)
            next.current += towardsEnd * page;
        else
            dragOffset = along - thumbStart;
        Set(next, true);
        return ccode;
    }
    case KIT_EVENT_LEFT_DRAG:
        if (dragOffset >= 0) {
            UI_REGION thumb = Thumb();
            int length = Vertical() ? thumb.Height() : thumb.Width();
            // The distance the thumb can travel, not the whole track: 132 - 32 - 25 = 75 in the
            // example at Thumb. It is 0 when the thumb fills the track, and the division below is
            // then skipped.
            int track = end - start + 1 - 2 * Arrow() - length;
            if (track > 0) {
                // Taking off dragOffset keeps the grabbed point under the pointer. A thumb start
                // 37 pixels along 75 gives 37 / 75 of the range, about 148 of 300; beyond either
                // end the fraction stays at 0 or 1.
                double f =
                    std::clamp(double(along - dragOffset - start - Arrow()) / track, 0.0, 1.0);
                if (Upward()) f = 1.0 - f;
                next.current = info.minimum + f * (info.maximum - info.minimum);
                Set(next, true);
            }
        }
        return ccode;
    case KIT_EVENT_LEFT_UP:
        dragOffset = -1;
        return ccode;
    default:
        return S_UNKNOWN;
    }
}

// The values are copied to or from the caller's structure. Null data changes nothing and is
// returned as it came.
void *UIW_SCROLL_BAR::Information(int16_t request, void *data, int16_t objectID) {
    switch (request) {
    case I_GET_VALUE:
        if (data) *static_cast<UI_SCROLL_INFORMATION *>(data) = info;
        return data;
    case I_SET_VALUE:
        if (data) Set(*static_cast<const UI_SCROLL_INFORMATION *>(data), false);
        return data;
    default:
        return UI_WINDOW_OBJECT::Information(request, data, objectID);
    }
}

EVENT_TYPE UIW_SCROLL_BAR::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    // Fills the whole bar first; what the buttons and the thumb leave uncovered is the trough.
    KitFill(this, region, KIT_DARK_GREY);
    int a = Arrow();
    UI_REGION first = region, last = region;
    if (Vertical()) {
        first.bottom = int16_t(region.top + a - 1);
        last.top = int16_t(region.bottom - a + 1);
    } else {
        first.right = int16_t(region.left + a - 1);
        last.left = int16_t(region.right - a + 1);
    }
    UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
    for (int i = 0; i < 2; ++i) {
        const UI_REGION &b = i ? last : first;
        KitFill(this, b, KIT_LIGHT_GREY);
        KitDrawBevel(this, b, true);
        // A small triangle pointing away from the middle.
        int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        for (int k = 0; k < 4; ++k) {
            // Half the width of each triangle line: 0, 1, 2, 3 for the first button, so its point
            // faces outward, and 3, 2, 1, 0 for the last.
            int d = i ? 3 - k : k;
            if (Vertical())
                display->Line(screenID, cx - d, cy - 2 + k, cx + d, cy - 2 + k, &black);
            else
                display->Line(screenID, cx - 2 + k, cy - d, cx - 2 + k, cy + d, &black);
        }
    }
    UI_REGION thumb = Thumb();
    KitFill(this, thumb, KIT_LIGHT_GREY);
    KitDrawBevel(this, thumb, true);
    return ccode;
}
