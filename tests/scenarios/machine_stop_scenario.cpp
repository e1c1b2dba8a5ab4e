// Esc stops what drives the machine: a move to the zero point, a simulation and a cut by the
// external cut program, each pressed in the middle of the run on the headless screen. A cut
// whose program hangs does not leave the wire hot: the cut program stops at once when told to,
// and takes the machine back after 10 seconds of silence.
#include "drawing_steps.h"
#include "scenario.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/material.h"
#include "platform/pc/sim_machine.h"
#include "platform/pc/tick_clock.h"

namespace {

// A closed contour of the points on layer 1, cut at 2.0 heat and 200 mm/min.
CutElement *Contour(const std::vector<std::pair<float, float>> &points, bool sync) {
    auto *e = new CutElement;
    for (const auto &[x, y] : points)
        e->AddPoint(x, y);
    if (sync) e->contour.First()->flags = PF_SYNC;
    e->AddPoint(points[0].first, points[0].second);
    if (sync) e->contour.Last()->flags = PF_SYNC;
    e->Close();
    e->flags |= OF_KERF_OUTSIDE | OF_CHANGED;
    e->heat = 2.0f;
    e->speed = 200;
    e->SetLayer(1);
    elementList.Add(e);
    return e;
}

// A tapered wing core: a root profile on side A and a smaller tip on side B, as one pair, in a
// block with its material, saved as the user brings it.
void WriteWingPair(const std::filesystem::path &path) {
    elementList.Clear();
    layerList.Clear();
    CutElement *root = Contour({{20, 10}, {120, 10}, {120, 40}, {20, 40}}, true);
    CutElement *tip = Contour({{30, 15}, {100, 15}, {100, 35}, {30, 35}}, true);
    root->partnerId = tip->id;
    tip->partnerId = root->id;
    tip->flags |= OF_B_SIDE;
    tip->cutNumber = root->cutNumber;
    UseScenarioMaterial();
    if (EbenenCfg *layer = layerList.Find(1)) {
        layer->referencePoints[0] = gpoint(0, 0);
        layer->referencePoints[2] = gpoint(0, 0);
    }
    SaveInScenarioBlock(path);
}

// The machine position "ABS" the program keeps in "D8IVU.POS" at its end: XA YA XB YB.
std::vector<long> KeptPosition(const std::string &settings) {
    std::istringstream lines(settings);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("ABS", 0) != 0) continue;
        std::vector<long> values;
        std::string list = line.substr(line.find('=') + 1);
        std::istringstream in(list);
        std::string item;
        while (std::getline(in, item, ','))
            values.push_back(std::strtol(item.c_str(), nullptr, 10));
        return values;
    }
    return {};
}

// The steps that choose the item `index` places down the Maschine menu.
Script &MachineMenu(Script &script, int index) {
    script.Key(keys::Alt('m')).Wait(100);
    for (int i = 0; i < index; ++i)
        script.Key(keys::kDown);
    return script.Key(keys::kEnter);
}
constexpr int kCutItem = 7;         // Schneiden
constexpr int kSimulationItem = 10; // Simulation (on or off)

// The menu steps that start the cut of the opened drawing: Maschine > Schneiden.
Script &StartCut(Script &script) {
    return MachineMenu(script.Wait(500), kCutItem);
}

// Waits far longer than the whole cut takes, so that the next key comes after its end. While a
// cut runs, the program takes the keys itself (only Esc counts there).
constexpr int kLongerThanTheCutMs = 400000;

} // namespace

