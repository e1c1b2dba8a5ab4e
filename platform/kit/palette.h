// Palette records of the kit: how an object looks on the text screen, in colour, in black and
// white and in grey scale. The graphics display uses the colour pair and the fill pattern.
//
// Record form (19 bytes, little-endian): 0 fill character; 1 colour text attribute; 3 mono text
// attribute; 5 fill pattern; 7 colour foreground; 9 colour background; 11 black-and-white
// foreground; 13 black-and-white background; 15 grey-scale foreground; 17 grey-scale background.
#pragma once

#include "platform/kit/kit_codes.h"

#include <cstdint>

struct UI_PALETTE {
    uint8_t fillCharacter = ' ';
    uint16_t colorAttribute = 0;
    uint16_t monoAttribute = 0;
    uint16_t fillPattern = 1; // 1 = solid
    uint16_t colorForeground = 0;
    uint16_t colorBackground = 0;
    uint16_t bwForeground = 0;
    uint16_t bwBackground = 0;
    uint16_t grayScaleForeground = 0;
    uint16_t grayScaleBackground = 0;
};

constexpr int UI_PALETTE_SIZE = 19;
void EncodePalette(const UI_PALETTE &palette, uint8_t out[UI_PALETTE_SIZE]);
UI_PALETTE DecodePalette(const uint8_t in[UI_PALETTE_SIZE]);

// Logical palettes objects ask for.
constexpr LOGICAL_PALETTE PM_ANY = 0;
constexpr LOGICAL_PALETTE PM_ACTIVE = 1;
constexpr LOGICAL_PALETTE PM_INACTIVE = 2;
constexpr LOGICAL_PALETTE PM_CURRENT = 3;
constexpr LOGICAL_PALETTE PM_SELECTED = 4;
constexpr LOGICAL_PALETTE PM_NON_SELECTABLE = 5;

struct UI_PALETTE_MAP {
    int16_t objectID; // class search number; ID_WINDOW_OBJECT (2000) for all; -1 ends
    LOGICAL_PALETTE logicalPalette;
    UI_PALETTE palette;
};

// The kit's palettes: objects in general, the screen background, and the outline of windows
// being moved or sized (drawn by exclusive-or; the program may point it at its own copy).
extern const UI_PALETTE_MAP kitPaletteMapTable[];
extern const UI_PALETTE kitBackgroundPalette;
extern const UI_PALETTE kitDefaultXorPalette;
extern const UI_PALETTE *kitXorPalette;

// The palette of the first row for the ids (first to last, 0 skipped, then ID_WINDOW_OBJECT)
// with that logical palette, or with PM_ANY; the table's first ID_WINDOW_OBJECT row when none.
const UI_PALETTE *MapPalette(const UI_PALETTE_MAP *table, LOGICAL_PALETTE logical, int16_t id1 = 0,
                             int16_t id2 = 0, int16_t id3 = 0, int16_t id4 = 0, int16_t id5 = 0);
