// The fixture of the contour check's tests: a machine, a material, undo files, the layer bar's
// cells and a status line of its own; the preparation's pointer and dialog hooks record what
// they are asked.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "../../../geometry/machine_fixture.h"
#include "document/cut_element.h"
#include "document/globals.h"
#include "document/selection.h"
#include "document/undo.h"
#include "geometry/contour_check.h"
#include "geometry/prepare.h"
#include "support/saved_value.h"
#include "ui/layer_bar.h"
#include "ui/message.h"
#include "ui/status_line.h"
#include "view/view_state.h"

// Internal to each test file that includes it.
namespace {

struct XY {
    float x, y;
    uint16_t flags = 0;
};

const std::vector<XY> kSquare = {{0, 0, PF_SYNC}, {10, 0}, {10, 10}, {0, 10}};

class ContourCheckTest : public MachineFixture {
protected:
    // The step buffers mark the drawing as changed; what a test changed stays its own.
    SavedValue<int16_t> savedModified{documentModified};
    void SetUp() override {
        MachineFixture::SetUp();
        undoBuffer.Open("undo.tmp");
        redoBuffer.Open("redo.tmp");
        undoBuffer.Clear();
        redoBuffer.Clear();
        selection.Clear(0);
        messageSystem->Reset();
        currentMaterial.SetField(0, "EPS");
        currentMaterial.SetField(1, "1000");
        for (int f = 5; f <= 8; ++f)
            currentMaterial.SetField(f, "0.5");
        travelFailureCount = 0;
        contourDialogChoice = 0;
        self = this;
        savedPrepareUi = prepareUi;
        prepareUi = {};
        prepareUi.setPointerImage = [](int image) {
            int old = self->pointer;
            self->pointer = image;
            self->pointers.push_back(image);
            return old;
        };
        prepareUi.runContourDialog = [](CutElement *object, const char *) {
            self->dialogObjects.push_back(object);
            contourDialogChoice = self->answer;
        };
        savedCheckUi = contourCheckUi;
        contourCheckUi = {};
        viewFlags = 0;
        std::copy(std::begin(layerBar->cells), std::end(layerBar->cells), savedCells.begin());
        statusLine = &status;
    }
    void TearDown() override {
        statusLine = nullptr;
        std::copy(savedCells.begin(), savedCells.end(), layerBar->cells);
        viewFlags = 0;
        contourCheckUi = savedCheckUi;
        prepareUi = savedPrepareUi;
        selection.Clear(0);
        undoBuffer.Clear();
        redoBuffer.Clear();
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
        // The tests that run after these, in this executable or another, find no material and
        // no choice of theirs.
        currentMaterial.Clear();
        cutMaterial.Clear();
        contourDialogChoice = 0;
        travelFailureCount = 0;
        MachineFixture::TearDown();
    }

    CutElement *Add(const std::vector<XY> &pts, bool closed, uint16_t flags = OF_KERF_INSIDE,
                    uint8_t layer = 1) {
        CutElement *e = new CutElement;
        for (const XY &p : pts) {
            e->AddPoint(p.x, p.y);
            e->contour.Last()->flags = p.flags;
        }
        if (closed) {
            e->AddPoint(pts[0].x, pts[0].y);
            e->contour.Last()->flags = pts[0].flags;
        }
        e->Close();
        e->flags |= flags | OF_CHANGED;
        e->heat = 1.0f;
        e->speed = 1000;
        e->layer = layer;
        e->UseLayer();
        elementList.Add(e);
        return e;
    }
    static void Pair(CutElement *a, CutElement *b) {
        a->partnerId = b->id;
        b->partnerId = a->id;
        b->flags |= OF_B_SIDE;
    }
    // A pair whose chains cannot be synchronised: one synchronisation point each, on segments
    // that do not line up. Only its A side reports the failure.
    std::pair<CutElement *, CutElement *> UnsyncablePair(uint8_t layer, float y = 0) {
        CutElement *a = Add({{0, y, PF_SYNC}, {1, y}, {2, y}, {3, y}}, false, OF_AUXILIARY, layer);
        CutElement *b = Add({{0, y + 5}, {3, y + 5, PF_SYNC}, {6, y + 5}}, false, 0, layer);
        Pair(a, b);
        return {a, b};
    }
    // A pair with different numbers of synchronisation points: both sides fail.
    std::pair<CutElement *, CutElement *> SyncCountPair(uint8_t layer) {
        CutElement *a = Add(kSquare, true, OF_KERF_INSIDE, layer);
        std::vector<XY> two = kSquare;
        two[2].flags = PF_SYNC;
        CutElement *b = Add(two, true, OF_KERF_INSIDE, layer);
        Pair(a, b);
        return {a, b};
    }

    static inline ContourCheckTest *self = nullptr;
    PrepareUi savedPrepareUi;
    ContourCheckUi savedCheckUi{};
    uint16_t answer = 0; // what the dialog hook chooses
    std::vector<CutElement *> dialogObjects;
    int pointer = -1200;
    std::vector<int> pointers;
    std::array<uint16_t, 256> savedCells{};
    STB status;
};

} // namespace
