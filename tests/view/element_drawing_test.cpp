// Drawing one element and the hit tests of elements, segments and points.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer_colour.h"
#include "platform/gfx/draw.h"
#include "platform/kit/window_manager.h"
#include "ui/layer_bar.h"
#include "view/view_flags.h"
#include "view_fixture.h"

using view_test::ViewFixture;

namespace {

// Checks which element, segment or point a pick finds, and which pixels one highlighted element
// leaves on a headless screen. The helpers build elements from world points, and the fixture fixes
// the scale and offset so that expected pixels can be worked out by hand. A hit test adds elements
// to the global list, sets the pick with Pick, calls HitTestObject and reads the hit fields of the
// window. A drawing test calls HighlightElement and reads the screen back. The element list, view
// flags and layer cells are globals, so SetUp and TearDown put them into a known state around a
// test.
CutElement *Contour(std::initializer_list<std::pair<float, float>> points, uint16_t flags = 0) {
    CutElement *e = NewCutElement();
    for (auto [x, y] : points)
        e->AddPoint(x, y);
    e->flags |= flags;
    e->Close();
    e->contour.RecalcBox();
    e->kerfPath.RecalcBox();
    e->RecalcBox();
    return e;
}

// A closed square of side 10 with its lower-left corner at (x, y).
CutElement *Square(float x, float y, uint16_t flags = 0) {
    // The fifth point repeats the first. The indexes used by the tests are therefore 0 for lower
    // left, 1 for lower right, 2 for upper right and 3 for upper left.
    return Contour({{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}}, flags);
}

} // namespace

class ElementDrawing : public ViewFixture {
protected:
    // The base SetUp runs first because the manager made here needs its display, events and
    // window. The view flags are saved before they are zeroed, and the screen ends up filled with
    // colour 15, which the pixel checks take as background.
    void SetUp() override {
        ViewFixture::SetUp();
        // World (0, 0) lies at the pixel (100, 350); 2 pixels per mm.
        window->viewScale = 2;
        window->viewOffsetX = 0;
        window->viewOffsetY = -150;
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        windows->Add(window);
        elementList.Clear();
        savedView = viewFlags;
        viewFlags = 0;
        SetDefaultLayerColours();
        for (uint16_t &cell : layerBar->cells)
            cell = LAYER_SHOWN | LAYER_SIDE_A | LAYER_SIDE_B;
        GfxFillRectangle(0, 0, 639, 479, 15);
    }
    // Undoes SetUp from the inside out: the window leaves the manager before the manager is
    // destroyed, and the base TearDown comes last because the manager was built on the base's
    // display and events.
    void TearDown() override {
        windows->Subtract(window);
        windows.reset();
        elementList.Clear();
        viewFlags = savedView;
        for (uint16_t &cell : layerBar->cells)
            cell = LAYER_UNUSED;
        ViewFixture::TearDown();
    }
    CutElement *Add(CutElement *e) {
        elementList.Add(e);
        return e;
    }
    // A pick at (x, y) with a pick box of +-box and the tolerance.
    void Pick(float x, float y, float box = 0.5f, float tolerance = 1.0f) {
        window->pickPoint = {x, y};
        // World y grows upwards, so y + box is the upper edge. Pick(20, 10) with the default box
        // gives 19.5, 10.5, 20.5, 9.5.
        window->pickBox = {x - box, y + box, x + box, y - box};
        window->pickTolerance = tolerance;
        // The results are emptied first, so a pointer seen after the hit test was set by this pick
        // and not by an earlier one. A miss is expected to leave all four null.
        window->hitElement = nullptr;
        window->hitPoint = nullptr;
        window->hitSegmentStart = window->hitSegmentEnd = nullptr;
    }
    int Pixel(int x, int y) const { return GfxGetPixel(x, y); }

    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    uint16_t savedView = 0;
};

