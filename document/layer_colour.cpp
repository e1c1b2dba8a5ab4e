// Layer colours and their palette records.
#include "document/layer_colour.h"

#include <utility>

namespace {

// Turns a layer number and side into colours in two steps: LayerColour picks one byte of the
// layer's word in layerColorTable, and LayerPalette clamps it to a record of layerPaletteTable.
// The screen colour and the inverse record are both taken from that record. The constructor of
// defaultTable fills the colour words during static initialisation.
constexpr UI_PALETTE Record(uint16_t foreground, uint16_t background) {
    UI_PALETTE p;
    p.fillCharacter = 0x20;
    p.colorAttribute = 0;
    p.monoAttribute = 0;
    p.fillPattern = 1;
    p.colorForeground = foreground;
    p.colorBackground = background;
    p.bwForeground = p.bwBackground = p.grayScaleForeground = p.grayScaleBackground = 0;
    return p;
}

struct DefaultTable {
    DefaultTable() { SetDefaultLayerColours(); }
};

UI_PALETTE inverseBuffer;

} // namespace

uint16_t layerColorTable[256];
static DefaultTable defaultTable;

// The darker foregrounds stand on white, the brighter ones on black, so that a layer's number
// stays legible in the layer bar.
const UI_PALETTE layerPaletteTable[LAYER_PALETTE_COUNT] = {
    Record(0, 7),  Record(1, 15), Record(2, 15), Record(3, 15), Record(4, 15),
    Record(5, 15), Record(6, 15), Record(9, 15), Record(10, 0), Record(11, 0),
    Record(12, 0), Record(13, 0), Record(14, 0), Record(15, 0),
};

void SetDefaultLayerColours() {
    // The side A index goes into the low byte and side B into the high byte, repeating after six
    // layers: i = 0 gives 7 and 1 (0x0107), i = 5 gives 12 and 6 (0x060C).
    for (int i = 0; i < 256; ++i)
        layerColorTable[i] = uint16_t((7 + i % 6) | (1 + i % 6) << 8);
}

uint8_t LayerColour(int16_t layer, int16_t side) {
    uint8_t index = uint8_t(uint8_t(layer) - 1);
    uint16_t word = layerColorTable[index];
    return uint8_t(side) ? uint8_t(word >> 8) : uint8_t(word);
}

const UI_PALETTE *LayerPalette(int16_t layer, int16_t side) {
    uint8_t colour = LayerColour(layer, side);
    if (colour >= LAYER_PALETTE_COUNT) colour = LAYER_PALETTE_COUNT - 1;
    return &layerPaletteTable[colour];
}

uint16_t LayerScreenColour(int16_t layer, int16_t side) {
    return LayerPalette(layer, side)->colorForeground;
}

const UI_PALETTE *LayerPaletteInverse(int16_t layer, int16_t side) {
    // The exchange works on a copy, so the shared record in layerPaletteTable keeps its colours.
    inverseBuffer = *LayerPalette(layer, side);
    std::swap(inverseBuffer.colorForeground, inverseBuffer.colorBackground);
    return &inverseBuffer;
}
