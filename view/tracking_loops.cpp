// The drawing window's tracking loops: the rubber band and the zoom window built on it, the
// rubber line from a clicked point, dragging the marked points of a contour, dragging a zero or
// reference marker, and picking a world point. Each reads the events itself until its button is
// released, with the mouse held inside the drawing area and the feedback drawn with
// exclusive-or, so that drawing it a second time takes it away again.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/undo.h"
#include "platform/kit/display.h"
#include "ui/error_win.h"
#include "ui/mouse_device.h"
#include "ui/pointer_images.h"
#include "ui/ruler.h"
#include "ui/status_line.h"
#include "view/drawing_window.h"
#include "view/mouse_loops.h"
#include "view/view_palettes.h"

using namespace mouse_loop;

namespace {

// With these two drawing tools Shift forces equal sides in TrackRubberBand, and the band's
// position and size go to the status line.
constexpr int16_t kDrawCircle = 10304;
constexpr int16_t kDrawRectangle = 10305;
// The undo record of DragPoints carries this kind number; kTextPointsMoved picks the message that
// names it.
constexpr int16_t kUndoPointsMoved = 17;
constexpr int kTextPointsMoved = 211;

// The feedback colour of bands and boxes: white turns black under exclusive-or.
const UI_PALETTE *XorPalette() {
    return ColourPalette(15);
}

// Puts the corners in order, because a band pulled left or up ends before its start: {50, 40, 20,
// 10} becomes {20, 10, 50, 40}.
UI_REGION Normalised(const UI_REGION &r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

// Sends whatever stands in statusTextBuffer, so the caller fills that buffer first. Without a
// status line nothing happens.
void SendStatus() {
    if (statusLine) statusLine->Event(UI_EVENT(EV_STATUS_TEXT, statusTextBuffer));
}

} // namespace

// Pulls a rectangle from the press position and writes it to band with its corners in order, also
// when the answer is 0. The answer is 1 only for a band more than 2 pixels wide and high that was
// not cancelled. With clickAndClick a short click leaves the band following the pointer until the
// next click, and the right button or Esc cancels.
int GWIN::TrackRubberBand(const UI_EVENT &event, EVENT_TYPE, UI_REGION &band, int snap,
                          bool clickAndClick) {
    Refresh refresh;
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    int16_t sx = event.position.column, sy = event.position.line;
    if (snap) {
        sx = SnapPixelX(sx), sy = SnapPixelY(sy);
        PointerTo(sx, sy);
    }
    UI_REGION b{sx, sy, sx, sy};
    bool shown = false;
    // dragged: the pointer left the threshold square with the button held; waiting: the button
    // came up before that, and the band follows the pointer to the next click.
    bool dragged = false, waiting = false, cancelled = false;
    // The drag threshold is measured from the unsnapped press, so a jump of the start to the grid
    // does not count as dragging.
    const int16_t pressX = event.position.column, pressY = event.position.line;
    auto outline = [&] {
        if (display)
            display->Rectangle(screenID, Normalised(b), XorPalette(), 1, false, true, &drawArea);
    };
    // Every way out of the loop is a break, not a return, because Unclip and the erasing of the
    // outline below must still run.
    Clip(drawArea);
    for (;;) {
        UI_EVENT e;
        const EVENT_TYPE code = NextEvent(e);

        if (clickAndClick && (code == KIT_EVENT_RIGHT_DOWN || code == KIT_EVENT_CANCEL)) {
            cancelled = true;
            break;
        }
        if (IsRelease(code)) {
            // Only the first left release without a drag is swallowed here; waiting is then set,
            // so the next release ends the loop.
            if (clickAndClick && !dragged && !waiting && code == KIT_EVENT_LEFT_UP) {
                waiting = true;
                continue;
            }
            break;
        }
        if (e.type == EV_AUTO_SCROLL) {
            // The band's corners keep their world places; the repaint took the outline away.
            const ViewPoint c1{ScreenToWorldX(b.left), ScreenToWorldY(b.top)};
            const ViewPoint c2{ScreenToWorldX(b.right), ScreenToWorldY(b.bottom)};
            AutoScroll(e);
            // For a scroll event the position holds the shift in pixels. The fixed corner moves by
            // it, so that later moves still measure from the same world place.
            sx = int16_t(sx + e.position.column), sy = int16_t(sy + e.position.line);
            b = {WorldToScreenX(c1.x), WorldToScreenY(c1.y), WorldToScreenX(c2.x),
                 WorldToScreenY(c2.y)};
            outline();
            shown = true;
            continue;
        }
        if (e.type != KIT_EVENT_MOUSE) continue;
        int16_t px = e.position.column, py = e.position.line;
        if (!waiting && Beyond(px - pressX, py - pressY)) dragged = true;
        if (snap) px = SnapPixelX(px), py = SnapPixelY(py);
        if (px != sx || py != sy) Pointer(POINTER_TRACK);
        UI_REGION next{sx, sy, px, py};
        const bool shapeTool = drawMode == kDrawCircle || drawMode == kDrawRectangle;
        if ((e.rawCode & kShift) && shapeTool) {
            // The longer distance sets both sides: a pointer 30 pixels right and 12 down of the
            // start gives a 30 by 30 square, and the pointer is put on its corner.
            const int side = std::max(std::abs(px - sx), std::abs(py - sy));
            next = {sx, sy, int16_t(sx + side), int16_t(sy + side)};
            PointerTo(next.right, next.bottom);
        } else if (e.rawCode & kCtrl) {
            // With Ctrl the start is the centre and the horizontal distance is half the side: 10
            // pixels away gives a square from sx - 10 to sx + 10. The vertical distance plays no
            // part.
            const int d = std::abs(px - sx);
            next = {int16_t(sx - d), int16_t(sy - d), int16_t(sx + d), int16_t(sy + d)};
        }
        // Refresh limits how often the text is rebuilt, as mouse moves can come much faster than
        // the status line needs them.
        if ((toolWord & TW_DRAW) && shapeTool && refresh.Due()) {
            const UI_REGION n = Normalised(next);
            const float left = ScreenToWorldX(n.left), top = ScreenToWorldY(n.top);
            std::snprintf(statusTextBuffer, sizeof statusTextBuffer,
                          "X: %4.3f Y: %4.3f (%4.3f * %4.3f) mm", left, top,
                          ScreenToWorldX(n.right) - left, ScreenToWorldY(n.bottom) - top);
            SendStatus();
        }
        // The old outline must be drawn again with the old b before b changes, or it would stay on
        // the screen. An unchanged band is left alone, since a second drawing would erase it.
        if (!shown || next != b) {
            if (shown) outline();
            b = next;
            outline();
            shown = true;
        }
        // This test comes after the update, so the position of the event that ends the loop still
        // counts.
        if (e.rawCode & kLeftChanged) break;
    }
    Unclip();
    b = Normalised(b);
    if (shown) outline();
    // The zoom window tool is switched off however the loop ended, even after a cancel or a band
    // that is too small.
    toolWord &= ~uint32_t(TW_ZOOM_WINDOW);
    Pointer(POINTER_NORMAL);
    band = b;
    return !cancelled && b.right - b.left + 1 > 2 && b.bottom - b.top + 1 > 2;
}

// Enlarges the view so that the tracked band fills the drawing area, centred, and puts the new
// view on the view stack. Returns 0 without zooming when the band was refused.
int GWIN::ZoomToRubberBand(const UI_EVENT &event, EVENT_TYPE logicalCode) {
    UI_REGION b{};
    if (!TrackRubberBand(event, logicalCode, b, 0)) return 0;
    const float bw = float(b.right - b.left + 1), bh = float(b.bottom - b.top + 1);
    const float aw = float(drawArea.right - drawArea.left + 1);
    const float ah = float(drawArea.bottom - drawArea.top + 1);
    // The smaller ratio wins, so the whole band stays visible. In an area of 800 by 600 a band of
    // 200 by 100 gives ratios 4 and 6, and the scale grows by 4.
    const float scale = aw / bw <= ah / bh ? viewScale * aw / bw : viewScale * ah / bh;
    // The world corners must be read before viewScale and the offsets change, since the conversion
    // depends on them. World y grows upwards, so the bottom edge gives the smaller value y1.
    const float x1 = ScreenToWorldX(b.left), x2 = ScreenToWorldX(b.right);
    const float y1 = ScreenToWorldY(b.bottom), y2 = ScreenToWorldY(b.top);
    viewScale = scale;
    if (horizontalRuler) horizontalRuler->Information(UIW_RULER::RULER_SET_ZOOM, &viewScale);
    viewOffsetY = -(ah / 2.0f / scale + (y2 - y1) / 2.0f + y1);
    // Brings the middle of the band to the middle of the area. With x from 100 to 200, aw 800 and
    // scale 4 the offset is 100 - 50 - 100 = -50, which puts x = 150 at 100, half the visible
    // width of 200.
    viewOffsetX = aw / 2.0f / scale - (x2 - x1) / 2.0f - x1;
    if (horizontalRuler) horizontalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &viewOffsetX);
    if (verticalRuler) verticalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &viewOffsetY);
    ResetPositionMarkers();
    // The index stops at 9; once there, each further zoom overwrites the top entry.
    viewStackTop = int16_t(viewStackTop + 1 >= 9 ? 9 : viewStackTop + 1);
    viewStack[viewStackTop] = {viewScale, viewOffsetX, viewOffsetY};
    return 1;
}

