// What the operator points at in the drawing window: the object under a click (the screen's
// pixels are looked at first, so that a click on empty background asks no object), the objects
// or points a rubber band selects, the handle of the selection frame under the pointer, the
// handle boxes of that frame, and the selection marks the paint draws over the drawing.
#include <algorithm>
#include <cmath>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/selection.h"
#include "document/settings.h"
#include "platform/gfx/draw.h"
#include "platform/kit/display.h"
#include "ui/layer_bar.h"
#include "view/drawing_window.h"
#include "view/view_flags.h"
#include "view/view_palettes.h"

namespace {

// Turns pointer positions into picks and the selection into marks. PickAt clears the hit members,
// probes the pixels near the pointer, and lets SetPickPoint set the pick box before HitTestObject
// is asked about the selection and then the object list; a miss may go on to a rubber band that
// fills the selection. ComputeGripBoxes sets the eight handle boxes and their disabled flags,
// which HitSelectionHandle tests and DrawPointMarkers draws, so it has to run again after the
// selection or the view has changed. Bands, handles and marks are compared in screen pixels, not
// in world units.
constexpr int16_t kDrawPointer = 10301;
// The colours the marks are drawn in: the marker colour and the colour of a switched-off handle.
constexpr int kMarkerColour = 12;
constexpr int kDisabledHandleColour = 8;
// menuLockMask bits that lock the frame's handles.
constexpr uint16_t kHandleLocks = 0x2c;

// Background and grid colours: a pixel of these shows nothing to pick.
bool EmptyColour(int colour) {
    return colour == 7 || colour == 8 || colour == 15;
}

// The layer bar is used without a null test, so it must exist before a band is evaluated or the
// marks are painted.
bool Shown(const Element *e) {
    return layerBar->ObjectVisible(e) != 0;
}

// The result is the flag bit itself or 0, not 0 or 1, because the screen conversions take that bit
// as their side argument.
uint16_t SideOf(const Element *e) {
    return e->flags & OF_B_SIDE;
}

// Screen y grows downwards, so top is the smaller value: a handle around (100, 50) is {97, 47,
// 103, 53}.
Box HandleAround(float x, float y) {
    return {x - 3, y - 3, x + 3, y + 3};
}

ViewPoint Centre(const Box &b) {
    return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
}

void Shift(Box &b, float dx, float dy) {
    b.left += dx, b.right += dx, b.top += dy, b.bottom += dy;
}

// The contour points an element shows: the closing repeat of a closed contour left out.
template <class F> void ForEachShownPoint(Element *e, F f) {
    // A closed square holds five points but left starts at 4, so the walk stops before the fifth,
    // and f sees no corner twice.
    int left = e->PointCount();
    for (gpoint *p = e->contour.First(); p && left > 0; p = p->Next(), --left)
        f(p);
}

} // namespace

// The box reaches half the pick distance to each side, but at least 3 pixels: a pickDistance of 10
// gives 5, one of 4 gives 3. The corners are sorted so that left <= right and top >= bottom hold
// in world units whichever way the conversion runs. The tolerance uses the full distance, not the
// half.
void GWIN::SetPickPoint(int16_t px, int16_t py) {
    const int d = std::max(pickDistance / 2, 3);
    pickPoint = {ScreenToWorldX(px), ScreenToWorldY(py)};
    const float x1 = ScreenToWorldX(int16_t(px - d)), x2 = ScreenToWorldX(int16_t(px + d));
    const float y1 = ScreenToWorldY(int16_t(py - d)), y2 = ScreenToWorldY(int16_t(py + d));
    pickBox = {std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2)};
    pickTolerance = PixelsToUnits(int16_t(pickDistance));
}

