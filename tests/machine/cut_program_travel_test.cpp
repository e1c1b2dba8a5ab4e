// Travel around the workpiece block: the moves from every region into the block and from
// inside the block to every region, the parked-corner escape and aborts.
#include "machine/block_travel.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records what the travel asks for; the wire is where the last move put it.
class RecordingMover : public TravelMover {
public:
    explicit RecordingMover(TowerPoints start, int abortAtMove = -1)
        : at_(start), abortAt_(abortAtMove) {}
    bool Move(const TowerPoints &t, float speed) override {
        char text[96];
        std::snprintf(text, sizeof text, "%g,%g,%g,%g@%g", t.xa, t.ya, t.xb, t.yb, speed);
        log.push_back(text);
        if (moves_++ == abortAt_) return false;
        at_ = t;
        return true;
    }
    TowerPoints Current() override { return at_; }
    void HeatOff() override { log.push_back("off"); }
    void HeatOn(float v) override { log.push_back("on " + std::to_string(static_cast<int>(v))); }

    std::vector<std::string> log;

private:
    TowerPoints at_;
    int abortAt_;
    int moves_ = 0;
};

// A face 100 x 50 at the origin, the B face 80 wide from x 10; 10 mm clearance.
BlockFaces Faces() {
    BlockFaces f;
    f.lx = 0, f.ly = 0, f.rx = 100, f.ty = 50;
    f.blx = 10, f.bly = 0, f.brx = 90, f.bty = 50;
    f.clearance = 10;
    return f;
}

// One point per region, both towers at the same coordinates.
TowerPoints Region(int r) {
    const float xs[3] = {-20, 50, 130};
    const float ys[3] = {-10, 25, 80};
    const float x = xs[(r - 1) % 3], y = ys[(r - 1) / 3];
    return {x, y, x, y};
}

constexpr float kTravel = 500, kApproach = 100, kHeat = 2;

TEST(TravelAroundBlock, RegionsOfTheFace) {
    const BlockFaces f = Faces();
    for (int r = 1; r <= 9; ++r) {
        EXPECT_EQ(CurrentRegion(f, Region(r).xa, Region(r).ya), r);
        EXPECT_EQ(TargetRegion(f, Region(r).xa, Region(r).ya), r);
    }
    // On the lower-left corner the wire stands inside, a target there lies outside.
    EXPECT_EQ(CurrentRegion(f, 0, 0), 5);
    EXPECT_EQ(TargetRegion(f, 0, 0), 1);
    EXPECT_EQ(CurrentRegion(f, 100, 50), 9);
    EXPECT_EQ(TargetRegion(f, 100, 50), 9);
}

using Log = std::vector<std::string>;

TEST(TravelAroundBlock, FromEveryRegionIntoTheBlock) {
    const Log inside = {"on 2", "50,25,50,25@100"};
    auto with = [&](Log head) {
        head.insert(head.end(), inside.begin(), inside.end());
        return head;
    };
    const Log expected[10] = {
        {},
        // Below the block the wire is handled as from the side, climbs and crosses over.
        with({"off", "off", "-20,60,-20,60@500", "off", "50,60,50,60@500"}),
        with({}),
        with({"off", "off", "130,60,130,60@500", "off", "50,60,50,60@500"}),
        with({"off", "-20,60,-20,60@500", "off", "50,60,50,60@500"}),
        {}, // already there
        with({"off", "130,60,130,60@500", "off", "50,60,50,60@500"}),
        with({"off", "50,80,50,80@500"}),
        with({"off", "50,80,50,80@500"}),
        with({"off", "50,80,50,80@500"}),
    };
    for (int r = 1; r <= 9; ++r) {
        RecordingMover mover(Region(r));
        EXPECT_EQ(TravelAroundBlock(Faces(), Region(5), kApproach, kTravel, kHeat, mover), 0)
            << "from region " << r;
        EXPECT_EQ(mover.log, expected[r]) << "from region " << r;
    }
}

TEST(TravelAroundBlock, FromInsideTheBlockToEveryRegion) {
    const Log expected[10] = {
        {},
        {"50,60,50,60@100", "off", "-20,60,-20,60@500", "off", "-20,-10,-20,-10@500",
         "-20,-10,-20,-10@500"},
        {"50,-10,50,-10@100", "50,-10,50,-10@500"},
        {"50,60,50,60@100", "off", "130,60,130,60@500", "off", "130,-10,130,-10@500",
         "130,-10,130,-10@500"},
        // Up at the approach speed, across the top, down the left side line.
        {"50,60,50,60@100", "off", "-20,60,-20,60@500", "-20,25,-20,25@500", "-20,25,-20,25@500"},
        {},
        {"50,60,50,60@100", "off", "130,60,130,60@500", "130,25,130,25@500", "130,25,130,25@500"},
        {"50,80,50,80@100", "off", "-20,80,-20,80@500", "-20,80,-20,80@500"},
        {"50,80,50,80@100", "50,80,50,80@500", "50,80,50,80@500"},
        {"50,80,50,80@100", "off", "130,80,130,80@500", "130,80,130,80@500"},
    };
    for (int r = 1; r <= 9; ++r) {
        if (r == 5) continue;
        RecordingMover mover(Region(5));
        EXPECT_EQ(TravelAroundBlock(Faces(), Region(r), kApproach, kTravel, kHeat, mover), 0)
            << "to region " << r;
        EXPECT_EQ(mover.log, expected[r]) << "to region " << r;
    }
}

TEST(TravelAroundBlock, ParkedOnTheCornersLeavesThemDiagonally) {
    RecordingMover mover({0, 0, 10, 0});
    EXPECT_EQ(TravelAroundBlock(Faces(), Region(4), kApproach, kTravel, kHeat, mover), 0);
    const Log expected = {"-5,5,5,5@500", "-20,5,-20,5@500", "-20,25,-20,25@500",
                          "-20,25,-20,25@500"};
    EXPECT_EQ(mover.log, expected);
}

TEST(TravelAroundBlock, AbortsAndTrivialTravels) {
    {
        RecordingMover mover(Region(5));
        EXPECT_EQ(TravelAroundBlock(Faces(), Region(5), kApproach, kTravel, kHeat, mover), 0);
        EXPECT_TRUE(mover.log.empty());
    }
    {
        // The second move is aborted: nothing follows, the heat stays off.
        RecordingMover mover(Region(1), 1);
        EXPECT_EQ(TravelAroundBlock(Faces(), Region(5), kApproach, kTravel, kHeat, mover), 1);
        const Log expected = {"off", "off", "-20,60,-20,60@500", "off", "50,60,50,60@500"};
        EXPECT_EQ(mover.log, expected);
    }
    {
        // The last move into the block is aborted.
        RecordingMover mover(Region(2), 0);
        EXPECT_EQ(TravelAroundBlock(Faces(), Region(5), kApproach, kTravel, kHeat, mover), 1);
        const Log expected = {"on 2", "50,25,50,25@100"};
        EXPECT_EQ(mover.log, expected);
    }
    {
        // Without an approach speed the travel speed serves.
        RecordingMover mover(Region(5));
        EXPECT_EQ(TravelAroundBlock(Faces(), Region(2), 0, kTravel, kHeat, mover), 0);
        const Log expected = {"50,-10,50,-10@500", "50,-10,50,-10@500"};
        EXPECT_EQ(mover.log, expected);
    }
}

} // namespace
