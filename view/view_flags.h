// The view option word: what the drawing window shows. Menu commands and the settings change
// it; the painting and the hit tests read it, the document's transforms and the contour check
// the paths it shows through the document's view hooks.
#pragma once

#include <cstdint>

extern uint16_t viewFlags;
enum : uint16_t {
    VIEW_END_MARKERS = 0x0001, // reference-point and zero-point images in the machine frames
    VIEW_CONTOUR = 0x0002,     // kerf paths
    VIEW_POINTS = 0x0004,
    VIEW_PROJECTED = 0x0008,
    VIEW_AUX_CUTS = 0x0010,  // cut way
    VIEW_CUT_ORDER = 0x0020, // never set; the renumber and cut-way windows clear it
    VIEW_MACHINE = 0x0040,
    VIEW_3D = 0x0080,
    VIEW_BLOCK_DIAGONAL = 0x0200,
    VIEW_SWAP_AB = 0x0400,
};
