// Tests of the segment shift and the two line intersections.
#include "geometry/line.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

// Checks the parallel shift of a segment, the two line intersection functions and the angle
// helpers they lean on in sign and range. Shifts and intersections are compared with hand-worked
// coordinates, then intersections are repeated on pseudo-random segments, where the distance of
// the point from both lines replaces a known answer. The two intersection functions must return
// the same point and differ only in their flag byte.
constexpr double kTol = 1e-9; // exact arithmetic on small integers; only rounding remains

TEST(Line, OffsetShiftsToTheLeftOfTheDirection) {
    struct Case {
        const char *name;
        // The left normal of a direction (x, y) is (-y, x): going up, (0, 1) gives (-1, 0), so a
        // shift of 2 moves the segment to x = -2. A negative d goes to the right.
        dpoint a, b;
        float d;
        dpoint a2, b2;
    } cases[] = {
        {"right, left shift", {0, 0}, {10, 0}, 1, {0, 1}, {10, 1}},
        {"right, right shift", {0, 0}, {10, 0}, -1, {0, -1}, {10, -1}},
        {"up", {0, 0}, {0, 10}, 2, {-2, 0}, {-2, 10}},
        {"along -x", {10, 0}, {0, 0}, 1, {10, -1}, {0, -1}},
        {"along -x with a negative zero", {10, -0.0}, {0, -0.0}, 1, {10, -1}, {0, -1}},
    };
    for (const Case &c : cases) {
        line l(c.a, c.b, 0, nullptr);
        l.Offset(c.d);
        EXPECT_NEAR(l.start.x, c.a2.x, kTol) << c.name;
        EXPECT_NEAR(l.start.y, c.a2.y, kTol) << c.name;
        EXPECT_NEAR(l.end.x, c.b2.x, kTol) << c.name;
        EXPECT_NEAR(l.end.y, c.b2.y, kTol) << c.name;
        EXPECT_EQ(l.offset, c.d) << c.name;
    }
}

TEST(Line, TinyOffsetOnlyRecordsTheDirection) {
    line l(0.f, 0.f, 0.f, 5.f, 0, nullptr);
    // The preset 0.5 shows that a shift this small leaves the stored offset alone as well as the
    // end points; only the angle is written.
    l.offset = 0.5f;
    l.Offset(0.00005f);
    EXPECT_EQ(l.start.x, 0);
    EXPECT_EQ(l.end.y, 5);
    EXPECT_EQ(l.offset, 0.5f);
    EXPECT_NEAR(l.angle, std::numbers::pi / 2, 1e-12);
}

TEST(Line, ConstructorsStartUnshiftedWithAnEmptyBox) {
    gpoint p(1, 2);
    line l(1.f, 2.f, 3.f, 4.f, PF_SYNC, &p);
    EXPECT_EQ(l.offset, 0);
    // The segment runs at 45 degrees, yet the angle stays 0 until Offset computes it.
    EXPECT_EQ(l.angle, 0);
    EXPECT_EQ(l.source, &p);
    EXPECT_EQ(l.flags, PF_SYNC);
    EXPECT_EQ(l.box.left, kBoxEmptyLow);
    EXPECT_EQ(l.box.top, kBoxEmptyHigh);
    line d;
    EXPECT_EQ(d.start.x, 0);
    EXPECT_EQ(d.source, nullptr);
}

struct IntersectCase {
    const char *name;
    dpoint a1, a2, b1, b2;
    dpoint x;
    // Going by the rows, 0x01 means the lines meet, 0x02 and 0x04 that the point is on A and on B,
    // 0x08 that it lies behind A1 and 0x10 that it lies beyond B2. No bit reports a point beyond
    // A2 or before B1.
    uint8_t flags;
    // This byte has its own coding: a shared end and a corner reached by extension both give 0x01,
    // a crossing inside both segments gives 0x02.
    uint8_t flagsExtended;
};

// Parallel lines give the point (0, 0) with both bytes 0, so a caller must look at the flags
// before using the point. In the row across -x the lines differ by 1e-10 rad and would meet near x
// = 1e10, which still has to count as parallel.
const IntersectCase kIntersectCases[] = {
    {"crossing inside both", {0, 0}, {10, 0}, {5, -1}, {5, 1}, {5, 0}, 0x07, 0x02},
    {"shared end A2 = B1", {0, 0}, {10, 0}, {10, 0}, {10, 5}, {10, 0}, 0x07, 0x01},
    {"shared end A1 = B2", {0, 0}, {10, 0}, {3, 4}, {0, 0}, {0, 0}, 0x07, 0x01},
    {"collinear, same direction", {0, 0}, {10, 0}, {20, 0}, {30, 0}, {0, 0}, 0x00, 0x00},
    {"antiparallel", {0, 0}, {10, 0}, {30, 1}, {20, 1}, {0, 0}, 0x00, 0x00},
    {"antiparallel across -x", {10, 0}, {0, -1e-9}, {0, 1}, {10, 1}, {0, 0}, 0x00, 0x00},
    // Extension needed beyond A2 and before B1: the corner of two offset lines.
    {"meet beyond A2 and before B1", {0, 1}, {9, 1}, {11, 3}, {11, 10}, {11, 1}, 0x01, 0x01},
    {"behind A1", {5, 0}, {10, 0}, {2, -1}, {2, 1}, {2, 0}, 0x01 | 0x08 | 0x04, 0x02},
    {"beyond B2", {0, 0}, {10, 0}, {5, 5}, {5, 1}, {5, 0}, 0x01 | 0x02 | 0x10, 0x02},
    {"A vertical", {2, -5}, {2, 5}, {0, 0}, {10, 10}, {2, 2}, 0x07, 0x02},
    {"B vertical, point beyond B2 along y",
     {0, 0},
     {10, 0},
     {4, 9},
     {4, 3},
     {4, 0},
     0x01 | 0x02 | 0x10,
     0x02},
    {"A vertical downwards, point behind A1",
     {1, 0},
     {1, -4},
     {0, 2},
     {5, 2},
     {1, 2},
     0x01 | 0x08 | 0x04,
     0x02},
    // The tolerance widens only the bound from one end point.
    {"just past A2 is off A", {0, 0}, {10, 0}, {10.05, -1}, {10.05, 1}, {10.05, 0}, 0x05, 0x03},
    {"just past A1 is on A through A2's widened bound",
     {10, 0},
     {0, 0},
     {-0.05, -1},
     {-0.05, 1},
     {-0.05, 0},
     0x07,
     0x03},
};

