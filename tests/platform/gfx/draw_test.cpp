// Pixel probes of the drawing calls: XOR, line styles, clipping in every mode, ellipses.
#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Draws on the process's one screen surface and reads the result back: single points through
// GfxGetPixel, totals through CountColour, the whole picture through Snapshot, which joins the
// rows into width times height bytes so that two pictures compare with ==. Each test sets a video
// mode first, which gives a blank surface and a clip rectangle of the full screen. The line style
// is global as well, and the tests that change it go back to solid.
std::vector<uint8_t> Snapshot() {
    GfxSurface *s = GfxScreen();
    std::vector<uint8_t> v;
    for (int y = 0; y < s->Height(); ++y)
        v.insert(v.end(), s->Row(y), s->Row(y) + s->Width());
    return v;
}

// Looks at the whole surface, so an exact count shows both that a shape is complete and that no
// stray pixel lies elsewhere.
int CountColour(int colour) {
    GfxSurface *s = GfxScreen();
    int n = 0;
    for (int y = 0; y < s->Height(); ++y)
        for (int x = 0; x < s->Width(); ++x)
            n += s->Get(x, y) == colour;
    return n;
}

TEST(GfxDraw, XorTwiceChangesNothing) {
    struct Case {
        const char *name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*draw)();
    } cases[] = {
        {"pixel", [] { GfxPutPixel(10, 10, 5 | GFX_XOR); }},
        {"line", [] { GfxLine(-20, 5, 700, 300, 9 | GFX_XOR); }},
        {"dotted line", [] { GfxLine(0, 0, 639, 479, 3 | GFX_XOR | GFX_PATTERN); }},
        {"rectangle", [] { GfxRectangle(5, 5, 100, 60, 15 | GFX_XOR); }},
        {"thin rectangle", [] { GfxRectangle(5, 5, 5, 60, 15 | GFX_XOR); }},
        {"filled rectangle", [] { GfxFillRectangle(-5, -5, 100, 60, 7 | GFX_XOR); }},
        {"ellipse", [] { GfxEllipse(320, 240, 100, 37, 12 | GFX_XOR); }},
        {"flat ellipse", [] { GfxEllipse(320, 240, 50, 0, 12 | GFX_XOR); }},
        {"filled ellipse", [] { GfxFillEllipse(20, 20, 30, 30, 6 | GFX_XOR); }},
    };
    // Shapes that fold onto themselves are the hard rows: the thin rectangle has both its sides in
    // column 5, and drawing each side in turn would cancel the pixels within a single call.
    for (const Case &c : cases) {
        ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
        GfxFillRectangle(0, 0, 639, 479, 2);
        // Two background colours, so that XOR has to bring back different values and not one
        // constant.
        GfxFillRectangle(50, 50, 200, 200, 11);
        std::vector<uint8_t> before = Snapshot();
        // Set for every row, but only the row with GFX_PATTERN makes use of it.
        GfxSetLineStyle(GFX_STYLE_DOTTED);
        c.draw();
        // Without this a call that draws nothing would pass the comparison after the second call.
        EXPECT_NE(Snapshot(), before) << c.name << " drew nothing";
        c.draw();
        EXPECT_EQ(Snapshot(), before) << c.name;
        GfxSetLineStyle(GFX_STYLE_SOLID);
    }
}

