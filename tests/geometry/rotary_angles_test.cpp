// Repetitions and the distribution of start angles over layers.
#include "geometry/rotary_angles.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "document/globals.h"
#include "document/layer.h"
#include "rotary_angles_fixture.h"

namespace {

// Checks the arithmetic behind repetitions and start angles without any dialog. A repetition step
// is 360 divided by the count in whole degrees, so 7 gives 51, and counts below 1 or above 360
// give 0. The distribution tests work on the global layer list, which the fixture clears around
// each test; they create layers marked with a start angle of -1, distribute angles and read them
// back.
TEST(RepetitionAngleStep, WholeDegreesOfAFullTurn) {
    const struct {
        int16_t count, step;
    } cases[] = {{1, 360}, {4, 90}, {7, 51}, {360, 1}, {361, 0}, {0, 0}, {-3, 0}, {-32768, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(RepetitionAngleStep(c.count), c.step) << c.count;
}

// Steps are counted between existing layers, not layer numbers: layers 1, 2 and 5 share 90 degrees
// in two steps of 45. A single layer in the range offers no step to divide by and keeps its -1.
// The limits -5 and 400 must not be cut to one byte, where they would become 251 and 144, an empty
// range.
TEST_F(RotaryTest, DistributionOverExistingLayers) {
    struct Case {
        const char *name;
        std::vector<int> layers;
        int first, last;
        float start, end;
        std::vector<float> angles; // of the layers, in order
    };
    const std::vector<Case> cases = {
        {"four layers", {1, 2, 3, 4}, 1, 4, 0, 90, {0, 30, 60, 90}},
        {"gaps use no step", {1, 2, 5}, 1, 5, 0, 90, {0, 45, 90}},
        {"downwards", {2, 3}, 1, 9, 90, -90, {90, -90}},
        {"one layer is left alone", {1, 3}, 2, 3, 0, 90, {-1, -1}},
        {"outside the range", {1, 2, 9}, 2, 8, 0, 90, {-1, -1, -1}},
        {"an empty range", {1, 2}, 2, 1, 0, 90, {-1, -1}},
        {"numbers beyond one byte", {1, 255}, -5, 400, 10, 20, {10, 20}},
    };
    for (const Case &c : cases) {
        layerList.Clear();
        Layers(c.layers);
        // Reset after the layers are set up, so neither the setup nor the case before can count as
        // a change.
        documentModified = 0;
        DistributeStartAngles(c.first, c.last, c.start, c.end, false, 0);
        // Only a distribution that set angles leaves the drawing to be saved.
        EXPECT_EQ(documentModified != 0, c.angles.front() != -1) << c.name;
        std::vector<float> got = StartAngles(c.layers);
        ASSERT_EQ(got.size(), c.angles.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ(got[i], c.angles[i]) << c.name << ", layer " << c.layers[i];
    }
}

// One bad value refuses the whole call. The path angle is tried with its switch on, since
// otherwise it would not be used.
TEST_F(RotaryTest, AnglesThatAreNoNumbersChangeNothing) {
    Layers({1, 2});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(DistributeStartAngles(1, 2, nan, 10, false, 0), 0);
    EXPECT_EQ(DistributeStartAngles(1, 2, 0, inf, false, 0), 0);
    EXPECT_EQ(DistributeStartAngles(1, 2, 0, 10, true, nan), 0);
    EXPECT_EQ(StartAngles({1, 2}), (std::vector<float>{-1, -1}));
    EXPECT_FLOAT_EQ(layerList.Find(1)->pathAngle, 0);
}

TEST_F(RotaryTest, PathAngleOnlyWhenAsked) {
    Layers({1, 2});
    DistributeStartAngles(1, 2, 0, 10, false, 33);
    EXPECT_FLOAT_EQ(layerList.Find(1)->pathAngle, 0);
    DistributeStartAngles(1, 2, 0, 10, true, 33);
    EXPECT_FLOAT_EQ(layerList.Find(1)->pathAngle, 33);
    EXPECT_FLOAT_EQ(layerList.Find(2)->pathAngle, 33);
}

} // namespace
