// A real run handed to the external cut program link.
#include "cut_run_fixture.h"
#include "machine/cut_link.h"
#include "machine/jog.h"
#include "machine/run_block.h"

namespace {

// Starts nothing: it reads the program as the external program would and leaves the machine
// at the positions it reports.
class ReadingLauncher : public CutProgramLauncher {
public:
    bool MapBlock(std::string &addressText) override {
        addressText = "1";
        return true;
    }
    bool OpenCallback(uint16_t &segment, uint16_t &offset) override {
        segment = offset = 0;
        return false;
    }
    int StartAndWait(const std::string &, const std::vector<std::string> &, CutSharedBlock &block,
                     const std::function<void()> &, int &) override {
        std::ifstream in(kCutProgramName, std::ios::binary);
        program.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        startPositions.assign(block.positions, block.positions + 4);
        for (int i = 0; i < 4; ++i)
            block.positions[i] = 12345 + i;
        ++starts;
        return 0;
    }
    void CloseCallback(uint16_t, uint16_t) override {}
    void UnmapBlock() override {}

    int starts = 0;
    std::vector<uint8_t> program;
    std::vector<int32_t> startPositions;
};

class CutRunLinkTest : public CutRunFixture {};

TEST_F(CutRunLinkTest, RealRunIsHandedToTheLinkWithItsProgramAndBlock) {
    Add(1, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 2.0f, 200);
    ReadingLauncher launcher;
    CutLink link(*hw, cutSharedBlock, cutProgram, launcher);
    LinkCutProgramRunner runner(link);
    cutRunState.runner = &runner;
    CutRun(*hw, CMD_CUT_RUN);
    ASSERT_EQ(launcher.starts, 1);
    // The external program found a complete program and the machine where the run began.
    CutProgramReadResult r = ReadCutProgram(launcher.program.data(), launcher.program.size());
    EXPECT_EQ(r.error, CutProgramError::None);
    EXPECT_GT(r.records.size(), 5u);
    EXPECT_EQ(launcher.startPositions, (std::vector<int32_t>{10000, 10000, 10000, 10000}));
    // The machine takes over where the external program left it.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(hw->position[i], 12345 + i);
    EXPECT_EQ(standInCutProgramRunner.calls, 0);
}

// The drawing view's mapping reaches the run block through the view's marker source: the
// external program draws the wire marks with it, and with a scale of 0 draws none.
bool ViewOfTheDrawing(MarkerView &view) {
    view = MarkerView{2.0f, 15.0f, -200.0f, 0, 0, 600, 400, 0};
    return true;
}

TEST_F(CutRunLinkTest, RealRunGivesTheBlockTheDrawingViewsMapping) {
    struct Case {
        bool view, markers;
        float scale, offsetX, offsetY;
    } cases[] = {
        {true, true, 2.0f, 15.0f, -200.0f},
        {true, false, 0.0f, 15.0f, -200.0f}, // no marks in real mode: the view still passed on
        {false, true, 0.0f, 0.0f, 0.0f},     // no drawing view
    };
    Add(1, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 2.0f, 200);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.view) + " " + std::to_string(c.markers));
        cutSharedBlock = CutSharedBlock{};
        cutSharedBlock.viewScale = cutSharedBlock.viewOffsetX = cutSharedBlock.viewOffsetY = -1.0f;
        markerViewSource = c.view ? ViewOfTheDrawing : nullptr;
        sharedData.isrMarkersEnabled = c.markers ? 1 : 0;
        CutRun(*hw, CMD_CUT_RUN);
        markerViewSource = nullptr;
        EXPECT_EQ(cutSharedBlock.viewScale, c.scale);
        EXPECT_EQ(cutSharedBlock.viewOffsetX, c.offsetX);
        EXPECT_EQ(cutSharedBlock.viewOffsetY, c.offsetY);
    }
    EXPECT_EQ(standInCutProgramRunner.calls, 3);
}

} // namespace

namespace {

// A heat above what the machine sets (a material typed in percent) stops the run before the cut
// program is written or started, with the value and the layer named; the block trim checks the
// current material's heat the same way.
TEST_F(CutRunLinkTest, AnImpossibleHeatIsRefusedBeforeTheCutProgramStarts) {
    struct Case {
        const char *name;
        float heat; // of the element on layer 3
        const char *materialHeat;
        int16_t code;
        int message;       // 0: none
        const char *shown; // the message's arguments
    } cases[] = {
        {"element at 40", 40.0f, "2.5", CMD_CUT_RUN, 69, "40.00 3"},
        {"element at 6.01", 6.01f, "2.5", CMD_CUT_RUN, 69, "6.01 3"},
        {"element at 6", 6.0f, "2.5", CMD_CUT_RUN, 0, ""},
        {"trim with a material at 60", 2.0f, "60", CMD_CUT_TRIM_LEFT, 68, "60.00"},
    };
    for (const Case &c : cases) {
        elementList.Clear();
        layerList.Clear();
        messages.Reset();
        std::remove(kCutProgramName);
        currentMaterial.SetField(2, c.materialHeat);
        Add(3, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, c.heat, 200);
        ReadingLauncher launcher;
        CutLink link(*hw, cutSharedBlock, cutProgram, launcher);
        LinkCutProgramRunner runner(link);
        cutRunState.runner = &runner;
        CutRun(*hw, c.code);
        cutRunState.runner = nullptr;
        const bool refused = c.message != 0;
        EXPECT_EQ(launcher.starts, refused ? 0 : 1) << c.name;
        EXPECT_EQ(messages.Count(68) + messages.Count(69), refused ? 1 : 0) << c.name;
        if (refused) {
            EXPECT_EQ(messages.Count(int16_t(c.message)), 1) << c.name;
            ASSERT_FALSE(messages.Transcript().empty()) << c.name;
            EXPECT_EQ(messages.Transcript().back().text, c.shown) << c.name;
            EXPECT_FALSE(std::filesystem::exists(kCutProgramName)) << c.name;
        }
    }
}

} // namespace