TEST(GfxDraw, LinePatternsComeOutAsSpecified) {
    for (uint16_t style :
         {GFX_STYLE_DOTTED, GFX_STYLE_SPARSE, GFX_STYLE_DOTTED_ODD, GFX_STYLE_SOLID}) {
        ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
        GfxSetLineStyle(style);
        // Covers 48 pixels, x from 10 to 57, which is three full turns of the 16-bit pattern;
        // pixel 58 must stay blank.
        GfxLine(10, 20, 10 + 47, 20, 4 | GFX_PATTERN);
        GfxLine(100, 10, 100, 10 + 47, 4 | GFX_PATTERN); // vertical, same phase
        for (int i = 0; i < 48; ++i) {
            // The highest bit belongs to the first pixel: for i = 17 the mask is 0x8000 >> 1 =
            // 0x4000, the second bit again.
            int expected = (style & (0x8000 >> (i % 16))) ? 4 : 0;
            EXPECT_EQ(GfxGetPixel(10 + i, 20), expected) << std::hex << style << " pixel " << i;
            EXPECT_EQ(GfxGetPixel(100, 10 + i), expected) << std::hex << style << " row " << i;
        }
        EXPECT_EQ(GfxGetPixel(58, 20), 0) << "line ran past its end";
    }
    // Without the pattern flag a line is solid whatever the style.
    GfxSetLineStyle(GFX_STYLE_DOTTED);
    GfxLine(0, 100, 15, 100, 1);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(GfxGetPixel(x, 100), 1);
    GfxSetLineStyle(GFX_STYLE_SOLID);
}

TEST(GfxDraw, LineEndPointsAndDiagonal) {
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    // Drawn from the lower right to the upper left; both end points belong to the line, so 10
    // steps make 11 pixels.
    GfxLine(30, 40, 20, 30, 9);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(GfxGetPixel(20 + i, 30 + i), 9) << i;
    EXPECT_EQ(CountColour(9), 11);
}

TEST(GfxDraw, ClippingHoldsAtTheEdgesInAllModes) {
    for (int16_t mode : {GFX_MODE_VGA, GFX_MODE_SVGA_800, GFX_MODE_SVGA_1024}) {
        ASSERT_EQ(GfxSetVideoMode(mode), 0);
        int w = GfxScreenWidth(), h = GfxScreenHeight();
        SCOPED_TRACE(w);
        // Shapes far beyond every edge keep to the screen and fill it up to its last pixel.
        GfxLine(-30000, 0, 30000, 0, 1);
        // Drawn second, so the corner (w - 1, 0) takes colour 2 and colour 1 is probed at w - 2.
        // The span of 60000 is more than a signed 16-bit number holds.
        GfxLine(w - 1, -30000, w - 1, 30000, 2);
        GfxRectangle(-1, -1, w, h, 3); // its outline lies just outside
        // With radii of three screens the outline passes outside the far corner, so the probes
        // below still find the lines.
        GfxEllipse(0, 0, 3 * w, 3 * h, 4);
        EXPECT_EQ(GfxGetPixel(0, 0), 1);
        EXPECT_EQ(GfxGetPixel(w - 2, 0), 1);
        EXPECT_EQ(GfxGetPixel(w - 1, h - 1), 2);
        EXPECT_EQ(CountColour(3), 0);
        // Reading outside the screen gives -1, which no colour can be mistaken for.
        EXPECT_EQ(GfxGetPixel(w, 0), -1);
        GfxFillRectangle(-100, -100, w + 100, h + 100, 5);
        EXPECT_EQ(CountColour(5), w * h);

        // A clip rectangle keeps every call inside it.
        GfxFillRectangle(0, 0, w - 1, h - 1, 0);
        // The right and bottom edges are inclusive, so this is 10 by 10 pixels; that is the 100
        // missing from the count of colour 0 below. The next GfxSetVideoMode opens the rectangle
        // again.
        gfxClipRect = {int16_t(w / 2), int16_t(h / 2), int16_t(w / 2 + 9), int16_t(h / 2 + 9)};
        GfxFillRectangle(0, 0, w - 1, h - 1, 6);
        GfxLine(0, 0, w - 1, h - 1, 7);
        GfxEllipse(w / 2, h / 2, 5, 5, 8);
        GfxPutPixel(0, 0, 9);
        EXPECT_EQ(CountColour(0), w * h - 100);
        EXPECT_EQ(GfxGetPixel(w / 2 - 1, h / 2), 0);
        EXPECT_EQ(GfxGetPixel(w / 2 + 9, h / 2 + 9), 6);
        EXPECT_EQ(GfxGetPixel(w / 2 + 10, h / 2 + 9), 0);
    }
}