TEST_F(ElementDrawing, HitTestFindsPointsSegmentsOrNothing) {
    CutElement *a = Add(Square(10, 10));
    CutElement *b = Add(Square(40, 10, OF_B_SIDE));
    gpoint *a0 = a->contour.Get(0), *a1 = a->contour.Get(1), *a2 = a->contour.Get(2);
    gpoint *b1 = b->contour.Get(1);
    // For a segment hit, start is the end nearer to the pick: at x = 12 the ends lie 2 and 8 mm
    // away and a0 comes first, while at x = 15 both are 5 mm away and the tie goes to a1. For a
    // point hit, start, end and point are all that same point.
    struct Case {
        const char *name;
        float x, y;
        uint16_t cellA, cellB; // layer 1 cells while the pick is made
        int hit;
        CutElement *element;
        gpoint *start, *end;
        void *point;
    } cases[] = {
        {"corner point", 20.2f, 10.1f, 0xD0, 0xD0, 1, a, a1, a1, a1},
        {"halfway on a segment: the second end is the nearer", 15, 10.3f, 0xD0, 0xD0, 1, a, a1, a0,
         nullptr},
        {"nearer the first end", 12, 10.3f, 0xD0, 0xD0, 1, a, a0, a1, nullptr},
        {"sloped side of nothing: inside the square", 15, 15, 0xD0, 0xD0, 0, nullptr, nullptr,
         nullptr, nullptr},
        {"on the extension beyond the end", 25, 10, 0xD0, 0xD0, 0, nullptr, nullptr, nullptr,
         nullptr},
        {"vertical side", 20.4f, 16, 0xD0, 0xD0, 1, a, a2, a1, nullptr},
        {"B contour", 50.2f, 10, 0xD0, 0xD0, 1, b, b1, b1, b1},
        {"B side hidden", 50.2f, 10, LAYER_SHOWN | LAYER_SIDE_A, 0, 0, nullptr, nullptr, nullptr,
         nullptr},
        {"A side hidden", 20.2f, 10.1f, LAYER_SHOWN | LAYER_SIDE_B, 0, 0, nullptr, nullptr, nullptr,
         nullptr},
        {"layer hidden", 20.2f, 10.1f, LAYER_SIDE_A | LAYER_SIDE_B, 0, 0, nullptr, nullptr, nullptr,
         nullptr},
    };
    for (const Case &c : cases) {
        // Both squares lie on layer 1 and share this one cell, so the two columns are merged. The
        // rows that hide something carry their whole setting in cellA and leave cellB at 0.
        layerBar->cells[1] = c.cellA | c.cellB;
        Pick(c.x, c.y);
        EXPECT_EQ(window->HitTestObject(elementList.First(), 0), c.hit) << c.name;
        EXPECT_EQ(window->hitElement, c.element) << c.name;
        EXPECT_EQ(window->hitSegmentStart, c.start) << c.name;
        EXPECT_EQ(window->hitSegmentEnd, c.end) << c.name;
        EXPECT_EQ(window->hitPoint, c.point) << c.name;
    }
}

TEST_F(ElementDrawing, SegmentPickWithinToleranceOfBothEndsRecordsTheFirst) {
    CutElement *e = Add(Contour({{0, 0}, {0.5f, 0}}));
    // The box reaches only from 0.15 to 0.35, so neither end lies in it and the hit has to come
    // from the segment. Both ends are 0.25 mm away, well within the tolerance of 1, which is why a
    // point is recorded as well.
    Pick(0.25f, 0, 0.1f, 1.0f);
    ASSERT_EQ(window->HitTestObject(e, 0), 1);
    EXPECT_EQ(window->hitSegmentStart, e->contour.Get(1)); // equally near: the second end
    EXPECT_EQ(window->hitPoint, e->contour.Get(0));
}

TEST_F(ElementDrawing, HitTestStartsAtTheGivenObject) {
    CutElement *first = Add(Square(10, 10));
    CutElement *second = Add(Square(40, 10));
    Pick(20, 10);
    // The pick is on a corner of the first square, which a search that begins at the second one
    // never reaches.
    EXPECT_EQ(window->HitTestObject(second, 0), 0);
    EXPECT_EQ(window->HitTestObject(first, 0), 1);
    Pick(50, 10);
    EXPECT_EQ(window->HitTestObject(first, 0), 1); // goes on to the end of the drawing
    EXPECT_EQ(window->hitElement, second);
}