// Bit 0x02 of flags skips the pixel test, and bit 0x01 lets a miss go on to a rubber band. With
// flags 0, as MovePoint calls it, the pixels are probed and no band is started. Outside the
// drawing tool a finished band returns 1 even if it selected nothing.
int GWIN::PickAt(const UI_EVENT &event, EVENT_TYPE logicalCode, int16_t flags) {
    // The old hit must go first: a caller such as MovePoint reads hitElement and hitPoint without
    // looking at the return value, so a miss has to leave them null.
    hitElement = nullptr;
    hitSegmentStart = hitSegmentEnd = nullptr;
    hitPoint = nullptr;
    const int16_t px = event.position.column, py = event.position.line;

    bool found = (flags & 0x02) != 0;
    if (!found) {
        found = !EmptyColour(GfxGetPixel(px, py));
        UI_REGION ring{px, py, px, py};
        // The rings grow one pixel a pass, nearest first; the first pass was the point itself.
        for (int pass = 2; !found && pass < int(pickDistance); ++pass) {
            // Each pass grows the ring of the pass before, clipped to the drawing area so that no
            // pixel outside it is read. With a pickDistance of 6, passes 2 to 5 reach 4 pixels
            // from the pointer.
            UI_REGION grown = GrowRegion(ring, 1);
            if (!IntersectRegions(grown, drawArea, ring)) break;
            for (int x = ring.left; !found && x < ring.right; ++x)
                found = !EmptyColour(GfxGetPixel(x, ring.top)) ||
                        !EmptyColour(GfxGetPixel(x, ring.bottom));
            for (int y = ring.top; !found && y < ring.bottom; ++y)
                found = !EmptyColour(GfxGetPixel(ring.left, y)) ||
                        !EmptyColour(GfxGetPixel(ring.right, y));
        }
    }

    // A coloured pixel only tells that something is drawn nearby; the hit tests below decide what
    // it is, and may still find nothing.
    if (found) {
        SetPickPoint(px, py);
        CutObject *first = objectList ? objectList->First() : nullptr;
        auto topLevel = [&] {
            for (CutObject *o = first; o; o = o->Next())
                if (HitTestObject(o, flags)) return 1;
            return 0;
        };
        auto selected = [&] {
            for (SelItem *s = selection.First(); s; s = s->Next())
                if (HitTestObject(s->object, flags)) return 1;
            return 0;
        };
        if ((event.rawCode & 0x04) && selected()) {
            // Behind the hit element first, so that repeated Ctrl+clicks on stacked objects
            // step from one to the next.
            CutElement *behind = hitElement;
            hitElement = nullptr;
            hitSegmentStart = hitSegmentEnd = nullptr;
            hitPoint = nullptr;
            // The search goes on from the hit element to the end of the list, and topLevel() then
            // starts again at the front. With A, B and C stacked and B selected, C is tried first,
            // then A.
            for (Element *e = behind ? behind->NextElement() : nullptr; e; e = e->NextElement())
                if (HitTestObject(e, flags)) return 1;
            if (topLevel()) return 1;
        }
        // Selected objects are tried before the list, so a click where objects overlap stays with
        // the selected one. After a Ctrl+click that found nothing else, the hit members are empty,
        // and selected() fills them again.
        if (selected() || topLevel()) return 1;
        return 0;
    }
    if (!(flags & 0x01)) return 0;

    UI_REGION band{};
    if (!TrackRubberBand(event, logicalCode, band, 0)) return 0;
    const Box b = NormaliseBox(RegionToBox(band));
    // px is where the drag began, so this tells its direction. From 100 to 180, 0 < 80 makes
    // inside true, and objects must lie wholly in the band. From 100 back to 20, 80 < 0 is false,
    // and touching is enough.
    const bool inside = std::abs(px - b.left) < std::abs(px - b.right);
    // When keep is true the band adds to the selection instead of replacing it.
    const bool keep = event.type != KIT_EVENT_MOUSE || (event.rawCode & 0x03);
    auto pointInBand = [&](const gpoint &p, uint16_t side) {
        const ViewPoint s = ContourPointToScreen(p, side);
        return PointInScreenBox(s.x, s.y, b);
    };
    auto screenBox = [&](const Element *e) { return WorldBoxToScreen(e->box, SideOf(e)); };
    Element *firstElement = objectList ? objectList->FirstElement() : nullptr;

    if (toolWord == TW_DRAW) {
        if (drawMode == kDrawPointer) {
            if (!keep) selection.Clear(1);
            int marked = 0;
            for (Element *e = firstElement; e; e = e->NextElement()) {
                // The box test spares converting the points of elements that are nowhere near the
                // band.
                if (!Shown(e) || !ScreenBoxesOverlap(screenBox(e), b)) continue;
                ForEachShownPoint(e, [&](gpoint *p) {
                    if (!pointInBand(*p, SideOf(e))) return;
                    p->flags |= PF_SELECTED;
                    ++marked;
                });
                // An element whose box overlaps the band joins the selection even if none of its
                // points lie inside; only the return value depends on marked points.
                selection.Add(e);
            }
            return marked > 0;
        }
        auto hasPoint = [&](Element *e) {
            bool any = false;
            ForEachShownPoint(e, [&](gpoint *p) { any = any || pointInBand(*p, SideOf(e)); });
            return any;
        };
        Element *chosen = nullptr;
        // Elements of the current selection are searched first, so where contours overlap the band
        // stays with the one being worked on. Only one element is chosen.
        for (SelItem *s = selection.First(); s && !chosen; s = s->Next())
            for (Element *e = s->object->FirstElement(); e && !chosen; e = e->NextInObject())
                if (Shown(e) && hasPoint(e)) chosen = e;
        for (Element *e = firstElement; e && !chosen; e = e->NextElement())
            if (Shown(e) && hasPoint(e)) chosen = e;
        if (!chosen) return 0;
        // Clearing waits until an element has been found, so a band over nothing leaves the
        // selection as it was.
        if (!keep) selection.Clear(0);
        selection.Add(chosen);
        ForEachShownPoint(chosen, [&](gpoint *p) {
            if (pointInBand(*p, SideOf(chosen))) p->flags |= PF_SELECTED;
        });
        return 1;
    }

    if (!keep) selection.Clear(1);
    // With these tools a band dragged to the right picks single elements, even out of a group,
    // instead of whole objects.
    const bool byElement = inside && (toolWord & (TW_RENUMBER | TW_CUT_DIRECTION | TW_KERF));
    for (CutObject *o = objectList ? objectList->First() : nullptr; o; o = o->Next()) {
        if (byElement) {
            for (Element *e = o->FirstElement(); e; e = e->NextInObject())
                if (Shown(e) && ScreenBoxContains(b, screenBox(e))) selection.Add(e);
            continue;
        }
        // For an inside band this starts true and one element reaching out of the band makes it
        // false. For a touching band it starts false and needs one contour point in the band; a
        // line that merely crosses the band does not count.
        bool qualifies = inside;
        bool anyShown = false;
        for (Element *e = o->FirstElement(); e; e = e->NextInObject()) {
            // Hidden elements still take part in the band test, but an object needs at least one
            // visible element to be selected.
            anyShown = anyShown || Shown(e);
            const Box eb = screenBox(e);
            if (inside) {
                if (!ScreenBoxContains(b, eb)) qualifies = false;
            } else if (!qualifies && ScreenBoxesOverlap(eb, b)) {
                ForEachShownPoint(
                    e, [&](gpoint *p) { qualifies = qualifies || pointInBand(*p, SideOf(e)); });
            }
        }
        if (qualifies && anyShown) selection.Add(o);
    }
    return 1;
}

