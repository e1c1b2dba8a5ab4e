// The step generator and the jogs on the simulated machine in virtual time.
#include "machine/step_generator.h"

#include <sched.h>

#include "machine/jog.h"
#include "machine/motion.h"
#include "machine/port_output.h"
#include "machine/ramp.h"
#include "machine_fixture.h"
#include "support/message_log.h"

namespace {

// What the timer body output, with the tick.
struct Output {
    uint64_t tick;
    uint16_t signal;
    bool operator==(const Output &) const = default;
};
std::vector<Output> outputs;
TickClock *outputClock = nullptr;
void RecordOutput(uint16_t signal) {
    outputs.push_back({outputClock->Now(), signal});
}
void NoPulseEnd() {}
void NoCount(uint16_t) {}

std::ostream &operator<<(std::ostream &os, const Output &o) {
    return os << o.tick << ":" << std::hex << o.signal << std::dec;
}

class Generator : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedData();
        sharedData.clock = &clock;
        sharedData.outputSlot = RecordOutput;
        sharedData.pulseEndSlot = NoPulseEnd;
        sharedData.countSlot = NoCount;
        outputs.clear();
        outputClock = &clock;
    }
    void TearDown() override { ResetSharedData(); }
    // Outputs that carry a step, relative to the first output.
    std::vector<Output> Steps() const {
        std::vector<Output> steps;
        for (const Output &o : outputs) {
            if (o.signal & 0x0155) steps.push_back(o);
        }
        return steps;
    }
    void Channel(int c, int32_t steps, int32_t interval, int32_t remainder = 0) {
        sharedData.channelSteps[c] = steps;
        sharedData.channelInterval[c] = interval;
        sharedData.channelRemainder[c] = remainder;
    }
    VirtualTickClock clock;
};

TEST_F(Generator, LongIntervalsAreSplitWithFillers) {
    sharedData.rampedStepMask = SIG_STEP_XA;
    QueueStep(25000, SIG_STEP_XA | SIG_DIR_YA);
    ASSERT_EQ(sharedData.queueWrite.load(), 4);
    const uint16_t intervals[] = {5000, 5000, 5000, 10000};
    const uint16_t signals[] = {SIG_DIR_YA, SIG_DIR_YA, SIG_DIR_YA,
                                SIG_RAMPED | SIG_STEP_XA | SIG_DIR_YA};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sharedData.queueInterval[i], intervals[i]) << i;
        EXPECT_EQ(sharedData.queueSignal[i], signals[i]) << i;
    }
    EXPECT_EQ(sharedData.rampedEntries.load(), 1);
    // A zero interval without a step is nothing; with a step it still plays.
    QueueStep(0, SIG_DIR_XA);
    EXPECT_EQ(sharedData.queueWrite.load(), 4);
    QueueStep(0, SIG_STEP_YA);
    EXPECT_EQ(sharedData.queueWrite.load(), 5);
    EXPECT_EQ(sharedData.queueInterval[4], 1);
}

TEST_F(Generator, OneStepSettlesTheDirectionFirst) {
    sharedData.stepTemplate = SIG_STEP_XA | SIG_DIR_XA;
    Channel(0, 1, 1000);
    StepScheduler();
    // 20 waiting interrupts of 1000 ticks, one more to start playing, then the entries:
    // direction only after 920 ticks (stretched by 256 / 255), the step 80 ticks later.
    const std::vector<Output> expected = {
        {21000, 0}, {21000 + 923, SIG_DIR_XA}, {21000 + 923 + 80, SIG_STEP_XA | SIG_DIR_XA}};
    EXPECT_EQ(outputs, expected);
    EXPECT_EQ(sharedData.runPhase.load(), 2);
}

TEST_F(Generator, FirstIntervalBelowEightyDoesNotWrap) {
    sharedData.stepTemplate = SIG_STEP_XA;
    Channel(0, 2, 50);
    StepScheduler();
    std::vector<Output> steps = Steps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_LT(steps[1].tick - steps[0].tick, 100u);
}

