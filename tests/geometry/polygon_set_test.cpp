// Tests of the polygon engine's data model: preparation, copies, containment and validity.
#include "geometry/polygon_set.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "polygon_fixtures.h"

namespace {

// Walks the circular vertex list once from the head and returns the coordinates in list order. The
// loop tests its end after the step because the head is both first vertex and end mark, so a
// contour reduced to one vertex still yields one point.
Ring Vertices(const PLine *c) {
    Ring out;
    const VNode *v = &c->head;
    do {
        out.push_back({v->point.x, v->point.y});
        v = v->next;
    } while (v != &c->head);
    return out;
}

// Crossings between any two edges that are not neighbours, the closing edge included; the
// neighbours of an edge meet by construction and do not count.
TEST(PLine, SelfIntersectsTable) {
    struct Case {
        const char *name;
        Ring ring;
        bool crosses;
    };
    // In the long ring the spike at (4, -1) dips below the bottom side: its two edges cross y = 0
    // at x = 4.4 and x = 3.6, inside the bottom edges from 4 to 6 and from 2 to 4. The notch stops
    // at y = 2, above the bottom side, and so crosses nothing.
    const std::vector<Case> cases = {
        {"triangle", {{0, 0}, {10, 0}, {5, 8}}, false},
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false},
        {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true},
        {"closing edge crosses the second", {{0, 0}, {10, 0}, {10, 10}, {12, 5}, {-2, 5}}, true},
        {"notch", {{0, 0}, {10, 0}, {10, 10}, {5, 2}, {0, 10}}, false},
        {"long ring",
         {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {8, 4}, {6, 4}, {4, -1}, {2, 4}, {0, 4}},
         true},
    };
    for (const Case &c : cases) {
        PLine *contour = MakeContour(c.ring);
        EXPECT_EQ(contour->SelfIntersects(), c.crosses) << c.name;
        PLineFree(&contour);
    }
}