// Draws a rubber line from the clicked point to the snapped pointer. The answer is 0 when the
// pointer never left the threshold, 1 for a line and -1 when it was taken back. The low byte of
// flags is the layer and bit 0x100 the side, both used for the colour alone.
int GWIN::TrackLine(const UI_EVENT &event, uint16_t flags, ViewPoint *endPoint) {
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    ViewPoint s{float(event.position.column), float(event.position.line)};
    // The start is kept in world coordinates too, because its pixel position is worked out anew
    // after each auto-scroll.
    const ViewPoint world{ScreenToWorldXF(s.x), ScreenToWorldYF(s.y)};
    PointerTo(int(s.x), int(s.y));
    Clip(drawArea);
    const UI_PALETTE palette = XorLayerPalette(int16_t(flags & 0xff), int16_t(flags & 0x100));
    int answer = 0;
    bool shown = false;
    ViewPoint end = s;
    auto line = [&] {
        if (display) ViewLineFloat(screenID, s.x, s.y, end.x, end.y, &palette, 1, true, &drawArea);
    };
    for (;;) {
        UI_EVENT e;
        const EVENT_TYPE code = NextEvent(e);
        if (code == kReleaseCode || code == KIT_EVENT_RIGHT_UP || code == KIT_EVENT_LEFT_DOWN)
            break;
        // The right button or Esc takes the line back.
        if (code == KIT_EVENT_RIGHT_DOWN || code == KIT_EVENT_CANCEL) {
            answer = -1;
            break;
        }
        if (e.type == EV_AUTO_SCROLL) {
            AutoScroll(e);
            s = {WorldToScreenXF(world.x), WorldToScreenYF(world.y)};
            // The repaint has removed the line; drawing it again to erase it would leave a stray
            // one.
            shown = false;
            continue;
        }
        if (e.type != KIT_EVENT_MOUSE) continue;
        const ViewPoint p{float(SnapPixelX(e.position.column)), float(SnapPixelY(e.position.line))};
        if (answer == 0 && Beyond(int(p.x - s.x), int(p.y - s.y))) {
            answer = 1;
            Pointer(POINTER_TRACK);
        }
        if (answer == 0) continue;
        if (shown) line();
        end = p;
        line();
        shown = true;
    }
    if (answer != 0) {
        if (shown) line();
        PointerTo(int(end.x), int(end.y));
        Pointer(POINTER_NORMAL);
    }
    Unclip();
    // The end is in screen pixels, not world units. It is also filled in after a cancel, so the
    // caller has to look at the answer first.
    if (endPoint) *endPoint = answer != 0 ? end : s;
    return answer;
}

