// The element-facing forms of the orientation, the chain offset, the write-back and the
// contour offset tool.
#include <gtest/gtest.h>

#include "document/cut_element.h"
#include "document/orientation.h"
#include "geometry/chain.h"
#include "geometry/contour_offset.h"
#include "geometry/sync.h"
#include "shapes.h"

namespace {

// Checks the forms of the geometry functions that take a whole element and read or set its flags,
// contour, kerf path and box. Square supplies the contour tests with a counterclockwise 10 by 10
// outline, whose fifth point repeats the first when it is closed. It clears OF_CHANGED last, so a
// test that finds the flag set afterwards knows that a later call did it.
Element *Square(bool closed) {
    Element *e = new Element;
    for (auto [x, y] : {std::pair{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}})
        e->AddPoint(x, y);
    if (closed) e->AddPoint(0, 0);
    e->Close();
    e->flags &= uint16_t(~OF_CHANGED);
    return e;
}

TEST(ElementGeometry, ContourOrientationSetsTheElementsFlags) {
    Element *e = Square(true);
    ContourOrientation(*e);
    EXPECT_EQ(e->flags & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE), OF_COUNTERCLOCKWISE);
    e->Reverse();
    // The old direction bits are cleared first, so the check sees only what the second call sets.
    e->flags &= uint16_t(~(OF_CLOCKWISE | OF_COUNTERCLOCKWISE));
    ContourOrientation(*e);
    EXPECT_EQ(e->flags & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE), OF_CLOCKWISE);
    delete e;
}

TEST(ElementGeometry, ChainShapeFollowsTheMachineAndTheElement) {
    CutElement e;
    e.flags |= OF_CLOSED;
    e.cornerLoopOptions = 0x0001;
    e.cornerLoopAngle = 40;
    e.cornerLoopLength = 2.5f;
    // Loops need both the machine's mechanics and the element's option bit; the checks below take
    // away one at a time.
    ChainShape shape = ChainShapeOf(e, kCornerLoopMechanics);
    EXPECT_TRUE(shape.closed);
    EXPECT_TRUE(shape.cornerLoops);
    EXPECT_EQ(shape.cornerLoopAngle, 40);
    EXPECT_EQ(shape.cornerLoopLength, 2.5f);
    EXPECT_FALSE(ChainShapeOf(e, 0).cornerLoops) << "mechanics without loops";
    e.cornerLoopOptions = 0;
    EXPECT_FALSE(ChainShapeOf(e, kCornerLoopMechanics).cornerLoops)
        << "the element does not ask for loops";
    Element plain;
    plain.cornerLoopOptions = 1;
    EXPECT_EQ(ChainShapeOf(plain, kCornerLoopMechanics).cornerLoopAngle, 0)
        << "a plain element has no angle limit, so no corner is sharp enough";
}

TEST(ElementGeometry, KerfPathOfAClosedSquare) {
    // The closed square with the kerf inside, 0.5 wide: shrunk by 0.5 on every side, five points,
    // the last repeating the first, all kerf-path points.
    Element *e = Square(true);
    ContourOrientation(*e);
    LINE_CHAIN chain;
    BuildChain(e->contour, chain);
    // The contour runs counterclockwise, so a positive shift goes inwards. Offset moves each side
    // by itself, the bottom to y = 0.5 and the left to x = 0.5; OffsetLineChain then has to make
    // them meet at (0.5, 0.5).
    for (line *l = chain.First(); l; l = l->Next())
        l->Offset(0.5f);
    EXPECT_EQ(OffsetLineChain(chain, *e), 1);
    WriteChainToContour(*e, chain);
    const float expect[5][2] = {
        {0.5f, 0.5f}, {9.5f, 0.5f}, {9.5f, 9.5f}, {0.5f, 9.5f}, {0.5f, 0.5f}};
    ASSERT_EQ(e->kerfPath.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        gpoint *p = e->kerfPath.Get(i);
        EXPECT_NEAR(p->x, expect[i][0], 1e-6) << i;
        EXPECT_NEAR(p->y, expect[i][1], 1e-6) << i;
        EXPECT_TRUE(p->flags & PF_KERF) << i;
        EXPECT_EQ(p->link, PointLinkFromIndex(i)) << i;
    }
    delete e;
}

TEST(ElementGeometry, OffsetContourRecomputesTheBox) {
    Element *e = Square(true);
    e->contour.Get(1)->flags |= kOffsetMark;
    e->contour.Get(2)->flags |= kOffsetMark;
    // The marked side runs up from (10, 0) to (10, 10), so -2 moves it right to x = 12 and the
    // area becomes 12 * 10 = 120.
    OffsetContour(*e, -2, 0, 0);
    EXPECT_EQ(e->box.right, 12);
    EXPECT_NEAR(e->area, 120, 1e-4);
    EXPECT_TRUE(e->flags & OF_CHANGED) << "the kerf path is out of date";
    delete e;
}

} // namespace
