// Segment and contour intersection of the polygon engine.
//
// Before two sets can be combined, every place where a contour of one set meets a contour of
// the other must exist as a vertex on both contours, the two vertices pointing at each other
// through their cross links. Segments are intersected with fixed tolerances: points closer than
// 0.001 mm in x and y coincide (end-point tests and the reuse of existing vertices), directions
// whose cross product is below 1e-6 are parallel, and an intersection within 1e-6 of a segment's
// length from one of its ends is moved onto that end. A point found inconsistently (off one of
// the segments after rounding) is refined by bisection along the shorter segment.
//
// Candidate edge pairs come from a sweep over the edge boxes along x instead of the test of
// every pair; it reports every pair the segment test could accept, so the intersections found
// are the same. The sorted edge list of a contour that the validity test built serves the
// intersection too, until a crossing goes into the contour. All crossings of two contours are found
// on the edges as they were before any insertion; the vertex a crossing coincides with is found
// through a hash of cells of the coincidence tolerance instead of a walk around the contour.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/polygon_set.h"
#include "geometry/polygon_sweep.h"

// Coincidence tolerance per coordinate (mm).
constexpr float kPolyCoincide = 0.001f;

inline PolyPoint PolyDiff(const PolyPoint &a, const PolyPoint &b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline PolyPoint PolySum(const PolyPoint &a, const PolyPoint &b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline double PolyCross(const PolyPoint &a, const PolyPoint &b) {
    return double(a.x) * b.y - double(a.y) * b.x;
}
inline double PolyLength(const PolyPoint &a) {
    return std::sqrt(double(a.x) * a.x + double(a.y) * a.y);
}
inline double PolyDistance(const PolyPoint &a, const PolyPoint &b) {
    double dx = double(a.x) - b.x;
    double dy = double(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
// The distance, positive when a lies after b in x (then y), negative otherwise and for a = b.
double PolySignedDistance(const PolyPoint &a, const PolyPoint &b);
PolyPoint PolyMidpoint(const PolyPoint &a, const PolyPoint &b);
inline bool PointsCoincide(const PolyPoint &a, const PolyPoint &b) {
    return std::fabs(a.x - b.x) < kPolyCoincide && std::fabs(a.y - b.y) < kPolyCoincide;
}
inline bool PointsDiffer(const PolyPoint &a, const PolyPoint &b) {
    return std::fabs(a.x - b.x) > kPolyCoincide || std::fabs(a.y - b.y) > kPolyCoincide;
}

// Whether both ends of c-d lie well off the line through a and b on the same side, so that the
// segments neither meet nor come within the coincidence tolerance of each other. Long edges whose
// boxes overlap come by the hundred thousand, and most of them pass far from each other; the
// margin covers the coincidence tolerance, the snapping to the ends and the rounding of the float
// differences.
inline bool SegmentsFarApart(const PolyPoint &a, const PolyPoint &b, const PolyPoint &c,
                             const PolyPoint &d) {
    double ux = double(b.x) - a.x;
    double uy = double(b.y) - a.y;
    double k1 = ux * (double(c.y) - a.y) - uy * (double(c.x) - a.x);
    double k2 = ux * (double(d.y) - a.y) - uy * (double(d.x) - a.x);
    if ((k1 > 0) != (k2 > 0) || k1 == 0 || k2 == 0) return false;
    double scale = std::fabs(a.x) + std::fabs(a.y) + std::fabs(ux) + std::fabs(uy) +
                   std::fabs(double(d.x) - c.x) + std::fabs(double(d.y) - c.y);
    double margin = 4 * double(kPolyCoincide) + 1e-5 * scale;
    double limit = margin * margin * (ux * ux + uy * uy);
    return k1 * k1 > limit && k2 * k2 > limit;
}

// The line of the edge from a to b for EdgesFarApart.
inline EdgeLine MakeEdgeLine(const PolyPoint &a, const PolyPoint &b) {
    double ux = double(b.x) - a.x;
    double uy = double(b.y) - a.y;
    double length = std::sqrt(ux * ux + uy * uy);
    double nx = length > 0 ? -uy / length : 0;
    double ny = length > 0 ? ux / length : 0;
    return {a.x,
            a.y,
            b.x,
            b.y,
            nx,
            ny,
            nx * a.x + ny * a.y,
            4 * double(kPolyCoincide) +
                1e-5 * (std::fabs(a.x) + std::fabs(a.y) + std::fabs(ux) + std::fabs(uy)),
            std::fabs(ux) + std::fabs(uy)};
}

// SegmentsFarApart on the lines of two edges: both ends of q lie off p's line on the same side,
// farther than the margin.
inline bool EdgesFarApart(const EdgeLine &p, const EdgeLine &q) {
    double margin = p.margin + 1e-5 * q.spread;
    double dc = p.nx * q.ax + p.ny * q.ay - p.offset;
    double dd = p.nx * q.bx + p.ny * q.by - p.offset;
    return (dc > margin && dd > margin) || (dc < -margin && dd < -margin);
}

// False when SegmentIntersection would find nothing for a plain reason: the x extents are
// apart (its own first test), or the segments are far apart.
inline bool SegmentsMayMeet(const PolyPoint &a, const PolyPoint &b, const PolyPoint &c,
                            const PolyPoint &d) {
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x))
        return false;
    return !SegmentsFarApart(a, b, c, d);
}

// Square of the distance of p from the segment a-b (mm²).
double SquaredPointSegmentDistance(const PolyPoint &p, const PolyPoint &a, const PolyPoint &b);
// Whether the segments a-b and c-d come nearer each other than distance (they do where they
// cross).
bool SegmentsNear(const PolyPoint &a, const PolyPoint &b, const PolyPoint &c, const PolyPoint &d,
                  double distance);

// Intersection of segment a-b with c-d: 0 none, 1 one point in out1, 2 an overlap of collinear
// segments with its ends in out1 and out2.
int SegmentIntersection(const PolyPoint &a, const PolyPoint &b, const PolyPoint &c,
                        const PolyPoint &d, PolyPoint &out1, PolyPoint &out2);

// The vertex of v's contour at the point, inserted in distance order on the edge starting at v
// when none coincides.
VNode *InsertCrossVertex(VNode *v, const PolyPoint &point);
// Makes or finds the vertices at the point after va and after vb and links them: 0 done, -1 one
// of them is already linked elsewhere, -2 no vertex.
int LinkCrossPair(VNode *va, VNode *vb, const PolyPoint &point);

// Inserts and links every intersection of the two contours. Returns the number of intersection
// points found, or -1 when a vertex would need two different partners or a crossing coincides
// with a vertex that is not on its own edge (two vertices closer than the tolerance can tell).
int IntersectContours(PLine *a, PLine *b);
// Intersects every contour of a with every contour of b and marks crossed contours. Returns 0,
// or -1 when some pair could not be linked consistently.
int IntersectPolygonSets(PolygonSet *a, PolygonSet *b);

// Fills the edge list of the contour. False for a point that is not finite: the sweep cannot
// order it.
bool CollectContourEdges(const PLine &c, ContourEdges &out);
// IntersectContours on the edge lists of the two contours; both lists are left out of date
// when a crossing was found. The vertices it inserts are counted on in inserted.
// When apart is given, it is cleared unless every crossing lies apart from every vertex of the
// two contours and from every other crossing.
int IntersectContourEdges(ContourEdges &a, ContourEdges &b, size_t *inserted = nullptr,
                          bool *apart = nullptr);
// IntersectPolygonSets with an edge list for every contour, those of a first, then those of b,
// each in set order. Lists that are not current are built again before use. The vertices it
// inserts are counted on in inserted; apart as for IntersectContourEdges.
int IntersectPolygonSets(PolygonSet *a, PolygonSet *b, std::vector<ContourEdges> &edges,
                         size_t &inserted, bool *apart = nullptr);
