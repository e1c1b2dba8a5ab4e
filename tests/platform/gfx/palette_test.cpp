// The colour table: defaults, 6-bit registers and fades.
#include "platform/gfx/palette.h"
#include "platform/gfx/surface.h"

#include <gtest/gtest.h>

namespace {

// Reads the colour table as 8-bit values and as 6-bit registers, and fades between two sets of 16
// colours. Each test sets the video mode first and so starts from the default table. The 6-bit
// values span the full range when widened: 63 becomes 255 and 42 becomes 170.
TEST(GfxPalette, DefaultIsTheVgaSixteen) {
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    struct Case {
        int colour;
        uint8_t r, g, b;
    } cases[] = {{0, 0, 0, 0},       {1, 0, 0, 170},  {6, 170, 85, 0},
                 {7, 170, 170, 170}, {8, 85, 85, 85}, {15, 255, 255, 255}};
    for (const Case &c : cases) {
        uint8_t r, g, b;
        GfxScreen()->palette.Rgb8(c.colour, r, g, b);
        EXPECT_EQ(r, c.r) << c.colour;
        EXPECT_EQ(g, c.g) << c.colour;
        EXPECT_EQ(b, c.b) << c.colour;
    }
    EXPECT_EQ(GfxGetPaletteRegister(6), 20);
}

TEST(GfxPalette, DacRegistersKeepSixBits) {
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    const uint8_t rgb[6] = {0xFF, 0x40, 63, 1, 2, 3};
    GfxSetDacRegisters(255, 2, rgb); // the second register lies beyond the table
    uint8_t back[3];
    GfxGetDacRegisters(255, 1, back);
    // The upper two bits are dropped, not clamped: 0xFF keeps 63, while 0x40 has nothing left and
    // reads 0.
    EXPECT_EQ(back[0], 63);
    EXPECT_EQ(back[1], 0);
    EXPECT_EQ(back[2], 63);
}

TEST(GfxPalette, FadeGoesFromOneSetToTheOther) {
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    GfxRgb shown[16], black[16], now[16];
    GfxGetVisibleColours(shown);
    // Compared for a difference only; a fade has to change it so that a changed table can be
    // noticed.
    uint32_t version = GfxScreen()->palette.Version();
    GfxFadeStep(shown, black, 16, 32);
    GfxGetVisibleColours(now);
    EXPECT_EQ(now[15].red, 32); // 63 half way down, rounded toward the start
    EXPECT_EQ(now[1].blue, 21);
    EXPECT_NE(GfxScreen()->palette.Version(), version);
    // Each step is worked out from the two given sets, not from the colours now shown, so step 32
    // ends exactly at black and step 0 brings the start back.
    GfxFadeStep(shown, black, 32, 32);
    GfxGetVisibleColours(now);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(now[i].red + now[i].green + now[i].blue, 0) << i;
    GfxFadeStep(shown, black, 0, 32);
    GfxGetVisibleColours(now);
    EXPECT_EQ(now[15].green, 63);
}

} // namespace
