// Heat values the machine cannot set: a drawing that still holds one is not cut, and the
// operator is told which value on which layer; the material dialog takes only what the machine
// sets.
#include "drawing_steps.h"

#include "document/cut_element.h"

namespace {

constexpr uint16_t kCutItem = 0x0332; // 2: "Schneiden 2", the drawing's cut

// A closed square on layer 1 whose heat is the given value, as a material typed in percent
// left it.
std::string SquareWithHeat(const std::filesystem::path &file, float heat) {
    elementList.Clear();
    layerList.Clear();
    auto *e = new CutElement;
    for (auto [x, y] : {std::pair{20.0f, 10.0f}, {60.0f, 10.0f}, {60.0f, 40.0f}, {20.0f, 40.0f}})
        e->AddPoint(x, y);
    e->AddPoint(20, 10);
    e->Close();
    e->cutNumber = 1;
    e->SetLayer(1);
    elementList.Add(e);
    UseScenarioMaterial();
    e->heat = heat;
    SaveInScenarioBlock(file);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(Scenario, ADrawingWithAHeatAboveSixIsNotCut) {
    Write("hot.tkx", SquareWithHeat(Path("made.tkx"), 40.0f));
    std::filesystem::copy_file(BuiltCutProgram(), Path("CUT.EXE"));
    Script script;
    script.Wait(200);
    OpenDrawing(script, "hot.tkx");
    script.Key(keys::Alt('m')).Wait(100).Key(kCutItem).Wait(500).Snapshot("refused.png");
    script.Key(keys::kEnter).Wait(300).Key(keys::kAltF4).Wait(300);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(
        Shown("Die Heizung 40.00 der Ebene 1 kann die Maschine nicht einstellen.", "refused.png"));
    EXPECT_FALSE(Shown("konnte nicht gestartet werden"));
    EXPECT_FALSE(Exists("cut.dat")) << "nothing was handed to the cut program";
}

TEST_F(Scenario, TheMaterialDialogTakesOnlyTheHeatsOfTheMachine) {
    // A database record from before, with its heat in percent.
    MaterialRecord old;
    old.SetField(0, "EPS");
    old.SetField(1, "200");
    old.SetField(2, "40.00");
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ASSERT_TRUE(AppendMaterialRecord(old));
    std::filesystem::current_path(here);
    const std::string before = Read("MAT.DAT");
    Script script;
    script.Wait(200).Key(keys::Alt('t')).Wait(100).Key(0x326D).Wait(300).Snapshot("database.png");
    // "Ändern" edits the record; its OK is refused with the heat named.
    script.Click(274, 56).Wait(300).Snapshot("record.png");
    script.Click(158, 393).Wait(300).Snapshot("refused.png").Key(keys::kEnter).Wait(300);
    script.Snapshot("still_open.png").Key(keys::kEsc).Wait(300).Key(keys::kEsc).Wait(300);
    RunResult run = Run(script.Key(keys::kAltF4).Wait(300));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Heizung 0-6:", "record.png"));
    EXPECT_TRUE(Shown("Die Heizung 40.00 kann die Maschine nicht einstellen.", "refused.png"));
    // After the message the record's dialog is still there.
    const Picture shown = Snapshot("record.png"), after = Snapshot("still_open.png");
    EXPECT_LT(after.Differences(shown, 100, 62, 540, 420), 2000) << "only the focus moved";
    EXPECT_EQ(Read("MAT.DAT"), before);
}