TEST(PLinePreContour, Table) {
    struct Case {
        const char *name;
        Ring input;
        Ring expected;
        // One less than the number of vertices kept: a square has 3, a triangle 2 and a contour
        // reduced to its head 0.
        uint16_t count;
        uint16_t orient;
        PolyBox box;
    } cases[] = {
        {"closing repetition goes",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         3,
         ORIENT_CCW,
         {0, 0, 1, 1}},
        {"run of equal points shrinks to one",
         {{0, 0}, {1, 0}, {1, 0}, {1, 5e-7f}, {1, 1}, {0, 1}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         3,
         ORIENT_CCW,
         {0, 0, 1, 1}},
        {"repetition of the first within 1e-6",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {5e-7f, -5e-7f}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         3,
         ORIENT_CCW,
         {0, 0, 1, 1}},
        {"points 2e-6 apart both stay",
         {{0, 0}, {1, 0}, {1, 2e-6f}, {1, 1}},
         {{0, 0}, {1, 0}, {1, 2e-6f}, {1, 1}},
         3,
         ORIENT_CCW,
         {0, 0, 1, 1}},
        {"clockwise square", Reversed(Rect(0, 0, 2, 1)), {}, 3, ORIENT_CW, {0, 0, 2, 1}},
        {"counter-clockwise triangle", {{0, 0}, {2, 0}, {0, 2}}, {}, 2, ORIENT_CCW, {0, 0, 2, 2}},
        {"reduced to one vertex", {{2, 3}, {2, 3}, {2, 3}}, {{2, 3}}, 0, ORIENT_CCW, {2, 3, 2, 3}},
    };
    for (const Case &c : cases) {
        // MakeContour hands back a contour that is already prepared, so count, orient and box can
        // be read at once.
        PLine *line = MakeContour(c.input);
        // An empty expected ring means that the vertices are not compared; such a row checks only
        // count, orientation and box.
        if (!c.expected.empty()) {
            EXPECT_EQ(Vertices(line), c.expected) << c.name;
        }
        EXPECT_EQ(line->count, c.count) << c.name;
        EXPECT_EQ(line->orient, c.orient) << c.name;
        // The box is compared exactly because it must cover only the vertices that were kept. In
        // the row ending with (5e-7, -5e-7) the dropped point would otherwise pull minY below 0.
        EXPECT_EQ(line->box.minX, c.box.minX) << c.name;
        EXPECT_EQ(line->box.minY, c.box.minY) << c.name;
        EXPECT_EQ(line->box.maxX, c.box.maxX) << c.name;
        EXPECT_EQ(line->box.maxY, c.box.maxY) << c.name;
        PLineFree(&line);
        // PLineFree takes the address of the pointer and sets it to null, so the caller keeps no
        // dangling contour.
        EXPECT_EQ(line, nullptr);
    }
}

// The preparation used to orient only contours of four or more vertices, so a clockwise
// triangle went on as an outer contour running the wrong way.
TEST(PLinePreContourRegression, ClockwiseTriangleGetsOrientation) {
    PLine *line = MakeContour({{0, 0}, {0, 2}, {2, 0}});
    EXPECT_EQ(line->orient, ORIENT_CW);
    line->Invert();
    EXPECT_EQ(line->orient, ORIENT_CCW);
    // The sign of the area shows that the links were really reversed and not just the orient
    // label: these points give -4 before Invert and +4 after it.
    EXPECT_GT(line->DoubleArea(), 0);
    PLineFree(&line);
}

TEST(PLine, InvertReversesAndTogglesOrient) {
    // The reversed unit square runs (0, 1), (1, 1), (1, 0), (0, 0). Inverting swaps the direction
    // of travel but not the start, so only the three vertices after the head change places.
    PLine *line = MakeContour(Reversed(Rect(0, 0, 1, 1)));
    ASSERT_EQ(line->orient, ORIENT_CW);
    line->Invert();
    EXPECT_EQ(line->orient, ORIENT_CCW);
    EXPECT_EQ(Vertices(line), (Ring{{0, 1}, {0, 0}, {1, 0}, {1, 1}})); // head stays first
    PLineFree(&line);
}

TEST(PLine, ContainsPointIsHalfOpen) {
    // The left and lower sides belong to the square, the right and upper sides do not. Two squares
    // sharing a side therefore never both claim a point on it: (1, 0.5) is outside this one but
    // would be on the left side of its right-hand neighbour.
    PLine *square = MakeContour(Rect(0, 0, 1, 1));
    struct Case {
        const char *name;
        PolyPoint p;
        bool inside;
    } cases[] = {
        {"centre", {0.5f, 0.5f, 0}, true},   {"left side", {0, 0.5f, 0}, true},
        {"lower side", {0.5f, 0, 0}, true},  {"right side", {1, 0.5f, 0}, false},
        {"upper side", {0.5f, 1, 0}, false}, {"outside the box", {2, 0.5f, 0}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(square->ContainsPoint(c.p), c.inside) << c.name;
    PLineFree(&square);
}

TEST(PLine, ContainsContourTestsBoxAndHeadOnly) {
    // An L-shaped outer contour; the inner triangle's box lies in the outer box and its head is
    // inside, although one of its corners lies in the cut-out square.
    PLine *outer = MakeContour({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    PLine *inner = MakeContour({{0.5f, 0.5f}, {1.5f, 1.5f}, {0.5f, 1.5f}});
    // This triangle's box, 1.5 to 1.8 both ways, also fits into the outer box, so only the head at
    // (1.5, 1.5), which lies in the cut-out, can cause the refusal.
    PLine *away = MakeContour({{1.5f, 1.5f}, {1.8f, 1.5f}, {1.8f, 1.8f}});
    EXPECT_TRUE(outer->ContainsContour(*inner));
    EXPECT_FALSE(outer->ContainsContour(*away));
    PLineFree(&outer);
    PLineFree(&inner);
    PLineFree(&away);
}

TEST(PLine, CopyKeepsPointsAndLabelsAndClearsLinks) {
    PLine *source = MakeContour(Rect(0, 0, 3, 2));
    VNode *second = source->head.next;
    // A label, a mark and a cross link are set together on one vertex, because the copy must treat
    // them differently: the label is kept, while mark and cross are cleared. A copied cross link
    // would point into the source's vertices.
    second->flags = LABEL_INSIDE;
    second->mark = 1;
    second->cross = &source->head;
    source->head.flags = LABEL_OUTSIDE;
    PLine *copy = nullptr;
    ASSERT_TRUE(PLineCopy(&copy, source));
    EXPECT_EQ(Vertices(copy), Vertices(source));
    EXPECT_EQ(copy->count, source->count);
    EXPECT_EQ(copy->orient, source->orient);
    EXPECT_EQ(copy->box.maxX, 3);
    // The head is the exception among the labels: its flags come out as 0 although the source head
    // was labelled.
    EXPECT_EQ(copy->head.flags, 0);
    EXPECT_EQ(copy->head.next->flags, LABEL_INSIDE);
    EXPECT_EQ(copy->head.next->mark, 0);
    EXPECT_EQ(copy->head.next->cross, nullptr);
    PLineFree(&source);
    PLineFree(&copy);
}

TEST(PolygonSet, FreeIgnoresNullAndUnlinkedSets) {
    PolygonSetFree(nullptr);
    PolygonSet *empty = nullptr;
    PolygonSetFree(&empty);
    EXPECT_EQ(empty, nullptr);
    PolygonSet *unlinked = new PolygonSet; // next null: not a ring
    PolygonSet *keep = unlinked;
    PolygonSetFree(&unlinked);
    // A set whose next is null is left alone, neither freed nor its pointer cleared. The test
    // therefore still owns it and deletes it itself.
    EXPECT_EQ(unlinked, keep);
    delete keep;
}

TEST(PolygonSet, AddContourRefusesSecondOuterAndOrphanHole) {
    PolygonSet *polygon = PolygonNew();
    PLine *hole = MakeContour(Reversed(Rect(1, 1, 2, 2)));
    PLine *outer = MakeContour(Rect(0, 0, 3, 3));
    PLine *second = MakeContour(Rect(5, 5, 6, 6));
    // A hole needs an outer contour to belong to, so it is refused while the polygon is empty. A
    // refused contour stays with the caller, which is why the same hole can be offered again
    // below.
    EXPECT_FALSE(PolygonAddContour(polygon, hole));
    EXPECT_FALSE(PolygonAddContour(polygon, nullptr));
    EXPECT_TRUE(PolygonAddContour(polygon, outer));
    EXPECT_FALSE(PolygonAddContour(polygon, second));
    EXPECT_TRUE(PolygonAddContour(polygon, hole));
    EXPECT_EQ(polygon->contours->next, hole);
    EXPECT_TRUE(PolygonValid(polygon));
    // Removing only unlinks the contour; it is not freed, and the caller owns it again.
    EXPECT_TRUE(PolygonRemoveContour(polygon, hole));
    EXPECT_EQ(polygon->contours->next, nullptr);
    EXPECT_FALSE(PolygonRemoveContour(polygon, second));
    // Only the removed hole and the never accepted second contour are freed one by one; the outer
    // contour goes with its polygon.
    PLineFree(&hole);
    PLineFree(&second);
    PolygonSetFree(&polygon);
}

TEST(PolygonSet, CopyIsDeepAndKeepsRingOrder) {
    PolygonSet *set =
        MakeSet({{Rect(0, 0, 1, 1)}, {Rect(2, 0, 4, 4), Reversed(Rect(3, 1, 3.5f, 2))}});
    PolygonSet *copy = nullptr;
    ASSERT_TRUE(PolygonSetCopy(&copy, set));
    ASSERT_EQ(PolygonSetCount(copy), 2u);
    EXPECT_EQ(Vertices(copy->contours), Vertices(set->contours));
    ASSERT_NE(copy->next->contours->next, nullptr);
    EXPECT_EQ(copy->next->contours->next->orient, ORIENT_CW);
    // Moving a vertex of the copy must leave the source at 0, which shows that the two sets share
    // no vertices.
    copy->contours->head.point.x = 9;
    EXPECT_EQ(set->contours->head.point.x, 0);
    PolygonSetFree(&copy);
    PolygonSetFree(&set);
    PolygonSet *again = nullptr;
    // A null source is a failure, and the destination pointer stays null.
    EXPECT_FALSE(PolygonSetCopy(&again, nullptr));
    EXPECT_EQ(again, nullptr);
}

TEST(PolygonSet, HoleGoesIntoInnermostPolygon) {
    // The two polygons are nested on purpose, so the hole added next lies inside both outer
    // contours and the insertion has to choose between them.
    PolygonSet *set = MakeSet({{Rect(0, 0, 10, 10)}, {Rect(2, 2, 8, 8)}});
    PLine *hole = MakeContour(Reversed(Rect(4, 4, 6, 6)));
    ASSERT_TRUE(PolygonSetInsertContour(&set, hole));
    EXPECT_EQ(set->contours->next, nullptr);
    EXPECT_EQ(set->next->contours->next, hole);
    // No polygon of the set surrounds this hole, so it is refused and the test has to free it.
    PLine *stray = MakeContour(Reversed(Rect(20, 20, 21, 21)));
    EXPECT_FALSE(PolygonSetInsertContour(&set, stray));
    PLineFree(&stray);
    // A counter-clockwise contour becomes an outer contour of its own, which raises the set from
    // two polygons to three.
    PLine *island = MakeContour(Rect(30, 30, 31, 31));
    ASSERT_TRUE(PolygonSetInsertContour(&set, island));
    EXPECT_EQ(PolygonSetCount(set), 3u);
    EXPECT_TRUE(PolygonSetContainsPoint(set, {30.5f, 30.5f, 0}));
    // The inner polygon is asked directly, because the large polygon around it has no hole and
    // would still contain (5, 5). The point (3, 3) lies between the inner outline and the hole.
    EXPECT_FALSE(PolygonContainsPoint(set->next, {5, 5, 0}));
    EXPECT_TRUE(PolygonContainsPoint(set->next, {3, 3, 0}));
    EXPECT_FALSE(PolygonSetContainsPoint(set, {20, 5, 0}));
    EXPECT_TRUE(PolygonSetRemoveContour(set, hole));
    PLineFree(&hole);
    PolygonSetFree(&set);
}

TEST(VertexWedgeContains, ConvexAndReflexCorners) {
    // The corner at (1, 0) of a counter-clockwise square is convex; the corner at (1, 1) of an
    // L-shape is reflex.
    PLine *square = MakeContour(Rect(0, 0, 1, 1));
    PLine *ell = MakeContour({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    // At a convex corner the point must lie left of both edges: (2, 0.5) is left of the bottom
    // edge but right of the edge going up from (1, 0), so it is outside.
    const VNode *convex = square->head.next;          // (1, 0)
    // At a reflex corner being left of one edge is enough: (1.5, 0.5) is left of the edge arriving
    // from (2, 1) though right of the one leaving for (1, 2). The point (1.5, 1.5) is right of
    // both and lies in the cut-out.
    const VNode *reflex = ell->head.next->next->next; // (1, 1)
    struct Case {
        const char *name;
        const VNode *corner;
        PolyPoint p;
        bool inside;
    } cases[] = {
        {"convex, towards the inside", convex, {0.5f, 0.5f, 0}, true},
        {"convex, outwards", convex, {2, -1, 0}, false},
        {"convex, beside one edge only", convex, {2, 0.5f, 0}, false},
        {"reflex, into the material", reflex, {0.5f, 0.5f, 0}, true},
        {"reflex, left of one edge", reflex, {1.5f, 0.5f, 0}, true},
        {"reflex, into the cut-out", reflex, {1.5f, 1.5f, 0}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VertexWedgeContains(c.corner, c.p), c.inside) << c.name;
    PLineFree(&square);
    PLineFree(&ell);
}

TEST(PolygonValid, Table) {
    struct Case {
        const char *name;
        // The first ring is the outer contour and those after it are holes, so the direction
        // expected of a ring depends on its place in the list.
        Shape shape;
        bool valid;
    } cases[] = {
        {"square", {Rect(0, 0, 1, 1)}, true},
        {"square with a hole", {Rect(0, 0, 4, 4), Reversed(Rect(1, 1, 2, 2))}, true},
        {"outer contour clockwise", {Reversed(Rect(0, 0, 1, 1))}, false},
        {"hole counter-clockwise", {Rect(0, 0, 4, 4), Rect(1, 1, 2, 2)}, false},
        {"hole outside", {Rect(0, 0, 4, 4), Reversed(Rect(5, 5, 6, 6))}, false},
        {"bow-tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, false},
        {"vertex on an edge of its own contour", {{{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}}, false},
        {"point not finite", {{{0, 0}, {1, 0}, {NAN, 1}}}, false},
        {"collinear overlap with itself",
         {{{0, 0}, {3, 0}, {3, 1}, {2, 0}, {1, 0}, {0, 1}}},
         false},
    };
    // Touching is as invalid as crossing: the vertex (2, 0) only rests on the side from (0, 0) to
    // (4, 0), and the edge from (2, 0) to (1, 0) only runs back along the bottom side.
    for (const Case &c : cases) {
        // MakeSet builds the polygon without judging it, so the faulty shapes reach PolygonValid
        // unchanged.
        PolygonSet *set = MakeSet({c.shape});
        EXPECT_EQ(PolygonValid(set), c.valid) << c.name;
        PolygonSetFree(&set);
    }
    EXPECT_FALSE(PolygonValid(nullptr));
}

} // namespace
