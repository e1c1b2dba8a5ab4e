// The view arithmetic: rounding, the plain and the side-aware conversions, the grid snap, the
// region code and the box operations.
#include <gtest/gtest.h>

#include <cmath>

#include "document/block.h"
#include "document/layer.h"
#include "document/settings.h"
#include "view/view_box.h"
#include "view/view_flags.h"
#include "view_fixture.h"

using view_test::ViewFixture;

// Checks the arithmetic that carries coordinates between world units and pixels, along with the
// rounding, grid snapping and box helpers around it. The tests are mostly tables of inputs and
// expected results walked by one loop, with the case name or input printed on failure. Tests that
// need a window share a fixture: they first set scale, offset and area origin, then call the
// window's conversions, which also depend on the global view flags, grid settings and block
// length. Because those globals outlive a test, whatever a test changes in them is put back
// afterwards.
TEST(RoundHalfAway, HalvesGoAwayFromZero) {
    // The halves on the negative side tell this rounding apart from adding 0.5 and flooring, which
    // would turn -0.5 into 0 instead of -1. Results may exceed 16 bits: -32768.5 gives -32769.
    struct Case {
        double x;
        int32_t expected;
    } cases[] = {
        {0.5, 1},           {-0.5, -1},
        {-0.49, 0},         {1.5, 2},
        {-1.5, -2},         {2.4, 2},
        {-2.4, -2},         {0.0, 0},
        {-0.0, 0},          {2.5, 3},
        {-2.5, -3},         {99.999, 100},
        {-32768.5, -32769}, {1e6 + 0.5, 1000001},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundHalfAway(c.x), c.expected) << c.x;
}

// Starts each test in the plain view and restores the view flags and grid settings afterwards.
// Block length is not covered, so a test that changes it must restore it itself.
class Arithmetic : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        savedView = viewFlags;
        savedStepX = gridStepX, savedStepY = gridStepY, savedGrid = gridFlags;
        viewFlags = 0;
    }
    void TearDown() override {
        viewFlags = savedView;
        gridStepX = savedStepX, gridStepY = savedStepY, gridFlags = savedGrid;
        ViewFixture::TearDown();
    }
    // Sets up the mapping x pixel = left + (x + ox) * scale and y pixel = top - (y + oy) * scale.
    // The right and bottom edges of the area and the tower offsets keep their values.
    void View(float scale, float ox, float oy, int16_t left, int16_t top) {
        window->viewScale = scale;
        window->viewOffsetX = ox;
        window->viewOffsetY = oy;
        window->drawArea.left = left;
        window->drawArea.top = top;
    }
    uint16_t savedView = 0, savedGrid = 0;
    float savedStepX = 0, savedStepY = 0;
};

