// Polygon engine data model: construction, copies, preparation and tests of contours, polygons
// and sets.
#include "geometry/polygon_set.h"

#include <cmath>
#include <vector>

#include "geometry/polygon_intersect.h"
#include "geometry/polygon_sweep.h"

// Builds, edits, copies and tests contours, polygons and sets, all kept as linked rings or lists.
// A contour grows by linking vertices in front of its embedded head; Measure then sets the box and
// orient that the later steps read. Containment tests reject by box first, and adding or removing
// a contour chooses its path by orient, so a contour has to be measured before it goes into a set.
// When adding a contour fails, it is left unlinked and stays with the caller. Ring walks run until
// they meet their starting node again, so every node must be linked, if only to itself.
VNode *VNodeCreate(const PolyPoint &p) {
    VNode *v = new VNode(p);
    v->next = v->prev = v;
    return v;
}

// ---- contours ----

void PLine::FreeVertices() {
    VNode *v = head.next;
    while (v != &head && v != nullptr) {
        VNode *n = v->next;
        delete v;
        v = n;
    }
    // Head is a member and survives; linked to itself it is again a complete one-vertex ring, so
    // freeing a second time finds nothing to delete.
    head.next = head.prev = &head;
}

// Drops the links without deleting anything, so vertices beyond head must be freed first, as
// ClearAndFree does.
void PLine::Clear() {
    next = nullptr;
    flags = 0;
    count = 0;
    measuredArea = 0;
    head.flags = 0;
    head.point = PolyPoint{};
    head.next = head.prev = &head;
    // The default box is inverted (min 1e30, max -1e30), so the first point added sets all four
    // bounds.
    box = PolyBox{};
}

void PLine::ClearAndFree() {
    FreeVertices();
    Clear();
}

// Must not be given head, which the contour holds as a member and every walk uses as its end mark.
// The caller takes over the vertex; count and box are left for a later Measure.
void PLine::RemoveVertex(VNode *v) {
    v->prev->next = v->next;
    v->next->prev = v->prev;
    v->next = v->prev = v;
}

void PLine::Invert() {
    VNode *v = &head;
    do {
        // The old successor is saved because the swap overwrites it. Box and count hold for either
        // direction, while measuredArea keeps the sign of the last Measure.
        VNode *n = v->next;
        v->next = v->prev;
        v->prev = n;
        v = n;
    } while (v != &head);
    orient = orient == ORIENT_CCW ? ORIENT_CW : ORIENT_CCW;
}

void PLine::PreContour() {
    // Repeated points go; head itself stays.
    VNode *v = &head;
    // Each point is compared with the last one kept, not with the one just removed. With x at 0,
    // 0.6e-6 and 1.2e-6 and equal y, the second goes, but the third is 1.2e-6 from the first and
    // stays.
    do {
        VNode *n = v->next;
        while (n != &head && PolyPointsRepeat(v->point, n->point)) {
            RemoveVertex(n);
            delete n;
            n = v->next;
        }
        v = n;
    } while (v != &head);
    FinishPoints();
}

void PLine::FinishPoints() {
    VNode *last = head.prev;
    // In a one-vertex ring the last vertex is head itself, which would match its own point and
    // must not be deleted.
    if (last != &head && PolyPointsRepeat(last->point, head.point)) {
        RemoveVertex(last);
        delete last;
    }
    Measure();
}