TEST_F(Generator, ChannelsWithinTheWindowStepTogether) {
    struct Case {
        int32_t yInterval;
        uint16_t firstStep; // signal of the first entry with a step
    };
    // X due after 1000 ticks, Y 7 ticks later (together) or 11 ticks later (apart).
    const Case cases[] = {{1007, SIG_STEP_XA | SIG_STEP_YA}, {1011, SIG_STEP_XA}};
    for (const Case &c : cases) {
        SetUp();
        sharedData.stepTemplate = SIG_STEP_XA | SIG_STEP_YA;
        Channel(0, 2, 1000);
        Channel(1, 2, c.yInterval);
        StepScheduler();
        std::vector<Output> steps = Steps();
        ASSERT_FALSE(steps.empty()) << c.yInterval;
        EXPECT_EQ(steps[0].signal, c.firstStep) << c.yInterval;
        int x = 0, y = 0;
        for (const Output &o : steps) {
            x += (o.signal & SIG_STEP_XA) != 0;
            y += (o.signal & SIG_STEP_YA) != 0;
        }
        EXPECT_EQ(x, 2) << c.yInterval;
        EXPECT_EQ(y, 2) << c.yInterval;
    }
}

TEST_F(Generator, EveryStepIsPlayedAtItsInterval) {
    sharedData.stepTemplate = SIG_STEP_XB;
    Channel(0, 5, 2000, 2); // two steps of 2001 ticks, then 2000
    StepScheduler();
    std::vector<Output> steps = Steps();
    ASSERT_EQ(steps.size(), 5u);
    // 256 / 255 stretch on every entry: 2001 -> 2008, 2000 -> 2007.
    const uint64_t gaps[] = {2008, 2008, 2007, 2007};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(steps[i + 1].tick - steps[i].tick, gaps[i]) << i;
}

TEST_F(Generator, RampStretchesAndACapHolds) {
    sharedData.rampLength = 2;
    sharedData.rampTable[0] = 1; // t / 256 >= 1 for any t of 256 and more: 50000 ticks
    sharedData.rampTable[1] = 128;
    sharedData.rampTable[2] = 255;
    sharedData.stepTemplate = SIG_STEP_XA;
    sharedData.rampedStepMask = SIG_STEP_XA;
    Channel(0, 6, 1000);
    StepScheduler();
    std::vector<Output> steps = Steps();
    ASSERT_EQ(steps.size(), 6u);
    // The index rises with each ramped entry while more ramped entries wait than it stands at
    // (1, 2, 2, 2) and falls as the ring runs out (1, 0). Each gap between step outputs is the
    // interval of the entry taken at the first of them: 1003 at index 2 (255), 2000 at index 1
    // (128), and at index 0 the entry 1 makes 1000 / 256 >= 1, which is capped at 50000.
    const uint64_t gaps[] = {1003, 1003, 1003, 2000, 50000};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(steps[i + 1].tick - steps[i].tick, gaps[i]) << i;
}

TEST_F(Generator, StopDeceleratesBeforeTheRingIsDiscarded) {
    sharedData.rampLength = 3;
    sharedData.rampTable[0] = 64;
    sharedData.rampTable[1] = 128;
    sharedData.rampTable[2] = 192;
    sharedData.stepTemplate = SIG_STEP_XA;
    sharedData.rampedStepMask = SIG_STEP_XA;
    Channel(0, 1000, 1000);
    SetKeyboardVector(KeyboardIsr);
    clock.Schedule(60000, [] { PumpKey(0x01, 0x1B); }); // Esc
    StepScheduler();
    SetKeyboardVector(nullptr);
    std::vector<Output> steps = Steps();
    // Up the ramp to index 3; after Esc three ramped entries take it down to 0, then the ring is
    // dropped and the last entry taken is output when the timer finds the ring empty.
    size_t afterEsc = 0;
    for (const Output &o : steps)
        afterEsc += o.tick > 60000;
    EXPECT_EQ(afterEsc, 4u);
    EXPECT_LT(steps.size(), 100u);
    EXPECT_EQ(sharedData.queueRead.load(), sharedData.queueWrite.load());
    EXPECT_EQ(sharedData.rampIndex, 0);
}

