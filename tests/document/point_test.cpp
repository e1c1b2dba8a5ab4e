// Points, point lists and boxes.
#include "document/point.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The first point sets all four edges. Nothing of the empty state may remain, or a box around
// negative coordinates would wrongly reach to another value.
TEST(Box, AddPointToEmptyGivesThePoint) {
    Box b;
    BoxSetEmpty(b);
    BoxAddPoint(b, 3.5f, -2.0f);
    EXPECT_EQ(b.left, 3.5f);
    EXPECT_EQ(b.right, 3.5f);
    EXPECT_EQ(b.top, -2.0f);
    EXPECT_EQ(b.bottom, -2.0f);
    EXPECT_EQ(BoxWidth(b), 0.0f);
    EXPECT_EQ(BoxHeight(b), 0.0f);
}

TEST(Box, AddBoxAndDiffers) {
    Box a, b;
    BoxSetEmpty(a);
    BoxSetEmpty(b);
    BoxAddPoint(b, 1, 1);
    BoxAddPoint(b, -1, 4);
    // Adding a box to an empty one gives an equal box, here x from -1 to 1 and y from 1 to 4. The
    // point (0, -1) then stretches the height to 4 - (-1) = 5 and leaves the width at 2.
    BoxAddBox(a, b);
    EXPECT_FALSE(BoxDiffers(a, b));
    BoxAddPoint(a, 0, -1);
    EXPECT_TRUE(BoxDiffers(a, b));
    EXPECT_EQ(BoxWidth(a), 2.0f);
    EXPECT_EQ(BoxHeight(a), 5.0f);
}

TEST(MinMax, EqualArgumentsGiveTheSecond) {
    // 0.0 and -0.0 compare equal, so the sign bit is what tells which argument came back.
    EXPECT_TRUE(std::signbit(MaxFloat(0.0f, -0.0f)));
    EXPECT_TRUE(std::signbit(MinFloat(0.0f, -0.0f)));
    EXPECT_EQ(MaxShort(3, -4), 3);
    EXPECT_EQ(MinShort(3, -4), -4);
}

TEST(PointList, WrappedNeighboursSkipTheSeam) {
    P_LIST list;
    // A closed triangle: the first point repeats at the end.
    for (auto [x, y] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {0.f, 0.f}})
        list.Add(new gpoint(x, y));
    // The last point lies on the first, so its neighbour is point 1; point 0 would be the same
    // place again. Going backwards from the first skips the last likewise.
    EXPECT_EQ(list.NextWrapped(list.Last()), list.Get(1));
    EXPECT_EQ(list.PrevWrapped(list.First()), list.Get(2));
    EXPECT_EQ(list.NextWrapped(list.Get(1)), list.Get(2));
    list.RecalcBox();
    EXPECT_EQ(list.box.right, 1.0f);
    // The top edge is the larger y.
    EXPECT_EQ(list.box.top, 1.0f);
}

TEST(PointList, SinglePointHasNoWrappedNeighbour) {
    P_LIST list;
    list.Add(new gpoint(1, 1));
    EXPECT_EQ(list.NextWrapped(list.First()), nullptr);
    EXPECT_EQ(list.PrevWrapped(list.First()), nullptr);
}

TEST(PointList, ListOperations) {
    P_LIST list;
    gpoint *a = new gpoint(1, 0), *b = new gpoint(2, 0), *c = new gpoint(3, 0);
    list.Add(a);
    list.Add(c);
    list.AddBefore(b, c);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Index(b), 1);
    EXPECT_EQ(list.Get(3), nullptr);
    // Remove returns the successor and unlinks the point without deleting it, which is why the
    // test deletes b itself.
    EXPECT_EQ(list.Remove(b), c);
    EXPECT_EQ(list.Index(b), -1);
    EXPECT_EQ(a->Next(), c);
    delete b;
}

int CompareX(void *a, void *b) {
    float d = static_cast<gpoint *>(a)->x - static_cast<gpoint *>(b)->x;
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

TEST(List, SortedAddKeepsAscendingOrderAndStability) {
    UI_LIST list(CompareX);
    gpoint *p2 = new gpoint(2, 0), *p1 = new gpoint(1, 0), *p2b = new gpoint(2, 1);
    list.Add(p2);
    list.Add(p1);
    list.Add(p2b);
    EXPECT_EQ(list.First(), p1);
    EXPECT_EQ(p1->Next(), p2);
    // Equal keys go behind those already there, so p2b follows p2.
    EXPECT_EQ(p2->Next(), p2b);
}

} // namespace
