// The block trim cut (Maschine > Block links besäumen): the wire trims both side faces of the
// block through the external cut program and ends above the block's upper left corner, at the
// clearance height.
#include "drawing_steps.h"
#include "machine_settings_steps.h"
#include "scenario.h"

#include "document/cut_element.h"

#include <algorithm>
#include <cstdio>

namespace {

class BlockTrim : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        // A drawing with the scenarios' block (both faces 150 x 60 mm, side B not offset, 10 mm
        // clearance) and material, opened at the start as the last one used.
        elementList.Clear();
        layerList.Clear();
        auto *e = new CutElement;
        for (auto [x, y] :
             {std::pair{20.0f, 10.0f}, {50.0f, 10.0f}, {50.0f, 40.0f}, {20.0f, 10.0f}})
            e->AddPoint(x, y);
        e->Close();
        e->SetLayer(1);
        elementList.Add(e);
        UseScenarioMaterial();
        SaveInScenarioBlock(Path("BLOCK.TKX"));
        std::string cfg = OpenedAtTheStart(Read("D8IVU.CFG"), "BLOCK.TKX");
        ASSERT_FALSE(cfg.empty());
        Write("D8IVU.CFG", cfg);
    }
};

// Far longer than the trim cut takes.
constexpr int kLongerThanTheTrimMs = 400000;

} // namespace

// Both faces are alike and not offset, so the wire runs parallel to the machine's axis and each
// tower stands where the face point is. The trim ends above the A face's upper left corner
// (0, 60 mm) at the clearance (10 mm): 0 and 70 mm from the zero point on both towers, at 200
// steps per mm.
TEST_F(BlockTrim, TheTrimCutEndsAboveTheBlocksUpperLeftCorner) {
    const std::string settings = Read("D8IVU.POS");
    ASSERT_EQ(Values(settings, "STEP_MM")[0], 200);
    ASSERT_EQ(Values(settings, "STEP_MM")[1], 200);
    const std::vector<long> zero = Values(settings, "NP");
    ASSERT_EQ(zero.size(), 5u);
    RunResult run = Run(Script()
                            .Wait(500)
                            .Key(keys::Alt('m'))
                            .Wait(100)
                            .Type("l")
                            .Wait(kLongerThanTheTrimMs)
                            .Snapshot("trimmed.png")
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Shown("Der Schnitt wurde unterbrochen."));
    EXPECT_TRUE(Exists("cut.dat")) << "no cut program was written";
    // On the way the position display (machine millimetres: the zero point lies at 25 mm) showed
    // tower A on both side lines, a kerf (1 mm) outside the faces, going down to the trim's
    // lower margin (3 mm below the faces' lower edge, 22 mm); it shows the wire at a tenth of a
    // second's steps, so the lowest place shown lies at most one step above.
    ASSERT_EQ(zero[0], 5000);
    ASSERT_EQ(zero[1], 5000);
    double lowestLeft = 1e9, lowestRight = 1e9;
    for (const TracedText &t : Texts()) {
        double ax = 0, ay = 0;
        if (std::sscanf(t.text.c_str(), "A X: %lf Y: %lf", &ax, &ay) != 2) continue;
        if (ax == 24.0) lowestLeft = std::min(lowestLeft, ay);
        if (ax == 176.0) lowestRight = std::min(lowestRight, ay);
    }
    for (double lowest : {lowestLeft, lowestRight}) {
        EXPECT_GE(lowest, 22.0);
        EXPECT_LT(lowest, 22.5);
    }
    const long x = 0 * 200, y = 70 * 200;
    EXPECT_EQ(Values(Read("D8IVU.POS"), "ABS"),
              (std::vector<long>{zero[0] + x, zero[1] + y, zero[2] + x, zero[3] + y, 0}));
}
