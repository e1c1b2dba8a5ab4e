// Tests of the Boolean operation of the polygon engine: a table of shapes with expected area and
// counts, and one regression test for every fault mended.
#include "geometry/polygon_boolean.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/point.h"
#include "geometry/polygon_contour.h"
#include "geometry/polygon_intersect.h"
#include "polygon_fixtures.h"

namespace {

// The engine's coincidence tolerance (mm): a vertex may stand that far from where exact
// arithmetic puts it, so an area may differ by a strip that wide along the boundary. Every area
// below is compared within that strip; the faults these tests look for are whole pieces.
constexpr double kTolerance = 0.001;

double AreaTolerance(const Summary &s) {
    return kTolerance * std::max(s.perimeter, 1.0);
}

void ClearMarks(PolygonSet *set) {
    PolygonSet *p = set;
    do {
        for (PLine *c = p->contours; c != nullptr; c = c->next) {
            VNode *v = &c->head;
            do {
                v->mark = 0;
                v = v->next;
            } while (v != &c->head);
        }
        p = p->next;
    } while (p != set);
}

const char *OpName(int op) {
    static const char *names[] = {"union", "intersection", "difference", "xor"};
    return names[op];
}

struct Expect {
    int op;
    double area;
    int outers;
    int holes;
};

struct Case {
    const char *name;
    std::vector<Shape> a;
    std::vector<Shape> b;
    std::vector<Expect> expect;
};

const Ring kUnit = Rect(0, 0, 1, 1);
const Ring kRingOuter = Rect(0, 0, 6, 6);
const Ring kRingHole = Reversed(Rect(1, 1, 5, 5));

std::vector<Case> Cases() {
    return {
        {"overlapping squares",
         {{Rect(0, 0, 2, 2)}},
         {{Rect(1, 1, 3, 3)}},
         {{POLY_UNION, 7, 1, 0},
          {POLY_INTERSECTION, 1, 1, 0},
          {POLY_DIFFERENCE, 3, 1, 0},
          {POLY_XOR, 6, 2, 0}}},
        {"shared edge the opposite way",
         {{kUnit}},
         {{Rect(1, 0, 2, 1)}},
         {{POLY_UNION, 2, 1, 0},
          {POLY_INTERSECTION, 0, 0, 0},
          {POLY_DIFFERENCE, 1, 1, 0},
          {POLY_XOR, 2, 2, 0}}},
        {"shared edges the same way",
         {{kUnit}},
         {{Rect(0, 0, 1, 2)}},
         {{POLY_UNION, 2, 1, 0},
          {POLY_INTERSECTION, 1, 1, 0},
          {POLY_DIFFERENCE, 0, 0, 0},
          {POLY_XOR, 1, 1, 0}}},
        {"partial collinear overlap the same way",
         {{Rect(0, 0, 2, 1)}},
         {{Rect(1, 0, 3, 1)}},
         {{POLY_UNION, 3, 1, 0},
          {POLY_INTERSECTION, 1, 1, 0},
          {POLY_DIFFERENCE, 1, 1, 0},
          {POLY_XOR, 2, 2, 0}}},
        {"partial collinear overlap the opposite way",
         {{Rect(0, 0, 2, 1)}},
         {{Rect(1, 1, 3, 2)}},
         {{POLY_UNION, 4, 1, 0},
          {POLY_INTERSECTION, 0, 0, 0},
          {POLY_DIFFERENCE, 2, 1, 0},
          {POLY_XOR, 4, 2, 0}}},
        {"corner touch",
         {{kUnit}},
         {{Rect(1, 1, 2, 2)}},
         {{POLY_UNION, 2, 2, 0},
          {POLY_INTERSECTION, 0, 0, 0},
          {POLY_DIFFERENCE, 1, 1, 0},
          {POLY_XOR, 2, 2, 0}}},
        {"vertex on an edge from outside",
         {{Rect(0, 0, 2, 2)}},
         {{{{1, 2}, {2, 3}, {0, 3}}}},
         {{POLY_UNION, 5, 2, 0},
          {POLY_INTERSECTION, 0, 0, 0},
          {POLY_DIFFERENCE, 4, 1, 0},
          {POLY_XOR, 5, 2, 0}}},
        {"vertex on an edge from inside",
         {{Rect(0, 0, 2, 2)}},
         {{{{1, 2}, {0.5f, 1}, {1.5f, 1}}}},
         {{POLY_UNION, 4, 1, 0},
          {POLY_INTERSECTION, 0.5, 1, 0},
          {POLY_DIFFERENCE, 3.5, 1, 1},
          {POLY_XOR, 3.5, 1, 1}}},
        {"identical squares",
         {{kUnit}},
         {{kUnit}},
         {{POLY_UNION, 1, 1, 0},
          {POLY_INTERSECTION, 1, 1, 0},
          {POLY_DIFFERENCE, 0, 0, 0},
          {POLY_XOR, 0, 0, 0}}},
        {"square and inner square",
         {{Rect(0, 0, 4, 4)}},
         {{Rect(1, 1, 2, 2)}},
         {{POLY_UNION, 16, 1, 0},
          {POLY_INTERSECTION, 1, 1, 0},
          {POLY_DIFFERENCE, 15, 1, 1},
          {POLY_XOR, 15, 1, 1}}},
        {"inner square minus square",
         {{Rect(1, 1, 2, 2)}},
         {{Rect(0, 0, 4, 4)}},
         {{POLY_DIFFERENCE, 0, 0, 0}}},
        {"bar across a square",
         {{Rect(0, 0, 4, 4)}},
         {{Rect(-1, 1, 5, 2)}},
         {{POLY_UNION, 18, 1, 0},
          {POLY_INTERSECTION, 4, 1, 0},
          {POLY_DIFFERENCE, 12, 2, 0},
          {POLY_XOR, 14, 4, 0}}},
        {"bar across a square, the bar first",
         {{Rect(-1, 1, 5, 2)}},
         {{Rect(0, 0, 4, 4)}},
         {{POLY_DIFFERENCE, 2, 2, 0}}},
        {"island in a hole",
         {{kRingOuter, kRingHole}},
         {{Rect(2, 2, 4, 4)}},
         {{POLY_UNION, 24, 2, 1},
          {POLY_INTERSECTION, 0, 0, 0},
          {POLY_DIFFERENCE, 20, 1, 1},
          {POLY_XOR, 24, 2, 1}}},
        {"union that fills a hole",
         {{kRingOuter, kRingHole}},
         {{Rect(0.5f, 0.5f, 5.5f, 5.5f)}},
         {{POLY_UNION, 36, 1, 0}, {POLY_INTERSECTION, 9, 1, 1}, {POLY_DIFFERENCE, 11, 1, 1}}},
        {"union that fills a hole across its rim",
         {{kRingOuter, kRingHole}},
         {{Rect(0.5f, 0.5f, 7, 5.5f)}},
         {{POLY_UNION, 36 + 5, 1, 0}}},
        // The crossings found on the one contour of B with the first polygon must be on it
        // before it meets the second.
        {"one contour across two polygons and a hole",
         {{Rect(0, 0, 4, 4), Reversed(Rect(1, 1, 3, 3))}, {Rect(6, 0, 10, 4)}},
         {{Rect(2, -1, 8, 2)}},
         {{POLY_UNION, 39, 1, 1}, {POLY_INTERSECTION, 7, 2, 0}, {POLY_DIFFERENCE, 21, 2, 0}}},
        {"disjoint squares",
         {{kUnit}},
         {{Rect(2, 0, 3, 1)}},
         {{POLY_UNION, 2, 2, 0},
          {POLY_INTERSECTION, 0, 0, 0},
          {POLY_DIFFERENCE, 1, 1, 0},
          {POLY_XOR, 2, 2, 0}}},
        {"one-vertex contour",
         {{{{1, 1}}}},
         {{Rect(0, 0, 2, 2)}},
         {{POLY_UNION, 4, 1, 0},
          {POLY_INTERSECTION, 0, 0, 0},
          {POLY_DIFFERENCE, 0, 0, 0},
          {POLY_XOR, 4, 1, 0}}},
        {"two-vertex contour across a square",
         {{Rect(0, 0, 2, 2)}},
         {{{{-1, -1}, {3, 3}}}},
         {{POLY_UNION, 4, 1, 0},
          {POLY_INTERSECTION, 0, 0, 0},
          {POLY_DIFFERENCE, 4, 1, 0},
          {POLY_XOR, 4, 1, 0}}},
        {"two-vertex contour outside",
         {{{{5, 5}, {6, 6}}}},
         {{Rect(0, 0, 2, 2)}},
         {{POLY_UNION, 4, 1, 0}}},
    };
}

TEST(PolygonBoolean, ShapeTable) {
    for (const Case &c : Cases()) {
        for (const Expect &e : c.expect) {
            std::string name = std::string(c.name) + ", " + OpName(e.op);
            WithinTimeout(name, [&] {
                PolygonSet *a = MakeSet(c.a);
                PolygonSet *b = MakeSet(c.b);
                PolygonSet *r = nullptr;
                int rc = PolygonBoolean(a, b, &r, e.op);
                Summary s = Summarise(r);
                EXPECT_EQ(rc, POLY_OK) << name;
                EXPECT_NEAR(s.area, e.area, AreaTolerance(s)) << name;
                EXPECT_EQ(s.outers, e.outers) << name;
                EXPECT_EQ(s.holes, e.holes) << name;
                EXPECT_TRUE(s.valid) << name;
                PolygonSetFree(&r);
                PolygonSetFree(&a);
                PolygonSetFree(&b);
            });
        }
    }
}

// Near-identical operands put every vertex within the coincidence tolerance of the other set's.
// The engine must either give a valid result of about the right area or report a failure.
TEST(PolygonBoolean, NearCoincidentCopiesGiveValidResultOrFailure) {
    auto rotated = [](const Ring &r, double angle) {
        Ring out;
        for (auto [x, y] : r)
            out.push_back({float(x * std::cos(angle) - y * std::sin(angle)),
                           float(x * std::sin(angle) + y * std::cos(angle))});
        return out;
    };
    auto offset = [](const Ring &r, float d) {
        Ring out;
        for (auto [x, y] : r)
            out.push_back({x + d, y + d});
        return out;
    };
    Ring square = Rect(0, 0, 10, 10);
    struct Near {
        const char *name;
        Ring copy;
    } nears[] = {
        {"rotated by 1e-6 rad", rotated(square, 1e-6)},
        {"offset by 1e-5", offset(square, 1e-5f)},
        {"offset by 5e-4", offset(square, 5e-4f)},
    };
    for (const Near &n : nears) {
        for (int op = POLY_UNION; op <= POLY_XOR; ++op) {
            std::string name = std::string(n.name) + ", " + OpName(op);
            WithinTimeout(name, [&] {
                PolygonSet *a = MakeSet({{square}});
                PolygonSet *b = MakeSet({{n.copy}});
                PolygonSet *r = nullptr;
                int rc = PolygonBoolean(a, b, &r, op);
                if (rc == POLY_OK) {
                    Summary s = Summarise(r);
                    EXPECT_TRUE(s.valid) << name;
                    // The copies lie within the tolerance of each other, the 40 mm outline
                    // of the square gives the strip.
                    double expected = op == POLY_UNION || op == POLY_INTERSECTION ? 100 : 0;
                    EXPECT_NEAR(s.area, expected, kTolerance * 40) << name;
                } else {
                    EXPECT_EQ(r, nullptr) << name;
                }
                PolygonSetFree(&r);
                PolygonSetFree(&a);
                PolygonSetFree(&b);
            });
        }
    }
}

// Random point clouds, most of them crossing themselves, some snapped to a coarse grid so that
// vertices and edges meet exactly: every operation ends, with a valid result or a failure.
TEST(PolygonBoolean, RandomInputsEndCleanly) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(0, 10);
    std::uniform_int_distribution<int> count(1, 12);
    for (int round = 0; round < 300; ++round) {
        bool grid = round % 2 == 0;
        auto ring = [&] {
            Ring r;
            int n = count(rng);
            for (int i = 0; i < n; ++i) {
                float x = coord(rng);
                float y = coord(rng);
                r.push_back(grid ? std::make_pair(std::floor(x), std::floor(y))
                                 : std::make_pair(x, y));
            }
            return r;
        };
        Ring ra = ring();
        Ring rb = ring();
        for (int op = POLY_UNION; op <= POLY_XOR; ++op) {
            std::string name = "round " + std::to_string(round) + ", " + OpName(op);
            WithinTimeout(name, [&] {
                PolygonSet *a = MakeSet({{ra}});
                PolygonSet *b = MakeSet({{rb}});
                for (PolygonSet *s : {a, b})
                    if (s->contours->orient == ORIENT_CW) s->contours->Invert();
                PolygonSet *r = nullptr;
                int rc = PolygonBoolean(a, b, &r, op);
                if (rc == POLY_OK) {
                    EXPECT_TRUE(Summarise(r).valid) << name;
                } else {
                    EXPECT_EQ(r, nullptr) << name;
                }
                PolygonSetFree(&r);
                PolygonSetFree(&a);
                PolygonSetFree(&b);
            });
        }
    }
}

