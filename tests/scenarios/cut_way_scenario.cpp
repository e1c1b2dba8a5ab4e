// The cut way and the element tools, used with the mouse in the running program: the cut-way
// tool shows and edits the lead-ins and the links between objects, the cut-direction tool sets
// a contour's start, the pairing tool links two contours as A and B, and the element-information
// tool shows an object's information.
#include "squares_scenario.h"

// The cut-way tool lays the cut way out on its first paint: the layer's start point becomes the
// block's lower-left corner moved by 5 mm, and only the last object keeps its lead-out. Saved,
// the drawing keeps both.
TEST_F(CutWayScenario, TheCutWayToolSetsTheStartPointAndKeepsOnlyTheLastLeadOut) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    Script script;
    RunResult run = Run(Save(Choose(script.Wait(500), cutWay)).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ReadBack(Saved()));
    ExpectTheStartPointAtTheBlocksCorner();
    ASSERT_NE(NumberedElement(1), nullptr);
    EXPECT_EQ(NumberedElement(0)->leadOut.Count(), 0);
    EXPECT_EQ(NumberedElement(1)->leadOut.Count(), 2);
}

// A path from a kerf point of square 1 to square 2 becomes square 2's lead-in, and square 1's
// contour point leads into square 2; both survive saving and loading.
TEST_F(CutWayScenario, LinkingSquareOneToSquareTwoGivesSquareTwoItsLeadIn) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    Script script;
    RunResult run =
        Run(Save(StartPathFromSquareOne(script).Click(X(80), Y(10)).Wait(200)).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ReadBack(Saved()));
    CutElement *one = NumberedElement(0), *two = NumberedElement(1);
    ASSERT_NE(two, nullptr);
    EXPECT_GE(two->leadIn.Count(), 2);
    bool linked = false;
    for (gpoint *p = one->contour.First(); p; p = p->Next())
        if (p->link == two->id) linked = true;
    EXPECT_TRUE(linked);
}

// Esc in the path input leaves the drawing as it was.
TEST_F(CutWayScenario, EscInThePathInputChangesNothing) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    Script script;
    RunResult run =
        Run(Save(StartPathFromSquareOne(script).Key(keys::kEsc).Wait(200)).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ReadBack(Saved()));
    CutElement *one = NumberedElement(0), *two = NumberedElement(1);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->leadIn.Count(), 0);
    for (gpoint *p = one->contour.First(); p; p = p->Next())
        EXPECT_EQ(p->link, 0u);
}

// The cut-direction tool: a click on square 1's bottom edge near its lower right corner makes
// the contour start at that corner; undo (Alt+Backspace) gives the old start back.
TEST_F(CutWayScenario, TheCutDirectionToolStartsTheContourAtACornerAndUndoGivesItBack) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    for (bool undone : {false, true}) {
        BringTheDrawing();
        Script script;
        Choose(script.Wait(500), direction).Click(X(48), Y(10)).Wait(200);
        if (undone) script.Key(kAltBackspace).Wait(300); // undo
        RunResult run = Run(Save(script).Key(keys::kAltF4));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(ReadBack(Saved()));
        CutElement *one = NumberedElement(0);
        ASSERT_NE(one, nullptr);
        EXPECT_FLOAT_EQ(one->contour.First()->x, undone ? 20 : 50) << undone;
        EXPECT_FLOAT_EQ(one->contour.First()->y, 10) << undone;
    }
}

// The pairing tool: a click on square 1, then on square 2, links them as A and B.
TEST_F(CutWayScenario, ThePairingToolLinksTwoContoursAsAAndB) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    Script script;
    Choose(script.Wait(500), pair).Click(X(35), Y(10)).Wait(200).Click(X(95), Y(10)).Wait(1000);
    RunResult run = Run(Save(script).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ReadBack(Saved()));
    CutElement *one = NumberedElement(0), *two = NumberedElement(1);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->partnerId, two->id);
    EXPECT_EQ(two->partnerId, one->id);
    EXPECT_TRUE(two->IsBSide());
    EXPECT_FALSE(one->IsBSide());
    EXPECT_EQ(two->cutNumber, one->cutNumber);
}

