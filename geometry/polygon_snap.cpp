// Merging of near features of two polygon sets.
#include "geometry/polygon_snap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "geometry/polygon_intersect.h"
#include "geometry/polygon_sweep.h"

namespace {

// Whether the point lies nearer the segment a-b than the coincidence tolerance.
bool NearSegment(const PolyPoint &p, const PolyPoint &a, const PolyPoint &b) {
    return SquaredPointSegmentDistance(p, a, b) < double(kPolyCoincide) * kPolyCoincide;
}

// A point that goes into an edge of a contour.
struct EdgePoint {
    int edge;
    double distance; // from the edge's first vertex
    PolyPoint point;
    long crossing; // number of the crossing it is, -1 for a vertex of the other set
};

struct ContourWork {
    PLine *contour;
    ContourEdges edges;
    std::vector<EdgePoint> points;
    bool changed = false;
};

// Whether two points lie within twice the coincidence tolerance of each other in x and y.
bool Near(const PolyPoint &p, const PolyPoint &q) {
    return std::fabs(p.x - q.x) < 2 * kPolyCoincide && std::fabs(p.y - q.y) < 2 * kPolyCoincide;
}

// Which crossings lie near a vertex of either set or near another crossing. Only those need to
// become vertices before the operation is tried again: the others the intersection finds as
// it always does.
std::vector<char> CrossingsNearFeatures(const std::vector<ContourWork> &work,
                                        const std::vector<PolyPoint> &crossings) {
    std::vector<PolyPoint> vertices;
    for (const ContourWork &w : work)
        for (const VNode *v : w.edges.edges)
            vertices.push_back(v->point);
    auto byX = [](const PolyPoint &p, const PolyPoint &q) { return p.x < q.x; };
    std::sort(vertices.begin(), vertices.end(), byX);
    std::vector<size_t> order(crossings.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(),
              [&crossings](size_t p, size_t q) { return crossings[p].x < crossings[q].x; });
    std::vector<char> near(crossings.size(), 0);
    for (size_t k = 0; k < order.size(); ++k) {
        const PolyPoint &p = crossings[order[k]];
        for (size_t j = k + 1; j < order.size() && crossings[order[j]].x - p.x < 2 * kPolyCoincide;
             ++j) {
            if (Near(p, crossings[order[j]])) near[order[k]] = near[order[j]] = 1;
        }
        if (near[order[k]]) continue;
        PolyPoint from{p.x - 2 * kPolyCoincide, p.y, 0};
        for (auto it = std::lower_bound(vertices.begin(), vertices.end(), from, byX);
             it != vertices.end() && it->x - p.x < 2 * kPolyCoincide; ++it) {
            if (Near(p, *it)) {
                near[order[k]] = 1;
                break;
            }
        }
    }
    return near;
}

bool SamePoint(const PolyPoint &p, const PolyPoint &q) {
    return p.x == q.x && p.y == q.y;
}

// The points of the ring without runs of one point and without spikes that return to the point
// they left, around the closing vertex too.
void Simplify(std::vector<PolyPoint> &pts) {
    std::vector<PolyPoint> out;
    out.reserve(pts.size());
    for (const PolyPoint &p : pts) {
        if (!out.empty() && SamePoint(out.back(), p)) continue;
        if (out.size() >= 2 && SamePoint(out[out.size() - 2], p)) {
            out.pop_back();
            continue;
        }
        out.push_back(p);
    }
    // Around the closing vertex: the ring's ends meet there.
    size_t first = 0;
    bool folded = true;
    while (folded && out.size() - first >= 2) {
        folded = false;
        if (SamePoint(out.back(), out[first])) {
            out.pop_back();
            folded = true;
        } else if (out.size() - first >= 3 && SamePoint(out[out.size() - 2], out[first])) {
            out.pop_back(); // the last point is a spike off the first
            folded = true;
        } else if (out.size() - first >= 3 && SamePoint(out.back(), out[first + 1])) {
            ++first; // the first point is a spike off the last
            folded = true;
        }
    }
    pts.assign(out.begin() + std::ptrdiff_t(first), out.end());
}

// Moves every vertex onto the first of the vertices of both sets that lie within the tolerance
// of it, directly or through a chain of such neighbours. Returns the number of vertices moved.
size_t MergeClusters(std::vector<ContourWork> &work) {
    std::vector<VNode *> vertices;
    std::vector<size_t> owner;
    for (size_t k = 0; k < work.size(); ++k) {
        VNode *v = &work[k].contour->head;
        do {
            vertices.push_back(v);
            owner.push_back(k);
            v = v->next;
        } while (v != &work[k].contour->head);
    }
    std::vector<size_t> parent(vertices.size());
    std::iota(parent.begin(), parent.end(), size_t{0});
    auto root = [&parent](size_t i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    };
    std::vector<size_t> byX(vertices.size());
    std::iota(byX.begin(), byX.end(), size_t{0});
    std::sort(byX.begin(), byX.end(), [&vertices](size_t p, size_t q) {
        return vertices[p]->point.x < vertices[q]->point.x;
    });
    for (size_t s = 0; s < byX.size(); ++s) {
        const PolyPoint &p = vertices[byX[s]]->point;
        for (size_t t = s + 1; t < byX.size(); ++t) {
            const PolyPoint &q = vertices[byX[t]]->point;
            if (q.x - p.x >= kPolyCoincide) break;
            if (!PointsCoincide(p, q)) continue;
            size_t r1 = root(byX[s]);
            size_t r2 = root(byX[t]);
            // The smaller number stands for the cluster: vertices of the first set first.
            if (r1 != r2) parent[std::max(r1, r2)] = std::min(r1, r2);
        }
    }
    size_t moved = 0;
    for (size_t i = 0; i < vertices.size(); ++i) {
        size_t r = root(i);
        if (r == i) continue;
        const PolyPoint &to = vertices[r]->point;
        if (SamePoint(vertices[i]->point, to)) continue;
        vertices[i]->point = to;
        work[owner[i]].changed = true;
        ++moved;
    }
    return moved;
}

// Builds the contour again from its simplified points. False when it no longer encloses an
// area the way it did.
bool Rebuild(PLine *c) {
    std::vector<PolyPoint> pts;
    const VNode *v = &c->head;
    do {
        pts.push_back(v->point);
        v = v->next;
    } while (v != &c->head);
    Simplify(pts);
    uint16_t orient = c->orient;
    PLine *next = c->next;
    c->ClearAndFree();
    c->next = next;
    if (pts.empty()) return false;
    c->head.point = pts[0];
    for (size_t i = 1; i < pts.size(); ++i)
        c->AppendPoint(pts[i]);
    c->FinishPoints();
    return c->VertexCount(3) >= 3 && c->measuredArea != 0 && c->orient == orient;
}

} // namespace

