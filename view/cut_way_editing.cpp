// The cut-way tool's two mouse loops: dragging a picked point or segment of the cut way (or the
// joint of a path along its kerf path), and entering a new lead-in or lead-out point by point.
// Both read the events themselves and draw their feedback by exclusive-or in the drawing area;
// what they change marks the drawing modified (they write no undo step).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/layer.h"
#include "platform/kit/event_manager.h"
#include "ui/error_win.h"
#include "ui/mouse_device.h"
#include "ui/pointer_images.h"
#include "ui/ruler.h"
#include "view/drawing_window.h"
#include "view/mouse_loops.h"
#include "view/view_palettes.h"

using namespace mouse_loop;

// The shape of the rubber line of the path input; it keeps its value from one input to the next.
uint8_t rubberCornerMode = 4;

namespace {

constexpr int kDotted = -1;
constexpr int kEsc = 27;
// Compared with the whole raw code, because Character keeps only the low byte.
constexpr RAW_CODE kGreyDelete = 21472;
constexpr RAW_CODE kRightHeld = 0x0200;
constexpr RAW_CODE kRightChanged = 0x2000;

// Keeps the low byte of the raw code and folds a to z into capitals, so 'a' (97) gives 65. The
// '+', '-' and Esc that the loops test for pass through unchanged.
int Character(const UI_EVENT &e) {
    const int c = e.rawCode & 0xFF;
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The element whose kerf path holds the point; null when none.
CutElement *KerfOwner(const ElementListe *list, const gpoint *point) {
    if (!list) return nullptr;
    // The first path that holds the point decides. If its element is no CutElement the cast gives
    // null, and the search does not go on.
    for (Element *e = list->FirstElement(); e; e = e->NextElement())
        if (e->kerfPath.Index(point) >= 0) return dynamic_cast<CutElement *>(e);
    return nullptr;
}

} // namespace

// Asks the contours for the point, where KerfOwner asks the kerf paths. The drag needs both: the
// owner of the joint on the kerf path, then the element whose contour holds the point it stands
// for. Null for a missing list or point, or when no contour has it.
CutElement *GWIN::ElementContainingPoint(const gpoint *point) const {
    if (!objectList || !point) return nullptr;
    for (Element *e = objectList->FirstElement(); e; e = e->NextElement())
        if (e->contour.Index(point) >= 0) return dynamic_cast<CutElement *>(e);
    return nullptr;
}

namespace {

// Zooms by the factor about the world point w, and repaints as a scroll by (0, 0) does.
void ZoomAbout(GWIN &g, float factor, ViewPoint w) {
    // Only the scale, the offsets and the rulers are set here. Both loops follow up with an
    // auto-scroll event of zero distance, and that brings the repaint.
    g.viewScale *= factor;
    if (g.horizontalRuler) g.horizontalRuler->Information(UIW_RULER::RULER_SET_ZOOM, &g.viewScale);
    const UI_REGION &a = g.drawArea;
    // Puts w in the middle of the drawing area instead of keeping it under the pointer, so the
    // caller has to move the pointer to the new place of w. The two offsets differ in sign because
    // world y grows upwards and screen lines grow downwards.
    g.viewOffsetX = -(w.x - g.PixelsToUnits(int16_t((a.right - a.left + 1) / 2)));
    g.viewOffsetY = -(g.PixelsToUnits(int16_t((a.bottom - a.top + 1) / 2)) + w.y);
    if (g.horizontalRuler)
        g.horizontalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &g.viewOffsetX);
    if (g.verticalRuler) g.verticalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &g.viewOffsetY);
}

// A repaint while a loop runs: the picked points must not narrow what it shows.
void RepaintWithoutPick(GWIN &g, const UI_EVENT &scroll) {
    gpoint *s = g.hitSegmentStart, *e = g.hitSegmentEnd;
    void *p = g.hitPoint;
    g.hitSegmentStart = g.hitSegmentEnd = nullptr;
    g.hitPoint = nullptr;
    g.AutoScroll(scroll);
    // The loop goes on moving these points with the next mouse event, so they are put back after
    // the repaint.
    g.hitSegmentStart = s;
    g.hitSegmentEnd = e;
    g.hitPoint = p;
}

