// The drawing window after a dialog over it: the grid dialog, opened and closed again, leaves
// the drawing as it was, pixel for pixel; a long press on the draw button opens the drawing-tools
// palette and leaves the draw button the one tool shown pressed.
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

// A long press on the draw button of the tools' row opens the drawing-tools palette and makes
// drawing the one active tool: the selection tool of the view's row, active from the start, is
// released, and shows so when its row comes back.
TEST_F(Scenario, ALongPressOnTheDrawButtonReleasesTheToolOfAnotherRow) {
    constexpr int kRowTop = 458, kRowBottom = 476; // the row of tool buttons
    Script script;
    script.Wait(200).Key(keys::Alt('w')).Wait(100).Key(keys::kEsc).Wait(100).Snapshot("tools.png");
    script.Down(45, 466).Wait(1000).Snapshot("palette.png").Up(45, 466).Wait(200);
    script.Key(keys::kEsc).Wait(200).Snapshot("drawing.png");
    script.Key(keys::Alt('a')).Wait(100).Key(keys::kEsc).Wait(100).Snapshot("view.png");
    script.Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A selected tool has a dark face (colour 8); the draw button (4 to 87 in the tools' row)
    // takes it, and the selection tool (4 to 78 in the view's row) has given it up.
    auto dark = [](const Picture &shot, int right) {
        return shot.Count(6, kRowTop + 2, right, kRowBottom - 2, StandardColour(8));
    };
    EXPECT_EQ(dark(Snapshot("tools.png"), 85), 0);
    EXPECT_GT(dark(Snapshot("drawing.png"), 85), 300);
    EXPECT_EQ(dark(Snapshot("view.png"), 76), 0);
}

// The drawing-tools palette opens above the tool row, over the position display; once it is
// closed, the position display and the status line are what they were before, pixel for pixel.
TEST_F(Scenario, TheDrawingToolsPaletteLeavesThePositionDisplayWhole) {
    constexpr int kDisplayTop = 19 + 374, kDisplayBottom = 431; // down to the status line
    Script script;
    script.Wait(200).Key(keys::Alt('w')).Wait(100).Key(keys::kEsc).Wait(100).Snapshot("tools.png");
    script.Down(45, 466).Wait(1000).Snapshot("palette.png").Up(45, 466).Wait(200);
    script.Key(keys::kEsc).Wait(300).Snapshot("closed.png").Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Picture tools = Snapshot("tools.png");
    ASSERT_FALSE(tools.Empty());
    EXPECT_GT(Snapshot("palette.png").Differences(tools, 0, kDisplayTop, 639, kDisplayBottom), 100);
    EXPECT_EQ(Snapshot("closed.png").Differences(tools, 0, kDisplayTop, 639, kDisplayBottom), 0);
    // The status line below it, where the palette stood: its upper edge and the help field.
    EXPECT_EQ(Snapshot("closed.png").Differences(tools, 0, kDisplayBottom, 401, 454), 0);
}

// With a drawing tool chosen, the palette opens over its coordinate-entry row; closed with Esc,
// the row is what it was, and once another tool is chosen from it, the row is that tool's, as
// when it is chosen from the row freshly shown.
TEST_F(Scenario, TheDrawingToolsPaletteLeavesTheCoordinateRowWhole) {
    constexpr int kRowTop = 19 + 374, kRowBottom = 431; // the position display and the row
    constexpr int kLineX = 88 + 6 + 27 + 12, kRectangleX = 88 + 6 + 27 * 4 + 12, kCellY = 443;
    auto palette = [](Script &s) { s.Down(45, 466).Wait(1500).Up(45, 466).Wait(300); };
    Script script;
    script.Wait(200).Key(keys::Alt('w')).Wait(100).Key(keys::kEsc).Wait(100);
    palette(script);
    script.Click(kRectangleX, kCellY).Wait(300).Snapshot("rectangle.png");
    palette(script);
    script.Snapshot("over_the_row.png").Key(keys::kEsc).Wait(300).Snapshot("closed.png");
    palette(script);
    script.Click(kLineX, kCellY).Wait(300).Snapshot("line.png");
    RunResult run = Run(script.Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Script fresh;
    fresh.Wait(200).Key(keys::Alt('w')).Wait(100).Key(keys::kEsc).Wait(100);
    palette(fresh);
    run = Run(fresh.Click(kLineX, kCellY).Wait(300).Snapshot("line_fresh.png").Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Picture rectangle = Snapshot("rectangle.png");
    ASSERT_FALSE(rectangle.Empty());
    EXPECT_GT(Snapshot("over_the_row.png").Differences(rectangle, 0, kRowTop, 639, kRowBottom),
              100);
    EXPECT_EQ(Snapshot("closed.png").Differences(rectangle, 0, kRowTop, 639, kRowBottom), 0);
    EXPECT_EQ(
        Snapshot("line.png").Differences(Snapshot("line_fresh.png"), 0, kRowTop, 639, kRowBottom),
        0);
}
