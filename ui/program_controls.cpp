// The program's own controls.
#include "ui/program_controls.h"

#include "machine/io_manager.h"
#include "machine/shared_data.h"
#include "platform/gfx/draw.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Paints and runs the program's own controls: a ramp picture, a curve editor, a picture frame, a
// progress bar, a lamp and the main window's title with its I/O lamps. Constructors end in Init,
// which sets the class numbers. Painting goes through DrawItem, which opens a paint section, draws
// with the small helpers below and closes the section again. The curve editor takes over the event
// loop while a point is dragged. The title registers itself as ioStatusTitle and remembers the I/O
// words it last drew, so that a lamp update repaints only what changed.
void (*controlHelpPage)(uint16_t helpContext) = nullptr;

namespace {

constexpr int controlFont = 5; // the small font of labels and percent texts
// The curve editor's axis labels stand in the dialog font: in the small font they were too
// small to read beside the dialog's fields.
constexpr int curveLabelFont = 1;
// Every other bit is set, so a line drawn with it leaves out each second pixel.
constexpr uint16_t dotted = 0xAAAA;        // the grid's line pattern
constexpr EVENT_TYPE firstCommand = 10000; // program commands, handed on while dragging
constexpr int panelLeft = 540;             // the title's lamp panel, from here to the right end
constexpr int firstLampLeft = 546;

// The face of the controls (the kit's logical face palette of window objects).
uint16_t Face(UI_WINDOW_OBJECT *o) {
    return o->MapPalette(PM_ANY)->colorBackground;
}

// Leaves out the one-pixel edge that Bevel draws on. For a tiny control the result can have its
// right edge left of its left edge; Fill tolerates that.
UI_REGION Inner(const UI_REGION &r) {
    return UI_REGION{int16_t(r.left + 1), int16_t(r.top + 1), int16_t(r.right - 1),
                     int16_t(r.bottom - 1)};
}

// In XOR mode a second call with the same coordinates and colour restores the pixels, which is how
// the curve editor moves its rubber lines without a repaint.
void Line(UI_WINDOW_OBJECT *o, int x1, int y1, int x2, int y2, uint16_t colour,
          bool xorMode = false) {
    UI_PALETTE p = xorMode ? *kitXorPalette : KitColours(colour, colour);
    if (xorMode) p.colorForeground = colour;
    o->display->Line(o->screenID, x1, y1, x2, y2, &p, 1, xorMode);
}

// A line in the dotted pattern: pixels whose pattern bit is clear are left alone.
void DottedLine(UI_WINDOW_OBJECT *o, int x1, int y1, int x2, int y2, uint16_t colour,
                const UI_REGION &clip) {
    UI_REGION area{int16_t(std::min(x1, x2)), int16_t(std::min(y1, y2)), int16_t(std::max(x1, x2)),
                   int16_t(std::max(y1, y2))};
    // The whole line is drawn for each visible piece; the piece itself is not used. The line style
    // is global to the graphics library, so the old one is put back after every line.
    o->display->ForEachPiece(o->screenID, area, &clip, [&](const UI_REGION &) {
        uint16_t old = GfxGetLineStyle();
        GfxSetLineStyle(dotted);
        GfxLine(x1, y1, x2, y2, uint16_t(colour | GFX_PATTERN));
        GfxSetLineStyle(old);
    });
}

void Fill(UI_WINDOW_OBJECT *o, const UI_REGION &r, uint16_t colour) {
    // An empty or reversed rectangle, as Inner gives for a very small control, paints nothing.
    if (r.right < r.left || r.bottom < r.top) return;
    UI_PALETTE p = KitColours(colour, colour);
    o->display->Rectangle(o->screenID, r, &p, 0, true);
}

// The one-pixel bevel on the outermost pixels of r: light on top and left when raised.
void Bevel(UI_WINDOW_OBJECT *o, const UI_REGION &r, bool raised) {
    uint16_t light = KIT_WHITE, dark = KIT_DARK_GREY;
    // Swapping the two colours makes the same four lines look sunken.
    if (!raised) std::swap(light, dark);
    Line(o, r.left, r.top, r.right, r.top, light);
    Line(o, r.left, r.top, r.left, r.bottom, light);
    Line(o, r.left, r.bottom, r.right, r.bottom, dark);
    Line(o, r.right, r.top, r.right, r.bottom, dark);
}

// XOR mode takes its colours from the kit's XOR palette and ignores the colour argument. With fill
// set, the background becomes the control's face, so new text covers the old text beneath it.
void Text(UI_WINDOW_OBJECT *o, int left, int top, const char *text, uint16_t colour,
          bool fill = false, bool xorMode = false, int font = controlFont) {
    UI_PALETTE p = KitColours(colour, KIT_LIGHT_GREY);
    if (xorMode) p = *kitXorPalette;
    if (fill) p.colorBackground = o->MapPalette(PM_ANY)->colorBackground;
    o->display->Text(o->screenID, left, top, text, &p, -1, fill, xorMode, nullptr, font);
}

// Starts the paint of a control; false when there is nothing to paint.
bool BeginControlPaint(UI_WINDOW_OBJECT *o) {
    if (!o->display || (o->woFlags & WOF_NOT_PAINTED)) {
        o->woStatus &= uint16_t(~WOS_REDISPLAY);
        return false;
    }
    o->display->BeginPaint(o->screenID, o->region);
    return true;
}

// Must follow every successful BeginControlPaint, so that the sections stay balanced.
void EndControlPaint(UI_WINDOW_OBJECT *o) {
    o->display->EndPaint();
    o->woStatus &= uint16_t(~WOS_REDISPLAY);
}

void InitControl(UI_WINDOW_OBJECT *o, int16_t classNumber) {
    o->searchID = o->windowID[0] = classNumber;
    o->windowID[1] = ID_WINDOW_OBJECT;
}

} // namespace

