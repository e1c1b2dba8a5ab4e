// The graphics library's screen: one 16-colour indexed framebuffer with its palette, the video
// mode that made it and the clip rectangle every drawing call honours.
//
// Pixels hold colour indices 0 to 15, one byte each. The surface keeps the span of rows changed
// since the screen backend last flushed it; backends only read pixels and that span.
#pragma once

#include "platform/gfx/palette.h"

#include <cstdint>
#include <memory>
#include <vector>

// A rectangle in screen pixels, all four edges inclusive.
struct GfxRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = -1;
    int16_t bottom = -1;
};

inline bool GfxRectEmpty(const GfxRect &r) {
    return r.left > r.right || r.top > r.bottom;
}
GfxRect GfxRectIntersect(const GfxRect &a, const GfxRect &b);

class GfxSurface {
public:
    GfxSurface(int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }
    uint8_t Get(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // Unclipped store of a colour index; callers check the bounds.
    void Set(int x, int y, uint8_t colour) {
        pixels[size_t(y) * width + x] = colour & 0x0F;
        MarkDamaged(y, y);
    }
    const uint8_t *Row(int y) const { return &pixels[size_t(y) * width]; }
    void Fill(uint8_t colour);

    // Rows changed since the last TakeDamage; false when nothing changed.
    void MarkDamaged(int top, int bottom);
    bool TakeDamage(int &top, int &bottom);
    void MarkAllDamaged() { MarkDamaged(0, height - 1); }

    GfxPalette palette;

private:
    int width;
    int height;
    std::vector<uint8_t> pixels;
    int damageTop;
    int damageBottom;
};

// Video modes as the program asks for them: 0 text, 4 VGA 640x480, 0x102 800x600 and 0x104
// 1024x768, all with 16 colours. Bit 0x4000 is a display flag of the caller and is ignored here.
constexpr int16_t GFX_MODE_TEXT = 0;
constexpr int16_t GFX_MODE_VGA = 4;
constexpr int16_t GFX_MODE_SVGA_800 = 0x102;
constexpr int16_t GFX_MODE_SVGA_1024 = 0x104;

// Switches the mode. A graphics mode makes a new, black surface with the default palette and
// resets gfxClipRect to the whole screen. Returns 0, or -1 for a mode the library does not know.
int GfxSetVideoMode(int16_t mode);
// The BIOS mode number of the current mode: 18 for 640x480, 0x102, 0x104, or 3 in text mode.
int GfxBiosVideoMode();
bool GfxTextMode();
// The current surface, or null before the first graphics mode.
GfxSurface *GfxScreen();
int GfxScreenWidth();
int GfxScreenHeight();
// Makes a surface of the given size current (tests and the screen backends use it); the
// library owns it.
GfxSurface *GfxUseSurface(int width, int height);

// Every drawing call clips to this rectangle and to the screen.
extern GfxRect gfxClipRect;
// The clip rectangle intersected with the screen.
GfxRect GfxEffectiveClip();
