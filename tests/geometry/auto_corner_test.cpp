// Automatic corner points: directions and turns, relevant points, sharp corners and gradual
// bends on closed and open contours of both orientations, the pair tool, the removal of
// synchronisation points, degenerate and random contours, and the dialog.
#include "geometry/auto_corner.h"

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auto_corner_fixture.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/layer.h"
#include "document/selection.h"
#include "document/settings.h"
#include "geometry/contour_check.h"

namespace {

// Turns the orientation round: the point at index i moves to size - 1 - i. A closed contour keeps
// its start, because its first and last points are equal.
std::vector<XY> Reversed(std::vector<XY> v) {
    return {v.rbegin(), v.rend()};
}

// A straight run of 100 mm along x, a quarter arc of radius 20 in 5-degree steps turning left,
// and a straight run of 100 mm up: an open contour without sharp corners.
std::vector<XY> RunArcRun() {
    std::vector<XY> pts;
    // The first run ends at index 4 in (0, 0), where the arc begins. k = 18 gives 90 degrees and
    // the point (20, 20) at index 22, where the second run begins. The loops leave out these
    // shared points, so none of the 27 points is doubled.
    for (int i = 0; i <= 4; ++i)
        pts.push_back({-100.0 + 25 * i, 0});
    for (int k = 1; k <= 18; ++k) {
        double t = k * 5 * std::numbers::pi / 180;
        pts.push_back({20 * std::sin(t), 20 - 20 * std::cos(t)});
    }
    for (int i = 1; i <= 4; ++i)
        pts.push_back({20, 20 + 25.0 * i});
    return pts;
}

TEST(CornerAngles, DirectionsAndTurns) {
    EXPECT_DOUBLE_EQ(DirectionDegrees(1, 0), 0);
    EXPECT_DOUBLE_EQ(DirectionDegrees(0, 1), 90);
    EXPECT_DOUBLE_EQ(DirectionDegrees(-1, 0), 180);
    EXPECT_DOUBLE_EQ(DirectionDegrees(0, -1), 270);
    EXPECT_DOUBLE_EQ(DirectionDegrees(0, 0), 0) << "the zero vector";
    // The turn is the smaller angle between two directions, without a sign: 350 and 10 differ by
    // 340, which becomes 360 - 340 = 20 in either order.
    EXPECT_DOUBLE_EQ(TurnDegrees(350, 10), 20);
    EXPECT_DOUBLE_EQ(TurnDegrees(10, 350), 20);
    EXPECT_DOUBLE_EQ(TurnDegrees(0, 180), 180);
    EXPECT_DOUBLE_EQ(TurnDegrees(90, 90), 0);
}

TEST_F(AutoCornerTest, ClosedRectangleHasFourCornersInBothOrientations) {
    for (bool reversed : {false, true}) {
        CutElement *e = Add(reversed ? Reversed(kRectangle) : kRectangle);
        ASSERT_TRUE(e->IsClosed());
        EXPECT_EQ(Corners(e), 4) << reversed;
        EXPECT_EQ(Flagged(e, PF_SELECTED), (std::vector<int>{1, 2, 3, 4}))
            << "the corner at the start is marked on the closing point";
    }
}

TEST_F(AutoCornerTest, RectanglePairGetsEightSynchronisationPoints) {
    CutElement *a = Add(kRectangle);
    CutElement *b = Add(Reversed({{5, 5}, {25, 5}, {25, 15}, {5, 15}, {5, 5}}));
    Pair(a, b);
    // The flag is global, so it is cleared here to show that the tool itself sets it.
    documentModified = 0;
    EXPECT_TRUE(AutoCornerPoints(1));
    EXPECT_EQ(documentModified, 1) << "the drawing is to be saved";
    EXPECT_EQ(Flagged(a, PF_SYNC), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Flagged(b, PF_SYNC), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(b->flags & OF_CHANGED);
    // One repaint serves the whole call, not one for each contour or point.
    EXPECT_EQ(repaints, 1);
    // Again: the corners are synchronisation points already, nothing changes.
    EXPECT_FALSE(AutoCornerPoints(1));
    EXPECT_EQ(repaints, 1);
}

TEST_F(AutoCornerTest, DifferentCornerCountsAddNoSynchronisationPoint) {
    CutElement *a = Add(kRectangle);
    // The triangle turns by about 127, 106 and 127 degrees, all above the limit of 45, so it has
    // three corners against the rectangle's four and the two cannot be matched.
    CutElement *b = Add({{0, 0}, {30, 0}, {15, 20}, {0, 0}});
    Pair(a, b);
    // False does not mean that nothing was touched: the corner marks and the changed flag of b
    // remain, but there is no new synchronisation point and no repaint.
    EXPECT_FALSE(AutoCornerPoints(1));
    EXPECT_EQ(Flagged(a, PF_SELECTED).size(), 4u) << "corners are still marked";
    EXPECT_EQ(Flagged(b, PF_SELECTED).size(), 3u);
    EXPECT_TRUE(Flagged(a, PF_SYNC).empty());
    EXPECT_TRUE(b->flags & OF_CHANGED);
    EXPECT_EQ(repaints, 0);

    // Different numbers of existing synchronisation points block it as well.
    CutElement *c = Add(kRectangle);
    CutElement *d = Add(kRectangle);
    // Both contours have four corners here. Only the existing synchronisation points differ, one
    // on c against none on d.
    c->contour.Get(0)->flags |= PF_SYNC;
    Pair(c, d);
    EXPECT_FALSE(AutoCornerPoints(0));
    EXPECT_EQ(Flagged(d, PF_SYNC).size(), 0u);
}

TEST_F(AutoCornerTest, AGradualBendMarksItsStartAndItsEnd) {
    for (bool reversed : {false, true}) {
        std::vector<XY> pts = RunArcRun();
        CutElement *e = Add(reversed ? Reversed(pts) : pts);
        ASSERT_FALSE(e->IsClosed());
        // No single point turns by 45 degrees, as the arc bends by at most 5 at each. Over its
        // length of about 31 mm it turns by 90, which is more than 60 within the 50 mm allowed, so
        // it counts as a bend with two marks.
        EXPECT_EQ(Corners(e), 2) << reversed;
        std::vector<int> marks = Flagged(e, PF_SELECTED);
        ASSERT_EQ(marks.size(), 2u) << reversed;
        // The arc runs from index 4 (its start on the x axis) to index 22.
        std::vector<int> expect =
            reversed ? std::vector<int>{int(pts.size()) - 1 - 22, int(pts.size()) - 1 - 4}
                     : std::vector<int>{4, 22};
        // Reversing moves index i to 26 - i, so 22 becomes 4 and 4 becomes 22. Both orientations
        // therefore expect the same marks, in ascending order as Flagged collects them.
        EXPECT_EQ(marks, expect) << reversed;
        // Within 10 mm the arc turns by only about 29 degrees, well below 60.
        EXPECT_EQ(Corners(e, 45, 60, 10), 0) << "a shorter bend length sees no bend";
    }
}

TEST_F(AutoCornerTest, StraightRunsHaveNoRelevantPoints) {
    // The zigzag turns by at most about 0.115 degrees at a point, too little to be relevant. The
    // two ends of the open contour are relevant all the same.
    CutElement *e = Add({{0, 0}, {1, 0.001}, {2, 0}, {3, 0.001}, {4, 0}, {5, 0}});
    MarkRelevantPoints(e, kRelevantTurn);
    EXPECT_EQ(Flagged(e, PF_CORNER_WORK), (std::vector<int>{0, 5}));
    EXPECT_EQ(MarkCornerPoints(e, 45, 60, 50), 0);
    // A null point starts the walk and a null result ends it.
    EXPECT_EQ(NextRelevantPoint(e, nullptr), e->contour.First());
    EXPECT_EQ(NextRelevantPoint(e, e->contour.First()), e->contour.Last());
    EXPECT_EQ(NextRelevantPoint(e, e->contour.Last()), nullptr);
}

TEST_F(AutoCornerTest, DegenerateContoursEndWithoutCorners) {
    const std::vector<std::vector<XY>> contours = {
        {}, {{3, 3}}, {{3, 3}, {3, 3}}, {{3, 3}, {3, 3}, {3, 3}, {3, 3}}, {{0, 0}, {5, 0}, {0, 0}},
    };
    for (size_t i = 0; i < contours.size(); ++i) {
        CutElement *e = Add(contours[i]);
        // The bound is 2 because the last contour runs out and straight back, turning by 180
        // degrees at both of its places. The others have no edge with a length.
        EXPECT_LE(Corners(e), 2) << i;
    }
    CutElement *closedDot = Add({{3, 3}, {3, 3}, {3, 3}});
    closedDot->flags |= OF_CLOSED;
    EXPECT_EQ(Corners(closedDot), 0);
}

// Random contours, closed and open, with repeated points: the walks end, only relevant points
// become corners, and the count covers every mark.
TEST_F(AutoCornerTest, RandomContoursEndAndMarkOnlyRelevantPoints) {
    // The fixed seed gives the same contours in every run, so a failing round can be repeated.
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        std::vector<XY> pts;
        int n = 1 + int(rng() % 25);
        for (int i = 0; i < n; ++i) {
            // A repeated point makes an edge of zero length, which has no real direction. The
            // first point is left out because there is nothing before it to repeat.
            if (i > 0 && rng() % 5 == 0)
                pts.push_back(pts.back());
            else
                pts.push_back({double(rng() % 100), double(rng() % 100)});
        }
        if (rng() % 2) pts.push_back(pts.front());
        elementList.Clear();
        CutElement *e = Add(pts);
        float limit = float(rng() % 90), bend = float(rng() % 120);
        int count = Corners(e, limit, bend, float(rng() % 300));
        std::vector<int> marks = Flagged(e, PF_SELECTED);
        // The check is one-sided: a count above the number of marked points is accepted, a smaller
        // one is not.
        EXPECT_GE(count, int(marks.size())) << "round " << round;
        for (int i : marks)
            EXPECT_TRUE(e->contour.Get(i)->flags & PF_CORNER_WORK) << "round " << round;
    }
}

TEST_F(AutoCornerTest, RemoveSyncPointsFollowsTheSelection) {
    CutElement *a = Add(kRectangle);
    CutElement *b = Add(kRectangle);
    // Both contours get both flags at all five points, so the checks can tell the flag that is
    // removed from the one that must stay.
    for (CutElement *e : {a, b})
        for (gpoint *p = e->contour.First(); p; p = p->Next())
            p->flags |= PF_SYNC | PF_STOP;
    selection.Add(b);
    documentModified = 0;
    EXPECT_TRUE(RemoveSyncPoints(true));
    EXPECT_EQ(documentModified, 1) << "the drawing is to be saved";
    EXPECT_EQ(Flagged(a, PF_SYNC).size(), 5u);
    EXPECT_TRUE(Flagged(b, PF_SYNC).empty());
    EXPECT_EQ(Flagged(b, PF_STOP).size(), 5u) << "other point flags stay";
    EXPECT_TRUE(b->flags & OF_CHANGED);
    EXPECT_FALSE(a->flags & OF_CHANGED);
    EXPECT_EQ(repaints, 1);
    // Without the restriction to the selection the call reaches a, which still has its points. The
    // next call finds none left, returns false and does not repaint, so the count stays at 2.
    EXPECT_TRUE(RemoveSyncPoints(false));
    EXPECT_FALSE(RemoveSyncPoints(false));
    EXPECT_EQ(repaints, 2);
}

} // namespace
