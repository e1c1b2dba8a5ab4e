// Palette records and the kit's palette map.
#include "platform/kit/palette.h"

#include "platform/kit/event_map.h"

namespace {

// Holds the kit's palettes, converts palettes to and from their stored bytes, and finds the
// palette for an object's ids and state. Colours uses one pair of numbers for colour and grey
// scale and reduces it to 0 or 15 for black and white, so Colours(0, 7) becomes 0 on 15 there; the
// text attributes keep their default 0.
constexpr UI_PALETTE Colours(uint16_t foreground, uint16_t background) {
    UI_PALETTE p;
    p.colorForeground = foreground;
    p.colorBackground = background;
    p.bwForeground = foreground == 0 ? 0 : 15;
    p.bwBackground = background == 0 ? 0 : 15;
    p.grayScaleForeground = foreground;
    p.grayScaleBackground = background;
    return p;
}

// Low byte first whatever the machine's own order: 0x1234 is stored as 34 12.
void Put16(uint8_t *p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
uint16_t Get16(const uint8_t *p) {
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

// MapPalette reads up to the ID_END row, so new rows belong before it. The first row is also its
// last resort and must stay a general one.
const UI_PALETTE_MAP kitPaletteMapTable[] = {
    {ID_WINDOW_OBJECT, PM_ANY, Colours(0, 7)},
    {ID_WINDOW_OBJECT, PM_CURRENT, Colours(15, 1)},
    {ID_WINDOW_OBJECT, PM_SELECTED, Colours(15, 1)},
    {ID_WINDOW_OBJECT, PM_NON_SELECTABLE, Colours(8, 7)},
    {ID_WINDOW_OBJECT, PM_INACTIVE, Colours(0, 7)},
    // Buttons keep their grey face when selected (drawn pressed).
    {2, PM_SELECTED, Colours(0, 7)},
    {ID_END, PM_ANY, Colours(0, 0)},
};

const UI_PALETTE kitBackgroundPalette = Colours(0, 3);
const UI_PALETTE kitDefaultXorPalette = Colours(15, 0);
const UI_PALETTE *kitXorPalette = &kitDefaultXorPalette;

void EncodePalette(const UI_PALETTE &p, uint8_t out[UI_PALETTE_SIZE]) {
    out[0] = p.fillCharacter;
    // The order here is the stored order and must match the one in DecodePalette. Word i lies at
    // byte 1 + 2 * i, so colorForeground, word 3, starts at byte 7.
    const uint16_t words[9] = {p.colorAttribute,  p.monoAttribute,       p.fillPattern,
                               p.colorForeground, p.colorBackground,     p.bwForeground,
                               p.bwBackground,    p.grayScaleForeground, p.grayScaleBackground};
    for (int i = 0; i < 9; ++i)
        Put16(out + 1 + 2 * i, words[i]);
}

UI_PALETTE DecodePalette(const uint8_t in[UI_PALETTE_SIZE]) {
    UI_PALETTE p;
    p.fillCharacter = in[0];
    uint16_t *words[9] = {&p.colorAttribute,  &p.monoAttribute,       &p.fillPattern,
                          &p.colorForeground, &p.colorBackground,     &p.bwForeground,
                          &p.bwBackground,    &p.grayScaleForeground, &p.grayScaleBackground};
    for (int i = 0; i < 9; ++i)
        *words[i] = Get16(in + 1 + 2 * i);
    return p;
}

// Finishes with one id before trying the next, so a PM_ANY row of an earlier id beats an exact row
// of a later one. In the kit's table, id 2 with PM_SELECTED gets Colours(0, 7) from its own row;
// with PM_CURRENT it has no row and gets the general Colours(15, 1).
const UI_PALETTE *MapPalette(const UI_PALETTE_MAP *table, LOGICAL_PALETTE logical, int16_t id1,
                             int16_t id2, int16_t id3, int16_t id4, int16_t id5) {
    if (!table) table = kitPaletteMapTable;
    const int16_t ids[] = {id1, id2, id3, id4, id5, ID_WINDOW_OBJECT};
    for (int16_t id : ids) {
        if (id == 0) continue;
        const UI_PALETTE *any = nullptr;
        for (const UI_PALETTE_MAP *row = table; row->objectID != ID_END; ++row) {
            if (row->objectID != id) continue;
            if (row->logicalPalette == logical) return &row->palette;
            if (row->logicalPalette == PM_ANY && !any) any = &row->palette;
        }
        if (any) return any;
    }
    // Reached when a caller's table has no fitting row even for ID_WINDOW_OBJECT.
    return &kitPaletteMapTable[0].palette;
}