// The percent travels in the left edge of the event's region, where SHOW_BAR::Event reads it; the
// other three edges are unused.
UI_EVENT ShowBarEvent(int16_t percent) {
    return UI_EVENT(EV_SET_TEXT, 0, UI_REGION{percent, 0, 0, 0});
}

// The ramp.

SHOW_RAMPE::SHOW_RAMPE(int left, int top, int width, int height)
    : UI_WINDOW_OBJECT(left, top, width, height) {
    Init();
}

SHOW_RAMPE::SHOW_RAMPE(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                       const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    // Init comes after the load, so the class numbers it sets stand whatever the load wrote there.
    KitLoadControl(this, object, userTable);
    Init();
}

void SHOW_RAMPE::Init() {
    InitControl(this, ID_SHOW_RAMPE);
}

EVENT_TYPE SHOW_RAMPE::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    if (!BeginControlPaint(this)) return ccode;
    Bevel(this, region, true);
    UI_REGION in = Inner(region);
    Fill(this, in, Face(this));
    // The axes keep 5 pixels away from the inner edge on each side, hence 10 less in both
    // directions.
    int w = in.Width() - 10, h = in.Height() - 10;
    int left = in.left, top = in.top, right = in.right, bottom = in.bottom;
    for (int i = 0; i < w; i += 10)
        DottedLine(this, left + 5 + i, top + 5, left + 5 + i, bottom - 5, 2, in);
    for (int j = 0; j < h; j += 10)
        DottedLine(this, left + 5, top + 5 + j, right - 5, top + 5 + j, 2, in);
    Line(this, left + 5, bottom - 5, right - 5, bottom - 5, 10);
    Text(this, right - 10, bottom - 10, "t", 10);
    Line(this, left + 5, bottom - 5, left + 5, top + 5, 10);
    Text(this, left + 10, top + 10, "v", 10);
    // A control narrower than 15 pixels inside has no time scale to draw the ramp on.
    int scale = w / 5;
    if (scale > 0) {
        int lastX = left + 5, lastY = bottom - 5;
        for (int i = 0; i < w; ++i) {
            int y = int((1.0 - std::exp(-double(i) / scale)) * h);
            int x = left + 5 + i;
            Line(this, lastX, lastY, x, bottom - 5 - y, 12);
            // Each piece starts where the last one ended, so the curve has no gaps where it climbs
            // more than a pixel per column.
            lastX = x, lastY = bottom - 5 - y;
        }
    }
    EndControlPaint(this);
    return ccode;
}

