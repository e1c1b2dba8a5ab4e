// The element tools and the cut way in the running program: the undo button of the edit row, the
// cut-way tool chosen from the menu, and a drawing saved under the name it was opened by.
#include "squares_scenario.h"

#include <strings.h>

class ElementToolsScenario : public CutWayScenario {};

// The edit row's undo button takes back a step of the cut-direction tool: it is no longer greyed
// once the step is written.
TEST_F(ElementToolsScenario, TheUndoButtonOfTheEditRowTakesBackAStep) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    RunResult run = Run(Script()
                            .Wait(500)
                            .Key(keys::Alt('b'))
                            .Wait(100)
                            .Key(keys::kEsc)
                            .Wait(100)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The row's button, below the menu's item of the same text.
    TracedText undo;
    for (const TracedText &t : Find("R\u00fcckg\u00e4ngig"))
        if (t.y > undo.y) undo = t;
    ASSERT_GT(undo.y, 400);
    Script script;
    Choose(script.Wait(500), direction).Click(X(48), Y(10)).Wait(200);
    Row(script, 'b', undo);
    run = Run(Save(script).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ReadBack(Saved()));
    CutElement *one = NumberedElement(0);
    ASSERT_NE(one, nullptr);
    EXPECT_FLOAT_EQ(one->contour.First()->x, 20);
}

// Ansicht > Weg schneiden chooses the cut-way tool as its button does: the layer's start point
// is laid out at the block's corner.
TEST_F(ElementToolsScenario, TheMenuItemChoosesTheCutWayTool) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    Script script;
    script.Wait(500).Key(keys::Alt('a')).Wait(100).Type("w").Wait(300);
    RunResult run = Run(Save(script).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ReadBack(Saved()));
    ExpectTheStartPointAtTheBlocksCorner();
}

// The drawing opened as SQUARES.TKX is saved into that file, and no second file in another case
// comes up beside it.
TEST_F(ElementToolsScenario, TheDrawingIsSavedUnderTheNameItWasOpenedBy) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    Script script;
    RunResult run = Run(Save(Choose(script.Wait(500), cutWay)).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    size_t drawings = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        if (strcasecmp(entry.path().filename().c_str(), "squares.tkx") == 0) ++drawings;
    EXPECT_EQ(drawings, 1u);
    ASSERT_TRUE(ReadBack(Saved()));
    ExpectTheStartPointAtTheBlocksCorner();
}

// Without a material the object information opens and its cancel button closes it without
// asking for one.
TEST_F(ElementToolsScenario, TheObjectInformationAsksForNoMaterial) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    Script script;
    Row(script.Wait(500), 'a', info).Click(X(35), Y(10)).Wait(300).Snapshot("info.png");
    RunResult run = Run(Script(script).Key(keys::kEsc).Wait(100).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    TracedText cancel;
    ASSERT_TRUE(Last("Abbrechen", cancel));
    run = Run(script.Click(Middle(cancel), Centre(cancel))
                  .Wait(300)
                  .Snapshot("closed.png")
                  .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Objektinformation", "info.png"));
    EXPECT_FALSE(Shown("Es ist kein Material eingestellt."));
    EXPECT_GT(Snapshot("info.png").Differences(Snapshot("closed.png"), 100, 60, 540, 400), 1000);
}

// A double press of the Info button opens the drawing information without asking for a material
// (the drawing has none), and Esc closes it.
TEST_F(ElementToolsScenario, TheDrawingInformationAsksForNoMaterialAndEscClosesIt) {
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    Script script;
    Row(script.Wait(500), 'a', info)
        .Click(Middle(info), Centre(info))
        .Wait(300)
        .Snapshot("info.png")
        .Key(keys::kEsc)
        .Wait(300)
        .Snapshot("closed.png");
    RunResult run = Run(script.Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Zeichnungsinformation", "info.png"));
    EXPECT_FALSE(Shown("Es ist kein Material eingestellt."));
    EXPECT_GT(Snapshot("info.png").Differences(Snapshot("closed.png"), 100, 60, 540, 400), 1000);
}