TEST_F(ElementDrawing, HitTestSkipsTheElementUnderEdit) {
    CutElement *e = Add(Square(10, 10));
    window->editElement = e;
    Pick(20, 10);
    EXPECT_EQ(window->HitTestObject(e, 0), 0);
    // Reset while the element still exists, so the window does not keep a pointer to it when
    // TearDown clears the list.
    window->editElement = nullptr;
}

TEST_F(ElementDrawing, LineToolJoinsOnlyAtTheEndsOfAContour) {
    CutElement *e = Add(Contour({{0, 0}, {10, 0}, {20, 0}}));
    window->toolWord = TW_DRAW;
    window->drawMode = 10302;
    Pick(10, 0);
    // The middle point also lies on both segments, so the answer 0 shows that with this tool
    // neither the point nor the segments through it are taken.
    EXPECT_EQ(window->HitTestObject(e, 0), 0);
    Pick(20, 0);
    EXPECT_EQ(window->HitTestObject(e, 0), 1);
    EXPECT_EQ(window->hitPoint, e->contour.Get(2));
    Pick(0, 0);
    EXPECT_EQ(window->HitTestObject(e, 0), 1);
    EXPECT_EQ(window->hitPoint, e->contour.Get(0));
    window->toolWord = TW_OBJECT;
    window->drawMode = 0;
}

TEST_F(ElementDrawing, FlagsChooseTheListAndThePoints) {
    CutElement *e = Add(Contour({{0, 0}, {10, 0}, {20, 0}}));
    e->contour.Get(2)->flags |= PF_SYNC;
    // A kerf path one millimetre above; its middle point links back to the contour.
    e->kerfPath.Add(new gpoint(0, 1));
    // This point carries both the flag and a link, while its two neighbours on the kerf path have
    // neither set here. The rows with HIT_LINKED_ONLY rely on that difference.
    auto *linked = new gpoint(10, 1);
    linked->flags = PF_KERF;
    linked->link = 2;
    e->kerfPath.Add(linked);
    e->kerfPath.Add(new gpoint(20, 1));
    // Contour took this box while the kerf path was still empty, so it has to be taken again now
    // that the path has points.
    e->kerfPath.RecalcBox();
    struct Case {
        const char *name;
        float x, y;
        int16_t flags;
        int hit;
        void *point;
        gpoint *start;
    } cases[] = {
        {"contour point", 10, 0, 0, 1, e->contour.Get(1), e->contour.Get(1)},
        {"only sync points: an ordinary point", 10, 0, HIT_SYNC_ONLY, 0, nullptr, nullptr},
        {"only sync points: no segments", 5, 0, HIT_SYNC_ONLY, 0, nullptr, nullptr},
        {"only sync points: the sync point", 20, 0, HIT_SYNC_ONLY, 1, e->contour.Get(2),
         e->contour.Get(2)},
        {"kerf point", 0, 1, HIT_KERF, 1, e->kerfPath.Get(0), e->kerfPath.Get(0)},
        {"kerf segment not tested", 5, 1, HIT_KERF, 0, nullptr, nullptr},
        {"kerf segment tested", 5, 1, HIT_KERF | HIT_KERF_SEGMENTS, 1, nullptr, e->kerfPath.Get(1)},
        {"linked kerf points only: unlinked", 0, 1, HIT_KERF | HIT_LINKED_ONLY, 0, nullptr,
         nullptr},
        {"linked kerf points only: linked", 10, 1, HIT_KERF | HIT_LINKED_ONLY, 1, linked, linked},
    };
    for (const Case &c : cases) {
        // The two paths are 1 mm apart. A box of 0.3 and a tolerance of 0.5 keep a pick on one
        // path from reaching the other, so a hit tells which list was searched.
        Pick(c.x, c.y, 0.3f, 0.5f);
        EXPECT_EQ(window->HitTestObject(e, c.flags), c.hit) << c.name;
        EXPECT_EQ(window->hitPoint, c.point) << c.name;
        EXPECT_EQ(window->hitSegmentStart, c.start) << c.name;
    }
}