TEST(Line, IntersectLinesTable) {
    for (const IntersectCase &c : kIntersectCases) {
        // Starting from 0xFF exposes a function that leaves the byte unwritten.
        uint8_t f = 0xFF, fx = 0xFF;
        dpoint x = IntersectLines(c.a1, c.a2, c.b1, c.b2, &f);
        dpoint xx = IntersectLinesExtended(c.a1, c.a2, c.b1, c.b2, &fx);
        EXPECT_NEAR(x.x, c.x.x, 1e-9) << c.name;
        EXPECT_NEAR(x.y, c.x.y, 1e-9) << c.name;
        EXPECT_EQ(int(f), int(c.flags)) << c.name;
        EXPECT_EQ(xx.x, x.x) << c.name;
        EXPECT_EQ(xx.y, x.y) << c.name;
        EXPECT_EQ(int(fx), int(c.flagsExtended)) << c.name;
    }
}

TEST(Line, IntersectionOfDegenerateInputFailsCleanly) {
    double nan = std::nan("");
    uint8_t f = 0xFF;
    dpoint x = IntersectLines({nan, 0}, {1, 1}, {0, 1}, {1, 0}, &f);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(x.x, 0);
    // Set again before each call, or the 0 left by the previous one would satisfy the check.
    f = 0xFF;
    IntersectLinesExtended({0, 0}, {1, 1}, {0, 1}, {nan, nan}, &f);
    EXPECT_EQ(f, 0);
    f = 0xFF;
    IntersectLines({0, 0}, {0, 0}, {3, 3}, {3, 3}, &f); // two zero-length segments
    EXPECT_EQ(f, 0);
    // These lines do meet, at (-1, 0), so the null pointer is tried where there is a real result
    // to report.
    IntersectLines({0, 0}, {1, 0}, {0, 1}, {1, 2}, nullptr); // no flag byte wanted
}

TEST(Line, IntersectionIsExactForManyRandomPairs) {
    // The result must lie on both lines: the join of offset segments depends on it.
    uint32_t seed = 12345;
    auto next = [&seed] {
        // Unsigned overflow wraps by definition, so the fixed seed yields the same pairs on every
        // run. The upper 24 bits are scaled to -1000 up to but excluding 1000.
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1 << 24) * 2000.0 - 1000.0;
    };
    for (int i = 0; i < 2000; ++i) {
        dpoint a1{next(), next()}, a2{next(), next()}, b1{next(), next()}, b2{next(), next()};
        uint8_t f;
        dpoint x = IntersectLines(a1, a2, b1, b2, &f);
        if (!f) continue;
        auto dist = [](dpoint p, dpoint q, dpoint x) {
            // The cross product divided by the length is the distance from the infinite line, so a
            // point outside the segment also counts as on it.
            dpoint d = q - p;
            return std::fabs(d.x * (x.y - p.y) - d.y * (x.x - p.x)) / Length(d);
        };
        // Nearly parallel lines meet far away, where rounding is magnified beyond the 1e-6 asked
        // for below.
        if (std::fabs(x.x) > 1e5 || std::fabs(x.y) > 1e5) continue;
        EXPECT_LT(dist(a1, a2, x), 1e-6) << i;
        EXPECT_LT(dist(b1, b2, x), 1e-6) << i;
    }
}

TEST(Line, AnglesStayInTheHalfOpenRange) {
    // atan2 gives -pi for a negative zero y with negative x; the range excludes -pi and includes
    // pi, so the result has to be folded over.
    EXPECT_EQ(Angle(-1, -0.0), std::numbers::pi);
    EXPECT_EQ(Angle(-0.0, -0.0), 0);
    EXPECT_NEAR(NormalizeAngle(1.5 * std::numbers::pi), -0.5 * std::numbers::pi, 1e-12);
    EXPECT_EQ(NormalizeAngle(-std::numbers::pi), std::numbers::pi);
}

} // namespace
