// The loops that transform the selection by its frame: rotating by a corner handle, moving by
// the frame and stretching by a corner or an edge handle, with the live preview of the moved or
// rotated contours. The loops only measure; the mouse handling applies the transform and
// records it for undo.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/cut_element.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/settings.h"
#include "platform/kit/display.h"
#include "ui/message_format.h"
#include "ui/mouse_device.h"
#include "ui/pointer_images.h"
#include "ui/status_line.h"
#include "view/drawing_window.h"
#include "view/mouse_loops.h"
#include "view/view_palettes.h"

using namespace mouse_loop;

namespace {

// Numbers in the message table; ShowStatus fetches the texts by them.
constexpr int kTextRotateAngle = 32;
constexpr int kTextStretchPercent = 33;
constexpr uint16_t kSnapGrid = 0x0002;
constexpr double kPi = 3.14159265358979323846;

// Entry 15 has all four colour bits set, so exclusive-or drawing with it inverts what lies
// beneath. Drawing the same shape again restores the picture, and the loops erase in this way; an
// erase must therefore repeat the exact coordinates of the draw.
const UI_PALETTE *XorPalette() {
    return ColourPalette(15);
}

// Formats message n into the shared statusTextBuffer and sends it to the status line. A missing
// text leaves the buffer empty, so the line is cleared rather than showing an old reading.
template <class... A> void ShowStatus(int n, const A &...args) {
    statusTextBuffer[0] = 0;
    if (const char *format = MessageText(n)) {
        // The extra empty argument keeps the array from having length zero when no values are
        // passed; sizeof...(args) does not count it.
        const MessageArgument list[] = {MessageArgument::From(args)..., MessageArgument()};
        FormatMessageText(format, list, sizeof...(args), statusTextBuffer, sizeof statusTextBuffer);
    }
    if (statusLine) statusLine->Event(UI_EVENT(EV_STATUS_TEXT, statusTextBuffer));
}

// Sends the buffer as it stands; MoveByMouse fills it itself beforehand.
void ShowStatusText() {
    if (statusLine) statusLine->Event(UI_EVENT(EV_STATUS_TEXT, statusTextBuffer));
}

// The side flags of a handle found at the B face.
uint16_t HandleSide(int handle) {
    return (handle & 0x100) ? OF_B_SIDE : 0;
}

// Exact comparison of floats, so a difference of a fraction of a pixel counts as a change.
bool SameBox(const Box &a, const Box &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Tests the held bit, not a release code: the first mouse event that reports the left button as up
// ends the loop.
bool LeftReleased(const UI_EVENT &e) {
    return e.type == KIT_EVENT_MOUSE && !(e.rawCode & kLeftHeld);
}

} // namespace

// Draws the selected contours by exclusive or, turned about the pixel (cx, cy) and then shifted by
// (dx, dy) pixels. A second call with the same values and an unchanged view erases them. Since
// screen y grows downwards, a positive angle turns clockwise: at 90 degrees a point right of the
// centre goes below it.
void GWIN::PreviewTransform(float dx, float dy, float cx, float cy, double sine, double cosine) {
    for (SelItem *s = selection.First(); s; s = s->Next())
        for (Element *e = s->object->FirstElement(); e; e = e->NextInObject()) {
            const int16_t flags = (e->flags & OF_B_SIDE) ? 2 : 1;
            // The first point only sets the start of the first segment, so a contour of one point
            // draws nothing.
            bool first = true;
            ViewPoint last{0, 0};
            for (gpoint *p = e->contour.First(); p; p = p->Next()) {
                const float x = WorldToScreenXF(p->x), y = WorldToScreenYF(p->y);
                const ViewPoint q{float(cx + (x - cx) * cosine - (y - cy) * sine + dx),
                                  float(cy + (x - cx) * sine + (y - cy) * cosine + dy)};
                if (!first)
                    DrawShiftedLine(screenID, last.x, last.y, q.x, q.y, flags, XorPalette(), 1,
                                    true, drawArea);
                last = q;
                first = false;
            }
        }
}

// Follows the pointer until the left button is up and hands back the turn in radians, clockwise on
// the screen being positive. Inside the loop, angles are in degrees. The result is nonzero if an
// angle was set and the pointer's place at the last change differs from the press.
int GWIN::RotateByMouse(const UI_EVENT &event, EVENT_TYPE, int handle, const Box &box,
                        double &angleOut) {
    Pointer(POINTER_NORMAL);
    const uint16_t side = HandleSide(handle);
    // Corners count from the left top clockwise: 0 left top, 1 right top, 2 right bottom, 3 left
    // bottom, the order of start and quad.
    const int corner = handle & 3;
    Refresh refresh;
    ViewPoint c{}, start[4]{}, quad[4]{};
    // Takes the unrotated corners relative to the centre. It must run again whenever the view
    // moves, before place.
    auto measure = [&] {
        c = WorldToScreenPoint(rotateCentre, 0);
        const float xs[4] = {box.left, box.right, box.right, box.left};
        const float ys[4] = {box.top, box.top, box.bottom, box.bottom};
        for (int i = 0; i < 4; ++i)
            start[i] = {WorldToScreenXFSide(xs[i], 0, nullptr) - c.x,
                        WorldToScreenYFSide(ys[i], 0, nullptr) - c.y};
    };
    measure();
    // 9999 marks that no angle has been set yet; the status reading and the result take it as 0.
    double last = 9999, angle = 0;
    // Turns the original corners by the whole angle rather than the last quad by a step, so
    // rounding does not add up.
    auto place = [&] {
        const double r = angle * kPi / 180, sn = std::sin(r), cs = std::cos(r);
        for (int i = 0; i < 4; ++i)
            quad[i] = {float(start[i].x * cs - start[i].y * sn + c.x),
                       float(start[i].x * sn + start[i].y * cs + c.y)};
    };
    place();
    // The pointer is put on the corner itself, so the turn starts from 0 wherever within the
    // handle the press was.
    ViewPoint grab = PointSum(start[corner], c);
    if (side) grab = ShiftToFace(grab, side);
    PointerTo(int(grab.x), int(grab.y));
    const ViewPoint g = start[corner];
    const int16_t sides = selection.sides;
    auto drawQuad = [&] { DrawQuad(screenID, quad, sides, XorPalette(), 1, true, drawArea); };
    drawQuad();
    Clip(drawArea);
    bool preview = false;
    ViewPoint changedAt{float(event.position.column), float(event.position.line)};
    auto previewDraw = [&](double degrees) {
        const double r = degrees * kPi / 180;
        PreviewTransform(0, 0, c.x, c.y, std::sin(r), std::cos(r));
    };
    for (;;) {
        UI_EVENT e;
        NextEvent(e, false);
        // The sign is reversed so that the reading counts counterclockwise as positive.
        if (refresh.Due()) ShowStatus(kTextRotateAngle, last == 9999 ? 0.0 : -last);
        // After scrolling, the old quad is taken as gone from the screen: it is measured and drawn
        // anew without an erase, and the preview waits for the next change of angle.
        if (e.type == EV_AUTO_SCROLL) {
            AutoScroll(e);
            measure();
            place();
            drawQuad();
            preview = false;
            continue;
        }
        if (e.type != KIT_EVENT_MOUSE) continue;
        if (LeftReleased(e)) break;
        ViewPoint p{float(e.position.column), float(e.position.line)};
        if (side) p = ShiftFromFace(e.position.column, e.position.line, side);
        // The pointer's direction minus the grabbed corner's. For a corner at (-10, -10) the
        // direction is -135; a pointer straight above the centre has -90, giving 45 degrees
        // clockwise. The difference may pass 180: a direction of 170 gives 305, the same position
        // as -55.
        angle = (std::atan2(p.y - c.y, p.x - c.x) - std::atan2(g.y, g.x)) * 180 / kPi;
        // Shift rounds to steps of 15 degrees: 37 becomes 30, 38 becomes 45.
        if (e.rawCode & kShift) angle = RoundHalfAway(angle / 15) * 15.0;
        // An unchanged angle needs no redraw. Alt is therefore looked at only when the angle
        // changes.
        if (angle == last) continue;
        // The old quad and preview must be erased before place overwrites the corners, and the
        // preview with the angle it was drawn at.
        drawQuad();
        if (preview) previewDraw(last);
        preview = false;
        place();
        if (e.rawCode & kAlt) {
            previewDraw(angle);
            preview = true;
        }
        drawQuad();
        last = angle;
        changedAt = {float(e.position.column), float(e.position.line)};
    }
    Unclip();
    drawQuad();
    angleOut = last == 9999 ? 0.0 : last * kPi / 180;
    return last != 9999 &&
           (changedAt.x != event.position.column || changedAt.y != event.position.line);
}

// Moves the frame with the pointer. O is the original frame in pixels and F the moved one; their
// difference is the shift. Returns 1 with the new world box in frame, or 0 with frame untouched
// when F ends where it began.
int GWIN::MoveByMouse(const UI_EVENT &event, EVENT_TYPE, Box &frame) {
    Pointer(POINTER_NORMAL);
    Refresh refresh;
    const ViewPoint s{float(event.position.column), float(event.position.line)};
    Box O = WorldBoxToScreen(frame, 0), F = O;
    float w = O.right - O.left, h = O.bottom - O.top;
    ViewPoint grip{s.x - O.left, s.y - O.top}; // the start's distances from O's left and top
    // The bottom has its own distance because vertical snapping works on the bottom edge.
    float gripBottom = s.y - O.bottom;
    // Runs after a scroll, so F goes to world units and back in the same view and keeps its place
    // on the screen, under the pointer. O follows the drawing, and the shift F - O grows by the
    // scrolled distance.
    auto recompute = [&] {
        const Box worldF = ScreenBoxToWorld(F, 0);
        O = WorldBoxToScreen(frame, 0);
        w = O.right - O.left, h = O.bottom - O.top;
        F = WorldBoxToScreen(worldF, 0);
        return worldF;
    };
    Clip(drawArea);
    bool alt = (ShiftState() & kAlt) != 0;
    bool frameShown = false, previewShown = false;
    auto drawFrame = [&] {
        Box b = F;
        // A flat selection would give a frame without area. The copy is widened by 2 pixels to
        // each side, so a horizontal line at 100 shows a frame from 98 to 102, while F stays
        // exact.
        if (b.right - b.left == 0) b.left -= 2.0f, b.right += 2.0f;
        if (b.bottom - b.top == 0) b.top -= 2.0f, b.bottom += 2.0f;
        DrawFrame(screenID, b, XorPalette(), 1, true, drawArea);
    };
    auto preview = [&] { PreviewTransform(F.left - O.left, F.top - O.top, 0, 0, 0, 1.0); };
    // Takes back just what is on the screen. It must run before F, O or the view changes, since
    // both shapes are computed from them.
    auto erase = [&] {
        if (frameShown) drawFrame();
        if (previewShown) preview();
        frameShown = previewShown = false;
    };
    auto draw = [&] {
        if (alt) {
            preview();
            previewShown = true;
        } else {
            drawFrame();
            frameShown = true;
        }
    };
    if (!alt) draw();
    int axis = 0; // 0 free, 1 horizontal only, 2 vertical only
    bool started = false;
    for (;;) {
        UI_EVENT e;
        const EVENT_TYPE code = NextEvent(e, false);
        if (e.type == KIT_EVENT_KEY && code) {
            const float scale = viewScale, ox = viewOffsetX, oy = viewOffsetY;
            // The key may change the view, so the drawing is erased and F is put into world units
            // before Event handles it; F then keeps its place in the drawing.
            erase();
            const Box worldF = ScreenBoxToWorld(F, 0);
            Event(e);
            if (scale != viewScale || ox != viewOffsetX || oy != viewOffsetY) {
                O = WorldBoxToScreen(frame, 0);
                w = O.right - O.left, h = O.bottom - O.top;
                grip = {s.x - O.left, s.y - O.top};
                gripBottom = s.y - O.bottom;
                F = WorldBoxToScreen(worldF, 0);
            }
            draw();
            continue;
        }
        if (e.type == EV_AUTO_SCROLL) {
            AutoScroll(e);
            recompute();
            frameShown = previewShown = false;
            draw();
            continue;
        }
        if (code == 0) {
            if (!refresh.Due()) continue;
            // Alt is polled here, so pressing or letting go of it switches between frame and
            // contours even while the mouse rests.
            const bool nowAlt = (ShiftState() & kAlt) != 0;
            if (nowAlt != alt) {
                erase();
                alt = nowAlt;
                draw();
            }
            const float x = SnapX(ScreenToWorldXF(F.left)), y = SnapY(ScreenToWorldYF(F.bottom));
            std::snprintf(statusTextBuffer, sizeof statusTextBuffer,
                          "x=% 7.3f y=% 7.3f (dx=% 7.3f dy=% 7.3f)", double(x), double(y),
                          double(x - selection.box.left), double(y - selection.box.bottom));
            ShowStatusText();
            continue;
        }
        if (e.type != KIT_EVENT_MOUSE) continue;
        if (LeftReleased(e)) break;
        const float px = e.position.column, py = e.position.line;
        // Small movements count as none until the pointer has once gone Beyond the press. After
        // that every step counts, also those close to the start.
        if (!started && !Beyond(int(px - s.x), int(py - s.y))) continue;
        started = true;
        // Shift suspends the grid. Otherwise the left and bottom edges snap and the others follow
        // at the old width and height. With a step of 10, 2 pixels per unit and no offsets, a left
        // edge at pixel 47 is 23.5, snaps to 20 and lands on pixel 40.
        const bool snapping = !(e.rawCode & kShift) && (gridFlags & kSnapGrid);
        Box next = F;
        if (!snapping || gridStepX == 0)
            next.left = px - grip.x;
        else
            next.left = SnapPixelX(int16_t(px - grip.x));
        next.right = next.left + w;
        if (!snapping || gridStepY == 0) {
            next.top = py - grip.y;
            next.bottom = next.top + h;
        } else {
            next.bottom = SnapPixelY(int16_t(py - gripBottom));
            next.top = next.bottom - h;
        }
        if (e.rawCode & kCtrl) {
            // The direction is chosen once, by the larger world distance from the press, and holds
            // until a move without Ctrl. Distances 12 across and 5 up keep the move horizontal;
            // equal ones make it vertical.
            if (axis == 0) {
                const float dx = std::abs(ScreenToWorldXF(px) - ScreenToWorldXF(s.x));
                const float dy = std::abs(ScreenToWorldYF(py) - ScreenToWorldYF(s.y));
                axis = dy < dx ? 1 : 2;
            }
            if (axis == 1) next.top = O.top, next.bottom = O.bottom;
            if (axis == 2) next.left = O.left, next.right = O.right;
        } else {
            axis = 0;
        }
        if (SameBox(next, F)) continue;
        erase();
        F = next;
        draw();
    }
    if (frameShown) drawFrame();
    if (previewShown) PreviewTransform(0, 0, 0, 0, 0, 1.0);
    Unclip();
    if (SameBox(F, O)) return 0;
    frame = ScreenBoxToWorld(F, 0);
    return 1;
}

// Stretches the frame by a handle while the opposite edge or corner stays fixed. Handles 0 to 3
// are the corners clockwise from the left top, 4 to 7 the left, top, right and bottom edges;
// others return 0 before anything is drawn. Returns 1 with the new world box in frame if the size
// changed.
int GWIN::StretchByMouse(const UI_EVENT &, EVENT_TYPE, int handle, Box &frame) {
    const uint16_t side = HandleSide(handle);
    const int h = handle & 0xff;
    const Box S = WorldBoxToScreen(frame, side);
    // An edge handle replaces one coordinate below; the other keeps the mouse's place along the
    // edge.
    int16_t mx = mouseDevice ? mouseDevice->x : 0, my = mouseDevice ? mouseDevice->y : 0;
    switch (h) {
    case 0:
        mx = int16_t(S.left), my = int16_t(S.top);
        break;
    case 1:
        mx = int16_t(S.right), my = int16_t(S.top);
        break;
    case 2:
        mx = int16_t(S.right), my = int16_t(S.bottom);
        break;
    case 3:
        mx = int16_t(S.left), my = int16_t(S.bottom);
        break;
    case 4:
        mx = int16_t(S.left);
        break;
    case 6:
        mx = int16_t(S.right);
        break;
    case 5:
        my = int16_t(S.top);
        break;
    case 7:
        my = int16_t(S.bottom);
        break;
    default:
        return 0;
    }
    PointerTo(mx, my);
    // Indexed by handle, with opposite handles sharing an arrow. The switch above has already
    // turned away values over 7.
    static const EVENT_TYPE images[8] = {POINTER_SIZE_NWSE, POINTER_SIZE_NESW, POINTER_SIZE_NWSE,
                                         POINTER_SIZE_NESW, POINTER_SIZE_WE,   POINTER_SIZE_NS,
                                         POINTER_SIZE_WE,   POINTER_SIZE_NS};
    Pointer(images[h]);

    Refresh refresh;
    Box O = WorldBoxToScreen(frame, 0), F = O;
    const bool movesLeft = h == 0 || h == 3 || h == 4, movesRight = h == 1 || h == 2 || h == 6;
    const bool movesTop = h == 0 || h == 1 || h == 5, movesBottom = h == 2 || h == 3 || h == 7;
    const bool cornerHandle = h < 4;
    Clip(drawArea);
    auto drawFrame = [&] { DrawFrame(screenID, F, XorPalette(), 1, true, drawArea); };
    drawFrame();
    bool shown = true;
    for (;;) {
        UI_EVENT e;
        const EVENT_TYPE code = NextEvent(e, false);
        if (IsRelease(code)) break;
        if (refresh.Due()) {
            const float W0 = O.right - O.left, H0 = O.bottom - O.top;
            // Size in percent of the original: 120 pixels against 80 show 150. An original without
            // extent shows 100 instead of dividing by zero.
            const int16_t wp = int16_t(W0 > 0 ? (F.right - F.left) * 100 / W0 : 100);
            const int16_t hp = int16_t(H0 > 0 ? (F.bottom - F.top) * 100 / H0 : 100);
            ShowStatus(kTextStretchPercent, wp, hp);
        }
        if (e.type == EV_AUTO_SCROLL) {
            // Converted before the scroll, unlike in MoveByMouse, so the frame keeps its place in
            // the drawing.
            const Box worldF = ScreenBoxToWorld(F, 0);
            AutoScroll(e);
            O = WorldBoxToScreen(frame, 0);
            F = WorldBoxToScreen(worldF, 0);
            drawFrame();
            shown = true;
            continue;
        }
        if (e.type != KIT_EVENT_MOUSE) continue;
        const bool stepping = (e.rawCode & kShift) != 0;
        ViewPoint p{float(e.position.column), float(e.position.line)};
        if (side) p = ShiftFromFace(e.position.column, e.position.line, side);
        const float W0 = O.right - O.left, H0 = O.bottom - O.top;
        // Distances of the pointer from the fixed edges, negative once it has passed them. An edge
        // handle leaves the other one at 0, unused.
        float W = 0, H = 0;
        if (movesLeft) W = O.right - p.x;
        if (movesRight) W = p.x - O.left;
        if (movesTop) H = O.bottom - p.y;
        if (movesBottom) H = p.y - O.top;
        // The least size is 0.002 world units. It takes effect beyond 500 pixels per unit, where
        // even one pixel is less: at 2000 the least is 4 pixels.
        const float least = float(UnitsToPixels(0.002f));
        auto atLeast = [&](float &v) {
            if (v / viewScale < 0.002f) v = least;
        };
        if (!cornerHandle) {
            float &v = movesLeft || movesRight ? W : H;
            if (v < 1) v = 1.0f;
            atLeast(v);
        } else {
            // A pointer past the fixed corner in either direction shrinks the frame to a minimum
            // rather than turning it over.
            if (W < 1 || H < 1) W = H = 1;
            atLeast(W);
            atLeast(H);
            // Shift scales both sides by the same number of quarters, at least one, taken from the
            // larger ratio. From 80 x 40 with the pointer at 130 x 30, the ratios give 6 and 3
            // quarters, so the frame becomes 120 x 60.
            if (stepping) {
                const int w0 = int(W0), h0 = int(H0);
                int k = 0;
                if (w0 > 0) k = std::max(k, int(4.0 * W / W0));
                if (h0 > 0) k = std::max(k, int(4.0 * H / H0));
                k = std::max(k, 1);
                W = float(k * w0 / 4), H = float(k * h0 / 4);
            } else if (W0 < 1 || H0 < 1) {
                // An original with a side under one pixel has no usable proportion, and dividing
                // by it could fail.
                W = H = std::min(W, H);
            } else if (W0 / H0 > W / H) {
                // The side stretched more sets the scale and the other is enlarged to match. From
                // 80 x 40 with the pointer at 100 x 60, the height gives 150 percent and the width
                // becomes 120.
                W = W0 * H / H0;
            } else {
                H = W * H0 / W0;
            }
        }
        // Built from the original, so the fixed edges stay exact and rounding does not add up.
        Box next = O;
        if (movesLeft) next.left = O.right - W;
        if (movesRight) next.right = O.left + W;
        if (movesTop) next.top = O.bottom - H;
        if (movesBottom) next.bottom = O.top + H;
        if (SameBox(next, F)) continue;
        if (shown) drawFrame();
        F = next;
        drawFrame();
        shown = true;
    }
    Unclip();
    if (shown) drawFrame();
    Pointer(POINTER_NORMAL);
    UpdateStatusText(1);
    if (SameBox(F, O)) return 0;
    // The pixels are cut to whole numbers before the conversion, whereas MoveByMouse converts the
    // fractions too.
    frame = {ScreenToWorldXSide(int16_t(F.left), 0, nullptr),
             ScreenToWorldYSide(int16_t(F.top), 0, nullptr),
             ScreenToWorldXSide(int16_t(F.right), 0, nullptr),
             ScreenToWorldYSide(int16_t(F.bottom), 0, nullptr)};
    return 1;
}
