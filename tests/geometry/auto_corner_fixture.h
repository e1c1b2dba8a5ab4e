// The fixture of the automatic corner points' tests: pairs of contours in an empty drawing,
// the repaints counted.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/selection.h"
#include "document/settings.h"
#include "geometry/auto_corner.h"
#include "geometry/contour_check.h"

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

class AutoCornerTest : public ::testing::Test {
protected:
    void SetUp() override {
        elementList.Clear();
        layerList.Clear();
        selection.Clear(0);
        autoAssignFlags = 0;
        autoAssignValues[0] = 45;
        autoAssignValues[1] = 60;
        autoAssignValues[2] = 50;
        savedUi = contourCheckUi;
        contourCheckUi = {};
        repaints = 0;
        contourCheckUi.repaintAll = [] { ++repaints; };
    }
    void TearDown() override {
        contourCheckUi = savedUi;
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        autoAssignFlags = 0;
        autoAssignValues[0] = 45;
        autoAssignValues[1] = 60;
        autoAssignValues[2] = 50;
    }
    static CutElement *Add(const std::vector<XY> &pts) {
        auto *e = new CutElement;
        for (const XY &p : pts)
            e->AddPoint(float(p.x), float(p.y));
        e->Close();
        e->RecalcBox();
        e->flags &= uint16_t(~OF_CHANGED);
        elementList.Add(e);
        return e;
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
    static inline int repaints = 0;
    ContourCheckUi savedUi{};
};

} // namespace
