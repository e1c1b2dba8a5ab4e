// A real run handed to the external cut program link.
#include "cut_run_fixture.h"
#include "machine/cut_link.h"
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

} // namespace
