// The ruler: zoom steps, phase, layout, painting and the pointer mark.
#include "ui/ruler.h"

#include "document/settings.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "ui/help_system.h"
#include "ui/mouse_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// Turns a zoom and a scroll origin into tick distances, paints the ticks and labels, and moves a
// mark along with the pointer. Requests come in through Information, which updates scale and
// origin and then the phase; ComputeRegion does the same for a changed layout. DrawItem and the
// two paint methods only read these values, so the phase must be recomputed after a change of
// scale, origin or scaleArea. The mark is drawn by exclusive-or from both Poll and DrawItem, so
// the field mark must always name the line that is on the screen.
int UIW_RULER::rulerCount = 0;

namespace {

constexpr int16_t rulerFont = 3; // the compiled-in 4 x 8 font
constexpr int cornerSize = 16;   // the corner box takes 16 more pixels at the left
constexpr int thickness = 17;    // pixels across a ruler

// Rounds halves away from zero, as every screen position of the ruler is rounded.
int RoundHalfAway(double v) {
    return int(std::lround(v));
}

// The colours behind the ruler's logical palettes: 2 the face, 2101 the light edge, 2103 the
// ticks and the dark edge; the mark is drawn by exclusive-or in white.
const UI_PALETTE rulerFace = KitColours(KIT_BLACK, KIT_LIGHT_GREY);
const UI_PALETTE rulerLight = KitColours(KIT_WHITE, KIT_WHITE);
const UI_PALETTE rulerDark = KitColours(KIT_BLACK, KIT_BLACK);
const UI_PALETTE rulerXor = KitColours(KIT_WHITE, KIT_BLACK);

} // namespace

