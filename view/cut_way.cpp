// The cut way of every layer: from the layer's start point along the lead-in of the first object,
// around its kerf path, into the inner contours linked from points of that path, on to the next
// object in cut order, and along the lead-out of the last object to the layer's end point. It is
// drawn by exclusive-or in the overlay, and the cut-way tool picks its points and segments.
//
// The walk writes to the drawing, on every paint: unset start and end points become the block's
// corners moved by 5 mm, path ends are joined to the positions they connect, lead-outs of all but
// a layer's last object are emptied, and links that cannot be followed are dropped. An element
// is walked at most once a pass, and marked as walked before its own kerf path, so that links
// that lead round in a circle end.
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "platform/kit/display.h"
#include "ui/layer_bar.h"
#include "view/drawing_window.h"
#include "view/view_palettes.h"

namespace {

// The point each end of a lead-in or lead-out was last joined to, as the last walk found it.
std::unordered_map<const gpoint *, gpoint *> pathJoints;

constexpr int16_t kSideB = OF_B_SIDE;
constexpr int kMarkFont = 3;
constexpr int kStopFont = 4;
// Start marks closer than this (pixels, in x and in y) share one text; end marks likewise.
constexpr float kStartMarksApart = 7;
constexpr float kEndMarksApart = 10;
// Contour mode bits: the lead-out instead of the lead-in; the point test instead of segments.
constexpr int16_t kLeadOut = 0x01;
constexpr int16_t kPoints = 0x02;

bool Unset(const gpoint &p) {
    return p.x == 0 && p.y == 0;
}
bool Same(const gpoint &p) {
    return p.x == -1 && p.y == -1;
}
void Take(gpoint &to, const gpoint &from) {
    to.x = from.x;
    to.y = from.y;
}
void SetAt(gpoint &p, CornerPoint c, float dx, float dy) {
    p.x = c.x + dx;
    p.y = c.y + dy;
}

bool Shown(const Element *e) {
    return !layerBar || layerBar->ObjectVisible(e);
}

// The kerf path, or the contour while the element has no kerf path.
const P_LIST &Path(const CutElement *e) {
    return e->kerfPath.First() ? e->kerfPath : e->contour;
}

class CutWay {
public:
    CutWay(GWIN &window, bool testing, const UI_REGION &area)
        : w(window), test(testing), clip(area), display(UI_WINDOW_OBJECT::display) {}

    // The layer's way when it can be walked: it is on, every shown element of it is prepared
    // and it has a first element.
    bool Begin(EbenenCfg *layer);
    void Paint();
    bool Test();

private:
    CutElement *FirstInCutOrder();
    CutElement *NextInCutOrder(uint16_t n);
    int DrawElements(CutElement *e, int16_t mode, gpoint *&posA, gpoint *&posB);
    gpoint *DrawContour(CutElement *e, int16_t mode, gpoint *other);
    gpoint *SegmentHit(CutElement *e, P_LIST &path, gpoint *from, gpoint *to);
    void StartPoints();
    void EndPoints();
    void Marks(gpoint *a, gpoint *b, float apart, const char *texts[4], bool start);
    // Walks the layer's elements from the start points; true when the test found something.
    bool Walk(int16_t mode);
    void Line(float x1, float y1, float x2, float y2, const UI_PALETTE *p) const;
    void Square(ViewPoint s, int n, const UI_PALETTE *p) const;
    void Text(int x, int y, const char *text, const UI_PALETTE *p, int font) const;
    ViewPoint Screen(const gpoint *p, uint16_t side) const {
        return {w.WorldToScreenXFSide(p->x, side, L), w.WorldToScreenYFSide(p->y, side, L)};
    }

