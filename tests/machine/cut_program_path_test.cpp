// Path-move arithmetic behind the move records: pieces of long moves, piece durations, the
// rotary shares of a layer and the timing of simulated moves.
#include "machine/path_timing.h"

#include <gtest/gtest.h>
#include <limits>
#include <numeric>

#include "machine/cut_record.h"

namespace {

TEST(SplitPathMove, LongMovesGoInPiecesThatEndOnTheTarget) {
    struct Case {
        const char *name;
        AxisSteps from, to;
        std::vector<AxisSteps> pieces;
    };
    const Case cases[] = {
        {"no delta", {5, 6, 7, 8}, {5, 6, 7, 8}, {}},
        {"exactly the limit", {0, 0, 0, 0}, {100000, 0, 0, 0}, {{100000, 0, 0, 0}}},
        {"one above", {0, 0, 0, 0}, {0, 0, 0, 100001}, {{0, 0, 0, 50000}, {0, 0, 0, 100001}}},
        {"250,000 on XA",
         {0, 0, 0, 0},
         {250000, 0, 0, 0},
         {{62500, 0, 0, 0}, {156250, 0, 0, 0}, {250000, 0, 0, 0}}},
        {"250,000 back",
         {250000, 0, 0, 0},
         {0, 0, 0, 0},
         {{187500, 0, 0, 0}, {93750, 0, 0, 0}, {0, 0, 0, 0}}},
        {"other axes halve with the long one",
         {0, 10, 0, 0},
         {250000, 10, 0, 1000},
         {{62500, 10, 0, 250}, {156250, 10, 0, 625}, {250000, 10, 0, 1000}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitPathMove(c.from, c.to), c.pieces) << c.name;
}

TEST(SplitPathMove, ExtremeTargetsStayWithinTheLimitPerPiece) {
    const int32_t lo = std::numeric_limits<int32_t>::min(),
                  hi = std::numeric_limits<int32_t>::max();
    const AxisSteps from{lo, hi, 0, -7}, to{hi, lo, 3, 7};
    const std::vector<AxisSteps> pieces = SplitPathMove(from, to);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.back(), to);
    AxisSteps at = from;
    for (const AxisSteps &p : pieces) {
        for (int i = 0; i < 4; ++i)
            ASSERT_LE(std::llabs(int64_t{p[i]} - at[i]), kMaxPieceSteps);
        at = p;
    }
}

PathTimeSettings Machine() {
    PathTimeSettings s;
    s.stepsPerMmX = 200.0f;
    s.stepsPerMmY = 200.0f;
    s.faceDistanceA = 100.0f;
    s.blockLength = 300.0f;
    s.wireGuideDistance = 500.0f;
    s.maxPathSpeed = 500;
    s.maxSpeedX = 1000;
    s.maxSpeedY = 1000;
    return s;
}

TEST(PathPieceTicks, DurationsOfPieces) {
    const AxisSteps zero{0, 0, 0, 0};
    const AxisSteps both10mm{2000, 0, 2000, 0}; // both towers 10 mm along X
    const AxisSteps aOnly10mm{2000, 0, 0, 0};   // tower A 10 mm, tower B stays
    PathTimeSettings noWire = Machine();
    noWire.wireGuideDistance = 0.0f;
    PathTimeSettings stalled = Machine();
    stalled.maxPathSpeed = 0;
    struct Case {
        const char *name;
        PathTimeSettings settings;
        AxisSteps to;
        float speed;
        uint8_t flags;
        uint64_t ticks;
    };
    const Case cases[] = {
        {"no move", Machine(), zero, 100.0f, 0, 0},
        // 10 mm at 60 mm/min is 10 s.
        {"plain", Machine(), both10mm, 60.0f, 0, 11931800},
        // 10 mm at 2000 mm/min would exceed the axis maximum of 1000.
        {"axis maximum", Machine(), both10mm, 2000.0f, 0, 715908},
        // At the faces the same parallel move needs no faster towers.
        {"parallel at faces", Machine(), both10mm, 60.0f, MOVE_AT_FACES, 11931800},
        // Tower A 10 mm: 8 mm at the A face, 2 mm at the B face. 100 mm/min at the A face are
        // 125 mm/min at the tower.
        {"taper at faces", Machine(), aOnly10mm, 100.0f, MOVE_AT_FACES, 5727264},
        // 450 at the faces would be 562.5 at the tower; the path maximum of 500 holds.
        {"taper capped", Machine(), aOnly10mm, 450.0f, MOVE_AT_FACES, 1431816},
        {"no wire distance", noWire, aOnly10mm, 100.0f, MOVE_AT_FACES, 7159080},
        // A speed of 0 counts as the path maximum instead of dividing by zero.
        {"speed 0", Machine(), both10mm, 0.0f, 0, 1431816},
        {"speed 0 at faces", Machine(), aOnly10mm, 0.0f, MOVE_AT_FACES, 1431816},
        {"nothing to time", stalled, both10mm, 0.0f, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PathPieceTicks(c.settings, {0, 0, 0, 0}, c.to, c.speed, c.flags), c.ticks)
            << c.name;
}

TEST(TakeRotaryShare, SharesFollowThePathTimeAndNeverExceedTheTurn) {
    struct Case {
        const char *name;
        int32_t steps;
        uint64_t previewTicks; // what the preview pass counted
        std::vector<uint64_t> pieces;
        std::vector<int32_t> shares;
    };
    const Case cases[] = {
        {"proportional", 1000, 1000, {100, 300, 600}, {100, 300, 600}},
        {"rounding leaves the rest to the last", 7, 3, {1, 1, 1}, {2, 2, 3}},
        {"negative turn", -1000, 1000, {250, 750}, {-250, -750}},
        {"more path than counted", 100, 10, {5, 10, 10}, {50, 50, 0}},
        {"no path time", 40, 0, {0, 0}, {40, 0}},
    };
    for (const Case &c : cases) {
        RotaryPathShare share{c.steps, c.previewTicks};
        std::vector<int32_t> got;
        for (uint64_t ticks : c.pieces)
            got.push_back(TakeRotaryShare(share, ticks));
        EXPECT_EQ(got, c.shares) << c.name;
    }
}

TEST(TakeRotaryShare, ALayerOfLongMovesTurnsExactlyOnce) {
    // A preview pass counts the layer's path; writing it then hands out the shares.
    const PathTimeSettings s = Machine();
    const std::vector<AxisSteps> path = {
        {0, 0, 0, 0}, {250000, 0, 250000, 0}, {250000, 3000, 250000, 9000}, {17, 5, 3, 1}};
    uint64_t previewTicks = 0;
    for (size_t m = 1; m < path.size(); ++m) {
        AxisSteps at = path[m - 1];
        for (const AxisSteps &p : SplitPathMove(at, path[m])) {
            previewTicks += PathPieceTicks(s, at, p, 300.0f, MOVE_AT_FACES);
            at = p;
        }
    }
    RotaryPathShare share{4800, previewTicks};
    int64_t sum = 0;
    for (size_t m = 1; m < path.size(); ++m) {
        AxisSteps at = path[m - 1];
        for (const AxisSteps &p : SplitPathMove(at, path[m])) {
            const int32_t steps = TakeRotaryShare(share, PathPieceTicks(s, at, p, 300.0f, 0x01));
            EXPECT_GE(steps, 0);
            sum += steps;
            at = p;
        }
    }
    EXPECT_EQ(sum, 4800);
    EXPECT_EQ(share.stepsLeft, 0);
}

TEST(LeadingAxis, LargerSideWinsTiesGoToXAndToSideB) {
    struct Case {
        std::array<int64_t, 4> deltas;
        int axis;
    };
    const Case cases[] = {
        {{10, 5, 3, 2}, 0}, {{5, 10, 3, 2}, 1}, {{5, 5, 1, 1}, 0}, {{5, 5, 5, 1}, 2},
        {{1, 2, 3, 4}, 3},  {{0, 0, 0, 0}, 2},  {{7, 0, 0, 7}, 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LeadingAxis(c.deltas), c.axis)
            << c.deltas[0] << "," << c.deltas[1] << "," << c.deltas[2] << "," << c.deltas[3];
}

TEST(SimulateMoveTiming, TimingAndTheRunTimeEstimate) {
    // 1 mm of XA at 60 mm/min: 200 steps per second.
    SimulatedMoveTiming t = SimulateMoveTiming({0, 0, 0, 0}, {200, 0, 0, 0}, 60.0f, 200.0f);
    EXPECT_EQ(t.leadingAxis, 0);
    EXPECT_EQ(t.interval[0], 5965);
    EXPECT_EQ(t.totalTicks, 1193000);
    EXPECT_NEAR(EstimateSeconds(t), 0.99985, 1e-5);

    // The diagonal takes longer along the side; every axis ends at the same time.
    t = SimulateMoveTiming({0, 0, 0, 0}, {200, -100, 0, 0}, 60.0f, 200.0f);
    EXPECT_EQ(t.leadingAxis, 0);
    EXPECT_EQ(t.interval[0], 6670);
    EXPECT_EQ(t.totalTicks, 1334000);
    EXPECT_EQ(t.interval[1], 13340);
    EXPECT_EQ(t.interval[2], 0);

    // A speed that truncates to no step per second is slowed to one step per second.
    t = SimulateMoveTiming({0, 0, 0, 0}, {0, 0, 0, 200}, 0.0f, 200.0f);
    EXPECT_EQ(t.leadingAxis, 3);
    EXPECT_EQ(t.totalTicks, int64_t{1193180} * 200);

    t = SimulateMoveTiming({4, 4, 4, 4}, {4, 4, 4, 4}, 60.0f, 200.0f);
    EXPECT_EQ(t.totalTicks, 0);
    EXPECT_EQ(EstimateSeconds(t), 0.0);
}

} // namespace