void PutMouse(RAW_CODE raw, int16_t x, int16_t y) {
    if (UI_EVENT_MANAGER *events = Events())
        events->Put(UI_EVENT(KIT_EVENT_MOUSE, raw, UI_POSITION{x, y}));
}

} // namespace

// Works in one of two ways. In a plain drag the picked points move with each mouse step. When P is
// joined to a linked kerf point, the drawing stays as it is during the loop, only a new target on
// the kerf path is chosen, and the joint is moved at the end. Returns 1 after a completed drag,
// and 0 when the pick is refused, the pointer did not move far enough or Esc was pressed.
int GWIN::DragPickedPoint(const UI_EVENT &event, EVENT_TYPE, gpoint *P) {
    const uint16_t side = uint16_t(drawSide);
    ViewPoint startAt{float(event.position.column), float(event.position.line)};
    if (hitPoint) {
        auto *h = static_cast<gpoint *>(hitPoint);
        // Measuring starts at the point itself, not where the button went down, and the pointer is
        // put there, so the pointer and the point stay together during the drag.
        startAt = {float(WorldToScreenXSide(h->x, side, nullptr)),
                   float(WorldToScreenYSide(h->y, side, nullptr))};
    } else if (hitSegmentStart && hitSegmentEnd) {
        // Refuses a segment whose two ends both end a path, such as the only segment of a
        // two-point lead-in, where the start has no predecessor and the end no successor.
        if ((!hitSegmentStart->Next() && !hitSegmentEnd->Previous()) ||
            (!hitSegmentStart->Previous() && !hitSegmentEnd->Next())) {
            ErrorBeep();
            return 0;
        }
    }
    // Joint mode: P ends its path and is joined to a point of a kerf path.
    gpoint *J = P ? PathJoint(P) : nullptr;
    CutElement *T = nullptr, *owner = nullptr;
    gpoint *C = nullptr;
    // The link of a kerf point leads to the contour point it stands for. Without one there is
    // nothing whose link or start could be changed, and the drag is a plain one.
    const bool joint = J && (J->flags & (PF_KERF | PF_PROJECTED)) && J->link;
    // The first point of a lead-in is joined to the place the way comes from, its last point to
    // the start of the element's own kerf path. This decides at the end whether a link or a start
    // point moves.
    const bool fromFirst = P && !P->Previous();
    gpoint G, H;
    gpoint *target = P;
    if (joint) {
        owner = KerfOwner(objectList, J);
        C = JoinedPoint(owner, J);
        T = ElementContainingPoint(C);
        // The neighbour of P is the fixed end of the feedback lines. A path without one cannot be
        // dragged by its joint.
        gpoint *g = fromFirst ? P->Next() : P->Previous();
        if (!T || !g) {
            ErrorBeep();
            return 0;
        }
        G = *g;
        H = *P;
    }
    PointerTo(int(startAt.x), int(startAt.y));
    ViewPoint last = startAt, current = startAt;
    bool moveX = true, moveY = true, shown = false, moved = false, changed = false;
    // Both refusals return above this line, so every way out from here on passes the Unclip at the
    // end.
    Clip(drawArea);
    const EbenenCfg *layer = T ? layerList.Find(T->layer) : nullptr;
    const uint16_t tside = T ? uint16_t(T->flags & OF_B_SIDE) : side;
    auto line = [&](const gpoint &a, const gpoint &b, int width) {
        ViewLineFloat(
            screenID, WorldToScreenXFSide(a.x, tside, layer),
            WorldToScreenYFSide(a.y, tside, layer), WorldToScreenXFSide(b.x, tside, layer),
            WorldToScreenYFSide(b.y, tside, layer), ColourPalette(7), width, true, &drawArea);
    };
    // The present segment is drawn solid and the proposed one dotted. Drawing the same lines a
    // second time removes them, so target may change only after its dotted line has been drawn
    // over.
    auto feedback = [&] {
        line(G, *P, 1);
        line(G, *target, kDotted);
        shown = true;
    };
    for (;;) {
        UI_EVENT e;
        const EVENT_TYPE code = NextEvent(e);
        if (IsRelease(code)) break;
        // Ends the drag when no button is held any more, even if the release itself did not reach
        // this loop.
        if (e.type == KIT_EVENT_MOUSE && !(e.rawCode & (kLeftHeld | kRightHeld))) break;
        if (e.type == KIT_EVENT_KEY && (e.rawCode & 0xFF)) {
            const int c = Character(e);
            if (c == kEsc) {
                // Clearing this makes the result 0 and keeps the joint from being moved below.
                moved = false;
                break;
            }
            if (c != '+' && c != '-') continue;
            const ViewPoint w{ScreenToWorldX(int16_t(last.x)), ScreenToWorldY(int16_t(last.y))};
            ZoomAbout(*this, c == '+' ? 2.0f : 0.5f, w);
            last = {float(WorldToScreenX(w.x)), float(WorldToScreenY(w.y))};
            PointerTo(int(last.x), int(last.y));
            // The queued event must carry the held button, or the test at the top of the loop
            // would take it for a release.
            PutMouse(kLeftHeld, int16_t(last.x), int16_t(last.y));
            e = UI_EVENT(EV_AUTO_SCROLL, 0, UI_POSITION{0, 0});
        }
        if (e.type == EV_AUTO_SCROLL) {
            RepaintWithoutPick(*this, e);
            // Moves the reference along with the scroll. With a scroll of 16 columns, 300 becomes
            // 316, and a pointer still at column 300 then yields a step of -16 pixels. After a
            // zoom the distance is zero and nothing shifts.
            last.x += e.position.column;
            last.y += e.position.line;
            current = last;
            if (joint) feedback();
            continue;
        }
        if (e.type != KIT_EVENT_MOUSE) continue;
        current = {float(e.position.column), float(e.position.line)};
        if (!moved) {
            const int dx = int(current.x - last.x), dy = int(current.y - last.y);
            if (!Beyond(dx, dy)) continue;
            // The axis is chosen once, when the drag begins: a first step of 6 across and -4 down
            // locks it to x, and equal distances lock it to y.
            if (ShiftState() & kShift) {
                moveX = std::abs(dx) > std::abs(dy);
                moveY = !moveX;
            }
            Pointer(POINTER_TRACK);
            if (joint)
                feedback();
            else
                DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
            moved = true;
        }
        const float dx = moveX ? PixelsToUnits(int16_t(current.x - last.x)) : 0;
        const float dy = moveY ? -PixelsToUnits(int16_t(current.y - last.y)) : 0;
        if (dx == 0 && dy == 0) continue;
        if (joint) {
            // The joint stays on the kerf path: the pointer is held inside its box.
            const Box &box = owner->kerfPath.box;
            const float wx = ScreenToWorldXSide(int16_t(current.x), tside, layer);
            const float wy = ScreenToWorldYSide(int16_t(current.y), tside, layer);
            const float cx = std::clamp(wx, box.left, box.right);
            const float cy = std::clamp(wy, box.bottom, box.top);
            UI_EVENT at = e;
            // Inside the box the clamp returns its input unchanged, so the exact comparison is
            // sound. With a right edge of 50 and the pointer at 60, the pointer is set back to 50
            // and the pick is made there.
            if (cx != wx || cy != wy) {
                current = {float(WorldToScreenXSide(cx, tside, layer)),
                           float(WorldToScreenYSide(cy, tside, layer))};
                PointerTo(int(current.x), int(current.y));
                at.position = {int16_t(current.x), int16_t(current.y)};
            }
            bool found = false;
            if (PickAt(at, KIT_EVENT_LEFT_DOWN, HIT_KERF | HIT_LINKED_ONLY | 0x02) &&
                hitElement == owner && hitPoint) {
                auto *Q = static_cast<gpoint *>(hitPoint);
                gpoint *stands = JoinedPoint(owner, Q);
                // A new target must stand for a contour point. When the link is to be moved, a
                // contour point that already has a link is refused, since that link would be
                // overwritten; J is exempt because its link is the very one being moved. For the
                // other end of the path links do not matter.
                if (Q == target) {
                    found = true;
                } else if (stands != Q && !(stands->link && Q != J && fromFirst)) {
                    if (shown) line(G, *target, kDotted);
                    target = Q;
                    H = *Q;
                    current = {float(WorldToScreenXSide(Q->x, tside, layer)),
                               float(WorldToScreenYSide(Q->y, tside, layer))};
                    PointerTo(int(current.x), int(current.y));
                    line(G, *Q, kDotted);
                    shown = true;
                    found = true;
                }
            }
            // The pick used the shared hit members. They are emptied so that the code after the
            // loop does not take the kerf point for a dragged one.
            hitElement = nullptr;
            hitPoint = nullptr;
            Pointer(found ? POINTER_POSITION : POINTER_NORMAL);
        } else {
            // Erased at the old coordinates and drawn at the new ones: changing points between two
            // exclusive-or drawings would leave the old lines standing.
            DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
            // Each point once, also where the shared start of both sides is picked twice.
            gpoint *points[3] = {hitSegmentStart, hitSegmentEnd, static_cast<gpoint *>(hitPoint)};
            for (int i = 0; i < 3; ++i) {
                if (!points[i] || (i > 0 && points[i] == points[0]) ||
                    (i > 1 && points[i] == points[1]))
                    continue;
                points[i]->x += dx;
                points[i]->y += dy;
            }
            changed = true;
            DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
        }
        last = current;
    }
    if (shown) {
        line(G, *target, kDotted);
        line(G, *P, 1);
    }
    if (moved && joint && target != P) {
        hitPoint = nullptr;
        hitSegmentStart = hitSegmentEnd = nullptr;
        DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
        gpoint *to = JoinedPoint(owner, target);
        if (fromFirst) {
            // When the target stands for the same contour point, moving the link would end in
            // clearing it.
            if (to != C) {
                to->link = C->link;
                C->link = 0;
            }
        } else {
            // The walk joins a lead-in's end to the first point of the kerf path, so this joint is
            // moved by starting the contour elsewhere. Index 0 is the start already, and a
            // negative index means the point is not in the contour.
            const int index = T->contour.Index(to);
            if (index > 0) T->SetStartPoint(index);
        }
        changed = true;
        DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
    } else if (moved && hitPoint && hitLayer) {
        auto *h = static_cast<gpoint *>(hitPoint);
        last = {float(WorldToScreenX(h->x)), float(WorldToScreenY(h->y))};
        if (auto *F = dynamic_cast<CutElement *>(hitLayer->FirstElement())) {
            if (F->leadIn.First() == h) {
                hitLayer->referencePoints[0].x = h->x;
                hitLayer->referencePoints[0].y = h->y;
            }
            if (CutElement *Fp = F->Partner(); Fp && Fp->leadIn.First() == h) {
                hitLayer->referencePoints[1].x = h->x;
                hitLayer->referencePoints[1].y = h->y;
            }
        }
    }
    if (changed) documentModified = 1;
    hitSegmentStart = hitSegmentEnd = nullptr;
    hitPoint = nullptr;
    hitLayer = nullptr;
    PointerTo(int(last.x), int(last.y));
    Pointer(POINTER_NORMAL);
    Unclip();
    return moved ? 1 : 0;
}

