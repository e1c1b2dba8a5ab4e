// Groups: children, transforms, the group record, and the finishing of imports.
#include "document/group.h"

#include <cmath>
#include <vector>

#include "document/cut_element.h"
#include "document/dpoint.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/import_list.h"
#include "document/orientation.h"

namespace {

double Dist2(const gpoint *a, float x, float y) {
    double dx = double(a->x) - x, dy = double(a->y) - y;
    return dx * dx + dy * dy;
}

// Every element of a group, depth first.
void CollectElements(Gruppe *g, std::vector<Element *> &out) {
    for (CutObject *c = g->First(); c; c = c->Next()) {
        if (c->IsElement())
            out.push_back(static_cast<Element *>(c));
        else
            CollectElements(static_cast<Gruppe *>(c), out);
    }
}

// Moves all points of from to the end of to.
void AppendPoints(P_LIST &to, P_LIST &from) {
    // The two lists must differ: with one list for both, the loop would not end.
    while (gpoint *p = from.First()) {
        from.Remove(p);
        to.Add(p);
    }
}

// Among the elements after e on its layer, the one whose first point (or last, with last) lies
// nearest to s and nearer than bestD, which then holds its squared distance; null for none.
Element *NearestEnd(Element *e, const gpoint *s, bool last, double &bestD) {
    Element *best = nullptr;
    // The caller's bestD is the limit to beat, so a second call with the same variable finds an
    // end only if it is nearer still. A distance of 0 cannot be beaten, which ends the search
    // early.
    for (CutObject *c = e->Next(); c && bestD > 0; c = c->Next()) {
        if (!c->IsElement()) continue;
        Element *ce = static_cast<Element *>(c);
        const gpoint *end = last ? ce->contour.Last() : ce->contour.First();
        if (ce->layer != e->layer || !end) continue;
        double d = Dist2(end, s->x, s->y);
        if (d < bestD) bestD = d, best = ce;
    }
    return best;
}

} // namespace

Gruppe::Gruppe() : CutObject(KIND_GROUP) {
    id = ++objectIdCounter;
}

Gruppe::~Gruppe() {
    Destroy();
}

void Gruppe::Add(CutObject *object) {
    if (object->IsElement()) {
        Element *e = static_cast<Element *>(object);
        // Despite its name, nextCutNumber holds the highest number so far. At 7, an element
        // without a number gets 8; one that arrives with 12 raises the counter to 12, so the next
        // new one gets 13.
        if (e->cutNumber == 0)
            e->cutNumber = ++elementList.nextCutNumber;
        else
            elementList.nextCutNumber = MaxShort(elementList.nextCutNumber, e->cutNumber);
    }
    BoxAddBox(box, object->box);
    UI_LIST::Add(object);
    object->parent = this;
}

CutObject *Gruppe::RemoveChild(CutObject *object) {
    return static_cast<CutObject *>(UI_LIST::Remove(object));
}

Element *Gruppe::FirstElement() {
    // An empty group among the children does not hide the elements behind it.
    for (CutObject *c = First(); c; c = c->Next())
        if (Element *e = c->FirstElement()) return e;
    return nullptr;
}

CutObject *Gruppe::FindById(uint32_t wanted) {
    if (wanted == 0) return nullptr;
    if (id == wanted) return this;
    for (CutObject *c = First(); c; c = c->Next())
        if (CutObject *found = c->FindById(wanted)) return found;
    return nullptr;
}

// Takes the children's boxes as they stand, so children must be brought up to date before their
// group.
void Gruppe::RecalcBox() {
    BoxSetEmpty(box);
    for (CutObject *c = First(); c; c = c->Next())
        BoxAddBox(box, c->box);
}

void Gruppe::IncludeBox(CutObject *object) {
    BoxAddBox(box, object->box);
}

void Gruppe::Move(float dx, float dy) {
    for (CutObject *c = First(); c; c = c->Next())
        c->Move(dx, dy);
    box.left += dx;
    box.right += dx;
    box.top += dy;
    box.bottom += dy;
    RecalcBox();
    documentModified = 1;
}

// x0 and y0 are where the group's lower left corner lands. A child keeps its scaled offset from
// that corner: with the group's left at 10, a child's left at 30, sx 2 and x0 5, the child goes to
// (30 - 10) * 2 + 5 = 45.
void Gruppe::Scale(float x0, float y0, float sx, float sy) {
    // The old corner is saved first, because the box is emptied and refilled while the children
    // still need it.
    float left = box.left, bottom = box.bottom;
    BoxSetEmpty(box);
    for (CutObject *c = First(); c; c = c->Next()) {
        c->Scale((c->box.left - left) * sx + x0, (c->box.bottom - bottom) * sy + y0, sx, sy);
        BoxAddBox(box, c->box);
    }
    documentModified = 1;
}