// The scaled distance is rounded before the area's edge is added, which matters for negative
// halves: -20.5 at scale 1 becomes -21, and 100 - 21 is 79, while rounding the sum 79.5 would give
// 80. Y is subtracted from the top edge, so offset -100 at scale 4 lands at 400 + 400 = 800.
TEST_F(Arithmetic, PlainConversionsBothWays) {
    struct Case {
        const char *name;
        float scale, ox, oy;
        int16_t left, top;
        float x, y;     // world
        int16_t px, py; // its pixel
    } cases[] = {
        {"scale 2, origin at 100", 2.0f, -10, 0, 100, 0, 10, 0, 100, 0},
        {"half a pixel rounds out", 2.0f, -10, 0, 100, 0, 10.25f, 0, 101, 0},
        {"negative world", 1.0f, 0, 0, 100, 300, -20.5f, -20.5f, 79, 321},
        {"negative halves", 1.0f, 0, 0, 0, 0, -0.5f, 0.5f, -1, -1},
        {"y grows upwards", 4.0f, 5, -100, 0, 400, 0, 0, 20, 800},
        {"fraction of a pixel", 0.1f, 0, 0, 0, 0, 14, 16, 1, -2},
    };
    for (const Case &c : cases) {
        View(c.scale, c.ox, c.oy, c.left, c.top);
        EXPECT_EQ(window->WorldToScreenX(c.x), c.px) << c.name;
        EXPECT_EQ(window->WorldToScreenY(c.y), c.py) << c.name;
        EXPECT_FLOAT_EQ(window->WorldToScreenXF(c.x), (c.x + c.ox) * c.scale + c.left) << c.name;
        EXPECT_FLOAT_EQ(window->WorldToScreenYF(c.y), c.top - (c.y + c.oy) * c.scale) << c.name;
        // Back from the pixel: the world point within half a pixel.
        EXPECT_NEAR(window->ScreenToWorldX(c.px), c.x, 0.5f / c.scale + 1e-5f) << c.name;
        // At scale 0.1 half a pixel is 5 units, so the loss can be large: 16 goes to pixel -2 and
        // comes back as 20. The small constant only absorbs float error.
        EXPECT_NEAR(window->ScreenToWorldY(c.py), c.y, 0.5f / c.scale + 1e-5f) << c.name;
        // The float conversions do not round to pixels, so the way there and back must return the
        // starting value.
        EXPECT_FLOAT_EQ(window->ScreenToWorldXF(window->WorldToScreenXF(c.x)), c.x) << c.name;
        EXPECT_FLOAT_EQ(window->ScreenToWorldYF(window->WorldToScreenYF(c.y)), c.y) << c.name;
    }
    View(2.0f, -10, 0, 100, 0);
    EXPECT_EQ(window->ScreenToWorldX(101), 10.5f);
}

// Lengths are scaled and rounded half away from zero without offset or area edge: 10 units at
// scale 0.05 are 0.5 and become 1 pixel.
TEST_F(Arithmetic, ScaleConversionsAndTheirLimits) {
    struct Case {
        float scale;
        float length;
        int16_t pixels;
    } cases[] = {
        {1.0f, 2.5f, 3},
        {1.0f, -2.5f, -3},
        {0.05f, 10.0f, 1},
        {10000.0f, 0.5f, 5000},
        {10000.0f, 3.2767f, 32767},
        {10000.0f, -3.2768f, -32768},
        // Beyond 16 bits only the low 16 bits are kept.
        {10000.0f, 3.2768f, -32768},
    };
    for (const Case &c : cases) {
        View(c.scale, 0, 0, 0, 0);
        EXPECT_EQ(window->UnitsToPixels(c.length), c.pixels) << c.scale << " " << c.length;
        // Starts from the expected pixel count, not from the length, so the row that wraps to
        // -32768 is checked as a plain division too.
        EXPECT_FLOAT_EQ(window->PixelsToUnitsF(float(c.pixels) * 1), float(c.pixels) / c.scale);
    }
    View(4.0f, 0, 0, 0, 0);
    EXPECT_EQ(window->PixelsToUnits(-6), -1.5f);
    // The pixel difference is taken in 16 bits.
    View(1.0f, 0, 0, -30000, 0);
    // The difference 30000 - (-30000) is 60000, which wraps to -5536 in 16 bits; at scale 1 that
    // is also the world value.
    EXPECT_EQ(window->ScreenToWorldX(30000), float(int16_t(60000)));
}