// The element-information tool: a click on a square opens its object information, and Esc
// closes it as its cancel button does.
TEST_F(CutWayScenario, TheElementInformationToolShowsTheObjectInformation) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    BringTheDrawing(true); // with a material the information shows the kerf paths
    Script script;
    Row(script.Wait(500), 'a', info).Click(X(35), Y(10)).Wait(300).Snapshot("info.png");
    RunResult run = Run(Script(script).Key(keys::kAltF4));
    EXPECT_TRUE(Shown("Objektinformation", "info.png"));
    run = Run(script.Key(keys::kEsc).Wait(300).Snapshot("closed.png").Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Objektinformation", "info.png"));
    EXPECT_FALSE(Shown("Objektinformation", "closed.png", true));
    // The dialog's place shows the drawing again.
    EXPECT_GT(Snapshot("info.png").Differences(Snapshot("closed.png"), 100, 60, 540, 400), 1000);
}

// A double press of the cut-way tool's button opens its window below the menu bar; clicks of
// the tool on the drawing leave it standing in front, and choosing another tool takes it away
// and shows the drawing where it stood.
TEST_F(CutWayScenario, TheCutWayWindowStaysBelowTheMenuBarAndInFront) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    Script script;
    Choose(script.Wait(500), cutWay)
        .Click(Middle(cutWay), Centre(cutWay))
        .Wait(300)
        .Snapshot("opened.png")
        .Click(X(35), Y(25))
        .Wait(300)
        .Click(X(65), Y(40))
        .Wait(300)
        .Snapshot("clicked.png")
        .Click(Middle(direction), Centre(direction))
        .Wait(300)
        .Snapshot("released.png");
    RunResult run = Run(Save(script).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    TracedText reset, menu;
    ASSERT_TRUE(Last("Schnittweg zur\xC3\xBC"
                     "cksetzen",
                     reset));
    ASSERT_FALSE(Find("Werkzeuge").empty());
    menu = Find("Werkzeuge").front();
    EXPECT_GT(reset.y, menu.y + menu.height + 20) << "the window covers the menu bar";
    // Its buttons look the same after the clicks on the drawing, and the drawing is back where
    // they stood once the tool is released.
    const int left = reset.x - 10, top = reset.y - 6, right = reset.x + reset.width + 10,
              bottom = reset.y + 80;
    EXPECT_EQ(Snapshot("opened.png").Differences(Snapshot("clicked.png"), left, top, right, bottom),
              0);
    EXPECT_GT(
        Snapshot("opened.png").Differences(Snapshot("released.png"), left, top, right, bottom),
        1000);
    EXPECT_FALSE(Shown("Schnittweg zur", "released.png", true));
}

// A pointer moved about below the drawing while a path is drawn scrolls the view down, but not
// beyond the drawing: the squares stay in sight, however long it is held there.
TEST_F(CutWayScenario, AutoScrollDuringThePathInputStopsAtTheDrawing) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    Script script;
    StartPathFromSquareOne(script);
    // Every move of the pointer beyond the edge scrolls by another step.
    for (int i = 0; i < 60; ++i)
        script.Move(X(60), 390 + i % 2).Wait(150);
    script.Snapshot("held.png");
    RunResult run = Run(script.Key(keys::kEsc).Wait(200).Key(keys::kAltF4).Wait(300).Type("n"));
    const Picture held = Snapshot("held.png");
    ASSERT_FALSE(held.Empty());
    // The squares' outline in the layer colour: any pixel of the drawing area that is neither
    // white nor grey nor black.
    int drawn = 0;
    const Rgb white{255, 255, 255};
    for (int y = 70; y < 370; ++y)
        for (int x = 20; x < 580; ++x) {
            const Rgb c = held.At(x, y);
            if (!(c == white || c == StandardColour(7) || c == StandardColour(8) ||
                  c == StandardColour(0)))
                ++drawn;
        }
    EXPECT_GT(drawn, 20) << "the drawing has scrolled out of sight";
    (void)run;
}

