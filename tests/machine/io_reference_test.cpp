// The reference run on the simulated machine: switches that follow the true axis positions,
// every variant of where they lie, and the faults of a switch that never releases and of an
// approach that meets no switch.
#include <gtest/gtest.h>

#include "io_fixture.h"
#include "machine/motion.h"
#include "machine/reference_run.h"
#include "machine/switch_inputs.h"

namespace {

class ReferenceTest : public IoMachineTest {
protected:
    static constexpr int32_t kLimit = 2000; // steps of travel on every axis

    void StartMachine() {
        Start();
        HW &hw = *machineObject;
        for (int32_t &limit : hw.travelLimit)
            limit = kLimit;
        const uint16_t steps[6] = {3, 1, 2, 4, 0, 5};
        for (int i = 0; i < 6; ++i)
            hw.referenceSteps[i] = steps[i];
        hw.switchTravel[0] = hw.switchTravel[1] = 1.0f; // 200 steps
        hw.referenceSpeed = 600;
        sharedData.switchOptions |= SW_REFERENCE;
        const int32_t start[4] = {700, 900, 600, 800};
        for (int axis = 0; axis < 4; ++axis) {
            sim.SetPosition(axis, start[axis]);
            hw.position[axis] = 1234; // whatever the program believed
        }
        sim.SetStatusFunction([this](const SimMachine &m, int lpt) { return switches(m, lpt); });
        sim.ClearViolations();
    }
    // REF_STEPS above: common X 3, XA 1, XB 2; common Y 4, YA 0, YB 5.
    int32_t Extra(int axis) const {
        const int32_t extra[4] = {3 + 1, 4 + 0, 3 + 2, 4 + 5};
        return extra[axis];
    }

