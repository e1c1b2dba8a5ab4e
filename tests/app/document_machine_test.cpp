// The program's machine behind the drawing: a loaded drawing sets the machine object's wire
// guide distance, lower margin and, for a centred block, both towers' X zero points.
#include <gtest/gtest.h>

#include "../document/settings_temp_dir.h"
#include "document/block.h"
#include "document/drawing_file.h"
#include "document/j8stream.h"
#include "machine/hw.h"
#include "machine/shared_data.h"

namespace {

// Each test gets its own HW, published through the global machineObject, which is how the document
// code reaches it. The block is a global too, so SetUp and TearDown both bring it back to plain
// values and no test inherits another's block.
class DocumentMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedData();
        HW::missingSettingsHandler = nullptr;
        hw = new HW;
        machineObject = hw;
        Reset();
    }
    void TearDown() override {
        delete hw;
        machineObject = nullptr;
        Reset();
    }
    static void Reset() {
        BLOCK &b = workpieceBlock;
        b.SetFaces(0, 0, 0, 0, 0, 0);
        b.flags = 1;
        b.regionGap = 10;
        b.length = b.faceDistanceA = 0;
        b.clearance = 10;
        b.SetRegionCount(1);
    }
    SettingsTempDir dir;
    HW *hw = nullptr;
};

} // namespace

namespace {

TEST_F(DocumentMachineTest, LoadingADrawingSetsTheMachine) {
    BLOCK &b = workpieceBlock;
    b.SetFaces(120, 60, 100, 60, 10, 0);
    b.length = 400;
    b.flags = BLOCK_CENTRED;
    b.SetRegionCount(2);
    hw->wireGuideDistance = 720.0f;
    hw->blockLowerMargin = 6;
    hw->blockDistanceA = 100.0f;
    ASSERT_EQ(SaveDrawingFile("block.tkx"), 1);

    // Every restored value first gets a different one, such as 500 for 720 or 3 for 6, so the
    // checks below can pass only if reading the chunks sets them.
    Reset();
    hw->wireGuideDistance = 500.0f;
    hw->blockLowerMargin = 3;
    hw->zeroPoint[0] = hw->zeroPoint[2] = 5000;
    hw->zeroPoint[1] = hw->zeroPoint[3] = 0;
    j8ifstream in("block.tkx");
    ASSERT_EQ(ReadDrawingChunks(in), 1);
    EXPECT_EQ(b.widthA, 120);
    EXPECT_EQ(b.length, 400);
    EXPECT_EQ(b.RegionCount(), 2);
    EXPECT_EQ(hw->wireGuideDistance, 720.0f);
    EXPECT_EQ(hw->blockLowerMargin, 6);
    // blockDistanceA is left at 100 mm here. Entries 0 and 2 must leave 5000 for that distance in
    // steps, while 1 and 3 are Y.
    EXPECT_EQ(hw->zeroPoint[0], hw->MmToStepsX(100.0f));
    EXPECT_EQ(hw->zeroPoint[2], hw->MmToStepsX(100.0f));
    EXPECT_EQ(hw->zeroPoint[1], 0) << "Y zero points stay";
    EXPECT_EQ(hw->zeroPoint[3], 0);
}

} // namespace