// The curve editor.

KENNLINIE::KENNLINIE(int left, int top, int width, int height)
    : UI_WINDOW_OBJECT(left, top, width, height) {
    Init();
}

KENNLINIE::KENNLINIE(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                     const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    Init();
}

// The curve starts as a straight line up to the maximum: with a maximum of 10 and 5 points the
// values are 2, 4, 6, 8 and 10. The display may not be known yet, in which case ComputePlot counts
// the labels as having no height; DrawItem and Drag compute the plot again.
void KENNLINIE::Init() {
    InitControl(this, ID_KENNLINIE);
    for (int i = 0; i < count; ++i)
        values[i] = maximum * float(i + 1) / float(count);
    ComputePlot();
}

// Leaves 8 pixels around the plot, plus the y label's height above and the x label's height below.
// PointX, PointY and Step work from these edges, so it has to run before them whenever the region,
// the labels or the display may have changed.
void KENNLINIE::ComputePlot() {
    UI_REGION in = Inner(region);
    int yHeight = yLabel[0] && display ? display->TextHeight(yLabel, curveLabelFont) : 0;
    int xHeight = xLabel[0] && display ? display->TextHeight(xLabel, curveLabelFont) : 0;
    plotLeft = int16_t(in.left + 8);
    plotRight = int16_t(in.right - 8);
    plotTop = int16_t(in.top + yHeight + 8);
    plotBottom = int16_t(in.bottom - xHeight - 8);
}

// The count is held to at least 1 so that the division is defined. The division drops the
// remainder: a plot 103 pixels high with 10 points has steps of 10, and the top point lies 3
// pixels below the plot's upper edge.
int KENNLINIE::Step() const {
    int n = std::clamp<int>(count, 1, MAX_POINTS);
    return (plotBottom - plotTop) / n;
}

// Scales the value to the plot's width and drops the fraction: value 4 of maximum 10 on 180 pixels
// lies 72 pixels from the left edge. A maximum of 0 puts all points on the left edge instead of
// dividing by zero.
int KENNLINIE::PointX(int i) const {
    int width = plotRight - plotLeft;
    if (maximum == 0.0f) return plotLeft;
    return plotLeft + int(values[i] * float(width) / maximum);
}

// The height depends only on the index, so a point can move sideways but not up or down. Point 0
// lies one step above the axis, not on it.
int KENNLINIE::PointY(int i) const {
    return plotBottom - (i + 1) * Step();
}

EVENT_TYPE KENNLINIE::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    if (!BeginControlPaint(this)) return ccode;
    ComputePlot();
    int n = std::clamp<int>(count, 0, MAX_POINTS);
    Bevel(this, region, true);
    UI_REGION in = Inner(region);
    Fill(this, in, Face(this));
    for (int i = 0; i < n; ++i) {
        DottedLine(this, PointX(i), plotTop, PointX(i), plotBottom, 2, in);
        DottedLine(this, plotLeft, PointY(i), plotRight, PointY(i), 2, in);
    }
    Line(this, plotLeft, plotBottom, plotRight, plotBottom, 10);
    Line(this, plotLeft, plotBottom, plotLeft, plotTop, 10);
    if (xLabel[0])
        Text(this, plotRight - display->TextWidth(xLabel, curveLabelFont) + 1, plotBottom + 4,
             xLabel, 10, false, false, curveLabelFont);
    if (yLabel[0]) Text(this, plotLeft, in.top + 4, yLabel, 10, false, false, curveLabelFont);
    for (int i = 0; i + 1 < n; ++i)
        Line(this, PointX(i), PointY(i), PointX(i + 1), PointY(i + 1), 12);
    // The marks are drawn after the curve, so that its lines do not cross them.
    UI_PALETTE mark = KitColours(14, 14);
    for (int i = 0; i < n; ++i) {
        UI_REGION square{int16_t(PointX(i) - 2), int16_t(PointY(i) - 2), int16_t(PointX(i) + 2),
                         int16_t(PointY(i) + 2)};
        display->Rectangle(screenID, square, &mark, 1);
    }
    EndControlPaint(this);
    return ccode;
}

