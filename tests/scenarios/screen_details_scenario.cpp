// Details of the main window as a user meets them: the arrow keys in an open menu, the fields of
// the position display, the about window's title.
#include "drawing_steps.h"

#include <filesystem>

TEST_F(Scenario, LeftAndRightInAnOpenMenuOpenTheMenuBesideIt) {
    RunResult run = Run(Script()
                            .Wait(300)
                            .Key(keys::Alt('d'))
                            .Wait(200)
                            .Snapshot("file.png")
                            .Key(keys::kRight)
                            .Wait(200)
                            .Snapshot("edit.png")
                            .Key(keys::kLeft)
                            .Wait(200)
                            .Snapshot("back.png")
                            .Key(keys::kLeft)
                            .Wait(200)
                            .Snapshot("last.png")
                            .Key(keys::kEsc)
                            .Wait(200)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Shown("Alles markieren", "file.png"));
    // Right: the edit menu with its items and its row of tool buttons.
    EXPECT_TRUE(Shown("Alles markieren", "edit.png", true));
    EXPECT_TRUE(Shown("Wiederh.", "edit.png", true));
    // Left: the file menu again; once more, round to the last menu of the bar.
    EXPECT_TRUE(Shown("Speichern unter", "back.png", true));
    EXPECT_FALSE(Shown("Alles markieren", "back.png", true));
    EXPECT_FALSE(Shown("Speichern unter", "last.png", true));
    EXPECT_GT(Snapshot("last.png").Differences(Snapshot("back.png"), 0, 20, 639, 300), 500);
}

TEST_F(Scenario, ThePositionDisplaysTowerLinesStandApart) {
    RunResult run = Run(Script().Wait(300).Snapshot("start.png").Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<TracedText> a = Find("A X:"), b = Find("B X:");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    // At least a character's room between the end of the A line and the start of the B line.
    const int charWidth = a[0].width / int(a[0].text.size());
    EXPECT_GE(b[0].x - (a[0].x + a[0].width), charWidth) << a[0].text << " | " << b[0].text;
}

TEST_F(Scenario, TheAboutWindowNamesTheProgramAsItsTitleDoes) {
    RunResult run = Run(Script()
                            .Wait(300)
                            .Key(keys::Alt('x'))
                            .Wait(200)
                            .Type("b") // Über...
                            .Wait(300)
                            .Snapshot("about.png")
                            .Key(keys::kEsc)
                            .Wait(200)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("ber MARVOLAN", "about.png"));
    EXPECT_FALSE(Shown("J8CUT"));
}

TEST_F(Scenario, ADoubleClickInTheFolderListOpensTheFolderClickedOnce) {
    std::filesystem::create_directories(Path("alpha"));
    std::filesystem::create_directories(Path("outer/inner"));
    Script s;
    s.Wait(300).Key(keys::Alt('d')).Wait(100).Key(0x2166).Wait(400).Snapshot("dialog.png");
    // "alpha" and "outer" stand below the working folder in the folder list; once "outer" is
    // open, its own folder "inner" stands where "outer" was.
    s.Click(300, 201).Click(300, 201).Wait(400).Snapshot("opened.png");
    RunResult run = Run(s.Key(keys::kEsc).Wait(200).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(Shown("outer", "dialog.png"));
    // The path line shows the folder clicked, not the one inside it.
    std::string path;
    for (const TracedText &t : Find("j8sc-"))
        if (t.snapshotsBefore == 1 && t.text.rfind("c:", 0) == 0) path = t.text;
    EXPECT_EQ(path.substr(path.size() < 7 ? 0 : path.size() - 7), "\\outer\\") << path;
}

// A notch of the mouse wheel over the drawing scrolls it as a step of the vertical scroll bar.
TEST_F(Scenario, TheMouseWheelScrollsTheDrawingAsTheScrollBarDoes) {
    Write("pair.tkx", ScenarioDataFile("view_pair.tkx"));
    Script s;
    OpenDrawing(s.Wait(300), "pair.tkx");
    s.Move(300, 200).Wait(200).Snapshot("opened.png");
    s.Line("wheel 1").Wait(300).Snapshot("wheel_up.png");
    s.Line("wheel -1").Wait(300).Snapshot("wheel_down.png");
    s.Click(592, 48).Wait(300).Move(300, 200).Wait(200).Snapshot("arrow_up.png");
    RunResult run = Run(s.Key(keys::kAltF4).Wait(300));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Picture opened = Snapshot("opened.png"), up = Snapshot("wheel_up.png");
    const Picture down = Snapshot("wheel_down.png"), arrow = Snapshot("arrow_up.png");
    // The drawing area, left of the scroll bar and below the ruler.
    constexpr int left = 20, top = 60, right = 580, bottom = 370;
    EXPECT_GT(up.Differences(opened, left, top, right, bottom), 500) << "the view moved";
    EXPECT_EQ(down.Differences(opened, left, top, right, bottom), 0) << "and came back";
    EXPECT_EQ(arrow.Differences(up, left, top, right, bottom), 0) << "as by the bar's arrow";
}

// "Alles markieren" of the edit menu can be chosen while nothing is selected, which is when it
// is wanted.
TEST_F(Scenario, SelectAllOfTheEditMenuSelectsTheWholeDrawing) {
    Write("pair.tkx", ScenarioDataFile("view_pair.tkx"));
    Script s;
    OpenDrawing(s.Wait(300), "pair.tkx");
    s.Key(keys::Alt('b')).Wait(200).Type("m").Wait(300).Snapshot("selected.png");
    RunResult run = Run(s.Key(keys::kAltF4).Wait(300));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("2 Objekte", "selected.png"));
}