UIW_RULER::UIW_RULER(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                     const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UI_DEVICE(DEVICE_TYPE(75 + rulerCount), EV_DEVICE_OFF),
      UIW_WINDOW(name, storage, object, objectTable, userTable) {
    // Raised only after the device base has taken its type from the old count: the first ruler
    // gets 75, the second 76.
    ++rulerCount;
    defaultStorage = storage ? storage : kitResourceStorage;
    rulerFlags = userFlags;
    // Base 0 lets the property be written in decimal, in hexadecimal with 0x or in octal with a
    // leading 0.
    if (const char *c = Property("command")) command = EVENT_TYPE(std::strtol(c, nullptr, 0));
    UI_EVENT_MANAGER *manager =
        UI_WINDOW_OBJECT::eventManager ? UI_WINDOW_OBJECT::eventManager : kitEventManager;
    if (manager) manager->Add(this);
    Information(RULER_INITIALISE, nullptr);
}

UIW_RULER::~UIW_RULER() {
    // Taken out of the event manager first, so that it does not poll a ruler that is gone.
    if (UI_DEVICE::eventManager) UI_DEVICE::eventManager->Subtract(this);
    --rulerCount;
}

// Puts the ruler back to scale 1 with no scroll. It also clears partner, so a partner has to be
// set after this request, not before it.
void UIW_RULER::Initialise() {
    minor = 4;
    mid = 20;
    major = 40;
    decimals = 0;
    scale = 1.0f;
    origin = 0.0f;
    partner = nullptr;
    mark = 0;
    visible = 1;
    phase = 0;
    picture.clear();
    pictureWidth = pictureHeight = 0;
    if ((rulerFlags & RULER_CORNER) && defaultStorage) {
        if (const ZIL_STORAGE_ENTRY *entry =
                defaultStorage->Find(ZIL_DIRECTORY_BITMAP, "gitter", ZIL_CLASS_IMAGE)) {
            ZIL_STORAGE_OBJECT stored(*defaultStorage, *entry);
            int16_t w = 0, h = 0;
            stored.Load(&w);
            stored.Load(&h);
            // Negative stored sizes count as 0 here; converted to size_t they would ask for a huge
            // buffer.
            std::vector<uint8_t> pixels(size_t(std::max<int>(w, 0)) * size_t(std::max<int>(h, 0)));
            // The picture is taken over only when every pixel was read. Otherwise its sizes stay 0
            // and the corner box is painted without it.
            if (w > 0 && h > 0 &&
                stored.Load(pixels.data(), 1, int(pixels.size())) == int(pixels.size())) {
                picture = std::move(pixels);
                pictureWidth = w;
                pictureHeight = h;
            }
        }
    }
    if (Horizontal()) {
        numberID = NUMID_HZ_RULER;
        stringID = "NUMID_HZ_RULER";
    } else if (Vertical()) {
        numberID = NUMID_VT_RULER;
        stringID = "NUMID_VT_RULER";
    }
    if (rulerFlags & (RULER_CORNER | RULER_HORIZONTAL)) woFlags |= 0x0002;
    searchID = windowID[0] = ID_RULER;
    windowID[1] = ID_WINDOW;
    font = rulerFont;
    if (woStatus & WOS_REDISPLAY) {
        Event(UI_EVENT(KIT_EVENT_INITIALISE));
        Event(UI_EVENT(KIT_EVENT_SIZE));
    }
}

// With scale 4, origin 5 and the scale area starting at 17, position 97 lies 80 pixels or 20 units
// in: a plain horizontal ruler gives 15, a mirrored one -25.
double UIW_RULER::ValueAt(int position) const {
    double s = scale, o = origin;
    if (Horizontal()) {
        double d = (position - scaleArea.left) / s;
        return Mirrored() ? -(d + o) : d - o;
    }
    double d = (position - scaleArea.top) / s;
    return Mirrored() ? d - o : -(d + o);
}

// The inverse of ValueAt for the value 0, rounded to a pixel. With left 17, origin 5 and scale 4
// the shift is 20 and the zero stands at 37; it may lie far outside the ruler.
int UIW_RULER::ZeroPosition() const {
    int shift = RoundHalfAway(double(origin) * double(scale));
    if (Horizontal()) return Mirrored() ? scaleArea.left - shift : scaleArea.left + shift;
    return Mirrored() ? scaleArea.top + shift : scaleArea.top - shift;
}

// Takes whole major steps off the zero position, so the phase still marks a major tick but stays
// small enough for int16_t however far the view is scrolled. With major 40, a zero at 97 gives 17
// and one at 110 gives -10.
void UIW_RULER::ComputePhase() {
    int zero = ZeroPosition();
    phase = int16_t(zero - major * RoundHalfAway(double(zero) / major));
}

// Zoom 7.3 is multiplied by 10 to 73 and made even, 72; 72 does not split, 70 does, into 10 times
// 7. The ticks then stand 7, 35 and 70 pixels apart and the scale is 70 / 10 = 7, so a major step
// is worth 10 units. Zoom 250 becomes 25, then 24 = 2 times 12, with scale 240 and a major step of
// 0.5.
void UIW_RULER::SetZoom(float zoom) {
    float z = std::clamp(zoom, 0.05f, 10000.0f);
    // Into 10..100 by a power of ten: t = z * 10^power.
    int power = z < 0.1f    ? 3
                : z < 1     ? 2
                : z < 10    ? 1
                : z < 100   ? 0
                : z < 1000  ? -1
                : z < 10000 ? -2
                            : -3;
    float ten = float(std::pow(10.0, std::abs(power)));
    float t = power >= 0 ? z * ten : z / ten;
    // Clearing the lowest bit makes n even, and the loop keeps it so by steps of 2. As t is at
    // least 10, the search ends at 10 = 2 times 5 at the latest.
    int n = int(t) & ~1;
    int m = 5, c = 10;
    while (n > 5) {
        // The divisor decides the value of a major step: dividing by 10, 5 or 2 makes it 1, 2 or 5
        // times ten to the power, so labels fall on round numbers. The order matters, as the
        // coarser divisions must be tried first for the same n.
        if (n / 10 >= 5 && n / 10 <= 9 && n % 10 == 0) {
            m = n / 10, c = 10 * m;
            break;
        }
        if (n / 5 >= 5 && n / 5 <= 9 && n % 5 == 0) {
            m = n / 5, c = 5 * m;
            break;
        }
        if (n / 2 >= 5 && n / 2 <= 19 && n % 2 == 0) {
            m = n / 2, c = 2 * m;
            break;
        }
        n -= 2;
    }
    minor = int16_t(m);
    mid = int16_t(5 * m);
    major = int16_t(10 * m);
    scale = power >= 0 ? float(c) / ten : float(c) * ten;
    // One digit is needed from scale 100 on, two from 1000 and three from 10000: at 240 the
    // logarithm less 1 is about 1.38, giving one digit for steps of 0.5. Small scales give a
    // negative number, which becomes 0.
    int d = int(std::log10(double(scale)) - 1); // truncated toward zero
    decimals = int16_t(d > 0 ? d : 0);
}

// Origin and phase stay the partner's own, since they depend on its scroll and its scale area. Its
// phase fits the new major step only after its next ComputePhase, through a new origin or a
// layout, and nothing is repainted here.
void UIW_RULER::CopyToPartner() {
    if (!partner) return;
    partner->minor = minor;
    partner->mid = mid;
    partner->major = major;
    partner->decimals = decimals;
    partner->scale = scale;
}

void UIW_RULER::RepaintScale() {
    // Passing the whole scale area makes DrawItem treat this as a full repaint, which includes the
    // corner box.
    DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY, 0, scaleArea), KIT_EVENT_REDISPLAY);
}

