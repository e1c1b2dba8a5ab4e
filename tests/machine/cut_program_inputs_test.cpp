// Gathering the preparation's inputs from the interrupt-level data and the hardware base.
#include "machine/cut_run_inputs.h"

#include <gtest/gtest.h>

#include "../document/settings_temp_dir.h"

namespace {

// A J8_HW whose MotionOk is fixed at true, so the test can set its members directly and gather
// from them.
class TestHw : public J8_HW {
public:
    bool MotionOk() override { return true; }
};

TEST(CutRunInputs, GatheredFromTheSharedDataAndTheHardwareBase) {
    // sharedData outlives a single test, so it is reset both before use and at the end; otherwise
    // values set here would reach whichever test runs next.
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
    // Fills the signal map that the gathering copies. The checks below compare with this map
    // rather than with literals, so they test the copying and not the decoding.
    DecodeSignalMap("AaBbCcDdEeXXXXXX", "1111111110XXXXXX", sharedData.signalMap);

    // Both gatherers write into the same inputs, one from the shared data and one from the
    // hardware base. The checks come after both calls, so they also show that the second does not
    // undo the first.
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
    // The status port follows from the gathered controller port, 0x278 + 1 = 0x279. Position 2
    // stays in its place because no exchange of A and B was asked for.
    FillCutSharedBlock(in, block);
    EXPECT_EQ(block.cardInputs.port, 0xD000);
    EXPECT_EQ(block.statusInputs.port, 0x279);
    EXPECT_EQ(block.positions[2], 4242);
    ResetSharedData();
}

// Installed as the missing-settings handler while the hardware object exists; it answers true at
// once.
bool UseDefaults() {
    return true;
}

TEST(CutRunInputs, GatheredFromTheHardwareObject) {
    SettingsTempDir dir; // the object reads and writes its settings file here
    ResetSharedData();
    // The handler is static and shared by all HW objects, so the previous one is kept and put back
    // at the end of the test.
    const auto previousHandler = HW::missingSettingsHandler;
    HW::missingSettingsHandler = UseDefaults;
    {
        // The inner scope destroys the object while the replacement handler and the temporary
        // directory are still in place.
        HW hw(DefaultMachineDevices());
        hw.maxPathSpeed = 450;
        hw.maxSpeedX = 1100;
        hw.maxSpeedY = 1200;
        hw.startStopRate[2] = 333;
        hw.stepsPerUnit[1] = 250.0f;
        hw.materialWait = 25;
        hw.currentFactor = 40.0f;
        hw.wireGuideDistance = 750.0f;
        hw.zeroPoint[3] = 9000;
        hw.cornerAngle = 20;
        sharedData.axisStepCounters[0] = -5;
        sharedData.axisStepCounters[3] = 123456;
        sharedData.rotaryStepCounter = 77;

        // Copies the counters from the shared data into the object's positions, so they have to be
        // set before this call. The negative value and the one above 65535 must arrive unchanged.
        TakeStepCountersIntoMachine(hw, sharedData);
        EXPECT_EQ(hw.position[0], -5);
        EXPECT_EQ(hw.position[3], 123456);
        EXPECT_EQ(hw.rotaryPosition, 77);

        CutRunInputs in;
        GatherHwInputs(hw, in);
        EXPECT_EQ(in.maxPathSpeed, 450);
        EXPECT_EQ(in.maxSpeedX, 1100);
        EXPECT_EQ(in.maxSpeedY, 1200);
        EXPECT_EQ(in.startStopRate[2], 333);
        EXPECT_EQ(in.stepsPerUnit[1], 250.0f);
        EXPECT_EQ(in.materialWait, 25);
        EXPECT_EQ(in.currentFactor, 40.0f);
        EXPECT_EQ(in.wireGuideDistance, 750.0f);
        EXPECT_EQ(in.zeroPoint[3], 9000);
        EXPECT_EQ(in.cornerAngle, 20);
    }
    HW::missingSettingsHandler = previousHandler;
    ResetSharedData();
}

TEST(CutRunInputs, GatheredFromTheWorkpieceBlock) {
    BLOCK block;
    // A is 100 wide and 50 high, B is 80 wide and 50 high and starts 10 along x, so uncentred they
    // span 0 to 100 and 10 to 90.
    block.SetFaces(100.0f, 50.0f, 80.0f, 50.0f, 10.0f, 0.0f);
    block.faceDistanceA = 120.0f;
    block.length = 300.0f;
    block.clearance = 15;
    // The same block is gathered with and without the centring flag, which moves the faces along x
    // and leaves their heights alone.
    for (bool centred : {false, true}) {
        block.flags = centred ? BLOCK_CENTRED : 0;
        CutRunInputs in;
        GatherBlockInputs(block, in);
        // Half the face width: A then runs from -50 to 50.
        const float shift = centred ? -50.0f : 0.0f;  // A face centred on x = 0
        // Half of B's width of 80, so its edges move from 10 and 90 to -30 and 50, and its middle
        // sits at the offset of 10.
        const float shiftB = centred ? -40.0f : 0.0f; // B face centred on its offset
        EXPECT_EQ(in.faceDistanceA, 120.0f);
        EXPECT_EQ(in.blockLength, 300.0f);
        EXPECT_EQ(in.aLowerLeft.x, 0.0f + shift) << centred;
        EXPECT_EQ(in.aLowerLeft.y, 0.0f) << centred;
        EXPECT_EQ(in.aUpperRight.x, 100.0f + shift) << centred;
        EXPECT_EQ(in.aUpperRight.y, 50.0f) << centred;
        EXPECT_EQ(in.bLowerLeft.x, 10.0f + shiftB) << centred;
        EXPECT_EQ(in.bUpperRight.x, 90.0f + shiftB) << centred;
        EXPECT_EQ(in.bUpperRight.y, 50.0f) << centred;

        // BlockFacesOf must give the same edges as the gathered inputs in both modes, so the two
        // cannot drift apart; it also carries the clearance.
        const BlockFaces f = BlockFacesOf(block);
        EXPECT_EQ(f.lx, in.aLowerLeft.x);
        EXPECT_EQ(f.ty, in.aUpperRight.y);
        EXPECT_EQ(f.blx, in.bLowerLeft.x);
        EXPECT_EQ(f.brx, in.bUpperRight.x);
        EXPECT_EQ(f.clearance, 15);
    }
}

} // namespace
