// Polygon engine data model: vertices, contours, polygons and sets of polygons, with the
// operations that build, copy, prepare, test and free them.
//
// The engine works on its own copies of the geometry and never touches drawing objects. A
// contour (`PLine`) is a circular doubly linked ring of vertices (`VNode`) that starts and ends
// at the head vertex held inside the contour; the edge from the last vertex back to head is
// implicit. A polygon (`PolygonSet` node) is a list of contours: its outer contour first, running
// counter-clockwise (orient 0, positive signed area with y upwards), then its holes, running
// clockwise (orient 1) and lying inside the outer contour. A set is a circular ring of polygon
// nodes reached through a pointer to one of them; the empty set is a null pointer. Coordinates
// are single-precision millimetres; sums and products are taken in doubles.
//
// Ownership: a set owns its nodes, a node its contours, a contour its vertices (head included,
// as a member). Nothing is shared between two sets. Everything is allocated with new, from the
// pools of vertices, contours and polygons.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/node_pool.h"

struct ContourEdges;

// A point of the engine; z is carried along with every copy and insertion but never computed
// with.
struct PolyPoint {
    float x = 0; // mm
    float y = 0; // mm
    float z = 0;
};

// Vertex labels: the state of the edge that starts at the vertex, relative to the other set.
enum : uint16_t {
    LABEL_SHARED = 0,    // the edge coincides with an edge of the other set
    LABEL_INSIDE = 1,    // inside the other set
    LABEL_OUTSIDE = 2,   // outside the other set
    LABEL_UNDECIDED = 3, // not yet decided
};

// Contour statuses: the state of a whole contour relative to the other set.
enum : uint16_t {
    STATUS_CROSSED = 0,    // meets a contour of the other set at least once
    STATUS_INSIDE = 1,     // lies wholly inside the other set
    STATUS_OUTSIDE = 2,    // lies wholly outside the other set
    STATUS_UNCOMPARED = 3, // not yet compared
};

// Contour orientation.
enum : uint16_t {
    ORIENT_CCW = 0, // counter-clockwise: an outer contour
    ORIENT_CW = 1,  // clockwise: a hole
};

// Equal-point tolerance of the preparation, per coordinate (mm).
constexpr float kPolyRepeatTolerance = 1e-6f;

// The status word shared by vertices (edge label) and contours (contour status).
class XFlags {
public:
    uint16_t flags = 0;
};

// Vertices come from a pool of their own.
class VNode : public XFlags, public PooledNode<VNode> {
public:
    VNode() = default;
    explicit VNode(const PolyPoint &p) : point(p) {}
    VNode(const VNode &) = delete;
    VNode &operator=(const VNode &) = delete;

    uint16_t mark = 0;      // 1 when the edge starting here has been collected
    VNode *next = nullptr;  // following vertex of the contour
    VNode *prev = nullptr;  // preceding vertex
    VNode *cross = nullptr; // vertex of the other set at the same place, or null
    PolyPoint point;
};

// New vertex at the point, linked to itself.
VNode *VNodeCreate(const PolyPoint &p);

// Points the preparation takes for one (kPolyRepeatTolerance).
inline bool PolyPointsRepeat(const PolyPoint &a, const PolyPoint &b) {
    return std::fabs(a.x - b.x) < kPolyRepeatTolerance &&
           std::fabs(a.y - b.y) < kPolyRepeatTolerance;
}

struct PolyBox {
    float minX = 1e30f;
    float minY = 1e30f;
    float maxX = -1e30f;
    float maxY = -1e30f;
};

inline void PolyBoxAdd(PolyBox &box, const PolyPoint &p) {
    if (p.x < box.minX) box.minX = p.x;
    if (p.y < box.minY) box.minY = p.y;
    if (p.x > box.maxX) box.maxX = p.x;
    if (p.y > box.maxY) box.maxY = p.y;
}

// Contours and polygons come from pools of their own too: a Boolean operation makes and drops
// several of each per call.
class PLine : public XFlags, public PooledNode<PLine> {
public:
    PLine() { head.next = head.prev = &head; }
    ~PLine() { FreeVertices(); }
    PLine(const PLine &) = delete;
    PLine &operator=(const PLine &) = delete;

    // Resets next, status, count, head (label, point, self links) and box; orient stays.
    void Clear();
    // Deletes every vertex but head, then clears.
    void ClearAndFree();
    // Links the vertex between after and after's next.
    void InsertVertex(VNode *after, VNode *v) {
        v->prev = after;
        v->next = after->next;
        after->next->prev = v;
        after->next = v;
    }
    // Unlinks the vertex from its neighbours; it is not deleted.
    void RemoveVertex(VNode *v);
    // Reverses the vertex order (head stays first) and toggles orient.
    void Invert();
    // Removes repeated points, then sets box, count and orientation.
    void PreContour();
    // The second half of PreContour: box, count and orientation from the vertices as they are.
    void Measure();
    // Links a vertex at the point after the last one, unless the point repeats the last one's
    // (PreContour would remove it). Returns the new vertex, or null for a repeated point.
    VNode *AppendPoint(const PolyPoint &p) {
        if (PolyPointsRepeat(head.prev->point, p)) return nullptr;
        VNode *n = new VNode(p);
        InsertVertex(head.prev, n);
        return n;
    }
    // Completes a contour built with AppendPoint as PreContour would: a last point repeating
    // head's goes, then Measure.
    void FinishPoints();

