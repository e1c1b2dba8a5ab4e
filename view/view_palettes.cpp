/*
 * Supplies the fixed palettes of the drawing view, looks them up by colour number, derives the
 * exclusive-or palette of a layer and passes lines on to the display.
 */
#include "view/view_palettes.h"

#include "document/layer_colour.h"
#include "platform/kit/window_object.h"
#include "ui/line_float.h"

namespace {

// In black and white, 0 stays 0 and every other colour becomes 15.
constexpr UI_PALETTE Solid(uint16_t foreground, uint16_t background) {
    UI_PALETTE p;
    p.colorForeground = foreground;
    p.colorBackground = background;
    p.bwForeground = foreground == 0 ? 0 : 15;
    p.bwBackground = background == 0 ? 0 : 15;
    p.grayScaleForeground = foreground;
    p.grayScaleBackground = background;
    return p;
}

const UI_PALETTE kColours[16] = {
    Solid(0, 0),   Solid(1, 1),   Solid(2, 2),   Solid(3, 3),   Solid(4, 4),   Solid(5, 5),
    Solid(6, 6),   Solid(7, 7),   Solid(8, 8),   Solid(9, 9),   Solid(10, 10), Solid(11, 11),
    Solid(12, 12), Solid(13, 13), Solid(14, 14), Solid(15, 15),
};

} // namespace

const UI_PALETTE labelPaletteBlack = Solid(0, 15);
const UI_PALETTE labelPaletteGrey = Solid(7, 15);
const UI_PALETTE backgroundLinePalette = Solid(15, 0);

// The mask keeps the index within the table: 17 gives entry 1 and -1 entry 15.
const UI_PALETTE *ColourPalette(int colour) {
    return &kColours[colour & 15];
}

// Inverts the four colour bits in a copy, leaving the layer's palette alone. Over a ground of 15,
// exclusive or then yields the layer's own colour: 2 becomes 13, and 13 against 15 gives 2.
UI_PALETTE XorLayerPalette(int16_t layer, int16_t side) {
    UI_PALETTE p = *LayerPalette(layer, side);
    p.colorForeground = uint16_t(~p.colorForeground & 15);
    return p;
}

void ViewLineFloat(ZIL_SCREENID screen, float x1, float y1, float x2, float y2,
                   const UI_PALETTE *palette, int width, bool exclusiveOr, const UI_REGION *clip) {
    DisplayLineFloat(UI_WINDOW_OBJECT::display, screen, x1, y1, x2, y2, palette, width, exclusiveOr,
                     clip);
}