// Moves the points of hitElement marked PF_SELECTED along with the mouse, changing the contour
// itself on each step. The answer is 0 when nothing was dragged, 1 after a drag and -1 when the
// right button ended it; the points are not put back here, but their old places stand in the undo
// record.
int GWIN::DragPoints(const UI_EVENT &event) {
    CutElement *element = hitElement;
    if (!element) return 0;
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    auto *grabbed = static_cast<gpoint *>(hitPoint);
    const uint16_t side = element->flags & OF_B_SIDE;
    Clip(drawArea);
    int16_t sx = event.position.column, sy = event.position.line;
    // Without a grabbed point the pointer itself is snapped; with one, the pointer runs free and
    // the point's new place is snapped instead.
    if (!grabbed) sx = SnapPixelX(sx), sy = SnapPixelY(sy);
    PointerTo(sx, sy);
    const UI_PALETTE palette = XorLayerPalette(element->layer, int16_t(side));
    const ViewPoint grabbedStart = grabbed ? ViewPoint{grabbed->x, grabbed->y} : ViewPoint{0, 0};
    int axis = 0; // 0 both, 1 x only, 2 y only
    int answer = 0;
    int16_t lastX = sx, lastY = sy;

    auto drawContour = [&](const UI_PALETTE *p, bool exclusiveOr) {
        if (!display) return;
        gpoint *first = element->contour.First();
        // A contour of a single point has no segments to show, so it is drawn as a small cross.
        if (first && !first->Next()) {
            const ViewPoint v = ContourPointToScreen(*first, side);
            ViewLineFloat(screenID, v.x - 2, v.y - 2, v.x + 2, v.y + 2, p, 1, exclusiveOr,
                          &drawArea);
            ViewLineFloat(screenID, v.x - 2, v.y + 2, v.x + 2, v.y - 2, p, 1, exclusiveOr,
                          &drawArea);
            return;
        }
        for (gpoint *a = first; a && a->Next(); a = a->Next()) {
            const ViewPoint v = ContourPointToScreen(*a, side);
            const ViewPoint w = ContourPointToScreen(*a->Next(), side);
            ViewLineFloat(screenID, v.x, v.y, w.x, w.y, p, 1, exclusiveOr, &drawArea);
        }
    };
    auto start = [&](int dx, int dy) {
        // Shift counts only at the moment the drag starts and locks the direction for the rest of
        // it. A first move of 5 across and 2 down gives axis 1; equal distances give 2.
        if (mouse_loop::ShiftState() & kShift) axis = std::abs(dy) < std::abs(dx) ? 1 : 2;
        Pointer(POINTER_TRACK);
        gpoint *first = element->contour.First();
        // The closing point takes over the mark of the first, so both move together and the
        // contour stays closed. This has to precede the undo record, which lists marked points
        // only.
        if (element->IsClosed() && first && (first->flags & PF_SELECTED))
            element->contour.Last()->flags |= PF_SELECTED;
        // The contour on the screen is first painted over, then drawn in exclusive-or, so that the
        // next step can erase it by drawing it again.
        drawContour(ColourPalette(15), false);
        drawContour(&palette, true);
        undoBuffer.Add(MessageText(kTextPointsMoved), kUndoPointsMoved);
        undoBuffer.WriteLong(element->id);
        // The count is not known yet, so its place is reserved and patched after the loop. With
        // points 0 and 2 marked, the record holds count 2, then each index with its old x and y.
        // It must be complete before the first point moves.
        undoBuffer.Reserve(2);
        int16_t count = 0, index = 0;
        for (gpoint *p = first; p; p = p->Next(), ++index)
            if (p->flags & PF_SELECTED) {
                undoBuffer.WriteShort(index);
                undoBuffer.WriteFloat(p->x);
                undoBuffer.WriteFloat(p->y);
                ++count;
            }
        undoBuffer.Patch(count);
        undoBuffer.WriteLong(0);
        undoBuffer.CheckWrite();
        answer = 1;
    };

    for (;;) {
        UI_EVENT e;
        const EVENT_TYPE code = NextEvent(e);
        if (IsRelease(code)) break;
        if (code == KIT_EVENT_RIGHT_DOWN) {
            if (answer) answer = -1;
            break;
        }
        if (e.type == EV_AUTO_SCROLL) {
            AutoScroll(e);
            // The points keep their distance from the pointer.
            sx = int16_t(sx + e.position.column), sy = int16_t(sy + e.position.line);
            lastX = int16_t(lastX + e.position.column), lastY = int16_t(lastY + e.position.line);
            if (answer) {
                // The repaint showed the contour in its normal colours, so the exclusive-or
                // picture is set up again as at the start.
                drawContour(ColourPalette(15), false);
                drawContour(&palette, true);
            }
            continue;
        }
        if (e.type != KIT_EVENT_MOUSE) continue;
        int16_t px = e.position.column, py = e.position.line;
        if (!grabbed) px = SnapPixelX(px), py = SnapPixelY(py);
        if (px != e.position.column || py != e.position.line) PointerTo(px, py);
        if (!answer) {
            if (!Beyond(px - sx, py - sy)) continue;
            start(px - sx, py - sy);
        }
        float dx, dy;
        if (grabbed) {
            // The target is reckoned from the starting place, so snapping errors do not add up:
            // start 10, 30 pixels at scale 4 gives 17.5, which is snapped. Subtracting the present
            // x gives the step still to go, which relies on the grabbed point being marked and so
            // moving too.
            dx = SnapX(grabbedStart.x + float(px - sx) / viewScale) - grabbed->x;
            dy = SnapY(grabbedStart.y - float(py - sy) / viewScale) - grabbed->y;
        } else {
            dx = float(px - lastX) / viewScale;
            // Screen lines count downwards and world y upwards, hence the minus sign.
            dy = -float(py - lastY) / viewScale;
        }
        lastX = px, lastY = py;
        if (axis == 1) dy = 0;
        if (axis == 2) dx = 0;
        if (dx == 0 && dy == 0) continue;
        // Erasing needs the old coordinates, so it comes before the points move, and the new
        // drawing after.
        drawContour(&palette, true);
        for (gpoint *p = element->contour.First(); p; p = p->Next())
            if (p->flags & PF_SELECTED) p->x += dx, p->y += dy;
        drawContour(&palette, true);
    }
    if (answer != 0) {
        // This also runs for the answer -1, because the points have moved then as well. The boxes
        // are renewed from the contour outwards.
        element->flags |= OF_CHANGED | OF_BOX_CHANGED;
        element->contour.RecalcBox();
        element->RecalcBox();
        if (CutObject *root = element->Root(); root != element) root->RecalcBox();
        if (objectList) objectList->RecalcBox();
        selection.RecalcBox();
        Pointer(POINTER_NORMAL);
    }
    Unclip();
    return answer;
}