// Unlike the pixel rounding, a half goes towards the larger value: -7.5 / 5 is -1.5, which snaps
// to line -1 and gives -5, where rounding away from zero would give -10. A step of zero leaves the
// value as it is, even with snapping on.
TEST_F(Arithmetic, GridSnapRoundsHalvesUp) {
    struct Case {
        const char *name;
        float step;
        uint16_t flags;
        float v, expected;
    } cases[] = {
        {"below half", 5, GRID_SNAP, 7.4f, 5},
        {"half goes up", 5, GRID_SNAP, 7.5f, 10},
        {"negative half goes up", 5, GRID_SNAP, -7.5f, -5},
        {"negative below half", 5, GRID_SNAP, -7.6f, -10},
        {"on the line", 5, GRID_SNAP, -10, -10},
        {"fine step", 0.25f, GRID_SNAP, 1.1f, 1.0f},
        {"snap off", 5, GRID_DRAW, 7.4f, 7.4f},
        {"no step", 0, GRID_SNAP | GRID_DRAW, 7.4f, 7.4f},
    };
    for (const Case &c : cases) {
        gridStepX = gridStepY = c.step;
        gridFlags = c.flags;
        EXPECT_FLOAT_EQ(window->SnapX(c.v), c.expected) << c.name;
        EXPECT_FLOAT_EQ(window->SnapY(c.v), c.expected) << c.name;
    }
    // Each axis has its own step.
    gridStepX = 0;
    gridStepY = 5;
    gridFlags = GRID_SNAP;
    EXPECT_EQ(window->SnapX(7.4f), 7.4f);
    EXPECT_EQ(window->SnapY(7.4f), 5.0f);
}

TEST_F(Arithmetic, SnappedPixelsLieOnTheNearestGridLine) {
    View(2.0f, 0, 0, 100, 300);
    gridStepX = gridStepY = 5;
    gridFlags = GRID_SNAP;
    // Pixel 107 is world 3.5, which snaps to 5: pixel 110. Pixel 293 is world 3.5 upwards.
    EXPECT_EQ(window->ScreenToSnappedX(107), 5.0f);
    EXPECT_EQ(window->SnapPixelX(107), 110);
    EXPECT_EQ(window->SnapPixelY(293), 290);
    // (94 - 100) / 2 is -3, the nearest line is -5, and 100 - 5 * 2 gives pixel 90.
    EXPECT_EQ(window->SnapPixelX(94), 90); // world -3 snaps to -5
    // The step is still 5 here, so this shows that clearing the flag alone makes pixels pass
    // through unchanged.
    gridFlags = 0;
    for (int16_t px : {int16_t(-7), int16_t(0), int16_t(107), int16_t(333)}) {
        EXPECT_EQ(window->SnapPixelX(px), px) << px;
        EXPECT_EQ(window->SnapPixelY(px), px) << px;
    }
}

TEST_F(Arithmetic, SideAwareConversionsEqualThePlainOnesOutsideTheMachineViews) {
    View(1.5f, 3, -4, 100, 300);
    // All offsets are non-zero and different, so one applied by mistake in the plain view would
    // show up in the comparisons.
    for (int i = 0; i < 8; ++i)
        window->towerOffset[i] = float(10 * (i + 1));
    // The four combinations of the two side bits: 0x10 selects B instead of A, and 0x08 the tower
    // instead of the face.
    for (uint16_t side : {uint16_t(0), uint16_t(0x08), uint16_t(0x10), uint16_t(0x18)}) {
        EXPECT_EQ(window->WorldToScreenXSide(12.3f, side, nullptr), window->WorldToScreenX(12.3f));
        EXPECT_EQ(window->WorldToScreenYSide(-4.5f, side, nullptr), window->WorldToScreenY(-4.5f));
        EXPECT_EQ(window->WorldToScreenXFSide(12.3f, side, nullptr),
                  window->WorldToScreenXF(12.3f));
        EXPECT_EQ(window->ScreenToWorldXSide(150, side, nullptr), window->ScreenToWorldX(150));
        EXPECT_EQ(window->ScreenToWorldYFSide(77.5f, side), window->ScreenToWorldYF(77.5f));
        EXPECT_EQ(window->TowerOffsetX(side, nullptr), 0.0f);
        EXPECT_EQ(window->ShiftToFace({5, 6}, side), (ViewPoint{5, 6}));
    }
}