void PLine::Measure() {
    count = 0;
    box.minX = box.maxX = head.point.x;
    box.minY = box.maxY = head.point.y;
    double sum = 0;
    // Counted apart from count, which has 16 bits and wraps on very long contours, so the test for
    // three vertices below stays right.
    size_t vertices = 1;
    VNode *v = &head;
    for (;;) {
        VNode *n = v->next;
        // Each edge adds (x1 - x2) * (y1 + y2), which totals twice the signed area. The square
        // (0,0), (1,0), (1,1), (0,1) gives 0 + 0 + 2 + 0 = 2, positive for counter-clockwise.
        // Widening to double comes before the subtraction, so no float rounding enters.
        sum += (double(v->point.x) - n->point.x) * (double(v->point.y) + n->point.y);
        PolyBoxAdd(box, n->point);
        v = n;
        // Leaves only after the closing edge back to head has been summed. Head is not counted, so
        // a square ends with count 3.
        if (n == &head) break;
        ++count;
        ++vertices;
    }
    // A sum of exactly zero gives counter-clockwise; with one or two vertices orient keeps its
    // earlier value.
    measuredArea = sum;
    // Every contour that encloses an area gets its orientation, a triangle too.
    if (vertices >= 3) orient = sum < 0 ? ORIENT_CW : ORIENT_CCW;
}

// Right after edits too, since it does not use count. The limit keeps a question such as "at least
// three?" short: VertexCount(3) stops at the third vertex.
size_t PLine::VertexCount(size_t limit) const {
    size_t n = 1;
    for (const VNode *v = head.next; v != &head && n < limit; v = v->next)
        ++n;
    return n;
}

// Walks the vertices as they are now, so unlike measuredArea it follows edits made since the last
// Measure.
double PLine::DoubleArea() const {
    double sum = 0;
    const VNode *v = &head;
    do {
        const VNode *n = v->next;
        sum += (double(v->point.x) - n->point.x) * (double(v->point.y) + n->point.y);
        v = n;
    } while (v != &head);
    return sum;
}

bool PLine::BoxContainsPoint(const PolyPoint &p) const {
    return box.minX <= p.x && p.x <= box.maxX && box.minY <= p.y && p.y <= box.maxY;
}

bool PLine::BoxContainsBox(const PLine &outer) const {
    return outer.box.minX <= box.minX && box.maxX <= outer.box.maxX && outer.box.minY <= box.minY &&
           box.maxY <= outer.box.maxY;
}

bool PLine::ContainsPoint(const PolyPoint &pt) const {
    // Relies on a current box: after vertices move, Measure must run before this test.
    if (!BoxContainsPoint(pt)) return false;
    bool inside = false;
    const VNode *p = &head;
    do {
        const VNode *q = p->prev;
        // An end at the point's height counts for only one of the two edges passing through it, so
        // a ray through a vertex is not counted twice. Horizontal edges meet neither condition,
        // which keeps the divisor below from being zero.
        if ((p->point.y <= pt.y && pt.y < q->point.y) ||
            (q->point.y <= pt.y && pt.y < p->point.y)) {
            double x = (double(q->point.x) - p->point.x) * (double(pt.y) - p->point.y) /
                           (double(q->point.y) - p->point.y) +
                       p->point.x;
            // Strictly right, so boundary points fall to one side. In the square from 0 to 2, the
            // point (0,1) has only the edge at x = 2 to its right and is inside; (2,1) has none
            // and is outside.
            if (x > pt.x) inside = !inside;
        }
        p = p->next;
    } while (p != &head);
    return inside;
}

// One point of the inner contour stands for all of it, which holds as long as the two contours do
// not cross.
bool PLine::ContainsContour(const PLine &inner) const {
    return inner.BoxContainsBox(*this) && ContainsPoint(inner.head.point);
}

// Whether two non-adjacent edges that meet in one point only touch at vertices from outside
// each other's corners.
static bool EdgesCross(const VNode *a, const VNode *b) {
    PolyPoint p1;
    PolyPoint p2;
    int n = SegmentIntersection(a->point, a->next->point, b->point, b->next->point, p1, p2);
    if (n == 0) return false;
    // Two reported points count as a crossing whatever the corners look like; from here on only p1
    // matters.
    if (n == 2) return true;
    constexpr double kTouch = 1e-6; // mm, Euclidean
    const VNode *va = PolyDistance(p1, a->point) < kTouch         ? a
                      : PolyDistance(p1, a->next->point) < kTouch ? a->next
                                                                  : nullptr;
    const VNode *vb = PolyDistance(p1, b->point) < kTouch         ? b
                      : PolyDistance(p1, b->next->point) < kTouch ? b->next
                                                                  : nullptr;
    // The meeting point lies within at least one edge, away from its ends, so this is no corner
    // touching a corner.
    if (va == nullptr || vb == nullptr) return true;
    // Both corners are tested, as either may reach into the other. The wedge includes its bounds,
    // so a neighbour lying along the other corner's edge counts as a crossing.
    return VertexWedgeContains(va, vb->prev->point) || VertexWedgeContains(va, vb->next->point) ||
           VertexWedgeContains(vb, va->prev->point) || VertexWedgeContains(vb, va->next->point);
}

