// The colour table of the display: 16 palette registers that map a colour index to one of 256
// DAC registers, each DAC register holding red, green and blue with 6 bits (0 to 63).
//
// The default is the 16-colour VGA set: the DAC starts with the 64 EGA colours and the palette
// registers map the colours 0 to 15 to the DAC registers 0-5, 20, 7 and 56-63 (index 6 is the
// brown of the EGA set). Every change bumps a version so that screens know to repaint.
#pragma once

#include <cstdint>

struct GfxRgb {
    uint8_t red = 0;   // 0 to 63
    uint8_t green = 0; // 0 to 63
    uint8_t blue = 0;  // 0 to 63
};

class GfxPalette {
public:
    GfxPalette() { Reset(); }
    void Reset();

    uint8_t PaletteRegister(int colour) const { return registers[colour & 0x0F]; }
    void SetPaletteRegister(int colour, int dacIndex);
    GfxRgb Dac(int index) const { return dac[index & 0xFF]; }
    void SetDac(int index, GfxRgb rgb);

    // The 8-bit-per-channel colour a colour index shows, for screens and snapshots.
    void Rgb8(int colour, uint8_t &red, uint8_t &green, uint8_t &blue) const;
    uint32_t Version() const { return version; }

private:
    uint8_t registers[16];
    GfxRgb dac[256];
    uint32_t version = 0;
};

// Writes count DAC registers from start on, from red, green, blue triplets (each masked to 6
// bits). Registers beyond 255 are ignored.
void GfxSetDacRegisters(int start, int count, const uint8_t *rgb);
void GfxGetDacRegisters(int start, int count, uint8_t *rgb);
void GfxSetPaletteRegister(int colour, int dacIndex);
int GfxGetPaletteRegister(int colour);

// One step of a fade between two sets of the 16 visible colours: colour i gets
// from[i] + (to[i] - from[i]) * step / steps in each channel (rounded toward from), written to
// the DAC register its palette register names. step 0 shows from, step == steps shows to.
void GfxFadeStep(const GfxRgb from[16], const GfxRgb to[16], int step, int steps);
// The 16 visible colours as they stand now.
void GfxGetVisibleColours(GfxRgb out[16]);
