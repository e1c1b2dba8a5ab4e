// The machine's hand windows, used as an operator uses them: the jog window moves the wire by
// the hand step with the cursor keys, on the towers chosen; the zero-point window takes the
// present position over as the zero point; the manual reference sets the ticked axes to 0; and
// the lamps in the main window's title follow the switch inputs of the simulated machine. The
// checks read the positions the program keeps in "D8IVU.POS" at its end.
#include "machine_settings_steps.h"
#include "scenario.h"

#include <cmath>

namespace {

// The jog keys of the direction button (numeric block cursor keys) and the tower keys.
constexpr uint16_t kKeyA = 0x1E61;
constexpr uint16_t kEnd = 0x4FE0;
constexpr uint16_t kBackspace = 0x0E08;

// The machine stands at 1000 steps on every axis (200 steps per mm, so 5 mm) with the hand step
// of 0.5 mm (100 steps); the zero point lies at 5000 steps.
class MachineWindows : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        first = Read("D8IVU.POS");
        ASSERT_EQ(Values(first, "STEP_MM").size(), 3u);
        ASSERT_EQ(Values(first, "STEP_MM")[0], 200);
        ASSERT_NE(first.find("\nHAND                 = 0.500"), std::string::npos);
        ASSERT_EQ(Values(first, "NP"), (std::vector<long>{5000, 5000, 5000, 5000, 0}));
        StartAgain();
    }
    // The machine settings as the scenario starts them.
    void StartAgain() const {
        Write("D8IVU.POS", WithValue(first, "ABS", "1000,1000,1000,1000,0"));
    }
    std::vector<long> Kept(const std::string &key) const { return Values(Read("D8IVU.POS"), key); }

    // Maschine > the item with that hot key.
    static Script &Machine(Script &script, const char *hotKey) {
        return script.Wait(500).Key(keys::Alt('m')).Wait(100).Type(hotKey).Wait(500);
    }
    // Esc ends the direction button's loop, Alt+F4 closes the jog window and ends the program.
    static Script &LeaveTheJogWindow(Script &script) {
        return script.Key(keys::kEsc).Wait(300).Key(keys::kAltF4).Wait(500).Key(keys::kAltF4);
    }
    std::string first;
};

} // namespace

// In the jog window (Maschine > Handbetrieb) the Left key moves both towers' X by the hand step;
// after A has taken tower A out, Up moves tower B's Y alone.
TEST_F(MachineWindows, TheJogWindowMovesTheChosenTowersByTheHandStep) {
    Script script;
    RunResult run = Run(LeaveTheJogWindow(Machine(script, "h")
                                              .Key(keys::kLeft)
                                              .Wait(2000)
                                              .Key(kKeyA)
                                              .Wait(300)
                                              .Key(keys::kUp)
                                              .Wait(2000)
                                              .Snapshot("jogged.png")));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Handbetrieb", "jogged.png"));
    EXPECT_EQ(Kept("ABS"), (std::vector<long>{900, 1000, 900, 1100, 0}));
}

// In the jog window a target typed into the XA field goes to the machine with Go: XA moves to
// 10 mm (2000 steps), the other axes stay where they are.
TEST_F(MachineWindows, GoInTheJogWindowMovesToTheTypedPosition) {
    Script probe;
    Run(Machine(probe, "h").Snapshot("open.png").Key(keys::kEsc).Wait(300).Key(keys::kAltF4));
    // The four fields show 5.000 (mm); XA is the upper left one.
    std::vector<TracedText> fields = Find("5.000"), go = Find("Go");
    TracedText xa;
    for (const TracedText &f : fields)
        if (f.snapshotsBefore == 0 && f.text == "5.000" && f.y > 40 && f.y < 200 &&
            (xa.text.empty() || f.y < xa.y || (f.y == xa.y && f.x < xa.x)))
            xa = f;
    ASSERT_FALSE(xa.text.empty()) << "no position fields";
    ASSERT_FALSE(go.empty());
    StartAgain();
    Script script;
    Machine(script, "h").Click(xa.x + 4, xa.y + 4).Key(kEnd);
    for (int i = 0; i < 10; ++i)
        script.Key(kBackspace);
    RunResult run = Run(LeaveTheJogWindow(script.Type("10")
                                              .Wait(200)
                                              .Click(go.back().x + 4, go.back().y + 4)
                                              .Wait(5000)
                                              .Snapshot("gone.png")));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Kept("ABS"), (std::vector<long>{2000, 1000, 1000, 1000, 0}));
}

