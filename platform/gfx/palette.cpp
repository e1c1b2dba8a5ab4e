// The colour table of the display.
#include "platform/gfx/palette.h"

#include "platform/gfx/surface.h"

namespace {
// Maintains the two-stage colour lookup, from palette register to DAC register, and gives callers
// access to it through the current surface. The free functions fetch that surface on each call;
// without one the setters do nothing, and the getters give black or the colour index itself. A
// fade changes DAC values only, so pixels and register mapping stay as they are.
const uint8_t defaultRegisters[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
} // namespace

void GfxPalette::Reset() {
    for (int i = 0; i < 16; ++i)
        registers[i] = defaultRegisters[i];
    // The EGA colour bits: 0 blue, 1 green, 2 red at two thirds; 3, 4, 5 the same at one third.
    for (int i = 0; i < 256; ++i) {
        GfxRgb c;
        if (i < 64) {
            // Index 20 has bits 2 and 4 set, which gives red 42, green 21 and blue 0, the brown.
            // Index 56 has bits 3, 4 and 5 set and gives 21 in each channel, a dark grey.
            c.blue = uint8_t((i & 1 ? 42 : 0) + (i & 8 ? 21 : 0));
            c.green = uint8_t((i & 2 ? 42 : 0) + (i & 16 ? 21 : 0));
            c.red = uint8_t((i & 4 ? 42 : 0) + (i & 32 ? 21 : 0));
        }
        dac[i] = c;
    }
    ++version;
}

void GfxPalette::SetPaletteRegister(int colour, int dacIndex) {
    registers[colour & 0x0F] = uint8_t(dacIndex);
    ++version;
}

void GfxPalette::SetDac(int index, GfxRgb rgb) {
    dac[index & 0xFF] =
        GfxRgb{uint8_t(rgb.red & 63), uint8_t(rgb.green & 63), uint8_t(rgb.blue & 63)};
    ++version;
}

void GfxPalette::Rgb8(int colour, uint8_t &red, uint8_t &green, uint8_t &blue) const {
    GfxRgb c = dac[registers[colour & 0x0F]];
    // Repeating the top two bits at the bottom stretches 0 to 63 over the full 0 to 255: 63
    // becomes 252 + 3 = 255 and 42 becomes 168 + 2 = 170.
    red = uint8_t(c.red << 2 | c.red >> 4);
    green = uint8_t(c.green << 2 | c.green >> 4);
    blue = uint8_t(c.blue << 2 | c.blue >> 4);
}

void GfxSetDacRegisters(int start, int count, const uint8_t *rgb) {
    GfxSurface *s = GfxScreen();
    if (!s || !rgb) return;
    for (int i = 0; i < count && start + i < 256; ++i) {
        // A negative start skips triplets instead of shifting them: with start -2, register 0
        // takes the third one.
        if (start + i < 0) continue;
        s->palette.SetDac(start + i, GfxRgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
    }
}

void GfxGetDacRegisters(int start, int count, uint8_t *rgb) {
    GfxSurface *s = GfxScreen();
    if (!rgb) return;
    for (int i = 0; i < count; ++i) {
        // Registers out of range read as black, so the caller's 3 * count bytes are all written.
        GfxRgb c = s && start + i >= 0 && start + i < 256 ? s->palette.Dac(start + i) : GfxRgb{};
        rgb[3 * i] = c.red;
        rgb[3 * i + 1] = c.green;
        rgb[3 * i + 2] = c.blue;
    }
}

void GfxSetPaletteRegister(int colour, int dacIndex) {
    if (GfxSurface *s = GfxScreen()) s->palette.SetPaletteRegister(colour, dacIndex);
}

int GfxGetPaletteRegister(int colour) {
    GfxSurface *s = GfxScreen();
    return s ? s->palette.PaletteRegister(colour) : colour & 0x0F;
}

void GfxGetVisibleColours(GfxRgb out[16]) {
    GfxSurface *s = GfxScreen();
    for (int i = 0; i < 16; ++i)
        out[i] = s ? s->palette.Dac(s->palette.PaletteRegister(i)) : GfxRgb{};
}

void GfxFadeStep(const GfxRgb from[16], const GfxRgb to[16], int step, int steps) {
    GfxSurface *s = GfxScreen();
    if (!s || steps <= 0) return;
    if (step < 0) step = 0;
    if (step > steps) step = steps;
    // Integer division drops the fraction toward zero: from 10 to 3 at step 1 of 2 gives 10 + -7 /
    // 2 = 7.
    auto mix = [&](int a, int b) { return uint8_t(a + (b - a) * step / steps); };
    for (int i = 0; i < 16; ++i) {
        GfxRgb c{mix(from[i].red, to[i].red), mix(from[i].green, to[i].green),
                 mix(from[i].blue, to[i].blue)};
        s->palette.SetDac(s->palette.PaletteRegister(i), c);
    }
}
