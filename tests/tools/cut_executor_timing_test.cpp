// The time the cut program's executor gives a move, measured on its machine clock: the speed at
// the block faces, the maximum path speed the program handed over and the axis maxima, as the
// program's own path time counts them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "machine/cut_block_memory.h"
#include "machine/cut_record.h"
#include "machine/shared_data.h"
#include "platform/pc/pci_config.h"
#include "platform/pc/sim_machine.h"
#include "platform/pc/tick_clock.h"
#include "tools/cutexec/cut_executor.h"

namespace {

constexpr float kStepsPerMm = 20.0f;

struct Geometry {
    float faceDistanceA = 200.0f; // mm from tower A to the A face
    float blockLength = 600.0f;   // mm between the faces
    float wireGuides = 1000.0f;   // mm between the towers
};

class CutExecutorTiming : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedData();
        ASSERT_TRUE(memory.Create());
        block.stepsPerUnit[0] = block.stepsPerUnit[1] = kStepsPerMm;
        block.faceDistanceA = geometry.faceDistanceA;
        block.blockLength = geometry.blockLength;
        block.wireGuideDistance = geometry.wireGuides;
        block.maxSpeedX = block.maxSpeedY = 1000;
        block.currentSpeed = 500; // the maximum path speed as the program hands it over
        block.startStopRate[0] = 500;
        block.callbackSegment = 0; // nobody to call back
    }
    void TearDown() override { ResetSharedData(); }

    // Seconds of machine time the one move record takes from the origin.
    double SecondsOf(const int32_t target[4], float speed, uint8_t flags) {
        CutRecord move{};
        move.type = CUT_MOVE;
        for (int i = 0; i < 4; ++i)
            move.target[i] = target[i];
        move.speed = speed;
        move.moveFlags = flags;
        for (int32_t &p : block.positions)
            p = 0;
        ExecHw hw(MachineDevices{&sim, &clock, &pci});
        CutExecutor executor(hw, memory, block);
        uint64_t start = clock.Now();
        EXPECT_EQ(executor.Run({move}, 0, 0.0f), EXEC_DONE);
        return static_cast<double>(clock.Now() - start) / kTicksPerSecond;
    }

    Geometry geometry;
    VirtualTickClock clock;
    SimMachine sim{&clock};
    PciConfigTable pci;
    CutBlockMemory memory;
    CutSharedBlock block;
};

// The wire's way at a face lies at that face's fraction of the way from tower A to tower B.
double FaceWayMm(const Geometry &g, const int32_t target[4], bool faceA) {
    double fraction = (g.faceDistanceA + (faceA ? 0.0 : g.blockLength)) / g.wireGuides;
    double x = (target[0] + fraction * (target[2] - target[0])) / kStepsPerMm;
    double y = (target[1] + fraction * (target[3] - target[1])) / kStepsPerMm;
    return std::hypot(x, y);
}

// A tapered move with the speed meant at the faces: side A 100 mm, side B 50 mm, so the A face
// (the root) has the longer way, 90 mm. It must move at the record's 200 mm/min.
TEST_F(CutExecutorTiming, ATaperedMoveAtTheFacesHoldsTheSpeedAtTheLongerFace) {
    const int32_t target[4] = {2000, 0, 1000, 0};
    double seconds = SecondsOf(target, 200.0f, MOVE_AT_FACES);
    double faceA = FaceWayMm(geometry, target, true);
    double faceB = FaceWayMm(geometry, target, false);
    ASSERT_GT(faceA, faceB);
    double faceSpeed = faceA / seconds * 60.0;
    EXPECT_NEAR(faceSpeed, 200.0, 200.0 * 0.005) << "the root face moved at " << faceSpeed;
}

// The same move when the tower speed it needs lies above the maximum path speed: the towers
// move at the maximum, and the face falls short of the record's speed.
TEST_F(CutExecutorTiming, TheMaximumPathSpeedCapsTheRaisedTowerSpeed) {
    block.currentSpeed = 210; // below the 222 mm/min tower A would need
    const int32_t target[4] = {2000, 0, 1000, 0};
    double seconds = SecondsOf(target, 200.0f, MOVE_AT_FACES);
    double towerSpeed = 100.0 / seconds * 60.0;
    EXPECT_NEAR(towerSpeed, 210.0, 210.0 * 0.005);
}

// Moves without the face flag: the tower with the longer way moves at the record's speed unless
// an axis would exceed its maximum.
TEST_F(CutExecutorTiming, PlainMovesTakeTheRecordsSpeedWithinTheAxisMaxima) {
    struct Case {
        const char *name;
        int32_t target[4];
        float speed;
        uint16_t maxSpeedY;
        double expectedSeconds;
    };
    const Case cases[] = {
        {"100 mm on both towers at 300", {2000, 0, 2000, 0}, 300.0f, 1000, 20.0},
        {"the longer tower B sets the time", {1000, 0, 0, 2000}, 300.0f, 1000, 20.0},
        {"Y above its maximum of 150", {0, 2000, 0, 2000}, 300.0f, 150, 40.0},
    };
    for (const Case &c : cases) {
        block.maxSpeedY = c.maxSpeedY;
        block.currentSpeed = 500; // handed over again for every start, as the program does
        double seconds = SecondsOf(c.target, c.speed, 0);
        EXPECT_NEAR(seconds, c.expectedSeconds, c.expectedSeconds * 0.005) << c.name;
    }
}

// The maximum path speed comes from the block as the program handed it over, not from the
// live speed the executor writes into the same word while it runs: after a move at 300 mm/min
// a tapered move whose towers need 311 mm/min still gets them.
TEST_F(CutExecutorTiming, TheMaximumPathSpeedIsReadBeforeTheFirstMove) {
    CutRecord first{}, second{};
    first.type = second.type = CUT_MOVE;
    first.target[0] = first.target[2] = 2000; // 100 mm on both towers at 300 mm/min
    first.speed = 300.0f;
    // Side A 100 mm further, side B 50 mm: the A face's way is 90 mm, at 280 mm/min.
    second.target[0] = 4000;
    second.target[2] = 3000;
    second.speed = 280.0f;
    second.moveFlags = MOVE_AT_FACES;
    ExecHw hw(MachineDevices{&sim, &clock, &pci});
    CutExecutor executor(hw, memory, block);
    ASSERT_EQ(executor.Run({first}, 0, 0.0f), EXEC_DONE);
    EXPECT_EQ(block.currentSpeed, 300);
    uint64_t start = clock.Now();
    ASSERT_EQ(executor.Run({first, second}, 1, 0.0f), EXEC_DONE);
    double seconds = static_cast<double>(clock.Now() - start) / kTicksPerSecond;
    double towerSpeed = 100.0 / seconds * 60.0;
    EXPECT_NEAR(towerSpeed, 280.0 * 100.0 / 90.0, 311.0 * 0.005);
}

} // namespace
