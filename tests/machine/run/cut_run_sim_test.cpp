// Simulation and run-time estimate of the cut run.
#include <algorithm>

#include "cut_run_fixture.h"
#include "machine/jog.h"
#include "machine/step_generator.h"
#include "platform/pc/tick_clock.h"

namespace {

std::vector<AxisSteps> wirePositions;

// Repeated calls at one position are stored once, so a standing wire adds nothing. A position the
// wire comes back to later is stored again.
void RecordWire(const HW &hw) {
    AxisSteps p = {hw.position[0], hw.position[1], hw.position[2], hw.position[3]};
    if (wirePositions.empty() || wirePositions.back() != p) wirePositions.push_back(p);
}

class CutRunSimTest : public CutRunFixture {
protected:
    void SetUp() override {
        CutRunFixture::SetUp();
        wirePositions.clear();
        simulatedWireHook = RecordWire;
    }
    void TearDown() override {
        simulatedWireHook = nullptr;
        CutRunFixture::TearDown();
    }
    // Two objects on two layers, one with a partner, a stop point on a contour.
    void Drawing() {
        // Layer 3 comes first in the list and carries the stop point, so the simulation asks its
        // question before layer 1 is reached.
        CutElement *a = Add(3, {{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 10}}, 2.0f, 200);
        CutElement *b = Add(3, {{15, 15}, {35, 15}, {35, 35}, {15, 35}, {15, 15}}, 2.0f, 200);
        Pair(a, b);
        a->kerfPath.Get(2)->flags |= PF_STOP;
        Add(1, {{60, 10}, {90, 10}, {75, 40}, {60, 10}}, 1.0f, 250);
        layerList.Find(3)->referencePoints[0] = gpoint(-10, 30);
    }
    // The move records of a real run of the same drawing.
    std::vector<CutRecord> RealMoves() {
        // The real run is only a source of expected values. Positions and step counters are both
        // put back, so that the simulation after it starts from the same place; the callers read
        // their start position after this call.
        int32_t saved[4];
        for (int i = 0; i < 4; ++i)
            saved[i] = hw->position[i];
        CutRun(*hw, CMD_CUT_RUN);
        std::vector<CutRecord> moves;
        // Rotary moves are left out because their targets are not positions of the wire.
        for (const CutRecord &r : Records())
            if (r.type == CUT_MOVE && !(r.moveFlags & MOVE_ROTARY)) moves.push_back(r);
        for (int i = 0; i < 4; ++i) {
            hw->position[i] = saved[i];
            sharedData.axisStepCounters[i].store(saved[i]);
        }
        return moves;
    }
    static AxisSteps Target(const CutRecord &r) {
        return {r.target[0], r.target[1], r.target[2], r.target[3]};
    }
};

TEST_F(CutRunSimTest, SimulationFollowsTheRealRunAndRestoresThePositions) {
    Drawing();
    const std::vector<CutRecord> moves = RealMoves();
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GT(moves.size(), 10u);
    const AxisSteps start = {hw->position[0], hw->position[1], hw->position[2], hw->position[3]};
    messages.Script({ANSWER_CUT_GO_ON});
    CutRun(*hw, CMD_CUT_SIMULATE);

    // The wire passed every target of the real run, in order.
    size_t at = 0;
    for (const CutRecord &m : moves) {
        // The search begins at the last match and not behind it: two moves with the same target
        // leave only one entry in wirePositions.
        auto it = std::find(wirePositions.begin() + at, wirePositions.end(), Target(m));
        ASSERT_NE(it, wirePositions.end()) << "target " << &m - moves.data();
        at = size_t(it - wirePositions.begin());
    }
    // The stop point asked once; the run went on and ended with the heat off.
    EXPECT_EQ(messages.Count(MSG_CUT_STOP_POINT), 1);
    EXPECT_FALSE(RunStateHas(RUN_SIMULATION | RUN_HEAT_ON | RUN_STOP));
    const AxisSteps end = {hw->position[0], hw->position[1], hw->position[2], hw->position[3]};
    // The simulation was started outside simulation mode, so the machine is put back where it
    // stood.
    EXPECT_EQ(end, start);
    EXPECT_EQ(sharedData.axisStepCounters[0].load(), start[0]);
    EXPECT_FALSE(cutProgram.IsOpen());
    EXPECT_EQ(standInCutProgramRunner.calls, 1); // only the real run
}

TEST_F(CutRunSimTest, SimulationInSimulationModeKeepsModeAndPositions) {
    Drawing();
    const std::vector<CutRecord> moves = RealMoves();
    // Set only after RealMoves, so that the run giving the expected values is still a real one. In
    // this mode the machine stays at the last target afterwards.
    RunStateSet(RUN_SIMULATION);
    messages.Script({ANSWER_CUT_GO_ON});
    CutRun(*hw, CMD_CUT_SIMULATE);
    EXPECT_TRUE(RunStateHas(RUN_SIMULATION));
    const AxisSteps end = {hw->position[0], hw->position[1], hw->position[2], hw->position[3]};
    EXPECT_EQ(end, Target(moves.back()));
}

TEST_F(CutRunSimTest, StopPointAnsweredOtherwiseEndsTheSimulation) {
    Drawing();
    messages.Script({ANSWER_CANCEL});
    CutRun(*hw, CMD_CUT_SIMULATE);
    EXPECT_EQ(messages.Count(MSG_CUT_STOP_POINT), 1);
    // The second layer was never reached: the wire stayed left of x = 60.
    for (const AxisSteps &p : wirePositions)
        EXPECT_LT(p[0], hw->zeroPoint[0] + 50 * 100);
    EXPECT_FALSE(RunStateHas(RUN_HEAT_ON | RUN_STOP));
}

TEST_F(CutRunSimTest, SimulationSpeedScalesTheMachineClock) {
    Drawing();
    const std::vector<CutRecord> moves = RealMoves();
    double ticks = 0;
    AxisSteps from = {hw->position[0], hw->position[1], hw->position[2], hw->position[3]};
    for (const CutRecord &m : moves) {
        // Each move is timed from the target of the one before, so the order of the records
        // matters for the sum.
        ticks +=
            double(SimulateMoveTiming(from, Target(m), m.speed, hw->stepsPerUnit[0]).totalTicks);
        from = Target(m);
    }
    hw->simulationSpeed = 20;
    messages.Script({ANSWER_CUT_GO_ON});
    const uint64_t before = hw->Clock().Now();
    CutRun(*hw, CMD_CUT_SIMULATE);
    const double waited = double(hw->Clock().Now() - before);
    // At speed 20 the clock may advance by only a twentieth of the machine's own time; 2 percent
    // is allowed for rounding and waiting in steps.
    EXPECT_NEAR(waited, ticks / 20, ticks / 20 * 0.02);
}

TEST_F(CutRunSimTest, EstimateIsTheSumOfTheMoveTimes) {
    Drawing();
    const std::vector<CutRecord> moves = RealMoves();
    double expected = 0;
    AxisSteps from = {hw->position[0], hw->position[1], hw->position[2], hw->position[3]};
    for (const CutRecord &m : moves) {
        expected +=
            EstimateSeconds(SimulateMoveTiming(from, Target(m), m.speed, hw->stepsPerUnit[0]));
        from = Target(m);
    }
    // With this set the same simulate command only adds up times. It is set after RealMoves, and
    // no answer is scripted because the stop point does not ask.
    sharedData.runTimeEstimate = 1;
    const uint64_t before = hw->Clock().Now();
    CutRun(*hw, CMD_CUT_SIMULATE);
    EXPECT_NEAR(pathMoveState.runTimeEstimate, expected, 1e-6);
    // Keeps the comparison above from passing with two sums near zero.
    EXPECT_GT(expected, 1.0);
    // Nothing moved, nothing waited, nothing asked.
    EXPECT_EQ(hw->Clock().Now(), before);
    EXPECT_TRUE(wirePositions.empty());
    EXPECT_TRUE(messages.Transcript().empty());
}

TEST_F(CutRunSimTest, EstimateAddsTheWaits) {
    CutElement *e = Add(1, {{60, 10}, {90, 10}, {75, 40}, {60, 10}}, 1.0f, 250);
    // Waits are in hundredths of a second: 150 is 1.5 s and counts twice, the end wait of 40 adds
    // 0.4 s, so 3.4 s come on top of the moves.
    e->startWait = 150; // in the heat record and after the lead-in
    e->endWait = 40;
    const std::vector<CutRecord> moves = RealMoves();
    double movesOnly = 0;
    AxisSteps from = {hw->position[0], hw->position[1], hw->position[2], hw->position[3]};
    for (const CutRecord &m : moves) {
        movesOnly +=
            EstimateSeconds(SimulateMoveTiming(from, Target(m), m.speed, hw->stepsPerUnit[0]));
        from = Target(m);
    }
    sharedData.runTimeEstimate = 1;
    CutRun(*hw, CMD_CUT_SIMULATE);
    EXPECT_NEAR(pathMoveState.runTimeEstimate, movesOnly + 1.5 + 1.5 + 0.4, 1e-5);
}

} // namespace