// In the zero-point window (Maschine > Nullpunkt setzen) the wire is jogged right by the hand
// step, "Ist" of XA takes the present XA into its field, and OK makes it the zero point's XA;
// Abbrechen keeps the zero point as it was.
TEST_F(MachineWindows, TheZeroPointWindowTakesThePresentPositionOver) {
    // The window stands at the screen's top-left corner; its buttons where the trace shows them.
    Script probe;
    Run(Machine(probe, "e").Snapshot("open.png").Key(keys::kEsc).Wait(300).Key(keys::kAltF4));
    StartAgain();
    std::vector<TracedText> take = Find("Ist"), ok = Find("OK"), cancel = Find("Abbrechen");
    ASSERT_FALSE(take.empty());
    ASSERT_FALSE(ok.empty());
    ASSERT_FALSE(cancel.empty());
    struct Case {
        const TracedText &button;
        std::vector<long> zero;
    } cases[] = {{ok.front(), {1100, 5000, 5000, 5000, 0}},
                 {cancel.front(), {5000, 5000, 5000, 5000, 0}}};
    for (const Case &c : cases) {
        StartAgain();
        Script script;
        RunResult run = Run(Machine(script, "e")
                                .Key(keys::kRight)
                                .Wait(2000)
                                .Click(take.front().x + 4, take.front().y + 4) // Ist (XA)
                                .Wait(300)
                                .Snapshot("taken.png")
                                .Click(c.button.x + 4, c.button.y + 4)
                                .Wait(500)
                                .Key(keys::kAltF4));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(Shown("5.500", "taken.png")) << "the field shows the present XA in mm";
        EXPECT_EQ(Kept("ABS"), (std::vector<long>{1100, 1000, 1100, 1000, 0})) << c.button.text;
        EXPECT_EQ(Kept("NP"), c.zero) << c.button.text;
    }
}

