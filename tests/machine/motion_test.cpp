// Direct moves on the simulated machine in virtual time, exact to the tick.
#include "machine/motion.h"

#include "machine/port_output.h"
#include "machine/ramp.h"
#include "machine/switch_inputs.h"
#include "machine_fixture.h"
#include "support/message_log.h"

namespace {

class Motion : public HwMachineTest {
protected:
    MessageLog messages;
    void SetUp() override {
        HwMachineTest::SetUp();
        messages.Reset();
        edgeHitCount = 0;
        hw->Init(); // travel limits of 100,000 steps, drives on
        sim.ClearViolations();
    }
    void TearDown() override {
        EndMotion(*hw, 0);
        HwMachineTest::TearDown();
    }
    // No ramp: every rate lies below this start-stop rate.
    void NoRamp() { hw->startStopRate[0] = hw->startStopRate[1] = hw->startStopRate[2] = 60000; }
    // Tick of the last output word that stepped the given signal bit.
    uint64_t LastStepTick(uint16_t port, uint8_t bit) const {
        uint64_t tick = 0;
        uint8_t previous = 0;
        for (const PortAccess &a : recorder.Trace()) {
            if (!a.write || a.port != port) continue;
            if ((a.value & bit) && !(previous & bit)) tick = a.tick;
            previous = a.value;
        }
        return tick;
    }
};

TEST_F(Motion, ReachesTheTargetInExactlyTWithoutARamp) {
    NoRamp();
    struct Case {
        const char *name;
        int32_t xa, ya, xb, yb;
        uint16_t speed;
        uint64_t total; // T in ticks
    };
    const Case cases[] = {
        // 5 mm at 600 mm/min: 0.5 s.
        {"XA alone", 1000, 0, 0, 0, 600, 596590},
        // 1000 and 333 steps: the remainder ticks keep both ending at T.
        {"diagonal with remainders", 1000, 333, 0, 0, 600, 628798},
        // Side B is longer: its length sets T. 1300 steps = 6.5 mm.
        {"both towers", 1000, 0, 1300, 0, 600, 775567},
    };
    for (const Case &c : cases) {
        for (int axis = 0; axis < 4; ++axis) {
            hw->position[axis] = 0;
            sim.SetPosition(axis, 0);
        }
        recorder.Clear();
        uint64_t start = clock.Now();
        ASSERT_EQ(MoveTo(*hw, c.xa, c.ya, c.xb, c.yb, c.speed), 1) << c.name;
        EXPECT_EQ(sharedData.rampLength, 0) << c.name;
        const int32_t targets[4] = {c.xa, c.ya, c.xb, c.yb};
        const uint8_t bits[4] = {0x01, 0x04, 0x10, 0x40};
        for (int axis = 0; axis < 4; ++axis) {
            EXPECT_EQ(sim.Position(axis), targets[axis]) << c.name << " axis " << axis;
            EXPECT_EQ(hw->position[axis], targets[axis]) << c.name;
            EXPECT_EQ(sharedData.axisStepCounters[axis].load(), targets[axis]) << c.name;
            if (targets[axis]) {
                EXPECT_EQ(LastStepTick(0x378, bits[axis]) - start, c.total)
                    << c.name << " axis " << axis;
            }
        }
        EXPECT_TRUE(sim.Violations().empty()) << c.name;
    }
}

TEST_F(Motion, RampAddsItsExtraTicks) {
    // Defaults: 500 steps/s start-stop, 200 mm/s²; 600 mm/min gives a 94-entry ramp.
    uint64_t start = clock.Now();
    ASSERT_EQ(MoveTo(*hw, 1000, 0, 0, 0, 600), 1);
    int length = sharedData.rampLength;
    ASSERT_EQ(length, 94);
    // The base interval is 596590 / 1000 = 596 (590 steps get 597). Accelerating steps use
    // entries 0 to L-1, decelerating steps entries L (the filler 255) down to 1.
    uint64_t extra = 0;
    auto stretch = [](uint64_t t, int r) { return t * 256 / r - t; };
    for (int k = 0; k < length; ++k)
        extra += stretch(597, sharedData.rampTable[k]);
    for (int k = 1; k <= length; ++k)
        extra += stretch(596, sharedData.rampTable[k]);
    EXPECT_EQ(LastStepTick(0x378, 0x01) - start, 596590 + extra);
    EXPECT_EQ(sim.Position(0), 1000);
    EXPECT_TRUE(sim.Violations().empty());
}

TEST_F(Motion, TargetsAreCheckedAgainstTheTravel) {
    NoRamp();
    hw->position[0] = 100;
    sim.SetPosition(0, 100);
    EXPECT_EQ(MoveTo(*hw, -5, 0, 0, 0, 600), 1); // a negative target becomes 0
    EXPECT_EQ(sim.Position(0), 0);

    recorder.Clear();
    EXPECT_EQ(MoveTo(*hw, 0, 0, 100001, 0, 600), 0);
    EXPECT_EQ(messages.Count(MSG_TRAVEL_LIMIT), 1);
    ASSERT_FALSE(messages.Transcript().empty());
    EXPECT_EQ(messages.Transcript().back().text, "XB");
    EXPECT_TRUE(RunStateHas(RUN_STOP));
    EXPECT_FALSE(RunStateHas(RUN_LIMIT_ERROR));
    EXPECT_EQ(sim.StepCount(2), 0u);

    // A stopped machine moves nothing until the stop is cleared.
    EXPECT_EQ(MoveTo(*hw, 10, 0, 0, 0, 600), 0);
    RunStateClear(RUN_STOP);
    recorder.Clear();
    EXPECT_EQ(MoveTo(*hw, 0, 0, 0, 0, 600), 1); // nothing to do: no output
    for (const PortAccess &a : recorder.Trace())
        EXPECT_NE(a.port, 0x378);
}

TEST_F(Motion, SimulationMovesArePathMoves) {
    RunStateSet(RUN_SIMULATION);
    recorder.Clear();
    const uint64_t start = clock.Now();
    EXPECT_EQ(MoveTo(*hw, 400, -5, 400, 200, 600), 1);
    const int32_t expected[4] = {400, 0, 400, 200};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(hw->position[i], expected[i]) << i;
    EXPECT_GT(clock.Now(), start) << "stepped on the machine clock";
    EXPECT_EQ(MoveRotary(*hw, 1200, 20.0f), 1);
    EXPECT_EQ(hw->rotaryPosition, 1200);
    // The machine itself never moves in a simulation.
    for (const PortAccess &a : recorder.Trace())
        EXPECT_FALSE(a.write && a.port == 0x378) << std::hex << a.value;
    for (int axis = 0; axis < 5; ++axis)
        EXPECT_EQ(sim.StepCount(axis), 0u) << axis;
    // The path move also keeps the wire within the distance of its guides (100,000 steps).
    hw->travelLimit[0] = 200000;
    EXPECT_EQ(MoveTo(*hw, 100401, 0, 400, 200, 600), 0);
    EXPECT_EQ(messages.Count(MSG_TRAVEL_LIMIT), 1);
    ASSERT_FALSE(messages.Transcript().empty());
    EXPECT_EQ(messages.Transcript().back().text, "XA");
    EXPECT_EQ(hw->position[0], 400);
    RunStateClear(RUN_SIMULATION);
}

TEST_F(Motion, SpeedZeroIsRefused) {
    EXPECT_EQ(MoveTo(*hw, 100, 0, 0, 0, 0), 0);
    EXPECT_EQ(MoveRotary(*hw, 100, 0.0f), 0);
    EXPECT_EQ(MoveRotary(*hw, 100, 0.5f), 0); // 0 whole turns per minute
    hw->startStopRate[0] = 0;
    EXPECT_EQ(StepAxesOnce(*hw, 1, 0, 0, 0), 0);
    hw->startStopRate[2] = 0;
    EXPECT_EQ(StepRotaryOnce(*hw, 1), 0);
    EXPECT_EQ(messages.Count(MSG_NO_SPEED), 5);
    for (int axis = 0; axis < 5; ++axis)
        EXPECT_EQ(sim.StepCount(axis), 0u);
    // The maxima limiting a speed to 0 refuse the move too.
    hw->startStopRate[0] = 500;
    hw->maxSpeedX = 0;
    EXPECT_EQ(MoveTo(*hw, 100, 0, 0, 0, 600), 0);
    EXPECT_EQ(messages.Count(MSG_NO_SPEED), 6);
}

TEST_F(Motion, EscDeceleratesAlongTheRamp) {
    // Esc arrives through the motion keyboard handler 0.1 s into the move.
    uint64_t escAt = clock.Now() + 119318;
    clock.Schedule(escAt, [] { PumpKey(0x01, 0x1B); });
    EXPECT_EQ(MoveTo(*hw, 10000, 0, 0, 0, 600), 0);
    EXPECT_TRUE(RunStateHas(RUN_STOP));
    int32_t reached = sim.Position(0);
    EXPECT_GT(reached, 94); // past the ramp-up
    EXPECT_LT(reached, 10000);
    EXPECT_EQ(hw->position[0], reached);
    // After the key the ramp runs down entry by entry: 95 more steps from the top.
    int stepsAfter = 0;
    uint8_t previous = 0;
    for (const PortAccess &a : recorder.Trace()) {
        if (!a.write || a.port != 0x378) continue;
        if ((a.value & 1) && !(previous & 1) && a.tick > escAt) ++stepsAfter;
        previous = a.value;
    }
    EXPECT_EQ(stepsAfter, 95);
    EXPECT_EQ(ReportMoveFailure(*hw, nullptr), 1);
    EXPECT_EQ(messages.Count(MSG_MOVE_STOPPED), 1);
    EXPECT_FALSE(RunStateHas(RUN_STOP));
    EXPECT_FALSE(hw->IsKeyboardHooked());
    EXPECT_TRUE(sim.Violations().empty());
}

TEST_F(Motion, SwitchInputStopsTheMove) {
    NoRamp();
    sharedData.switchOptions = SW_REFERENCE | SW_INPUT1_STOPS;
    // Switch input 1 (status bit 0x08) closes once XA has gone 500 steps.
    sim.SetStatusFunction([](const SimMachine &m, int n) {
        return uint8_t(n == 1 && m.Position(0) >= 500 ? 0x08 : 0);
    });
    EXPECT_EQ(MoveTo(*hw, 2000, 0, 0, 0, 600), 0);
    EXPECT_EQ(sim.Position(0), 500);
    EXPECT_TRUE(RunStateHas(RUN_STOP));
    EXPECT_FALSE(RunStateHas(RUN_INPUT_ERROR));
    EXPECT_EQ(messages.Transcript().size(), 0u); // the input report shows nothing

    // In a reference run the switch only ends the move; the caller evaluates it.
    RunStateClear(RUN_STOP);
    RunStateSet(RUN_REFERENCING);
    EXPECT_EQ(MoveTo(*hw, 2000, 0, 0, 0, 600), 1);
    EXPECT_TRUE(RunStateHas(RUN_INPUT_ERROR));
    EXPECT_EQ(sim.Position(0), 501);
}

TEST_F(Motion, ThirtyFirstEdgeStopsWhicheverMoveItComesIn) {
    NoRamp();
    sharedData.switchOptions = SW_EDGE;
    sharedData.ioCardBase = 0xD000;
    sim.SetCardBase(0xD000);
    sim.SetCardInputs(0x00);
    edgeHitCount = 29;
    // An edge (input bit 1 changes) after 100 steps: counted, the 30th.
    clock.Schedule(clock.Now() + 100 * 597, [this] { sim.SetCardInputs(0x02); });
    EXPECT_EQ(MoveTo(*hw, 1000, 0, 0, 0, 600), 1);
    EXPECT_EQ(edgeHitCount, 30);
    // The next edge, in the next move, is the 31st.
    clock.Schedule(clock.Now() + 100 * 597, [this] { sim.SetCardInputs(0x00); });
    EXPECT_EQ(MoveTo(*hw, 0, 0, 0, 0, 600), 0);
    EXPECT_TRUE(RunStateHas(RUN_STOP));
    EXPECT_GT(sim.Position(0), 0);
}

TEST_F(Motion, RotaryTakesTheShortWay) {
    NoRamp();
    struct Case {
        uint16_t from, to;
        int32_t steps;
        bool negative;
    };
    const Case cases[] = {
        {100, 4700, 200, true},
        {0, 2400, 2400, true}, // exactly half a turn goes negative
        {4700, 100, 200, false},
        {10, 2000, 1990, false},
    };
    for (const Case &c : cases) {
        hw->rotaryPosition = c.from;
        sim.SetPosition(4, c.from);
        uint64_t before = sim.StepCount(4);
        EXPECT_EQ(MoveRotary(*hw, c.to, 20.0f), 1) << c.from << " to " << c.to;
        EXPECT_EQ(hw->rotaryPosition, c.to);
        EXPECT_EQ(sim.Position(4), c.to);
        EXPECT_EQ(sim.StepCount(4) - before, uint64_t(c.steps)) << c.from << " to " << c.to;
        EXPECT_EQ(sharedData.rotaryStepCounter.load(), c.to);
    }
    EXPECT_TRUE(sim.Violations().empty());
}

TEST_F(Motion, RotaryMoveStopsOnEsc) {
    clock.Schedule(clock.Now() + 200000, [] { PumpKey(0x01, 0x1B); });
    EXPECT_EQ(MoveRotary(*hw, 2000, 20.0f), 0);
    EXPECT_GT(sim.Position(4), 0);
    EXPECT_LT(sim.Position(4), 2000);
    EXPECT_EQ(hw->rotaryPosition, sim.Position(4));
}

TEST_F(Motion, SingleSteps) {
    recorder.Clear();
    uint64_t start = clock.Now();
    EXPECT_EQ(StepAxesOnce(*hw, 1, -1, 0, 1), 1);
    EXPECT_EQ(clock.Now() - start, 9u + 2386); // the pulse, then 1193180 / 500
    EXPECT_EQ(sim.Position(0), 1);
    EXPECT_EQ(sim.Position(1), -1);
    EXPECT_EQ(sim.Position(3), 1);
    EXPECT_EQ(hw->position[1], -1);
    EXPECT_EQ(sharedData.axisStepCounters[1].load(), 0); // the counters are not touched
    hw->rotaryPosition = 0;
    EXPECT_EQ(StepRotaryOnce(*hw, -1), 1);
    EXPECT_EQ(hw->rotaryPosition, 4799);
    EXPECT_EQ(sim.Position(4), 4799);
}

TEST(LeadingAxisTest, Cases) {
    struct Case {
        int32_t d[4];
        int expected;
    };
    const Case cases[] = {
        {{10, 5, 3, 2}, 1}, {{5, 10, 3, 2}, 2}, {{5, 5, 3, 2}, 1}, {{3, 2, 10, 5}, 3},
        {{3, 2, 5, 10}, 4}, {{7, 0, 7, 0}, 3},  {{0, 7, 7, 0}, 3}, {{0, 0, 0, 0}, 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LeadingAxis(c.d[0], c.d[1], c.d[2], c.d[3]), c.expected)
            << c.d[0] << " " << c.d[1] << " " << c.d[2] << " " << c.d[3];
    }
}

} // namespace