// Whether two edges of the list that are not neighbours on the contour cross. Notes in the list
// whether any two such edges come within twice the coincidence tolerance of each other.
static bool EdgesSelfIntersect(ContourEdges &list) {
    const std::vector<VNode *> &edges = list.edges;
    bool crosses = false;
    // Edge k starts at the k-th vertex of the ring, so neighbours are told by their numbers
    // without a look at the vertices.
    const int n = int(edges.size());
    // A contour of four edges or fewer has no edges that are not neighbours of a neighbour.
    bool apart = n > 4;
    SweepSortedSelfPairs(list.boxes, [&](int i, int j) {
        int d = i > j ? i - j : j - i;
        // The difference n - 1 marks the closing pair: with five edges, edges 0 and 4 meet at
        // head. Once a crossing is found, the remaining pairs are passed over.
        if (d <= 1 || d == n - 1 || crosses) return;
        const VNode *a = edges[size_t(i)];
        const VNode *b = edges[size_t(j)];
        if (EdgesFarApart(list.lines[size_t(i)], list.lines[size_t(j)])) return;
        if (apart &&
            SegmentsNear(a->point, a->next->point, b->point, b->next->point, 2 * kPolyCoincide))
            apart = false;
        if (EdgesCross(edges[size_t(i)], edges[size_t(j)])) crosses = true;
    });
    // After a crossing the remaining pairs went untested, so the edges may be called apart only
    // when none was found.
    list.apart = apart && !crosses;
    return crosses;
}

bool PLine::SelfIntersects() const {
    // A short contour, as most pieces of a difference are, is tested pair by pair: there are
    // fewer pairs than it takes to sort the boxes.
    constexpr size_t kShort = 12;
    const VNode *ring[kShort];
    size_t n = 0;
    const VNode *v = &head;
    do {
        if (n == kShort) break;
        ring[n++] = v;
        v = v->next;
    } while (v != &head);
    // Up to 11 vertices go pair by pair, at most 11 * 8 / 2 = 44 tests. A ring of exactly 12 fills
    // the array and takes the sweep below.
    if (v == &head && n < kShort) {
        for (size_t i = 0; i < n; ++i) {
            // Answering true makes PolygonValid reject the contour, in step with the sweep path.
            if (!std::isfinite(ring[i]->point.x) || !std::isfinite(ring[i]->point.y)) return true;
        }
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 2; j < n; ++j)
                if (!(i == 0 && j == n - 1) && EdgesCross(ring[i], ring[j])) return true;
        return false;
    }
    // One list per thread, kept between calls, so threads do not share it and its storage can be
    // used again.
    thread_local ContourEdges edges;
    // A point that is not finite has no place on the contour at all.
    if (!CollectContourEdges(*this, edges)) return true;
    return EdgesSelfIntersect(edges);
}

PLine *PLineCreate(const PolyPoint &p) {
    PLine *c = new PLine;
    // Clear resets head's point and the box, so it has to come before both are set.
    c->Clear();
    c->head.point = p;
    PolyBoxAdd(c->box, p);
    return c;
}

// The destructor frees the vertices but does not follow next, so a contour still in a polygon's
// list must be unlinked first.
void PLineFree(PLine **contour) {
    if (contour == nullptr || *contour == nullptr) return;
    delete *contour;
    *contour = nullptr;
}

