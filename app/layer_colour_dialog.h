// The two colours of every layer (side A and side B): the layer colour file "ebenen.set" that
// keeps them between runs, and the dialog in which the operator chooses them.
//
// "ebenen.set" (current directory) holds layerColorTable as 256 little-endian 16-bit words, 512
// bytes and no header: for layer n the A colour at offset 2(n - 1), the B colour behind it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kit/button.h"
#include "platform/kit/window.h"

inline constexpr char kLayerColourFile[] = "ebenen.set";
constexpr int kLayerColourFileSize = 512;
constexpr int kLayerSwatchCount = 13; // the colour indices offered, 0 to 12

constexpr EVENT_TYPE CMD_DEFAULT_LAYER_COLOURS = 10010;
constexpr EVENT_TYPE CMD_LAYER_COLOUR_FIRST = 12036; // to 12051: a colour of list 550 or 551
constexpr uint16_t LAYER_COLOURS_A = 550;
constexpr uint16_t LAYER_COLOURS_B = 551;
constexpr uint16_t LAYER_COLOUR_LAYERS = 552;

// Told when the file is not exactly the table or names a colour beyond the palette; argument:
// the file name. The file stays as it is.
inline constexpr int MSG_LAYER_COLOUR_FILE_DAMAGED = 404;

// Reads the file into layerColorTable: up to 512 bytes, entries the file does not reach become
// 0. A file that cannot be opened leaves the default table. True when the file was read; a
// damaged one is read all the same, and told.
bool ReadLayerColourFile(const char *fileName = kLayerColourFile);
// Writes the whole table (512 bytes) through a temporary file that then replaces the old one;
// false (the old file kept) when that failed.
bool WriteLayerColourFile(const char *fileName = kLayerColourFile);

// A colour sample: the picture of a colour list's item.
struct LayerSwatch {
    int16_t width = 0;
    int16_t height = 0;
    const KIT_BITMAP *image = nullptr; // null: nothing is drawn
};

// One layer of the dialog's layer list: its number and text, and the samples of its two colours
// drawn at the right end of its line. Choosing it sends EV_REFRESH with itself as data.
class E_BUTTON : public UIW_BUTTON {
public:
    E_BUTTON(const char *text, uint8_t layer, uint8_t colourA, uint8_t colourB);
    void DrawListDecoration(const UI_REGION &line) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    LayerSwatch swatchA;
    LayerSwatch swatchB;
    uint8_t layer;
    uint8_t colourA;
    uint8_t colourB;

private:
    void DrawSwatches(const UI_REGION &area);
};

class Ebenen_Color_Dialog : public UIW_WINDOW {
public:
    // Built from "EBENEN_COLOR" and centred; one layer button for each of the layers 1 to 255
    // with the colours of layerColorTable.
    Ebenen_Color_Dialog();
    EVENT_TYPE Event(const UI_EVENT &event) override;

    UIW_WINDOW *coloursA = nullptr;
    UIW_WINDOW *coloursB = nullptr;
    UIW_WINDOW *layers = nullptr;
    LayerSwatch swatches[kLayerSwatchCount];

    // The sample of a colour index; an empty one for an index without a sample.
    LayerSwatch Swatch(int colour) const;

private:
    E_BUTTON *CurrentLayer() const;
    void Store();
};