TEST(GfxDraw, RectangleOutlineAndFill) {
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    GfxRectangle(30, 20, 10, 10, 3); // corners in any order
    EXPECT_EQ(GfxGetPixel(10, 10), 3);
    EXPECT_EQ(GfxGetPixel(30, 20), 3);
    EXPECT_EQ(GfxGetPixel(20, 15), 0);
    // Two full rows of 21 pixels and two sides of 9, the corners counted once: 60.
    EXPECT_EQ(CountColour(3), 2 * 21 + 2 * 9);
    GfxFillRectangle(10, 10, 30, 20, 4);
    // The fill includes its edges and so covers the outline drawn before: 21 by 11.
    EXPECT_EQ(CountColour(4), 21 * 11);
}

TEST(GfxDraw, EllipseTouchesItsRadiiAndIsSymmetric) {
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    GfxEllipse(100, 100, 40, 20, 5);
    EXPECT_EQ(GfxGetPixel(140, 100), 5);
    EXPECT_EQ(GfxGetPixel(60, 100), 5);
    EXPECT_EQ(GfxGetPixel(100, 80), 5);
    EXPECT_EQ(GfxGetPixel(100, 120), 5);
    EXPECT_EQ(GfxGetPixel(100, 100), 0);
    // Compares each point with the one opposite through the centre; ASSERT stops at the first
    // difference instead of printing thousands.
    for (int dy = -20; dy <= 20; ++dy)
        for (int dx = -40; dx <= 40; ++dx)
            ASSERT_EQ(GfxGetPixel(100 + dx, 100 + dy), GfxGetPixel(100 - dx, 100 - dy))
                << dx << "," << dy;
    GfxFillEllipse(300, 300, 10, 10, 6);
    EXPECT_EQ(GfxGetPixel(300, 300), 6);
    EXPECT_EQ(GfxGetPixel(310, 300), 6);
    // The corner of the surrounding square lies outside the circle.
    EXPECT_EQ(GfxGetPixel(310, 310), 0);
}

TEST(GfxSurface, DamageCoversChangedRows) {
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    int top, bottom;
    ASSERT_TRUE(GfxScreen()->TakeDamage(top, bottom)); // a new surface is damaged whole
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 479);
    // Taking the damage clears it, so a second call finds none.
    EXPECT_FALSE(GfxScreen()->TakeDamage(top, bottom));
    GfxLine(0, 30, 10, 40, 1);
    GfxPutPixel(5, 12, 1);
    ASSERT_TRUE(GfxScreen()->TakeDamage(top, bottom));
    // The damage is one span of rows: rows 30 to 40 from the line and row 12 from the pixel give
    // 12 to 40, the untouched rows between included.
    EXPECT_EQ(top, 12);
    EXPECT_EQ(bottom, 40);
}

TEST(GfxSurface, ModesAndBiosNumbers) {
    struct Case {
        int16_t mode;
        int width, height, bios;
    } cases[] = {{4, 640, 480, 18},
                 {0x102, 800, 600, 0x102},
                 {0x104, 1024, 768, 0x104},
                 {0x4004, 640, 480, 18}};
    for (const Case &c : cases) {
        ASSERT_EQ(GfxSetVideoMode(c.mode), 0) << c.mode;
        EXPECT_EQ(GfxScreenWidth(), c.width) << c.mode;
        EXPECT_EQ(GfxScreenHeight(), c.height) << c.mode;
        EXPECT_EQ(GfxBiosVideoMode(), c.bios) << c.mode;
        EXPECT_EQ(gfxClipRect.right, c.width - 1) << c.mode;
    }
    // An unknown mode gives -1, while mode 0 is accepted and means text.
    EXPECT_EQ(GfxSetVideoMode(7), -1);
    EXPECT_EQ(GfxSetVideoMode(0), 0);
    EXPECT_TRUE(GfxTextMode());
    EXPECT_EQ(GfxBiosVideoMode(), 3);
}

} // namespace
