// The contour-offset window of the tools menu in the running program: it opens on the screen,
// and its second mode ("between two synchronisation points") takes the kerf-point tool, whose
// button in the tools row then shows pressed; the first mode gives the drawing tool back. OK
// closes the window and leaves the program running.
#include "scenario.h"

#include <string>

namespace {

constexpr uint16_t kLetterV = 0x2F76; // v: "Konturversatz..." in the tools menu

Script &OpenTheWindow(Script &script) {
    return script.Wait(500).Key(keys::Alt('w')).Wait(300).Key(kLetterV).Wait(800);
}

const TracedText *Drawn(const std::vector<TracedText> &texts, const std::string &text) {
    const TracedText *found = nullptr;
    for (const TracedText &t : texts)
        if (t.text == text) found = &t;
    return found;
}

} // namespace

TEST_F(Scenario, TheContourOffsetModesChooseTheToolOfTheToolsRow) {
    Script look;
    OpenTheWindow(look).Snapshot("open.png").Key(keys::kEsc).Wait(300).Key(keys::kAltF4);
    RunResult learn = Run(look);
    ASSERT_EQ(learn.exitCode, 0) << learn.output;
    ASSERT_TRUE(Shown("Konturversatz", "open.png")) << "the window is on the screen";
    const TracedText *between = Drawn(Texts(), "zwischen zwei Synchronpunkten");
    const TracedText *selected = Drawn(Texts(), "markierte Punkte versetzen");
    const TracedText *kerfPoint = Drawn(Texts(), "K-Punkt");
    const TracedText *draw = Drawn(Texts(), "Zeichnen");
    const TracedText *ok = Drawn(Texts(), "OK");
    ASSERT_TRUE(between && selected && kerfPoint && draw && ok);
    const TracedText b = *between, s = *selected, k = *kerfPoint, d = *draw, o = *ok;

    Script script;
    OpenTheWindow(script)
        .Click(b.x + 10, b.y + b.height / 2)
        .Wait(300)
        .Snapshot("kerf.png")
        .Click(s.x + 10, s.y + s.height / 2)
        .Wait(300)
        .Snapshot("draw.png")
        .Click(o.x + o.width / 2, o.y + o.height / 2)
        .Wait(300)
        .Snapshot("closed.png")
        .Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A pressed tool button has a dark face: its text stands on dark grey.
    const Rgb dark = StandardColour(8);
    auto pressed = [&](const Picture &shot, const TracedText &t) {
        return shot.Count(t.x, t.y, t.x + t.width - 1, t.y + t.height - 1, dark) > 20;
    };
    const Picture kerf = Snapshot("kerf.png"), back = Snapshot("draw.png");
    EXPECT_TRUE(pressed(kerf, k)) << "the kerf-point tool is taken";
    EXPECT_FALSE(pressed(kerf, d));
    EXPECT_TRUE(pressed(back, d)) << "the drawing tool comes back";
    EXPECT_FALSE(pressed(back, k));
    // Closed, the window leaves the drawing window in its place, and the main window is there.
    const Picture closed = Snapshot("closed.png");
    EXPECT_EQ(closed.At(b.x + 10, b.y + b.height / 2), StandardColour(15));
    // The window stood below the menu bar, which shows its items still.
    const TracedText *menu = Drawn(Texts(), "Werkzeuge");
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(closed.Count(menu->x, menu->y, menu->x + menu->width - 1, menu->y + menu->height - 1,
                           StandardColour(0)),
              50);
}

// Once the user has clicked into the window it takes the keys: Esc closes it as its close button
// does, and the program's exit key (Alt+F4) still ends the program.
TEST_F(Scenario, EscClosesTheContourOffsetWindowAndAltF4EndsTheProgramFromIt) {
    Script look;
    OpenTheWindow(look).Snapshot("open.png").Key(keys::kEsc).Wait(300).Key(keys::kAltF4);
    RunResult learn = Run(look);
    ASSERT_EQ(learn.exitCode, 0) << learn.output;
    const TracedText *distance = Drawn(Texts(), "Abstand (mm):");
    ASSERT_NE(distance, nullptr);
    const TracedText d = *distance;
    const int x = d.x + 10, y = d.y + d.height / 2;

    Script esc;
    OpenTheWindow(esc)
        .Snapshot("opened.png")
        .Click(450, 250) // on the drawing beside the window
        .Wait(300)
        .Click(x, y)
        .Wait(300)
        .Snapshot("clicked.png")
        .Key(keys::kEsc)
        .Wait(300)
        .Snapshot("closed.png")
        .Key(keys::kAltF4);
    RunResult run = Run(esc);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Konturversatz", "clicked.png"));
    // The window stands whole in front of the drawing, below the menu bar.
    const TracedText *menu = Drawn(Texts(), "Werkzeuge");
    ASSERT_NE(menu, nullptr);
    const TracedText *title = Drawn(Texts(), "Konturversatz");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(title->y, menu->y + menu->height) << "the window covers the menu bar";
    EXPECT_EQ(Snapshot("opened.png")
                  .Differences(Snapshot("clicked.png"), d.x, d.y - 100, d.x + 300, d.y + 60),
              0);
    EXPECT_FALSE(Shown("Konturversatz", "closed.png", true));
    // The drawing window's white shows where the prompt stood.
    EXPECT_EQ(Snapshot("closed.png").At(x, y), StandardColour(15));

    Script exit;
    OpenTheWindow(exit).Click(x, y).Wait(300).Key(keys::kAltF4).Wait(300);
    run = Run(exit);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("waits for input"), std::string::npos) << run.output;
}
