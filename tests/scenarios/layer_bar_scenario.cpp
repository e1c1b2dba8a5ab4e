// The layer bar decides what is cut: a layer the operator hides with a click on its cell is left
// out of the simulation, the layers still shown are cut.
#include "drawing_steps.h"

#include "document/cut_element.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr uint16_t kSimulateItem = 0x1769; // i: "Schnitt simulieren"
constexpr int kLongerThanTheCutMs = 400000;

// Two closed squares, object 1 on layer 1 and object 2 on layer 2, in the scenarios' block.
std::string SquaresOnTwoLayers(const std::filesystem::path &file) {
    elementList.Clear();
    layerList.Clear();
    const float left[] = {20, 80};
    for (int i = 0; i < 2; ++i) {
        auto *e = new CutElement;
        const float x = left[i];
        for (auto [px, py] : {std::pair{x, 10.0f}, {x + 40, 10.0f}, {x + 40, 40.0f}, {x, 40.0f}})
            e->AddPoint(px, py);
        e->AddPoint(x, 10);
        e->Close();
        e->cutNumber = int16_t(i + 1);
        e->heat = 2.0f;
        e->speed = 300;
        e->SetLayer(uint8_t(i + 1));
        elementList.Add(e);
    }
    UseScenarioMaterial();
    if (EbenenCfg *layer = layerList.Find(2)) layer->material = currentMaterial;
    SaveInScenarioBlock(file);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Script &Simulate(Script &script) {
    return script.Key(keys::Alt('m')).Wait(100).Key(kSimulateItem).Wait(kLongerThanTheCutMs);
}

} // namespace

TEST_F(Scenario, ALayerHiddenInTheLayerBarIsNotCut) {
    Write("two.tkx", SquaresOnTwoLayers(Path("made.tkx")));
    // Both layers shown: both objects are cut. The bar's cell of layer 2 is found by its label.
    Script all;
    all.Wait(200);
    OpenDrawing(all, "two.tkx");
    Simulate(all.Snapshot("opened.png")).Snapshot("all.png").Key(keys::kAltF4).Wait(300);
    RunResult run = Run(all);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Schneide Objekt 1 (Ebene 1)", "all.png"));
    EXPECT_TRUE(Shown("Schneide Objekt 2 (Ebene 2)", "all.png"));
    std::vector<TracedText> twos = Find("2");
    auto cell = std::find_if(twos.begin(), twos.end(), [](const TracedText &t) {
        return t.text == "2" && t.x >= 600 && t.snapshotsBefore == 0;
    });
    ASSERT_NE(cell, twos.end()) << "no cell of layer 2 in the layer bar";

    // Layer 2 hidden: only object 1 is cut.
    Script hidden;
    hidden.Wait(200);
    OpenDrawing(hidden, "two.tkx");
    hidden.Click(cell->x + cell->width / 2, cell->y + cell->height / 2).Wait(300);
    Simulate(hidden.Snapshot("hidden.png")).Snapshot("after.png").Key(keys::kAltF4).Wait(300);
    run = Run(hidden);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Schneide Objekt 1 (Ebene 1)", "after.png"));
    EXPECT_FALSE(Shown("Ebene 2", "after.png")) << "the hidden layer is left out";
}
