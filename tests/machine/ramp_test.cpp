// Building the acceleration ramp and walking it.
#include "machine/ramp.h"

#include "machine_fixture.h"

namespace {

using Ramp = HwMachineTest;

struct RampCase {
    const char *name;
    float stepsX, stepsY, stepsR;
    uint16_t rateX, rateY, rateR;
    float linear, rotary; // accelerations
    float speed;
    int flags;
    int length;
    int first; // first entry, -1 when the table is empty
    int last;
};

TEST_F(Ramp, Cases) {
    const RampCase cases[] = {
        // 10 mm/s at 200 steps/mm and 200 mm/s²: 100 entries, those above 500 steps/s kept.
        {"default axes", 200, 200, 4800, 500, 500, 500, 200, 2000, 600, RAMP_X | RAMP_Y, 94, 67,
         255},
        {"every rate below the start-stop rate", 200, 200, 4800, 500, 500, 500, 200, 2000, 120,
         RAMP_X, 0, -1, -1},
        // 10000 entries are limited to 512; j = 512 gives 256, whose low byte 0 is left out.
        {"limited to 512", 200, 200, 4800, 500, 500, 500, 200, 2000, 6000, RAMP_Y, 511, 11, 255},
        // Equal start-stop rates: Y governs with its 200 steps/mm (X alone would give 50).
        {"Y governs on equal rates", 100, 200, 4800, 500, 500, 500, 200, 2000, 600, RAMP_X | RAMP_Y,
         94, 67, 255},
        {"X alone", 100, 200, 4800, 500, 500, 500, 200, 2000, 600, RAMP_X, 38, 130, 255},
        {"the lower rate governs", 100, 200, 4800, 400, 500, 500, 200, 2000, 600, RAMP_X | RAMP_Y,
         42, 108, 255},
        // 1600 steps/s at 2000 steps/s²: 640 entries, limited; kept from r = 80.
        {"rotary", 200, 200, 4800, 500, 500, 500, 200, 2000, 20, RAMP_ROTARY, 462, 80, 255},
        {"speed 0", 200, 200, 4800, 500, 500, 500, 200, 2000, 0, RAMP_X, 0, -1, -1},
        // No acceleration at all: the longest ramp rather than a division by zero.
        {"acceleration 0", 200, 200, 4800, 500, 500, 500, 0, 0, 600, RAMP_X | RAMP_Y, 480, 64, 255},
        {"rotary acceleration 0", 200, 200, 4800, 500, 500, 500, 0, 0, 20, RAMP_ROTARY, 462, 80,
         255},
    };
    for (const RampCase &c : cases) {
        hw->stepsPerUnit[0] = c.stepsX;
        hw->stepsPerUnit[1] = c.stepsY;
        hw->stepsPerUnit[2] = c.stepsR;
        hw->startStopRate[0] = c.rateX;
        hw->startStopRate[1] = c.rateY;
        hw->startStopRate[2] = c.rateR;
        hw->acceleration[0] = c.linear;
        hw->acceleration[1] = c.rotary;
        hw->rampSpeed = 0xFFFF; // force a build
        BuildRampTable(*hw, c.speed, c.flags);
        EXPECT_EQ(sharedData.rampLength, c.length) << c.name;
        if (c.first >= 0) {
            EXPECT_EQ(sharedData.rampTable[0], c.first) << c.name;
            EXPECT_EQ(sharedData.rampTable[c.length - 1], c.last) << c.name;
        }
        for (int i = c.length; i < 1024; ++i)
            ASSERT_EQ(sharedData.rampTable[i], 255) << c.name;
        for (int i = 1; i < c.length; ++i) {
            ASSERT_GE(sharedData.rampTable[i], sharedData.rampTable[i - 1]) << c.name;
        }
    }
}

TEST_F(Ramp, SameArgumentsLeaveTheTable) {
    BuildRampTable(*hw, 600, RAMP_X | RAMP_Y);
    ASSERT_EQ(sharedData.rampLength, 94);
    sharedData.rampTable[0] = 1;
    BuildRampTable(*hw, 600, RAMP_X | RAMP_Y);
    EXPECT_EQ(sharedData.rampTable[0], 1);
    BuildRampTable(*hw, 660, RAMP_X | RAMP_Y);
    EXPECT_NE(sharedData.rampTable[0], 1);
}

TEST(RampWalkTest, AcceleratesHoldsAndDecelerates) {
    ResetSharedData();
    sharedData.rampLength = 3;
    sharedData.rampTable[0] = 64;
    sharedData.rampTable[1] = 128;
    sharedData.rampTable[2] = 192;
    RampWalk walk;
    // Ten leading steps: intervals of 1000 ticks scaled by 256 / entry.
    std::vector<uint32_t> intervals;
    for (int remaining = 10; remaining > 0 && !walk.Finished(); --remaining) {
        intervals.push_back(walk.Scale(1000));
        walk.LeadingStep(remaining - 1);
    }
    const std::vector<uint32_t> expected = {4000, 2000, 1333, 1000, 1000,
                                            1000, 1000, 1003, 1333, 2000};
    EXPECT_EQ(intervals, expected);

    // A stop while holding runs the whole ramp down.
    RampWalk stopped;
    for (int i = 0; i < 5; ++i)
        stopped.LeadingStep(100);
    EXPECT_EQ(stopped.state, RampWalk::CONSTANT);
    stopped.Stop();
    int steps = 0;
    while (!stopped.Finished()) {
        stopped.LeadingStep(100);
        ++steps;
    }
    EXPECT_EQ(steps, 3);

    // A move shorter than the ramp turns round in the middle.
    RampWalk shortMove;
    shortMove.LeadingStep(1);
    EXPECT_EQ(shortMove.state, RampWalk::ACCELERATING);
    shortMove.LeadingStep(0);
    EXPECT_EQ(shortMove.state, RampWalk::DECELERATING);

    // Without a table the walk holds from the first step and a stop ends at once.
    sharedData.rampLength = 0;
    RampWalk flat;
    EXPECT_EQ(flat.Scale(1000), 1000u * 256 / 64);
    flat.LeadingStep(5);
    EXPECT_EQ(flat.state, RampWalk::CONSTANT);
    EXPECT_EQ(flat.Scale(1000), 1000u);
    flat.Stop();
    EXPECT_TRUE(flat.Finished());
    ResetSharedData();
}

} // namespace