// The manual reference (Maschine > Referenzfahrt without reference switches): after a jog right,
// the ticked axes XA and YB become 0 on OK, the others keep their position.
TEST_F(MachineWindows, TheManualReferenceZeroesTheTickedAxes) {
    Script probe;
    Run(Machine(probe, "f").Key(keys::kEnter).Wait(500).Snapshot("open.png").Key(keys::kEsc));
    std::vector<TracedText> xa = Find("XA = 0"), yb = Find("YB = 0"), ok = Find("OK");
    ASSERT_FALSE(xa.empty()) << "no manual reference window";
    ASSERT_FALSE(yb.empty());
    ASSERT_FALSE(ok.empty());

    StartAgain();
    Script script;
    RunResult run = Run(Machine(script, "f")
                            .Key(keys::kEnter) // the question whether to reference now
                            .Wait(500)
                            .Key(keys::kRight)
                            .Wait(2000)
                            .Click(xa.front().x + 4, xa.front().y + 4)
                            .Wait(300)
                            .Click(yb.front().x + 4, yb.front().y + 4)
                            .Wait(300)
                            .Snapshot("ticked.png")
                            .Click(ok.back().x + 4, ok.back().y + 4)
                            .Wait(500)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Manuelle Referenz", "ticked.png"));
    EXPECT_EQ(Kept("ABS"), (std::vector<long>{0, 1000, 1100, 0, 0}));
}

// The I/O lamp panel at the right end of the main window's title (electronics option 0x10): the
// lower row shows the inputs, lamp 0 switch input 1 (side A's reference switches) and lamp 1
// switch input 2 (side B's). The simulated machine's switches close 50 steps below the true
// start; a jog left by the hand step (100 steps) closes both, and their lamps turn from dark grey
// to light green.
TEST_F(MachineWindows, TheTitlesLampsFollowTheSwitchInputs) {
    Write("D8IVU.POS", WithValue(Read("D8IVU.POS"), "ELE_MODE", "00010000b"));
    Script script;
    RunResult run = Run(LeaveTheJogWindow(Machine(script, "h")
                                              .Snapshot("open.png")
                                              .Key(keys::kLeft)
                                              .Wait(2000)
                                              .Snapshot("closed.png")),
                        {"J8CUT_MACHINE=sim:switches=-50,-50,-50,-50"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Kept("ABS"), (std::vector<long>{900, 1000, 900, 1000, 0}));
    Picture open = Snapshot("open.png"), closed = Snapshot("closed.png");
    ASSERT_FALSE(open.Empty());
    ASSERT_FALSE(closed.Empty());
    // Lamp k's 6 x 6 square: lamp 0 from x = 546, lamp 1 from 554; the lower row from y = 10.
    const Rgb grey = StandardColour(8), green = StandardColour(10);
    for (int k = 0; k < 2; ++k) {
        int left = 546 + 8 * k;
        EXPECT_GT(open.Count(left, 10, left + 5, 15, grey), 0) << "lamp " << k;
        EXPECT_EQ(open.Count(left, 10, left + 5, 15, green), 0) << "lamp " << k;
        EXPECT_GT(closed.Count(left, 10, left + 5, 15, green), 0) << "lamp " << k;
        EXPECT_EQ(closed.Count(left, 10, left + 5, 15, grey), 0) << "lamp " << k;
    }
    // The other inputs stay off.
    EXPECT_EQ(closed.Count(566, 10, 620, 15, green), 0);
}

// The output list of the electronics dialog (Extras > Elektronik): a click on the R1 symbol of
// the row "Programmstart" opens the five actions, "ON" is chosen, the I/O lamps of the title are
// ticked, and OK writes both. At the next start the program-start function switches relay 1 on,
// and the title's upper row (the outputs) lights its lamp 0 in light red.
TEST_F(MachineWindows, TheOutputListSetsWhatTheProgramStartSwitches) {
    Write("IOCONFIG.DAT", "[GENERAL]\r\nO1=0x0000,0x0000,0x00,0,0,0,0\r\n"
                          "[OUTPUTS_DE]\r\n1=Programmstart,1\r\n2=Programmende,2\r\n");
    Script probe;
    Run(probe.Wait(500)
            .Key(keys::Alt('x'))
            .Wait(100)
            .Type("e")
            .Wait(500)
            .Snapshot("dialog.png")
            .Key(keys::kEsc)
            .Wait(300)
            .Key(keys::kAltF4));
    std::vector<TracedText> header = Find("Funktion    R1"), row = Find("Programmstart"),
                            lamps = Find("im Titel"), ok = Find("OK");
    ASSERT_FALSE(header.empty());
    ASSERT_FALSE(row.empty());
    ASSERT_FALSE(lamps.empty());
    ASSERT_FALSE(ok.empty());
    // The header's font is 9 pixels a character: R1 stands 12 characters in; the first item of
    // the pop-up lies on the row, the second ("ON") one row further down.
    const int r1 = header.front().x + 12 * 9 + 4, y = row.front().y + row.front().height / 2;
    const int rowHeight = row.front().height + 2;
    Script script;
    script.Wait(500)
        .Key(keys::Alt('x'))
        .Wait(100)
        .Type("e")
        .Wait(500)
        .Click(r1, y)
        .Wait(300)
        .Snapshot("actions.png")
        .Click(r1, y + rowHeight)
        .Wait(300)
        .Click(lamps.front().x - 10, lamps.front().y + lamps.front().height / 2)
        .Wait(300)
        .Snapshot("chosen.png")
        .Click(ok.back().x + 4, ok.back().y + 4)
        .Wait(500)
        .Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The column titles above the list stay where they were when the actions close.
    const TracedText &titles = header.front();
    EXPECT_EQ(Snapshot("actions.png")
                  .Differences(Snapshot("chosen.png"), titles.x, titles.y,
                               titles.x + titles.width - 1, titles.y + titles.height - 1),
              0);
    std::string config = Read("IOCONFIG.DAT");
    size_t o1 = config.find("\nO1");
    ASSERT_NE(o1, std::string::npos) << config;
    std::vector<long> first;
    std::istringstream items(config.substr(config.find('=', o1) + 1));
    for (std::string item; std::getline(items, item, ',') && first.size() < 3;)
        first.push_back(std::strtol(item.c_str(), nullptr, 0));
    ASSERT_EQ(first.size(), 3u) << config;
    EXPECT_EQ(first[2] & 0x0F, 1) << "relay 1 of the program start is not ON";
    EXPECT_EQ(Values(Read("D8IVU.POS"), "ELE_MODE").size(), 1u);
    EXPECT_NE(Read("D8IVU.POS").find("ELE_MODE             = 00010000b"), std::string::npos);

    RunResult again = Run(Script().Wait(500).Snapshot("started.png").Key(keys::kAltF4));
    ASSERT_EQ(again.exitCode, 0) << again.output;
    Picture started = Snapshot("started.png");
    ASSERT_FALSE(started.Empty());
    // Lamp k's 6 x 6 square in the upper row: from x = 546 + 8 k, y = 3.
    EXPECT_GT(started.Count(546, 3, 551, 8, StandardColour(12)), 0) << "relay 1";
    EXPECT_EQ(started.Count(554, 3, 559, 8, StandardColour(12)), 0) << "relay 2";
}

// The ramp dialog (Extras > Rampen) shows the ramp's picture below its fields: the axes labelled
// "t" and "v" and the ramp rising in light red from the lower left corner.
TEST_F(MachineWindows, TheRampDialogShowsTheRamp) {
    RunResult run = Run(Script()
                            .Wait(500)
                            .Key(keys::Alt('x'))
                            .Wait(100)
                            .Type("r")
                            .Wait(500)
                            .Snapshot("ramp.png")
                            .Key(keys::kEsc)
                            .Wait(300)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Beschleunigung", "ramp.png"));
    std::vector<TracedText> t = Find("t"), v = Find("v");
    auto exactly = [](const std::vector<TracedText> &found, const char *text) {
        for (const TracedText &f : found)
            if (f.text == text) return f;
        return TracedText{};
    };
    const TracedText time = exactly(t, "t"), speed = exactly(v, "v");
    ASSERT_EQ(time.text, "t") << "no time axis";
    ASSERT_EQ(speed.text, "v") << "no speed axis";
    // The time label stands at the right end near the bottom, the speed label at the top left.
    EXPECT_GT(time.x, speed.x + 100);
    EXPECT_GT(time.y, speed.y + 50);
    Picture shot = Snapshot("ramp.png");
    ASSERT_FALSE(shot.Empty());
    // The picture's inside from the labels: "v" 10 pixels in from its top left corner, "t" 10
    // pixels in from its bottom right one. The ramp at step i of the W = width - 10 steps lies
    // (1 - e^(-i / (W / 5))) of H = height - 10 above the time axis, 5 pixels up from the bottom.
    const int left = speed.x - 10, top = speed.y - 10, right = time.x + 10, bottom = time.y + 10;
    const int w = right - left + 1 - 10, h = bottom - top + 1 - 10;
    ASSERT_GT(w, 100);
    const Rgb red = StandardColour(12);
    for (int i : {w / 10, w / 5, w / 2}) {
        const int x = left + 5 + i;
        const int y = bottom - 5 - int((1.0 - std::exp(-double(i) / (w / 5))) * h);
        EXPECT_GT(shot.Count(x, y - 2, x, y + 2, red), 0) << "step " << i;
    }
}