    GWIN &w;
    bool test;
    UI_REGION clip;
    UI_DISPLAY *display;
    EbenenCfg *L = nullptr;
    CutElement *F = nullptr, *Fp = nullptr;
    CutElement *La = nullptr, *Lp = nullptr;
    gpoint *sA = nullptr, *sB = nullptr, *eA = nullptr, *eB = nullptr;
    std::unordered_set<const CutElement *> walked;
};

std::vector<CutElement *> LayerElements(const ElementListe *list, uint8_t layer) {
    std::vector<CutElement *> out;
    if (!list) return out;
    for (Element *e = list->FirstElement(); e; e = e->NextElement())
        if (e->layer == layer)
            if (auto *c = dynamic_cast<CutElement *>(e)) out.push_back(c);
    return out;
}

CutElement *AContour(CutElement *e) {
    if (e && e->IsBSide())
        if (CutElement *p = e->Partner()) return p;
    return e;
}

CutElement *CutWay::FirstInCutOrder() {
    walked.clear();
    CutElement *best = nullptr;
    for (CutElement *c : LayerElements(w.objectList, L->number))
        if (!best || uint16_t(c->cutNumber) < uint16_t(best->cutNumber)) best = c;
    return AContour(best);
}

CutElement *CutWay::NextInCutOrder(uint16_t n) {
    CutElement *best = nullptr;
    for (CutElement *c : LayerElements(w.objectList, L->number)) {
        if (walked.count(c) || uint16_t(c->cutNumber) < n) continue;
        if (!best || uint16_t(c->cutNumber) < uint16_t(best->cutNumber)) best = c;
    }
    return AContour(best);
}

bool CutWay::Begin(EbenenCfg *layer) {
    L = layer;
    if (L->mode & LAYER_SWITCHED_OFF) return false;
    for (CutElement *c : LayerElements(w.objectList, L->number))
        if (Shown(c) && !c->kerfPath.First()) return false;
    F = FirstInCutOrder();
    if (!F) return false;
    Fp = F->Partner();
    return true;
}

void CutWay::Line(float x1, float y1, float x2, float y2, const UI_PALETTE *p) const {
    const int width = w.toolWord == TW_CUT_WAY ? 1 : -1;
    ViewLineFloat(w.screenID, x1, y1, x2, y2, p, width, true, &clip);
}

void CutWay::Square(ViewPoint s, int n, const UI_PALETTE *p) const {
    if (!display) return;
    const int k = n / 2, x = int(std::lround(s.x)), y = int(std::lround(s.y));
    const UI_REGION r{int16_t(x - k), int16_t(y - k), int16_t(x + k), int16_t(y + k)};
    display->Rectangle(w.screenID, r, p, 1, false, true, &clip);
}

void CutWay::Text(int x, int y, const char *text, const UI_PALETTE *p, int font) const {
    if (!display) return;
    UI_PALETTE colour = *p;
    colour.colorForeground = uint16_t(~colour.colorForeground & 15);
    display->Text(w.screenID, x, y, text, &colour, -1, false, true, &clip, font);
}

// The segment from-to of the element's path under the pick point: the hit members name it, and
// the answer is its far end.
gpoint *CutWay::SegmentHit(CutElement *e, P_LIST &path, gpoint *from, gpoint *to) {
    if (!w.PointNearSegment(from->x, from->y, to->x, to->y, e->flags & OF_B_SIDE, L))
        return nullptr;
    w.hitPointList = &path;
    w.hitSegmentStart = from;
    w.hitSegmentEnd = to;
    w.hitPoint = nullptr;
    w.hitElement = e;
    return to;
}

gpoint *CutWay::DrawContour(CutElement *e, int16_t mode, gpoint *other) {
    P_LIST &path = (mode & kLeadOut) ? e->leadOut : e->leadIn;
    if (test) {
        w.hitPointList = nullptr;
        w.hitContour = mode;
    } else if (!Shown(e)) {
        return nullptr;
    }
    const EbenenCfg *layer = layerList.Find(e->layer);
    if (!layer) return nullptr;
    const uint16_t side = e->flags & OF_B_SIDE;
    w.drawSide = int16_t(side);
    const UI_PALETTE palette = XorLayerPalette(e->layer, int16_t(side));
    if (!path.First()) {
        const P_LIST &kerf = Path(e);
        gpoint *end = (mode & kLeadOut) ? kerf.Last() : kerf.First();
        if (!end || !other) return nullptr;
        gpoint *from = (mode & kLeadOut) ? end : other;
        gpoint *to = (mode & kLeadOut) ? other : end;
        if (test && (mode & kPoints)) {
            // Only a layer point that the way really uses can be picked.
            const bool layerPoint =
                other >= &L->referencePoints[0] && other <= &L->referencePoints[3];
            if (layerPoint && w.PointNearPoint(other->x, other->y, side, L)) {
                w.hitPoint = other;
                w.hitLayer = L;
                return other;
            }
        } else if (test) {
            return SegmentHit(e, path, from, to);
        } else if (w.CutWayFilter(from) || w.CutWayFilter(to)) {
            const ViewPoint a = Screen(from, side), b = Screen(to, side);
            Line(a.x, a.y, b.x, b.y, &palette);
        }
        return nullptr;
    }
    for (gpoint *o = path.First(); o; o = o->Next()) {
        if (mode & kPoints) {
            if (test && w.PointNearPoint(o->x, o->y, side, L)) {
                w.hitPointList = &path;
                w.hitPoint = o;
                w.hitElement = e;
                return o;
            }
            continue;
        }
        gpoint *t = o->Previous();
        if (!t) continue;
        if (test) {
            if (gpoint *hit = SegmentHit(e, path, t, o)) return hit;
        } else if (w.CutWayFilter(t) || w.CutWayFilter(o)) {
            const ViewPoint a = Screen(t, side), b = Screen(o, side);
            Line(a.x, a.y, b.x, b.y, &palette);
            if (t->flags & PF_STOP) {
                Square(a, 5, &palette);
                const int width = display ? display->TextWidth("P", kStopFont) : 0;
                Text(int(a.x) - (width + 5), int(a.y) - 3, "P", &palette, kStopFont);
            }
            if (t->Previous() && t->Next()) Square(a, 3, &palette);
        }
    }
    return nullptr;
}

int CutWay::DrawElements(CutElement *e, int16_t mode, gpoint *&posA, gpoint *&posB) {
    CutElement *p = e->Partner();
    walked.insert(e);
    if (p) walked.insert(p);
    GWIN::SetPathEnds(e->leadIn, posA, Path(e).First());
    if (p) GWIN::SetPathEnds(p->leadIn, posB, Path(p).First());
    if (gpoint *hit = DrawContour(e, mode, posA); test && hit) {
        posA = hit;
        return -1;
    }
    if (p)
        if (gpoint *hit = DrawContour(p, mode, posB); test && hit) {
            posB = hit;
            return -1;
        }
    const P_LIST &own = Path(e);
    const P_LIST &other = p ? Path(p) : own;
    for (gpoint *a = own.First(), *b = other.First(); a && b; a = a->Next(), b = b->Next()) {
        gpoint *c = GWIN::JoinedPoint(e, a);
        if (c->link) {
            // The link names an object by its id; it is followed only to that object (or its A
            // contour), when it lies on this layer and has not been walked yet.
            CutObject *o = w.objectList ? w.objectList->FindById(c->link) : nullptr;
            auto *target = dynamic_cast<CutElement *>(o);
            CutElement *m = target ? NextInCutOrder(uint16_t(target->cutNumber)) : nullptr;
            if (m && m != e && (m == target || m == target->Partner())) {
                m->leadOut.Destroy();
                posA = a;
                posB = b;
                if (DrawElements(m, mode, posA, posB) == -1) return -1;
            } else {
                c->link = 0;
            }
        }
        posA = a;
        posB = b;
    }
    return uint16_t(e->cutNumber) + 1;
}

void CutWay::StartPoints() {
    gpoint &startA = L->referencePoints[0], &startB = L->referencePoints[1];
    if (Unset(startA)) {
        SetAt(startA, workpieceBlock.ALowerLeft(), -5, 5);
        GWIN::SetPathEnds(F->leadIn, &startA, Path(F).First());
    }
    if (F->leadIn.First()) {
        GWIN::SetPathEnds(F->leadIn, nullptr, Path(F).First());
        sA = F->leadIn.First();
        Take(startA, *sA);
    } else {
        sA = &startA;
    }
    sB = nullptr;
    if (!Fp) return;
    if (Unset(startB)) {
        SetAt(startB, workpieceBlock.BLowerLeft(), -5, 5);
        GWIN::SetPathEnds(Fp->leadIn, &startB, Path(Fp).First());
    }
    if (Fp->leadIn.First()) {
        GWIN::SetPathEnds(Fp->leadIn, nullptr, Path(Fp).First());
        sB = Fp->leadIn.First();
        Take(startB, *sB);
    } else {
        sB = Same(startB) ? &startA : &startB;
    }
}

void CutWay::EndPoints() {
    gpoint &endA = L->referencePoints[2], &endB = L->referencePoints[3];
    eA = eB = nullptr;
    if (Unset(endA)) {
        SetAt(endA, workpieceBlock.ALowerRight(), 5, 5);
        GWIN::SetPathEnds(La->leadOut, Path(La).Last(), &endA);
    }
    if (Same(endA)) return;
    GWIN::SetPathEnds(La->leadOut, Path(La).Last(), nullptr);
    if (La->leadOut.First()) {
        eA = La->leadOut.Last();
        Take(endA, *eA);
    } else {
        eA = &endA;
    }
    if (!Lp) {
        endB = gpoint(-1, -1);
        return;
    }
    if (Unset(endB)) {
        SetAt(endB, workpieceBlock.BLowerRight(), 5, 5);
        GWIN::SetPathEnds(Lp->leadOut, Path(Lp).Last(), &endB);
    } else if (Same(endB)) {
        GWIN::SetPathEnds(Lp->leadOut, Path(Lp).Last(), &endA);
    }
    if (!Same(endB)) GWIN::SetPathEnds(Lp->leadOut, Path(Lp).Last(), nullptr);
    if (Lp->leadOut.First() && !Same(endB)) {
        eB = Lp->leadOut.Last();
        Take(endB, *eB);
    } else {
        eB = Same(endB) ? &endA : &endB;
    }
}

// texts: single, shared, A, B.
void CutWay::Marks(gpoint *a, gpoint *b, float apart, const char *texts[4], bool start) {
    if (!w.CutWayFilter(a) && !(b && w.CutWayFilter(b))) return;
    const ViewPoint pa = Screen(a, 0);
    const ViewPoint pb = b ? Screen(b, kSideB) : pa;
    const char *textA = texts[0], *textB = nullptr;
    if (b) {
        if (std::fabs(pa.x - pb.x) > apart || std::fabs(pa.y - pb.y) > apart) {
            textA = texts[2];
            textB = texts[3];
        } else {
            textA = texts[1];
            // The shared point shows as picked on both sides, unless both sides use the one
            // layer point, which is then moved once.
            if (start && w.hitPoint == a && Same(L->referencePoints[1]) && !w.hitSegmentStart &&
                b != a)
                w.hitSegmentStart = b;
        }
    }
    const UI_PALETTE *label = w.toolWord == TW_CUT_WAY ? &labelPaletteBlack : &labelPaletteGrey;
    const UI_PALETTE *box = ColourPalette(7);
    auto mark = [&](ViewPoint s, const char *text) {
        Square(s, 5, box);
        const int width = display ? display->TextWidth(text, kMarkFont) : 0;
        Text(int(s.x) - (width + 4), int(s.y) - 3, text, label, kMarkFont);
    };
    CutElement *first = start ? F : La, *partner = start ? Fp : Lp;
    if (Shown(first)) mark(pa, textA);
    if (partner && Shown(partner) && (textB || !Shown(first))) mark(pb, textB ? textB : textA);
}

bool CutWay::Walk(int16_t mode) {
    gpoint *posA = sA, *posB = sB ? sB : sA;
    CutElement *prev = nullptr;
    for (CutElement *e = F; e;) {
        const int n = DrawElements(e, mode, posA, posB);
        if (n == -1) return true;
        prev = e;
        e = NextInCutOrder(uint16_t(n));
        if (e) {
            prev->leadOut.Destroy();
            if (CutElement *p = prev->Partner()) p->leadOut.Destroy();
        }
    }
    La = prev;
    Lp = La ? La->Partner() : nullptr;
    return false;
}

void CutWay::Paint() {
    StartPoints();
    static const char *starts[4] = {"S", "SAB", "SA", "SB"};
    static const char *ends[4] = {"E", "EAB", "EA", "EB"};
    Marks(sA, sB, kStartMarksApart, starts, true);
    Walk(0);
    if (!La) return;
    EndPoints();
    if (!eA) return;
    DrawContour(La, kLeadOut, eA);
    if (Lp) DrawContour(Lp, kLeadOut, eB);
    Marks(eA, Lp ? eB : nullptr, kEndMarksApart, ends, false);
}

bool CutWay::Test() {
    StartPoints();
    if (Walk(kPoints)) return true;
    if (!La) return false;
    EndPoints();
    if (eA) {
        if (DrawContour(La, kLeadOut | kPoints, eA)) return true;
        if (Lp && DrawContour(Lp, kLeadOut | kPoints, eB)) return true;
    }
    FirstInCutOrder();
    if (Walk(0)) return true;
    if (eA && !Same(L->referencePoints[2])) {
        if (DrawContour(La, kLeadOut, eA)) return true;
        if (Lp && DrawContour(Lp, kLeadOut, eB)) return true;
    }
    return false;
}

} // namespace