// A layer's depth is taken as a share of the block length and places it between the A and B faces.
// With length 100, the A side at depth 10 lies at 0.1 of the way and the B side at depth 10 + 20
// at 0.3. Towers ignore the layer, as the B tower row shows by passing one.
TEST_F(Arithmetic, TowerOffsetsInTheMachineViews) {
    const float savedLength = workpieceBlock.length;
    workpieceBlock.length = 100;
    // [0],[1] A tower; [2],[3] B tower; [4],[5] A face; [6],[7] B face.
    const float offsets[8] = {1, 2, 3, 4, 10, 20, 60, 70};
    for (int i = 0; i < 8; ++i)
        window->towerOffset[i] = offsets[i];
    EbenenCfg deep(7);
    deep.mode = 0x08;
    deep.planeOffset = 10;   // depth of the A side
    deep.planeDistance = 20; // thickness
    EbenenCfg flat(8);       // no depth
    struct Case {
        const char *name;
        uint16_t view;
        uint16_t side;
        const EbenenCfg *layer;
        float x, y;
    } cases[] = {
        {"A tower", VIEW_MACHINE, 0x08, nullptr, 1, 2},
        {"B tower", VIEW_MACHINE, 0x18, &deep, 3, 4},
        {"A face", VIEW_MACHINE, 0x00, nullptr, 10, 20},
        {"B face", VIEW_3D, 0x10, &flat, 60, 70},
        // A side: 10 + 0.1 * (60 - 10); B side: 10 + 0.3 * 50.
        {"layer depth A", VIEW_MACHINE, 0x00, &deep, 15, 25},
        {"layer depth B", VIEW_3D, 0x10, &deep, 25, 35},
    };
    View(2, 0, 0, 0, 0);
    for (const Case &c : cases) {
        viewFlags = c.view;
        EXPECT_FLOAT_EQ(window->TowerOffsetX(c.side, c.layer), c.x) << c.name;
        EXPECT_FLOAT_EQ(window->TowerOffsetY(c.side, c.layer), c.y) << c.name;
        // The side offset is in world units and is added before scaling; the inverse below
        // subtracts it after dividing, so pixel 40 at scale 2 gives 20 minus the offset.
        EXPECT_EQ(window->WorldToScreenXSide(1, c.side, c.layer), window->WorldToScreenX(1 + c.x))
            << c.name;
        EXPECT_EQ(window->WorldToScreenYSide(1, c.side, c.layer), window->WorldToScreenY(1 + c.y))
            << c.name;
        EXPECT_FLOAT_EQ(window->ScreenToWorldXSide(40, c.side, c.layer), 20 - c.x) << c.name;
        EXPECT_FLOAT_EQ(window->ScreenToWorldYSide(-40, c.side, c.layer), 20 - c.y) << c.name;
    }
    // The float inverse takes the fixed offset of the side, without the layer.
    viewFlags = VIEW_MACHINE;
    EXPECT_FLOAT_EQ(window->ScreenToWorldXFSide(40, 0x10), 20 - 60);
    // The A tower offset (1, 2) sends (5, 5) to pixel (12, -14), and the way back must use the
    // same side to cancel it.
    ViewPoint s = window->WorldToScreenPoint({5, 5}, 0x08);
    EXPECT_EQ(window->ScreenToWorldPoint(s, 0x08), (ViewPoint{5, 5}));
    // Box members run left, top, right, bottom. With the A face offset (10, 20), left is (0 + 10)
    // * 2 = 20 and top is -(10 + 20) * 2 = -60.
    Box screen = window->WorldBoxToScreen({0, 10, 10, 0}, 0x00);
    EXPECT_FLOAT_EQ(screen.left, 20);
    EXPECT_FLOAT_EQ(screen.top, -60);
    Box back = window->ScreenBoxToWorld(screen, 0x00);
    EXPECT_FLOAT_EQ(back.top, 10);
    EXPECT_FLOAT_EQ(back.right, 10);
    // The face shifts are whole pixels: 60 mm and 70 mm at 2 pixels per mm.
    EXPECT_EQ(window->ShiftToFace({1, 1}, 0x10), (ViewPoint{121, -139}));
    EXPECT_EQ(window->ShiftFromFace(121, -139, 0x10), (ViewPoint{1, 1}));
    // A block without length keeps a layer at the A face instead of dividing by zero.
    workpieceBlock.length = 0;
    EXPECT_FLOAT_EQ(window->TowerOffsetX(0x10, &deep), 10);
    workpieceBlock.length = savedLength;
}

