// The mouse fixture with a workpiece block and the record of layer 1 as a new layer has it
// (start and end from the block), for the tests of the cut way.
#pragma once

#include "document/block.h"
#include "document/layer.h"
#include "mouse_fixture.h"

namespace view_test {

class CutWayFixture : public MouseFixture {
protected:
    void SetUp() override {
        MouseFixture::SetUp();
        workpieceBlock.SetFaces(120, 80, 120, 80, 0, 0);
        workpieceBlock.length = 100;
        layer = layerList.Use(1);
        layer->referencePoints[0] = gpoint(0, 0);
        layer->referencePoints[1] = gpoint(-1, -1);
        layer->referencePoints[2] = gpoint(0, 0);
        layer->referencePoints[3] = gpoint(-1, -1);
    }
    void TearDown() override {
        window->toolWord = TW_OBJECT;
        layerList.Release(1);
        workpieceBlock.SetFaces(0, 0, 0, 0, 0, 0);
        workpieceBlock.length = 0;
        MouseFixture::TearDown();
    }
    EbenenCfg *layer = nullptr;
};

} // namespace view_test
