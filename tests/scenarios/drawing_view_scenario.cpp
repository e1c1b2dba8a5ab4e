// The drawing window as a user sees it: an opened drawing is drawn between the rulers and the
// scroll bars, in its layers' colours; every menu brings its own row of tool buttons, which
// replaces the row before it whole; a tool chosen in one row releases the tool of another.
#include "drawing_steps.h"

namespace {

// The main window's layout (resources/main_window.res): the drawing window at (0, 24) to
// (599, 371) of the main window's inside, which begins below the title at line 19, holds the
// horizontal ruler along its top (17 pixels), the vertical one along its left, the vertical
// scroll bar at its right and the horizontal one at its bottom (16 pixels).
constexpr int kLeft = 0, kTop = 19 + 24, kRight = 599, kBottom = 19 + 371;
constexpr int kRuler = 17, kBar = 16;
// The row of tool buttons at the bottom of the main window.
constexpr int kRowTop = 458, kRowBottom = 476;

} // namespace

// (A short name: the program works with DOS paths of limited length, and the folder is named
// after the test.)
// An opened drawing is drawn between the rulers and the scroll bars.
TEST_F(Scenario, ViewOpen) {
    // An A/B pair of wing outlines on layers 1 and 2, with a block, as the program saves it.
    const std::string drawing = ScenarioDataFile("view_pair.tkx");
    ASSERT_FALSE(drawing.empty());
    Write("pair.tkx", drawing);
    Script script;
    script.Wait(200).Snapshot("empty.png");
    OpenDrawing(script, "pair.tkx").Snapshot("open.png").Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("PAIR.TKX", "open.png"));

    const Picture empty = Snapshot("empty.png"), open = Snapshot("open.png");
    ASSERT_FALSE(open.Empty());
    // Inside the rulers and the bars: the contours in the first colours of their layers (layer
    // 1 light blue, colour 9; layer 2 green, colour 2) where the empty drawing showed none.
    const int areaLeft = kLeft + kRuler, areaTop = kTop + kRuler;
    const int areaRight = kRight - kBar, areaBottom = kBottom - kBar;
    for (int layerColour : {9, 2}) {
        EXPECT_GT(open.Count(areaLeft, areaTop, areaRight, areaBottom, StandardColour(layerColour)),
                  300)
            << "colour " << layerColour;
        EXPECT_EQ(
            empty.Count(areaLeft, areaTop, areaRight, areaBottom, StandardColour(layerColour)), 0)
            << "colour " << layerColour;
    }
    // The rulers carry their black ticks and labels along their strips, and nothing of the
    // drawing is drawn over them.
    for (const Picture *shot : {&empty, &open}) {
        EXPECT_GT(shot->Count(areaLeft, kTop, areaRight, areaTop - 1, StandardColour(0)), 200);
        EXPECT_GT(shot->Count(kLeft, areaTop, areaLeft - 1, areaBottom, StandardColour(0)), 100);
    }
    for (int layerColour : {9, 2}) {
        EXPECT_EQ(open.Count(kLeft, kTop, kRight, areaTop - 1, StandardColour(layerColour)), 0);
        EXPECT_EQ(open.Count(kLeft, areaTop, areaLeft - 1, kBottom, StandardColour(layerColour)),
                  0);
    }
    // The scroll bars: their troughs are dark grey along the right and the bottom edge.
    const Rgb trough = StandardColour(8);
    EXPECT_GT(open.Count(areaRight + 1, areaTop + kBar, kRight, areaBottom - kBar, trough), 1000);
    EXPECT_GT(open.Count(areaLeft + kBar, areaBottom + 1, areaRight - kBar, kBottom, trough), 1000);
    // The window did not creep down over the position display below it.
    EXPECT_EQ(open.Differences(empty, 0, kBottom + 1, 639, kBottom + 40), 0);
}

TEST_F(Scenario, EveryMenuBringsItsRowOfToolButtonsWhole) {
    struct Row {
        char letter;
        const char *snapshot;
        std::vector<const char *> buttons;
    };
    const std::vector<Row> rows = {
        {'w', "tools.png", {"Zeichnen", "Richtung", "Abbrand", "Paar", "K-Punkt", "Weg"}},
        {'t', "material.png", {"Material", "Block"}},
        {'b',
         "edit.png",
         {"R\xC3\xBC"
          "ckg\xC3\xA4ngig",
          "Wiederh.", "Kopie", "Gruppe"}},
        {'a', "view.png", {"Auswahl", "Info", "Messen", "Lupe", "Neu zeichnen"}},
        {'m', "machine.png", {"Referenz", "Nullpunkt", "Anfahren", "Simulieren"}},
        {'o', "settings.png", {"Grundeinst.", "Ebenen"}},
        {'x', "extras.png", {"Geschw.", "Hilfe"}},
        {'d', "file.png", {"Neu", "Laden", "Speichern"}},
    };
    Script script;
    script.Wait(200).Snapshot("start.png");
    for (const Row &row : rows)
        script.Key(keys::Alt(row.letter))
            .Wait(100)
            .Key(keys::kEsc)
            .Wait(100)
            .Snapshot(row.snapshot);
    script.Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const Row &row : rows) {
        for (const char *button : row.buttons)
            EXPECT_TRUE(Shown(button, row.snapshot, true)) << row.snapshot << ": " << button;
    }
    // The material row is short: where the longer row of the tools stood before it, the row is
    // plain light grey, with nothing of the old buttons left.
    const Picture material = Snapshot("material.png");
    const std::vector<TracedText> block = Find("Block");
    ASSERT_FALSE(block.empty());
    const int from = block.back().x + block.back().width + 12;
    EXPECT_EQ(material.Count(from, kRowTop, 636, kRowBottom, StandardColour(7)),
              (636 - from + 1) * (kRowBottom - kRowTop + 1));
}

TEST_F(Scenario, AToolChosenInOneRowReleasesTheToolOfAnother) {
    Script script;
    script.Wait(200)
        .Key(keys::Alt('w'))
        .Wait(100)
        .Key(keys::kEsc)
        .Wait(100)
        .Snapshot("tools.png")
        .Click(160, 466) // "Richtung", the cut-direction tool
        .Wait(200)
        .Snapshot("chosen.png")
        .Key(keys::Alt('a'))
        .Wait(100)
        .Key(keys::kEsc)
        .Wait(100)
        .Snapshot("view.png")
        .Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A selected tool has a dark face (colour 8); the cut-direction button takes it.
    const Rgb dark = StandardColour(8);
    const Picture tools = Snapshot("tools.png"), chosen = Snapshot("chosen.png");
    EXPECT_EQ(tools.Count(150, kRowTop + 2, 220, kRowBottom - 2, dark), 0);
    EXPECT_GT(chosen.Count(150, kRowTop + 2, 220, kRowBottom - 2, dark), 300);
    // The view row's selection tool, down at the start, comes up released.
    const Picture view = Snapshot("view.png");
    const std::vector<TracedText> select = Find("Auswahl");
    ASSERT_FALSE(select.empty());
    const TracedText &last = select.back();
    EXPECT_EQ(view.Count(last.x, kRowTop + 2, last.x + last.width, kRowBottom - 2, dark), 0);
}