    SimReferenceSwitches switches;
};

TEST_F(ReferenceTest, EveryVariantEndsAtTheReleasePlusTheReferenceSteps) {
    struct Case {
        const char *name;
        bool xPositive, yPositive, shared;
        int32_t point[4]; // switch points, true steps
    } cases[] = {
        {"switches at the negative ends", false, false, false, {0, 0, 0, 0}},
        {"X at the positive end", true, false, false, {1500, -50, 1400, 20}},
        {"Y at the positive end", false, true, false, {10, 1900, -10, 1950}},
        // With shared switches the X approach goes the other way than the stored bit says.
        {"shared switches", false, false, true, {1500, 0, 1500, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        switches = SimReferenceSwitches();
        switches.shared = c.shared;
        for (int axis = 0; axis < 4; ++axis)
            switches.point[axis] = c.point[axis];
        bool xToward = c.shared ? !c.xPositive : c.xPositive;
        switches.positiveEnd[0] = switches.positiveEnd[2] = xToward;
        switches.positiveEnd[1] = switches.positiveEnd[3] = c.yPositive;
        StartMachine();
        if (c.shared) {
            machineObject->mechanicsType = 32;
            // Both towers of a letter arrive together at a shared switch.
            sim.SetPosition(2, 700);
            sim.SetPosition(3, 900);
        }
        if (c.xPositive) sharedData.switchOptions |= SW_X_POSITIVE;
        if (c.yPositive) sharedData.switchOptions |= SW_Y_POSITIVE;
        uint16_t options = sharedData.switchOptions;

        ReferenceRun(*machineObject);

        EXPECT_EQ(messages.Transcript().size(), 0u);
        EXPECT_EQ(machineObject->referencedAxes, 0x0F);
        EXPECT_EQ(sharedData.switchOptions, options);
        EXPECT_FALSE(RunStateHas(RUN_REFERENCING | RUN_STOP | RUN_INPUT_ERROR));
        for (int axis = 0; axis < 4; ++axis) {
            bool toward = axis % 2 == 0 ? xToward : c.yPositive;
            bool positiveFinal = axis % 2 == 0 ? c.xPositive : c.yPositive;
            int32_t release = c.point[axis] + (toward ? -1 : 1);
            int32_t expected = release + (toward ? -Extra(axis) : Extra(axis));
            EXPECT_EQ(sim.Position(axis), expected) << "axis " << axis;
            int32_t position = positiveFinal ? kLimit : 0;
            EXPECT_EQ(machineObject->position[axis], position) << "axis " << axis;
            EXPECT_EQ(sharedData.axisStepCounters[axis].load(), position) << "axis " << axis;
        }
        EXPECT_TRUE(sim.Violations().empty());
        EXPECT_FALSE(machineObject->IsTensionerOn());
    }
}

TEST_F(ReferenceTest, FaultsEndTheRunWithAMessageAndAnUnreferencedAxis) {
    struct Case {
        const char *name;
        char order[2];
        int stuckInput;    // 1 or 2, 0 none
        int missingAxis;   // -1 none
        bool noEvaluation; // switchOptions bit 0x0001 clear
        int message;
        const char *axis;
        uint8_t referenced;
    } cases[] = {
        {"input 1 never releases", {'X', 'Y'}, 1, -1, false, MSG_REFERENCE_NOT_RELEASED, "XA", 0},
        // Y runs first and its B switch is stuck: nothing is referenced.
        {"Y first with input 2 stuck",
         {'Y', 'X'},
         2,
         -1,
         false,
         MSG_REFERENCE_NOT_RELEASED,
         "YB",
         0x00},
        {"no switch on XB", {'X', 'Y'}, 0, 2, false, MSG_REFERENCE_NOT_FOUND, "XB", 0x01},
        // Y first: YB is found though YA is not, and the run ends before X.
        {"no switch on YA, Y first", {'Y', 'X'}, 0, 1, false, MSG_REFERENCE_NOT_FOUND, "YA", 0x08},
        {"inputs not evaluated", {'X', 'Y'}, 0, -1, true, MSG_REFERENCE_NOT_FOUND, "XA", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        switches = SimReferenceSwitches();
        if (c.stuckInput) switches.stuck[c.stuckInput - 1] = true;
        if (c.missingAxis >= 0) switches.present[c.missingAxis] = false;
        StartMachine();
        machineObject->referenceOrder[0] = c.order[0];
        machineObject->referenceOrder[1] = c.order[1];
        if (c.noEvaluation) sharedData.switchOptions &= static_cast<uint16_t>(~SW_REFERENCE);

        ReferenceRun(*machineObject);

        ASSERT_GE(messages.Transcript().size(), 1u);
        EXPECT_EQ(messages.Transcript()[0].number, c.message);
        EXPECT_EQ(messages.Transcript()[0].text, c.axis);
        EXPECT_EQ(machineObject->referencedAxes, c.referenced);
        EXPECT_FALSE(RunStateHas(RUN_REFERENCING));
        if (c.missingAxis >= 0) {
            EXPECT_NE(machineObject->position[c.missingAxis], 0) << "stays as counted";
        }
    }
}

TEST_F(ReferenceTest, StuckSwitchMovesNoFurtherThanTheSwitchTravel) {
    switches.stuck[0] = true;
    StartMachine();
    ReferenceRun(*machineObject);
    // The approach stops after the first steps (input 1 is active at once), then the leaving
    // goes at most 200 steps and no reference steps follow.
    int32_t moved = sim.Position(0) - 700;
    EXPECT_GT(moved, 150);
    EXPECT_LE(moved, 200);
}

TEST_F(ReferenceTest, AStopEndsTheRunAndKeepsTheCountedPositions) {
    StartMachine();
    clock.Schedule(clock.Now() + kTicksPerSecond / 4, [] { RunStateSet(RUN_STOP); });
    ReferenceRun(*machineObject);
    EXPECT_EQ(machineObject->referencedAxes, 0);
    EXPECT_EQ(messages.Transcript().size(), 0u);
    EXPECT_FALSE(RunStateHas(RUN_REFERENCING));
    EXPECT_EQ(machineObject->position[0], sim.Position(0) - 700) << "counted from 0";
}

TEST_F(ReferenceTest, NothingMovesInSimulation) {
    StartMachine();
    RunStateSet(RUN_SIMULATION);
    ReferenceRun(*machineObject);
    EXPECT_EQ(sim.Position(0), 700);
    EXPECT_EQ(machineObject->position[0], 1234);
}

} // namespace
