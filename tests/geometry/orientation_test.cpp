// Tests of the contour orientation.
#include "document/orientation.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Checks which sense flag ContourOrientation adds to a contour's flags for a list of points. Fill
// turns each row's points into newly allocated list entries, the call updates the flags in place,
// and the whole flag word is compared, so lost or extra bits show up too. A second test runs
// finely divided circles in both senses.
void Fill(P_LIST &list, const std::vector<gpoint> &points) {
    for (const gpoint &p : points)
        list.Add(new gpoint(p));
}

TEST(ContourOrientation, Table) {
    struct Case {
        const char *name;
        std::vector<gpoint> points;
        // A sense flag already present wins over the geometry: the square listed counter-clockwise
        // keeps OF_CLOCKWISE. Unrelated bits such as 0x0040 must survive.
        uint16_t flags;
        // Inputs without a clear sense still get one flag: fewer than two points give clockwise,
        // coinciding points counter-clockwise. The triangle (0, 0), (-10, 1), (-10, -1) has the
        // cross product 10 + 10 = 20, which is positive and hence counter-clockwise.
        uint16_t expected;
    } cases[] = {
        {"square counter-clockwise",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         OF_CLOSED,
         OF_CLOSED | OF_COUNTERCLOCKWISE},
        {"square clockwise",
         {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}},
         OF_CLOSED,
         OF_CLOSED | OF_CLOCKWISE},
        {"open square counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, OF_COUNTERCLOCKWISE},
        {"two points down", {{0, 0}, {0, -1}}, 0, OF_CLOCKWISE},
        {"two points right", {{0, 0}, {1, 0}}, 0, OF_COUNTERCLOCKWISE},
        {"two points left", {{0, 0}, {-1, 0}}, 0, OF_COUNTERCLOCKWISE},
        {"one point", {{3, 3}}, 0, OF_CLOCKWISE},
        {"no points", {}, 0, OF_CLOCKWISE},
        {"already clockwise stays",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
         OF_CLOSED | OF_CLOCKWISE,
         OF_CLOSED | OF_CLOCKWISE},
        {"already counter-clockwise stays",
         {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}},
         OF_COUNTERCLOCKWISE | 0x0040,
         OF_COUNTERCLOCKWISE | 0x0040},
        // Rays that cross the -x direction: the turns are normalised, the sum is not fooled.
        {"triangle around -x clockwise",
         {{0, 0}, {-10, 1}, {-10, -1}, {0, 0}},
         OF_CLOSED,
         OF_CLOSED | OF_COUNTERCLOCKWISE},
        {"triangle around -x reversed",
         {{0, 0}, {-10, -1}, {-10, 1}, {0, 0}},
         OF_CLOSED,
         OF_CLOSED | OF_CLOCKWISE},
        {"all points equal",
         {{2, 2}, {2, 2}, {2, 2}, {2, 2}},
         OF_CLOSED,
         OF_CLOSED | OF_COUNTERCLOCKWISE},
        {"NaN point ends cleanly",
         {{0, 0}, {NAN, 1}, {1, 1}, {0, 0}},
         OF_CLOSED,
         OF_CLOSED | OF_COUNTERCLOCKWISE},
    };
    for (const Case &c : cases) {
        P_LIST list;
        Fill(list, c.points);
        uint16_t flags = c.flags;
        ContourOrientation(list, flags);
        EXPECT_EQ(flags, c.expected) << c.name;
    }
}

TEST(ContourOrientation, DenseCirclesInBothSenses) {
    for (int sense : {1, -1}) {
        P_LIST list;
        for (int i = 0; i <= 3000; ++i) {
            // The modulo makes point 3000 repeat point 0 exactly; the sine of a full turn would be
            // slightly off zero and leave a tiny closing edge. Each step turns by only 0.12
            // degrees, so errors could add up over the 3000 edges.
            double a = sense * 2 * std::numbers::pi * (i % 3000) / 3000.0;
            list.Add(new gpoint(float(500 + 100 * std::cos(a)), float(100 * std::sin(a))));
        }
        uint16_t flags = OF_CLOSED;
        ContourOrientation(list, flags);
        EXPECT_EQ(flags, OF_CLOSED | (sense > 0 ? OF_COUNTERCLOCKWISE : OF_CLOCKWISE)) << sense;
    }
}

} // namespace
