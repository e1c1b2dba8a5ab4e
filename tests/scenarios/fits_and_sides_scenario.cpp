// What the drawing window shows and what the program keeps agree with the drawing itself: the
// ruler's labels with the pointer's position, a message with a long path with the screen, and a
// drawing mirrored within its block with the side its kerf asks for.
#include "squares_scenario.h"

#include <cstdlib>
#include <filesystem>

#include "document/orientation.h"

namespace {

// The horizontal ruler's strip on the screen (the main window's layout, resources/
// main_window.res): 17 pixels from line 43, right of the vertical ruler.
constexpr int kRulerTop = 43, kRulerBottom = 59, kAreaLeft = 17, kAreaRight = 583;

bool IsNumber(const std::string &text) {
    if (text.empty()) return false;
    char *end = nullptr;
    std::strtod(text.c_str(), &end);
    return end && *end == 0;
}

} // namespace

// The pointer on a labelled tick of the ruler: the status line gives the label's value, within
// a pixel, after the open's fit.
TEST_F(Scenario, ThePointerOnALabelledTickReadsTheLabel) {
    const std::string drawing = ScenarioDataFile("view_pair.tkx");
    ASSERT_FALSE(drawing.empty());
    Write("pair.tkx", drawing);
    Script look;
    look.Wait(200);
    OpenDrawing(look, "pair.tkx").Snapshot("open.png").Key(keys::kAltF4);
    RunResult run = Run(look);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The ruler's labels after the open, each standing 3 pixels right of its tick.
    std::vector<TracedText> labels;
    for (const TracedText &t : Texts())
        if (t.snapshotsBefore == 0 && t.y >= kRulerTop && t.y <= kRulerBottom &&
            t.x > kAreaLeft + 3 && t.x < kAreaRight - 40 && IsNumber(t.text))
            labels.push_back(t);
    // The last paint of the ruler holds the labels of the fitted view.
    std::vector<TracedText> last;
    for (auto t = labels.rbegin(); t != labels.rend(); ++t) {
        if (!last.empty() && t->x >= last.back().x) break;
        last.push_back(*t);
    }
    ASSERT_GE(last.size(), 3u) << "no labels on the ruler";
    const double step = std::atof(last[0].text.c_str()) - std::atof(last[1].text.c_str());
    const double pixels = last[0].x - last[1].x;
    ASSERT_GT(pixels, 0);
    const double mmPerPixel = step / pixels;

    Script script;
    script.Wait(200);
    OpenDrawing(script, "pair.tkx");
    for (size_t i = 0; i < last.size(); ++i)
        script.Move(last[i].x - 3, 250).Wait(200).Snapshot("tick" + std::to_string(i) + ".png");
    script.Key(keys::kAltF4);
    run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (size_t i = 0; i < last.size(); ++i) {
        // The status line's position "x, y" drawn while the pointer stood there.
        std::string shown;
        for (const TracedText &t : Texts())
            if (t.snapshotsBefore == int(i) && t.text.find(',') != std::string::npos && t.y > 420)
                shown = t.text;
        SCOPED_TRACE("label " + last[i].text);
        ASSERT_FALSE(shown.empty()) << "no position in the status line";
        const double x = std::atof(shown.c_str());
        EXPECT_NEAR(x, std::atof(last[i].text.c_str()), std::fabs(mmPerPixel) * 1.01) << shown;
    }
}

