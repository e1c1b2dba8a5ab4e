// A simulation of a drawing whose only object cannot be prepared: the operator is told which
// object is left out and why, and that nothing was cut.
#include "drawing_steps.h"

#include "document/cut_element.h"

namespace {

constexpr uint16_t kSimulateItem = 0x1769; // i: "Schnitt simulieren"

// A paired wing, A and B on layer 1, of which only side A carries a synchronisation point.
std::string WingWithOneSidedSyncPoint(const std::filesystem::path &file) {
    elementList.Clear();
    layerList.Clear();
    auto contour = [](std::initializer_list<std::pair<float, float>> points) {
        auto *e = new CutElement;
        for (auto [x, y] : points)
            e->AddPoint(x, y);
        e->AddPoint(points.begin()->first, points.begin()->second);
        e->Close();
        e->SetLayer(1);
        e->cutNumber = 1;
        elementList.Add(e);
        return e;
    };
    CutElement *a = contour({{20, 10}, {120, 15}, {120, 40}, {20, 50}});
    CutElement *b = contour({{30, 15}, {110, 18}, {110, 38}, {30, 45}});
    a->partnerId = b->id;
    b->partnerId = a->id;
    b->flags |= OF_B_SIDE;
    a->contour.First()->Next()->flags |= PF_SYNC;
    UseScenarioMaterial();
    SaveInScenarioBlock(file);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(Scenario, ASimulationThatLeavesOutAnObjectSaysWhichAndWhy) {
    Write("sync.tkx", WingWithOneSidedSyncPoint(Path("made.tkx")));
    Script script;
    script.Wait(200);
    OpenDrawing(script, "sync.tkx");
    script.Key(keys::Alt('m')).Wait(100).Key(kSimulateItem).Wait(3000).Snapshot("left_out.png");
    script.Key(keys::kEnter).Wait(3000).Snapshot("nothing.png").Key(keys::kEnter).Wait(300);
    RunResult run = Run(script.Key(keys::kAltF4).Wait(300));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Das Objekt 1 der Ebene 1 wird nicht geschnitten:", "left_out.png"));
    EXPECT_TRUE(Shown("nicht gleich viele Synchronpunkte", "left_out.png"));
    EXPECT_TRUE(Shown("Es wurde nichts geschnitten:", "nothing.png"));
}
