// Lines with floating-point end points: rounding, region codes, clipping, and the drawing with
// its width rule and exclusive-or guard.
#include "ui/line_float.h"

#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Follows a line with floating-point ends from its coordinates to the pixels on the screen. The
// first tests check the steps on their own: rounding to a pixel, the code for the sides a point
// lies beyond, and cutting the line to a box. The others draw on a display and read the pixels
// back, counting them so that stray ones show up too. A display made anew starts with a blank
// screen, which those counts rely on.
TEST(RoundToPixel, HalvesGoAwayFromZero) {
    struct Case {
        float value;
        int16_t expected;
    } cases[] = {{2.5f, 3},     {-2.5f, -3},     {std::nextafter(2.5f, 0.0f), 2},
                 {0.49f, 0},    {-0.5f, -1},     {-0.49f, 0},
                 {1e9f, 32767}, {-1e9f, -32768}, {639.99f, 640}};
    for (const Case &c : cases)
        EXPECT_EQ(RoundToPixel(c.value), c.expected) << c.value;
}

TEST(FloatRegionCode, EdgesAreInside) {
    UI_REGION box{0, 0, 639, 479};
    struct Case {
        float x, y;
        // The sides are bits: 1 left, 2 right, 4 above, 8 below. A point beyond two sides has
        // their sum, so (700, 500) gives 2 + 8 = 10.
        int code;
    } cases[] = {{0, 0, 0},  {639, 479, 0},  {-0.01f, 5, 1}, {640, 5, 2},
                 {5, -1, 4}, {5, 479.5f, 8}, {-1, -1, 5},    {700, 500, 10}};
    for (const Case &c : cases)
        EXPECT_EQ(FloatRegionCode(c.x, c.y, box), c.code) << c.x << "," << c.y;
}

