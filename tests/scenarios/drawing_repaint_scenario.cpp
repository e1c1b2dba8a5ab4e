// The drawing window after a dialog over it: the grid dialog, opened and closed again, leaves
// the drawing as it was, pixel for pixel.
#include "drawing_steps.h"

namespace {

// The drawing window's drawing area on the screen: the main window's inside begins below the
// title at line 19; the window stands at (0, 24) to (599, 371) of it, with the rulers (17
// pixels) along its top and left and the scroll bars (16 pixels) along its right and bottom.
constexpr int kAreaLeft = 17, kAreaTop = 19 + 24 + 17;
constexpr int kAreaRight = 599 - 16, kAreaBottom = 19 + 371 - 16;

} // namespace

// The grid dialog, reached from the view menu or by a double click on the horizontal ruler,
// stands over the drawing; once it is closed, the drawing area is what it was before.
TEST_F(Scenario, GridDialogLeavesTheDrawingWhole) {
    Write("pair.tkx", ScenarioDataFile("view_pair.tkx"));
    Script script;
    script.Wait(200);
    OpenDrawing(script, "pair.tkx").Snapshot("before.png");
    script.Key(keys::Alt('a')).Wait(100).Key(0x1372).Wait(300).Snapshot("menu.png"); // Raster...
    script.Key(keys::kEsc).Wait(300).Snapshot("menu_closed.png");
    script.Click(300, 50).Click(300, 50).Wait(300).Snapshot("ruler.png");
    script.Key(keys::kEsc).Wait(300).Snapshot("ruler_closed.png").Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Picture before = Snapshot("before.png");
    ASSERT_FALSE(before.Empty());
    EXPECT_GT(before.Count(kAreaLeft, kAreaTop, kAreaRight, kAreaBottom, StandardColour(9)), 300);
    for (const char *way : {"menu", "ruler"}) {
        const std::string open = std::string(way) + ".png",
                          closed = std::string(way) + "_closed.png";
        EXPECT_TRUE(Shown("Raster X", open, true)) << way;
        // The dialog covered the middle of the drawing, where the contours run.
        EXPECT_GT(Snapshot(open).Differences(before, kAreaLeft, kAreaTop, kAreaRight, kAreaBottom),
                  10000)
            << way;
        EXPECT_EQ(
            Snapshot(closed).Differences(before, kAreaLeft, kAreaTop, kAreaRight, kAreaBottom), 0)
            << way;
    }
}