void *UIW_RULER::Information(int16_t request, void *data, int16_t objectID) {
    float *value = static_cast<float *>(data);
    switch (request) {
    case RULER_SET_ZOOM_ONLY:
    case RULER_SET_ZOOM:
        // A null value changes nothing. Neither zoom request repaints; RULER_SET_ZOOM also hands
        // back the scale really used, such as 7 for a requested 7.3, so that the caller can draw
        // with the same one.
        if (!value) return data;
        SetZoom(*value);
        ComputePhase();
        CopyToPartner();
        if (request == RULER_SET_ZOOM) *value = scale;
        return data;
    case RULER_SET_ORIGIN: {
        if (!value) return data;
        // Snapped to whole pixels.
        int32_t n = int32_t(*value * scale);
        // The cast cuts toward zero: at scale 4 an origin of 5.3 is 21.2 pixels, becomes 21 and is
        // handed back as 5.25.
        origin = float(n) / scale;
        *value = origin;
        ComputePhase();
        RepaintScale();
        return data;
    }
    case RULER_SET_MARK: {
        if (!value || !(Horizontal() || Vertical())) return data;
        // This request sets the origin exactly as given, without snapping, and leaves the pointer
        // mark alone. The repaint is skipped while the zero stays on the same pixel.
        int before = ZeroPosition();
        origin = *value;
        ComputePhase();
        if (ZeroPosition() != before) RepaintScale();
        return data;
    }
    case RULER_HIDE:
    case RULER_SHOW:
        visible = request == RULER_SHOW ? 1 : 0;
        // Runs the layout again, which gives the ruler its thickness or collapses it; no painting
        // is done here.
        UIW_RULER::Event(UI_EVENT(KIT_EVENT_ROOT_CHANGED));
        return data;
    case RULER_INITIALISE:
        Initialise();
        return data;
    case I_CLEAR_FLAGS: {
        // The base class clears the flags first, because the layout below has to work with the new
        // ones.
        void *answer = UIW_WINDOW::Information(request, data, objectID);
        if (woStatus & WOS_REDISPLAY) {
            Event(UI_EVENT(KIT_EVENT_INITIALISE));
            Event(UI_EVENT(KIT_EVENT_SIZE));
        }
        return answer;
    }
    default:
        return UIW_WINDOW::Information(request, data, objectID);
    }
}

