// The position on disk: "D8IVU.POS" holds the position after every move and the mark of a move
// under way while one runs, a start after a move under way knows the position is uncertain,
// and a disk that refuses the file is told once.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "document/profile.h"
#include "machine/jog.h"
#include "machine/motion.h"
#include "machine/reference_run.h"
#include "machine_fixture.h"
#include "platform/pc/input_pump.h"
#include "support/message_log.h"

namespace {

struct KeptPosition {
    std::vector<int32_t> abs; // XA YA XB YB rotary
    int mark = -1;            // -1: no mark in the file
};

KeptPosition ReadKept() {
    KeptPosition kept;
    ProFile p("D8IVU.POS");
    p.SetSection("POSITIONEN");
    p.SetKey("ABS");
    for (int i = 0; i < 5; ++i) {
        int32_t v = -1;
        p.GetLong(v);
        kept.abs.push_back(v);
    }
    uint16_t mark = 0xFFFF;
    p.SetKey("BEWEGUNG");
    p.GetWord(mark);
    kept.mark = mark == 0xFFFF ? -1 : mark;
    return kept;
}

// What the file held the first time the move loop read the keyboard.
KeptPosition duringTheMove;
bool seen = false;
void LookAtTheFile() {
    if (seen) return;
    seen = true;
    duringTheMove = ReadKept();
}

class PositionFile : public HwMachineTest {
protected:
    MessageLog messages;
    void SetUp() override {
        HwMachineTest::SetUp();
        messages.Reset();
        hw->Init();
        hw->position[0] = 100;
        hw->position[1] = 200;
        hw->position[2] = 300;
        hw->position[3] = 400;
        hw->rotaryPosition = 7;
        for (int i = 0; i < 4; ++i)
            sharedData.axisStepCounters[i].store(hw->position[i]);
        ASSERT_TRUE(hw->SaveSettings());
        seen = false;
        SetInputPoller(LookAtTheFile);
    }
    void TearDown() override {
        SetInputPoller(nullptr);
        EndMotion(*hw, 0);
        HwMachineTest::TearDown();
    }
};

} // namespace

// Every kind of move: while it runs the file holds the position it started from with the mark;
// when it has ended, the position it reached without the mark.
TEST_F(PositionFile, HoldsTheMarkDuringEveryMoveAndThePositionAfterIt) {
    struct Case {
        const char *name;
        std::function<void(HW &)> move;
    } cases[] = {
        {"move", [](HW &hw) { MoveTo(hw, 1100, 1200, 1300, 1400, 500); }},
        {"rotary move", [](HW &hw) { MoveRotary(hw, 1207, 20.0f); }},
        {"jog", [](HW &hw) { JogSteps(hw, 400, 1, 0, 1, 0, 500); }},
        {"reference run", [](HW &hw) { ReferenceRun(hw); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> before = {hw->position[0], hw->position[1], hw->position[2],
                                       hw->position[3], hw->rotaryPosition};
        seen = false;
        c.move(*hw);
        RunStateClear(RUN_STOP | RUN_LIMIT_ERROR | RUN_INPUT_ERROR);
        ASSERT_TRUE(seen) << "the move never read the keyboard";
        EXPECT_EQ(duringTheMove.abs, before);
        EXPECT_EQ(duringTheMove.mark, 1);
        KeptPosition after = ReadKept();
        std::vector<int32_t> now = {hw->position[0], hw->position[1], hw->position[2],
                                    hw->position[3], hw->rotaryPosition};
        EXPECT_NE(now, before) << "the machine did not move";
        EXPECT_EQ(after.abs, now);
        EXPECT_EQ(after.mark, 0);
    }
}

// The settings written while a move is under way (a program that ends in the middle of one)
// keep the mark; the next start knows that the position is uncertain. A file without the mark,
// or with it cleared, starts as ever.
TEST_F(PositionFile, AStartAfterAnEndDuringAMoveKnowsThePositionIsUncertain) {
    {
        MoveUnderWay move(*hw);
        ASSERT_TRUE(hw->SaveSettings());
        EXPECT_EQ(ReadKept().mark, 1);
    }
    EXPECT_EQ(ReadKept().mark, 0);

    struct Case {
        const char *mark; // the line in POSITIONEN, or none
        bool uncertain;
    } cases[] = {{"BEWEGUNG = 1", true}, {"BEWEGUNG = 0", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mark);
        std::string text = std::string("[POSITIONEN]\r\nABS = 1,2,3,4,0\r\n") + c.mark +
                           "\r\n[EINSTELLUNGEN]\r\n[IO_KARTE]\r\n[GENERAL]\r\n";
        SettingsTempDir::Write("D8IVU.POS", text);
        HW started(MachineDevices{&recorder, &clock, &pci});
        started.saveSettingsAtExit = false;
        EXPECT_EQ(started.positionUncertainAtStart, c.uncertain);
        EXPECT_EQ(started.position[0], 1);
    }
}

// A disk that refuses the file: message 7 once, not after every move; the file stays as it was.
// Once a write succeeds again, a new failure is told again.
TEST_F(PositionFile, AFailedWriteIsToldOnce) {
    KeptPosition start = ReadKept();
    // The temporary file beside it cannot be made.
    std::filesystem::create_directory("D8IVU.POS.$$$");
    for (int i = 1; i <= 3; ++i) {
        MoveTo(*hw, hw->position[0] + 100 * i, hw->position[1], hw->position[2], hw->position[3],
               500);
    }
    EXPECT_EQ(messages.Count(7), 0) << "told while the moves held the keyboard";
    EndMotion(*hw, 0);
    EXPECT_EQ(messages.Count(7), 1);
    EXPECT_EQ(ReadKept().abs, start.abs);
    EXPECT_FALSE(hw->SaveSettings());
    EXPECT_EQ(messages.Count(7), 1);

    std::filesystem::remove("D8IVU.POS.$$$");
    MoveTo(*hw, hw->position[0] + 100, hw->position[1], hw->position[2], hw->position[3], 500);
    EXPECT_EQ(ReadKept().abs[0], hw->position[0]);
    std::filesystem::create_directory("D8IVU.POS.$$$");
    MoveTo(*hw, hw->position[0] + 100, hw->position[1], hw->position[2], hw->position[3], 500);
    EndMotion(*hw, 0);
    EXPECT_EQ(messages.Count(7), 2);
    std::filesystem::remove("D8IVU.POS.$$$");
}
