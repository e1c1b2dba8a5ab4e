// Gathering the preparation's inputs from the interrupt-level data and the hardware base.
#include "machine/cut_run_inputs.h"

#include <gtest/gtest.h>

namespace {

class TestHw : public J8_HW {
public:
    bool MotionOk() override { return true; }
};

TEST(CutRunInputs, GatheredFromTheSharedDataAndTheHardwareBase) {
    ResetSharedData();
    TestHw hw;
    hw.cornerAngle = 30;
    hw.acceleration[0] = 150.0f;
    hw.mechanicsType = 32;
    sharedData.axisStepCounters[2] = 4242;
    sharedData.rotaryStepCounter = 17;
    sharedData.controllerPort[0] = 0x278;
    sharedData.pulseDelayCount = 9;
    sharedData.switchOptions = 0x0C13;
    sharedData.ioCardBase = 0xD000;
    sharedData.electronicsVariant = 1;
    sharedData.outputLatch = 0x00FF;
    sharedData.stepOutputPort[1] = 0x3BC;
    DecodeSignalMap("AaBbCcDdEeXXXXXX", "1111111110XXXXXX", sharedData.signalMap);

    CutRunInputs in;
    GatherSharedDataInputs(sharedData, in);
    GatherJ8HwInputs(hw, in);
    EXPECT_EQ(in.axisStepCounters[2], 4242);
    EXPECT_EQ(in.rotaryStepCounter, 17);
    EXPECT_EQ(in.controllerPort, 0x278);
    EXPECT_EQ(in.pulseDelayCount, 9);
    EXPECT_EQ(in.switchOptions, 0x0C13);
    EXPECT_EQ(in.ioCardBase, 0xD000);
    EXPECT_TRUE(in.electronicsVariant);
    EXPECT_EQ(in.outputLatch, 0x00FF);
    EXPECT_EQ(in.stepOutputPort[1], 0x3BC);
    EXPECT_EQ(in.stepLines, sharedData.signalMap.stepLines);
    EXPECT_EQ(in.linePolarity, sharedData.signalMap.linePolarity);
    EXPECT_EQ(in.lineMask[9], sharedData.signalMap.lineMask[9]);
    EXPECT_EQ(in.cornerAngle, 30);
    EXPECT_EQ(in.acceleration, 150.0f);
    EXPECT_EQ(in.mechanicsType, 32);

    // The run block then watches the card's limit switches at the card's address.
    CutSharedBlock block;
    FillCutSharedBlock(in, block);
    EXPECT_EQ(block.cardInputs.port, 0xD000);
    EXPECT_EQ(block.statusInputs.port, 0x279);
    EXPECT_EQ(block.positions[2], 4242);
    ResetSharedData();
}

} // namespace