void UIW_RULER::ComputeRegion() {
    UIW_WINDOW::ComputeRegion();
    if (Horizontal()) {
        // Edges are inclusive: with top 20 a shown ruler ends at 36, which is 17 pixels, and a
        // hidden one at 19, which is an empty region. The stored thickness is overruled either
        // way.
        region.bottom = int16_t(visible ? region.top + thickness - 1 : region.top - 1);
        scaleArea = region;
        scaleArea.left = int16_t(region.left + 1 + ((rulerFlags & RULER_CORNER) ? cornerSize : 0));
        scaleArea.top = int16_t(region.top + 1);
    } else {
        region.right = int16_t(visible ? region.left + thickness - 1 : region.left - 1);
        scaleArea = region;
        scaleArea.left = int16_t(region.left + 1);
    }
    // The ticks keep their place relative to the value 0 when the scale moves.
    ComputePhase();
    // Our kit sends no initialise event to the children of a window, so the ruler makes itself
    // known to its parent when it is first laid out there on the screen (the parent is whole by
    // then; during its loading it is not yet the class that listens).
    if (parent && screenID != ID_NONE && registeredWith != parent)
        Event(UI_EVENT(KIT_EVENT_INITIALISE));
}

// Drawing the same position twice restores the pixels, so one call serves for both showing and
// removing. Position 0 means no mark and draws nothing; the clip to scaleArea keeps the line out
// of the corner box.
void UIW_RULER::XorMark(int position) {
    if (!UI_WINDOW_OBJECT::display || position == 0) return;
    if (Horizontal())
        UI_WINDOW_OBJECT::display->Line(screenID, position, region.top, position, region.bottom,
                                        &rulerXor, 1, true, &scaleArea);
    else
        UI_WINDOW_OBJECT::display->Line(screenID, region.left, position, region.right, position,
                                        &rulerXor, 1, true, &scaleArea);
}

namespace {

std::string Label(int decimals, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%1.*f", decimals, value);
    return text;
}

// The first major tick at or beyond start - major, and its value rounded to a whole number of
// major steps.
int FirstMajor(int phase, int major, int start) {
    // Starts up to one major step early, because that tick's smaller ticks and label reach into
    // the part to be painted. With phase 17, major 40 and start 100 the search begins at 60 and
    // gives 97.
    int from = start - major;
    int k = int(std::ceil(double(from - phase) / major));
    return phase + k * major;
}

} // namespace

void UIW_RULER::PaintHorizontal(int from, int to) {
    UI_DISPLAY *d = UI_WINDOW_OBJECT::display;
    const int L = scaleArea.left, T = scaleArea.top, B = scaleArea.bottom;
    // The loops below run over whole major steps; this clip keeps a partial repaint from drawing
    // outside its part.
    UI_REGION clip{int16_t(from), region.top, int16_t(to), region.bottom};
    d->Rectangle(screenID, UI_REGION{int16_t(from), scaleArea.top, int16_t(to), scaleArea.bottom},
                 &rulerFace, 0, true, false, &clip);
    d->Line(screenID, L - 1, region.bottom, region.right, region.bottom, &rulerDark, 1, false,
            &clip);
    double step = major / double(scale);
    int first = FirstMajor(phase, major, from);
    // Ticks stand on whole pixels, so the value there may be slightly off, say 19.93 with a step
    // of 10. Rounding to a whole number of steps makes it 20, and the loop then counts on from an
    // exact label.
    double value = std::round(ValueAt(first) / step) * step;
    for (int x = first; x <= to; x += major, value += Mirrored() ? -step : step) {
        d->Line(screenID, x, B + 1, x, T + 7, &rulerDark, 1, false, &clip);
        d->Line(screenID, x, region.bottom, x, region.bottom + 1, &rulerLight, 1, false, &clip);
        // The value at the zero tick can be a negative zero or a tiny remainder of the additions,
        // which would print as -0.
        double shown = std::fabs(value) < step / 2 ? 0.0 : value;
        d->Text(screenID, x + 3, T + 2, Label(decimals, shown).c_str(), &rulerDark, -1, false,
                false, &clip, font);
        for (int m = mid; m < major; m += mid)
            d->Line(screenID, x + m, B, x + m, B - 5, &rulerDark, 1, false, &clip);
        // Mid positions are left out because the loop above has drawn longer ticks there.
        for (int m = minor; m < major; m += minor)
            if (m % mid != 0)
                d->Line(screenID, x + m, B, x + m, B - 2, &rulerDark, 1, false, &clip);
    }
}

