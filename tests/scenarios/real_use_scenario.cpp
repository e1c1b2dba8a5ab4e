// The program in real use: drawings made here with the program's own document code are opened,
// saved, reopened, simulated and cut through the external cut program, as a user does it with
// the keyboard and the mouse.
#include <algorithm>
#include <fstream>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/j8stream.h"
#include "document/layer.h"
#include "document/material.h"
#include "scenario.h"

namespace {

struct Point {
    float x, y;
};

// A drawing file of the contours (each closed, numbered in cut order from 1, on layer 1), on a
// block of 200 x 100 mm with the material EPS; paired: the first contour is side A of the second.
std::string DrawingOf(const std::vector<std::vector<Point>> &contours, bool paired,
                      const std::filesystem::path &file) {
    elementList.Clear();
    layerList.Clear();
    std::vector<CutElement *> made;
    int16_t number = 1;
    for (const std::vector<Point> &contour : contours) {
        auto *e = new CutElement;
        for (const Point &p : contour)
            e->AddPoint(p.x, p.y);
        e->AddPoint(contour.front().x, contour.front().y);
        e->Close();
        e->cutNumber = number++;
        e->heat = 2.0f;
        e->speed = 300;
        e->SetLayer(1);
        elementList.Add(e);
        made.push_back(e);
    }
    if (paired && made.size() == 2) {
        made[0]->partnerId = made[1]->id;
        made[1]->partnerId = made[0]->id;
        made[1]->flags |= OF_B_SIDE;
        made[1]->cutNumber = made[0]->cutNumber;
    }
    workpieceBlock.SetFaces(200, 100, 200, 100, 0, 0);
    workpieceBlock.SetRegionCount(1);
    workpieceBlock.length = 300;
    workpieceBlock.faceDistanceA = 100;
    workpieceBlock.clearance = 10;
    currentMaterial.Clear();
    currentMaterial.SetField(0, "EPS");
    currentMaterial.SetField(1, "300");
    currentMaterial.SetField(2, "2.5");
    for (int f = 5; f <= 8; ++f)
        currentMaterial.SetField(f, "1.0");
    EXPECT_EQ(SaveDrawingFile(file.string().c_str()), 1);
    elementList.Clear();
    layerList.Clear();
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::vector<Point> kWing = {{20, 20}, {180, 30}, {180, 60}, {20, 80}};
const std::vector<Point> kWingTip = {{40, 30}, {160, 35}, {160, 55}, {40, 70}};

constexpr uint16_t kLetterF = 0x2166; // "Öffnen..." in the file menu
constexpr uint16_t kLetterU = 0x1675; // "Speichern unter..."
constexpr uint16_t kEnd = 0x4FE0;
// While a cut runs the program takes the keys itself (only Esc counts); the cut program's time
// goes on by its callback interval, so a whole cut takes minutes of the script's time.
constexpr int kLongerThanTheCutMs = 400000;
constexpr uint16_t kBackspace = 0x0E08;

// Replaces the text of the file dialog's name field, which has the caret.
Script &TypeName(Script &script, const std::string &name) {
    script.Key(kEnd);
    for (int i = 0; i < 40; ++i)
        script.Key(kBackspace);
    return script.Type(name);
}

// Opens the drawing through the file menu and its dialog.
Script &OpenDrawing(Script &script, const std::string &name) {
    script.Key(keys::Alt('d')).Wait(100).Key(kLetterF).Wait(300);
    return TypeName(script, name).Key(keys::kEnter).Wait(500);
}

// An item of the machine menu, by its letter key.
Script &MachineItem(Script &script, uint16_t letter) {
    return script.Key(keys::Alt('m')).Wait(100).Key(letter);
}
constexpr uint16_t kSimulateItem = 0x1769; // i: "Schnitt simulieren"
constexpr uint16_t kCutItem = 0x0332;      // 2: "Schneiden 2", the drawing's cut

Script &SaveDrawingAs(Script &script, const std::string &name) {
    script.Key(keys::Alt('d')).Wait(100).Key(kLetterU).Wait(300);
    return TypeName(script, name).Key(keys::kEnter).Wait(500);
}

// The drawing area, left of the layer bar and above the position display.
constexpr int kAreaLeft = 0, kAreaTop = 40, kAreaRight = 599, kAreaBottom = 385;

// True when the drawing area holds one colour only: nothing of the drawing is painted there.
bool NothingDrawn(const Picture &shot) {
    if (shot.Empty()) return true;
    const Rgb background = shot.At(kAreaLeft + 300, kAreaTop + 170);
    const int all = (kAreaRight - kAreaLeft + 1) * (kAreaBottom - kAreaTop + 1);
    return shot.Count(kAreaLeft, kAreaTop, kAreaRight, kAreaBottom, background) == all;
}

} // namespace

// e: save, quit, start again, reopen from a recent-file button, save under a second name: the
// two files are the same, byte for byte.
TEST_F(Scenario, ARecentFileButtonReopensTheDrawingAsItWasSaved) {
    Write("wing.tkx", DrawingOf({kWing, kWingTip}, true, Path("made.tkx")));
    Script first;
    first.Wait(200);
    OpenDrawing(first, "wing.tkx");
    SaveDrawingAs(first, "one.tkx");
    first.Snapshot("saved.png").Key(keys::kAltF4).Wait(300);
    RunResult run = Run(first);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(Exists("one.tkx"));
    EXPECT_TRUE(Shown("ONE.TKX", "saved.png")) << "the title names the saved drawing";

    // The recent-file button 1 stands in the file menu's tool row, which is shown at the start.
    RunResult look = Run(Script().Wait(200).Snapshot("start.png").Key(keys::kAltF4));
    ASSERT_EQ(look.exitCode, 0) << look.output;
    std::vector<TracedText> ones = Find("1");
    auto button = std::find_if(ones.begin(), ones.end(),
                               [](const TracedText &t) { return t.text == "1" && t.y > 400; });
    ASSERT_NE(button, ones.end()) << "no recent-file button 1";
    Script second;
    second.Wait(200)
        .Click(button->x + button->width / 2, button->y + button->height / 2)
        .Wait(500)
        .Snapshot("reopened.png");
    SaveDrawingAs(second, "two.tkx");
    second.Key(keys::kAltF4).Wait(300);
    run = Run(second);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("ONE.TKX", "reopened.png")) << "the button opened the drawing";
    ASSERT_TRUE(Exists("two.tkx"));
    EXPECT_EQ(Read("two.tkx"), Read("one.tkx"));
}

