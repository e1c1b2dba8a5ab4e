// The layers the cut run cuts: those the layer list shows, read from the document with no hook
// of the screen installed.
#include <sstream>

#include "cut_run_fixture.h"
#include "document/document_ui.h"

namespace {

class CutRunLayersTest : public CutRunFixture {
protected:
    void SetUp() override {
        CutRunFixture::SetUp();
        savedUi = documentUi;
        documentUi = {};
    }
    void TearDown() override {
        documentUi = savedUi;
        CutRunFixture::TearDown();
        layerList.ResetCells();
    }
    // The heat records of a real run, in their order.
    std::vector<std::string> Heats() {
        CutRun(*hw, CMD_CUT_RUN);
        std::vector<std::string> out;
        std::istringstream in(Stream());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("heat", 0) == 0) out.push_back(line);
        return out;
    }
    DocumentUi savedUi;
};

const std::vector<XY> kTriangle = {{20, 10}, {60, 10}, {40, 40}, {20, 10}};

TEST_F(CutRunLayersTest, OnlyTheLayersShownAreCut) {
    struct Case {
        const char *name;
        std::vector<uint8_t> hidden;
        std::vector<std::string> heats;
    };
    const Case cases[] = {
        {"all shown", {}, {"heat 1.00 0", "heat 2.00 0", "heat 3.00 0"}},
        {"layer 2 hidden", {2}, {"heat 1.00 0", "heat 3.00 0"}},
        {"layers 1 and 3 hidden", {1, 3}, {"heat 2.00 0"}},
    };
    for (const Case &c : cases) {
        elementList.Clear();
        layerList.Clear();
        for (uint8_t layer : {1, 2, 3})
            Add(layer, kTriangle, float(layer), 200);
        for (uint8_t layer : c.hidden)
            ASSERT_TRUE(layerList.ToggleLayerShown(layer)) << c.name;
        EXPECT_EQ(Heats(), c.heats) << c.name;
    }
}

// A pair is cut while one of its two contours is shown.
TEST_F(CutRunLayersTest, APairIsCutWithEitherSideShown) {
    CutElement *a = Add(1, kTriangle, 2.0f, 200);
    CutElement *b = Add(1, kTriangle, 2.0f, 200);
    Pair(a, b);
    for (bool sideA : {true, false}) {
        layerList.ShowSides(sideA, !sideA);
        EXPECT_EQ(Heats(), std::vector<std::string>{"heat 2.00 0"}) << (sideA ? "A" : "B");
    }
}

} // namespace