EVENT_TYPE KENNLINIE::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == KIT_EVENT_REDISPLAY) return DrawItem(event, ccode);
    // Drag runs its own event loop, so this call returns only when the button is up or no more
    // input comes.
    if (ccode == KIT_EVENT_LEFT_DOWN) {
        Drag(event);
        return ccode;
    }
    return UI_WINDOW_OBJECT::Event(event);
}

// Moves one point sideways in a modal loop. The square and the lines to its neighbours are drawn
// in XOR mode and follow the pointer; the value itself is stored only at the end, then announced
// by an event and painted anew.
void KENNLINIE::Drag(const UI_EVENT &press) {
    ComputePlot();
    int n = std::clamp<int>(count, 0, MAX_POINTS);
    // A press within 2 pixels of a point in both directions takes it, which matches the 5 x 5
    // square drawn there. Where squares overlap, the lowest index wins.
    int i = 0;
    for (; i < n; ++i)
        if (std::abs(press.position.column - PointX(i)) <= 2 &&
            std::abs(press.position.line - PointY(i)) <= 2)
            break;
    // A press beside all points does nothing. The helpers below use the display unchecked, so it
    // must exist from here on.
    if (i == n || !display) return;
    int x = PointX(i), y = PointY(i);
    // The pointer sits on the point itself, so the value follows it from there.
    if (eventManager)
        eventManager->Event(
            UI_EVENT(KIT_EVENT_POSITION, 0, UI_POSITION{int16_t(x), press.position.line}), E_MOUSE);
    auto square = [&](int cx) {
        UI_REGION r{int16_t(cx - 2), int16_t(y - 2), int16_t(cx + 2), int16_t(y + 2)};
        UI_PALETTE p = *kitXorPalette;
        display->Rectangle(screenID, r, &p, 1, false, true);
    };
    // The first and last points have only one neighbour, so only one line is drawn for them.
    auto rubber = [&](int cx) {
        if (i > 0)
            Line(this, PointX(i - 1), PointY(i - 1), cx, y, kitXorPalette->colorForeground, true);
        if (i + 1 < n)
            Line(this, cx, y, PointX(i + 1), PointY(i + 1), kitXorPalette->colorForeground, true);
    };
    auto meetsPlot = [&](int cx) { return cx + 2 >= plotLeft && cx - 2 <= plotRight; };
    int width = plotRight - plotLeft;
    // The inverse of PointX: 72 pixels from the left edge, on a plot 180 wide with maximum 10,
    // give 4.0. One pixel is thus the finest step a drag can set.
    auto valueAt = [&](int cx) {
        return width > 0 ? float(cx - plotLeft) * maximum / float(width) : 0.0f;
    };
    square(x);
    rubber(x);
    bool moved = false;
    for (;;) {
        if (moved) {
            char buffer[40];
            // The percent is the point's place on the vertical axis, so the third of 10 points
            // shows 30%; the number after it is the value at the pointer.
            std::snprintf(buffer, sizeof buffer, "%d%% = %.2f", (i + 1) * 100 / std::max(n, 1),
                          double(valueAt(x)));
            Text(this, plotLeft, plotBottom + 4, buffer, 11, true);
        }
        UI_EVENT next;
        // Without further input the point stays where the last move left it.
        if (!eventManager || eventManager->Get(next, Q_BLOCK) != KIT_GET_OK) break;
        // Program commands still reach the window manager during the drag. They do not move the
        // point, so the text is not written again.
        if (next.type >= firstCommand) {
            if (windowManager) windowManager->Event(next);
            moved = false;
            continue;
        }
        EVENT_TYPE mapped = MapEvent(next);
        if (mapped == KIT_EVENT_LEFT_UP) break;
        moved = mapped == KIT_EVENT_MOUSE_MOVE || mapped == KIT_EVENT_LEFT_DRAG;
        if (!moved) continue;
        int newX = std::min<int>(next.position.column, plotRight + 1);
        if (newX == x || !meetsPlot(x) || !meetsPlot(newX)) continue;
        // The old lines and square must be drawn a second time before x changes, as only the same
        // coordinates take them off the screen.
        rubber(x);
        square(x);
        x = newX;
        square(x);
        rubber(x);
    }
    square(x);
    // The value has to be stored before the event and the repaint, since DrawItem places the point
    // from it.
    values[i] = valueAt(x);
    // Goes behind the events already waiting and carries neither point nor value; whoever handles
    // it has to read the values from the control.
    if (eventManager) eventManager->Put(UI_EVENT(EV_SET_TEXT), Q_END);
    DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
}