TEST(PolygonBoolean, BowTieIsRefused) {
    PolygonSet *bowTie = MakeSet({{{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}});
    PolygonSet *square = MakeSet({{kUnit}});
    for (int op = POLY_UNION; op <= POLY_XOR; ++op) {
        PolygonSet *r = nullptr;
        EXPECT_EQ(PolygonBoolean(bowTie, square, &r, op), POLY_ERR_INVALID_INPUT) << OpName(op);
        EXPECT_EQ(r, nullptr);
        EXPECT_EQ(PolygonBoolean(square, bowTie, &r, op), POLY_ERR_INVALID_INPUT) << OpName(op);
        EXPECT_EQ(r, nullptr);
    }
    PolygonSetFree(&bowTie);
    PolygonSetFree(&square);
}

TEST(PolygonBoolean, InputsAreLeftUnchanged) {
    PolygonSet *a = MakeSet({{Rect(0, 0, 2, 2)}});
    PolygonSet *b = MakeSet({{Rect(1, 1, 3, 3)}});
    PolygonSet *r = nullptr;
    ASSERT_EQ(PolygonBoolean(a, b, &r, POLY_UNION), POLY_OK);
    EXPECT_EQ(a->contours->VertexCount(), 4u);
    EXPECT_EQ(b->contours->VertexCount(), 4u);
    EXPECT_EQ(a->contours->head.next->cross, nullptr);
    PolygonSetFree(&r);
    PolygonSetFree(&a);
    PolygonSetFree(&b);
}

// The operation prepares its own copies: an input straight from a caller, with repeated points
// and its first point repeated at the end, gives the result of the prepared input.
TEST(PolygonBoolean, RepeatedPointsOfAnUnpreparedInputGo) {
    const Ring raw = {{0, 0}, {0, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 2}, {0, 0}};
    PLine *c = PLineCreate({raw[0].first, raw[0].second, 0});
    for (size_t i = 1; i < raw.size(); ++i)
        c->InsertVertex(c->head.prev, VNodeCreate({raw[i].first, raw[i].second, 0}));
    PolygonSet *a = PolygonNew();
    a->contours = c;
    PolygonSet *prepared = MakeSet({{Rect(0, 0, 2, 2)}});
    PolygonSet *b = MakeSet({{Rect(1, 1, 3, 3)}});
    for (int op = POLY_UNION; op <= POLY_XOR; ++op) {
        PolygonSet *r = nullptr;
        PolygonSet *expected = nullptr;
        ASSERT_EQ(PolygonBoolean(a, b, &r, op), POLY_OK) << OpName(op);
        ASSERT_EQ(PolygonBoolean(prepared, b, &expected, op), POLY_OK) << OpName(op);
        Summary s = Summarise(r);
        Summary e = Summarise(expected);
        EXPECT_EQ(s.area, e.area) << OpName(op);
        EXPECT_EQ(s.outers, e.outers) << OpName(op);
        EXPECT_EQ(s.holes, e.holes) << OpName(op);
        EXPECT_EQ(r->contours->VertexCount(), expected->contours->VertexCount()) << OpName(op);
        PolygonSetFree(&r);
        PolygonSetFree(&expected);
    }
    EXPECT_EQ(c->VertexCount(), raw.size());
    PolygonSetFree(&a);
    PolygonSetFree(&prepared);
    PolygonSetFree(&b);
}

TEST(PolygonBoolean, UnknownOperationIsRefused) {
    PolygonSet *a = MakeSet({{kUnit}});
    PolygonSet *r = nullptr;
    EXPECT_EQ(PolygonBoolean(a, a, &r, 7), POLY_ERR_OPERATION);
    EXPECT_EQ(r, nullptr);
    PolygonSetFree(&a);
}

TEST(PolygonBoolean, ResultIsCounterClockwiseThroughBothCrossings) {
    PolygonSet *a = MakeSet({{Rect(0, 0, 2, 2)}});
    PolygonSet *b = MakeSet({{Rect(1, 1, 3, 3)}});
    PolygonSet *r = nullptr;
    ASSERT_EQ(PolygonBoolean(a, b, &r, POLY_UNION), POLY_OK);
    ASSERT_NE(r, nullptr);
    const PLine *c = r->contours;
    EXPECT_EQ(c->orient, ORIENT_CCW);
    EXPECT_GT(c->DoubleArea(), 0);
    EXPECT_EQ(c->VertexCount(), 8u);
    int crossings = 0;
    const VNode *v = &c->head;
    do {
        if ((v->point.x == 2 && v->point.y == 1) || (v->point.x == 1 && v->point.y == 2))
            ++crossings;
        v = v->next;
    } while (v != &c->head);
    EXPECT_EQ(crossings, 2);
    PolygonSetFree(&r);
    PolygonSetFree(&a);
    PolygonSetFree(&b);
}

TEST(PolygonBoolean, SharedSideUnionKeepsTheEndsOfTheSide) {
    PolygonSet *a = MakeSet({{kUnit}});
    PolygonSet *b = MakeSet({{Rect(1, 0, 2, 1)}});
    PolygonSet *r = nullptr;
    ASSERT_EQ(PolygonBoolean(a, b, &r, POLY_UNION), POLY_OK);
    ASSERT_EQ(PolygonSetCount(r), 1u);
    EXPECT_EQ(r->contours->VertexCount(), 6u); // (1, 0) and (1, 1) stay on the outline
    PolygonSetFree(&r);
    PolygonSetFree(&a);
    PolygonSetFree(&b);
}

TEST(PolygonBoolean, DisjointPolygonsComeInInputOrder) {
    PolygonSet *a = MakeSet({{kUnit}});
    PolygonSet *b = MakeSet({{Rect(2, 0, 3, 1)}});
    for (int op : {POLY_UNION, POLY_XOR}) {
        PolygonSet *r = nullptr;
        ASSERT_EQ(PolygonBoolean(a, b, &r, op), POLY_OK) << OpName(op);
        ASSERT_EQ(PolygonSetCount(r), 2u) << OpName(op);
        EXPECT_EQ(r->contours->box.minX, 0) << OpName(op);
        EXPECT_EQ(r->next->contours->box.minX, 2) << OpName(op);
        PolygonSetFree(&r);
    }
    PolygonSetFree(&a);
    PolygonSetFree(&b);
}

// ---- regressions of the mended faults ----

// A clockwise triangle from the drawing used to enter as an outer contour running the wrong way,
// and its union with a square came out empty.
TEST(PolygonBooleanRegression, ClockwiseTriangleUnionIsNotEmpty) {
    P_LIST triangle;
    for (auto [x, y] : Ring{{0, 0}, {0, 2}, {2, 0}, {0, 0}})
        triangle.Add(new gpoint(x, y));
    PolygonSet *a = ContourToPolygonSet(triangle);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->contours->orient, ORIENT_CCW);
    EXPECT_GT(a->contours->DoubleArea(), 0);
    PolygonSet *b = MakeSet({{Rect(0.5f, -0.5f, 1.5f, 0.5f)}});
    PolygonSet *r = nullptr;
    WithinTimeout("clockwise triangle", [&] {
        ASSERT_EQ(PolygonBoolean(a, b, &r, POLY_UNION), POLY_OK);
        Summary s = Summarise(r);
        EXPECT_NEAR(s.area, 2.5, AreaTolerance(s));
        EXPECT_EQ(s.outers, 1);
    });
    PolygonSetFree(&r);
    PolygonSetFree(&a);
    PolygonSetFree(&b);
}