TEST_F(ElementDrawing, OnePointElementIsHitByItsBox) {
    CutElement *dot = Add(Contour({{5, 5}}));
    // The box spans 4.9 to 5.9 on both axes and so contains the point (5, 5). The pick at (7, 7)
    // spans 6.5 to 7.5 and misses it.
    Pick(5.4f, 5.4f);
    EXPECT_EQ(window->HitTestObject(dot, 0), 1);
    EXPECT_EQ(window->hitPoint, dot->contour.First());
    Pick(7, 7);
    EXPECT_EQ(window->HitTestObject(dot, 0), 0);
    layerBar->cells[1] = LAYER_SIDE_A | LAYER_SIDE_B; // hidden: nothing to pick
    Pick(5, 5);
    EXPECT_EQ(window->HitTestObject(dot, 0), 0);
}

TEST_F(ElementDrawing, ThreeDViewHitsElementsWhereTheyAreDrawn) {
    CutElement *a = Add(Square(10, 10));
    CutElement *b = Add(Square(10, 10, OF_B_SIDE));
    viewFlags = VIEW_3D;
    window->towerOffset[4] = 0;  // the A face stays
    window->towerOffset[6] = 30; // the B face 30 mm to the right
    window->towerOffset[7] = 5;
    Pick(20, 10);
    EXPECT_EQ(window->HitTestObject(a, 0), 1);
    EXPECT_EQ(window->hitElement, a);
    // Both squares have the same world coordinates. Point 1 of the B square, at (20, 10), is drawn
    // at (20 + 30, 10 + 5), which is this pick.
    Pick(50, 15);
    EXPECT_EQ(window->HitTestObject(a, 0), 1);
    EXPECT_EQ(window->hitElement, b);
    EXPECT_EQ(window->hitPoint, b->contour.Get(1));
    // The pick is still at (50, 15). The side flag decides which offset is added to the
    // coordinates passed in: as a B point (20, 10) lands exactly on the pick, as an A point it
    // stays some 30 mm away.
    EXPECT_TRUE(window->PointNearPoint(20, 10, OF_B_SIDE, nullptr));
    EXPECT_FALSE(window->PointNearPoint(20, 10, 0, nullptr));
    // The offset moves this segment to run from (40, 15) to (60, 15), with the pick at its middle.
    EXPECT_TRUE(window->PointNearSegment(10, 10, 30, 10, OF_B_SIDE, nullptr));
    EXPECT_FALSE(window->PointNearSegment(10, 10, 30, 10, 0, nullptr));
}

TEST_F(ElementDrawing, OnePointContourDrawsAFiveByFiveCross) {
    CutElement *dot = Add(Contour({{10, 10}})); // pixel (120, 330)
    const int colour = LayerPalette(1, 0)->colorForeground;
    for (int16_t mode : {HIGHLIGHT_PLAIN, HIGHLIGHT_BOLD, HIGHLIGHT_PAIR}) {
        // Wiped for each mode, since a cross left by the mode before would satisfy the checks by
        // itself.
        GfxFillRectangle(0, 0, 639, 479, 15);
        window->HighlightElement(dot, &window->drawArea, mode);
        for (auto [x, y] : {std::pair{118, 330}, {122, 330}, {120, 328}, {120, 332}, {120, 330}})
            EXPECT_EQ(Pixel(x, y), colour) << mode << " at " << x << "," << y;
        // The first three pixels lie just past the ends of the arms. The last, one step off the
        // centre diagonally, tells a cross from a filled block.
        for (auto [x, y] : {std::pair{117, 330}, {123, 330}, {120, 333}, {121, 331}})
            EXPECT_EQ(Pixel(x, y), 15) << mode << " at " << x << "," << y;
    }
}