// c: automatic A/B pairing, the contour check and a simulation: the run's title begins with
// "SIMULATION - ", the status line follows the objects, and the title is the drawing's again
// afterwards.
TEST_F(Scenario, APairedSimulationShowsItsTitleAndFollowsTheObjects) {
    Write("loose.tkx", DrawingOf({kWing, kWingTip}, false, Path("made.tkx")));
    Script script;
    script.Wait(200);
    OpenDrawing(script, "loose.tkx");
    script
        .Key(keys::Alt('w')) // "Werkzeuge"
        .Wait(100)
        .Key(0x1E61) // a: "Automatisch A/B..."
        .Wait(300)
        .Snapshot("pairing.png")
        .Click(235, 339) // OK: odd numbers take the next one
        .Wait(300);
    // The simulation; the contour check runs first.
    MachineItem(script, kSimulateItem).Wait(kLongerThanTheCutMs).Snapshot("after.png");
    SaveDrawingAs(script, "paired.tkx");
    script.Key(keys::kAltF4).Wait(300);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("A/B automatisch zuordnen", "pairing.png"));
    EXPECT_TRUE(Shown("SIMULATION - MARVOLAN - LOOSE.TKX", "after.png"));
    EXPECT_TRUE(Shown("Schneide Objekt 1 (Ebene 1)", "after.png"));
    EXPECT_FALSE(Shown("Objekt 2", "after.png")) << "the two contours are cut as one pair";
    // The title after the run is the drawing's.
    std::vector<TracedText> titles = Find("LOOSE.TKX");
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back().text.rfind("SIMULATION", 0), std::string::npos) << titles.back().text;
    EXPECT_TRUE(Exists("paired.tkx"));
}

// c, during the run: snapshots taken while the simulation goes on differ at the wire marks in
// the drawing area, and the drawing is painted again after it.
TEST_F(Scenario, TheWireMarksMoveDuringASimulation) {
    Write("wing.tkx", DrawingOf({kWing}, false, Path("made.tkx")));
    Script script;
    script.Wait(200);
    OpenDrawing(script, "wing.tkx");
    MachineItem(script.Snapshot("before.png"), kSimulateItem)
        .Wait(300)
        .Snapshot("during1.png")
        .Wait(300)
        .Snapshot("during2.png")
        .Wait(kLongerThanTheCutMs)
        .Snapshot("after.png")
        .Key(keys::kAltF4)
        .Wait(300);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("SIMULATION - ", "during1.png"));
    ASSERT_FALSE(NothingDrawn(Snapshot("before.png")))
        << "the drawing window paints nothing of the opened drawing";
    Picture first = Snapshot("during1.png");
    Picture second = Snapshot("during2.png");
    // The drawing area, above the position display.
    const int differing = second.Differences(first, kAreaLeft, kAreaTop, kAreaRight, kAreaBottom);
    EXPECT_GT(differing, 0) << "the wire marks moved";
    EXPECT_LT(differing, 2000) << "only the marks moved";
    EXPECT_FALSE(NothingDrawn(Snapshot("after.png"))) << "the drawing is painted after the run";
}

namespace {

// The numbers of a key of the machine settings file ("KEY = a,b,c").
std::vector<double> SettingsNumbers(const std::string &text, const std::string &key) {
    std::vector<double> numbers;
    size_t at = text.find("\n" + key + " ");
    if (at == std::string::npos) return numbers;
    size_t eq = text.find('=', at);
    size_t end = text.find('\n', eq);
    std::string values = text.substr(eq + 1, end - eq - 1);
    for (size_t p = 0; p < values.size();) {
        size_t comma = values.find(',', p);
        numbers.push_back(std::atof(values.substr(p, comma - p).c_str()));
        if (comma == std::string::npos) break;
        p = comma + 1;
    }
    return numbers;
}

} // namespace