void GWIN::SetPathEnds(P_LIST &path, gpoint *first, gpoint *last) {
    if (path.Count() < 2) return;
    if (first) {
        path.First()->x = first->x;
        path.First()->y = first->y;
        pathJoints[path.First()] = first;
    }
    if (last) {
        path.Last()->x = last->x;
        path.Last()->y = last->y;
        pathJoints[path.Last()] = last;
    }
}

gpoint *GWIN::PathJoint(const gpoint *end) {
    auto found = pathJoints.find(end);
    return found == pathJoints.end() ? nullptr : found->second;
}

gpoint *GWIN::JoinedPoint(const CutElement *element, gpoint *point) {
    if (!point || !element || point->link == 0 || !(point->flags & (PF_KERF | PF_PROJECTED)))
        return point;
    gpoint *c = element->contour.Get(PointIndexFromLink(point->link));
    return c ? c : point;
}

void GWIN::DrawCutWay(const UI_REGION &clip) {
    pathJoints.clear();
    for (EbenenCfg *layer = layerList.First(); layer; layer = layer->Next()) {
        CutWay way(*this, false, clip);
        if (way.Begin(layer)) way.Paint();
    }
}

int GWIN::HitTestAt(const UI_EVENT &event) {
    SetPickPoint(event.position.column, event.position.line);
    hitLayer = nullptr;
    hitElement = nullptr;
    hitPoint = nullptr;
    hitSegmentStart = hitSegmentEnd = nullptr;
    pathJoints.clear();
    for (EbenenCfg *layer = layerList.First(); layer; layer = layer->Next()) {
        if (layerBar && !layerBar->LayerShown(layer->number)) continue;
        CutWay way(*this, true, drawArea);
        if (way.Begin(layer) && way.Test()) return 1;
    }
    hitPointList = nullptr;
    return 0;
}