size_t SnapNearFeatures(PolygonSet *a, PolygonSet *b) {
    std::vector<ContourWork> work;
    ForEachContour(a, [&](PLine *c) { work.push_back({c, {}, {}}); });
    const size_t contoursA = work.size();
    ForEachContour(b, [&](PLine *c) { work.push_back({c, {}, {}}); });
    for (ContourWork &w : work)
        CollectContourEdges(*w.contour, w.edges);

    // Crossings and vertices near the other set's edges, found on the edges as they are.
    std::vector<PolyPoint> crossings;
    for (size_t i = 0; i < contoursA; ++i) {
        for (size_t j = contoursA; j < work.size(); ++j) {
            ContourWork &wa = work[i];
            ContourWork &wb = work[j];
            const PolyBox &ba = wa.contour->box;
            const PolyBox &bb = wb.contour->box;
            if (ba.minX > bb.maxX + 2 * kPolyCoincide || bb.minX > ba.maxX + 2 * kPolyCoincide ||
                ba.minY > bb.maxY + 2 * kPolyCoincide || bb.minY > ba.maxY + 2 * kPolyCoincide)
                continue;
            SweepSortedPairs(wa.edges.boxes, wb.edges.boxes, [&](int ei, int ej) {
                const VNode *va = wa.edges.edges[size_t(ei)];
                const VNode *vb = wb.edges.edges[size_t(ej)];
                // Off each other's line by more than the tolerance: neither a crossing nor a near
                // vertex.
                if (EdgesFarApart(wa.edges.lines[size_t(ei)], wb.edges.lines[size_t(ej)])) return;
                auto add = [](ContourWork &w, int e, const VNode *start, const PolyPoint &p,
                              long crossing) {
                    w.points.push_back({e, PolyDistance(start->point, p), p, crossing});
                };
                PolyPoint p1;
                PolyPoint p2;
                int n = SegmentIntersection(va->point, va->next->point, vb->point, vb->next->point,
                                            p1, p2);
                for (int k = 0; k < n; ++k) {
                    const PolyPoint &p = k == 0 ? p1 : p2;
                    add(wa, ei, va, p, long(crossings.size()));
                    add(wb, ej, vb, p, long(crossings.size()));
                    crossings.push_back(p);
                }
                if (NearSegment(va->point, vb->point, vb->next->point))
                    add(wb, ej, vb, va->point, -1);
                if (NearSegment(vb->point, va->point, va->next->point))
                    add(wa, ei, va, vb->point, -1);
            });
        }
    }

    std::vector<char> near = CrossingsNearFeatures(work, crossings);
    size_t changes = 0;
    for (ContourWork &w : work) {
        std::erase_if(w.points, [&near](const EdgePoint &p) {
            return p.crossing >= 0 && !near[size_t(p.crossing)];
        });
        if (w.points.empty()) continue;
        std::sort(w.points.begin(), w.points.end(), [](const EdgePoint &p, const EdgePoint &q) {
            return p.edge != q.edge ? p.edge < q.edge : p.distance < q.distance;
        });
        for (size_t k = 0; k < w.points.size();) {
            VNode *after = w.edges.edges[size_t(w.points[k].edge)];
            VNode *end = after->next;
            for (int e = w.points[k].edge; k < w.points.size() && w.points[k].edge == e; ++k) {
                const PolyPoint &p = w.points[k].point;
                if (SamePoint(p, after->point) || SamePoint(p, end->point)) continue;
                VNode *n = VNodeCreate(p);
                w.contour->InsertVertex(after, n);
                after = n;
                ++changes;
            }
        }
        w.changed = true;
    }
    changes += MergeClusters(work);

    for (ContourWork &w : work) {
        PLine *c = w.contour;
        if (w.changed && !Rebuild(c)) {
            c->flags = STATUS_SNAPPED_AWAY;
            continue;
        }
        c->flags = STATUS_UNCOMPARED;
        VNode *v = &c->head;
        do {
            v->flags = LABEL_UNDECIDED;
            v->mark = 0;
            v->cross = nullptr;
            v = v->next;
        } while (v != &c->head);
    }
    return changes;
}