// d: a cut through the external cut program on the simulated machine: "cut.dat" is written, the
// run ends, the position display shows where the machine ended and the machine settings
// written at exit hold that position.
TEST_F(Scenario, ACutThroughTheExternalCutProgramEndsWhereTheMachineStands) {
    Write("wing.tkx", DrawingOf({kWing}, false, Path("made.tkx")));
    std::filesystem::copy_file(BuiltCutProgram(), Path("CUT.EXE")); // the default cut program
    Script script;
    script.Wait(200);
    OpenDrawing(script, "wing.tkx");
    MachineItem(script, kCutItem)
        .Wait(kLongerThanTheCutMs)
        .Snapshot("cut.png")
        .Key(keys::kAltF4)
        .Wait(300);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Exists("cut.dat"));
    EXPECT_TRUE(Shown("Schneide Objekt 1 (Ebene 1)", "cut.png"));
    std::vector<TracedText> shownA = Find("A X:");
    ASSERT_GE(shownA.size(), 2u);
    bool moved = std::any_of(shownA.begin(), shownA.end(),
                             [&](const TracedText &t) { return t.text != shownA.back().text; });
    EXPECT_TRUE(moved) << "the position display followed the machine during the run";
    // The position at the end, as the machine settings file keeps it, in mm of the first axis
    // scale.
    const std::string settings = Read("D8IVU.POS");
    std::vector<double> steps = SettingsNumbers(settings, "ABS");
    std::vector<double> perMm = SettingsNumbers(settings, "STEP_MM");
    ASSERT_GE(steps.size(), 4u) << settings;
    ASSERT_GE(perMm.size(), 2u) << settings;
    char expected[80];
    std::snprintf(expected, sizeof expected, "A X: %07.3f Y: %07.3f", steps[0] / perMm[0],
                  steps[1] / perMm[1]);
    EXPECT_EQ(shownA.back().text, expected);
    std::vector<TracedText> shownB = Find("B X:");
    ASSERT_FALSE(shownB.empty());
    std::snprintf(expected, sizeof expected, "B X: %07.3f Y: %07.3f", steps[2] / perMm[0],
                  steps[3] / perMm[1]);
    EXPECT_EQ(shownB.back().text, expected);
}

// b: a point list imported through the import filter becomes the drawing's outline: the status
// line gives its size, the title its name, the drawing saved at the end holds it, and the
// drawing window shows it.
TEST_F(Scenario, APointListImportedThroughTheFilterIsTheDrawingsOutline) {
    Fresh(); // the first start finds the filter modules and lists them in the settings file
    Write("wing.pts", "J8PTS 1\ncontour 1\n20 20\n180 30\n180 60\n20 80\n20 20\nend\n");
    Script script;
    script.Wait(200)
        .Key(keys::kEnter) // the settings file is made
        .Wait(200)
        .Key(keys::kEnter) // the machine settings take their defaults
        .Wait(200)
        .Key(keys::Alt('d'))
        .Wait(100)
        .Key(0x1769) // i: "Importieren..."
        .Wait(300)
        .Snapshot("filters.png")
        .Click(203, 343) // OK: the only filter, "Punktliste"
        .Wait(300);
    TypeName(script, "wing.pts")
        .Key(keys::kEnter)
        .Wait(300)
        .Snapshot("parameters.png")
        .Click(175, 388) // OK: the filter's parameters as they are
        .Wait(500)
        .Snapshot("imported.png")
        .Key(keys::kAltF4) // the new drawing is offered for saving: yes
        .Wait(300)
        .Key(keys::kEnter)
        .Wait(300);
    TypeName(script, "wing.tkx").Key(keys::kEnter).Wait(500);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Punktliste", "filters.png"));
    EXPECT_TRUE(Shown("Punktliste : wing", "parameters.png"));
    // 160 by 60 units of 0.025 mm.
    EXPECT_TRUE(Shown("Zeichnung: B 4.00  H 1.50 mm", "imported.png"));
    EXPECT_TRUE(Shown("WING.TKX", "imported.png"));
    ASSERT_TRUE(Exists("wing.tkx"));
    elementList.Clear();
    layerList.Clear();
    {
        j8ifstream in(Path("wing.tkx").string().c_str());
        ASSERT_TRUE(in.Good());
        ASSERT_TRUE(IsDrawingHeader(in.HeaderText()));
        EXPECT_EQ(ReadDrawingChunks(in), 1);
    }
    ASSERT_EQ(elementList.Count(), 1);
    Element *outline = elementList.FirstElement();
    EXPECT_EQ(outline->contour.Count(), 5);
    EXPECT_NEAR(outline->box.right - outline->box.left, 4.0f, 0.001f);
    EXPECT_NEAR(outline->box.top - outline->box.bottom, 1.5f, 0.001f);
    elementList.Clear();
    layerList.Clear();
    ASSERT_FALSE(NothingDrawn(Snapshot("imported.png")))
        << "the drawing window paints nothing of the imported drawing";
}
