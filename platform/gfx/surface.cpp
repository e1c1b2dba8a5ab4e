// The graphics library's screen surface and video modes.
#include "platform/gfx/surface.h"

#include <algorithm>

// Holds the one current surface together with the video mode and clip rectangle that go with it. A
// graphics mode replaces the surface, so a pointer taken from GfxScreen earlier is no longer valid
// and must be fetched again. Text mode keeps the surface and just changes the mode and marks all
// rows damaged.
GfxRect gfxClipRect;

namespace {
std::unique_ptr<GfxSurface> screen;
int biosMode = 3;
bool textMode = true;
} // namespace

GfxRect GfxRectIntersect(const GfxRect &a, const GfxRect &b) {
    // Rectangles that do not meet give crossed edges, which GfxRectEmpty reports and inclusive
    // loops skip.
    GfxRect r;
    r.left = std::max(a.left, b.left);
    r.top = std::max(a.top, b.top);
    r.right = std::min(a.right, b.right);
    r.bottom = std::min(a.bottom, b.bottom);
    return r;
}

// The damage span starts as the full height, so the first TakeDamage reports the whole surface.
GfxSurface::GfxSurface(int w, int h)
    : width(w), height(h), pixels(size_t(w) * h, 0), damageTop(0), damageBottom(h - 1) {}

void GfxSurface::Fill(uint8_t colour) {
    std::fill(pixels.begin(), pixels.end(), uint8_t(colour & 0x0F));
    MarkAllDamaged();
}

void GfxSurface::MarkDamaged(int top, int bottom) {
    // Crossed values mean no damage and must be replaced, not merged: after TakeDamage leaves 0
    // and -1, merging rows 5 to 9 would give 0 to 9. Otherwise the span grows to cover both, so
    // rows 2 to 3 and 10 to 12 become 2 to 12.
    if (damageTop > damageBottom) {
        damageTop = top;
        damageBottom = bottom;
    } else {
        damageTop = std::min(damageTop, top);
        damageBottom = std::max(damageBottom, bottom);
    }
}

bool GfxSurface::TakeDamage(int &top, int &bottom) {
    if (damageTop > damageBottom) return false;
    top = std::max(0, damageTop);
    bottom = std::min(height - 1, damageBottom);
    damageTop = 0;
    damageBottom = -1;
    return top <= bottom;
}

GfxSurface *GfxUseSurface(int width, int height) {
    screen = std::make_unique<GfxSurface>(width, height);
    gfxClipRect = {0, 0, int16_t(width - 1), int16_t(height - 1)};
    textMode = false;
    return screen.get();
}

int GfxSetVideoMode(int16_t mode) {
    // Clearing the flag first lets 0x4004 select the same mode as 4.
    switch (mode & ~0x4000) {
    case GFX_MODE_TEXT:
        textMode = true;
        biosMode = 3;
        if (screen) screen->MarkAllDamaged();
        return 0;
    case GFX_MODE_VGA:
        GfxUseSurface(640, 480);
        biosMode = 18;
        return 0;
    case GFX_MODE_SVGA_800:
        GfxUseSurface(800, 600);
        biosMode = 0x102;
        return 0;
    case GFX_MODE_SVGA_1024:
        GfxUseSurface(1024, 768);
        biosMode = 0x104;
        return 0;
    default:
        return -1;
    }
}

int GfxBiosVideoMode() {
    return biosMode;
}
bool GfxTextMode() {
    return textMode;
}
GfxSurface *GfxScreen() {
    return screen.get();
}
int GfxScreenWidth() {
    return screen ? screen->Width() : 0;
}
int GfxScreenHeight() {
    return screen ? screen->Height() : 0;
}

GfxRect GfxEffectiveClip() {
    if (!screen) return GfxRect{};
    GfxRect whole{0, 0, int16_t(screen->Width() - 1), int16_t(screen->Height() - 1)};
    return GfxRectIntersect(gfxClipRect, whole);
}