void UIW_RULER::PaintVertical(int from, int to) {
    UI_DISPLAY *d = UI_WINDOW_OBJECT::display;
    const int L = scaleArea.left, R = scaleArea.right;
    UI_REGION clip{region.left, int16_t(from), region.right, int16_t(to)};
    d->Rectangle(screenID, UI_REGION{scaleArea.left, int16_t(from), scaleArea.right, int16_t(to)},
                 &rulerFace, 0, true, false, &clip);
    d->Line(screenID, region.right, region.top, region.right, region.bottom, &rulerDark, 1, false,
            &clip);
    double step = major / double(scale);
    int first = FirstMajor(phase, major, from);
    double value = std::round(ValueAt(first) / step) * step;
    int lastEnd = 0; // where the last label drawn ended
    // Values fall down the screen on a plain ruler and rise on a mirrored one, the reverse of the
    // horizontal loop.
    for (int y = first; y <= to; y += major, value += Mirrored() ? step : -step) {
        d->Line(screenID, L + 7, y, R - 1, y, &rulerDark, 1, false, &clip);
        d->Line(screenID, region.right, y, region.right, y, &rulerLight, 1, false, &clip);
        for (int m = mid; m < major; m += mid)
            d->Line(screenID, R - 5, y + m, R, y + m, &rulerDark, 1, false, &clip);
        for (int m = minor; m < major; m += minor)
            if (m % mid != 0)
                d->Line(screenID, R - 2, y + m, R, y + m, &rulerDark, 1, false, &clip);
        // The label stands one character under the other, the point taking half a cell.
        std::string label = Label(decimals, std::fabs(value) < step / 2 ? 0.0 : value);
        bool negative = !label.empty() && label[0] == '-';
        // Centres the digits on the tick and puts the minus sign above them. For -1.5, h is 4 * 8
        // - 4 = 28 and half is 14 - 4 = 10, so the sign starts at y - 18 and the digits run from y
        // - 10 to y + 10.
        int h = 8 * int(label.size()) - (decimals > 0 ? 4 : 0);
        int half = h / 2 - (negative ? 4 : 0);
        // Leaves out a label that would come too close to the one above; its ticks are already
        // drawn. As lastEnd starts at 0, a label with y - half of 10 or less is left out too.
        if (lastEnd >= y - half - 10) continue;
        int top = y - half - (negative ? 8 : 0);
        for (char c : label) {
            if (c == '.') top -= 4;
            char one[2] = {c, 0};
            d->Text(screenID, L + 2, top, one, &rulerDark, -1, false, false, &clip, font);
            top += 8;
        }
        lastEnd = top;
    }
}

EVENT_TYPE UIW_RULER::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    // Cleared before the early returns, so a hidden or empty ruler does not stay marked for
    // repainting.
    woStatus &= uint16_t(~WOS_REDISPLAY);
    UI_DISPLAY *d = UI_WINDOW_OBJECT::display;
    if (!d || !visible || (woFlags & WOF_NOT_PAINTED) || screenID == ID_NONE) return ccode;
    if (scaleArea.Empty()) return ccode;
    UI_REGION part = scaleArea;
    // An empty event region asks for the whole scale area; one that does not touch it paints
    // nothing.
    if (!event.region.Empty() && !event.region.Overlap(scaleArea, part)) return ccode;
    bool full = part.left == scaleArea.left && part.top == scaleArea.top &&
                part.right == scaleArea.right && part.bottom == scaleArea.bottom;
    d->BeginPaint(screenID, region);
    // Removes the mark before painting, and the call at the end puts it back. Without this first
    // call a partial repaint would erase the mark wherever the old pixels were left standing.
    XorMark(mark);
    if (Horizontal())
        PaintHorizontal(part.left, part.right);
    else
        PaintVertical(part.top, part.bottom);
    // The corner box lies outside scaleArea, so partial repaints leave it as it is.
    if (full && Horizontal() && (rulerFlags & RULER_CORNER)) {
        UI_REGION corner{region.left, region.top, int16_t(scaleArea.left - 1), region.bottom};
        d->Rectangle(screenID, corner, &rulerFace, 0, true, false, &corner);
        int x0 = corner.left + (corner.Width() - pictureWidth) / 2;
        int y0 = corner.top + (corner.Height() - pictureHeight) / 2;
        for (int y = 0; y < pictureHeight; ++y)
            for (int x = 0; x < pictureWidth; ++x) {
                uint8_t c = picture[size_t(y) * pictureWidth + x];
                // Values above 15 are no colours of the palette and let the face show through.
                if (c > 15) continue;
                UI_PALETTE p = KitColours(c, c);
                d->Line(screenID, x0 + x, y0 + y, x0 + x, y0 + y, &p, 1, false, &corner);
            }
        d->Line(screenID, corner.left, corner.top, corner.right, corner.top, &rulerLight, 1, false,
                &corner);
        d->Line(screenID, corner.left, corner.top, corner.left, corner.bottom, &rulerLight, 1,
                false, &corner);
    }
    XorMark(mark);
    d->EndPaint();
    return ccode;
}