bool PLineCopy(PLine **result, const PLine *source) {
    if (result == nullptr) return false;
    *result = nullptr;
    if (source == nullptr) return false;
    // The copy's next stays null and its measuredArea stays 0 until Measure runs on it.
    PLine *c = PLineCreate(source->head.point);
    c->count = source->count;
    c->orient = source->orient;
    c->box = source->box;
    for (const VNode *v = source->head.next; v != &source->head; v = v->next) {
        VNode *n = VNodeCreate(v->point);
        n->flags = v->flags;
        // Inserting after head's predecessor appends at the end of the ring, so the vertex order
        // is kept.
        c->InsertVertex(c->head.prev, n);
    }
    *result = c;
    return true;
}

PLine *PLineCopyPrepared(const PLine *source, float limit) {
    // Not finite fails the comparison too.
    auto usable = [limit](const PolyPoint &p) {
        return std::fabs(p.x) <= limit && std::fabs(p.y) <= limit;
    };
    if (source == nullptr || !usable(source->head.point)) return nullptr;
    PLine *c = PLineCreate(source->head.point);
    // Stands only if fewer than three vertices remain; otherwise FinishPoints sets orient from the
    // points themselves.
    c->orient = source->orient;
    c->flags = STATUS_UNCOMPARED;
    c->head.flags = LABEL_UNDECIDED;
    // The points go in as PreContour would leave them.
    for (const VNode *v = source->head.next; v != &source->head; v = v->next) {
        if (!usable(v->point)) {
            delete c;
            return nullptr;
        }
        // AppendPoint compares with the last point kept, just as PreContour does, and returns null
        // when it drops a repeat.
        if (VNode *n = c->AppendPoint(v->point)) n->flags = LABEL_UNDECIDED;
    }
    c->FinishPoints();
    return c;
}

// ---- polygons and sets ----

PolygonSet *PolygonNew() {
    PolygonSet *p = new PolygonSet;
    p->next = p->prev = p;
    return p;
}

void PolygonFreeContours(PolygonSet *polygon) {
    if (polygon == nullptr) return;
    while (polygon->contours != nullptr) {
        PLine *c = polygon->contours;
        // The list head moves on before the delete, so the polygon never points at a freed
        // contour.
        polygon->contours = c->next;
        delete c;
    }
}

void PolygonSetFree(PolygonSet **set) {
    if (set == nullptr || *set == nullptr) return;
    PolygonSet *first = *set;
    // A node that was never linked into a ring is left as it is, and so is the caller's pointer.
    if (first->next == nullptr) return;
    // The first node goes last because the loop recognises the end of the ring by it.
    while (first->next != first) {
        PolygonSet *n = first->next;
        PolygonFreeContours(n);
        n->prev->next = n->next;
        n->next->prev = n->prev;
        delete n;
    }
    PolygonFreeContours(first);
    delete first;
    *set = nullptr;
}

bool PolygonAddContour(PolygonSet *polygon, PLine *contour) {
    if (polygon == nullptr || contour == nullptr) return false;
    if (contour->orient == ORIENT_CCW) {
        if (polygon->contours != nullptr) return false;
        // Overwrites next, so the contour must not be in another list at this point.
        contour->next = nullptr;
        polygon->contours = contour;
        return true;
    }
    if (polygon->contours == nullptr) return false;
    PLine *last = polygon->contours;
    // Holes go to the tail, which keeps the outer contour first, where every test expects it.
    while (last->next != nullptr)
        last = last->next;
    contour->next = nullptr;
    last->next = contour;
    return true;
}

bool PolygonCopy(PolygonSet *target, const PolygonSet *source) {
    if (target == nullptr) return false;
    // The old links and contours are overwritten, not freed, so target must be a fresh or emptied
    // node outside any ring. A null source still leaves it a valid empty ring.
    target->next = target->prev = target;
    target->contours = nullptr;
    if (source == nullptr) return false;
    // Points at the field that receives the next copy: first target->contours, then the next of
    // the contour just copied.
    PLine **tail = &target->contours;
    for (const PLine *c = source->contours; c != nullptr; c = c->next) {
        if (!PLineCopy(tail, c)) return false;
        tail = &(*tail)->next;
    }
    return true;
}