// The zero point lies 5000 steps out on every axis; Esc one second into the move stops it there.
TEST_F(Scenario, EscStopsTheMoveToTheZeroPoint) {
    RunResult run = Run(Script()
                            .Wait(200)
                            .Key(keys::Alt('m'))
                            .Wait(100)
                            .Type("n") // Nullpunkt anfahren
                            .Wait(1000)
                            .Key(keys::kEsc)
                            .Wait(200)
                            .Snapshot("stopped.png")
                            .Key(keys::kEnter) // the message that the move was stopped
                            .Wait(200)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Die Bewegung wurde angehalten.", "stopped.png"));
    std::vector<long> kept = KeptPosition(Read("D8IVU.POS"));
    ASSERT_EQ(kept.size(), 5u) << Read("D8IVU.POS");
    for (int axis = 0; axis < 4; ++axis) {
        EXPECT_GT(kept[axis], 0) << "axis " << axis;
        EXPECT_LT(kept[axis], 5000) << "axis " << axis;
    }
}

// A controller that does not confirm the heat going off at the end (here one that speaks the
// other variant of the link): the warning that the wire may still be hot is the last thing the
// program shows, and it ends normally once the operator gave up the retries.
TEST_F(Scenario, TheWarningThatTheWireMayBeHotShowsAtTheEnd) {
    Write("D8IVU.INS", "[ELEKTRONIK]\r\nPROTOCOL_VARIANT = 1\r\n");
    RunResult run = Run(Script()
                            .Wait(300)
                            .Key(keys::kAltF4)
                            .Wait(500)
                            .Snapshot("hot.png")
                            .Key(keys::kEsc) // Abbrechen
                            .Wait(500)
                            .Key(keys::kEsc)
                            .Wait(500));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Vorsicht: Der Draht kann noch heiß sein!", "hot.png", true));
}

class CutStop : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        WriteWingPair(Path("WING.TKX"));
        // The drawing is opened at the start, as the last one used.
        std::string cfg = Read("D8IVU.CFG");
        size_t eq = cfg.find('=', cfg.find("GRUNDEINSTELLUNGEN"));
        ASSERT_NE(eq, std::string::npos);
        cfg.replace(eq + 2, 16, "0000000000000001");
        cfg += "\n[LastUsed]\n1 = WING.TKX\n";
        Write("D8IVU.CFG", cfg);
        initialPosition = Read("D8IVU.POS");
    }
    // The run mode word of the run block's copy "cut.$$0".
    int CopiedRunMode() const {
        std::string copy = Read("cut.$$0");
        if (copy.size() < 4) return -1;
        return static_cast<uint8_t>(copy[2]) | static_cast<uint8_t>(copy[3]) << 8;
    }
    // The machine settings as the scenario starts them: the wire at the origin.
    std::string InitialPosition() const { return initialPosition; }
    std::vector<long> EndOfAWholeCut() {
        Script script;
        RunResult run = Run(StartCut(script).Wait(kLongerThanTheCutMs).Key(keys::kAltF4));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(Shown("Der Schnitt wurde unterbrochen."));
        std::vector<long> end = KeptPosition(Read("D8IVU.POS"));
        Write("D8IVU.POS", initialPosition);
        return end;
    }
    std::string initialPosition;
};

// Esc after the first 30 callbacks of the cut program have been answered: it ends as
// interrupted (the question of message 56 follows), leaves its resume point, and the position
// kept at the end lies on the way, neither at the start nor at the end of the cut. The moment
// is repeatable: a second run stops at the same step.
TEST_F(CutStop, EscStopsTheCutAndTheProgramEndsOnTheWay) {
    std::vector<long> end = EndOfAWholeCut();
    ASSERT_EQ(end.size(), 5u);

    std::vector<std::vector<long>> stops;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Write("D8IVU.POS", InitialPosition());
        std::filesystem::remove(Path("cut.$$1"));
        Script script;
        RunResult run = Run(StartCut(script)
                                .Wait(3000) // 30 callbacks at a tenth of a second
                                .Key(keys::kEsc)
                                .Wait(500)
                                .Snapshot("question.png")
                                .Key(keys::kEsc) // Abbrechen
                                .Wait(500)
                                .Key(keys::kAltF4));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(Shown("Der Schnitt wurde unterbrochen.", "question.png"));
        EXPECT_TRUE(Exists("cut.$$1"));
        stops.push_back(KeptPosition(Read("D8IVU.POS")));
    }
    const std::vector<long> &kept = stops[0];
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_NE(kept, end) << "the cut went its whole way";
    EXPECT_NE(kept, (std::vector<long>{0, 0, 0, 0, 0})) << "the wire never moved";
    EXPECT_EQ(stops[1], kept) << "the second stop came at another moment";
}

