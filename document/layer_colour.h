// Layer colours: every layer has a colour index for its A side and one for its B side, kept in
// layerColorTable, and a ready palette record for each of the 14 colour indices.
#pragma once

#include "platform/kit/palette.h"

#include <cstdint>

// One word per layer; layer n at index n - 1 computed in 8 bits, so layer 0 uses index 255.
// Low byte: colour index of side A; high byte: of side B. Starts as the default table.
extern uint16_t layerColorTable[256];
// Palette records of the colour indices 0 to 13.
constexpr int LAYER_PALETTE_COUNT = 14;
extern const UI_PALETTE layerPaletteTable[LAYER_PALETTE_COUNT];

// The default table: entry i holds (7 + i mod 6) for side A and (1 + i mod 6) for side B.
void SetDefaultLayerColours();

// Colour index of the layer's side A (low byte of side 0) or side B (low byte not 0). Only the
// low bytes of both arguments count.
uint8_t LayerColour(int16_t layer, int16_t side);
// The palette record of that colour; an index beyond the table (a damaged colour file) is
// clamped to the last record.
const UI_PALETTE *LayerPalette(int16_t layer, int16_t side);
// The screen colour a layer's contours of that side are drawn in (the record's foreground).
uint16_t LayerScreenColour(int16_t layer, int16_t side);
// The same record with foreground and background exchanged, in a static buffer that the next
// call overwrites.
const UI_PALETTE *LayerPaletteInverse(int16_t layer, int16_t side);