// The picture frame.

PREVIEW::PREVIEW(int left, int top, int width, int height)
    : UI_WINDOW_OBJECT(left, top, width, height) {
    Init();
}

PREVIEW::PREVIEW(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object, const ObjectTableEntry *,
                 const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    Init();
}

void PREVIEW::Init() {
    InitControl(this, ID_PREVIEW);
}

EVENT_TYPE PREVIEW::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    if (!BeginControlPaint(this)) return ccode;
    Fill(this, region, Face(this));
    Bevel(this, region, true);
    UI_REGION in = Inner(region);
    if (picture) {
        // The whole picture shows: one larger than the frame is shrunk to fit, every pixel of
        // the frame taking the picture's pixel nearest to it.
        const GfxImage *shown = picture;
        // Declared outside the branch below because shown may point to it until the picture has
        // been put on the screen.
        GfxImage fitted;
        int w = in.Width(), h = in.Height();
        if (w > 0 && h > 0 && (picture->width > w || picture->height > h)) {
            // The larger ratio fits both directions and keeps the proportions: 400 x 100 in a
            // frame of 100 x 50 gives a scale of 4 and a picture of 100 x 25. A picture that
            // already fits is not enlarged.
            double scale = std::max(double(picture->width) / w, double(picture->height) / h);
            // At least one pixel remains, even when a very narrow picture would shrink to nothing.
            fitted.width = int16_t(std::max(1, int(picture->width / scale)));
            fitted.height = int16_t(std::max(1, int(picture->height / scale)));
            // DataSize is asked after width and height are set, and the buffer must have its size
            // before SetPixel writes to it.
            fitted.data.assign(fitted.DataSize(), 0);
            for (int y = 0; y < fitted.height; ++y)
                for (int x = 0; x < fitted.width; ++x)
                    fitted.SetPixel(x, y,
                                    picture->Pixel(std::min(int(x * scale), picture->width - 1),
                                                   std::min(int(y * scale), picture->height - 1)));
            shown = &fitted;
        }
        display->ForEachPiece(screenID, in, nullptr, [&](const UI_REGION &) {
            GfxPutImage(shown, in.left, in.top, GFX_PUT_COPY);
        });
    } else {
        // Without a picture the frame shows a diagonal cross.
        Line(this, in.left, in.top, in.right, in.bottom, KIT_BLACK);
        Line(this, in.left, in.bottom, in.right, in.top, KIT_BLACK);
    }
    EndControlPaint(this);
    return ccode;
}

// The progress bar.

SHOW_BAR::SHOW_BAR(int left, int top, int width, int height)
    : UI_WINDOW_OBJECT(left, top, width, height) {
    Init();
}

SHOW_BAR::SHOW_BAR(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                   const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    Init();
}

void SHOW_BAR::Init() {
    InitControl(this, ID_SHOW_BAR);
}

EVENT_TYPE SHOW_BAR::Event(const UI_EVENT &event) {
    if (event.type == EV_SET_TEXT) {
        int16_t v = event.region.left;
        // A growing or equal percent only needs the bar extended, so DrawItem gets EV_SET_TEXT.
        // When it falls, black already painted must go, and any other code makes DrawItem paint
        // the whole control.
        EVENT_TYPE code = v < percent ? EVENT_TYPE(10003) : EV_SET_TEXT;
        percent = v;
        return DrawItem(event, code);
    }
    return UI_WINDOW_OBJECT::Event(event);
}