// Each side outside the box has its own bit: 1 below, 2 left, 4 above, 8 right. Corners add two of
// them, so above and right is 4 + 8 = 12. Points on an edge count as inside.
TEST(RegionCode3x3, OutcodesAroundTheBox) {
    const Box box{0, 10, 10, 0}; // a world box: top is the larger y
    struct Case {
        float x, y;
        int code;
    } cases[] = {
        {5, 5, 0},  {0, 0, 0},   {10, 10, 0}, {5, -1, 1},  {-1, 5, 2},   {5, 11, 4},
        {11, 5, 8}, {-1, -1, 3}, {-1, 11, 6}, {11, -1, 9}, {11, 11, 12},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RegionCode3x3(c.x, c.y, box), c.code) << c.x << "," << c.y;
}

// World boxes have the larger y at the top and screen boxes the smaller, so each kind needs its
// own overlap test. The empty box has its edges inverted at huge values, which makes a union with
// it return the other box and keeps it from overlapping a normal one.
TEST(ViewBox, OperationsOnWorldScreenAndPixelBoxes) {
    Box e = EmptyBox();
    EXPECT_EQ(e.left, 3.37e38f);
    EXPECT_EQ(e.top, -3.37e38f);
    Box a{0, 10, 10, 0}, b{10, 5, 20, -5}, c{11, 5, 20, -5};
    EXPECT_FALSE(BoxDiffers(BoxUnion(e, a), a));
    EXPECT_FALSE(BoxDiffers(BoxUnion(a, b), Box{0, 10, 20, -5}));
    EXPECT_TRUE(WorldBoxesOverlap(a, b)); // touching counts
    EXPECT_FALSE(WorldBoxesOverlap(a, c));
    EXPECT_FALSE(WorldBoxesOverlap(a, e));
    Box s{0, 0, 10, 10}, inner{2, 2, 10, 10}, outside{11, 0, 12, 10};
    EXPECT_TRUE(ScreenBoxesOverlap(s, inner));
    EXPECT_FALSE(ScreenBoxesOverlap(s, outside));
    EXPECT_TRUE(ScreenBoxContains(s, inner));
    EXPECT_FALSE(ScreenBoxContains(inner, s));
    EXPECT_TRUE(PointInScreenBox(10, 0, s));
    EXPECT_FALSE(PointInScreenBox(10.01f, 0, s));
    EXPECT_FALSE(BoxDiffers(GrowScreenBox(s, 2), Box{-2, -2, 12, 12}));
    // Swaps the edges into screen order, with left and top the smaller values.
    EXPECT_FALSE(BoxDiffers(NormaliseBox(Box{10, 8, 2, 1}), Box{2, 1, 10, 8}));
    // The limit differs by kind: a point at exactly 1000 is refused, while a box reaching exactly
    // 1000 is accepted.
    EXPECT_TRUE(DrawablePoint(999.9f, -999.9f));
    EXPECT_FALSE(DrawablePoint(1000, 0));
    EXPECT_TRUE(DrawableBox(Box{-1000, -1000, 1000, 1000}));
    EXPECT_FALSE(DrawableBox(Box{0, 0, 1000.5f, 0}));
    UI_REGION r;
    EXPECT_TRUE(IntersectRegions({0, 0, 10, 10}, {5, 5, 20, 20}, r));
    EXPECT_EQ(r, (UI_REGION{5, 5, 10, 10}));
    EXPECT_FALSE(IntersectRegions({0, 0, 10, 10}, {11, 0, 20, 20}, r));
    EXPECT_EQ(GrowRegion({5, 5, 10, 10}, 4), (UI_REGION{1, 1, 14, 14}));
    EXPECT_EQ(PointSum({1, 2}, {3, 4}), (ViewPoint{4, 6}));
    EXPECT_EQ(PointDifference({1, 2}, {3, 5}), (ViewPoint{-2, -3}));
}
