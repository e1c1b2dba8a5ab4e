// Bitmap fonts: every generated cell is usable, glyphs stay in their cells, registration.
#include "platform/gfx/draw.h"
#include "platform/gfx/font.h"
#include "platform/gfx/surface.h"

#include <gtest/gtest.h>

namespace {

// Counts the set bits of single glyphs in the generated fonts, then draws text on the screen and
// checks that its ink keeps to the cells. InkOf takes the glyphs as stored one after another from
// code 0, each row in whole bytes with the leftmost pixel in the highest bit, so a 9-pixel row
// takes 2 bytes. It does not subtract firstChar, which the first test finds to be 0 in these
// fonts.
int InkOf(const GfxFont &f, int code) {
    int stride = (f.cellWidth + 7) / 8, n = 0;
    const unsigned char *g = f.bits + size_t(code) * f.cellHeight * stride;
    for (int r = 0; r < f.cellHeight; ++r)
        for (int c = 0; c < f.cellWidth; ++c)
            n += (g[r * stride + c / 8] >> (7 - c % 8)) & 1;
    return n;
}

TEST(GfxFont, GeneratedFontsHaveTheirCellsAndGlyphs) {
    struct Case {
        const GfxFont *font;
        int width, height;
    } cases[] = {{&gfxFont8x8, 8, 8},   {&gfxFont9x12, 9, 12},  {&gfxFont9x15, 9, 15},
                 {&gfxFont4x8, 4, 8},   {&gfxFont6x8, 6, 8},    {&gfxFont6x14, 6, 14},
                 {&gfxFont8x14, 8, 14}, {&gfxFont12x13, 12, 13}};
    for (const Case &c : cases) {
        // Names the font in a failure as one number, 915 for 9x15.
        SCOPED_TRACE(c.width * 100 + c.height);
        EXPECT_EQ(c.font->cellWidth, c.width);
        EXPECT_EQ(c.font->cellHeight, c.height);
        EXPECT_EQ(c.font->firstChar, 0);
        EXPECT_EQ(c.font->lastChar, 255);
        EXPECT_EQ(InkOf(*c.font, ' '), 0);
        for (int code : {int('A'), int('g'), int('0'), 0xC4, 0xDF, 0xFC, 0x1C, 0x1D, 0x1E, 0x1F})
            EXPECT_GT(InkOf(*c.font, code), 0) << "code " << code;
        // Different amounts of ink rule out one glyph repeated for both codes.
        EXPECT_NE(InkOf(*c.font, 'O'), InkOf(*c.font, 'I'));
    }
}

TEST(GfxFont, TextStaysInItsCells) {
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    int number = GfxRegisterFont(&gfxFont6x14);
    ASSERT_GE(number, 3);
    EXPECT_EQ(GfxRegisterFont(&gfxFont6x14), number); // once is enough
    // Three bytes are three cells of 6 pixels; \xDF is a single character.
    EXPECT_EQ(GfxTextWidth(number, "Ma\xDF"), 18);
    EXPECT_EQ(GfxDrawText(number, 100, 50, "Wg", 14), 12);
    int ink = 0;
    // Searches at least 10 pixels beyond the text on every side, so that ink outside the cells is
    // seen.
    for (int y = 40; y < 80; ++y)
        for (int x = 90; x < 130; ++x) {
            if (GfxGetPixel(x, y) != 14) continue;
            ++ink;
            EXPECT_TRUE(x >= 100 && x < 112 && y >= 50 && y < 64) << x << "," << y;
        }
    EXPECT_GT(ink, 10);
    // An unknown font number draws no text and gives width 0.
    EXPECT_EQ(GfxDrawText(99, 0, 0, "x", 1), 0);
    EXPECT_EQ(GfxRegisterFont(nullptr), -1);
    EXPECT_EQ(GfxGetFont(-1), nullptr);
}

} // namespace
