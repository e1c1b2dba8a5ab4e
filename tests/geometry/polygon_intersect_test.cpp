// Tests of the segment and contour intersection of the polygon engine.
#include "geometry/polygon_intersect.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "polygon_fixtures.h"

namespace {

// Tests the intersection code from the bottom up: the crossing of two segments, the insertion of a
// crossing as a vertex, the linking of two such vertices, then whole contours and whole sets.
// Inserting and linking change the contours, so each case builds fresh ones with MakeContour or
// MakeSet and frees them afterwards. Points are mostly compared exactly, while the inputs probe
// the 0.001 coincidence tolerance.
bool Same(const PolyPoint &p, float x, float y) {
    return p.x == x && p.y == y;
}

TEST(SegmentIntersection, Table) {
    struct Case {
        const char *name;
        PolyPoint a, b, c, d;
        int count;
        std::vector<std::pair<float, float>> points; // in any order
    } cases[] = {
        {"crossing in the middles", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {{1, 1}}},
        {"collinear partial overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 2, {{1, 0}, {2, 0}}},
        {"collinear, one inside the other", {0, 0}, {4, 0}, {3, 0}, {1, 0}, 2, {{1, 0}, {3, 0}}},
        {"collinear end to end", {0, 0}, {1, 0}, {1, 0}, {2, 0}, 1, {{1, 0}}},
        {"collinear with a gap", {0, 0}, {0, 1}, {0, 2}, {0, 3}, 0, {}},
        {"parallel off each other's line", {0, 0}, {2, 0}, {1, 1}, {3, 1}, 0, {}},
        {"x extents apart", {0, 0}, {1, 0}, {2, -1}, {2, 1}, 0, {}},
        {"one above the other", {0, 0}, {2, 0}, {1, 1}, {1, 3}, 0, {}},
        {"ending on the other", {0, 0}, {2, 0}, {1, 0}, {1, 2}, 1, {{1, 0}}},
        {"end points within 0.001",
         {0, 0},
         {1, 1},
         {0.9993f, 1.0005f},
         {2, 0},
         1,
         {{0.9993f, 1.0005f}}},
        {"crossing near an end moves onto it",
         {0, 0},
         {10, 0},
         {9.999995f, -1},
         {9.999995f, 1},
         1,
         {{10, 0}}},
    };
    for (const Case &c : cases) {
        // Start values that no case expects, so a point that is counted but not written cannot
        // match by chance.
        PolyPoint p1{-99, -99, 0};
        PolyPoint p2{-99, -99, 0};
        int n = SegmentIntersection(c.a, c.b, c.c, c.d, p1, p2);
        EXPECT_EQ(n, c.count) << c.name;
        if (n != c.count) continue;
        std::vector<std::pair<float, float>> got;
        if (n >= 1) got.push_back({p1.x, p1.y});
        if (n == 2) got.push_back({p2.x, p2.y});
        // The order of the two points of an overlap is left open, so both lists are sorted before
        // they are compared.
        std::sort(got.begin(), got.end());
        std::vector<std::pair<float, float>> want = c.points;
        std::sort(want.begin(), want.end());
        ASSERT_EQ(got.size(), want.size()) << c.name;
        // These points are exact in floats, and the test must give them exactly.
        EXPECT_EQ(got, want) << c.name;
    }
}

TEST(InsertCrossVertex, OrdersPointsAlongTheEdge) {
    PLine *square = MakeContour(Rect(0, 0, 10, 10));
    VNode *start = &square->head;
    // Every insertion starts from the same vertex and the points come out of order, so each must
    // find its place by distance: 0 7 10, then 0 2 7 10, then 0 2 5 7 10.
    for (float x : {7.f, 2.f, 5.f})
        ASSERT_NE(InsertCrossVertex(start, {x, 0, 0}), nullptr);
    std::vector<float> xs;
    // The walk leaves the bottom edge at (10, 10), where y is no longer 0; the limit of ten ends
    // it even if the links were wrong.
    for (VNode *v = start; v->point.y == 0 && xs.size() < 10; v = v->next)
        xs.push_back(v->point.x);
    EXPECT_EQ(xs, (std::vector<float>{0, 2, 5, 7, 10}));
    EXPECT_EQ(start->next->flags, LABEL_UNDECIDED);
    PLineFree(&square);
}

TEST(InsertCrossVertex, ReusesACoincidingVertexAnywhere) {
    PLine *square = MakeContour(Rect(0, 0, 10, 10));
    VNode *corner = square->head.next; // (10, 0)
    // The point is about 0.0006 from the corner, within the tolerance, so the existing vertex is
    // returned and no new one is made.
    EXPECT_EQ(InsertCrossVertex(&square->head, {10.0005f, 0.0003f, 0}), corner);
    VNode *far = square->head.prev; // (0, 10), not on the edge from head
    // The neighbour before the start is matched too: (0, 9.9995) is 0.0005 from (0, 10), though
    // the edge being split runs to (10, 0).
    EXPECT_EQ(InsertCrossVertex(&square->head, {0, 9.9995f, 0}), far);
    EXPECT_EQ(square->VertexCount(), 4u);
    PLineFree(&square);
}

TEST(LinkCrossPair, SecondPartnerIsAConflict) {
    PLine *a = MakeContour(Rect(0, 0, 2, 2));
    PLine *b = MakeContour(Rect(1, -1, 3, 1));
    PLine *c = MakeContour(Rect(1, 1, 3, 3));
    // Only the linking matters here: (1, 0) lies on the bottom edge of a, but not on the edges
    // that start at the heads of b and c, which run along y = -1 and y = 1.
    EXPECT_EQ(LinkCrossPair(&a->head, &b->head, {1, 0, 0}), 0);
    VNode *wa = a->head.next;
    ASSERT_TRUE(Same(wa->point, 1, 0));
    EXPECT_TRUE(Same(wa->cross->point, 1, 0));
    EXPECT_EQ(wa->cross->cross, wa);
    EXPECT_EQ(LinkCrossPair(&a->head, &b->head, {1, 0, 0}), 0); // the same pair again
    // The vertex of a at (1, 0) already has its partner in b. A vertex holds one cross link, so a
    // partner in c is refused with -1, whereas repeating the same pair above gives 0.
    EXPECT_EQ(LinkCrossPair(&a->head, &c->head, {1, 0, 0}), -1);
    PLineFree(&a);
    PLineFree(&b);
    PLineFree(&c);
}

// In the last case b has two vertices 0.0018 apart, too far to coincide, on either side of the
// corner (1, 1) of a. The short edge between them meets the top of a at (0.9995, 1), which is
// 0.0009 from both and 0.0005 from the corner, and -1 is expected.
TEST(IntersectContours, Table) {
    struct Case {
        const char *name;
        Ring a;
        Ring b;
        int result;
    } cases[] = {
        {"overlapping squares", Rect(0, 0, 2, 2), Rect(1, 1, 3, 3), 2},
        {"boxes only touching are still tested", Rect(0, 0, 1, 1), Rect(1, 0, 2, 1), 4},
        {"boxes apart", Rect(0, 0, 1, 1), Rect(2, 0, 3, 1), 0},
        {"one inside the other", Rect(0, 0, 4, 4), Rect(1, 1, 2, 2), 0},
        {"two vertices of b around one of a",
         Rect(0, 0, 1, 1),
         {{0.9995f, 1.0009f}, {0.9995f, 0.9991f}, {2, 0.9991f}, {2, 2}, {0.5f, 2}},
         -1},
    };
    for (const Case &c : cases) {
        PLine *a = MakeContour(c.a);
        PLine *b = MakeContour(c.b);
        int n = IntersectContours(a, b);
        // A positive entry in the table only asks for some intersection; 0 and -1 must be matched
        // exactly.
        if (c.result > 0) {
            EXPECT_GT(n, 0) << c.name;
        } else {
            EXPECT_EQ(n, c.result) << c.name;
        }
        PLineFree(&a);
        PLineFree(&b);
    }
}

TEST(IntersectContours, EveryCrossingGetsALinkedPair) {
    PLine *a = MakeContour(Rect(0, 0, 2, 2));
    PLine *b = MakeContour(Rect(1, 1, 3, 3));
    ASSERT_EQ(IntersectContours(a, b), 2);
    int linked = 0;
    const VNode *v = &a->head;
    do {
        if (v->cross != nullptr) {
            ++linked;
            // Links must be mutual, so that a walk can change from one contour to the other and
            // back at a crossing.
            EXPECT_EQ(v->cross->cross, v);
            EXPECT_TRUE(PointsCoincide(v->point, v->cross->point));
        }
        v = v->next;
    } while (v != &a->head);
    EXPECT_EQ(linked, 2);
    // The squares cross at (2, 1) and (1, 2). Each contour gains one vertex at each place, so 4 +
    // 2 = 6.
    EXPECT_EQ(a->VertexCount(), 6u);
    EXPECT_EQ(b->VertexCount(), 6u);
    PLineFree(&a);
    PLineFree(&b);
}

// The sweep must offer every pair of edges that the segment test accepts: the number of
// intersections equals that of the test of every pair, on random polygons.
TEST(IntersectContours, SweepFindsWhatEveryPairFinds) {
    // The fixed seed repeats the same rounds on every run with the same library, so the round
    // number in a failure is enough to find it again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(0, 10);
    std::uniform_int_distribution<int> count(3, 40);
    for (int round = 0; round < 200; ++round) {
        Ring ra;
        Ring rb;
        for (Ring *r : {&ra, &rb}) {
            int n = count(rng);
            for (int i = 0; i < n; ++i)
                r->push_back({coord(rng), coord(rng)});
        }
        PLine *a = MakeContour(ra);
        PLine *b = MakeContour(rb);
        // This count must be taken before IntersectContours runs, since that inserts vertices and
        // so splits the edges being paired here.
        int expected = 0;
        const VNode *va = &a->head;
        do {
            const VNode *vb = &b->head;
            do {
                PolyPoint p1;
                PolyPoint p2;
                // Adds the number of points for each pair of edges, so an overlap adds 2 and a
                // point shared by several pairs is counted once for each.
                expected += SegmentIntersection(va->point, va->next->point, vb->point,
                                                vb->next->point, p1, p2);
                vb = vb->next;
            } while (vb != &b->head);
            va = va->next;
        } while (va != &a->head);
        int n = IntersectContours(a, b);
        // A negative result reports a conflict rather than a count, so such a round has nothing to
        // compare.
        if (n >= 0) {
            EXPECT_EQ(n, expected) << "round " << round;
        }
        PLineFree(&a);
        PLineFree(&b);
    }
}

TEST(IntersectPolygonSets, MarksOnlyCrossedContours) {
    PolygonSet *a = MakeSet({{Rect(0, 0, 2, 2)}, {Rect(10, 10, 11, 11)}});
    PolygonSet *b = MakeSet({{Rect(1, 1, 3, 3)}});
    for (PolygonSet *s : {a, b}) {
        PolygonSet *p = s;
        do {
            // Sets a known status first, so that a contour the call leaves alone can be told from
            // one it marks. Every polygon here has only an outer contour.
            p->contours->flags = STATUS_UNCOMPARED;
            p = p->next;
        } while (p != s);
    }
    // For sets, 0 means success even though contours crossed, unlike the count that
    // IntersectContours returns; the crossing shows in the flags.
    EXPECT_EQ(IntersectPolygonSets(a, b), 0);
    EXPECT_EQ(a->contours->flags, STATUS_CROSSED);
    EXPECT_EQ(a->next->contours->flags, STATUS_UNCOMPARED);
    EXPECT_EQ(b->contours->flags, STATUS_CROSSED);
    // A null second set is accepted and also gives 0.
    EXPECT_EQ(IntersectPolygonSets(a, nullptr), 0);
    PolygonSetFree(&a);
    PolygonSetFree(&b);
}

} // namespace