void Gruppe::Rotate(float x0, float y0, double sin, double cos) {
    BoxSetEmpty(box);
    for (CutObject *c = First(); c; c = c->Next()) {
        c->Rotate(x0, y0, sin, cos);
        BoxAddBox(box, c->box);
    }
    documentModified = 1;
}

namespace {

// The box of a group mirrored at x = (a + b) / 2, or at y = (a + b) / 2: its children mirror
// themselves, the group's box follows without being recomputed.
void MirrorBoxX(Box &box, float a, float b) {
    // a + b is twice the axis, so x goes to a + b - x. With a = 0, b = 10 and a box from 2 to 5,
    // the sides become 8 and 5; minimum and maximum then put them in order again.
    float l = a + b - box.left, r = a + b - box.right;
    box.left = MinFloat(l, r);
    box.right = MaxFloat(l, r);
}

void MirrorBoxY(Box &box, float a, float b) {
    float t = a + b - box.top, bo = a + b - box.bottom;
    box.top = MaxFloat(t, bo);
    box.bottom = MinFloat(t, bo);
}

} // namespace

void Gruppe::MirrorX(float a, float b) {
    for (CutObject *c = First(); c; c = c->Next())
        c->MirrorX(a, b);
    MirrorBoxX(box, a, b);
    documentModified = 1;
}

void Gruppe::MirrorXKeepDirection(float a, float b) {
    for (CutObject *c = First(); c; c = c->Next())
        c->MirrorXKeepDirection(a, b);
    MirrorBoxX(box, a, b);
    documentModified = 1;
}

void Gruppe::MirrorY(float a, float b) {
    for (CutObject *c = First(); c; c = c->Next())
        c->MirrorY(a, b);
    MirrorBoxY(box, a, b);
    documentModified = 1;
}

CutObject *Gruppe::Duplicate(float dx, float dy, const DuplicateOptions &options) {
    Gruppe *copy = new Gruppe;
    // The children are copied without an offset because Move below shifts the whole group; passing
    // dx and dy here too would move them twice.
    for (CutObject *c = First(); c; c = c->Next())
        copy->Add(c->Duplicate(0, 0, options));
    copy->box = box;
    copy->Move(dx, dy);
    documentModified = 1;
    return copy;
}

void Gruppe::Save(j8ofstream &s, int16_t mode) {
    CutObject::Save(s, mode);
    // The count is stored as a signed short. Too large a group fails the stream, since a wrong
    // count would make a reader misplace everything behind it.
    if (Count() > kMaxStoredPoints) {
        s.SetState(j8ofstream::STATE_FAIL | j8ofstream::STATE_BAD);
        return;
    }
    s.WriteShort(int16_t(Count()));
    for (CutObject *c = First(); c; c = c->Next()) {
        s.WriteShort(c->kind);
        c->Save(s, mode);
    }
}

void Gruppe::Load(j8ifstream &s, int16_t mode) {
    LoadChildren(s, mode, 0);
}

bool Gruppe::LoadChildren(j8ifstream &s, int16_t mode, int depth) {
    CutObject::Load(s, mode);
    // A restore in place replaces the children instead of adding to them.
    Destroy();
    int16_t count = 0;
    s.ReadShort(count);
    for (int i = 0; i < count && s.Good(); i++) {
        int16_t kind = -1;
        s.ReadShort(kind);
        if (!s.Good()) break;
        CutObject *child = LoadObjectRecord(s, kind, mode, depth + 1);
        if (!child) break;
        // UI_LIST::Add bypasses Gruppe::Add, so loading neither extends the box read from the
        // record nor hands out cut numbers.
        UI_LIST::Add(child);
        child->parent = this;
    }
    return s.Good();
}

// The object is returned even when its record broke off half way, so callers have to check the
// stream as well as the pointer.
CutObject *LoadObjectRecord(j8ifstream &s, int16_t kind, int16_t mode, int depth) {
    if (kind == KIND_ELEMENT) {
        CutElement *e = NewCutElement();
        // The constructor took an id of its own; the record brings the real one.
        if (mode != LOAD_IMPORT) objectIdCounter--;
        e->Load(s, mode);
        return e;
    }
    if (kind == KIND_GROUP) {
        if (depth > kMaxGroupDepth) {
            s.SetError();
            return nullptr;
        }
        Gruppe *g = new Gruppe;
        if (mode != LOAD_IMPORT) objectIdCounter--;
        g->LoadChildren(s, mode, depth);
        return g;
    }
    // Records carry no length: nothing behind an unknown kind can be read.
    s.SetError();
    return nullptr;
}