// Drags a box of 13 by 13 pixels from the marker's place. On 1 point holds the new world position;
// on 0 it is untouched. The same sideFlags serve both conversions, so the point comes back in the
// coordinates it was given in.
int GWIN::DragMarker(const UI_EVENT &, EVENT_TYPE, ViewPoint &point, uint16_t sideFlags) {
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    Pointer(POINTER_NORMAL);
    const ViewPoint ms = WorldToScreenPoint(point, sideFlags);
    const int16_t mx = int16_t(ms.x), my = int16_t(ms.y);
    PointerTo(mx, my);
    int16_t cx = mx, cy = my;
    auto box = [&] {
        if (display)
            display->Rectangle(
                screenID,
                UI_REGION{int16_t(cx - 6), int16_t(cy - 6), int16_t(cx + 6), int16_t(cy + 6)},
                XorPalette(), 1, false, true, &drawArea);
    };
    box();
    Clip(drawArea);
    const UI_REGION limit = GrowRegion(drawArea, 1);
    bool started = false;
    for (;;) {
        UI_EVENT e;
        const EVENT_TYPE code = NextEvent(e);
        if (IsRelease(code)) break;
        if (e.type == EV_AUTO_SCROLL) {
            AutoScroll(e);
            // The repaint took the box away, and it is drawn again at the same pixels, under the
            // pointer rather than at its old world place.
            box();
            continue;
        }
        if (e.type != KIT_EVENT_MOUSE) continue;
        const int16_t px = e.position.column, py = e.position.line;
        if (!started && !Beyond(px - mx, py - my)) continue;
        started = true;
        const UI_REGION next{int16_t(px - 6), int16_t(py - 6), int16_t(px + 6), int16_t(py + 6)};
        UI_REGION overlap;
        // The box may hang over the edge of the area, but a position where it would lie wholly
        // outside the limit is skipped and the last one kept.
        if ((px == cx && py == cy) || !IntersectRegions(next, limit, overlap)) continue;
        box();
        cx = px, cy = py;
        box();
    }
    box();
    Unclip();
    // A box back on its starting pixel counts as no move, which spares the point the rounding to
    // whole pixels.
    if (cx == mx && cy == my) return 0;
    point = ScreenToWorldPoint(ViewPoint{float(cx), float(cy)}, sideFlags);
    return 1;
}

