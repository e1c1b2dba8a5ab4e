// The program's own input poller on the headless screen over the simulated machine: with it
// installed, a direct move and a simulated path move read the screen's input script while they
// run, so that Esc in the middle of them stops them, and a jog loop's bridge hands the poller
// back when it ends.
#include "ui/machine_loop_input.h"

#include "machine/cut_path.h"
#include "machine/hw.h"
#include "machine/motion.h"
#include "machine/shared_data.h"
#include "platform/pc/input_pump.h"
#include "tests/app/ui/machine_ui_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kStart = 20000;  // steps on every axis
constexpr int32_t kTarget = 60000; // far enough for a move of several seconds

class InputPoller : public MachineUiTest {
protected:
    void SetUp() override {
        MachineUiTest::SetUp();
        StartMachineAt(kStart);
        BiosClearKeys();
        InstallMachineInputPoller();
    }
    void TearDown() override {
        RemoveMachineInputPoller();
        BiosClearKeys();
        RunStateClear(RUN_STOP | RUN_SIMULATION);
        MachineUiTest::TearDown();
    }
    int MoveAll(uint16_t speed) {
        return MoveTo(*machineObject, kTarget, kTarget, kTarget, kTarget, speed);
    }
};

// Esc one second into a move stops it on the way; the position is the machine's.
TEST_F(InputPoller, EscDuringADirectMoveStopsIt) {
    Script("wait 1000\nkey 0x011B\n");
    EXPECT_EQ(MoveAll(300), 0);
    EndMotion(*machineObject, 0);
    int32_t reached = machineObject->position[0];
    EXPECT_GT(reached, kStart);
    EXPECT_LT(reached, kTarget);
    EXPECT_EQ(sim.Position(0), reached);
    EXPECT_TRUE(screen.ScriptDone());
}

// Without Esc the same move goes its whole way: what stopped it was the key.
TEST_F(InputPoller, WithoutEscTheMoveGoesItsWholeWay) {
    Script("wait 1000\nkey 0x3920\n"); // a space is no stop for a direct move
    EXPECT_EQ(MoveAll(300), 1);
    EndMotion(*machineObject, 0);
    EXPECT_EQ(machineObject->position[0], kTarget);
}

// A simulated path move reads the same script through the BIOS queue.
TEST_F(InputPoller, EscDuringASimulatedMoveStopsIt) {
    RunStateSet(RUN_SIMULATION);
    machineObject->simulationSpeed = 50; // scaled real time: the machine's clock goes on
    Script("wait 500\nkey 0x011B\n");
    EXPECT_EQ(PathMove(*machineObject, kTarget, kTarget, kTarget, kTarget, 300, 0), 0);
    int32_t reached = machineObject->position[0];
    EXPECT_GT(reached, kStart);
    EXPECT_LT(reached, kTarget);
}

// A jog loop's bridge leaves the program's poller in force when it ends.
TEST_F(InputPoller, TheBridgeOfAJogLoopHandsThePollerBack) {
    { MachineInputBridge bridge; }
    Script("key 0x011B\n");
    PollInput();
    EXPECT_EQ(BiosReadKey(), 0x011B);
}

// Ctrl and Alt reach the motion code's handler, but they are no keys of the BIOS queue.
TEST_F(InputPoller, ShiftKeysDoNotFillTheBiosQueue) {
    Script("shift 0x04\nkey 0x011B\n");
    PollInput();
    PollInput();
    EXPECT_EQ(BiosReadKey(), 0x011B);
    EXPECT_EQ(BiosKeyWaiting(), 0);
}

} // namespace