namespace {

TEST_F(Motion, KeyboardHandlerOfTheMoves) {
    machineObject = hw.get();
    RunStateSet(RUN_SIMULATION);
    hw->simulationSpeed = 95;
    MotionKeyboardIsr(0x4E); // keypad plus
    EXPECT_EQ(hw->simulationSpeed, 100);
    MotionKeyboardIsr(0x1B); // main plus: not above 100
    EXPECT_EQ(hw->simulationSpeed, 100);
    hw->simulationSpeed = 3;
    MotionKeyboardIsr(0x4A); // keypad minus: not below 0
    EXPECT_EQ(hw->simulationSpeed, 0);
    RunStateClear(RUN_SIMULATION);
    hw->simulationSpeed = 20;
    MotionKeyboardIsr(0x35); // outside a simulation the speed stays
    EXPECT_EQ(hw->simulationSpeed, 20);
    RunStateSet(RUN_JOG_END);
    MotionKeyboardIsr(0x1D); // Ctrl press
    EXPECT_FALSE(RunStateHas(RUN_JOG_END));
    EXPECT_EQ(sharedData.keyModifiers.load(), 0x02);
    MotionKeyboardIsr(0x9D); // Ctrl release
    EXPECT_TRUE(RunStateHas(RUN_JOG_END));
    MotionKeyboardIsr(0x38);
    EXPECT_EQ(sharedData.keyModifiers.load(), 0x01);
    EXPECT_EQ(sharedData.lastScanCode.load(), 0x38);
    MotionKeyboardIsr(0x01);
    EXPECT_TRUE(RunStateHas(RUN_STOP));
    machineObject = nullptr;
}

TEST_F(Motion, MillimetreAndDegreeForms) {
    NoRamp();
    // 1 mm from the zero point of 5000 steps: 5200 steps; X truncated 0.0001 away from zero.
    EXPECT_EQ(MoveToMm(*hw, 1.0f, 0.5f, 0.0f, 0.0f, 600), 1);
    EXPECT_EQ(sim.Position(0), 5200);
    EXPECT_EQ(sim.Position(1), 5100);
    EXPECT_EQ(sim.Position(2), 5000);
    EXPECT_EQ(MoveRotaryDegrees(*hw, 90.0f, 20.0f), 1);
    EXPECT_EQ(hw->rotaryPosition, 1200);
    EXPECT_EQ(sim.Position(4), 1200);
}

} // namespace