// The failure of an operation used to be told only by an empty result, which is also the right
// answer of many operations.
TEST(PolygonBooleanRegression, FailureIsReportedNotAnEmptyResult) {
    PolygonSet *a = MakeSet({{kUnit}});
    PolygonSet *b = MakeSet({{Rect(2, 0, 3, 1)}});
    PolygonSet *r = nullptr;
    EXPECT_EQ(PolygonBoolean(a, b, &r, POLY_INTERSECTION), POLY_OK); // empty and fine
    EXPECT_EQ(r, nullptr);
    PolygonSet *wrongWay = MakeSet({{Reversed(kUnit)}}); // clockwise as an outer contour
    EXPECT_EQ(PolygonBoolean(wrongWay, b, &r, POLY_UNION), POLY_ERR_INVALID_INPUT);
    EXPECT_EQ(r, nullptr);
    PolygonSetFree(&a);
    PolygonSetFree(&b);
    PolygonSetFree(&wrongWay);
}

// Inputs were never checked: a hole outside its outer contour, an outer contour crossing itself
// or a point at infinity went into the walk.
TEST(PolygonBooleanRegression, InvalidInputIsReported) {
    struct Bad {
        const char *name;
        std::vector<Shape> shapes;
    } bads[] = {
        {"hole outside its outer contour", {{kUnit, Reversed(Rect(3, 3, 4, 4))}}},
        {"hole running counter-clockwise", {{Rect(0, 0, 4, 4), Rect(1, 1, 2, 2)}}},
        {"outer contour crossing itself", {{{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}}},
        {"hole crossing itself in a second polygon",
         {{kUnit}, {Rect(2, 0, 6, 4), {{2.5f, 0.5f}, {2.5f, 3.5f}, {5, 1}, {5, 3}}}}},
        {"point not finite", {{{{0, 0}, {1, 0}, {INFINITY, 1}}}}},
        {"point far away", {{{{0, 0}, {1, 0}, {1, 2e6f}}}}},
        {"first point not finite", {{{{NAN, 0}, {1, 0}, {1, 1}}}}},
        {"point far away in a hole",
         {{Rect(0, 0, 4, 4), Reversed(Rect(1, 1, 2, 2))},
          {Rect(5, 0, 6, 1), {{5.2f, 0.2f}, {5.2f, 0.8f}, {-3e6f, 0.5f}}}}},
    };
    PolygonSet *square = MakeSet({{Rect(0, 0, 5, 5)}});
    for (const Bad &bad : bads) {
        PolygonSet *a = MakeSet(bad.shapes);
        PolygonSet *r = nullptr;
        EXPECT_EQ(PolygonBoolean(a, square, &r, POLY_UNION), POLY_ERR_INVALID_INPUT) << bad.name;
        EXPECT_EQ(r, nullptr) << bad.name;
        PolygonSetFree(&a);
    }
    PolygonSetFree(&square);
}

// A vertex that needed two partners used to leave the pair of contours half linked and treated
// as not crossing, and later failed the whole operation; the near features are now merged and
// the operation gives the union within the tolerance.
TEST(PolygonBooleanRegression, VertexNeedingTwoPartnersIsMerged) {
    // Two vertices of b lie 0.0018 apart, so each coincides with a's corner at (1, 1) but not
    // with the other; b's edges cross a's next to both, so that corner would need two partners.
    PolygonSet *a = MakeSet({{Rect(0, 0, 1, 1)}});
    PolygonSet *b =
        MakeSet({{{{0.9995f, 1.0009f}, {0.9995f, 0.9991f}, {2, 0.9991f}, {2, 2}, {0.5f, 2}}}});
    PolygonSet *r = nullptr;
    WithinTimeout("link conflict", [&] {
        int rc = PolygonBoolean(a, b, &r, POLY_UNION);
        EXPECT_EQ(rc, POLY_OK);
        ASSERT_NE(r, nullptr);
        Summary s = Summarise(r);
        EXPECT_TRUE(s.valid);
        // The overlap at the corner is narrower than the tolerance: one outline, or two that
        // meet at the corner, are the same region within it.
        EXPECT_GE(s.outers, 1);
        EXPECT_LE(s.outers, 2);
        EXPECT_EQ(s.holes, 0);
        // The unit square and b (1.2509257 mm²) overlap by 0.0005 by 0.0009 mm at the corner.
        EXPECT_NEAR(s.area, 1 + 1.2509257 - 0.0005 * 0.0009, AreaTolerance(s));
    });
    PolygonSetFree(&r);
    PolygonSetFree(&a);
    PolygonSetFree(&b);
}

// A walk over inconsistent labels (here a clockwise contour forced in as an outer one, which the
// preparation no longer lets through) used to run on without end.
TEST(PolygonBooleanRegression, WalkOverInconsistentLabelsEnds) {
    PolygonSet *a = MakeSet({{Rect(0, 0, 2, 2)}});
    PolygonSet *b = MakeSet({{Rect(1, 1, 3, 3)}});
    ASSERT_TRUE(PreparePolygonSet(&a));
    ASSERT_TRUE(PreparePolygonSet(&b));
    b->contours->Invert();
    b->contours->orient = ORIENT_CCW;
    ASSERT_EQ(IntersectPolygonSets(a, b), 0);
    LabelPolygonSet(a, b);
    LabelPolygonSet(b, a);
    for (int op = POLY_UNION; op <= POLY_XOR; ++op) {
        WithinTimeout(std::string("inconsistent labels, ") + OpName(op), [&] {
            PolygonSet *r = nullptr;
            PolyHoleList holes;
            ClearMarks(a);
            ClearMarks(b);
            CollectPolygonSet(a, &r, holes, op, 16);
            CollectPolygonSet(b, &r, holes, op == POLY_DIFFERENCE ? -2 : op, 16);
            InsertHoles(&r, holes);
            PolygonSetFree(&r);
        });
    }
    PolygonSetFree(&a);
    PolygonSetFree(&b);
}

// A contour of fewer than three vertices used to come out of a union as a contour of its own.
TEST(PolygonBooleanRegression, ShortResultContoursAreDropped) {
    PolygonSet *line = MakeSet({{{{5, 5}, {6, 6}}}});
    PolygonSet *square = MakeSet({{kUnit}});
    PolygonSet *r = nullptr;
    ASSERT_EQ(PolygonBoolean(line, square, &r, POLY_UNION), POLY_OK);
    ASSERT_EQ(PolygonSetCount(r), 1u);
    EXPECT_EQ(r->contours->VertexCount(), 4u);
    PolygonSetFree(&r);
    PolygonSetFree(&line);
    PolygonSetFree(&square);
}

// An empty operand used to empty every result, a union too.
TEST(PolygonBooleanRegression, EmptyOperandGivesTheRightResult) {
    struct Empty {
        bool aEmpty;
        int op;
        double area;
    } cases[] = {
        {false, POLY_UNION, 4},       {false, POLY_DIFFERENCE, 4}, {false, POLY_INTERSECTION, 0},
        {false, POLY_XOR, 4},         {true, POLY_UNION, 4},       {true, POLY_DIFFERENCE, 0},
        {true, POLY_INTERSECTION, 0}, {true, POLY_XOR, 4},
    };
    for (const Empty &e : cases) {
        PolygonSet *square = MakeSet({{Rect(0, 0, 2, 2)}});
        PolygonSet *r = nullptr;
        int rc = e.aEmpty ? PolygonBoolean(nullptr, square, &r, e.op)
                          : PolygonBoolean(square, nullptr, &r, e.op);
        std::string name = std::string(e.aEmpty ? "empty " : "square ") + OpName(e.op);
        EXPECT_EQ(rc, POLY_OK) << name;
        Summary s = Summarise(r);
        EXPECT_NEAR(s.area, e.area, AreaTolerance(s)) << name;
        EXPECT_EQ(r == nullptr, e.area == 0) << name;
        PolygonSetFree(&r);
        PolygonSetFree(&square);
    }
}

} // namespace