// "Die Datei ... ist keine Zeichnung dieses Programms" with a path of 26 characters: the message
// window and every line of its text stand on the screen.
TEST_F(Scenario, AMessageWithALongPathFitsTheScreen) {
    std::filesystem::create_directories(Path("ZEICHNUN") / "FLUEGELA");
    Write("ZEICHNUN/FLUEGELA/LAST.TKX", "J8TKX V3.1/V4R6" + std::string("\0\x10\0\0\0\x07", 6));
    const std::string path = "ZEICHNUN\\FLUEGELA\\LAST.TKX";
    ASSERT_EQ(path.size(), 26u);
    std::string settings = Read("D8IVU.CFG");
    const size_t eq = settings.find('=', settings.find("GRUNDEINSTELLUNGEN"));
    ASSERT_NE(eq, std::string::npos);
    settings.replace(eq + 2, 16, "0000000000000001"); // open the last drawing at the start
    Write("D8IVU.CFG", settings + "[LastUsed]\r\n1 = " + path + "\r\n");
    RunResult run =
        Run(Script().Wait(300).Snapshot("told.png").Key(keys::kEnter).Wait(200).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Die Datei " + path, "told.png"));
    EXPECT_TRUE(Shown("Programms", "told.png"));
    for (const TracedText &t : Texts()) {
        if (t.snapshotsBefore != 0) continue;
        EXPECT_GE(t.x, 0) << t.text;
        EXPECT_LE(t.x + t.width, 640) << t.text;
    }
}

// A grid step in the settings file that no grid can have, with the grid shown: the start
// reports the file as damaged, keeps it, draws the drawing window and writes the default step
// back.
TEST_F(Scenario, AGridStepNoGridCanHaveIsRefusedAtTheStart) {
    const std::string first = Read("D8IVU.CFG"); // as the first start writes it
    for (const char *step : {"1e20", "nan", "99999999999999999999"}) {
        std::string settings = first;
        const std::string key = "RASTER               = 1.000,1.000,0";
        const size_t at = settings.find(key);
        ASSERT_NE(at, std::string::npos) << settings;
        settings.replace(at, key.size(),
                         std::string("RASTER               = ") + step + ",1.000,1");
        Write("D8IVU.CFG", settings);
        std::filesystem::remove(Path("D8IVU.BAD"));
        RunResult run = Run(Script()
                                .Wait(200)
                                .Snapshot("told.png")
                                .Key(keys::kEnter)
                                .Wait(300)
                                .Snapshot("main.png")
                                .Key(keys::kAltF4),
                            {}, {}, 30);
        SCOPED_TRACE(step);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(Shown("Die Einstellungsdatei D8IVU.CFG ist beschädigt", "told.png"));
        EXPECT_TRUE(Shown("Datei", "main.png", true)) << "the main window follows";
        EXPECT_EQ(Read("D8IVU.BAD"), settings);
        EXPECT_NE(Read("D8IVU.CFG").find("RASTER               = 1.000,1.000,1"),
                  std::string::npos);
    }
}

// Ctrl+B mirrors the drawing within its block. A 20 mm square with an outside kerf of 1 mm, cut
// before (so its file knows which way it runs), so mirrored and then simulated, is saved with
// its wire path outside it: 22 mm wide.
TEST_F(CutWayScenario, AMirroredDrawingKeepsItsKerfOutside) {
    elementList.Clear();
    layerList.Clear();
    CutElement *square = Square(20, 10, 20);
    square->heat = 2.0f;
    square->speed = 200;
    ContourOrientation(*square);
    ASSERT_TRUE(square->flags & OF_COUNTERCLOCKWISE);
    UseScenarioMaterial();
    SaveInScenarioBlock(Saved());
    Script script;
    script.Wait(500)
        .Snapshot("opened.png")
        .Key(0x3002) // Ctrl+B: mirror the drawing within the block
        .Wait(300)
        .Snapshot("mirrored.png")
        .Key(keys::Alt('m'))
        .Wait(100)
        .Key(0x1769) // i: "Schnitt simulieren"
        .Wait(400000)
        .Key(keys::Alt('d'))
        .Wait(100)
        .Key(0x1F73) // s: "Speichern"
        .Wait(500)
        .Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("SQUARES.TKX", "opened.png"));
    ASSERT_TRUE(ReadBack(Saved()));
    CutElement *e = NumberedElement(0);
    ASSERT_NE(e, nullptr);
    // Mirrored within the block: x runs from a + b - 40 to a + b - 20.
    const float ab = workpieceBlock.ALowerLeft().x + workpieceBlock.ALowerRight().x;
    EXPECT_NEAR(e->box.left, ab - 40, 1e-3);
    EXPECT_NEAR(e->box.right, ab - 20, 1e-3);
    ASSERT_GT(e->kerfPath.Count(), 3) << "the simulation prepared the wire path";
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (gpoint *p = e->kerfPath.First(); p; p = p->Next()) {
        left = std::min(left, p->x), right = std::max(right, p->x);
        bottom = std::min(bottom, p->y), top = std::max(top, p->y);
    }
    EXPECT_NEAR(right - left, 22.0f, 1e-3);
    EXPECT_NEAR(top - bottom, 22.0f, 1e-3);
    EXPECT_NEAR(left, ab - 41, 1e-3);
}