// Continued after Esc, the cut goes on from its resume point and ends where a cut that was not
// stopped ends; the run block's copy holds run mode 1 (continue).
TEST_F(CutStop, ContinuedAfterEscTheCutEndsWhereAWholeCutEnds) {
    std::vector<long> end = EndOfAWholeCut();
    ASSERT_EQ(end.size(), 5u);

    Script script;
    RunResult run = Run(StartCut(script)
                            .Wait(3000)
                            .Key(keys::kEsc)
                            .Wait(500)
                            .Snapshot("question.png")
                            .Key(keys::kEnter) // Weiter
                            .Wait(kLongerThanTheCutMs)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Der Schnitt wurde unterbrochen.", "question.png"));
    EXPECT_TRUE(Exists("cut.$$1"));
    EXPECT_EQ(CopiedRunMode(), 1);
    EXPECT_EQ(KeptPosition(Read("D8IVU.POS")), end);
}

// The last wire position the position display showed before the snapshot.
std::string LastPositionShown(const std::vector<TracedText> &texts) {
    std::string last;
    for (const TracedText &t : texts)
        if (t.snapshotsBefore == 0 && t.text.rfind("A X:", 0) == 0) last = t.text;
    return last;
}

// In simulation (Maschine > Simulation, then Schneiden) Esc two seconds in stops the simulated
// wire on its way: the display stays where it stopped, short of where a whole simulation ends,
// and the machine itself never moved.
TEST_F(CutStop, EscStopsASimulation) {
    const std::string before = Read("D8IVU.POS");
    auto simulate = [&](Script &tail) {
        Script script;
        MachineMenu(script.Wait(500), kSimulationItem).Wait(200);
        MachineMenu(script, kCutItem);
        script.Line(tail.Text());
        RunResult run = Run(script);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return LastPositionShown(Texts());
    };
    Script whole;
    whole.Wait(kLongerThanTheCutMs).Snapshot("end.png").Key(keys::kAltF4);
    std::string end = simulate(whole);
    ASSERT_FALSE(end.empty());
    EXPECT_EQ(KeptPosition(Read("D8IVU.POS")), KeptPosition(before));

    Script stopped;
    stopped.Wait(2000).Key(keys::kEsc).Wait(500).Snapshot("stopped.png").Key(keys::kAltF4);
    std::string at = simulate(stopped);
    ASSERT_FALSE(at.empty());
    EXPECT_NE(at, end) << "the simulation went its whole way";
    EXPECT_EQ(KeptPosition(Read("D8IVU.POS")), KeptPosition(before));
}

namespace {

// The simulated machine as the program hands it to the cut program during a cut: the state
// file in the temporary folder named after the program's process.
std::filesystem::path CutStateFile(pid_t program) {
    return std::filesystem::temp_directory_path() /
           ("j8cut-sim-" + std::to_string(program) + ".state");
}

// The heat of the machine in that file; false when it cannot be read (not there yet).
bool StateHeat(const std::filesystem::path &path, bool &heat) {
    VirtualTickClock clock;
    SimMachine machine(&clock);
    std::string error;
    if (!machine.LoadState(path.string(), error)) return false;
    heat = machine.HeatOn();
    return true;
}

// The cut program the program started: its child named cutexec; 0 when there is none.
pid_t CutProgramOf(pid_t program) {
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string pid, name, state;
        long parent = 0;
        if (!(in >> pid >> name >> state >> parent)) continue;
        if (parent == program && name == "(cutexec)") return static_cast<pid_t>(std::stol(pid));
    }
    return 0;
}

// Watches a cut from outside: once the wire is hot, the program is stopped (SIGSTOP, as a hung
// program, or the signal `stop` names), then `hang` runs (sends what the test sends); the watch
// ends when the machine shows the heat off (and `done` agrees), and the program goes on
// (SIGCONT).
struct HungCut {
    int stop = SIGSTOP;
    std::function<void(pid_t cutProgram)> hang;
    std::function<bool()> done = [] { return true; };
    int limitMs = 30000;

    void operator()(pid_t program) {
        using Clock = std::chrono::steady_clock;
        bool heat = false;
        if (phase == 0) {
            if (!StateHeat(CutStateFile(program), heat) || !heat) return;
            kill(program, stop);
            hotWhenHung = true;
            cutProgram = CutProgramOf(program);
            if (hang) hang(cutProgram);
            hungAt = Clock::now();
            phase = 1;
        } else if (phase == 1) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - hungAt)
                          .count();
            if (StateHeat(CutStateFile(program), heat) && !heat && done()) {
                offAfterMs = ms;
            } else if (ms < limitMs) {
                return;
            }
            kill(program, SIGCONT);
            phase = 2;
        }
    }

    int phase = 0;
    bool hotWhenHung = false;
    pid_t cutProgram = 0;
    std::chrono::steady_clock::time_point hungAt;
    int64_t offAfterMs = -1;
};

} // namespace

// A cut watched from outside: the whole cut, then the snapshot of what the program shows after
// it, answered with the key.
class HungCutStop : public CutStop {
protected:
    RunResult RunWatched(HungCut &watch, const std::string &snapshot, uint16_t answer) {
        duringRun = [&watch](pid_t program) { watch(program); };
        Script script;
        RunResult run = Run(StartCut(script)
                                .Wait(kLongerThanTheCutMs)
                                .Snapshot(snapshot)
                                .Key(answer)
                                .Wait(500)
                                .Key(keys::kAltF4));
        duringRun = nullptr;
        EXPECT_TRUE(watch.hotWhenHung) << "the wire was never hot during the cut";
        return run;
    }
};