// Lets the user choose a world point: the left button takes the place under the pointer unsnapped,
// the right button takes the exact coordinates of a contour point or marker. Releases and Esc do
// not end the loop; it runs until one of these succeeds, so x and y are set on return.
void GWIN::PickPoint(const UI_EVENT &event, float &x, float &y) {
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    ViewPoint s{float(event.position.column), float(event.position.line)};
    PointerTo(int(s.x), int(s.y));
    Clip(drawArea);
    const ViewPoint world{ScreenToWorldXF(s.x), ScreenToWorldYF(s.y)};
    const UI_PALETTE palette = XorLayerPalette(1, 0);
    bool started = false, shown = false;
    ViewPoint end = s;
    auto line = [&] {
        if (display) ViewLineFloat(screenID, s.x, s.y, end.x, end.y, &palette, 1, true, &drawArea);
    };
    // Clearing shown makes a second call harmless; without it the line would be drawn back.
    auto hide = [&] {
        if (shown) line();
        shown = false;
    };
    for (;;) {
        UI_EVENT e;
        const EVENT_TYPE code = NextEvent(e);
        if (code == KIT_EVENT_RIGHT_DOWN) {
            // The rubber line is taken away first, so that the pixel test does not find it.
            hide();
            editElement = nullptr;
            const int hit = PickAt(e, code, 0x01);
            if (hit == 1 && hitElement && hitPoint) {
                const auto *p = static_cast<const gpoint *>(hitPoint);
                x = p->x, y = p->y;
                break;
            }
            // Markers are tried only when no element was hit. A hit without a usable point, or no
            // marker either, gives a beep and the picking goes on.
            if (hit == 0 && MarkerClick(e)) {
                x = markerPoint.x, y = markerPoint.y;
                break;
            }
            ErrorBeep();
            continue;
        }
        if (code == KIT_EVENT_LEFT_DOWN) {
            x = ScreenToWorldX(e.position.column);
            y = ScreenToWorldY(e.position.line);
            break;
        }
        if (e.type == EV_AUTO_SCROLL) {
            AutoScroll(e);
            s = {WorldToScreenXF(world.x), WorldToScreenYF(world.y)};
            shown = false;
            continue;
        }
        if (e.type != KIT_EVENT_MOUSE) continue;
        const ViewPoint p{float(e.position.column), float(e.position.line)};
        if (!started && !Beyond(int(p.x - s.x), int(p.y - s.y))) continue;
        if (!started) Pointer(POINTER_TRACK);
        started = true;
        hide();
        end = p;
        line();
        shown = true;
    }
    // The line is erased while its ends are still known, then the pointer is put at the last
    // tracked position.
    if (started) {
        hide();
        PointerTo(int(end.x), int(end.y));
        Pointer(POINTER_NORMAL);
    }
    Unclip();
}
