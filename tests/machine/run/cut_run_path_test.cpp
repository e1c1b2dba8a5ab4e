// Path moves of the cut run: records, pieces, refusals, preview time.
#include "cut_run_fixture.h"

namespace {

class CutPathTest : public CutRunFixture {
protected:
    // The tests call PathMove without a cut run around it, so the program is opened here. Starting
    // at 0 makes the targets equal the distances moved.
    void SetUp() override {
        CutRunFixture::SetUp();
        for (int i = 0; i < 4; ++i)
            hw->position[i] = 0;
        hw->travelLimit[0] = hw->travelLimit[2] = 1000000;
        hw->wireGuideDistance = 5000; // 500,000 steps
        ASSERT_EQ(cutProgram.Open(), CutFileError::None);
    }
    void TearDown() override {
        // A test that never calls Written still has its program open at this point.
        cutProgram.Abandon();
        CutRunFixture::TearDown();
    }
    // Finishing adds the closing heat-off, which is taken away again so that only the test's own
    // records are left. Call it once, after the last move.
    std::vector<CutRecord> Written() {
        EXPECT_EQ(cutProgram.Finish(), CutFileError::None);
        std::vector<CutRecord> r = Records();
        r.pop_back(); // the closing heat-off
        return r;
    }
};

TEST_F(CutPathTest, LongMoveIsWrittenInPieces) {
    // An axis given as -1 stays where it is. The first piece is a quarter of the way, 62500 steps;
    // the remaining 187500 are split into two pieces of 93750.
    EXPECT_EQ(PathMove(*hw, 250000, -1, -1, -1, 300, MOVE_AT_FACES), 1);
    std::vector<CutRecord> r = Written();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].target[0], 62500);
    EXPECT_EQ(r[1].target[0], 156250);
    EXPECT_EQ(r[2].target[0], 250000);
    for (const CutRecord &m : r) {
        EXPECT_EQ(m.target[1], 0);
        EXPECT_EQ(m.moveFlags, MOVE_AT_FACES);
        EXPECT_EQ(m.speed, 300.0f);
    }
    EXPECT_EQ(hw->position[0], 250000);
}

TEST_F(CutPathTest, PositioningSpeedIsMarked) {
    struct Case {
        uint16_t speed;
        uint8_t flags;
    };
    hw->maxSpeedX = 800;
    hw->maxSpeedY = 900;
    // The lower of the two maximum speeds is enough: 800 reaches only that of X and is marked like
    // 900, while 500 is not.
    for (const Case c : {Case{900, 0x04}, Case{800, 0x04}, Case{500, 0x00}}) {
        PathMove(*hw, hw->position[0] + 100, -1, -1, -1, c.speed, 0);
    }
    std::vector<CutRecord> r = Written();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].moveFlags, 0x04);
    EXPECT_EQ(r[1].moveFlags, 0x04);
    EXPECT_EQ(r[2].moveFlags, 0x00);
}

TEST_F(CutPathTest, WireLongerThanTheGuidesIsRefused) {
    struct Case {
        int32_t xa;
        int result;
    };
    // XC is held at 0, so XA alone sets the spread between the towers: exactly the guide distance
    // passes, one step more is refused.
    for (const Case c : {Case{500000, 1}, Case{500001, 0}}) {
        SCOPED_TRACE(c.xa);
        messages.Reset();
        // A refusal leaves these flags set, so they are cleared before each case.
        RunStateClear(RUN_STOP | RUN_LIMIT_ERROR);
        hw->position[0] = hw->position[2] = 0;
        EXPECT_EQ(PathMove(*hw, c.xa, -1, 0, -1, 300, 0), c.result);
        EXPECT_EQ(messages.Count(15), 1 - c.result);
        if (!c.result) {
            EXPECT_EQ(messages.Transcript().back().text, "XA");
            EXPECT_TRUE(RunStateHas(RUN_STOP | RUN_LIMIT_ERROR));
        }
    }
}

TEST_F(CutPathTest, PreviewOnlyAddsThePathTime) {
    previewPass = true;
    sharedData.pathTimeAccumulator = 0;
    // 10 mm at 600 mm/min: one second.
    EXPECT_EQ(PathMove(*hw, 1000, -1, 1000, -1, 600, 0), 1);
    previewPass = false;
    // 1193180 ticks of the PC timer make one second.
    EXPECT_EQ(sharedData.pathTimeAccumulator, uint64_t(1193180));
    EXPECT_TRUE(Written().empty());
}

} // namespace

namespace {

class CutPathSimTest : public CutRunFixture {};

TEST_F(CutPathSimTest, MouseJogEndsWhenTheButtonIsLetGo) {
    struct Case {
        const char *name;
        bool buttonHeld;
        int result;
    };
    // With the button held the move reaches its target and returns 1; let go, it returns 0 short
    // of the target.
    for (const Case c : {Case{"held", true, 1}, Case{"let go", false, 0}}) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 4; ++i)
            hw->position[i] = 10000;
        RunStateSet(RUN_SIMULATION | RUN_MOUSE_JOG);
        pathMoveState.jogButtonActive = true;
        sharedData.mouseButtons.store(c.buttonHeld ? 0x01 : 0x00);
        EXPECT_EQ(PathMove(*hw, 11000, -1, 11000, -1, 300, 0), c.result);
        EXPECT_EQ(hw->position[0] == 11000, c.result == 1);
        EXPECT_FALSE(RunStateHas(RUN_JOG_END));
        pathMoveState.jogButtonActive = false;
        RunStateClear(RUN_SIMULATION | RUN_MOUSE_JOG);
    }
}

} // namespace