// The lines are taken as endless, so nearly parallel ones can meet far away; the limit on both
// distances prevents a spike there. With t = 0.01, a line from (0, 0) to a = (9.95, 0) and one
// from (10, 10) to b = (10, 0.05) meet at (10, 0). Both squared distances are 0.0025, so a and b
// move there.
void MeetEndSegments(gpoint *a, const gpoint *a2, gpoint *b, const gpoint *b2, double t) {
    uint8_t flags = 0;
    dpoint i = IntersectLines({a->x, a->y}, {a2->x, a2->y}, {b->x, b->y}, {b2->x, b2->y}, &flags);
    if (!flags) return;
    double da = (i.x - a->x) * (i.x - a->x) + (i.y - a->y) * (i.y - a->y);
    double db = (i.x - b->x) * (i.x - b->x) + (i.y - b->y) * (i.y - b->y);
    if (da > t || db > t) return;
    a->x = b->x = float(i.x);
    a->y = b->y = float(i.y);
}

Element *Gruppe::JoinAtStart(Element *e, double t) {
    gpoint *s = e->contour.First();
    if (!s) return nullptr;
    double bestD = 3.37e38;
    Element *c = NearestEnd(e, s, false, bestD);
    if (c && bestD <= t) {
        if (e->contour.Count() > 1 && c->contour.Count() > 1)
            MeetEndSegments(e->contour.First(), e->contour.First()->Next(), c->contour.First(),
                            c->contour.First()->Next(), t);
        // With e = A B C and c = D E F, where D lies near A, reversing e and appending c yields C
        // B A D E F.
        e->Reverse();
        AppendPoints(e->contour, c->contour);
        return Absorb(e, c);
    }
    c = NearestEnd(e, s, true, bestD);
    if (c && bestD <= t) {
        if (e->contour.Count() > 1 && c->contour.Count() > 1)
            MeetEndSegments(e->contour.First(), e->contour.First()->Next(), c->contour.Last(),
                            c->contour.Last()->Previous(), t);
        // Here F lies near A. All points gather in c and then return to e, giving D E F A B C
        // while e stays the surviving object.
        AppendPoints(c->contour, e->contour);
        AppendPoints(e->contour, c->contour);
        return Absorb(e, c);
    }
    return nullptr;
}

Element *Gruppe::JoinAtEnd(Element *e, double t) {
    gpoint *s = e->contour.Last();
    if (!s) return nullptr;
    double bestD = 3.37e38;
    Element *c = NearestEnd(e, s, false, bestD);
    if (c && bestD <= t) {
        if (e->contour.Count() > 1 && c->contour.Count() > 1)
            MeetEndSegments(c->contour.First(), c->contour.First()->Next(), e->contour.Last(),
                            e->contour.Last()->Previous(), t);
        AppendPoints(e->contour, c->contour);
        return Absorb(e, c);
    }
    c = NearestEnd(e, s, true, bestD);
    if (c && bestD <= t) {
        if (e->contour.Count() > 1 && c->contour.Count() > 1)
            MeetEndSegments(c->contour.Last(), c->contour.Last()->Previous(), e->contour.Last(),
                            e->contour.Last()->Previous(), t);
        // Taking c from its end backwards reverses it: A B C and D E F, with F near C, become A B
        // C F E D.
        while (gpoint *p = c->contour.Last()) {
            c->contour.Remove(p);
            e->contour.Add(p);
        }
        return Absorb(e, c);
    }
    return nullptr;
}

Element *Gruppe::Absorb(Element *e, Element *joined) {
    // The points have already moved to e, so joined is empty here. The survivor is e because
    // JoinContours stands on it while walking the list.
    RemoveChild(joined);
    delete joined;
    e->RecalcBox();
    return e;
}

void Gruppe::JoinContours() {
    // Squared to match Dist2; at distance 0, ends join when they coincide exactly.
    double t = double(importParams.joinDistance) * double(importParams.joinDistance);
    for (CutObject *c = First(); c; c = c->Next()) {
        if (!c->IsElement()) continue;
        Element *e = static_cast<Element *>(c);
        if (e->IsClosed() || !e->contour.First()) continue;
        // A join gives e a new end that may meet a further contour. The loops terminate because
        // each success removes one element from the group.
        while (JoinAtStart(e, t)) {}
        while (JoinAtEnd(e, t)) {}
        gpoint *first = e->contour.First(), *last = e->contour.Last();
        if (Dist2(first, last->x, last->y) <= t && e->PointCount() > 2) {
            // The corner at the seam: both end points onto the meeting of the two end segments.
            MeetEndSegments(first, first->Next(), last, last->Previous(), t);
            // MeetEndSegments may have moved nothing, so last is set onto first in any case; the
            // closed test below compares coordinates exactly.
            last->x = first->x;
            last->y = first->y;
            e->RecalcBox();
        }
        if (e->contour.Count() >= 3 && first->x == last->x && first->y == last->y)
            e->flags |= OF_CLOSED;
    }
}

