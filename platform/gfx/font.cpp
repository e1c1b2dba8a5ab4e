// The font table of the graphics library and text drawing.
#include "platform/gfx/font.h"

#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"

#include <cstring>

namespace {

// Keeps a table of fonts indexed by number and draws text from their glyph bits. The first three
// entries are built in and registration fills the rest in order; drawing and measuring both find
// their font through GfxGetFont. Pixels go out through GfxPutPixel, which applies clipping and the
// colour word's exclusive-or mode.
const GfxFont *fonts[GFX_MAX_FONTS] = {&gfxFont8x8, &gfxFont9x12, &gfxFont9x15};
GfxTextObserver textObserver = nullptr;

} // namespace

int GfxRegisterFont(const GfxFont *font) {
    if (!font || !font->bits || font->cellWidth <= 0 || font->cellHeight <= 0 ||
        font->cellWidth > 32 || font->cellHeight > 64 || font->firstChar < 0 ||
        font->lastChar > 255 || font->firstChar > font->lastChar)
        return -1;
    for (int i = 3; i < GFX_MAX_FONTS; ++i) {
        // Entries are never removed, so the first null ends the used part, and registering the
        // same record twice returns its first number.
        if (fonts[i] == font) return i;
        if (!fonts[i]) {
            fonts[i] = font;
            return i;
        }
    }
    return -1;
}

const GfxFont *GfxGetFont(int number) {
    return number >= 0 && number < GFX_MAX_FONTS ? fonts[number] : nullptr;
}

int GfxDrawText(int number, int x, int y, const char *text, uint16_t colour) {
    const GfxFont *font = GfxGetFont(number);
    if (!font || !text) return 0;
    // Bytes per glyph row, rounded up: a 9-pixel cell takes 2 bytes, an 8-pixel cell 1.
    int stride = (font->cellWidth + 7) / 8;
    int start = x;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (*p >= font->firstChar && *p <= font->lastChar) {
            const unsigned char *glyph =
                font->bits + size_t(*p - font->firstChar) * font->cellHeight * stride;
            for (int row = 0; row < font->cellHeight; ++row)
                for (int col = 0; col < font->cellWidth; ++col)
                    if (glyph[row * stride + col / 8] & (0x80 >> (col % 8)))
                        GfxPutPixel(x + col, y + row, colour);
        }
        // Codes without a glyph still advance one cell, which keeps the returned width equal to
        // GfxTextWidth.
        x += font->cellWidth;
    }
    if (textObserver && x > start) {
        GfxRect box;
        box.left = int16_t(start);
        box.top = int16_t(y);
        // Box corners are inclusive, hence the minus one: two 8-pixel cells from 10 span 10 to 25.
        box.right = int16_t(x - 1);
        box.bottom = int16_t(y + font->cellHeight - 1);
        if (!GfxRectEmpty(GfxRectIntersect(box, GfxEffectiveClip())))
            textObserver(number, start, y, x - start, font->cellHeight, text, colour);
    }
    return x - start;
}

void GfxSetTextObserver(GfxTextObserver observer) {
    textObserver = observer;
}

int GfxTextWidth(int number, const char *text) {
    const GfxFont *font = GfxGetFont(number);
    return font && text ? int(std::strlen(text)) * font->cellWidth : 0;
}

int GfxFontHeight(int number) {
    const GfxFont *font = GfxGetFont(number);
    return font ? font->cellHeight : 0;
}
