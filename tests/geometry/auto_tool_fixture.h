// What the tests of the automatic tools share: an empty drawing, layer list and selection, the
// tools' option word clear, and the repaints of the drawing counted through its hooks.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/selection.h"
#include "document/settings.h"
#include "geometry/contour_check.h"

// Internal to each test file that includes it.
namespace {

// A point of a contour the tests draw.
struct ContourPoint {
    float x, y;
};

template <class XY = ContourPoint> class AutoToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        elementList.Clear();
        layerList.Clear();
        selection.Clear(0);
        autoAssignFlags = 0;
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
    }
    // A closed contour through the points (x, y), unchanged, added to the drawing.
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

    static inline int repaints = 0;
    ContourCheckUi savedUi{};
};

} // namespace