namespace {

struct Mark {
    int side;
    bool visible;
    int32_t x, y;
};
std::vector<Mark> marks;
// Hidden marks are stored too, so the checks have to look at visible before using the pixel.
void RecordMark(int side, bool visible, int32_t x, int32_t y) {
    marks.push_back({side, visible, x, y});
}
bool ViewOfTheDrawing(MarkerView &view) {
    // 2 pixels per mm; world x 0 at pixel 0, world y 200 mm at the top row.
    view = MarkerView{2.0f, 0.0f, -200.0f, 0, 0, 600, 400, 0};
    return true;
}

TEST_F(CutRunSimTest, SimulationShowsTheWireThroughTheMarkerSink) {
    Add(1, {{60, 10}, {90, 10}, {75, 40}, {60, 10}}, 1.0f, 250);
    marks.clear();
    SetWireMarkSink(RecordMark);
    markerViewSource = ViewOfTheDrawing;
    CutRun(*hw, CMD_CUT_SIMULATE);
    // The view and the sink are taken out before the first assertion, as a failing one would leave
    // the test with both still installed.
    markerViewSource = nullptr;
    SetWireMarkSink(nullptr);
    ASSERT_GT(marks.size(), 20u);
    // Both marks moved; a corner of the contour was shown at its pixel: x = 2 * 90 mm.
    bool sideA = false, sideB = false, corner = false;
    for (const Mark &m : marks) {
        sideA = sideA || (m.side == 0 && m.visible);
        sideB = sideB || (m.side == 1 && m.visible);
        // The corner is (90, 10) in mm. With 200 mm at the top row, y lies (200 - 10) * 2 = 380
        // pixels down, which is 400 - 20. One pixel either way is allowed.
        corner = corner || (m.side == 0 && m.visible && std::abs(m.x - 180) <= 1 &&
                            std::abs(m.y - (400 - 20)) <= 1);
    }
    EXPECT_TRUE(sideA);
    EXPECT_TRUE(sideB);
    EXPECT_TRUE(corner);
}

} // namespace
