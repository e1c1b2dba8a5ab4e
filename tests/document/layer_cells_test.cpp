// The layer list's cells: which layers are in use and shown, with which contour sides, and the
// layer new elements go on; kept by the document itself, with no layer bar and no hook.
#include <gtest/gtest.h>

#include "document/chunk_table.h"
#include "document/cut_element.h"
#include "document/cut_object.h"
#include "document/document_ui.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "fixture.h"

namespace {

class LayerCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedUi = documentUi;
        documentUi = {};
        elementList.Clear();
        layerList.Clear();
        Fresh();
    }
    void TearDown() override {
        elementList.Clear();
        layerList.Clear();
        Fresh();
        documentUi = savedUi;
    }
    // The state of a program that has just started.
    static void Fresh() {
        layerList.ResetCells();
        layerList.currentLayer = 1;
        layerList.cellsChanged = 0;
    }
    DocumentUi savedUi;
};

TEST_F(LayerCellsTest, ANewListHasEveryLayerFreeAndLayerOneCurrent) {
    EbenenListe list;
    for (int layer = 0; layer < 256; ++layer)
        ASSERT_EQ(list.cells[layer], 0x0020) << layer;
    EXPECT_EQ(list.currentLayer, 1);
    EXPECT_FALSE(list.LayerShown(1));
}

// Marking: used turns a free cell into 0x00D0, free turns a cell in use into 0x0020; each sets
// the redraw request only when it changes the cell.
TEST_F(LayerCellsTest, MarksChangeOnlyWhatChangesAndSetTheRedrawRequest) {
    struct Case {
        const char *name;
        uint16_t before;
        bool used; // MarkLayerUsed, else MarkLayerFree
        uint16_t after;
        uint8_t changed;
    };
    const Case cases[] = {
        {"free to used", 0x0020, true, 0x00D0, 1},
        {"free with side B only to used: both sides", 0x00A0, true, 0x00D0, 1},
        {"used and hidden stays", 0x00C0, true, 0x00C0, 0},
        {"used with side A only stays", 0x0050, true, 0x0050, 0},
        {"in use to free", 0x00D0, false, 0x0020, 1},
        {"hidden in use to free", 0x0040, false, 0x0020, 1},
        {"free stays free", 0x0020, false, 0x0020, 0},
        {"free with its side bits stays", 0x00E0, false, 0x00E0, 0},
    };
    for (const Case &c : cases) {
        layerList.cells[7] = c.before;
        layerList.cellsChanged = 0;
        if (c.used)
            layerList.MarkLayerUsed(7);
        else
            layerList.MarkLayerFree(7);
        EXPECT_EQ(layerList.cells[7], c.after) << c.name;
        EXPECT_EQ(layerList.cellsChanged, c.changed) << c.name;
    }
}

TEST_F(LayerCellsTest, TheFirstAndTheLastUseMarkTheLayer) {
    CutElement *a = new CutElement;
    CutElement *b = new CutElement;
    a->SetLayer(12);
    EXPECT_EQ(layerList.cells[12], CELL_NEW_IN_USE);
    EXPECT_TRUE(layerList.LayerShown(12));
    b->SetLayer(12);
    layerList.ToggleLayerShown(12); // hidden while in use
    delete a;
    EXPECT_EQ(layerList.cells[12], CELL_SIDE_A | CELL_SIDE_B) << "one use left: still hidden";
    delete b;
    EXPECT_EQ(layerList.cells[12], CELL_FREE);
    CutElement *c = new CutElement;
    c->SetLayer(12);
    EXPECT_EQ(layerList.cells[12], CELL_NEW_IN_USE) << "in use again: shown with both sides";
    delete c;
}

// An element is shown when its layer's cell has the shown bit and the bit of its side: side B
// for a B contour, side A otherwise.
TEST_F(LayerCellsTest, AnElementIsShownWithItsLayerAndItsSide) {
    struct Case {
        const char *name;
        uint16_t cell;
        bool bSide;
        bool layerShown, elementShown;
    };
    const Case cases[] = {
        {"A contour, shown with both sides", 0x00D0, false, true, true},
        {"B contour, shown with both sides", 0x00D0, true, true, true},
        {"A contour, side A hidden", 0x0090, false, true, false},
        {"B contour, side A hidden", 0x0090, true, true, true},
        {"B contour, side B hidden", 0x0050, true, true, false},
        {"A contour, layer hidden", 0x00C0, false, false, false},
        {"B contour, layer hidden", 0x00C0, true, false, false},
        {"free layer", 0x0020, false, false, false},
    };
    CutElement e;
    e.layer = 30;
    for (const Case &c : cases) {
        layerList.cells[30] = c.cell;
        e.flags = c.bSide ? OF_B_SIDE : 0;
        EXPECT_EQ(layerList.LayerShown(30), c.layerShown) << c.name;
        EXPECT_EQ(layerList.ElementShown(e), c.elementShown) << c.name;
    }
}

