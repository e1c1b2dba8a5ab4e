// Tests of chain building and the kerf offset of a chain.
#include "geometry/chain.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "shapes.h"

namespace {

constexpr double kTol = 1e-9; // results of exact small-number geometry

// One segment of a test chain. A positive offset moves it to the left of its direction:
// (0,0)-(10,0) with 0.5 goes to y = 0.5.
struct Seg {
    dpoint a, b;
    float offset;
    uint16_t flags = 0;
};

// Each segment is shifted on its own, so neighbours may overlap or gape at the corners afterwards;
// joining them is left to OffsetLineChain.
void Make(LINE_CHAIN &chain, const std::vector<Seg> &segs) {
    for (const Seg &s : segs) {
        line *l = new line(s.a, s.b, s.flags, nullptr);
        l->Offset(s.offset);
        chain.Add(l);
    }
}

void ExpectPoint(dpoint p, double x, double y, const char *what) {
    EXPECT_NEAR(p.x, x, kTol) << what;
    EXPECT_NEAR(p.y, y, kTol) << what;
}

TEST(BuildChain, OneSegmentPerPointWithAPredecessor) {
    P_LIST list;
    shapes::Fill(list, {{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    list.Get(1)->flags = PF_SYNC | PF_STOP;
    LINE_CHAIN chain;
    BuildChain(list, chain);
    ASSERT_EQ(chain.Count(), 3);
    // Segment i runs from point i to point i + 1 and takes source and flags from its start point,
    // so four points give three segments.
    EXPECT_EQ(chain.Get(1)->source, list.Get(1));
    EXPECT_EQ(chain.Get(1)->flags, PF_SYNC | PF_STOP);
    ExpectPoint(chain.Last()->end, 0, 0, "closing segment ends at the first point");
    LINE_CHAIN none;
    P_LIST one;
    shapes::Fill(one, {{5, 5}});
    BuildChain(one, none);
    EXPECT_EQ(none.Count(), 0);
}

TEST(OffsetLineChain, SquareShrinksOnEverySide) {
    LINE_CHAIN chain;
    Make(chain, {{{0, 0}, {10, 0}, 0.5f},
                 {{10, 0}, {10, 10}, 0.5f},
                 {{10, 10}, {0, 10}, 0.5f},
                 {{0, 10}, {0, 0}, 0.5f}});
    chain.First()->flags = PF_SYNC;
    // The closed option also joins the last segment to the first. Without it the corner at (0.5,
    // 0.5) would stay open, as the start does in the next test.
    EXPECT_EQ(OffsetLineChain(chain, {.closed = true}), 1);
    ASSERT_EQ(chain.Count(), 4);
    const double corners[4][2] = {{0.5, 0.5}, {9.5, 0.5}, {9.5, 9.5}, {0.5, 9.5}};
    int i = 0;
    for (line *l = chain.First(); l; l = l->Next(), ++i) {
        ExpectPoint(l->start, corners[i][0], corners[i][1], "start");
        ExpectPoint(l->end, corners[(i + 1) % 4][0], corners[(i + 1) % 4][1], "end");
    }
    EXPECT_EQ(chain.First()->flags & LF_SYNC, 0) << "the first segment loses its sync bit";
}

TEST(OffsetLineChain, OuterCornerExtendsBothSegments) {
    LINE_CHAIN chain;
    // A kerf of -1 shifts to the right, to y = -1 and x = 11. These lines meet at (11, -1), beyond
    // both shifted ends, so each segment grows by 1.
    Make(chain, {{{0, 0}, {10, 0}, -1}, {{10, 0}, {10, 10}, -1}});
    OffsetLineChain(chain, {});
    ASSERT_EQ(chain.Count(), 2);
    ExpectPoint(chain.First()->end, 11, -1, "first end");
    ExpectPoint(chain.Last()->start, 11, -1, "second start");
    ExpectPoint(chain.First()->start, 0, -1, "open start stays");
}

TEST(OffsetLineChain, FarIntersectionIsIgnored) {
    // Directions 1e-4 rad apart: the offset lines meet about 10 km away.
    LINE_CHAIN chain;
    // The second line rises by 0.0001 per unit and starts at y = 1, so it reaches y = 0 only at x
    // = -9990. Joining there would throw both ends far off the contour.
    Make(chain, {{{0, 0}, {10, 0}, 0}, {{10, 1}, {20, 1.001}, 0}});
    OffsetLineChain(chain, {});
    ExpectPoint(chain.First()->end, 10, 0, "unchanged end");
    ExpectPoint(chain.Last()->start, 10, 1, "unchanged start");
}

TEST(OffsetLineChain, ReversedShortSegmentIsRemovedAndNeighboursJoined) {
    LINE_CHAIN chain;
    // Shifted by 2, the middle segment lies on x = 8. Its neighbours cut that line at y = 2 and at
    // about y = -0.35, so it would run down instead of up. It is dropped, and the neighbours are
    // joined at about x = 2.11.
    Make(chain, {{{0, 0}, {10, 0}, 2}, {{10, 0}, {10, 1}, 2, PF_SYNC}, {{10, 1}, {0, 5}, 2}});
    gpoint src(10, 0);
    chain.Get(1)->source = &src;
    OffsetLineChain(chain, {});
    ASSERT_EQ(chain.Count(), 2);
    line *a = chain.First(), *b = chain.Last();
    // The lines y = 2 and the offset of (10,1)-(0,5) meet here.
    double len = std::hypot(10.0, 4.0);
    double nx = -4 / len * 2, ny = -10 / len * 2; // left normal of (-10, 4), times 2
    double x = 10 + nx + (2 - (1 + ny)) / 4 * -10;
    ExpectPoint(a->end, x, 2, "joined end");
    ExpectPoint(b->start, x, 2, "joined start");
    EXPECT_TRUE(b->flags & LF_SYNC) << "the successor inherits the sync bit";
    EXPECT_EQ(b->source, nullptr) << "an unlinked source is not handed on";
}

TEST(OffsetLineChain, KerfChangeGetsAConnectorOnTheBisector) {
    struct Case {
        const char *name;
        float k1, k2;
        // The sync bit stays with the second segment when the kerf grows and goes to the connector
        // when it shrinks; exactly one of the two carries it.
        bool connectorTakesSync;
    } cases[] = {{"growing kerf", 1, 2, false}, {"shrinking kerf", 2, 1, true}};
    for (const Case &c : cases) {
        LINE_CHAIN chain;
        // Both segments lie on one line, so after the offset they are parallel at y = k1 and y =
        // k2 and have no intersection. The connector bridges the step at x = 10.
        Make(chain, {{{0, 0}, {10, 0}, c.k1}, {{10, 0}, {20, 0}, c.k2, PF_SYNC}});
        OffsetLineChain(chain, {});
        ASSERT_EQ(chain.Count(), 3) << c.name;
        line *n = chain.Get(1);
        ExpectPoint(n->start, 10, c.k1, c.name);
        ExpectPoint(n->end, 10, c.k2, c.name);
        ExpectPoint(chain.First()->end, 10, c.k1, c.name);
        ExpectPoint(chain.Last()->start, 10, c.k2, c.name);
        EXPECT_EQ(n->source, nullptr) << c.name;
        EXPECT_EQ(bool(n->flags & LF_SYNC), c.connectorTakesSync) << c.name;
        EXPECT_EQ(bool(chain.Last()->flags & LF_SYNC), !c.connectorTakesSync) << c.name;
    }
}

TEST(OffsetLineChain, KerfChangeAtAReversalDoesNotJumpToTheOrigin) {
    // The contour turns straight back: the bisector runs along both segments.
    LINE_CHAIN chain;
    // The offset lines are y = 101 and y = 98, parallel again, and the bisector does not cross
    // them. A corner left at (0, 0) would fail the limit of 50.
    Make(chain, {{{100, 100}, {110, 100}, 1}, {{110, 100}, {100, 100}, 2}});
    OffsetLineChain(chain, {});
    for (line *l = chain.First(); l; l = l->Next()) {
        EXPECT_GT(l->start.x, 50);
        EXPECT_GT(l->end.x, 50);
    }
}

TEST(OffsetLineChain, SharpOuterCornerGetsALoop) {
    struct Case {
        const char *name;
        int16_t angle;
        float length;
        int count;
        double reach; // x of the first segment's end
    } cases[] = {
        {"loop with the given length", 30, 3, 3, 0},
        {"loop with the kerf as length", 30, 0, 3, 0},
        {"corner not sharp enough", 5, 3, 2, 0},
    };
    for (const Case &c : cases) {
        LINE_CHAIN chain;
        // The segments enclose about 5.7 degrees. That is below a limit of 30, which calls for a
        // loop, and above a limit of 5, which does not.
        Make(chain, {{{0, 0}, {10, 0}, -1}, {{10, 0}, {0, 1}, -1}});
        ChainShape shape{
            .cornerLoops = true, .cornerLoopAngle = c.angle, .cornerLoopLength = c.length};
        OffsetLineChain(chain, shape);
        ASSERT_EQ(chain.Count(), c.count) << c.name;
        if (c.count == 3) {
            line *first = chain.First(), *m = chain.Get(1), *last = chain.Last();
            // A loop length of 0 means the kerf, which is 1 here.
            double e = c.length != 0 ? c.length : 1.0;
            // The first segment (from (0,-1)) reaches past the joined corner by e.
            dpoint corner = IntersectLines({0, -1}, {10, -1}, last->start, last->end, nullptr);
            // The second segment's start has moved, but along its own line, so intersecting that
            // line with y = -1 still gives the plain corner.
            EXPECT_NEAR(first->end.x, corner.x + e, 1e-6) << c.name;
            EXPECT_NEAR(first->end.y, -1, 1e-9) << c.name;
            EXPECT_EQ(m->start.x, first->end.x) << c.name;
            EXPECT_EQ(m->end.x, last->start.x) << c.name;
            EXPECT_EQ(m->source, nullptr) << c.name;
        }
    }
}

TEST(RemoveTinySegments, IsolatedTinySegmentPassesItsSyncBitOn) {
    gpoint linked(5, 5);
    linked.link = 77;
    struct Case {
        const char *name;
        int tiny; // index of the tiny segment
        // The successor inherits and has moved up into the index of the removed segment. The last
        // segment has no successor, so its predecessor at index 1 inherits instead.
        int heir; // index (after removal) of the segment that inherits
    } cases[] = {{"middle", 1, 1}, {"last passes back", 2, 1}, {"first", 0, 0}};
    for (const Case &c : cases) {
        LINE_CHAIN chain;
        std::vector<Seg> segs = {
            {{0, 0}, {10, 0}, 0}, {{10, 0}, {20, 0}, 0}, {{20, 0}, {30, 0}, 0}};
        // Shortens the segment to 0.05, the length of (0.04, 0.03). The gap this leaves before the
        // next segment is not checked.
        segs[c.tiny].b = {segs[c.tiny].a.x + 0.04, segs[c.tiny].a.y + 0.03};
        segs[c.tiny].flags = PF_SYNC;
        Make(chain, segs);
        chain.Get(c.tiny)->source = &linked;
        RemoveTinySegments(chain);
        ASSERT_EQ(chain.Count(), 2) << c.name;
        EXPECT_TRUE(chain.Get(c.heir)->flags & LF_SYNC) << c.name;
        if (c.tiny != 2) {
            EXPECT_EQ(chain.Get(c.heir)->source, &linked) << c.name;
        }
    }
}

TEST(RemoveTinySegments, DenseRunIsMergedNotDeleted) {
    // A quarter circle of radius 10 digitised every 0.01 mm: deleting tiny segments one by one
    // would leave nothing of it.
    LINE_CHAIN chain;
    // The arc is about 15.71 long, so 1571 pieces are about 0.01 each and every one of them is
    // tiny.
    int n = 1571;
    dpoint prev{10, 0};
    for (int i = 1; i <= n; ++i) {
        double t = std::numbers::pi / 2 * i / n;
        dpoint p{10 * std::cos(t), 10 * std::sin(t)};
        chain.Add(new line(prev, p, 0, nullptr));
        prev = p;
    }
    chain.Get(700)->flags = PF_SYNC;
    RemoveTinySegments(chain);
    ASSERT_GT(chain.Count(), 100);
    ExpectPoint(chain.First()->start, 10, 0, "start kept");
    EXPECT_NEAR(chain.Last()->end.x, 0, 0.06);
    EXPECT_NEAR(chain.Last()->end.y, 10, 0.06);
    int syncs = 0;
    for (line *l = chain.First(); l; l = l->Next()) {
        EXPECT_FALSE(TinySegment(*l));
        EXPECT_LT(l->LengthOf(), 0.15) << "no hole in the arc";
        if (line *next = l->Next()) {
            // Exact equality holds because merged segments meet in a shared vertex and not in one
            // computed twice.
            EXPECT_EQ(l->end.x, next->start.x);
            EXPECT_EQ(l->end.y, next->start.y);
        }
        EXPECT_NEAR(Length(l->start), 10, 1e-9) << "vertices stay on the arc";
        syncs += (l->flags & LF_SYNC) != 0;
    }
    // The bit of segment 700 must survive the merging without being copied.
    EXPECT_EQ(syncs, 1);
}

TEST(OffsetLineChain, DegenerateChainsEndCleanly) {
    struct Case {
        const char *name;
        std::vector<Seg> segs;
        bool closed;
    } cases[] = {
        {"NaN coordinates",
         {{{0, 0}, {NAN, 1}, 1}, {{NAN, 1}, {5, 5}, 1}, {{5, 5}, {0, 0}, 1}},
         true},
        {"zero-length segments",
         {{{1, 1}, {1, 1}, 1}, {{1, 1}, {1, 1}, 1}, {{1, 1}, {1, 1}, 1}},
         true},
        {"only tiny segments",
         {{{0, 0}, {0.01, 0}, 1}, {{0.01, 0}, {0.01, 0.01}, 1}, {{0.01, 0.01}, {0, 0}, 1}},
         true},
        {"one segment closed", {{{0, 0}, {10, 0}, 1}}, true},
        {"infinite coordinates", {{{0, 0}, {INFINITY, 0}, 1}, {{INFINITY, 0}, {0, 5}, 1}}, false},
    };
    // Only the return is checked. Ordering comparisons with NaN are false, so a loop waiting for a
    // coordinate to come close enough would not stop on such input.
    for (const Case &c : cases) {
        LINE_CHAIN chain;
        Make(chain, c.segs);
        EXPECT_EQ(OffsetLineChain(chain, {.closed = c.closed}), 1) << c.name;
    }
    LINE_CHAIN empty;
    EXPECT_EQ(OffsetLineChain(empty, {.closed = true}), 1);
}

TEST(OffsetLineChain, InwardKerfLargerThanTheShapeEndsCleanly) {
    // A dense circle of radius 0.5 with a kerf of 1 inside: everything collapses.
    P_LIST contour;
    shapes::Fill(contour, shapes::Ellipse(2000, 0.5, 0.5));
    LINE_CHAIN chain;
    BuildChain(contour, chain);
    // An inward shift of 1 carries each segment past the centre to the other side, again 0.5 away
    // from it but running against the circle's direction there.
    for (line *l = chain.First(); l; l = l->Next())
        l->Offset(1);
    EXPECT_EQ(OffsetLineChain(chain, {.closed = true}), 1);
    // Whatever is left stays a connected path near the circle: an inward shift of 1 moves no
    // point further than 1.5 from the centre, and nothing turns into NaN.
    const line *prev = nullptr;
    for (const line *l = chain.First(); l; prev = l, l = l->Next()) {
        for (const dpoint &p : {l->start, l->end}) {
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            EXPECT_LE(std::hypot(p.x, p.y), 1.5 + 1e-6);
        }
        if (prev) {
            EXPECT_NEAR(prev->end.x, l->start.x, 1e-6);
            EXPECT_NEAR(prev->end.y, l->start.y, 1e-6);
        }
    }
}

} // namespace
