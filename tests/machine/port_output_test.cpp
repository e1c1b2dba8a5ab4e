// Step output words, drive enable and the pulse divisor, checked on the recorded port trace.
#include "machine/port_output.h"

#include <vector>

#include "machine_fixture.h"

namespace {

using PortOutput = MachineTest;

struct OutputCase {
    const char *name;
    const char *pinMask;
    const char *pinPolarity;
    uint16_t signal;
    const char *lpt1Writes; // every write to LPT1's data latch: output, then pulse end
    const char *lpt2Writes;
};

TEST_F(PortOutput, SignalMapCasesGiveTheirPortWords) {
    const OutputCase cases[] = {
        // XA one step negative: the direction first, then step and direction, then step idle.
        {"XA negative", kDefaultPinMask, kDefaultPinPolarity, SIG_STEP_XA | SIG_DIR_XA,
         "0:02\n0:03\n9:02\n", "0:00\n0:00\n9:00\n"},
        {"XA positive", kDefaultPinMask, kDefaultPinPolarity, SIG_STEP_XA, "0:00\n0:01\n9:00\n",
         "0:00\n0:00\n9:00\n"},
        // An inverted XA step line idles high and pulses low.
        {"XA step inverted", kDefaultPinMask, "0111111111XXXXXX", SIG_STEP_XA, "0:01\n0:00\n9:01\n",
         "0:00\n0:00\n9:00\n"},
        {"all four linear axes", kDefaultPinMask, kDefaultPinPolarity,
         SIG_STEP_XA | SIG_STEP_YA | SIG_DIR_YA | SIG_STEP_XB | SIG_STEP_YB | SIG_DIR_YB,
         "0:88\n0:DD\n9:88\n", "0:00\n0:00\n9:00\n"},
        // The rotary pair sits on the second port.
        {"rotary negative", kDefaultPinMask, kDefaultPinPolarity, SIG_STEP_R | SIG_DIR_R,
         "0:00\n0:00\n9:00\n", "0:02\n0:03\n9:02\n"},
        // A map that moves XA to bits 8 and 9 and puts YA's direction line inverted.
        {"moved lines", "XXbBCcDdAaXXXXXX", "XX01111111XXXXXX", SIG_STEP_XA | SIG_STEP_YA,
         "0:04\n0:0C\n9:04\n", "0:00\n0:01\n9:00\n"},
    };
    for (const OutputCase &c : cases) {
        SetUp();
        clock = VirtualTickClock(); // no pass fraction carried over from the case before
        DecodeSignalMap(c.pinMask, c.pinPolarity, sharedData.signalMap);
        uint16_t pulseWidth = 10;
        hw->CallCalibrateDelay(); // 100,000 passes at 12 a tick: 8333 ticks
        J8_HW::ComputePulseDivisor(pulseWidth);
        recorder.Clear();
        uint64_t start = clock.Now();
        lptOutputSlot(c.signal);
        lptPulseEndSlot();
        std::string lpt1, lpt2;
        for (const PortAccess &a : recorder.Trace()) {
            if (!a.write) continue;
            char line[24];
            std::snprintf(line, sizeof line, "%llu:%02X\n",
                          static_cast<unsigned long long>(a.tick - start), a.value);
            (a.port == kLpt1 ? lpt1 : lpt2) += line;
        }
        EXPECT_EQ(lpt1, c.lpt1Writes) << c.name;
        EXPECT_EQ(lpt2, c.lpt2Writes) << c.name;
    }
}

TEST_F(PortOutput, PulseEndKeepsDirectionLinesAndLatch) {
    lptOutputSlot(SIG_STEP_XB | SIG_DIR_XB);
    EXPECT_EQ(sharedData.outputLatch, 0x0030);
    lptPulseEndSlot();
    EXPECT_EQ(sharedData.outputLatch, 0x0020);
    // The next word starts from the latch with every signal line inactive.
    lptOutputSlot(SIG_STEP_XA);
    EXPECT_EQ(sharedData.outputLatch, 0x0001);
}

TEST_F(PortOutput, SimulatedMachineFollowsTheSteps) {
    hw->EnableDrives();
    for (int i = 0; i < 3; ++i) {
        LptOutput(SIG_STEP_XA | SIG_DIR_XA | SIG_STEP_YB);
        clock.Advance(20);
        LptPulseEnd();
        clock.Advance(100);
        CountSteps(SIG_STEP_XA | SIG_DIR_XA | SIG_STEP_YB);
    }
    EXPECT_EQ(sim.Position(0), -3);
    EXPECT_EQ(sim.Position(3), 3);
    EXPECT_EQ(sim.Position(1), 0);
    EXPECT_EQ(sharedData.axisStepCounters[0].load(), -3);
    EXPECT_EQ(sharedData.axisStepCounters[3].load(), 3);
    EXPECT_TRUE(sim.Violations().empty());
}

TEST_F(PortOutput, SimulatedMachineRecordsViolations) {
    // Drives off: the step still moves the carriage in the model but is a violation.
    LptOutput(SIG_STEP_YA);
    clock.Advance(20);
    LptPulseEnd();
    ASSERT_EQ(sim.Violations().size(), 1u);
    EXPECT_EQ(sim.Violations()[0].kind, SimViolation::STEP_DRIVES_OFF);
    EXPECT_EQ(sim.Violations()[0].axis, 1);
    sim.ClearViolations();
    // A pulse of 0 ticks is too short for the drives.
    hw->EnableDrives();
    LptOutput(SIG_STEP_YA);
    LptPulseEnd();
    ASSERT_EQ(sim.Violations().size(), 1u);
    EXPECT_EQ(sim.Violations()[0].kind, SimViolation::PULSE_TOO_SHORT);
}

TEST_F(PortOutput, RotaryCounterWraps) {
    sharedData.rotaryModulus = 4800;
    CountSteps(SIG_STEP_R | SIG_DIR_R);
    EXPECT_EQ(sharedData.rotaryStepCounter.load(), 4799);
    CountSteps(SIG_STEP_R);
    EXPECT_EQ(sharedData.rotaryStepCounter.load(), 0);
}

struct DivisorCase {
    const char *name;
    uint16_t calibration;
    uint16_t pulseWidth;
    uint16_t expectedWidth;
    uint16_t expectedCount;
};

TEST(PulseDivisor, Cases) {
    const DivisorCase cases[] = {
        {"40 becomes 10", 8333, 40, 10, 114}, // 8 * 1193180 / 83330
        {"30 stays", 8333, 30, 30, 400},
        {"2 gives one pass", 8333, 2, 2, 1},
        {"0 gives one pass", 8333, 0, 2, 1},
        {"no calibration", 1, 10, 2, 1},
        {"slow loop", 60000, 3, 3, 1}, // 1193180 / 600000 truncates to 1
        {"very slow loop", 65535, 3, 3, 1},
        {"very fast loop overflows 16 bits", 2, 30, 30, 0xFFFF},
    };
    for (const DivisorCase &c : cases) {
        ResetSharedData();
        sharedData.delayCalibration = c.calibration;
        uint16_t width = c.pulseWidth;
        J8_HW::ComputePulseDivisor(width);
        EXPECT_EQ(width, c.expectedWidth) << c.name;
        EXPECT_EQ(sharedData.pulseDelayCount, c.expectedCount) << c.name;
    }
    ResetSharedData();
}

TEST_F(PortOutput, CalibrationMeasuresTheLoop) {
    EXPECT_EQ(hw->CallCalibrateDelay(), 8333);
    EXPECT_EQ(sharedData.delayCalibration, 8333);
}

// Real time whose delay loop runs at 12 passes a tick, but where the system takes the processor
// away for a while during the rounds the script names.
class InterruptedClock : public TickClock {
public:
    explicit InterruptedClock(std::vector<bool> interruptedRounds)
        : interrupted(std::move(interruptedRounds)) {}
    uint64_t Now() override { return now; }
    void WaitUntil(uint64_t tick) override { now = tick > now ? tick : now; }
    void SpinLoop(uint32_t passes) override {
        size_t round = spins++ / 100;
        now += passes / 12;
        if (spins % 100 == 50 && round < interrupted.size() && interrupted[round]) now += 5000;
    }
    bool IsVirtual() const override { return false; }
    size_t spins = 0;

private:
    uint64_t now = 0;
    std::vector<bool> interrupted;
};

TEST_F(PortOutput, CalibrationIsNotFooledByAnInterruptedRound) {
    const int rounds = J8_HW::kCalibrationRounds;
    struct Case {
        const char *name;
        std::vector<bool> interrupted;
    };
    std::vector<bool> allButLast(rounds, true);
    allButLast.back() = false;
    std::vector<bool> onlyFirst(rounds, false);
    onlyFirst.front() = true;
    const Case cases[] = {
        {"none", {}},
        {"the first", onlyFirst},
        {"all but the last", allButLast},
    };
    for (const Case &c : cases) {
        InterruptedClock realTime(c.interrupted);
        TestHw machine(MachineDevices{&recorder, &realTime, &pci});
        // 1000 passes at 12 a tick are 83 ticks: 8300 for the 100 runs of a round.
        EXPECT_EQ(machine.CallCalibrateDelay(), 8300) << c.name;
        EXPECT_EQ(realTime.spins, size_t(100 * rounds)) << c.name;
        uint16_t width = 10;
        J8_HW::ComputePulseDivisor(width);
        EXPECT_EQ(sharedData.pulseDelayCount, 115) << c.name; // 8 us: 8 * 1193180 / 83000
    }
}

TEST_F(PortOutput, DrivesFollowTheStrobeLevel) {
    recorder.Clear();
    hw->EnableDrives();
    EXPECT_TRUE(RunStateHas(RUN_DRIVES_ON));
    EXPECT_EQ(clock.Now(), 2000u);
    EXPECT_TRUE(sim.DrivesEnabled(0));
    EXPECT_TRUE(sim.DrivesEnabled(4));
    RunStateSet(RUN_HEAT_ON);
    hw->DisableDrives();
    EXPECT_FALSE(RunStateHas(RUN_DRIVES_ON | RUN_HEAT_ON));
    EXPECT_FALSE(sim.DrivesEnabled(0));
    EXPECT_EQ(recorder.WritesTo(kLpt1 + 2), "0:0F\n2000:0E\n");
    EXPECT_EQ(recorder.WritesTo(kLpt2 + 2), "0:0F\n2000:0E\n");

    // With the other enable level the values swap; controller 2 without a port is left alone.
    sharedData.electronicsOptions = ELE_ENABLE_LEVEL;
    sharedData.controllerPort[1] = 0;
    recorder.Clear();
    hw->EnableDrives();
    hw->DisableDrives();
    EXPECT_EQ(recorder.WritesTo(kLpt1 + 2), "2000:0E\n4000:0F\n");
    EXPECT_EQ(recorder.WritesTo(kLpt2 + 2), "");
}

TEST_F(PortOutput, SimulationTouchesNoDriveLine) {
    RunStateSet(RUN_SIMULATION | RUN_STOP);
    recorder.Clear();
    hw->EnableDrives();
    EXPECT_TRUE(RunStateHas(RUN_DRIVES_ON));
    EXPECT_FALSE(RunStateHas(RUN_STOP));
    hw->DisableDrives();
    EXPECT_TRUE(recorder.Trace().empty());
}

} // namespace
