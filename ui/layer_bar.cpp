// The layer bar's cells.
#include "ui/layer_bar.h"

namespace {
EBENEN defaultBar;
}

EBENEN *layerBar = &defaultBar;

EBENEN::EBENEN() {
    for (uint16_t &c : cells)
        c = LAYER_UNUSED;
}

void LayerBarMarkUsed(uint8_t layer) {
    if (!(layerBar->cells[layer] & LAYER_UNUSED)) return;
    layerBar->cells[layer] = LAYER_NEW_IN_USE;
    layerBar->redrawRequest = 1;
}

void LayerBarMarkUnused(uint8_t layer) {
    if (layerBar->cells[layer] & LAYER_UNUSED) return;
    layerBar->cells[layer] = LAYER_UNUSED;
    layerBar->redrawRequest = 1;
}

int layerBarRefreshes = 0;

void LayerBarRefresh() {
    layerBarRefreshes++;
}
