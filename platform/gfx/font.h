// Bitmap fonts of the graphics library: fixed cells, one glyph for each 8-bit code of the
// program's code page (ISO 8859-1, with the program's own arrow glyphs at 0x1C to 0x1F: left,
// right, up, down).
//
// The glyph data is generated at build time from a packaged bitmap font. Glyph n starts at
// bits + n * cellHeight * ((cellWidth + 7) / 8); each row is (cellWidth + 7) / 8 bytes with the
// leftmost pixel in the high bit.
#pragma once

#include <cstdint>

struct GfxFont {
    const unsigned char *bits;
    int16_t cellWidth;  // pixels
    int16_t cellHeight; // pixels
    int16_t firstChar;
    int16_t lastChar;
    int16_t metric1; // baseline row
    int16_t metric2; // line step
    uint16_t value;  // size class of the record
};

// The library's own fonts, numbers 0 to 2: 8x8, 9x12 (the kit's small dialog font) and 9x15.
extern const GfxFont gfxFont8x8;
extern const GfxFont gfxFont9x12;
extern const GfxFont gfxFont9x15;
// The cells the program compiles in and registers at start-up.
extern const GfxFont gfxFont4x8;
extern const GfxFont gfxFont6x8;
extern const GfxFont gfxFont6x14;
extern const GfxFont gfxFont8x14;
extern const GfxFont gfxFont12x13;

constexpr int GFX_MAX_FONTS = 16;

// Registers a font and returns its number (3 or more), or -1 when the record is unusable or the
// table is full. The record must outlive the registration.
int GfxRegisterFont(const GfxFont *font);
// The font with that number, or null.
const GfxFont *GfxGetFont(int number);
// Draws text (8-bit codes, zero-terminated) with the top-left of its first cell at (x, y);
// only set glyph pixels are drawn, in the colour word of GfxPutPixel. Returns the width drawn.
// An unknown font number draws nothing.
int GfxDrawText(int font, int x, int y, const char *text, uint16_t colour);
int GfxTextWidth(int font, const char *text);
int GfxFontHeight(int font);

// Told of every text drawn that reaches the clip rectangle (at least partly), with its box:
// the headless screen keeps a trace of them, so that a scripted run can read what was shown.
// Null (the default) watches nothing.
using GfxTextObserver = void (*)(int font, int x, int y, int width, int height, const char *text,
                                 uint16_t colour);
void GfxSetTextObserver(GfxTextObserver observer);