    bool BoxContainsPoint(const PolyPoint &p) const;
    // This contour's box lies within outer's box, bounds included.
    bool BoxContainsBox(const PLine &outer) const;
    // Crossing parity: edges half-open in y, crossings counted strictly right of the point.
    bool ContainsPoint(const PolyPoint &p) const;
    // The inner box lies in this box and the inner head point is inside this contour.
    bool ContainsContour(const PLine &inner) const;
    bool SelfIntersects() const;

    // Vertices in the ring, counted by walking it (bounded by `limit`).
    size_t VertexCount(size_t limit = SIZE_MAX) const;
    // Twice the signed area (positive counter-clockwise, y upwards), as the preparation sums it.
    double DoubleArea() const;

    PLine *next = nullptr; // next contour of the same polygon
    VNode head;
    PolyBox box;
    uint16_t count = 0; // vertices less one, as the preparation counts them
    uint16_t orient = ORIENT_CCW;
    double measuredArea = 0; // twice the signed area as Measure last summed it

private:
    void FreeVertices();
};

// New cleared contour with head at the point and its box widened by it.
PLine *PLineCreate(const PolyPoint &p);
// Deletes the contour and its vertices and nulls the pointer.
void PLineFree(PLine **contour);
// Copies points, labels, count, orient and box; marks and cross links of the copy are clear.
bool PLineCopy(PLine **result, const PLine *source);
// A copy as PLineCopy and PreContour make it, with the working fields of a Boolean operation
// cleared: contour uncompared, vertices undecided, no marks or cross links. Null for a point that
// is not finite or lies beyond limit in x or y.
PLine *PLineCopyPrepared(const PLine *source, float limit);

// One polygon of a ring.
struct PolygonSet : PooledNode<PolygonSet> {
    PolygonSet *next = nullptr;
    PolygonSet *prev = nullptr;
    PLine *contours = nullptr; // outer contour, then the holes through their next pointers
};

// New node linked to itself, without contours.
PolygonSet *PolygonNew();
void PolygonFreeContours(PolygonSet *polygon);
void PolygonSetFree(PolygonSet **set);
// An outer contour only into an empty polygon; a hole only after an outer contour.
bool PolygonAddContour(PolygonSet *polygon, PLine *contour);
// Makes target a one-node ring holding copies of the source's contours.
bool PolygonCopy(PolygonSet *target, const PolygonSet *source);
PolygonSet *PolygonCopy(const PolygonSet *source);
// Links the node in at the end of the ring (an empty set becomes the node).
void PolygonSetAppend(PolygonSet **set, PolygonSet *node);
bool PolygonSetCopy(PolygonSet **result, const PolygonSet *set);
// An outer contour becomes a new polygon; a hole goes into the innermost polygon containing it.
bool PolygonSetInsertContour(PolygonSet **set, PLine *contour);
// The innermost polygon whose outer contour contains the contour, or null.
PolygonSet *PolygonSetInnermostContaining(PolygonSet *set, const PLine &contour);
bool PolygonRemoveContour(PolygonSet *polygon, PLine *contour);
bool PolygonSetRemoveContour(PolygonSet *set, PLine *contour);
// Calls f with every contour of every polygon of the set, in ring and list order.
template <class F> void ForEachContour(PolygonSet *set, F &&f) {
    if (set == nullptr) return;
    PolygonSet *p = set;
    do {
        for (PLine *c = p->contours; c != nullptr; c = c->next)
            f(c);
        p = p->next;
    } while (p != set);
}
// Number of polygons in the ring.
size_t PolygonSetCount(const PolygonSet *set);

bool PolygonContainsPoint(const PolygonSet *polygon, const PolyPoint &p);
bool PolygonSetContainsPoint(const PolygonSet *set, const PolyPoint &p);
// Some polygon's outer contour contains the contour and none of that polygon's holes does.
bool ContourInPolygonSet(const PLine *contour, const PolygonSet *set);
// Whether the point lies on the interior (left) side of the corner at the vertex.
bool VertexWedgeContains(const VNode *c, const PolyPoint &p);
// Outer contour counter-clockwise, holes clockwise inside it, no contour crossing itself.
bool PolygonValid(const PolygonSet *polygon);
// The same, leaving the sorted edge list of every contour it tested in edges[next], next + 1, ...
// (next counts on), so that the intersection of the contours need not build them again.
bool PolygonValid(const PolygonSet *polygon, std::vector<ContourEdges> &edges, size_t &next);