TEST_F(LayerCellsTest, ShowingAndHidingTouchesOnlyLayersInUse) {
    layerList.MarkLayerUsed(4);
    layerList.MarkLayerUsed(5);
    EXPECT_TRUE(layerList.ToggleLayerShown(4));
    EXPECT_EQ(layerList.cells[4], CELL_SIDE_A | CELL_SIDE_B);
    EXPECT_FALSE(layerList.ToggleLayerShown(6)) << "a free layer is ignored";
    EXPECT_EQ(layerList.cells[6], CELL_FREE);
    layerList.cellsChanged = 0;
    layerList.ShowAllLayers(true);
    EXPECT_EQ(layerList.cells[4], CELL_NEW_IN_USE);
    EXPECT_EQ(layerList.cells[6], CELL_FREE);
    EXPECT_EQ(layerList.cellsChanged, 1);
    layerList.ShowAllLayers(false);
    EXPECT_EQ(layerList.cells[4], CELL_SIDE_A | CELL_SIDE_B);
    EXPECT_EQ(layerList.cells[5], CELL_SIDE_A | CELL_SIDE_B);
    EXPECT_EQ(layerList.cells[6], CELL_FREE);
}

// The sides are set on all 256 cells, free ones included; a layer coming into use afterwards
// is shown with both sides all the same.
TEST_F(LayerCellsTest, TheSidesApplyToEveryCell) {
    layerList.MarkLayerUsed(2);
    layerList.ShowSides(false, true);
    EXPECT_EQ(layerList.cells[2], CELL_SHOWN | CELL_SIDE_B);
    EXPECT_EQ(layerList.cells[200], CELL_FREE | CELL_SIDE_B);
    layerList.MarkLayerUsed(200);
    EXPECT_EQ(layerList.cells[200], CELL_NEW_IN_USE);
    layerList.ShowSides(true, false);
    EXPECT_EQ(layerList.cells[2], CELL_SHOWN | CELL_SIDE_A);
    EXPECT_EQ(layerList.cells[0], CELL_FREE | CELL_SIDE_A);
    layerList.ResetCells();
    for (int layer = 0; layer < 256; ++layer)
        ASSERT_EQ(layerList.cells[layer], CELL_FREE) << layer;
}

// A new element goes on the current layer (layer 1 at start) and does not register it: the
// caller does.
TEST_F(LayerCellsTest, ANewElementGoesOnTheCurrentLayer) {
    struct Case {
        uint8_t current, layer;
    };
    for (const Case c : {Case{1, 1}, Case{7, 7}, Case{255, 255}}) {
        layerList.currentLayer = c.current;
        CutElement *e = NewCutElementOnCurrentLayer();
        EXPECT_EQ(e->layer, c.layer) << int(c.current);
        EXPECT_EQ(layerList.Find(c.layer), nullptr) << int(c.current);
        EXPECT_EQ(layerList.cells[c.layer], CELL_FREE) << int(c.current);
        delete e;
    }
}

// A layer read from the drawing's layer chunk is in use and shown with both sides, whatever its
// cell showed before.
TEST_F(LayerCellsTest, ALoadedLayerIsInUseAndShown) {
    layerList.cells[3] = CELL_FREE | CELL_SIDE_B; // side A switched off before the load
    Fixture payload;
    payload.i16(1).u8(3); // one record of version 23: only its number
    const int32_t behind = int32_t(HeaderOfVersion(23).size() + payload.size() + 5);
    payload.i32(behind).u8('X');
    Fixture f = HeaderOfVersion(23).append(payload);
    j8ifstream in(f.bytes.data(), f.bytes.size());
    ReadLayersChunk(in);
    ASSERT_NE(layerList.Find(3), nullptr);
    EXPECT_EQ(layerList.cells[3], CELL_NEW_IN_USE);
    EXPECT_TRUE(layerList.LayerShown(3));
}

} // namespace