int GWIN::HitSelectionHandle(ViewPoint point, int recursive) {
    const Box &s = selection.box;
    // Only a box without any extent is refused; a flat one, such as a horizontal line, still has
    // handles.
    if (selection.Count() == 0 || (s.right - s.left == 0 && s.top - s.bottom == 0)) return -1;
    if ((viewFlags & VIEW_3D) ||
        ((viewFlags & VIEW_MACHINE) && recursive == 0 && (selection.sides & SIDE_B))) {
        const ViewPoint moved{point.x - UnitsToPixels(towerOffset[6]),
                              point.y + UnitsToPixels(towerOffset[7])};
        const int h = HitSelectionHandle(moved, 1);
        if (h >= 0) return h + 256;
    }
    if (toolWord & TW_ROTATE_HANDLES) {
        for (int i = 0; i < 4; ++i)
            if (PointInScreenBox(point.x, point.y, gripBox[i])) return i;
        const ViewPoint c = WorldToScreenPoint(rotateCentre, 0);
        // Six pixels each way match the 12 by 12 image that DrawPointMarkers draws at the centre
        // of rotation, which has to lie in the drawing area to be hit.
        if (PointInScreenBox(c.x, c.y, drawAreaBox) && std::abs(point.x - c.x) <= 6 &&
            std::abs(point.y - c.y) <= 6)
            return 8;
        return -1;
    }
    // A disabled handle is passed over, so a click on it gives -1 unless another box lies there
    // too.
    for (int i = 0; i < 8; ++i)
        if (!gripDisabled[i] && PointInScreenBox(point.x, point.y, gripBox[i])) return i;
    return -1;
}

