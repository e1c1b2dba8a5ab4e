// Rectangle lists: splitting keeps exactly the area outside the cut, in disjoint pieces.
#include "platform/kit/region.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Area, piece count and the overlap checks work together: the right total in disjoint pieces that
// miss the cut can only be the area outside it. Screen 8 lies clear of every cut and must keep its
// 10 x 10 pixels.
TEST(RegionList, SplitLeavesTheAreaOutsideTheCut) {
    struct Case {
        const char *name;
        UI_REGION cut;
        // Edges are inclusive and only the part of the cut inside the window counts: the corner
        // cut covers x 90 to 99 and y 40 to 49, so 100 pixels go.
        long area; // what remains of 100 x 50 at (0, 0)
        int pieces;
    } cases[] = {
        {"inside", {10, 10, 19, 19}, 5000 - 100, 4},
        {"no overlap", {200, 200, 210, 210}, 5000, 1},
        {"covers all", {-5, -5, 200, 200}, 0, 0},
        {"left edge", {-5, -5, 9, 100}, 5000 - 500, 1},
        {"top band", {-5, 0, 500, 9}, 5000 - 1000, 1},
        {"corner", {90, 40, 120, 80}, 5000 - 100, 2},
        {"one pixel", {50, 25, 50, 25}, 4999, 4},
    };
    for (const Case &c : cases) {
        UI_REGION_LIST list;
        list.Add(7, UI_REGION{0, 0, 99, 49});
        list.Add(8, UI_REGION{300, 300, 309, 309});
        list.Split(c.cut);
        EXPECT_EQ(list.Area(7), c.area) << c.name;
        EXPECT_EQ(list.Area(8), 100) << c.name;
        std::vector<UI_REGION> pieces;
        for (UI_REGION_ELEMENT *e = list.First(); e; e = e->Next())
            if (e->screenID == 7) pieces.push_back(e->region);
        EXPECT_EQ(int(pieces.size()), c.pieces) << c.name;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_FALSE(pieces[i].Overlap(c.cut)) << c.name;
            for (size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(pieces[i].Overlap(pieces[j])) << c.name;
        }
        // In the row that covers all, no piece of 7 is left, so removing it must also work then.
        list.RemoveScreen(7);
        EXPECT_EQ(list.Count(), 1) << c.name;
    }
}

TEST(Region, OverlapAndContains) {
    UI_REGION a{0, 0, 9, 9}, b{9, 9, 20, 20}, r;
    ASSERT_TRUE(a.Overlap(b, r));
    // Both edges belong to a region, so the two share the single pixel (9, 9).
    EXPECT_EQ(r, (UI_REGION{9, 9, 9, 9}));
    EXPECT_FALSE(a.Overlap(UI_REGION{10, 0, 20, 9}));
    EXPECT_FALSE(a.Overlap(UI_REGION{})); // empty
    EXPECT_TRUE(a.Contains(UI_POSITION{9, 0}));
    EXPECT_FALSE(a.Contains(UI_POSITION{10, 0}));
    EXPECT_TRUE(r.Encompassed(a));
}

} // namespace
