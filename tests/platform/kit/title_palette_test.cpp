// A title given palettes of its own takes its colours there, current or not; with the kit's
// table it keeps the kit's colours.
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

TEST(TitlePalette, AnOwnTableGivesTheTitleItsColours) {
    HeadlessScreen screen;
    SetCurrentScreen(&screen);
    {
        UI_DISPLAY display(4);
        UI_EVENT_MANAGER events(&display);
        UI_WINDOW_MANAGER windows(&display, &events);
        auto *window = new UIW_WINDOW(10, 10, 300, 200);
        auto *title = new UIW_TITLE("Titel");
        window->Add(title);
        windows.Add(window);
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
        windows.Subtract(window);
        delete window;
    }
    SetCurrentScreen(nullptr);
}

} // namespace
