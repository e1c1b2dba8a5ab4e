// Layer colours: table lookup in 8 bits, the palette records and the inverse buffer.
#include "document/layer_colour.h"

#include <gtest/gtest.h>

namespace {

// Writes entries of the global layer colour table and checks the colour number, the palette record
// and the inverse palette that follow from them. Layer and side select a byte of the table, and
// that byte is the index into the palette records. Because the table is shared by all tests, the
// fixture puts the defaults back after each one.
struct LayerColours : ::testing::Test {
    void TearDown() override { SetDefaultLayerColours(); }
};

TEST_F(LayerColours, LookupUsesTheLowBytesAndWrapsLayerZero) {
    // Layer 1 uses entry 0, with side 0 in the low byte and any other side in the high byte:
    // 0x0305 gives 5 and 3. Layers 0 and 256 both have the low byte 0 and wrap to entry 255.
    layerColorTable[0] = 0x0305;
    layerColorTable[255] = 0x0A0B;
    layerColorTable[4] = 0x0C01;
    struct Case {
        int16_t layer, side;
        uint8_t colour;
    } cases[] = {{1, 0, 5},      {1, 1, 3},      {0, 0, 11},  {0, 7, 10},
                 {1, 0x0100, 5}, {0x0101, 0, 5}, {5, -1, 12}, {256, 0, 11}};
    for (const Case &c : cases)
        EXPECT_EQ(LayerColour(c.layer, c.side), c.colour) << c.layer << "/" << c.side;
    EXPECT_EQ(LayerPalette(5, 0)->colorForeground, 1);
    EXPECT_EQ(LayerPalette(5, 0)->colorBackground, 15);
    EXPECT_EQ(LayerPalette(5, 1)->colorForeground, 14);
    EXPECT_EQ(LayerPalette(5, 1)->colorBackground, 0);
}

TEST_F(LayerColours, RecordsFollowTheTable) {
    // Colours 7 and 8 are left out as foregrounds, so from record 7 on the index and the colour
    // number differ: record 7 has colour 9.
    const uint16_t fg[LAYER_PALETTE_COUNT] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15};
    const uint16_t bg[LAYER_PALETTE_COUNT] = {7, 15, 15, 15, 15, 15, 15, 15, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < LAYER_PALETTE_COUNT; ++i) {
        const UI_PALETTE &p = layerPaletteTable[i];
        EXPECT_EQ(p.colorForeground, fg[i]) << i;
        EXPECT_EQ(p.colorBackground, bg[i]) << i;
        EXPECT_EQ(p.fillCharacter, 0x20) << i;
        EXPECT_EQ(p.fillPattern, 1) << i;
        EXPECT_EQ(p.colorAttribute + p.monoAttribute + p.bwForeground + p.bwBackground +
                      p.grayScaleForeground + p.grayScaleBackground,
                  0)
            << i;
    }
}

TEST_F(LayerColours, DefaultsStayInsideTheTable) {
    SetDefaultLayerColours();
    for (int layer = 0; layer < 256; ++layer)
        for (int side = 0; side < 2; ++side) {
            int c = LayerColour(int16_t(layer), int16_t(side));
            EXPECT_GE(c, 1);
            EXPECT_LE(c, 12);
        }
    // Entries 0 and 6 are equal because the default pattern repeats after six layers; entry 5
    // holds the highest number for each side, 12 and 6.
    EXPECT_EQ(layerColorTable[0], 0x0107);
    EXPECT_EQ(layerColorTable[6], 0x0107);
    EXPECT_EQ(layerColorTable[5], 0x060C);
}

TEST_F(LayerColours, IndexBeyondTheTableIsClamped) {
    // Layer 3 uses this entry. Its bytes are 32 and 255, both beyond the last record 13, which is
    // used instead.
    layerColorTable[2] = 0xFF20;
    EXPECT_EQ(LayerPalette(3, 0), &layerPaletteTable[13]);
    EXPECT_EQ(LayerPalette(3, 1), &layerPaletteTable[13]);
}

TEST_F(LayerColours, InverseSharesOneBuffer) {
    layerColorTable[0] = 0x0008; // layer 1: A colour 8 (10 on 0)
    layerColorTable[1] = 0x0001; // layer 2: A colour 1 (1 on 15)
    const UI_PALETTE *first = LayerPaletteInverse(1, 0);
    EXPECT_EQ(first->colorForeground, 0);
    EXPECT_EQ(first->colorBackground, 10);
    const UI_PALETTE *second = LayerPaletteInverse(2, 0);
    // The second call has overwritten what the first pointer shows, so a caller must be done with
    // one inverse palette before asking for the next.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->colorForeground, 15);
    EXPECT_EQ(first->colorBackground, 1);
    EXPECT_EQ(layerPaletteTable[1].colorForeground, 1); // the table is untouched
}

} // namespace