TEST_F(Generator, KeyboardAndMouseHandlers) {
    KeyboardIsr(0x39); // Space
    EXPECT_TRUE(RunStateHas(RUN_STOP | RUN_STOP_CURRENT));
    ResetSharedData();
    KeyboardIsr(0x1D); // Ctrl down
    KeyboardIsr(0x48); // Up
    EXPECT_TRUE(RunStateHas(RUN_JOG_END));
    RunStateClear(RUN_JOG_END);
    KeyboardIsr(0xC8); // Up released: the same key, no new end
    EXPECT_FALSE(RunStateHas(RUN_JOG_END));
    KeyboardIsr(0x4B); // Left
    EXPECT_TRUE(RunStateHas(RUN_JOG_END));
    RunStateClear(RUN_JOG_END);
    KeyboardIsr(0x9D); // Ctrl up
    EXPECT_TRUE(RunStateHas(RUN_JOG_END));
    EXPECT_EQ(sharedData.keyModifiers.load(), 0);
    ResetSharedData();
    MouseEventHandler(0x00);
    EXPECT_FALSE(RunStateHas(RUN_JOG_END));
    RunStateSet(RUN_MOUSE_JOG);
    MouseEventHandler(0x01);
    EXPECT_FALSE(RunStateHas(RUN_JOG_END));
    MouseEventHandler(0x00);
    EXPECT_TRUE(RunStateHas(RUN_JOG_END));
}

TEST_F(Generator, AccumulatorCarries) {
    sharedData.pathTimeAccumulator = 0xFFFFFFFF;
    AccumulatorAdd(1);
    EXPECT_EQ(sharedData.pathTimeAccumulator, 0x100000000ull);
    AccumulatorSubtract(2);
    EXPECT_EQ(sharedData.pathTimeAccumulator, 0xFFFFFFFEull);
}

class Jog : public HwMachineTest {
protected:
    MessageLog messages;
    void SetUp() override {
        HwMachineTest::SetUp();
        messages.Reset();
        hw->Init();
        sim.ClearViolations();
    }
};

TEST_F(Jog, LimitedToTheTravel) {
    hw->position[0] = hw->travelLimit[0] - 300;
    sim.SetPosition(0, hw->position[0]);
    sharedData.axisStepCounters[0] = hw->position[0];
    EXPECT_EQ(JogSteps(*hw, 1000, 1, 0, 0, 0, 600), 1);
    EXPECT_EQ(hw->position[0], hw->travelLimit[0]);
    EXPECT_EQ(sim.Position(0), hw->travelLimit[0]);
    EXPECT_TRUE(sim.Violations().empty());
    // Nothing left to go: nothing moves.
    uint64_t steps = sim.StepCount(0);
    EXPECT_EQ(JogSteps(*hw, 1000, 1, 0, 0, 0, 600), 1);
    EXPECT_EQ(sim.StepCount(0), steps);
}

TEST_F(Jog, LimitedByTheWire) {
    // The towers may be at most 500 mm (100,000 steps) apart in X.
    hw->position[0] = 99950;
    hw->position[2] = 0;
    hw->travelLimit[0] = 200000;
    sim.SetPosition(0, 99950);
    EXPECT_EQ(JogSteps(*hw, 330, 1, 0, 0, 0, 600), 1);
    EXPECT_EQ(hw->position[0], 99950 + 30); // 330, 230, 130 fail; 30 passes
    // A jog the wire check takes down to nothing moves nothing.
    uint64_t steps = sim.StepCount(0);
    EXPECT_EQ(JogSteps(*hw, 250, 1, 0, 0, 0, 600), 1);
    EXPECT_EQ(sim.StepCount(0), steps);
}