EVENT_TYPE SHOW_BAR::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    if (!BeginControlPaint(this)) return ccode;
    UI_REGION in = Inner(region);
    int textLeft = in.left + in.Width() / 2, textTop = in.top + in.Height() / 2 - 4;
    // The text is centred and drawn in XOR mode, so it stays readable on both face and bar, and
    // drawing it again removes it.
    auto drawText = [&](const std::string &t) {
        if (t.empty()) return;
        Text(this, textLeft - display->TextWidth(t.c_str(), controlFont) / 2, textTop, t.c_str(),
             kitXorPalette->colorForeground, false, true);
    };
    if (ccode == EV_SET_TEXT) {
        // The old text must be taken off before the bar grows beneath it, since XOR restores the
        // pixels only over an unchanged background. A full paint skips this because the fill
        // removes the text anyway.
        drawText(shownText);
    } else {
        Fill(this, region, Face(this));
        Bevel(this, region, false);
    }
    UI_REGION area{int16_t(region.left + 3), int16_t(region.top + 3), int16_t(region.right - 3),
                   int16_t(region.bottom - 3)};
    // The bar stays inside its area, whatever percent the owner gave.
    int shown = std::clamp<int>(percent, 0, 100);
    // An area from 3 to 103 at 50 percent is filled up to column 53.
    int end = shown == 0 ? area.left : area.left + int((area.right - area.left) * shown / 100.0);
    if (shown > 0) Fill(this, UI_REGION{area.left, area.top, int16_t(end), area.bottom}, KIT_BLACK);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%3d%%", int(percent));
    // Kept exactly as drawn, because the next update has to draw the same text to erase it. The
    // text shows the percent as given, while the bar is held to 0 to 100.
    shownText = buffer;
    drawText(shownText);
    EndControlPaint(this);
    return ccode;
}

// The lamp.

LED::LED(int left, int top, int width, int height, uint16_t ledFlags)
    : UI_WINDOW_OBJECT(left, top, width, height) {
    userFlags = ledFlags;
    Init();
}

LED::LED(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object, const ObjectTableEntry *,
         const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    Init();
}

void LED::Init() {
    InitControl(this, ID_LED);
    woStatus |= WOS_DISPLAY_OBJECT;
}

EVENT_TYPE LED::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == KIT_EVENT_RIGHT_DOWN) {
        // The right button is used up here even when no help hook is set.
        if (controlHelpPage) controlHelpPage(helpContext);
        return ccode;
    }
    return UI_WINDOW_OBJECT::Event(event);
}

EVENT_TYPE LED::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    if (!BeginControlPaint(this)) return ccode;
    // Only the low four bits choose the colour, so it stays within 0 to 15.
    uint16_t c = uint16_t(colour) & 0x0F;
    if (userFlags & LED_ROUND) {
        int cx = region.left + region.Width() / 2, cy = region.top + region.Height() / 2;
        // The radius comes from the width alone, so a round lamp needs a region at least as high
        // as it is wide.
        int r = region.Width() / 2;
        UI_PALETTE fill = KitColours(c, c), outline = KitColours(KIT_BLACK, KIT_BLACK);
        display->Ellipse(screenID, cx, cy, r, r, &fill, true);
        display->Ellipse(screenID, cx, cy, r, r, &outline, false);
    } else {
        // The fill stays inside the outline, which would otherwise be painted over.
        UI_PALETTE outline = KitColours(KIT_BLACK, KIT_BLACK);
        display->Rectangle(screenID, region, &outline, 1);
        Fill(this, Inner(region), c);
    }
    EndControlPaint(this);
    return ccode;
}

// The main window's title.

MAIN_TITLE::MAIN_TITLE(const char *label) : UIW_TITLE(label) {
    Init();
}

