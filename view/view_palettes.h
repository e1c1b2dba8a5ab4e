// The palettes the drawing view paints with, and its line between float points.
//
// Colour c of the view is a solid palette of entry c of the kit's 16-colour table. The layer
// colours come from document/layer_colour.h; for an exclusive-or drawing in a layer colour the
// foreground becomes (not colour) and 15, so that the layer colour shows on the white
// background of the drawing.
#pragma once

#include <cstdint>

#include "platform/kit/palette.h"
#include "platform/kit/region.h"

// A solid palette of colour c (0 to 15; other values are taken modulo 16).
const UI_PALETTE *ColourPalette(int colour);
// Labels: black on white, grey on white.
extern const UI_PALETTE labelPaletteBlack;
extern const UI_PALETTE labelPaletteGrey;
// The white line under a dotted line, so that its gaps show the background.
extern const UI_PALETTE backgroundLinePalette;
// The layer palette (LayerPalette) with its foreground turned for exclusive-or.
UI_PALETTE XorLayerPalette(int16_t layer, int16_t side);

// A line between float points on screen, clipped to clip, through the program's float line
// when the display is the program's; else clipped in float and drawn as an integer line.
void ViewLineFloat(ZIL_SCREENID screen, float x1, float y1, float x2, float y2,
                   const UI_PALETTE *palette, int width, bool exclusiveOr, const UI_REGION *clip);
