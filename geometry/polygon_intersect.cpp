// Segment and contour intersection of the polygon engine.
#include "geometry/polygon_intersect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/polygon_grid.h"
#include "geometry/polygon_sweep.h"

double PolySignedDistance(const PolyPoint &a, const PolyPoint &b) {
    double d = PolyDistance(a, b);
    bool after = a.x > b.x || (a.x == b.x && a.y > b.y);
    return after ? d : -d;
}

PolyPoint PolyMidpoint(const PolyPoint &a, const PolyPoint &b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// The point where the shorter segment crosses the line of the longer one, by bisection of the
// shorter segment down to the coincidence tolerance.
static PolyPoint RefineIntersection(const PolyPoint &a, const PolyPoint &b, const PolyPoint &c,
                                    const PolyPoint &d) {
    if (PolyDistance(c, d) < PolyDistance(a, b)) return RefineIntersection(c, d, a, b);
    PolyPoint e = PolyDiff(d, c);
    PolyPoint p = PolyDiff(a, c);
    PolyPoint q = PolyDiff(b, c);
    PolyPoint m = PolyMidpoint(p, q);
    if (PolyCross(e, p) > 0) std::swap(p, q);
    // Each round halves the interval; a float interval cannot be halved more often than this.
    for (int round = 0; round < 300 && PointsDiffer(m, p) && PointsDiffer(m, q); ++round) {
        if (PolyCross(e, m) > 0)
            q = m;
        else
            p = m;
        m = PolyMidpoint(p, q);
    }
    return PolySum(m, c);
}

// 1 when p, seen from q, lies between the directions to r and s (or on one), else 0: the test
// that a point found lies on the segment it was computed for.
static int OnSegmentSide(const PolyPoint &p, const PolyPoint &q, const PolyPoint &r,
                         const PolyPoint &s) {
    PolyPoint pq = PolyDiff(p, q);
    return PolyCross(pq, PolyDiff(r, q)) * PolyCross(pq, PolyDiff(s, q)) <= 0 ? 1 : 0;
}

// The point where the line through c and d meets the line through a and b, as the general case
// computes it (d1 = b - a, d2 = d - c, det their cross product).
static PolyPoint LineMeeting(const PolyPoint &a, const PolyPoint &c, const PolyPoint &d1,
                             const PolyPoint &d2, double det) {
    double t = -((double(c.y) - a.y) * d1.x + (double(a.x) - c.x) * d1.y) / det;
    return {float(c.x + t * d2.x), float(c.y + t * d2.y), float(c.z + t * d2.z)};
}

// Segments that cross each other properly, every end well off the other's line: none of the
// coincidence, snapping and consistency cases of the general test can arise, and the point is
// the meeting point of the lines. False when the general test must decide.
static bool ProperCrossing(const PolyPoint &a, const PolyPoint &b, const PolyPoint &c,
                           const PolyPoint &d, PolyPoint &out) {
    double ux = double(b.x) - a.x;
    double uy = double(b.y) - a.y;
    double vx = double(d.x) - c.x;
    double vy = double(d.y) - c.y;
    double k1 = ux * (double(c.y) - a.y) - uy * (double(c.x) - a.x);
    double k2 = ux * (double(d.y) - a.y) - uy * (double(d.x) - a.x);
    double k3 = vx * (double(a.y) - c.y) - vy * (double(a.x) - c.x);
    double k4 = vx * (double(b.y) - c.y) - vy * (double(b.x) - c.x);
    if (!(k1 * k2 < 0 && k3 * k4 < 0)) return false;
    double scale = std::fabs(a.x) + std::fabs(a.y) + std::fabs(ux) + std::fabs(uy) + std::fabs(vx) +
                   std::fabs(vy);
    double margin = 4 * double(kPolyCoincide) + 1e-5 * scale;
    double limitA = margin * margin * (ux * ux + uy * uy);
    double limitC = margin * margin * (vx * vx + vy * vy);
    if (k1 * k1 <= limitA || k2 * k2 <= limitA || k3 * k3 <= limitC || k4 * k4 <= limitC)
        return false;
    PolyPoint d1 = PolyDiff(b, a);
    PolyPoint d2 = PolyDiff(d, c);
    double det = double(d1.x) * d2.y - double(d1.y) * d2.x;
    if (std::fabs(det) < 1e-6) return false;
    PolyPoint p = LineMeeting(a, c, d1, d2, det);
    // The rounded point must still pass the general test's check of its side.
    if (OnSegmentSide(p, a, c, d) != 1 || OnSegmentSide(p, c, a, b) != 1) return false;
    out = p;
    return true;
}

int SegmentIntersection(const PolyPoint &a, const PolyPoint &b, const PolyPoint &c,
                        const PolyPoint &d, PolyPoint &out1, PolyPoint &out2) {
    if (!SegmentsMayMeet(a, b, c, d)) return 0;
    if (ProperCrossing(a, b, c, d, out1)) return 1;

    PolyPoint d1 = PolyDiff(b, a);
    PolyPoint d2 = PolyDiff(d, c);
    double det = double(d1.x) * d2.y - double(d1.y) * d2.x;

    if (std::fabs(det) < 1e-6) {
        if (std::fabs(PolyCross(PolyDiff(c, a), d2)) > 1e-6) return 0;
        double sa = 0;
        double sb = PolySignedDistance(a, b);
        double sc = PolySignedDistance(a, c);
        double sd = PolySignedDistance(a, d);
        PolyPoint pa = a;
        PolyPoint pb = b;
        PolyPoint pc = c;
        PolyPoint pd = d;
        if (sa > sb) {
            std::swap(pa, pb);
            std::swap(sa, sb);
        }
        if (sc > sd) {
            std::swap(pc, pd);
            std::swap(sc, sd);
        }
        if (sa < sc) {
            if (sb < sc) return 0;
            if (sb >= sd) {
                out1 = pc;
                out2 = pd;
            } else {
                out1 = pb;
                out2 = pc;
            }
        } else {
            if (sa > sd) return 0;
            out1 = pa;
            out2 = sb >= sd ? pd : pb;
        }
        return PointsCoincide(out1, out2) ? 1 : 2;
    }

    if (PointsCoincide(c, a) || PointsCoincide(c, b)) {
        out1 = c;
    } else if (PointsCoincide(d, a) || PointsCoincide(d, b)) {
        out1 = d;
    } else {
        out1 = LineMeeting(a, c, d1, d2, det);
    }
    int f1 = PolyCross(d1, PolyDiff(c, a)) * PolyCross(d1, PolyDiff(d, a)) <= 0 ? 1 : 0;
    int f2 = PolyCross(d2, PolyDiff(a, c)) * PolyCross(d2, PolyDiff(b, c)) <= 0 ? 1 : 0;

    double l1 = PolyDistance(a, b);
    double l2 = PolyDistance(c, d);
    constexpr double kSnap = 1e-6; // relative to the segment length
    if (PolyDistance(out1, b) / l1 < kSnap) {
        out1 = b;
        f2 = 2;
    } else if (PolyDistance(out1, a) / l1 < kSnap) {
        out1 = a;
        f2 = 2;
    } else if (PolyDistance(out1, d) / l2 < kSnap) {
        out1 = d;
        f1 = 2;
    } else if (PolyDistance(out1, c) / l2 < kSnap) {
        out1 = c;
        f1 = 2;
    }

    int g1 = PointsCoincide(out1, a) ? -1 : OnSegmentSide(out1, a, c, d);
    int g2 = PointsCoincide(out1, c) ? -1 : OnSegmentSide(out1, c, a, b);

    int e = 0;
    if (f1 != 0 && f2 != 0) {
        if (g1 == 0)
            e = 1;
        else if (g2 == 0)
            e = 2;
        else if (PolyDistance(out1, c) > l2)
            e = 3;
        else if (PolyDistance(out1, d) > l2)
            e = 4;
        else if (PolyDistance(out1, a) > l1)
            e = 5;
        else if (PolyDistance(out1, b) > l1)
            e = 6;
    }
    if (e >= 3 && (f1 == 2 || f2 == 2)) {
        // A point snapped onto an end that still lies off a segment is no intersection.
        e = -1;
        f1 = f2 = 0;
    }
    if (e > 0) out1 = RefineIntersection(a, b, c, d);
    return f1 != 0 && f2 != 0 ? 1 : 0;
}

double SquaredPointSegmentDistance(const PolyPoint &p, const PolyPoint &a, const PolyPoint &b) {
    double dx = double(b.x) - a.x;
    double dy = double(b.y) - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    double ex = a.x + t * dx - p.x;
    double ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

namespace {

// The side of the line through a and b that p lies on: 1 left, -1 right, 0 on it.
int Side(const PolyPoint &a, const PolyPoint &b, const PolyPoint &p) {
    double k =
        (double(b.x) - a.x) * (double(p.y) - a.y) - (double(b.y) - a.y) * (double(p.x) - a.x);
    return k > 0 ? 1 : k < 0 ? -1 : 0;
}

} // namespace

bool SegmentsNear(const PolyPoint &a, const PolyPoint &b, const PolyPoint &c, const PolyPoint &d,
                  double distance) {
    if (Side(a, b, c) * Side(a, b, d) <= 0 && Side(c, d, a) * Side(c, d, b) <= 0) return true;
    double limit = distance * distance;
    return SquaredPointSegmentDistance(a, c, d) < limit ||
           SquaredPointSegmentDistance(b, c, d) < limit ||
           SquaredPointSegmentDistance(c, a, b) < limit ||
           SquaredPointSegmentDistance(d, a, b) < limit;
}

// Links a new vertex at the point after r and returns it.
static VNode *InsertAfter(VNode *r, const PolyPoint &point) {
    VNode *n = VNodeCreate(point);
    n->flags = LABEL_UNDECIDED;
    n->prev = r;
    n->next = r->next;
    r->next->prev = n;
    r->next = n;
    return n;
}

VNode *InsertCrossVertex(VNode *v, const PolyPoint &point) {
    if (v == nullptr) return nullptr;
    const VNode *w = v;
    do {
        if (PointsCoincide(w->point, point)) return const_cast<VNode *>(w);
        w = w->next;
    } while (w != v);
    double d0 = PolyDistance(v->point, point);
    VNode *r = v;
    while (r->next != v && PolyDistance(v->point, r->next->point) < d0)
        r = r->next;
    return InsertAfter(r, point);
}

int LinkCrossPair(VNode *va, VNode *vb, const PolyPoint &point) {
    VNode *wa = InsertCrossVertex(va, point);
    VNode *wb = InsertCrossVertex(vb, point);
    if (wa == nullptr || wb == nullptr) return -2;
    if ((wa->cross != nullptr && wa->cross != wb) || (wb->cross != nullptr && wb->cross != wa))
        return -1;
    wa->cross = wb;
    wb->cross = wa;
    return 0;
}

bool CollectContourEdges(const PLine &c, ContourEdges &out) {
    out.edges.clear();
    out.boxes.clear();
    out.lines.clear();
    out.current = false;
    out.apart = false;
    out.edges.reserve(size_t(c.count) + 1);
    out.boxes.reserve(size_t(c.count) + 1);
    out.lines.reserve(size_t(c.count) + 1);
    // The lists hand out the vertices for insertion; the contour itself is not changed here.
    VNode *v = const_cast<VNode *>(&c.head);
    do {
        if (!std::isfinite(v->point.x) || !std::isfinite(v->point.y)) return false;
        // The segment test accepts end points up to the coincidence tolerance apart.
        out.boxes.push_back(SweepEdgeBox(v, int(out.edges.size()), 2 * kPolyCoincide));
        out.lines.push_back(MakeEdgeLine(v->point, v->next->point));
        out.edges.push_back(v);
        v = v->next;
    } while (v != &c.head);
    sweep_detail::SortByLeft(out.boxes);
    out.current = true;
    return true;
}

namespace {

struct Hit {
    int edgeA;
    int edgeB;
    PolyPoint point;
    size_t found; // the order in which the sweep found it
    VNode *wa = nullptr;
    VNode *wb = nullptr;
};

// Finds or inserts the vertex of every hit on one contour. The hits of one edge go in by their
// distance from the edge's first vertex, each placed after the vertices of that edge that lie
// nearer, as `InsertCrossVertex` would place them.
//
// A hit may reuse only a vertex of its own edge: its ends or a vertex inserted on it. A point
// that coincides with a vertex elsewhere (two vertices of the contour closer than twice the
// tolerance, with the hit between them) would put the crossing on the wrong side of a vertex
// and make the labels contradict each other; such a hit fails, like a link conflict.
// The hits sorted by x, for the search of those a point coincides with, with the box around
// them and whether any two of them coincide. The same for both contours of a pair.
struct NearHit {
    PolyPoint point;
    size_t hit;
};
struct HitIndex {
    std::vector<NearHit> &near;
    PolyBox around;
    bool apart = true; // no two hits coincide
};

HitIndex IndexHits(const std::vector<Hit> &hits) {
    HitIndex index{Scratch<NearHit, kScratchNear>(), {}, true};
    std::vector<NearHit> &near = index.near;
    near.reserve(hits.size());
    for (size_t i = 0; i < hits.size(); ++i)
        near.push_back({hits[i].point, i});
    std::sort(near.begin(), near.end(),
              [](const NearHit &p, const NearHit &q) { return p.point.x < q.point.x; });
    // Most vertices lie far from every hit: the box around the hits, with room to spare for the
    // rounding of the coincidence test, turns them away before the search.
    for (const NearHit &h : near)
        PolyBoxAdd(index.around, h.point);
    constexpr float kRoom = 2 * kPolyCoincide;
    index.around.minX -= kRoom;
    index.around.minY -= kRoom;
    index.around.maxX += kRoom;
    index.around.maxY += kRoom;
    for (size_t i = 0; i < near.size() && index.apart; ++i)
        for (size_t k = i + 1; k < near.size() && near[k].point.x - near[i].point.x < kPolyCoincide;
             ++k)
            if (PointsCoincide(near[i].point, near[k].point)) {
                index.apart = false;
                break;
            }
    return index;
}

bool PlaceHits(const ContourEdges &list, std::vector<Hit> &hits, const HitIndex &index, bool sideA,
               size_t &inserted, bool &apart) {
    const std::vector<VNode *> &edges = list.edges;
    // Only vertices that coincide with some hit can be found again: the hits sorted by x tell
    // which vertices lie near one.
    const std::vector<NearHit> &near = index.near;
    const PolyBox &around = index.around;
    // Calls f(hit) for every hit that coincides with the point.
    auto forHitsAt = [&near, &around](const PolyPoint &p, auto &&f) {
        if (p.x < around.minX || p.x > around.maxX || p.y < around.minY || p.y > around.maxY)
            return;
        auto it = std::lower_bound(near.begin(), near.end(), p.x - kPolyCoincide,
                                   [](const NearHit &h, float x) { return h.point.x < x; });
        for (; it != near.end() && it->point.x <= p.x + kPolyCoincide; ++it)
            if (PointsCoincide(it->point, p)) f(it->hit);
    };
    // Where no two hits coincide, a hit can find again only a vertex of the contour as it was,
    // never one inserted for another hit: the nearest coinciding vertex of every hit is found
    // once, without a hash of the vertices.
    const bool hitsApart = index.apart;
    struct Found {
        VNode *v = nullptr;
        int edge = -1;
        double distance = 0;
    };
    std::vector<Found> &found = Scratch<Found, kScratchFound>();
    std::optional<VertexGrid> grid;
    if (hitsApart && list.apart) {
        // No vertex but the ends of its edge can coincide with a hit.
        found.resize(hits.size());
        for (size_t h = 0; h < hits.size(); ++h) {
            int e = sideA ? hits[h].edgeA : hits[h].edgeB;
            for (int end = 0; end < 2; ++end) {
                size_t i = (size_t(e) + size_t(end)) % edges.size();
                VNode *v = edges[i];
                if (!PointsCoincide(v->point, hits[h].point)) continue;
                double d = PolyDistance(v->point, hits[h].point);
                if (found[h].v == nullptr || d < found[h].distance) found[h] = {v, int(i), d};
                apart = false;
            }
        }
    } else if (hitsApart) {
        apart = false;
        found.resize(hits.size());
        for (size_t i = 0; i < edges.size(); ++i) {
            VNode *v = edges[i];
            forHitsAt(v->point, [&](size_t h) {
                double d = PolyDistance(v->point, hits[h].point);
                if (found[h].v == nullptr || d < found[h].distance) found[h] = {v, int(i), d};
            });
        }
    } else {
        apart = false;
        grid.emplace(2 * hits.size());
        for (size_t i = 0; i < edges.size(); ++i) {
            bool nearSome = false;
            forHitsAt(edges[i]->point, [&nearSome](size_t) { nearSome = true; });
            if (nearSome) grid->Add(edges[i], int(i));
        }
    }

    struct Order {
        int edge;
        double distance;
        size_t hit;
    };
    // By edge, then by distance and hit: the hits go into buckets by edge (counted first), and
    // the few hits of one edge are sorted among themselves.
    std::vector<Order> &order = Scratch<Order, kScratchOrder>();
    std::vector<size_t> &starts = Scratch<size_t, kScratchEdgeStarts>();
    starts.assign(edges.size() + 1, 0);
    for (const Hit &hit : hits)
        ++starts[size_t(sideA ? hit.edgeA : hit.edgeB) + 1];
    for (size_t e = 1; e < starts.size(); ++e)
        starts[e] += starts[e - 1];
    order.resize(hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
        int e = sideA ? hits[i].edgeA : hits[i].edgeB;
        order[starts[size_t(e)]++] = {e, PolyDistance(edges[size_t(e)]->point, hits[i].point), i};
    }
    auto before = [](const Order &p, const Order &q) {
        if (p.distance != q.distance) return p.distance < q.distance;
        return p.hit < q.hit;
    };
    for (size_t k = 0; k < order.size();) {
        size_t end = k + 1;
        while (end < order.size() && order[end].edge == order[k].edge)
            ++end;
        if (end - k > 1)
            std::sort(order.begin() + std::ptrdiff_t(k), order.begin() + std::ptrdiff_t(end),
                      before);
        k = end;
    }

    VNode *last = nullptr;
    int lastEdge = -1;
    for (const Order &o : order) {
        Hit &hit = hits[o.hit];
        VNode *start = edges[size_t(o.edge)];
        if (o.edge != lastEdge) {
            last = start;
            lastEdge = o.edge;
        }
        int edgeOfW = -1;
        VNode *w = nullptr;
        if (grid) {
            w = grid->Find(
                hit.point, [](const VNode *) { return false; }, &edgeOfW);
        } else {
            w = found[o.hit].v;
            edgeOfW = found[o.hit].edge;
        }
        if (w == nullptr) {
            VNode *r = last;
            while (r->next != start && PolyDistance(start->point, r->next->point) < o.distance)
                r = r->next;
            w = InsertAfter(r, hit.point);
            ++inserted;
            if (grid) grid->Add(w, o.edge);
            last = w;
        } else if (edgeOfW != o.edge && w != edges[(size_t(o.edge) + 1) % edges.size()]) {
            return false;
        }
        (sideA ? hit.wa : hit.wb) = w;
    }
    return true;
}

} // namespace

namespace {

bool BoxesApart(const PLine *a, const PLine *b) {
    return a->box.minX > b->box.maxX || a->box.maxX < b->box.minX || a->box.minY > b->box.maxY ||
           a->box.maxY < b->box.minY;
}

} // namespace

int IntersectContourEdges(ContourEdges &a, ContourEdges &b, size_t *inserted, bool *apart) {
    const std::vector<VNode *> &edgesA = a.edges;
    const std::vector<VNode *> &edgesB = b.edges;
    // All intersections are found on the edges as they are before any insertion, so the
    // result does not depend on the order in which the pairs are visited.
    std::vector<Hit> &hits = Scratch<Hit, kScratchHits>();
    int total = 0;
    SweepSortedPairs(a.boxes, b.boxes, [&](int i, int j) {
        PolyPoint p1;
        PolyPoint p2;
        const VNode *va = edgesA[size_t(i)];
        const VNode *vb = edgesB[size_t(j)];
        if (EdgesFarApart(a.lines[size_t(i)], b.lines[size_t(j)])) return;
        int n = SegmentIntersection(va->point, va->next->point, vb->point, vb->next->point, p1, p2);
        total += n;
        if (n > 0) hits.push_back({i, j, p1, hits.size()});
        if (n == 2) hits.push_back({i, j, p2, hits.size()});
    });
    if (hits.empty()) return 0;
    // Vertices go in from here on: the lists no longer describe the contours.
    a.current = b.current = false;
    // By edges, the hits of one pair of edges in the order found; a plain sort on the full
    // order needs no buffer.
    std::sort(hits.begin(), hits.end(), [](const Hit &p, const Hit &q) {
        if (p.edgeA != q.edgeA) return p.edgeA < q.edgeA;
        if (p.edgeB != q.edgeB) return p.edgeB < q.edgeB;
        return p.found < q.found;
    });

    size_t added = 0;
    bool clean = true;
    HitIndex index = IndexHits(hits);
    bool placed = PlaceHits(a, hits, index, true, added, clean) &&
                  PlaceHits(b, hits, index, false, added, clean);
    if (apart != nullptr && !clean) *apart = false;
    if (inserted != nullptr) *inserted += added;
    if (!placed) return -1;
    for (const Hit &hit : hits) {
        if ((hit.wa->cross != nullptr && hit.wa->cross != hit.wb) ||
            (hit.wb->cross != nullptr && hit.wb->cross != hit.wa))
            return -1;
        hit.wa->cross = hit.wb;
        hit.wb->cross = hit.wa;
    }
    return total;
}

int IntersectContours(PLine *a, PLine *b) {
    if (a == nullptr || b == nullptr || BoxesApart(a, b)) return 0;
    thread_local ContourEdges edgesA;
    thread_local ContourEdges edgesB;
    if (!CollectContourEdges(*a, edgesA) || !CollectContourEdges(*b, edgesB)) return -1;
    return IntersectContourEdges(edgesA, edgesB);
}

int IntersectPolygonSets(PolygonSet *a, PolygonSet *b) {
    if (a == nullptr || b == nullptr) return 0;
    PolygonSet *pb = b;
    do {
        PolygonSet *pa = a;
        do {
            for (PLine *ca = pa->contours; ca != nullptr; ca = ca->next) {
                for (PLine *cb = pb->contours; cb != nullptr; cb = cb->next) {
                    int n = IntersectContours(ca, cb);
                    if (n < 0) return n;
                    if (n > 0) ca->flags = cb->flags = STATUS_CROSSED;
                }
            }
            pa = pa->next;
        } while (pa != a);
        pb = pb->next;
    } while (pb != b);
    return 0;
}

int IntersectPolygonSets(PolygonSet *a, PolygonSet *b, std::vector<ContourEdges> &edges,
                         size_t &inserted, bool *apart) {
    if (a == nullptr || b == nullptr) return 0;
    size_t contoursA = 0;
    PolygonSet *pa = a;
    do {
        for (PLine *ca = pa->contours; ca != nullptr; ca = ca->next)
            ++contoursA;
        pa = pa->next;
    } while (pa != a);
    // The lists are numbered as the contours come, first those of a, then those of b.
    size_t baseB = contoursA;
    PolygonSet *pb = b;
    do {
        size_t baseA = 0;
        pa = a;
        do {
            size_t ia = baseA;
            for (PLine *ca = pa->contours; ca != nullptr; ca = ca->next, ++ia) {
                size_t ib = baseB;
                for (PLine *cb = pb->contours; cb != nullptr; cb = cb->next, ++ib) {
                    if (BoxesApart(ca, cb)) continue;
                    ContourEdges &ea = edges[ia];
                    ContourEdges &eb = edges[ib];
                    if ((!ea.current && !CollectContourEdges(*ca, ea)) ||
                        (!eb.current && !CollectContourEdges(*cb, eb)))
                        return -1;
                    int n = IntersectContourEdges(ea, eb, &inserted, apart);
                    if (n < 0) return n;
                    if (n > 0) ca->flags = cb->flags = STATUS_CROSSED;
                }
            }
            baseA = ia;
            pa = pa->next;
        } while (pa != a);
        for (PLine *cb = pb->contours; cb != nullptr; cb = cb->next)
            ++baseB;
        pb = pb->next;
    } while (pb != b);
    return 0;
}