MAIN_TITLE::MAIN_TITLE(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                       const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_TITLE(name, storage, object, objectTable, userTable) {
    Init();
}

MAIN_TITLE::~MAIN_TITLE() {
    // A title created later may have taken over the registration; only the one still registered
    // clears it, so ioStatusTitle does not point to a deleted title.
    if (ioStatusTitle == static_cast<IoStatusTitle *>(this)) ioStatusTitle = nullptr;
}

void MAIN_TITLE::Init() {
    searchID = windowID[0] = ID_MAIN_TITLE;
    windowID[1] = ID_TITLE;
    windowID[2] = ID_WINDOW_OBJECT;
    woStatus |= WOS_DISPLAY_OBJECT;
    // The title created last receives the lamp updates.
    ioStatusTitle = this;
}

// The special code makes DrawItem leave title and panel alone and paint only lamps whose bit
// changed since the last drawing.
void MAIN_TITLE::RedrawLamps() {
    DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), MAIN_TITLE_LAMPS);
}

// Lamps 0 and 1 start at 546 and 554, lamps 2 to 5 at 566 to 590, and lamps 6 to 9 at 602 to 626.
int MAIN_TITLE::LampLeft(int k) {
    // Groups of 2, 4 and 4 lamps, 8 pixels apart and 12 between the groups.
    int x = firstLampLeft + 8 * k;
    if (k >= 2) x += 4;
    if (k >= 6) x += 4;
    return x;
}

EVENT_TYPE MAIN_TITLE::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == KIT_EVENT_REDISPLAY) return DrawItem(event, ccode);
    return UIW_TITLE::Event(event);
}

EVENT_TYPE MAIN_TITLE::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    // With the lamp option off this is an ordinary title over its full width.
    if (!(sharedData.electronicsOptions & ELE_SHOW_IO_LAMPS))
        return UIW_TITLE::DrawItem(event, ccode);
    if (!display || (woFlags & WOF_NOT_PAINTED)) {
        woStatus &= uint16_t(~WOS_REDISPLAY);
        return ccode;
    }
    bool full = ccode != MAIN_TITLE_LAMPS;
    if (full) {
        // The title's text keeps to the part left of the panel.
        UI_REGION whole = region;
        // The base class draws within region, so it is narrowed for that one call and must be
        // restored before the panel is computed from it.
        region.right = int16_t(std::min<int>(whole.right, panelLeft - 1));
        UIW_TITLE::DrawItem(event, ccode);
        region = whole;
    }
    UI_REGION panel{int16_t(panelLeft), region.top, region.right, region.bottom};
    // A title that ends left of the panel has no room for lamps. The remembered words stay as they
    // are, because nothing was drawn.
    if (panel.right < panel.left) {
        woStatus &= uint16_t(~WOS_REDISPLAY);
        return ccode;
    }
    display->BeginPaint(screenID, panel);
    if (full) {
        Bevel(this, panel, true);
        Fill(this, Inner(panel), KIT_LIGHT_GREY);
    }
    UI_PALETTE outline = KitColours(KIT_BLACK, KIT_BLACK);
    for (int row = 0; row < 2; ++row) {
        uint16_t word = row == 0 ? outputWord : inputWord;
        // The numbers run crosswise: previousWord2 belongs to the outputs in the upper row,
        // previousWord1 to the inputs in the lower.
        uint16_t previous = row == 0 ? previousWord2 : previousWord1;
        int top = region.top + (row == 0 ? 3 : 10);
        uint16_t on = row == 0 ? 12 : 10;
        for (int k = 0; k < 10; ++k) {
            uint16_t bit = uint16_t(1u << k);
            // If the word goes from 4 to 5, only lamp 0 is drawn. A full paint has just cleared
            // the panel and therefore draws all ten of each row.
            if (!full && (word & bit) == (previous & bit)) continue;
            uint16_t c = (word & bit) ? on : KIT_DARK_GREY;
            UI_PALETTE fill = KitColours(c, c);
            int cx = LampLeft(k) + 3, cy = top + 3;
            display->Ellipse(screenID, cx, cy, 2, 2, &fill, true);
            display->Ellipse(screenID, cx, cy, 2, 2, &outline, false);
        }
    }
    display->EndPaint();
    // Remembered only after the lamps are drawn, so a change that arrived while painting was
    // impossible is still found the next time.
    previousWord1 = inputWord;
    previousWord2 = outputWord;
    woStatus &= uint16_t(~WOS_REDISPLAY);
    return ccode;
}
