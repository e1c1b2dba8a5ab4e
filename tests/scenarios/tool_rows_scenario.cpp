// The tool rows of the menus: only the row of the current menu is on the screen, and the edits
// that grey or enable the buttons of another menu's row (the selection, undo and redo) leave the
// row shown as it is.
#include "drawing_steps.h"

namespace {

constexpr uint8_t kCtrlHeld = 0x04, kAltHeld = 0x08;
constexpr uint16_t kCtrlA = 0x1E01;         // select all
constexpr uint16_t kCtrlD = 0x2004;         // quick copy
constexpr uint16_t kAltBackspace = 0x0E00;  // undo
constexpr uint16_t kCtrlBackspace = 0x0E7F; // redo
// The strip of the tool row at the screen's foot.
constexpr int kRowTop = 456, kRowBottom = 479;

} // namespace

TEST_F(Scenario, EditsOfTheSelectionAndUndoLeaveAnotherMenusToolRowAlone) {
    Write("pair.tkx", ScenarioDataFile("view_pair.tkx"));
    Script s;
    OpenDrawing(s.Wait(300), "pair.tkx");
    for (char menu : {'d', 'w'}) {
        const std::string row(1, menu);
        s.Key(keys::Alt(menu)).Wait(100).Key(keys::kEsc).Wait(300).Snapshot(row + "_fresh.png");
        s.Key(kCtrlA, kCtrlHeld).Wait(300).Key(kCtrlD, kCtrlHeld).Wait(300);
        s.Key(kAltBackspace, kAltHeld).Wait(300).Key(kCtrlBackspace, kCtrlHeld).Wait(300);
        s.Key(kAltBackspace, kAltHeld).Wait(300).Snapshot(row + "_edited.png");
        // The row shown again from its menu is painted whole.
        s.Key(keys::Alt('b')).Wait(100).Key(keys::kEsc).Wait(300);
        s.Key(keys::Alt(menu)).Wait(100).Key(keys::kEsc).Wait(300).Snapshot(row + "_again.png");
    }
    s.Snapshot("edit_row.png");
    s.Key(keys::Alt('b')).Wait(100).Key(keys::kEsc).Wait(300).Snapshot("edit_shown.png");
    // The drawing is modified: the exit question is answered No.
    RunResult run = Run(s.Key(keys::kAltF4).Wait(300).Type("n").Wait(300));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char *row : {"d", "w"}) {
        SCOPED_TRACE(row);
        const Picture fresh = Snapshot(std::string(row) + "_fresh.png");
        const Picture edited = Snapshot(std::string(row) + "_edited.png");
        const Picture again = Snapshot(std::string(row) + "_again.png");
        ASSERT_FALSE(fresh.Empty() || edited.Empty() || again.Empty());
        EXPECT_EQ(edited.Differences(fresh, 0, kRowTop, 639, kRowBottom), 0);
        EXPECT_EQ(again.Differences(fresh, 0, kRowTop, 639, kRowBottom), 0);
    }
    // The edit menu's own row differs from the others where its buttons stand.
    EXPECT_GT(Snapshot("edit_shown.png")
                  .Differences(Snapshot("edit_row.png"), 0, kRowTop, 639, kRowBottom),
              100);
    EXPECT_TRUE(Shown("Wiederh."));
}
