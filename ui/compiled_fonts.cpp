// The compiled-in font records (their glyphs are data of the graphics library's build) and their
// entries in the display's font table.
#include "ui/compiled_fonts.h"

#include "platform/kit/display.h"

const GfxFont *GetFont4x8() {
    return &gfxFont4x8;
}
const GfxFont *GetFont6x8() {
    return &gfxFont6x8;
}
const GfxFont *GetFont6x14() {
    return &gfxFont6x14;
}
const GfxFont *GetFont8x14() {
    return &gfxFont8x14;
}
const GfxFont *GetFont12x13() {
    return &gfxFont12x13;
}

void FillFontTable(UI_DISPLAY &display) {
    struct Compiled {
        const GfxFont *font;
        int entry;
    };
    const Compiled fonts[] = {{&gfxFont4x8, 3},
                              {&gfxFont8x14, 4},
                              {&gfxFont6x8, 5},
                              {&gfxFont6x14, 6},
                              {&gfxFont12x13, 9}};
    for (const Compiled &c : fonts) {
        UI_DISPLAY::FontEntry entry{0, 0, 0, 0, 0};
        int number = GfxRegisterFont(c.font);
        if (number < 0) continue; // a font that does not register keeps its entry
        entry.font = int16_t(number);
        entry.maxWidth = int16_t(c.font->cellWidth - 1);
        entry.maxHeight = int16_t(c.font->cellHeight - 1);
        display.fontTable[c.entry] = entry;
    }
}
