// The layer bar's cells as the document marks them: one state word per layer number and a
// redraw request. Until the layer bar control exists, this record stands for it.
#pragma once

#include <cstdint>

enum : uint16_t {
    LAYER_SHOWN = 0x0010,
    LAYER_UNUSED = 0x0020,
    LAYER_SIDE_A = 0x0040,
    LAYER_SIDE_B = 0x0080,
    LAYER_NEW_IN_USE = 0x00D0, // written when a layer comes into use
};

struct EBENEN {
    EBENEN();
    uint16_t cells[256];
    uint8_t redrawRequest = 0; // set after a cell changed; the bar repaints and clears it
    uint8_t currentLayer = 1;  // the layer the operator selected
};

// The main window's layer bar; never null.
extern EBENEN *layerBar;

// Marking a layer used sets 0x00D0, marking it unused 0x0020; each only when the state
// changes, and then with a redraw request.
void LayerBarMarkUsed(uint8_t layer);
void LayerBarMarkUnused(uint8_t layer);

// Event EV_REFRESH to the layer bar: it looks again which layers exist and are used. Counted
// until the bar exists.
void LayerBarRefresh();
extern int layerBarRefreshes;
