// Tests of the contour offset tool.
#include "geometry/contour_offset.h"

#include <vector>

#include <gtest/gtest.h>

#include "shapes.h"

namespace {

// Checks the contour offset tool by building small contours by hand, shifting a stretch of them
// and comparing the points that result. Fill turns a table of points into a list, OffsetContour
// changes that list in place, and ExpectShape compares it with a second table. A positive shift
// moves the stretch to the left of its running direction. Two sync point numbers choose the
// stretch; with 0, 0 the marked points do.
struct P {
    float x, y;
    uint16_t flags = 0;
};

void Fill(P_LIST &list, const std::vector<P> &pts) {
    for (const P &p : pts) {
        gpoint *g = new gpoint(p.x, p.y);
        g->flags = p.flags;
        list.Add(g);
    }
}

void ExpectShape(const P_LIST &list, const std::vector<P> &pts, const char *name) {
    // The counts must match before the loop uses the indices of pts on the list. A fatal check
    // ends only this helper, so the calling test goes on.
    ASSERT_EQ(list.Count(), int(pts.size())) << name;
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(list.Get(int(i))->x, pts[i].x, 1e-5) << name << " point " << i;
        EXPECT_NEAR(list.Get(int(i))->y, pts[i].y, 1e-5) << name << " point " << i;
    }
}

constexpr uint16_t S = PF_SYNC;
constexpr uint16_t M = kOffsetMark;

TEST(OffsetContour, OrdinalModeShiftsTheStretchBetweenTwoSyncPoints) {
    P_LIST c;
    Fill(c, {{0, 0, S}, {10, 0}, {10, 10, S}, {0, 10, S}, {0, 0, S}});
    // Sync points 2 and 3 are (10, 10) and (0, 10). The side between them runs left, so its left
    // is down and a shift of 1 takes y from 10 to 9.
    OffsetContour(c, true, 1, 2, 3);
    ExpectShape(c, {{0, 0}, {10, 0}, {10, 9}, {0, 9}, {0, 0}}, "top side moved down");
    EXPECT_TRUE(c.Get(2)->flags & PF_SYNC);
    EXPECT_TRUE(c.Get(3)->flags & PF_SYNC);
}

TEST(OffsetContour, SmallShiftOfARectangleSideTrimsTheNeighbours) {
    P_LIST c;
    Fill(c, {{0, 0}, {20, 0, M}, {20, 10, M}, {0, 10}, {0, 0}});
    OffsetContour(c, true, -2, 0, 0); // right of the upward side: outwards
    ExpectShape(c, {{0, 0}, {22, 0}, {22, 10}, {0, 10}, {0, 0}}, "right side moved out");
    EXPECT_TRUE(c.Get(1)->flags & M) << "the shifted stretch keeps its mark";
    EXPECT_TRUE(c.Get(2)->flags & M) << "the first untouched segment carries the mark on";
}

TEST(OffsetContour, CollinearNeighboursGetConnectors) {
    P_LIST c;
    Fill(c, {{0, 0}, {10, 0}, {20, 0, M}, {30, 0, M}, {40, 0}});
    // The neighbours are parallel to the stretch and cannot be lengthened to meet it at y = 1, so
    // each end gets a connector and five points become seven.
    OffsetContour(c, false, 1, 0, 0);
    ExpectShape(c, {{0, 0}, {10, 0}, {20, 0}, {20, 1}, {30, 1}, {30, 0}, {40, 0}},
                "raised middle stretch");
    EXPECT_FALSE(c.Get(2)->flags & M) << "the first connector is not marked";
    EXPECT_TRUE(c.Get(3)->flags & M);
    EXPECT_TRUE(c.Get(4)->flags & M) << "the end connector is marked";
}

TEST(OffsetContour, MarksSurviveSoTheStretchCanBeShiftedAgain) {
    P_LIST c;
    Fill(c, {{0, 0}, {10, 0}, {20, 0, M}, {30, 0, M}, {40, 0}});
    OffsetContour(c, false, 1, 0, 0);
    OffsetContour(c, false, 1, 0, 0);
    // The second shift moves the raised stretch and its end connector's mark along; the
    // stretch ends up two above the line.
    float top = -1;
    for (gpoint *p = c.First(); p; p = p->Next())
        top = MaxFloat(top, p->y);
    EXPECT_NEAR(top, 2, 1e-5);
    EXPECT_EQ(c.Last()->x, 40);
}

TEST(OffsetContour, NoMarkedPairRebuildsTheContour) {
    P_LIST c;
    Fill(c, {{0, 0, M}, {10, 0}, {10, 0.03f}, {10, 10, M}, {0, 10}, {0, 0}});
    // Link 42 sits on (10, 0), the point that goes, and is expected on (10, 0.03), which takes its
    // place. Link 7 moves from index 3 to 2 with (10, 10).
    c.Get(1)->link = 42;
    c.Get(3)->link = 7;
    OffsetContour(c, true, 5, 0, 0);
    // The tiny segment goes; its successor keeps its own start.
    ExpectShape(c, {{0, 0}, {10, 0.03f}, {10, 10}, {0, 10}, {0, 0}}, "tiny segment gone");
    EXPECT_FALSE(c.Get(2)->flags & M) << "a single marked point loses its mark";
    EXPECT_FALSE(c.First()->flags & M) << "no segment of the stretch, no mark";
    EXPECT_EQ(c.Get(1)->link, 42u) << "links of inner contours survive";
    EXPECT_EQ(c.Get(2)->link, 7u);
}

TEST(OffsetContour, DegenerateContoursEndCleanly) {
    struct Case {
        const char *name;
        std::vector<P> pts;
        bool closed;
    } cases[] = {
        {"empty", {}, false},
        {"one point", {{1, 1, M}}, false},
        {"NaN points", {{0, 0, M}, {NAN, 0, M}, {5, 5, M}, {0, 0, M}}, true},
        {"only tiny segments", {{0, 0, M}, {0.01f, 0, M}, {0.01f, 0.01f, M}, {0, 0, M}}, true},
        {"zero-length", {{3, 3, M}, {3, 3, M}, {3, 3, M}}, false},
    };
    for (const Case &c : cases) {
        P_LIST list;
        Fill(list, c.pts);
        OffsetContour(list, c.closed, 1, 0, 0);
        // The same list goes through both ways of choosing a stretch, so this call also has to
        // cope with whatever the first one left.
        OffsetContour(list, c.closed, 1, 1, 2);
        // A contour with nothing to shift never grows, and an empty one stays empty.
        EXPECT_LE(list.Count(), int(c.pts.size())) << c.name;
        if (c.pts.empty()) {
            EXPECT_EQ(list.Count(), 0);
        }
    }
}

} // namespace
