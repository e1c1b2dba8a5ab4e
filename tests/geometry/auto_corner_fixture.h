// The fixture of the automatic corner points' tests: pairs of contours in an empty drawing,
// the repaints counted.
#pragma once

#include <vector>

#include "geometry/auto_corner.h"
#include "geometry/auto_tool_fixture.h"

// Internal to each test file that includes it.
namespace {

struct XY {
    double x, y;
};

inline std::vector<int> Flagged(const Element *e, uint16_t flag) {
    std::vector<int> out;
    int i = 0;
    for (gpoint *p = e->contour.First(); p; p = p->Next(), ++i)
        if (p->flags & flag) out.push_back(i);
    return out;
}

const std::vector<XY> kRectangle = {{0, 0}, {40, 0}, {40, 20}, {0, 20}, {0, 0}};

class AutoCornerTest : public AutoToolTest<XY> {
protected:
    void SetUp() override {
        AutoToolTest::SetUp();
        SetLimits();
    }
    void TearDown() override {
        AutoToolTest::TearDown();
        SetLimits();
    }
    static void SetLimits() {
        autoAssignValues[0] = 45;
        autoAssignValues[1] = 60;
        autoAssignValues[2] = 50;
    }
    static void Pair(CutElement *a, CutElement *b) {
        a->partnerId = b->id;
        b->partnerId = a->id;
        b->flags |= OF_B_SIDE;
    }
    static int Corners(CutElement *e, float a = 45, float c = 60, float l = 50) {
        MarkRelevantPoints(e, kRelevantTurn);
        return MarkCornerPoints(e, a, c, l);
    }
};

} // namespace
