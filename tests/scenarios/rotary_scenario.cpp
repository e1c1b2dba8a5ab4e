// Cuts with the rotary table: the angle distribution (Werkzeuge > Winkelaufteilung) spreads
// start angles over a range of layers, and the cut turns the table to each layer's angle; the
// repetitions dialog of the layer list shows the turn between passes.
#include "drawing_steps.h"
#include "machine_settings_steps.h"
#include "scenario.h"

#include "document/cut_element.h"
#include "document/j8stream.h"

namespace {

// A closed square on the layer, cut at 2.0 heat and 200 mm/min, its ends synchronised.
void Square(float x, float y, float side, int layer) {
    auto *e = new CutElement;
    for (auto [px, py] :
         {std::pair{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}})
        e->AddPoint(px, py);
    e->contour.First()->flags = PF_SYNC;
    e->contour.Last()->flags = PF_SYNC;
    e->Close();
    e->flags |= OF_KERF_OUTSIDE | OF_CHANGED;
    e->heat = 2.0f;
    e->speed = 200;
    e->SetLayer(uint8_t(layer));
    elementList.Add(e);
}

class Rotary : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        // Two squares, one on layer 1 and one on layer 2, with the scenarios' material and
        // block, opened at the start as the last drawing used.
        elementList.Clear();
        layerList.Clear();
        Square(20, 10, 30, 1);
        Square(80, 10, 30, 2);
        UseScenarioMaterial();
        for (int n : {1, 2})
            if (EbenenCfg *layer = layerList.Find(n)) {
                layer->material = currentMaterial;
                layer->referencePoints[0] = gpoint(0, 0);
                layer->referencePoints[2] = gpoint(0, 0);
            }
        SaveInScenarioBlock(Path("ROTARY.TKX"));
        std::string cfg = OpenedAtTheStart(Read("D8IVU.CFG"), "ROTARY.TKX");
        ASSERT_FALSE(cfg.empty());
        Write("D8IVU.CFG", cfg);
    }
    void TearDown() override {
        elementList.Clear();
        layerList.Clear();
        Scenario::TearDown();
    }
    // Werkzeuge > Winkelaufteilung: layers 1 to 2 from 0 to 90 degrees, OK.
    static Script &Distribute(Script &script) {
        return script.Wait(500)
            .Key(keys::Alt('w'))
            .Wait(100)
            .Type("w")
            .Wait(500)
            .Snapshot("distribution.png")
            .Key(keys::kTab) // the first layer
            .Type("1")
            .Key(keys::kTab) // the last layer
            .Type("2")
            .Key(keys::kTab) // the start angle
            .Type("0")
            .Key(keys::kTab) // the end angle
            .Type("90")
            .Key(keys::kEnter)
            .Wait(500);
    }
    // The start angles of layers 1 and 2 of the saved drawing.
    std::vector<float> SavedStartAngles() {
        elementList.Clear();
        layerList.Clear();
        j8ifstream in(Path("ROTARY.TKX").string().c_str());
        std::vector<float> angles;
        if (!in.Good() || ReadDrawingChunks(in) != 1) return angles;
        for (int n : {1, 2})
            if (EbenenCfg *layer = layerList.Find(n)) angles.push_back(layer->startAngle);
        return angles;
    }
};

// Far longer than the cut takes.
constexpr int kLongerThanTheCutMs = 400000;

} // namespace

// The distribution gives layer 1 the start angle 0 and layer 2 the start angle 90, which the
// saved drawing keeps.
TEST_F(Rotary, TheAngleDistributionSpreadsTheStartAngles) {
    Script script;
    RunResult run =
        Run(Distribute(script).Key(keys::Alt('d')).Wait(100).Type("s").Wait(500).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Winkel aufteilen", "distribution.png"));
    EXPECT_EQ(SavedStartAngles(), (std::vector<float>{0.0f, 90.0f}));
}

// Cut after the distribution (Maschine > Schneiden), the table turns to each layer's start
// angle before its layer is cut, and stays at the last one's: 90 degrees, a quarter of the 4800
// steps of a turn.
TEST_F(Rotary, TheCutTurnsTheTableToEachLayersAngle) {
    const std::string settings = Read("D8IVU.POS");
    ASSERT_EQ(Values(settings, "STEP_MM").size(), 3u);
    ASSERT_EQ(Values(settings, "STEP_MM")[2], 4800);
    ASSERT_EQ(Values(settings, "ABS").size(), 5u);
    ASSERT_EQ(Values(settings, "ABS")[4], 0);
    Script script;
    Distribute(script).Key(keys::Alt('m')).Wait(100);
    for (int i = 0; i < 7; ++i) // Schneiden
        script.Key(keys::kDown);
    // The distribution changed the drawing: the exit question is answered No.
    RunResult run = Run(script.Key(keys::kEnter)
                            .Wait(kLongerThanTheCutMs)
                            .Snapshot("cut.png")
                            .Key(keys::kAltF4)
                            .Wait(300)
                            .Type("n"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Shown("Der Schnitt wurde unterbrochen."));
    std::vector<long> kept = Values(Read("D8IVU.POS"), "ABS");
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept[4], 1200);
}

// The repetitions dialog (Optionen > Ebenenliste, Wiederholungen): layers 1 to 2 four times
// shows a turn of 90 degrees between the passes, and OK stores the range and the count with the
// drawing.
TEST_F(Rotary, TheRepetitionsDialogShowsTheTurnAndStoresTheCount) {
    Script probe;
    Run(probe.Wait(500)
            .Key(keys::Alt('o'))
            .Wait(100)
            .Type("e")
            .Wait(500)
            .Snapshot("layers.png")
            .Key(keys::kEsc)
            .Wait(300)
            .Key(keys::kAltF4));
    std::vector<TracedText> button = Find("Wiederholungen");
    ASSERT_FALSE(button.empty()) << "no layer list";
    const TracedText &b = button.front();
    Script script;
    script.Wait(500)
        .Key(keys::Alt('o'))
        .Wait(100)
        .Type("e")
        .Wait(500)
        .Click(b.x + b.width / 2, b.y + b.height / 2)
        .Wait(500)
        .Key(keys::kTab) // the first layer
        .Type("1")
        .Key(keys::kTab) // the last layer
        .Type("2")
        .Key(keys::kTab) // the count
        .Type("4")
        .Key(keys::kTab)
        .Wait(300)
        .Snapshot("repetitions.png")
        .Key(keys::kEnter) // OK
        .Wait(300)
        .Key(keys::kEsc) // the layer list
        .Wait(300);
    RunResult run = Run(script.Key(keys::Alt('d')).Wait(100).Type("s").Wait(500).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    bool turn = false;
    for (const TracedText &t : Texts())
        if (t.snapshotsBefore == 0 && t.text == "90") turn = true;
    EXPECT_TRUE(turn) << "the turn between the passes is not shown";
    SavedStartAngles(); // reads the drawing back
    EXPECT_EQ(layerList.repeatFirstLayer, 1);
    EXPECT_EQ(layerList.repeatLastLayer, 2);
    EXPECT_EQ(layerList.repeatCount, 4);
}