// The object information stands over the lower rows of the main window; once it is closed, the
// position display, the status line and the tool row beneath its lower edge are what they were
// before it opened (but for the pointer's coordinates and the free memory, which change), and the
// status line's upper edge runs along the whole screen, below the position display.
TEST_F(CutWayScenario, TheObjectInformationLeavesTheStatusLineWhole) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    BringTheDrawing(true);
    Script script;
    Row(script.Wait(500), 'a', info).Wait(300).Snapshot("before.png");
    script.Click(X(35), Y(10)).Wait(300).Snapshot("info.png");
    script.Key(keys::kEsc).Wait(300).Snapshot("closed.png");
    RunResult run = Run(script.Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Objektinformation", "info.png"));
    const Picture before = Snapshot("before.png"), closed = Snapshot("closed.png");
    ASSERT_FALSE(before.Empty());
    // The status line: its bar from line 432, the help field from x 2 to 401, then the pointer's
    // and the memory field; the tool row below it from line 455.
    EXPECT_GT(Snapshot("info.png").Differences(before, 0, 390, 639, 454), 1000);
    EXPECT_EQ(closed.Differences(before, 0, 390, 639, 435), 0);
    EXPECT_EQ(closed.Differences(before, 0, 436, 401, 479), 0);
    EXPECT_EQ(closed.Differences(before, 0, 455, 639, 479), 0);
    for (const Picture *shot : {&before, &closed}) {
        EXPECT_EQ(shot->Count(0, 432, 639, 432, StandardColour(8)), 640);
        EXPECT_EQ(shot->Count(0, 433, 639, 433, StandardColour(15)), 640);
        EXPECT_GT(shot->Count(0, 434, 639, 434, StandardColour(0)), 600);
    }
}

// Two squares paired with the pairing tool, then "Paare auflösen" in the A/B dialog: once the
// dialog is closed, the whole drawing shows them unpaired again, as before the pairing, also
// where the dialog stood.
TEST_F(CutWayScenario, DissolvingThePairsShowsTheWholeDrawingUnpaired) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    Script script;
    Choose(script.Wait(500), pair).Snapshot("unpaired.png");
    script.Click(X(35), Y(10)).Wait(200).Click(X(95), Y(10)).Wait(1000).Snapshot("paired.png");
    script.Key(keys::Alt('w')).Wait(100).Type("a").Wait(500).Snapshot("dialog.png");
    // The paired drawing is not saved on the way out.
    RunResult run =
        Run(Script(script).Key(keys::kEsc).Wait(300).Key(keys::kAltF4).Wait(300).Type("n"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    TracedText dissolve;
    ASSERT_TRUE(Last("Paare aufl\xC3\xB6sen", dissolve));
    script.Click(Middle(dissolve), Centre(dissolve)).Wait(500).Snapshot("dissolved.png");
    run = Run(Save(script).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ReadBack(Saved()));
    ASSERT_NE(NumberedElement(1), nullptr);
    EXPECT_EQ(NumberedElement(0)->partnerId, 0u);
    const Picture unpaired = Snapshot("unpaired.png");
    ASSERT_FALSE(unpaired.Empty());
    constexpr int left = 17, top = 60, right = 583, bottom = 374; // the drawing area
    EXPECT_GT(Snapshot("paired.png").Differences(unpaired, left, top, right, bottom), 0);
    EXPECT_EQ(Snapshot("dissolved.png").Differences(unpaired, left, top, right, bottom), 0);
}

// The cut-way tool refuses a click that meets nothing of the cut way with a beep, with either
// button and with Ctrl; a click on a kerf point that starts a path does not beep.
TEST_F(CutWayScenario, AClickOfTheCutWayToolOnEmptySpaceBeeps) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    Script script;
    Choose(script.Wait(500), cutWay).Snapshot("chosen.png");
    script.Click(X(65), Y(30)).Wait(300).Snapshot("left_missed.png");
    script.Click(X(65), Y(30), "right").Wait(300).Snapshot("right_missed.png");
    script.Line("shift 4")
        .Click(X(65), Y(30))
        .Line("shift 0")
        .Wait(300)
        .Snapshot("ctrl_missed.png");
    script.Line("shift 4").Click(X(50), Y(10)).Line("shift 0").Wait(100).Move(X(60), Y(5));
    script.Wait(100).Key(keys::kEsc).Wait(300).Snapshot("hit.png");
    RunResult run = Run(script.Key(keys::kAltF4).Wait(300).Type("n"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Beeps("", "chosen.png"), 0);
    EXPECT_EQ(Beeps("chosen.png", "left_missed.png"), 1);
    EXPECT_EQ(Beeps("left_missed.png", "right_missed.png"), 1);
    EXPECT_EQ(Beeps("right_missed.png", "ctrl_missed.png"), 1);
    EXPECT_EQ(Beeps("ctrl_missed.png", "hit.png"), 0);
}
