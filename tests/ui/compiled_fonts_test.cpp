// The compiled-in fonts and their entries in the display's font table.
#include "ui/compiled_fonts.h"

#include <gtest/gtest.h>

#include "platform/gfx/font.h"
#include "platform/kit/display.h"

namespace {

// Fills a display's font table from the fonts built into the program, then checks that five
// entries hold a font handle and the expected sizes while entry 7 keeps its earlier handle.
TEST(CompiledFonts, CompiledInFontsBecomeDisplayFonts3To6And9) {
    UI_DISPLAY display(4);
    UI_DISPLAY::FontEntry before = display.fontTable[7];
    FillFontTable(display);
    struct Case {
        int entry;
        int16_t maxWidth, maxHeight;
    };
    const Case cases[] = {{3, 3, 7}, {4, 7, 13}, {5, 5, 7}, {6, 5, 13}, {9, 11, 12}};
    for (const Case &c : cases) {
        const UI_DISPLAY::FontEntry &e = display.fontTable[c.entry];
        ASSERT_GE(e.font, 3) << c.entry;
        EXPECT_EQ(e.maxWidth, c.maxWidth) << c.entry;
        EXPECT_EQ(e.maxHeight, c.maxHeight) << c.entry;
        // The table stores one less than the font's height: maxHeight 7 belongs to a font 8 pixels
        // high.
        EXPECT_EQ(GfxFontHeight(e.font), c.maxHeight + 1) << c.entry;
    }
    EXPECT_EQ(display.fontTable[7].font, before.font);
}

} // namespace
