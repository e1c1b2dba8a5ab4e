// The cut way and the element tools, used with the mouse in the running program: the cut-way
// tool shows and edits the lead-ins and the links between objects, the cut-direction tool sets
// a contour's start, the pairing tool links two contours as A and B, and the element-information
// tool shows an object's information.
#include "scenario.h"

#include <cmath>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/j8stream.h"
#include "document/layer.h"

namespace {

CutElement *Square(float x, float y, float side) {
    auto *e = new CutElement;
    for (auto [px, py] :
         {std::pair{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}})
        e->AddPoint(px, py);
    e->Close();
    e->flags |= OF_KERF_OUTSIDE | OF_CHANGED;
    e->SetLayer(1);
    elementList.Add(e);
    return e;
}

// Two squares in a block, each with a lead-out, saved as the user brings them.
void WriteTwoSquares(const std::filesystem::path &path) {
    elementList.Clear();
    layerList.Clear();
    for (float x : {20.0f, 80.0f}) {
        CutElement *e = Square(x, 10, 30);
        e->leadOut.Add(new gpoint(x, 10));
        e->leadOut.Add(new gpoint(x + 5, 2));
    }
    workpieceBlock.SetFaces(150, 60, 150, 60, 0, 0);
    workpieceBlock.SetRegionCount(1);
    workpieceBlock.length = 300;
    workpieceBlock.faceDistanceA = 100;
    workpieceBlock.clearance = 10;
    ASSERT_EQ(SaveDrawingFile(path.string().c_str()), 1);
    elementList.Clear();
    layerList.Clear();
}

// The saved drawing read back into this process.
bool ReadBack(const std::filesystem::path &path) {
    elementList.Clear();
    layerList.Clear();
    j8ifstream in(path.string().c_str());
    return in.Good() && ReadDrawingChunks(in) == 1;
}

CutElement *NumberedElement(int n) {
    int i = 0;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
        if (i++ == n) return static_cast<CutElement *>(e);
    return nullptr;
}

constexpr int kSaveButtonX = 160, kSaveButtonY = 466; // "Speichern" of the file row
constexpr uint8_t kCtrlHeld = 0x04;

// Ansicht > Weg schneiden: the cut-way tool.
Script &CutWayTool(Script &script) {
    script.Key(keys::Alt('a')).Wait(100);
    for (int i = 0; i < 4; ++i)
        script.Key(keys::kDown);
    return script.Key(keys::kEnter).Wait(500);
}

} // namespace

class CutWayScenario : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        WriteTwoSquares(Path("SQUARES.TKX"));
        std::string cfg = Read("D8IVU.CFG");
        size_t eq = cfg.find('=', cfg.find("GRUNDEINSTELLUNGEN"));
        ASSERT_NE(eq, std::string::npos);
        cfg.replace(eq + 2, 16, "0000000000000001");
        cfg += "\n[LastUsed]\n1 = SQUARES.TKX\n";
        Write("D8IVU.CFG", cfg);
    }
    void TearDown() override {
        elementList.Clear();
        layerList.Clear();
        Scenario::TearDown();
    }
    // Whether exactly this text was drawn in the last run.
    bool Drawn(const std::string &text) const {
        for (const TracedText &t : Find(text))
            if (t.text == text) return true;
        return false;
    }
    // Where a world point of side A lies on the screen, from the marks the cut way draws: the
    // start mark "S" stands left of the layer's start point, the objects' labels beside their
    // first points, 60 mm apart. False when the drawing is not on the screen.
    bool LearnView() {
        RunResult run = Run(CutWayTool(Script().Wait(500)).Snapshot("view.png").Key(keys::kAltF4));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<TracedText> start = Find("S"), one = Find("1A"), two = Find("2A");
        auto exact = [](std::vector<TracedText> &v, const char *t) {
            std::erase_if(v, [&](const TracedText &x) { return x.text != t; });
            return !v.empty();
        };
        if (!exact(start, "S") || !exact(one, "1A") || !exact(two, "2A")) return false;
        scale = float(two.back().x - one.back().x) / 60.0f;
        if (scale <= 0) return false;
        const TracedText &s = start.back();
        const CornerPoint corner = workpieceBlock.ALowerLeft();
        startX = float(s.x + s.width + 4);
        startY = float(s.y + 3);
        startWorldX = corner.x - 5;
        startWorldY = corner.y + 5;
        return true;
    }
    int X(float x) const { return int(std::lround(startX + (x - startWorldX) * scale)); }
    int Y(float y) const { return int(std::lround(startY - (y - startWorldY) * scale)); }
    // A Ctrl+click on square 1's lower right corner starts a path; it goes towards square 2.
    Script &StartPathFromSquareOne(Script &script) {
        return CutWayTool(script.Wait(500))
            .Line("shift 4")
            .Click(X(50), Y(10))
            .Line("shift 0")
            .Wait(100)
            .Move(X(60), Y(5))
            .Wait(100)
            .Move(X(80), Y(10))
            .Wait(100);
    }
    float scale = 0, startX = 0, startY = 0, startWorldX = 0, startWorldY = 0;
};