TEST_F(Jog, DiagonalSpeedIsLimited) {
    hw->maxSpeedX = hw->maxSpeedY = 1000;
    EXPECT_EQ(JogSteps(*hw, 400, 1, 1, 0, 0, 2000), 1);
    EXPECT_EQ(hw->rampSpeed, 1414); // the ramp was built for the limited speed
    EXPECT_EQ(hw->position[0], 400);
    EXPECT_EQ(hw->position[1], 400);
    EXPECT_EQ(sim.Position(1), 400);
    EXPECT_TRUE(sim.Violations().empty());
}

TEST_F(Jog, Rotary) {
    hw->rotaryPosition = 0;
    EXPECT_EQ(JogRotary(*hw, -90.0f, 20.0f), 1);
    EXPECT_EQ(hw->rotaryPosition, 4800 - 1200);
    EXPECT_EQ(sim.Position(4), 4800 - 1200);
    EXPECT_EQ(sim.StepCount(4), 1200u);
    EXPECT_EQ(JogRotary(*hw, 0.5f, 20.0f), 1);
    EXPECT_EQ(sim.StepCount(4), 1200u);
    EXPECT_EQ(JogRotary(*hw, 10.0f, 0.0f), 0);
    EXPECT_EQ(messages.Count(MSG_NO_SPEED), 1);
    EXPECT_TRUE(sim.Violations().empty());
}

TEST_F(Jog, MouseReleaseEndsTheJog) {
    RunStateSet(RUN_MOUSE_JOG);
    clock.Schedule(clock.Now() + 300000, [] { PumpMouseButtons(0); });
    EXPECT_EQ(JogSteps(*hw, 20000, 0, 1, 0, 1, 600), 1);
    EXPECT_GT(hw->position[1], 0);
    EXPECT_LT(hw->position[1], 20000);
    EXPECT_EQ(hw->position[1], sim.Position(1));
    EXPECT_EQ(hw->position[3], sim.Position(3));
    EXPECT_FALSE(RunStateHas(RUN_JOG_END));
    EXPECT_TRUE(sim.Violations().empty());
}

TEST_F(Jog, SpeedZeroIsRefused) {
    EXPECT_EQ(JogSteps(*hw, 100, 1, 0, 0, 0, 0), 0);
    hw->maxSpeedY = 0;
    EXPECT_EQ(JogSteps(*hw, 100, 0, 1, 0, 0, 600), 0);
    EXPECT_EQ(messages.Count(MSG_NO_SPEED), 2);
    EXPECT_EQ(sim.StepCount(0) + sim.StepCount(1), 0u);
}

TEST_F(Jog, SimulationUsesThePathMove) {
    RunStateSet(RUN_SIMULATION);
    const uint64_t start = clock.Now();
    // The simulated jog is a path move: it steps in the program on the machine clock, outputs
    // nothing, and takes a target below 0 to 0 as every path move does.
    EXPECT_EQ(JogSteps(*hw, 100, 1, -1, 0, 0, 600), 1);
    EXPECT_EQ(hw->position[0], 100);
    EXPECT_EQ(hw->position[1], 0);
    EXPECT_EQ(sharedData.axisStepCounters[0].load(), 100) << "the wire marks follow";
    EXPECT_GT(clock.Now(), start) << "the move took its (scaled) time";
    for (int axis = 0; axis < 5; ++axis)
        EXPECT_EQ(sim.StepCount(axis), 0u) << axis;
    EXPECT_EQ(messages.Transcript().size(), 0u);

    // A target beyond the travel is refused as a path move refuses it: nothing moves.
    hw->position[0] = hw->travelLimit[0] - 50;
    hw->position[2] = hw->position[0]; // keep the wire short enough
    EXPECT_EQ(JogSteps(*hw, 100, 1, 0, 0, 0, 600), 0);
    EXPECT_EQ(hw->position[0], hw->travelLimit[0] - 50);
    EXPECT_EQ(messages.Count(MSG_TRAVEL_LIMIT), 1);
    ASSERT_FALSE(messages.Transcript().empty());
    EXPECT_EQ(messages.Transcript().back().text, "XA");
    // Reported once, as a direct move reports it: the caller sees only the stop.
    EXPECT_TRUE(RunStateHas(RUN_STOP));
    EXPECT_FALSE(RunStateHas(RUN_LIMIT_ERROR));
    EXPECT_EQ(sim.StepCount(0), 0u);
}