TEST_F(ElementDrawing, LineStyleFollowsModeAndTool) {
    CutElement *e = Add(Contour({{10, 10}, {60, 10}})); // pixels (120, 330) to (220, 330)
    const int colour = LayerPalette(1, 0)->colorForeground;
    // Counts 80 pixels well inside the line, which runs from 120 to 220, so the shape of its ends
    // does not matter.
    auto row = [&](int y) {
        int lit = 0;
        for (int x = 130; x < 210; ++x)
            lit += Pixel(x, y) == colour;
        return lit;
    };
    window->HighlightElement(e, &window->drawArea, HIGHLIGHT_PLAIN);
    EXPECT_EQ(row(330), 80);
    EXPECT_EQ(row(331), 0);
    GfxFillRectangle(0, 0, 639, 479, 15);
    window->HighlightElement(e, &window->drawArea, HIGHLIGHT_BOLD);
    // A bold line is three pixels thick here: three rows of 80 make 240.
    EXPECT_EQ(row(330) + row(331) + row(332), 240);
    // Dotted while the cut way is edited: the gaps show the background, not what was there.
    GfxFillRectangle(0, 0, 639, 479, 0);
    window->toolWord = TW_CUT_WAY;
    window->HighlightElement(e, &window->drawArea, HIGHLIGHT_PLAIN);
    EXPECT_EQ(row(330), 40);
    // The screen was filled with 0 just before, so a gap that was merely skipped would read 0.
    // Reading 15 in the other 40 pixels shows that the gaps are painted.
    int white = 0;
    for (int x = 130; x < 210; ++x)
        white += Pixel(x, 330) == 15;
    EXPECT_EQ(white, 40);
    window->toolWord = TW_OBJECT;
}

TEST_F(ElementDrawing, PairedContoursAreDottedWhilePairsArePicked) {
    CutElement *a = Add(Contour({{10, 10}, {60, 10}}));
    CutElement *b = Add(Contour({{10, 20}, {60, 20}}, OF_B_SIDE));
    CutElement *single = Add(Contour({{10, 30}, {60, 30}}));
    a->partnerId = b->id;
    b->partnerId = a->id;
    window->toolWord = TW_PICK_PAIR;
    // Counts whatever differs from the white background instead of one layer colour, so contours
    // of either side can be measured. World y = 10 is row 330 and y = 30 is row 290.
    auto lit = [&](CutElement *e, int y) {
        window->HighlightElement(e, &window->drawArea, HIGHLIGHT_PLAIN);
        int n = 0;
        for (int x = 130; x < 210; ++x)
            n += Pixel(x, y) != 15;
        return n;
    };
    EXPECT_EQ(lit(a, 330), 40);
    EXPECT_EQ(lit(single, 290), 80);
    window->toolWord = TW_OBJECT;
}

TEST_F(ElementDrawing, HiddenElementsAreNotDrawn) {
    CutElement *e = Add(Contour({{10, 10}, {60, 10}}, OF_B_SIDE));
    layerBar->cells[1] = LAYER_SHOWN | LAYER_SIDE_A;
    window->HighlightElement(e, &window->drawArea, HIGHLIGHT_BOLD);
    for (int x = 120; x <= 220; ++x)
        ASSERT_EQ(Pixel(x, 330), 15) << x;
}

TEST_F(ElementDrawing, PickedPairShowsItsLetterAtTheLastPoint) {
    CutElement *a = Add(Contour({{10, 10}, {60, 10}}));            // last point at (220, 330)
    CutElement *b = Add(Contour({{10, 50}, {60, 50}}, OF_B_SIDE)); // last point at (220, 250)
    pickedElementA = a;
    pickedElementB = b;
    // Looks at the 11 by 11 pixels around a point. The two contours end 80 rows apart, so the
    // letters can be counted after both are drawn.
    auto black = [&](int cx, int cy) {
        int n = 0;
        for (int y = cy - 5; y <= cy + 5; ++y)
            for (int x = cx - 5; x <= cx + 5; ++x)
                n += Pixel(x, y) == 0;
        return n;
    };
    window->HighlightElement(a, &window->drawArea, HIGHLIGHT_PAIR);
    window->HighlightElement(b, &window->drawArea, HIGHLIGHT_PAIR);
    const int letterA = black(220, 330), letterB = black(220, 250);
    EXPECT_GT(letterA, 0);
    EXPECT_GT(letterB, 0);
    // Unequal counts of black pixels can only come from different shapes.
    EXPECT_NE(letterA, letterB); // different letters
    // Nothing of the letter falls outside its cell around the point.
    for (int x = 200; x < 240; ++x)
        EXPECT_NE(Pixel(x, 340), 0) << x;
    // These are globals that TearDown does not reset, and the elements they point to are about to
    // leave the list.
    pickedElementA = pickedElementB = nullptr;
}
