// Tests of the conversion of drawing contours into polygon sets.
#include "geometry/polygon_contour.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/element.h"
#include "polygon_fixtures.h"

namespace {

// Checks that ContourToPolygonSet turns a closed or open point list, or a closed element, into one
// polygon with a single counter-clockwise contour. Points copies the vertex ring from head
// onwards, so the table compares the starting vertex and the direction as well as the shape. Each
// returned set is freed by the test that asked for it.
std::vector<std::pair<float, float>> Points(const PolygonSet *set) {
    std::vector<std::pair<float, float>> out;
    const VNode *v = &set->contours->head;
    // The ring is circular and head is itself a vertex, so the end test comes after the step; a
    // single point, whose next is head, still gives one entry.
    do {
        out.push_back({v->point.x, v->point.y});
        v = v->next;
    } while (v != &set->contours->head);
    return out;
}

TEST(ContourToPolygonSet, Table) {
    struct Case {
        const char *name;
        Ring input;
        Ring expected; // the vertices of the outer contour from head
    } cases[] = {
        {"closed square counter-clockwise",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"closed square clockwise comes out reversed",
         {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"open pentagon counter-clockwise keeps its order",
         {{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}},
         {{0, 0}, {2, 0}, {3, 1}, {1, 2}, {-1, 1}}},
        {"closed triangle clockwise comes out reversed",
         {{0, 0}, {0, 2}, {2, 0}, {0, 0}},
         {{0, 0}, {2, 0}, {0, 2}}},
        {"single point", {{4, 5}}, {{4, 5}}},
    };
    for (const Case &c : cases) {
        P_LIST list;
        for (auto [x, y] : c.input)
            list.Add(new gpoint(x, y));
        PolygonSet *set = ContourToPolygonSet(list);
        ASSERT_NE(set, nullptr) << c.name;
        EXPECT_EQ(PolygonSetCount(set), 1u) << c.name;
        EXPECT_EQ(set->contours->next, nullptr) << c.name;
        EXPECT_EQ(set->contours->orient, ORIENT_CCW) << c.name;
        // Reversal must keep the first vertex: the clockwise square (0,0), (0,1), (1,1), (1,0)
        // comes out as (0,0), (1,0), (1,1), (0,1).
        EXPECT_EQ(Points(set), c.expected) << c.name;
        PolygonSetFree(&set);
    }
}

TEST(ContourToPolygonSet, EmptyListGivesNoSet) {
    P_LIST list;
    EXPECT_EQ(ContourToPolygonSet(list), nullptr);
}

TEST(ContourToPolygonSet, ElementMustBeClosed) {
    Element element;
    for (auto [x, y] : Ring{{0, 0}, {0, 1}, {1, 1}, {1, 0}})
        element.AddPoint(x, y);
    // Unlike the point list, where an open pentagon is accepted, four points of an element without
    // Close give no set.
    EXPECT_EQ(ContourToPolygonSet(element), nullptr);
    element.AddPoint(0, 0);
    element.Close();
    PolygonSet *set = ContourToPolygonSet(element);
    ASSERT_NE(set, nullptr);
    // Five points went in, but the repeated (0, 0) is not kept as a vertex. The input ran
    // clockwise, so a positive area shows that it was reversed.
    EXPECT_EQ(set->contours->VertexCount(), 4u);
    EXPECT_GT(set->contours->DoubleArea(), 0);
    PolygonSetFree(&set);
}

} // namespace
