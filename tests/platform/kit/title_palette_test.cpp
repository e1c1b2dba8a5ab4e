// A title given palettes of its own takes its colours there, current or not; with the kit's
// table it keeps the kit's colours. The system button shows the picture registered for it.
#include "platform/gfx/draw.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/frame.h"
#include "platform/kit/palette.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"

#include <gtest/gtest.h>

namespace {

const UI_PALETTE_MAP kOwn[] = {
    {ID_TITLE, PM_ACTIVE, {' ', 0, 0, 1, 15, 4, 0, 0, 0, 0}},
    {ID_TITLE, PM_INACTIVE, {' ', 0, 0, 1, 14, 8, 0, 0, 0, 0}},
    {ID_WINDOW_OBJECT, PM_ANY, {' ', 0, 0, 1, 15, 4, 0, 0, 0, 0}},
    {-1, PM_ANY, {}},
};

// A window with the given objects in its frame, on the headless screen.
class FrameTest : public ::testing::Test {
protected:
    struct Screen {
        Screen() { SetCurrentScreen(&screen); }
        ~Screen() { SetCurrentScreen(nullptr); }
        HeadlessScreen screen;
    } headless;
    UI_DISPLAY display{4};
    UI_EVENT_MANAGER events{&display};
    UI_WINDOW_MANAGER windows{&display, &events};
    UIW_WINDOW *window = new UIW_WINDOW(10, 10, 300, 200);

    void Show() { windows.Add(window); }
    void TearDown() override {
        windows.Subtract(window);
        delete window;
    }
};

TEST_F(FrameTest, AnOwnTitlePaletteTableGivesTheTitleItsColours) {
    auto *title = new UIW_TITLE("Titel");
    window->Add(title);
    Show();
    const int x = title->region.left + 3, y = title->region.top + 1;
    KitRedisplay(title);
    const int kitColour = GfxGetPixel(x, y);
    title->paletteMapTable = kOwn;
    KitRedisplay(title);
    const int own = GfxGetPixel(x, y);
    EXPECT_NE(own, kitColour);
    EXPECT_TRUE(own == 4 || own == 8) << own; // the active or the inactive background
    title->paletteMapTable = kitPaletteMapTable;
    KitRedisplay(title);
    EXPECT_EQ(GfxGetPixel(x, y), kitColour);
}

// The system button shows the registered picture, centred, where it has pixels; without one it
// keeps its bar.
TEST_F(FrameTest, TheSystemButtonShowsTheRegisteredPicture) {
    auto *button = new UIW_SYSTEM_BUTTON;
    window->Add(button);
    window->Add(new UIW_TITLE("Titel"));
    Show();
    auto count = [&](int colour) {
        int n = 0;
        for (int y = button->region.top; y <= button->region.bottom; ++y)
            for (int x = button->region.left; x <= button->region.right; ++x)
                n += GfxGetPixel(x, y) == colour;
        return n;
    };
    // A 4 x 2 picture of colour 5 with a transparent corner.
    systemButtonImage = {4, 2, {255, 5, 5, 5, 5, 5, 5, 5}};
    KitRedisplay(button);
    EXPECT_EQ(count(5), 7);
    const int cx = button->region.left + (button->region.Width() - 4) / 2;
    const int cy = button->region.top + (button->region.Height() - 2) / 2;
    EXPECT_EQ(GfxGetPixel(cx + 1, cy), 5);
    EXPECT_NE(GfxGetPixel(cx, cy), 5) << "transparent";
    systemButtonImage = {};
    KitRedisplay(button);
    EXPECT_EQ(count(5), 0);
}

} // namespace