PolygonSet *PolygonCopy(const PolygonSet *source) {
    if (source == nullptr) return nullptr;
    PolygonSet *target = new PolygonSet;
    PolygonCopy(target, source);
    return target;
}

void PolygonSetAppend(PolygonSet **set, PolygonSet *node) {
    if (*set == nullptr) {
        node->next = node->prev = node;
        *set = node;
        return;
    }
    PolygonSet *first = *set;
    node->next = first;
    node->prev = first->prev;
    // The old last node is reached through first->prev, so it must be linked before that field is
    // replaced below.
    first->prev->next = node;
    first->prev = node;
}

bool PolygonSetCopy(PolygonSet **result, const PolygonSet *set) {
    *result = nullptr;
    if (set == nullptr) return false;
    const PolygonSet *p = set;
    do {
        PolygonSet *node = new PolygonSet;
        bool filled = PolygonCopy(node, p);
        // Appended before the result is checked, so after a failure the nodes made so far can
        // still be reached, and freed, through *result.
        PolygonSetAppend(result, node);
        if (!filled) return false;
        p = p->next;
    } while (p != set);
    return true;
}

size_t PolygonSetCount(const PolygonSet *set) {
    if (set == nullptr) return 0;
    size_t n = 0;
    const PolygonSet *p = set;
    do {
        ++n;
        p = p->next;
    } while (p != set);
    return n;
}

// The innermost polygon of the ring whose outer contour contains the contour; among polygons
// not nested in each other the first found stays.
PolygonSet *PolygonSetInnermostContaining(PolygonSet *set, const PLine &contour) {
    if (set == nullptr) return nullptr;
    PolygonSet *choice = nullptr;
    PolygonSet *p = set;
    do {
        if (p->contours != nullptr && p->contours->ContainsContour(contour)) {
            // With outer squares A from 0 to 10 and B from 2 to 8 and a contour from 4 to 5, A is
            // chosen first and gives way to B, which it contains. In the order B, A, B stays,
            // since it does not contain A.
            if (choice == nullptr || choice->contours->ContainsContour(*p->contours)) choice = p;
        }
        p = p->next;
    } while (p != set);
    return choice;
}

bool PolygonSetInsertContour(PolygonSet **set, PLine *contour) {
    if (set == nullptr || contour == nullptr) return false;
    if (contour->orient == ORIENT_CCW) {
        PolygonSet *node = PolygonNew();
        PolygonSetAppend(set, node);
        // Cannot fail, as the new node is empty. Holes depend on an outer contour already in the
        // set, so outer contours go in first.
        return PolygonAddContour(node, contour);
    }
    PolygonSet *choice = PolygonSetInnermostContaining(*set, *contour);
    return choice != nullptr && PolygonAddContour(choice, contour);
}

bool PolygonRemoveContour(PolygonSet *polygon, PLine *contour) {
    if (polygon == nullptr || contour == nullptr || polygon->contours == nullptr) return false;
    if (contour->orient == ORIENT_CCW) {
        if (polygon->contours != contour) return false;
        // The holes stay chained to the removed outer contour through its next, and the emptied
        // polygon stays in its ring. The caller now holds the contour.
        polygon->contours = nullptr;
        return true;
    }
    for (PLine *c = polygon->contours; c->next != nullptr; c = c->next) {
        if (c->next == contour) {
            c->next = contour->next;
            contour->next = nullptr;
            return true;
        }
    }
    return false;
}

bool PolygonSetRemoveContour(PolygonSet *set, PLine *contour) {
    if (set == nullptr) return false;
    PolygonSet *p = set;
    do {
        if (PolygonRemoveContour(p, contour)) return true;
        p = p->next;
    } while (p != set);
    return false;
}

// ---- tests ----

