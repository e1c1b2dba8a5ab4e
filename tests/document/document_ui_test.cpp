// The document without the program's hooks, as tools and tests without a screen or a machine
// have it: it goes on with its defaults, shows nothing and sets nothing.
#include "document/document_ui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "document/allocation.h"
#include "document/answers.h"
#include "document/chunk_table.h"
#include "document/cut_element.h"
#include "document/j8stream.h"
#include "document/layer.h"
#include "document/material.h"

namespace {

class DocumentWithoutHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedUi = documentUi;
        savedMachine = documentMachine;
        savedMaterial = currentMaterial;
        documentUi = {};
        documentMachine = nullptr;
        currentMaterial.Clear();
    }
    void TearDown() override {
        currentMaterial = savedMaterial;
        documentMachine = savedMachine;
        documentUi = savedUi;
    }
    DocumentUi savedUi;
    DocumentMachine *(*savedMachine)() = nullptr;
    MaterialRecord savedMaterial;
};

TEST_F(DocumentWithoutHooksTest, ANewElementGoesOnLayerOneWithTheDefaultHeat) {
    CutElement *e = NewCutElementOnCurrentLayer();
    EXPECT_EQ(e->layer, 1);
    EXPECT_EQ(e->heat, 4.0f);
    delete e;
}

TEST_F(DocumentWithoutHooksTest, MessagesAndTheMaterialReachNothing) {
    materialReportError(7, "MATERIAL.DAT");
    MaterialRecord record;
    record.SetField(1, "120");
    ApplyMaterialToMachine(record);
    EXPECT_EQ(ReportMessage(7, "x"), ANSWER_NONE);
    EXPECT_EQ(ReportMessage(7), ANSWER_NONE);
    EXPECT_EQ(ReportMessage(7, 1), ANSWER_NONE);
    EXPECT_EQ(ReportMessage(7, 1, "x"), ANSWER_NONE);
    EXPECT_EQ(ReportMessage(7, "x", 1), ANSWER_NONE);
    EXPECT_EQ(CurrentDocumentMachine(), nullptr);
}

// Without a layer bar the layer list still keeps which layers are in use and shown: a layer
// coming into use is shown with both sides, a free one is not, and the uses are counted all the
// same.
TEST_F(DocumentWithoutHooksTest, WithoutALayerBarTheLayersInUseAreShown) {
    layerList.Clear();
    layerList.ResetCells();
    CutElement *e = NewCutElementOnCurrentLayer();
    e->SetLayer(9);
    ASSERT_NE(layerList.Find(9), nullptr);
    EXPECT_EQ(layerList.Find(9)->useCount, 1);
    EXPECT_TRUE(layerList.LayerShown(9));
    EXPECT_TRUE(layerList.ElementShown(*e));
    EXPECT_FALSE(layerList.LayerShown(255)) << "free";
    delete e;
    EXPECT_EQ(layerList.Find(9), nullptr);
    EXPECT_FALSE(layerList.LayerShown(9)) << "free again";
    layerList.ResetCells();
}

// The block chunk carries the machine's default wire guide distance and lower margin.
TEST_F(DocumentWithoutHooksTest, TheBlockChunkWritesTheMachineDefaults) {
    j8ofstream out;
    WriteBlockChunk(out);
    const std::vector<uint8_t> &bytes = out.Bytes();
    ASSERT_GE(bytes.size(), 40u);
    float distance = 0;
    uint16_t margin = 0;
    std::memcpy(&distance, bytes.data() + 24, sizeof distance);
    std::memcpy(&margin, bytes.data() + 38, sizeof margin);
    EXPECT_EQ(distance, 500.0f);
    EXPECT_EQ(margin, 3);
}

// A heap without a block ends the program even where no out-of-memory path is installed.
TEST_F(DocumentWithoutHooksTest, AnEmptyHeapEndsTheProgram) {
    EXPECT_DEATH(J8Allocate(16, [](size_t) -> void * { return nullptr; }), "");
}

} // namespace