// Handles 0 to 3 are the corners clockwise from the top left; 4, 5, 6 and 7 are the middles of the
// left, top, right and bottom sides. The corner handles are centred 5 pixels outside the box, so
// that they do not cover the selection.
void GWIN::ComputeGripBoxes(const Box &world) {
    const float L = WorldToScreenXF(world.left), T = WorldToScreenYF(world.top);
    const float R = WorldToScreenXF(world.right), B = WorldToScreenYF(world.bottom);
    Box *g = gripBox;
    g[0] = HandleAround(L - 5, T - 5);
    g[1] = HandleAround(R + 5, T - 5);
    g[2] = HandleAround(R + 5, B + 5);
    g[3] = HandleAround(L - 5, B + 5);
    // A tiny or empty selection still gets handles at least 16 pixels apart: the handles move
    // apart a pixel on each side at a time until the gap is 16. The steps are counted at once,
    // since a pixel added to a coordinate far off the screen (or to the empty box) changes
    // nothing and a loop would never end.
    auto steps = [](float gap) {
        // A selection without width starts with a gap of 4, which needs 6 steps: 6 pixels on
        // either side make 16. An odd gap is rounded up, so 5 ends at 17. An infinite or undefined
        // gap gives no shift.
        return std::isfinite(gap) && gap < 16.0f ? std::ceil((16.0f - gap) / 2.0f) : 0.0f;
    };
    const float sx = steps(g[1].left - g[0].right);
    Shift(g[1], sx, 0), Shift(g[2], sx, 0);
    Shift(g[0], -sx, 0), Shift(g[3], -sx, 0);
    const float sy = steps(g[3].top - g[0].bottom);
    Shift(g[0], 0, -sy), Shift(g[1], 0, -sy);
    Shift(g[2], 0, sy), Shift(g[3], 0, sy);
    // The middles are worked out after the corners have moved apart; taken earlier, the side
    // handles of a tiny selection would be spaced for the old corners.
    const float middleY = g[0].bottom + (g[3].top - g[0].bottom) / 2.0f;
    const float middleX = g[0].right + (g[1].left - g[0].right) / 2.0f;
    g[4] = HandleAround(Centre(g[0]).x, middleY);
    g[6] = HandleAround(Centre(g[1]).x, middleY);
    g[5] = HandleAround(middleX, Centre(g[0]).y);
    g[7] = HandleAround(middleX, Centre(g[3]).y);

    // Locked handles keep their places and are still drawn, in the disabled colour, but
    // HitSelectionHandle ignores them all.
    if (menuLockMask & kHandleLocks) {
        std::fill(std::begin(gripDisabled), std::end(gripDisabled), uint8_t(1));
        return;
    }
    // A side without extent cannot be stretched. For a box 50 wide and 0 high, only handles 4 and
    // 6 stay enabled; the corners need both extents.
    const bool wide = world.right - world.left > 0.001f;
    const bool high = world.top - world.bottom > 0.001f;
    for (int i = 0; i < 4; ++i)
        gripDisabled[i] = !(wide && high);
    gripDisabled[4] = gripDisabled[6] = !wide;
    gripDisabled[5] = gripDisabled[7] = !high;
}