TEST(ClipFloatLine, Cases) {
    // The case without a box is cut to the screen, so a video mode has to be set first.
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    UI_REGION box{10, 20, 110, 220};
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    struct Case {
        const char *name;
        // The box is compared with the unrounded values: a horizontal line at 19.9 is refused
        // although it would round to the box's top row 20.
        float x1, y1, x2, y2;
        const UI_REGION *box;
        int result;
        // In "diagonal through" y is x + 10, so the line enters at the top left corner (10, 20)
        // and leaves at the right edge at (110, 120). In "miss past the corner" x + y is 25, so at
        // the left edge 10 the line is at row 15, still above the box, although its two ends share
        // no side.
        int16_t ex1, ey1, ex2, ey2;
    } cases[] = {
        {"long horizontal on the screen box", -100000.0f, 10.5f, 100000.0f, 10.5f, nullptr, 0, 0,
         11, 640, 11},
        {"horizontal above", 0, 19.9f, 200, 19.9f, &box, -1, 0, 0, 0, 0},
        {"horizontal both left", 0, 50, 9.9f, 50, &box, -1, 0, 0, 0, 0},
        {"vertical spans the box", 50.4f, -1000, 50.4f, 1000, &box, 0, 50, 20, 50, 220},
        {"vertical both above", 50, 0, 50, 19, &box, -1, 0, 0, 0, 0},
        {"vertical both below", 50, 221, 50, 500, &box, -1, 0, 0, 0, 0},
        {"vertical left of box", 9, 30, 9, 40, &box, -1, 0, 0, 0, 0},
        {"vertical on the left edge", 10, 30, 10, 40, &box, 0, 10, 30, 10, 40},
        {"inside", 20.5f, 30.5f, 40.4f, 50.6f, &box, 0, 21, 31, 40, 51},
        {"diagonal through", 0, 10, 120, 130, &box, 0, 10, 20, 110, 120},
        {"both beyond one side", 0, 0, 5, 300, &box, -1, 0, 0, 0, 0},
        {"miss past the corner", 0, 25, 25, 0, &box, -1, 0, 0, 0, 0},
        {"long diagonal", -1e6f, -1e6f, 1e6f, 1e6f, &box, 0, 20, 20, 110, 110},
        {"NaN refused", nan, 30, 50, 40, &box, -1, 0, 0, 0, 0},
        {"infinity refused", 20, 30, inf, 40, &box, -1, 0, 0, 0, 0},
        {"infinite vertical refused", 50, -inf, 50, inf, &box, -1, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        int r = ClipFloatLine(x1, y1, x2, y2, c.x1, c.y1, c.x2, c.y2, c.box);
        EXPECT_EQ(r, c.result) << c.name;
        // The end points are compared only for an accepted line; a refused one is judged by its
        // result alone.
        if (r == 0 && c.result == 0) {
            EXPECT_EQ(x1, c.ex1) << c.name;
            EXPECT_EQ(y1, c.ey1) << c.name;
            EXPECT_EQ(x2, c.ex2) << c.name;
            EXPECT_EQ(y2, c.ey2) << c.name;
        }
    }
}

// Goes over the whole 640 x 480 screen, so pixels of this colour in a wrong place are counted as
// well.
int Count(int colour) {
    int n = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            n += GfxGetPixel(x, y) == colour;
    return n;
}

TEST(LineFloat, LongHorizontalLineLiesOnRowElevenAcrossTheScreen) {
    UI_GRAPHICS_DISPLAY display(4);
    UI_PALETTE p;
    p.colorForeground = 9;
    EXPECT_EQ(display.LineFloat(ID_SCREEN, -100000.0f, 10.5f, 100000.0f, 10.5f, &p, 1, 0, nullptr),
              0);
    // The row 10.5 rounds to 11. Exactly 640 pixels means one full row and nothing of this colour
    // elsewhere.
    EXPECT_EQ(Count(9), 640);
    EXPECT_EQ(GfxGetPixel(0, 11), 9);
    EXPECT_EQ(GfxGetPixel(639, 11), 9);
    EXPECT_EQ(display.LineFloat(ID_SCREEN, 0, -5, 600, -5, &p, 1, 0, nullptr), -1);
}

TEST(LineFloat, WidthsGrowRightOfSteepAndBelowFlatLines) {
    UI_PALETTE p;
    p.colorForeground = 3;
    {
        UI_GRAPHICS_DISPLAY display(4);
        // 90 across and 10 down is a flat line, so width 3 adds two rows below: rows 10 to 12 at
        // its start and row 22 at its end.
        display.LineFloat(ID_SCREEN, 10, 10, 100, 20, &p, 3, 0, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(GfxGetPixel(10, 10 + i), 3) << i;
        EXPECT_EQ(GfxGetPixel(10, 13), 0);
        EXPECT_EQ(GfxGetPixel(10, 9), 0);
        EXPECT_EQ(GfxGetPixel(100, 22), 3);
    }
    {
        UI_GRAPHICS_DISPLAY display(4);
        // With the slope turned round the line is steep, and the two extra pixels go to the right:
        // columns 10 to 12 at the start and column 22 at the end.
        display.LineFloat(ID_SCREEN, 10, 10, 20, 100, &p, 3, 0, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(GfxGetPixel(10 + i, 10), 3) << i;
        EXPECT_EQ(GfxGetPixel(13, 10), 0);
        EXPECT_EQ(GfxGetPixel(22, 100), 3);
    }
    {
        UI_GRAPHICS_DISPLAY display(4);
        display.LineFloat(ID_SCREEN, 10, 10, 100, 10, &p, 0, 0, nullptr);
        EXPECT_EQ(Count(3), 0) << "width 0 drew";
        // Negative widths draw dashed lines: -1 uses the pattern 0x5555 and -2 the pattern 0x3333.
        display.LineFloat(ID_SCREEN, 0, 5, 31, 5, &p, -1, 0, nullptr);
        display.LineFloat(ID_SCREEN, 0, 7, 31, 7, &p, -2, 0, nullptr);
        for (int x = 0; x < 32; ++x) {
            // The highest bit of the pattern belongs to column 0 of each 16. 0x5555 therefore
            // leaves column 0 dark and lights column 1, while 0x3333 leaves two dark and lights
            // the next two.
            EXPECT_EQ(GfxGetPixel(x, 5), (0x5555 & (0x8000 >> (x % 16))) ? 3 : 0) << x;
            EXPECT_EQ(GfxGetPixel(x, 7), (0x3333 & (0x8000 >> (x % 16))) ? 3 : 0) << x;
        }
        // The dash pattern is global to the drawing code, so it must be solid again afterwards or
        // later lines would come out dashed.
        EXPECT_EQ(GfxGetLineStyle(), 0xFFFF);
    }
}

TEST(LineFloat, XorGuardKeepsASlowRubberLine) {
    UI_GRAPHICS_DISPLAY display(4);
    UI_PALETTE p;
    p.colorForeground = 15;
    display.LineFloat(ID_SCREEN, 100, 100, 200, 150, &p, 1, 1, nullptr);
    int drawn = Count(15);
    EXPECT_GT(drawn, 100);
    // Starts where the last one ended and moves one pixel: nothing is drawn.
    display.LineFloat(ID_SCREEN, 200, 150, 201, 151, &p, 1, 1, nullptr);
    EXPECT_EQ(Count(15), drawn);
    // Further away it is drawn; and the same line again erases itself by exclusive-or.
    display.LineFloat(ID_SCREEN, 200, 150, 203, 150, &p, 1, 1, nullptr);
    EXPECT_EQ(Count(15), drawn + 2); // three new pixels; (200, 150) was lit and goes out
    // Repeating both lines flips each of their pixels back. (200, 150) lies on both, so it is
    // flipped four times in all and ends dark.
    display.LineFloat(ID_SCREEN, 100, 100, 200, 150, &p, 1, 1, nullptr);
    display.LineFloat(ID_SCREEN, 200, 150, 203, 150, &p, 1, 1, nullptr);
    EXPECT_EQ(Count(15), 0);
    // Without the flag the guard does not apply.
    display.LineFloat(ID_SCREEN, 300, 300, 310, 300, &p, 1, 0, nullptr);
    // The same step of one pixel from the end of the last line that the guard held back above.
    display.LineFloat(ID_SCREEN, 310, 300, 311, 301, &p, 1, 0, nullptr);
    EXPECT_EQ(GfxGetPixel(311, 301), 15);
}

TEST(LineFloat, DrawsOnlyIntoTheWindowAndTheClipBox) {
    UI_GRAPHICS_DISPLAY display(4);
    display.regionList.Add(5, UI_REGION{100, 100, 199, 199});
    UI_PALETTE p;
    p.colorForeground = 6;
    UI_REGION clip{0, 0, 149, 479};
    display.LineFloat(5, 0, 150, 639, 150, &p, 1, 0, &clip);
    // The window covers columns 100 to 199 and the clip box ends at 149, so only the 50 columns
    // 100 to 149 they share are drawn.
    EXPECT_EQ(Count(6), 50);
    EXPECT_EQ(GfxGetPixel(100, 150), 6);
    EXPECT_EQ(GfxGetPixel(149, 150), 6);
    // The clip rectangle of the screen is back at its full width after the call.
    EXPECT_EQ(gfxClipRect.right, 639);
}

// A repaint of part of the screen draws a line with the part as its clip box: inside the box it
// must light exactly the pixels of the line drawn whole, or a contour crossing the edge of a
// closed dialog would come back shifted by a pixel and leave a gap. So on the program's display
// and on a plain one.
TEST(LineFloat, AClipBoxCutsOutThePixelsOfTheWholeLine) {
    struct Case {
        float x1, y1, x2, y2;
        int width;
        UI_REGION clip;
    };
    const Case cases[] = {
        {20.3f, 140.7f, 610.2f, 158.4f, 1, {180, 148, 459, 331}},   // flat, through the top edge
        {300.6f, 10.2f, 331.4f, 470.9f, 1, {200, 100, 420, 300}},   // steep, in at top and bottom
        {-5000.0f, 90.2f, 9000.0f, 260.7f, 2, {100, 50, 300, 200}}, // long, wide, ends far away
        {50.5f, 400.5f, 590.5f, 60.5f, 1, {310, 0, 639, 479}},      // rising, cut on the left
        // above the box in float, but its pixels lie on the box's top row
        {400.2f, 147.7f, 430.4f, 147.9f, 1, {180, 148, 459, 331}},
    };
    // Draws one case on a new display of the chosen kind and returns the whole screen row by row,
    // so that pixel (x, y) is at y * 640 + x.
    auto draw = [](bool graphics, const Case &c, const UI_REGION *clip) {
        std::unique_ptr<UI_DISPLAY> display =
            graphics ? std::make_unique<UI_GRAPHICS_DISPLAY>(4) : std::make_unique<UI_DISPLAY>(4);
        UI_PALETTE p;
        p.colorForeground = 12;
        EXPECT_EQ(DisplayLineFloat(display.get(), ID_SCREEN, c.x1, c.y1, c.x2, c.y2, &p, c.width,
                                   false, clip),
                  0);
        std::vector<int> pixels;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                pixels.push_back(GfxGetPixel(x, y));
        return pixels;
    };
    for (bool graphics : {true, false})
        for (const Case &c : cases) {
            const std::vector<int> whole = draw(graphics, c, nullptr);
            const std::vector<int> part = draw(graphics, c, &c.clip);
            int inside = 0, wrong = 0;
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    const bool in = c.clip.Contains(UI_POSITION{int16_t(x), int16_t(y)});
                    // Outside the box nothing may be drawn; inside it the pixel must equal that of
                    // the uncut line.
                    const int expected = in ? whole[size_t(y * 640 + x)] : 0;
                    inside += in && expected == 12;
                    wrong += part[size_t(y * 640 + x)] != expected;
                }
            // Without this check a case whose line misses its box would pass with nothing
            // compared. The last case is the shortest, from column 400 to 430.
            EXPECT_GT(inside, 20) << graphics << " " << c.x1 << "," << c.y1;
            EXPECT_EQ(wrong, 0) << graphics << " " << c.x1 << "," << c.y1;
        }
}

} // namespace