struct MarkCall {
    int side;
    bool visible;
    int32_t x, y;
};
std::vector<MarkCall> markCalls;
void RecordMark(int side, bool visible, int32_t x, int32_t y) {
    markCalls.push_back({side, visible, x, y});
}
bool TestView(MarkerView &view) {
    // 2 pixels per mm; world y 200 mm at the top row.
    view = MarkerView{2.0f, 0.0f, -200.0f, 0, 0, 600, 400, 0};
    return true;
}

TEST_F(Jog, WireMarksFollowTheCounters) {
    markCalls.clear();
    SetWireMarkSink(RecordMark);
    markerViewSource = TestView;
    for (int axis = 0; axis < 2; ++axis) {
        hw->position[axis] = 5000;
        sim.SetPosition(axis, 5000);
    }
    hw->position[2] = 5000; // keep the wire short enough
    EXPECT_EQ(JogSteps(*hw, 2000, 1, 0, 0, 0, 600), 1);
    markerViewSource = nullptr;
    SetWireMarkSink(nullptr);
    // Scale 2 px/mm at 200 steps/mm: 10 / 1000; visible range of A from x 5000, y up to 45000.
    EXPECT_EQ(sharedData.markerNumerator, 10);
    EXPECT_EQ(sharedData.markerDenominatorX, 1000);
    EXPECT_EQ(sharedData.markerRange[0][0], 5000);
    EXPECT_EQ(sharedData.markerRange[0][1], 65000);
    EXPECT_EQ(sharedData.markerRange[0][2], 5000);
    EXPECT_EQ(sharedData.markerRange[0][3], 45000);
    ASSERT_GE(markCalls.size(), 3u);
    // Mark A moved pixel by pixel from x 0 to x 20 at y 400; B stayed off the view; both are
    // taken off when the run ends.
    const MarkCall &last = markCalls[markCalls.size() - 3];
    EXPECT_EQ(last.side, 0);
    EXPECT_TRUE(last.visible);
    EXPECT_EQ(last.x, 20);
    EXPECT_EQ(last.y, 400);
    for (size_t i = 0; i + 2 < markCalls.size(); ++i)
        EXPECT_EQ(markCalls[i].side, 0);
    EXPECT_FALSE(markCalls.back().visible);
}