// Does one step of a nearest-neighbour sort: the elements before from are already in order, and x,
// y is where the path has arrived. A closed contour may start at any of its points, an open one at
// either end.
Element *Gruppe::OrderByNearest(Element *from, float &x, float &y) {
    Element *best = nullptr;
    gpoint *bestPoint = nullptr;
    int bestIndex = 0;
    double bestD = 3.37e38;
    for (CutObject *c = from; c; c = c->Next()) {
        if (!c->IsElement()) continue;
        Element *e = static_cast<Element *>(c);
        if (e->IsClosed()) {
            int i = 0;
            for (gpoint *p = e->contour.First(); p; p = p->Next(), i++) {
                double d = Dist2(p, x, y);
                if (d < bestD) bestD = d, best = e, bestPoint = p, bestIndex = i;
            }
        } else if (gpoint *first = e->contour.First()) {
            double d = Dist2(first, x, y);
            if (d < bestD) bestD = d, best = e, bestPoint = first, bestIndex = 0;
            gpoint *last = e->contour.Last();
            d = Dist2(last, x, y);
            if (d < bestD) bestD = d, best = e, bestPoint = last, bestIndex = 1;
        }
    }
    if (!best) return nullptr;
    if (bestPoint != best->contour.First()) {
        if (best->IsClosed())
            best->SetStartPoint(bestIndex);
        else
            best->Reverse();
    }
    // With P Q R, from = P and Q nearest, the order becomes Q P R and P is returned, so P and R
    // remain to be sorted.
    if (best != from) {
        RemoveChild(best);
        AddBefore(best, from);
    }
    x = best->contour.Last()->x;
    y = best->contour.Last()->y;
    for (CutObject *c = best->Next(); c; c = c->Next())
        if (c->IsElement()) return static_cast<Element *>(c);
    return nullptr;
}

// Scaling comes first so that the join distance applies to final coordinates. Elements in nested
// groups are scaled and cleaned too, but joining and ordering work on direct children.
void Gruppe::FinishImport() {
    documentModified = 1;
    // At 100 percent and a resolution of 0.025, sx is 0.025 and an imported coordinate of 4000
    // becomes 100.
    float sx = float(unsigned(importParams.xScalePercent) * importParams.resolution / 100.0);
    float sy = float(unsigned(importParams.yScalePercent) * importParams.resolution / 100.0);
    if (sx == 0 || sy == 0) sx = sy = 1.0f;
    std::vector<Element *> elements;
    CollectElements(this, elements);
    for (Element *e : elements) {
        for (gpoint *p = e->contour.First(); p; p = p->Next())
            p->x *= sx, p->y *= sy;
        e->box.left *= sx;
        e->box.right *= sx;
        e->box.top *= sy;
        e->box.bottom *= sy;
    }
    box.left *= sx;
    box.right *= sx;
    box.top *= sy;
    box.bottom *= sy;

    // With this flag contours join even at distance 0 and are then ordered from the origin;
    // without it, a nonzero distance joins them in their existing order.
    if (importParams.flags & IMPORT_JOIN) {
        JoinContours();
        float x = 0, y = 0;
        Element *from = nullptr;
        for (CutObject *c = First(); c && !from; c = c->Next())
            if (c->IsElement()) from = static_cast<Element *>(c);
        while (from)
            from = OrderByNearest(from, x, y);
    } else if (importParams.joinDistance != 0) {
        JoinContours();
    }

    // Joining may have deleted elements, so the pointers collected earlier can no longer be used.
    elements.clear();
    CollectElements(this, elements);
    for (Element *e : elements) {
        e->flags |= OF_BOX_CHANGED;
        e->RecalcBox();
    }
    RecalcBox();
    // MeetEndSegments leaves two points on one spot at a seam, so duplicates are removed after
    // joining and before classification.
    for (Element *e : elements)
        e->RemoveDuplicatePoints();
    for (Element *e : elements)
        e->ClassifyPoints();
    for (Element *e : elements)
        ContourOrientation(e->contour, e->flags);
}
