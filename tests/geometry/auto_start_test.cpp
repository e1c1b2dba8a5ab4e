// Automatic start points: the rules on small point lists and against a brute-force choice on
// random lists, the tool on the drawing, and the dialog's rule buttons.
#include "geometry/auto_start.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auto_start_fixture.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/selection.h"
#include "document/settings.h"
#include "geometry/contour_check.h"
#include "shapes.h"

namespace {

void Fill(P_LIST &list, const std::vector<XY> &pts) {
    for (const XY &p : pts)
        list.Add(new gpoint(p.x, p.y));
}

// A closed square, counter-clockwise from the lower left: index 4 repeats index 0, so the two tie
// under every rule.
const std::vector<XY> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

TEST(ExtremePoint, RulesOnSmallLists) {
    struct Case {
        const char *name;
        std::vector<XY> pts;
        // In the rule codes bit 0 picks the axis, 0 for x and 1 for y, and bit 1 asks for the
        // largest value instead of the smallest. So 0 is left, 1 low, 2 right and 3 high.
        uint8_t primary, secondary;
        int index;
    };
    const std::vector<XY> reversed = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
    // The point (0.005, 0.005) is within 0.01 of (0, 0) on x and then on y, so index 2 wins as the
    // later one. With x = 0.02 the primary rule already decides for index 1, and the lower y of -1
    // is not weighed.
    const std::vector<Case> cases = {
        {"left, then low: the closing point ties the first", kSquare, 0, 1, 4},
        {"left, then high", kSquare, 0, 3, 3},
        {"right, then low", kSquare, 2, 1, 1},
        {"right, then high", kSquare, 2, 3, 2},
        {"low, then left", kSquare, 1, 0, 4},
        {"low, then right", kSquare, 1, 2, 1},
        {"high, then left", kSquare, 3, 0, 3},
        {"high, then right", kSquare, 3, 2, 2},
        {"clockwise: left, then low", reversed, 0, 1, 4},
        {"clockwise: left, then high", reversed, 0, 3, 1},
        {"ties within 0.01 on both axes: the later wins",
         {{5, 5}, {0, 0}, {0.005f, 0.005f}, {3, 3}},
         0,
         1,
         2},
        {"just outside the tolerance", {{5, 5}, {0, 0}, {0.02f, -1}, {3, 3}}, 0, 1, 1},
        {"duplicate points", {{1, 1}, {1, 1}, {1, 1}}, 0, 1, 2},
        {"a single point", {{4, 4}}, 2, 3, 0},
        {"empty", {}, 0, 1, -1},
    };
    for (const Case &c : cases) {
        P_LIST list;
        Fill(list, c.pts);
        EXPECT_EQ(ExtremePointIndex(list, c.primary, c.secondary), c.index) << c.name;
    }
}

// On a grid of whole millimetres no two different values tie within the tolerance, so the
// choice is the extreme point by the primary and then the secondary axis, the last of equals.
TEST(ExtremePoint, MatchesABruteForceChoiceOnRandomLists) {
    std::mt19937 rng(11);
    for (int round = 0; round < 500; ++round) {
        // Up to 20 points on a grid of 7 by 7 positions make equal values and repeated points
        // frequent, which is where the secondary rule and the order count.
        int n = 1 + int(rng() % 20);
        std::vector<XY> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back({float(int(rng() % 7) - 3), float(int(rng() % 7) - 3)});
        uint8_t primary = uint8_t(rng() % 4);
        // The secondary rule has to lie on the other axis. Bit 1 of the mask stands for rule 1: if
        // it is set, 1 or 3 is drawn, otherwise 0 or 2.
        uint8_t secondary = SecondaryRulesAllowed(primary) & 0x2 ? uint8_t(1 + 2 * (rng() % 2))
                                                                 : uint8_t(2 * (rng() % 2));
        // Negating the value for rules 2 and 3 lets one comparison serve all four: under rule 3, y
        // = 3 gives -3 and beats y = 2 with -2.
        auto key = [](const XY &p, uint8_t rule) {
            float v = (rule & 1) ? p.y : p.x;
            return rule >= 2 ? -v : v; // smaller key is better
        };
        int expect = 0;
        for (int i = 1; i < n; ++i) {
            float a = key(pts[i], primary), b = key(pts[expect], primary);
            // The <= lets a later point replace an equal earlier one, the same tie rule the small
            // lists expect.
            if (a < b || (a == b && key(pts[i], secondary) <= key(pts[expect], secondary)))
                expect = i;
        }
        P_LIST list;
        Fill(list, pts);
        EXPECT_EQ(ExtremePointIndex(list, primary, secondary), expect)
            << "round " << round << " rules " << int(primary) << "/" << int(secondary);
    }
}

TEST_F(AutoStartTest, ClosedContoursStartAtTheChosenPointAndOpenOnesStay) {
    // The square starts at its lower right corner; the corner the rules ask for, (0, 0), has index
    // 3.
    CutElement *square = Add({{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}});
    CutElement *open = Add({{10, 0}, {0, 0}, {5, 5}});
    ASSERT_TRUE(square->IsClosed());
    ASSERT_FALSE(open->IsClosed());
    // The primary rule sits from bit 4 of the option word, the secondary from bit 6.
    autoAssignFlags = uint16_t(START_SMALLEST_X << 4 | START_SMALLEST_Y << 6);
    EXPECT_TRUE(AutoStartPoints(1));
    EXPECT_EQ(square->contour.First()->x, 0);
    EXPECT_EQ(square->contour.First()->y, 0);
    EXPECT_EQ(square->contour.Last()->x, 0) << "still closed";
    // Still five points: moving the start replaces the closing point and does not add one.
    EXPECT_EQ(square->contour.Count(), 5);
    EXPECT_EQ(open->contour.First()->x, 10) << "open contours are left alone";
    EXPECT_FALSE(open->flags & OF_CHANGED);
    EXPECT_EQ(repaints, 1);

    // Already at its extreme point: the closing point ties and the call keeps the start but
    // marks the element changed.
    square->flags &= uint16_t(~OF_CHANGED);
    EXPECT_TRUE(AutoStartPoints(0));
    EXPECT_EQ(square->contour.First()->x, 0);
    EXPECT_EQ(square->contour.First()->y, 0);
    EXPECT_TRUE(square->flags & OF_CHANGED);
    EXPECT_EQ(repaints, 1);
}

TEST_F(AutoStartTest, SelectedOnlyAndBothOrientations) {
    auto ccw = shapes::Ellipse(36, 20, 10);
    CutElement *a = Add({});
    CutElement *b = Add({});
    shapes::Fill(a->contour, ccw);
    shapes::Fill(b->contour, shapes::Reversed(ccw));
    // Add closed these contours while they were empty, so they need closing again once filled.
    a->Close();
    b->Close();
    selection.Add(b);
    autoAssignFlags = uint16_t(AUTO_START_SELECTED_ONLY | START_LARGEST_Y << 4 | 0 << 6);
    float aFirst = a->contour.First()->y;
    EXPECT_TRUE(AutoStartPoints(0));
    EXPECT_EQ(a->contour.First()->y, aFirst) << "not selected";
    EXPECT_NEAR(b->contour.First()->y, 10, 1e-4);
    EXPECT_NEAR(b->contour.First()->x, 0, 1e-4);
    // Without the selected-only bit contour a is treated as well, although b is still the only one
    // selected.
    autoAssignFlags = uint16_t(START_LARGEST_Y << 4);
    EXPECT_TRUE(AutoStartPoints(0));
    EXPECT_NEAR(a->contour.First()->y, 10, 1e-4);
    EXPECT_NEAR(a->contour.First()->x, 0, 1e-4);
}

} // namespace