// Collects clicked points in L and hands them over only when the input is completed. With T the
// path replaces the lead-out or lead-in of E. Without T it must end on a kerf point of another
// element, becomes that element's lead-in, and the contour point behind S is linked to it. Returns
// 0 without E or S and after Esc.
int GWIN::InputPointList(CutElement *E, gpoint *S, gpoint *T) {
    if (!E || !S) return 0;
    P_LIST L;
    // World coordinates: A is the last fixed point, C the moving end of the rubber line and B the
    // bend between them.
    ViewPoint A{S->x, S->y}, C = A, B = A;
    const uint16_t side = E->flags & OF_B_SIDE;
    const EbenenCfg *R = layerList.Find(E->layer);
    const int16_t sx = WorldToScreenXSide(S->x, side, R), sy = WorldToScreenYSide(S->y, side, R);
    PointerTo(sx, sy);
    Clip(drawArea);
    const UI_PALETTE feedback = XorLayerPalette(4, 0);
    auto line = [&](ViewPoint a, ViewPoint b, const UI_PALETTE *p, int width) {
        ViewLineFloat(screenID, WorldToScreenXFSide(a.x, side, R),
                      WorldToScreenYFSide(a.y, side, R), WorldToScreenXFSide(b.x, side, R),
                      WorldToScreenYFSide(b.y, side, R), p, width, true, &drawArea);
    };
    auto toT = [&](ViewPoint from) {
        if (T) line(from, ViewPoint{T->x, T->y}, ColourPalette(7), kDotted);
    };
    const ViewPoint start = A;
    auto segments = [&] {
        for (gpoint *p = L.First(); p && p->Next(); p = p->Next())
            line({p->x, p->y}, {p->Next()->x, p->Next()->y}, &feedback, 1);
    };
    // The same call draws and erases, so it must run with the old A, B and C before any of them
    // changes; shown tells whether the line is on the screen.
    auto rubber = [&] {
        line(A, B, &feedback, 1);
        line(B, C, &feedback, 1);
        toT(C);
    };
    auto add = [&](ViewPoint p) { L.Add(new gpoint(p.x, p.y)); };
    toT(start);
    hitSegmentStart = hitSegmentEnd = nullptr;
    hitPoint = nullptr;
    hitElement = nullptr;
    CutElement *Y = nullptr;
    gpoint *candidate = nullptr;
    bool started = false, shown = false, finished = false;
    while (!finished) {
        UI_EVENT e;
        EVENT_TYPE code = NextEvent(e);
        if (e.type == KIT_EVENT_KEY) {
            const int c = Character(e);
            if (c == kEsc) {
                started = false;
                break;
            }
            if (e.rawCode == kGreyDelete) {
                if (!L.First()) continue;
                gpoint *gone = L.Last();
                L.Remove(gone);
                delete gone;
                // When the list becomes empty A keeps its place, and the next click adds it again
                // as the first point.
                if (gpoint *before = L.Last()) A = {before->x, before->y};
            } else if (c == '+' || c == '-') {
                ZoomAbout(*this, c == '+' ? 2.0f : 0.5f, C);
            } else {
                continue;
            }
            const int16_t cx = WorldToScreenXSide(C.x, side, R),
                          cy = WorldToScreenYSide(C.y, side, R);
            PointerTo(cx, cy);
            // Sent without button flags, so that it moves the rubber line and does not count as a
            // click.
            PutMouse(0, cx, cy);
            e = UI_EVENT(EV_AUTO_SCROLL, 0, UI_POSITION{0, 0});
        }
        if (e.type == KIT_EVENT_MOUSE) {
            if ((e.rawCode & kLeftHeld) && (e.rawCode & kLeftChanged)) code = KIT_EVENT_LEFT_DOWN;
            if ((e.rawCode & kRightHeld) && (e.rawCode & kRightChanged))
                code = KIT_EVENT_RIGHT_DOWN;
        }
        if (code == KIT_EVENT_RIGHT_DOWN) {
            // Steps through shapes 0 to 4 and back to 0. B is left alone, so the old line can
            // still be erased; the new shape shows with the next mouse move.
            rubberCornerMode = uint8_t(rubberCornerMode + 1 > 4 ? 0 : rubberCornerMode + 1);
            continue;
        }
        if (e.type == EV_AUTO_SCROLL) {
            AutoScroll(e);
            toT(start);
            segments();
            rubber();
            shown = true;
            continue;
        }
        if (code == KIT_EVENT_LEFT_DOWN) {
            // Takes the fixed segments off the screen while the list still matches what was drawn;
            // they are drawn again once the list has grown.
            segments();
            if (shown) rubber();
            shown = false;
            if (!L.First()) add(A);
            // The bend becomes a point of its own unless it coincides with the end, as it does in
            // shape 4.
            if (B.x != C.x || B.y != C.y) add(B);
            SetPickPoint(e.position.column, e.position.line);
            gpoint *lastPoint = L.Last();
            const bool onLast = PointNearPoint(lastPoint->x, lastPoint->y, side, R);
            // A click on T, or a second click on the last fixed point, completes the path with a
            // point at T. Clicking at the start before moving thus gives a straight path of two
            // points.
            if (T && (onLast || PointNearPoint(T->x, T->y, side, R))) {
                hitSegmentStart = hitSegmentEnd = nullptr;
                hitPoint = nullptr;
                hitElement = nullptr;
                DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
                add({T->x, T->y});
                P_LIST &path = (hitContour & 0x01) ? E->leadOut : E->leadIn;
                path.Destroy();
                // Remove only unhooks a point, so the objects themselves change lists and L is
                // left empty.
                while (gpoint *p = L.First()) {
                    L.Remove(p);
                    path.Add(p);
                }
                documentModified = 1;
                DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
                finished = true;
            } else if (!T && Y && candidate) {
                hitSegmentStart = hitSegmentEnd = nullptr;
                hitPoint = nullptr;
                hitElement = nullptr;
                DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
                add({candidate->x, candidate->y});
                Y->leadIn.Destroy();
                while (gpoint *p = L.First()) {
                    L.Remove(p);
                    Y->leadIn.Add(p);
                }
                const int index = Y->contour.Index(JoinedPoint(Y, candidate));
                if (index > 0) Y->SetStartPoint(index);
                // An element with the lower number would be walked before the link of E is
                // reached, and the walk then drops the link. With E at 5 and Y at 3, they become 3
                // and 5, and the partners take over the new numbers.
                if (uint16_t(Y->cutNumber) < uint16_t(E->cutNumber)) {
                    std::swap(Y->cutNumber, E->cutNumber);
                    if (CutElement *p = Y->Partner()) p->cutNumber = Y->cutNumber;
                    if (CutElement *p = E->Partner()) p->cutNumber = E->cutNumber;
                }
                // The walk reads links from the contour point behind a kerf point and looks up the
                // element by this id.
                JoinedPoint(E, S)->link = Y->id;
                documentModified = 1;
                DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
                finished = true;
            } else {
                if (!onLast) add(C);
                A = C;
                segments();
            }
            continue;
        }
        if (e.type != KIT_EVENT_MOUSE) continue;
        const int16_t px = SnapPixelX(e.position.column), py = SnapPixelY(e.position.line);
        if (!started && Beyond(px - sx, py - sy)) {
            started = true;
            Pointer(POINTER_TRACK);
        }
        if (!started) continue;
        if (shown) rubber();
        C = {ScreenToWorldXSide(px, side, R), ScreenToWorldYSide(py, side, R)};
        // The length of the diagonal part along each axis. From A (0, 0) to C (30, -10) it is 10,
        // and B becomes (0, -10), (30, 0), (10, -10) or (20, 0) for shapes 0 to 3: the last two
        // run diagonally first or diagonally last.
        const float d = std::min(std::fabs(C.x - A.x), std::fabs(C.y - A.y));
        const float sxd = C.x >= A.x ? 1.0f : -1.0f, syd = C.y >= A.y ? 1.0f : -1.0f;
        switch (rubberCornerMode) {
        case 0:
            B = {A.x, C.y};
            break;
        case 1:
            B = {C.x, A.y};
            break;
        case 2:
            B = {A.x + sxd * d, A.y + syd * d};
            break;
        case 3:
            B = {C.x - sxd * d, C.y - syd * d};
            break;
        default:
            B = C;
            break;
        }
        rubber();
        shown = true;
        if (T) {
            SetPickPoint(px, py);
            Pointer(PointNearPoint(T->x, T->y, side, R) ? POINTER_POSITION : POINTER_NORMAL);
            continue;
        }
        // Reset with every move, so a click can complete the path only if the latest move found a
        // suitable point.
        candidate = nullptr;
        UI_EVENT at = e;
        at.position = {px, py};
        if (PickAt(at, KIT_EVENT_LEFT_DOWN, HIT_KERF | HIT_LINKED_ONLY | 0x02) && hitElement) {
            Y = hitElement;
            hitElement = nullptr;
            auto *Q = static_cast<gpoint *>(hitPoint);
            gpoint *stands = JoinedPoint(Y, Q);
            // An open contour can be entered only at one of its two ends, a closed one at any
            // point.
            const bool end =
                Y->IsClosed() || stands == Y->contour.First() || stands == Y->contour.Last();
            // The element must also be another one on the same side, without a lead-in that would
            // be replaced, and its cut number must not be 1.
            if (Q && Y != E && !Y->leadIn.First() && Y->cutNumber != 1 &&
                (Y->flags & OF_B_SIDE) == side && end)
                candidate = Q;
            hitPoint = nullptr;
        }
        hitSegmentStart = hitSegmentEnd = nullptr;
        Pointer(candidate ? POINTER_POSITION : POINTER_NORMAL);
    }
    // After Esc this erases the segments still held in L; after a completed input L is empty and
    // nothing is drawn.
    segments();
    if (shown) rubber();
    L.Destroy();
    toT(start);
    hitSegmentStart = hitSegmentEnd = nullptr;
    hitPoint = nullptr;
    Unclip();
    Pointer(POINTER_NORMAL);
    return started ? 1 : 0;
}
