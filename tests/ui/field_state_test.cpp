// DisableField and EnableField: the greyed flag, the font greyed objects keep and the fonts they
// go back to.
#include "ui/field_state.h"

#include "platform/kit/button.h"
#include "platform/kit/display.h"
#include "platform/kit/menu.h"
#include "platform/screen/headless.h"
#include "ui/compiled_fonts.h"

#include <gtest/gtest.h>

namespace {

// Greys objects and enables them again, checking the flag WOF_NON_SELECTABLE and the font number
// after each step. The fixture puts a headless screen in place for each test and takes it away
// afterwards. The test of the compiled font records at the end needs neither screen nor display.
struct FieldState : ::testing::Test {
    HeadlessScreen screen;
    void SetUp() override { SetCurrentScreen(&screen); }
    void TearDown() override { SetCurrentScreen(nullptr); }
};

TEST_F(FieldState, AGreyedObjectKeepsItsFontAlsoWithThe12x13FontRegistered) {
    UI_DISPLAY display(4);
    // The objects find their display through this static pointer, which is set back to null at the
    // end because the display is a local of this test.
    UI_WINDOW_OBJECT::display = &display;
    UIW_BUTTON button(0, 0, 10, "OK", BTF_NO_TOGGLE);
    button.font = 1;
    DisableField(&button);
    EXPECT_NE(button.woFlags & WOF_NON_SELECTABLE, 0);
    EXPECT_EQ(button.font, 1);
    EnableField(&button);
    EXPECT_EQ(button.woFlags & WOF_NON_SELECTABLE, 0);

    // As start-up enters the registered 12 x 13 font.
    display.fontTable[FONT_NON_SELECTABLE] = {7, 11, 12, 0, 0};
    ASSERT_TRUE(NonSelectableFontRegistered());
    button.font = 4;
    DisableField(&button);
    EXPECT_EQ(button.font, 4) << "greyed in the font it is drawn in when enabled";
    EnableField(&button);
    DisableField(&button);
    // Changing the font while the button is greyed shows that a second DisableField leaves it
    // alone and that EnableField does not simply keep it: the button ends in FONT_DIALOG.
    button.font = 3;
    DisableField(&button); // greyed already: nothing changes
    EXPECT_EQ(button.font, 3);
    EnableField(&button);
    EXPECT_EQ(button.font, FONT_DIALOG);
    button.font = 6;
    EnableField(&button); // not greyed: nothing changes
    EXPECT_EQ(button.font, 6);

    // A menu item goes back to a different font from the button's.
    UIW_POP_UP_ITEM item("Datei");
    DisableField(&item);
    EnableField(&item);
    EXPECT_EQ(item.font, FONT_MENU);
    UI_WINDOW_OBJECT::display = nullptr;
}

TEST(CompiledFonts, RecordsHaveTheirCells) {
    struct Case {
        const GfxFont *font;
        int width, height;
    };
    const Case cases[] = {{GetFont4x8(), 4, 8},
                          {GetFont6x8(), 6, 8},
                          {GetFont6x14(), 6, 14},
                          {GetFont8x14(), 8, 14},
                          {GetFont12x13(), 12, 13}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.font->cellWidth, c.width) << c.width << "x" << c.height;
        EXPECT_EQ(c.font->cellHeight, c.height) << c.width << "x" << c.height;
        // The range 0 to 255 gives a record for each value an 8-bit character can take.
        EXPECT_EQ(c.font->firstChar, 0);
        EXPECT_EQ(c.font->lastChar, 255);
    }
}

} // namespace