void UIW_RULER::Poll() {
    // Does nothing until EV_DEVICE_ON has arrived, and only follows the pointer while the ruler's
    // own root window is in front.
    if (UI_DEVICE::state != EV_DEVICE_ON || !mouseDevice || !parent || !visible) return;
    UI_WINDOW_MANAGER *manager = UI_WINDOW_OBJECT::windowManager;
    if (!manager || manager->Front() != Root()) return;
    int position = Horizontal() ? mouseDevice->x : mouseDevice->y;
    if (position == mark) return;
    UI_DISPLAY *d = UI_WINDOW_OBJECT::display;
    if (d) d->BeginPaint(screenID, region);
    // Removes the old mark while the field still holds its position; the new one may be drawn only
    // after the field has changed.
    XorMark(mark);
    UI_POSITION p{mouseDevice->x, mouseDevice->y};
    // The pointer may be anywhere in the parent, not just over the ruler, but must lie within the
    // ruler's length; otherwise the mark becomes 0 and disappears.
    bool inside = parent->region.Contains(p) &&
                  (Horizontal() ? position >= region.left && position <= region.right
                                : position >= region.top && position <= region.bottom);
    mark = inside ? int16_t(position) : 0;
    XorMark(mark);
    if (d) d->EndPaint();
}

EVENT_TYPE UIW_RULER::Event(const UI_EVENT &event) {
    // Device and layout events are answered by their raw type, before MapEvent and the window base
    // class get to see them.
    switch (event.type) {
    case EV_DEVICE_ON:
    case EV_DEVICE_OFF:
        UI_DEVICE::state = event.type;
        return event.type;
    case KIT_EVENT_INITIALISE:
        if (parent) {
            parent->Information(Vertical() ? RULER_REGISTER_VERTICAL : RULER_REGISTER_HORIZONTAL,
                                this);
            // ComputeRegion compares this with the parent, so the ruler registers once and not at
            // each layout.
            registeredWith = parent;
        }
        return event.type;
    case KIT_EVENT_SIZE:
    case KIT_EVENT_REGION_CHANGED:
    case KIT_EVENT_ROOT_CHANGED:
        ComputeRegion();
        return event.type;
    default:
        break;
    }
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_LEFT_DOWN: {
        ZIL_TIME now;
        int32_t since = std::abs(now - pressTime);
        bool ctrl = event.type == KIT_EVENT_MOUSE && (event.rawCode & S_CTRL);
        // Ctrl with a press sends the command at once; otherwise it takes a second press within
        // doubleClickTime of the stored one. A command of 0 sends nothing. The command is queued,
        // so it runs after this event has been dealt with.
        if (ctrl || (pressed && since <= doubleClickTime)) {
            if (command && UI_WINDOW_OBJECT::eventManager)
                UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(command), Q_END);
        } else {
            // Only a press that did not count as a double click sets the time; pressed keeps the
            // very first press from being compared with a time that was never stored.
            pressTime = now;
            pressed = true;
        }
        return ccode;
    }
    case KIT_EVENT_RIGHT_DOWN:
        if (kitHelpSystem)
            kitHelpSystem->DisplayHelp(UI_WINDOW_OBJECT::windowManager, helpContext, this);
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}