void GWIN::DrawPointMarkers(const UI_REGION &clip) {
    UI_DISPLAY *d = UI_WINDOW_OBJECT::display;
    if (!d) return;
    const UI_PALETTE *marker = ColourPalette(kMarkerColour);
    if (toolWord & TW_DRAW) {
        // A negative x means that the tool has no mark to show.
        if (toolMarkPoint.x >= 0 && DrawablePoint(toolMarkPoint.x, toolMarkPoint.y))
            d->Ellipse(screenID, int(toolMarkPoint.x), int(toolMarkPoint.y), 3, 3, marker, false,
                       true, &clip);
        for (SelItem *s = selection.First(); s; s = s->Next())
            for (Element *e = s->object->FirstElement(); e; e = e->NextInObject()) {
                if (!Shown(e)) continue;
                const bool single = e->PointCount() == 1;
                bool firstPoint = true;
                ForEachShownPoint(e, [&](gpoint *p) {
                    const ViewPoint v = ContourPointToScreen(*p, SideOf(e));
                    // The first point is used up before the visibility test. Otherwise, with the
                    // first point outside the area, the next one would get the larger square and
                    // look like the start.
                    const bool isFirst = firstPoint;
                    firstPoint = false;
                    if (!PointInScreenBox(v.x, v.y, drawAreaBox)) return;
                    const bool marked = (p->flags & PF_SELECTED) != 0;
                    // The size tells the kind of point: 4 for an element's only point, 3 for a
                    // first point, 2 for a selected one and 1 for the rest.
                    const int half = isFirst ? (single ? 4 : 3) : (marked ? 2 : 1);
                    const int x = RoundHalfAway(v.x), y = RoundHalfAway(v.y);
                    const UI_REGION r{int16_t(x - half), int16_t(y - half), int16_t(x + half),
                                      int16_t(y + half)};
                    d->Rectangle(screenID, r, marker, 1, marked, true, &clip);
                });
            }
        return;
    }
    if (selection.Count() == 0) return;
    const int16_t sides = selection.sides;
    if (toolWord & TW_ROTATE_HANDLES) {
        for (int i = 0; i < 4; ++i) {
            if (!DrawableBox(gripBox[i])) continue;
            const ViewPoint c = Centre(gripBox[i]);
            // The image is 16 pixels wide and high, so 8 is taken off to centre it on the handle.
            DrawImage(screenID, c.x - 8, c.y - 8, 16, 16, sides, marker, clip, rotateImage[i]);
        }
        const ViewPoint c = WorldToScreenPoint(rotateCentre, 0);
        if (DrawablePoint(c.x, c.y))
            DrawImage(screenID, c.x - 6, c.y - 6, 12, 12, sides, marker, clip, rotateImage[4]);
        return;
    }
    const UI_PALETTE *disabled = ColourPalette(kDisabledHandleColour);
    for (int i = 0; i < 8; ++i)
        if (DrawableBox(gripBox[i]))
            DrawBox(screenID, gripBox[i], sides, gripDisabled[i] ? disabled : marker, 1, true, true,
                    clip);
    for (SelItem *s = selection.First(); s; s = s->Next())
        for (Element *e = s->object->FirstElement(); e; e = e->NextInObject()) {
            // The first two points get a larger and a smaller square, which show where the contour
            // starts and which way it runs; a single point has no direction.
            if (e->PointCount() < 2 || !Shown(e)) continue;
            gpoint *p = e->contour.First();
            for (int k = 0; k < 2 && p; ++k, p = p->Next()) {
                const ViewPoint v = ContourPointToScreen(*p, SideOf(e));
                if (!DrawablePoint(v.x, v.y)) continue;
                const int half = k == 0 ? 2 : 1;
                const int x = RoundHalfAway(v.x), y = RoundHalfAway(v.y);
                const UI_REGION r{int16_t(x - half), int16_t(y - half), int16_t(x + half),
                                  int16_t(y + half)};
                d->Rectangle(screenID, r, marker, 1, false, true, &clip);
            }
        }
}