// The program hangs in the middle of a hot cut and the cut program is told to stop (SIGTERM
// from the operator's shell): it does not wait for the hung program's answer, but switches the
// heat off at once, leaves its resume point and ends as interrupted, which the program asks
// about once it goes on.
TEST_F(HungCutStop, AStopOfTheCutProgramWhileTheProgramHangsSwitchesTheHeatOffAtOnce) {
    HungCut watch;
    watch.hang = [](pid_t cutProgram) { kill(cutProgram, SIGTERM); };
    watch.done = [this] { return Exists("cut.$$1"); };
    watch.limitMs = 8000;
    RunResult run = RunWatched(watch, "question.png", keys::kEsc); // Abbrechen
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(watch.cutProgram, 0);
    ASSERT_GE(watch.offAfterMs, 0) << "the cut program waited for the hung program";
    EXPECT_LT(watch.offAfterMs, 3000);
    EXPECT_TRUE(Shown("Der Schnitt wurde unterbrochen.", "question.png"));
}

// Ctrl+Z (SIGTSTP) stops the program in the middle of a hot cut: before it stops it tells the
// cut program, which switches the heat off at once, not after the silence bound, and ends as
// interrupted, which the program asks about once it goes on.
TEST_F(HungCutStop, AJobControlStopOfTheProgramDuringTheCutSwitchesTheHeatOffAtOnce) {
    HungCut watch;
    watch.stop = SIGTSTP;
    watch.done = [this] { return Exists("cut.$$1"); };
    watch.limitMs = 8000;
    RunResult run = RunWatched(watch, "question.png", keys::kEsc); // Abbrechen
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_GE(watch.offAfterMs, 0) << "the wire stayed hot behind the stopped program";
    EXPECT_LT(watch.offAfterMs, 3000);
    EXPECT_TRUE(Shown("Der Schnitt wurde unterbrochen.", "question.png"));
}

// The program hangs in the middle of a hot cut (stopped, never answering): the cut program
// waits 10 seconds of silence, not hours, switches the heat off and ends with code 5, whose
// reason the program shows once it goes on.
TEST_F(HungCutStop, AProgramThatHangsDuringTheCutLosesTheWireAfterTenSeconds) {
    HungCut watch;
    watch.limitMs = 30000;
    RunResult run = RunWatched(watch, "reason.png", keys::kEnter);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_GE(watch.offAfterMs, 0) << "the wire stayed hot behind the hung program";
    EXPECT_GE(watch.offAfterMs, 9000);
    EXPECT_LT(watch.offAfterMs, 20000);
    EXPECT_TRUE(Shown("Das Schneideprogramm endete mit dem Code 5:", "reason.png"));
    EXPECT_TRUE(Shown("10 s lang nicht auf einen R", "reason.png"));
}

// While the external cut program runs, the speed-override scale stands over the drawing
// window's vertical scroll bar: a tick every 50 rows from row 140 and the labels 150% down to
// 50%, each written downward a character every 8 rows from 12 rows above its tick. After the
// cut the scroll bar is painted over it again.
TEST_F(CutStop, TheSpeedOverrideScaleStandsOverTheScrollBarWhileTheCutRuns) {
    Script script;
    RunResult run = Run(StartCut(script)
                            .Wait(3000)
                            .Snapshot("cutting.png")
                            .Key(keys::kEsc)
                            .Wait(500)
                            .Key(keys::kEsc) // Abbrechen
                            .Wait(500)
                            .Snapshot("after.png")
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const char *labels[] = {"150%", "125%", "100%", "75%", "50%"};
    std::vector<TracedText> scale;
    for (const TracedText &t : Texts())
        if (t.snapshotsBefore == 0 && t.text.size() == 1 && t.y >= 128 && t.x > 560 && t.x < 600)
            scale.push_back(t);
    ASSERT_FALSE(scale.empty()) << "no scale over the scroll bar";
    const int x = scale[0].x;
    size_t n = 0;
    for (int k = 0; k < 5; ++k)
        for (int i = 0; labels[k][i]; ++i, ++n) {
            ASSERT_LT(n, scale.size()) << labels[k];
            EXPECT_EQ(scale[n].text, std::string(1, labels[k][i])) << labels[k];
            EXPECT_EQ(scale[n].x, x) << labels[k];
            EXPECT_EQ(scale[n].y, 140 + 50 * k - 12 + 8 * i) << labels[k];
        }
    // The tick of 100% runs from the bar's second column to its sixth.
    Picture cutting = Snapshot("cutting.png"), after = Snapshot("after.png");
    const Rgb tick = cutting.At(x - 7 + 2, 240);
    EXPECT_EQ(cutting.Count(x - 7, 240, x - 3, 240, tick), 5);
    EXPECT_NE(cutting.At(x - 7 + 2, 241), tick);
    EXPECT_GT(cutting.Differences(after, x - 8, 130, x + 7, 340), 100) << "the scale stayed";
}