// The cut-way tool lays the cut way out on its first paint: the layer's start point becomes the
// block's lower-left corner moved by 5 mm, and only the last object keeps its lead-out. Saved,
// the drawing keeps both.
TEST_F(CutWayScenario, TheCutWayToolSetsTheStartPointAndKeepsOnlyTheLastLeadOut) {
    RunResult run = Run(CutWayTool(Script().Wait(500))
                            .Snapshot("cutway.png")
                            .Click(kSaveButtonX, kSaveButtonY)
                            .Wait(500)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (!Drawn("S")) GTEST_SKIP() << "the drawing is not on the screen";
    ASSERT_TRUE(ReadBack(Path("SQUARES.TKX")));
    EbenenCfg *layer = layerList.Find(1);
    ASSERT_NE(layer, nullptr);
    const CornerPoint corner = workpieceBlock.ALowerLeft();
    EXPECT_FLOAT_EQ(layer->referencePoints[0].x, corner.x - 5);
    EXPECT_FLOAT_EQ(layer->referencePoints[0].y, corner.y + 5);
    ASSERT_NE(NumberedElement(1), nullptr);
    EXPECT_EQ(NumberedElement(0)->leadOut.Count(), 0);
    EXPECT_EQ(NumberedElement(1)->leadOut.Count(), 2);
}

// A path from a kerf point of square 1 to square 2 becomes square 2's lead-in, and square 1's
// contour point leads into square 2; the drawing is modified (the program asks before it ends)
// and keeps both through saving and loading.
TEST_F(CutWayScenario, LinkingSquareOneToSquareTwoGivesSquareTwoItsLeadIn) {
    if (!LearnView()) GTEST_SKIP() << "the drawing is not on the screen";
    Script script;
    RunResult run = Run(StartPathFromSquareOne(script)
                            .Click(X(80), Y(10))
                            .Wait(200)
                            .Key(keys::kAltF4)
                            .Wait(300)
                            .Snapshot("question.png")
                            .Key(keys::kEsc)
                            .Wait(200)
                            .Click(kSaveButtonX, kSaveButtonY)
                            .Wait(500)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ReadBack(Path("SQUARES.TKX")));
    CutElement *one = NumberedElement(0), *two = NumberedElement(1);
    ASSERT_NE(two, nullptr);
    EXPECT_GE(two->leadIn.Count(), 2);
    bool linked = false;
    for (gpoint *p = one->contour.First(); p; p = p->Next())
        if (p->link == two->id) linked = true;
    EXPECT_TRUE(linked);
}

// Esc in the path input leaves the drawing as it was.
TEST_F(CutWayScenario, EscInThePathInputChangesNothing) {
    if (!LearnView()) GTEST_SKIP() << "the drawing is not on the screen";
    Script script;
    RunResult run = Run(StartPathFromSquareOne(script)
                            .Key(keys::kEsc)
                            .Wait(200)
                            .Click(kSaveButtonX, kSaveButtonY)
                            .Wait(500)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ReadBack(Path("SQUARES.TKX")));
    CutElement *one = NumberedElement(0), *two = NumberedElement(1);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->leadIn.Count(), 0);
    for (gpoint *p = one->contour.First(); p; p = p->Next())
        EXPECT_EQ(p->link, 0u);
}
