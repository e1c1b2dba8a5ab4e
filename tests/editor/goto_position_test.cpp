// The go-to-position tool's moves on the simulated machine: straight to the point, or around
// the workpiece block; the heat is off afterwards.
#include "editor/goto_position.h"

#include "document/block.h"
#include "machine/machine_fixture.h"
#include "machine/motion.h"
#include "machine/run/cut_run.h"
#include "machine/shared_data.h"

namespace {

class GotoPositionTest : public HwMachineTest {
protected:
    void SetUp() override {
        HwMachineTest::SetUp();
        hw->Init();
        sim.ClearViolations();
    }
    void TearDown() override {
        workpieceBlock.SetFaces(0, 0, 0, 0, 0, 0);
        workpieceBlock.length = 0;
        HwMachineTest::TearDown();
    }
    void ExpectAt(float x, float y) {
        EXPECT_NEAR(CutAxisPositionMm(*hw, 0), x, 0.01);
        EXPECT_NEAR(CutAxisPositionMm(*hw, 1), y, 0.01);
        EXPECT_NEAR(CutAxisPositionMm(*hw, 2), x, 0.01);
        EXPECT_NEAR(CutAxisPositionMm(*hw, 3), y, 0.01);
    }
};

TEST_F(GotoPositionTest, BothTowersGoToThePoint) {
    RunStateSet(RUN_STOP); // left over from an earlier stop
    GotoPosition(*hw, 10, 20, true);
    ExpectAt(10, 20);
    EXPECT_FALSE(RunStateHas(RUN_HEAT_ON));
}

TEST_F(GotoPositionTest, AroundTheBlockTheWireEndsAtThePointCold) {
    workpieceBlock.SetFaces(40, 30, 40, 30, 0, 0);
    workpieceBlock.SetRegionCount(1);
    workpieceBlock.length = 100;
    GotoPosition(*hw, 60, 10, false);
    ExpectAt(60, 10);
    EXPECT_FALSE(RunStateHas(RUN_HEAT_ON));
}

} // namespace
