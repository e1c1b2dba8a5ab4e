// The fixture of the automatic pairing's tests: numbered elements in an empty drawing, the
// repaints counted.
#pragma once

#include <vector>

#include "geometry/auto_pair.h"
#include "geometry/auto_tool_fixture.h"

// Internal to each test file that includes it.
namespace {

class AutoPairTest : public AutoToolTest<> {
protected:
    // An element with the cut number on the layer, with cut parameters of its own.
    static CutElement *Make(int16_t number, uint8_t layer = 1) {
        auto *e = new CutElement;
        e->AddPoint(number, 0);
        e->AddPoint(number, 10);
        e->RecalcBox();
        e->cutNumber = number;
        e->layer = layer;
        e->UseLayer();
        e->heat = float(number);
        e->speed = int16_t(100 * number);
        e->startWait = number;
        e->endWait = int16_t(2 * number);
        e->flags &= uint16_t(~OF_CHANGED);
        return e;
    }
    static std::vector<CutElement *> AddNumbered(int count) {
        std::vector<CutElement *> all;
        for (int n = 1; n <= count; ++n) {
            all.push_back(Make(int16_t(n), uint8_t(n)));
            elementList.Add(all.back());
        }
        return all;
    }
    static bool Paired(CutElement *a, CutElement *b) {
        return a->partnerId == b->id && b->partnerId == a->id && !a->IsBSide() && b->IsBSide();
    }
};

} // namespace
