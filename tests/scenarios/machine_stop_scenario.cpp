// Esc stops what drives the machine: a move to the zero point, a simulation and a cut by the
// external cut program, each pressed in the middle of the run on the headless screen.
#include "drawing_steps.h"
#include "scenario.h"

#include <cstdio>
#include <sstream>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/material.h"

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