// On a real clock the timer body runs in its own thread; the jog still delivers every step.
// The host is no real-time system and may be loaded: the timer thread can run late, so step
// rates and lateness depend on scheduling and are not checked here (the virtual-time tests
// check them to the tick). What the thread and the producer must get right whatever the
// scheduling is checked: every step arrives, the counted positions agree with the machine's,
// no step comes with the drives off and no pulse is shorter than the drives need (the delay
// loop is calibrated on an uninterrupted round).
TEST(JogRealTime, TimerThreadPlaysEveryStep) {
    SettingsTempDir dir;
    ResetSharedData();
    HW::missingSettingsHandler = nullptr;
    MonotonicTickClock clock;
    SimMachine sim(&clock);
    PciConfigTable pci;
    {
        HW hw(MachineDevices{&sim, &clock, &pci});
        hw.Init();
        EXPECT_EQ(JogSteps(hw, 200, 1, 0, 1, 0, 600), 1);
        for (int axis : {0, 2}) {
            EXPECT_EQ(sim.StepCount(axis), 200u) << axis;
            EXPECT_EQ(sim.Position(axis), 200) << axis;
            EXPECT_EQ(hw.position[axis], 200) << axis;
        }
        for (int axis : {1, 3, 4})
            EXPECT_EQ(sim.StepCount(axis), 0u) << axis;
        for (const SimViolation &v : sim.Violations()) {
            if (v.kind == SimViolation::RATE_TOO_HIGH) continue; // scheduling, see above
            ADD_FAILURE() << "violation " << v.kind << " on axis " << v.axis << " at " << v.tick;
        }
    }
    ResetSharedData();
}

// The producer gives the timer thread a core for the run only: afterwards it may run wherever
// it could before. What the thread was granted is recorded for the run.
TEST(JogRealTime, TheProducerGetsItsCoresBackAfterTheRun) {
    SettingsTempDir dir;
    ResetSharedData();
    HW::missingSettingsHandler = nullptr;
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    MonotonicTickClock clock;
    SimMachine sim(&clock);
    PciConfigTable pci;
    {
        HW hw(MachineDevices{&sim, &clock, &pci});
        hw.Init();
        EXPECT_EQ(JogSteps(hw, 20, 1, 0, 1, 0, 600), 1);
    }
    cpu_set_t after;
    ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
    StepThreadGrants grants = LastStepThreadGrants();
    EXPECT_TRUE(grants.ran);
    if (CPU_COUNT(&before) >= 2) {
        EXPECT_GE(grants.cpu, 0);
        EXPECT_TRUE(CPU_ISSET(grants.cpu, &before));
    }
    ResetSharedData();
}

} // namespace

namespace {

// At the configured limits (maximum speeds, ramp, start-stop rates) the drives never see a step
// faster than the maximum frequency, a short pulse or a step with the drives off.
TEST_F(Jog, NoViolationAtTheConfiguredLimits) {
    sim.SetMaximumRate(hw->maxFrequency);
    hw->travelLimit[0] = hw->travelLimit[1] = hw->travelLimit[2] = hw->travelLimit[3] = 1000000;
    EXPECT_EQ(JogSteps(*hw, 4000, 1, 0, 1, 0, hw->maxSpeedX), 1);
    EXPECT_EQ(JogSteps(*hw, 4000, 1, 1, 1, 1, 60000), 1); // limited to the maxima
    EXPECT_EQ(MoveTo(*hw, 0, 0, 0, 0, hw->maxSpeedX), 1);
    EXPECT_EQ(MoveTo(*hw, 3000, 2000, 3000, 100, 60000), 1);
    EXPECT_EQ(JogRotary(*hw, 90.0f, hw->rotarySpeed), 1);
    // Every axis arrives, the slower ones too, whose last step may fall a few ticks after the
    // leading axis's last one.
    const int32_t targets[4] = {3000, 2000, 3000, 100};
    for (int axis = 0; axis < 4; ++axis) {
        EXPECT_EQ(sim.Position(axis), targets[axis]) << axis;
        EXPECT_EQ(hw->position[axis], targets[axis]) << axis;
    }
    for (const SimViolation &v : sim.Violations()) {
        ADD_FAILURE() << "violation " << v.kind << " on axis " << v.axis << " at " << v.tick;
    }
    // The check itself: a step rate above the maximum is seen.
    sim.SetMaximumRate(100);
    EXPECT_EQ(MoveTo(*hw, 3100, 2000, 3000, 100, 600), 1);
    ASSERT_FALSE(sim.Violations().empty());
    EXPECT_EQ(sim.Violations()[0].kind, SimViolation::RATE_TOO_HIGH);
}

} // namespace
