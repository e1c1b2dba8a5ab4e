// Drawing one element of the drawing in its layer colour, and finding the element, segment or
// point under the pick window.
//
// The hit tests work in world millimetres against the pick box and pick point that the picking
// set. In the 3-D view an element is drawn shifted by the offsets of its side, so the pick is
// shifted back by the same offsets before it is compared with the element's own points.
#include <cmath>
#include <cstdio>

#include "document/cut_element.h"
#include "document/layer.h"
#include "document/layer_colour.h"
#include "geometry/projection.h"
#include "platform/kit/display.h"
#include "view/drawing_window.h"
#include "view/view_flags.h"
#include "view/view_palettes.h"

namespace {

// The line and polyline drawing tools, which join only at a contour's ends.
constexpr int16_t kDrawLine = 10302;
constexpr int16_t kDrawPolyline = 10303;
constexpr int kWidthDotted = -1;
constexpr int kWidthBold = 3;

bool InsideWorldBox(float x, float y, const Box &b) {
    return x >= b.left && x <= b.right && y >= b.bottom && y <= b.top;
}

Box MovedBox(const Box &b, float dx, float dy) {
    return {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
}

float Distance(ViewPoint p, const gpoint *q) {
    const float dx = p.x - q->x, dy = p.y - q->y;
    return float(std::sqrt(double(dx) * dx + double(dy) * dy));
}

// The segment rule: the segment (x1, y1)-(x2, y2) passes the pick box b and lies within the
// tolerance of the pick point p. minLength is 2 pixels in millimetres: shorter in x or in y,
// the segment is tested as a horizontal or vertical one, where a slope would be unreliable.
bool SegmentNear(float x1, float y1, float x2, float y2, const Box &b, ViewPoint p, float tolerance,
                 float minLength) {
    if (RegionCode3x3(x1, y1, b) & RegionCode3x3(x2, y2, b)) return false;
    if (std::fabs(x2 - x1) > minLength && std::fabs(y2 - y1) > minLength) {
        const float s = (y2 - y1) / (x2 - x1);
        const float c = y1 - s * x1;
        return std::fabs(p.y - (s * p.x + c)) <= tolerance ||
               std::fabs(p.x - (p.y - c) / s) <= tolerance;
    }
    return (std::fabs(p.x - x1) <= tolerance && std::fabs(p.x - x2) <= tolerance) ||
           (std::fabs(p.y - y1) <= tolerance && std::fabs(p.y - y2) <= tolerance);
}

// A point counts under the hit-test flags.
bool PointQualifies(const gpoint *p, int16_t flags) {
    if (flags & HIT_SYNC_ONLY) return (p->flags & PF_SYNC) != 0;
    if ((flags & HIT_KERF) && (flags & HIT_LINKED_ONLY))
        return p->link != 0 && (p->flags & (PF_KERF | PF_PROJECTED)) != 0;
    return true;
}

} // namespace

void GWIN::HighlightElement(CutElement *element, const UI_REGION *clip, int16_t mode) {
    if (!element || !ObjectVisible(element)) return;
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    if (!display) return;
    const uint16_t side = element->flags & OF_B_SIDE;
    const EbenenCfg *layer = layerList.Find(element->layer);
    const UI_PALETTE *palette = LayerPalette(element->layer, int16_t(side));
    const UI_REGION area = clip ? *clip : drawArea;
    auto screen = [&](const gpoint *p) -> ViewPoint {
        return {WorldToScreenXFSide(p->x, side, layer), WorldToScreenYFSide(p->y, side, layer)};
    };
    gpoint *first = element->contour.First();
    if (!first) return;
    if (element->PointCount() == 1) {
        const ViewPoint s = screen(first);
        ViewLineFloat(screenID, s.x - 2, s.y, s.x + 2, s.y, palette, 1, false, &area);
        ViewLineFloat(screenID, s.x, s.y - 2, s.x, s.y + 2, palette, 1, false, &area);
        return;
    }
    int width = 1;
    if (mode == HIGHLIGHT_PAIR || mode == HIGHLIGHT_BOLD)
        width = kWidthBold;
    else if ((toolWord == TW_PICK_PAIR && element->Partner()) || toolWord == TW_CUT_WAY)
        width = kWidthDotted;
    ViewPoint from = screen(first);
    for (gpoint *p = first->Next(); p; p = p->Next()) {
        const ViewPoint to = screen(p);
        if (width == kWidthDotted)
            ViewLineFloat(screenID, from.x, from.y, to.x, to.y, &backgroundLinePalette, 1, false,
                          &area);
        ViewLineFloat(screenID, from.x, from.y, to.x, to.y, palette, width, false, &area);
        from = to;
    }
    if (mode != HIGHLIGHT_PAIR) return;
    // The letter of the picked side, centred on the contour's last point.
    const ViewPoint last = screen(element->contour.Last());
    if (!PointInScreenBox(last.x, last.y, drawAreaBox)) return;
    const int x = RoundHalfAway(last.x), y = RoundHalfAway(last.y);
    char letter[2];
    std::snprintf(letter, sizeof letter, "%c", element == pickedElementA ? 'A' : 'B');
    font = 0;
    const UI_REGION cell{int16_t(x - 5), int16_t(y - 5), int16_t(x + 5), int16_t(y + 5)};
    UI_REGION box;
    if (!IntersectRegions(cell, area, box)) return;
    const int w = display->TextWidth(letter, 0), h = display->TextHeight(letter, 0);
    display->Text(screenID, x - w / 2, y - h / 2, letter, &labelPaletteBlack, -1, true, false, &box,
                  0);
}

bool GWIN::PointNearSegment(float x1, float y1, float x2, float y2, uint16_t sideFlags,
                            const EbenenCfg *layer) const {
    Box b = pickBox;
    ViewPoint p = pickPoint;
    if (viewFlags & VIEW_3D) {
        const float dx = TowerOffsetX(sideFlags, layer), dy = TowerOffsetY(sideFlags, layer);
        b = MovedBox(b, -dx, -dy);
        p = {p.x - dx, p.y - dy};
    }
    return SegmentNear(x1, y1, x2, y2, b, p, pickTolerance, 2.0f / viewScale);
}

bool GWIN::PointNearPoint(float x, float y, uint16_t sideFlags, const EbenenCfg *layer) const {
    if (viewFlags & VIEW_3D) {
        x += TowerOffsetX(sideFlags, layer);
        y += TowerOffsetY(sideFlags, layer);
    }
    return InsideWorldBox(x, y, pickBox);
}

int GWIN::HitTestObject(CutObject *object, int16_t flags) {
    if (!object) return 0;
    const bool kerf = (flags & HIT_KERF) != 0;
    auto tested = [&](Element *e) -> P_LIST & { return kerf ? e->kerfPath : e->contour; };
    if (object->IsElement()) {
        auto *e = static_cast<Element *>(object);
        P_LIST &list = tested(e);
        if (list.Count() == 1) {
            // A point on a hidden layer is not there for the operator to pick.
            if (!WorldBoxesOverlap(pickBox, list.box) || !ObjectVisible(e)) return 0;
            hitElement = static_cast<CutElement *>(e);
            hitSegmentStart = list.First();
            hitPoint = list.First();
            return 1;
        }
    }
    auto pointHit = [&](Element *e, gpoint *p) {
        hitElement = static_cast<CutElement *>(e);
        hitSegmentStart = hitSegmentEnd = p;
        hitPoint = p;
        return 1;
    };
    const float minLength = 2.0f / viewScale;
    for (Element *e = object->FirstElement(); e; e = e->NextElement()) {
        P_LIST &list = tested(e);
        Box b = pickBox;
        ViewPoint p = pickPoint;
        if (viewFlags & VIEW_3D) {
            const uint16_t side = e->flags & OF_B_SIDE;
            const EbenenCfg *layer = layerList.Find(e->layer);
            const float dx = TowerOffsetX(side, layer), dy = TowerOffsetY(side, layer);
            b = MovedBox(b, -dx, -dy);
            p = {p.x - dx, p.y - dy};
        }
        if (!WorldBoxesOverlap(b, list.box) || !ObjectVisible(e) || e == editElement) continue;
        gpoint *first = list.First();
        if (!first) continue;
        if (toolWord == TW_DRAW && (drawMode == kDrawLine || drawMode == kDrawPolyline)) {
            // A line continues only from a contour's ends.
            if (InsideWorldBox(first->x, first->y, b)) return pointHit(e, first);
            gpoint *last = list.Last();
            if (InsideWorldBox(last->x, last->y, b)) return pointHit(e, last);
            return 0;
        }
        if (list.Count() == 1) return pointHit(e, first);
        for (gpoint *q = first; q; q = q->Next())
            if (InsideWorldBox(q->x, q->y, b) && PointQualifies(q, flags)) return pointHit(e, q);
        if ((flags & HIT_SYNC_ONLY) || (kerf && !(flags & HIT_KERF_SEGMENTS))) continue;
        for (gpoint *f = first, *g = first->Next(); g; f = g, g = g->Next()) {
            if (!SegmentNear(f->x, f->y, g->x, g->y, b, p, pickTolerance, minLength)) continue;
            const float df = Distance(p, f), dg = Distance(p, g);
            hitElement = static_cast<CutElement *>(e);
            hitSegmentStart = df < dg ? f : g;
            hitSegmentEnd = df < dg ? g : f;
            if (df < pickTolerance)
                hitPoint = f;
            else if (dg < pickTolerance)
                hitPoint = g;
            return 1;
        }
    }
    return 0;
}