bool PolygonContainsPoint(const PolygonSet *polygon, const PolyPoint &p) {
    if (polygon == nullptr || polygon->contours == nullptr) return false;
    if (!polygon->contours->ContainsPoint(p)) return false;
    // Holes follow the same boundary rule as outer contours, so a point on a square hole's left
    // edge is outside the polygon and one on its right edge is inside.
    for (const PLine *h = polygon->contours->next; h != nullptr; h = h->next)
        if (h->ContainsPoint(p)) return false;
    return true;
}

bool PolygonSetContainsPoint(const PolygonSet *set, const PolyPoint &p) {
    if (set == nullptr) return false;
    const PolygonSet *q = set;
    do {
        if (PolygonContainsPoint(q, p)) return true;
        q = q->next;
    } while (q != set);
    return false;
}

bool ContourInPolygonSet(const PLine *contour, const PolygonSet *set) {
    if (contour == nullptr || set == nullptr) return false;
    const PolygonSet *q = set;
    do {
        const PLine *outer = q->contours;
        if (outer != nullptr && outer->ContainsContour(*contour)) {
            bool inHole = false;
            for (const PLine *h = outer->next; h != nullptr && !inHole; h = h->next)
                inHole = h->ContainsContour(*contour);
            // Lying in a hole rules out this polygon only. With an outer square from 0 to 10, a
            // hole from 2 to 8 and a contour from 4 to 5, another polygon from 3 to 7 inside the
            // hole can still contain it.
            if (!inHole) return true;
        }
        q = q->next;
    } while (q != set);
    return false;
}

bool VertexWedgeContains(const VNode *c, const PolyPoint &p) {
    // With the previous vertex at (-1,0), the corner at (0,0) and the next at (0,1), the corner is
    // convex: (-1,1) lies left of both edges and is inside, while (1,1) lies right of the outgoing
    // edge and is outside. Points on the bounds count as inside, and a straight corner is treated
    // as convex.
    PolyPoint r = PolyDiff(p, c->point);
    PolyPoint s = PolyDiff(c->point, c->prev->point);
    PolyPoint t = PolyDiff(c->next->point, c->point);
    bool f1 = PolyCross(s, r) >= 0;
    bool f2 = PolyCross(t, r) >= 0;
    bool f3 = PolyCross(s, t) >= 0;
    if (f3) return f1 && f2; // convex corner: left of both edges
    return f1 || f2;         // reflex corner: left of either edge
}

bool PolygonValid(const PolygonSet *polygon, std::vector<ContourEdges> &edges, size_t &next) {
    if (polygon == nullptr || polygon->contours == nullptr) return false;
    auto simple = [&](const PLine *c) {
        if (edges.size() <= next) edges.resize(next + 1);
        // The reference is taken after the resize, which may move the lists. The number advances
        // even when the contour then fails, so lists behind a false result need not cover the
        // whole polygon.
        ContourEdges &list = edges[next++];
        return CollectContourEdges(*c, list) && !EdgesSelfIntersect(list);
    };
    const PLine *outer = polygon->contours;
    // Orientation is tested first, being cheap; an outer contour that fails it uses up no list.
    if (outer->orient != ORIENT_CCW || !simple(outer)) return false;
    for (const PLine *h = outer->next; h != nullptr; h = h->next) {
        if (h->orient != ORIENT_CW || !simple(h) || !outer->ContainsContour(*h)) return false;
    }
    return true;
}

bool PolygonValid(const PolygonSet *polygon) {
    if (polygon == nullptr || polygon->contours == nullptr) return false;
    const PLine *outer = polygon->contours;
    // Orient and box are taken as stored, so the contours must have been measured since their last
    // change.
    if (outer->orient != ORIENT_CCW || outer->SelfIntersects()) return false;
    for (const PLine *h = outer->next; h != nullptr; h = h->next) {
        if (h->orient != ORIENT_CW || h->SelfIntersects() || !outer->ContainsContour(*h))
            return false;
    }
    return true;
}
