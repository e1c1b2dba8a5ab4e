// Pixels, lines, rectangles and ellipses on the screen surface.
//
// Lines use Bresenham's algorithm on the whole line, pixels outside the clip rectangle being
// skipped, so a clipped line keeps exactly the pixels of the unclipped one and the style
// pattern keeps its phase. Ellipses use the midpoint method in 64-bit integers; each pixel of
// an outline is written once, so XOR outlines can be undone by drawing them again.
#include "platform/gfx/draw.h"

#include "platform/gfx/surface.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

uint16_t lineStyle = GFX_STYLE_SOLID;

struct Plotter {
    GfxSurface *s;
    GfxRect clip;
    uint8_t colour;
    bool xorMode;

    explicit Plotter(uint16_t word)
        : s(GfxScreen()), clip(GfxEffectiveClip()), colour(uint8_t(word & GFX_COLOUR_MASK)),
          xorMode(word & GFX_XOR) {}
    bool Inside(int x, int y) const {
        return x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
    }
    void Plot(int x, int y) const {
        if (!s || !Inside(x, y)) return;
        s->Set(x, y, xorMode ? uint8_t(s->Get(x, y) ^ colour) : colour);
    }
    // A horizontal run, clipped once.
    void Span(int x1, int x2, int y) const {
        if (!s || y < clip.top || y > clip.bottom) return;
        if (x1 > x2) std::swap(x1, x2);
        x1 = std::max<int>(x1, clip.left);
        x2 = std::min<int>(x2, clip.right);
        for (int x = x1; x <= x2; ++x)
            s->Set(x, y, xorMode ? uint8_t(s->Get(x, y) ^ colour) : colour);
    }
};

void Order(int &a, int &b) {
    if (a > b) std::swap(a, b);
}

// The points of one quadrant of an ellipse outline, as (dx, dy) offsets, each once.
std::vector<std::pair<int, int>> EllipseQuadrant(int rx, int ry) {
    std::vector<std::pair<int, int>> pts;
    int64_t a2 = int64_t(rx) * rx, b2 = int64_t(ry) * ry;
    int64_t x = 0, y = ry;
    int64_t d1 = b2 - a2 * ry + a2 / 4;
    while (b2 * x < a2 * y) {
        pts.emplace_back(int(x), int(y));
        if (d1 < 0) {
            d1 += b2 * (2 * x + 3);
        } else {
            d1 += b2 * (2 * x + 3) + a2 * (-2 * y + 2);
            --y;
        }
        ++x;
    }
    int64_t d2 = b2 * (2 * x + 1) * (2 * x + 1) / 4 + a2 * (y - 1) * (y - 1) - a2 * b2;
    while (y >= 0) {
        pts.emplace_back(int(x), int(y));
        if (d2 > 0) {
            d2 += a2 * (-2 * y + 3);
        } else {
            d2 += b2 * (2 * x + 2) + a2 * (-2 * y + 3);
            ++x;
        }
        --y;
    }
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    return pts;
}

} // namespace

void GfxPutPixel(int x, int y, uint16_t colour) {
    Plotter(colour).Plot(x, y);
}

int GfxGetPixel(int x, int y) {
    GfxSurface *s = GfxScreen();
    if (!s || x < 0 || y < 0 || x >= s->Width() || y >= s->Height()) return -1;
    return s->Get(x, y);
}

void GfxSetLineStyle(uint16_t pattern) {
    lineStyle = pattern;
}
uint16_t GfxGetLineStyle() {
    return lineStyle;
}

void GfxLine(int x1, int y1, int x2, int y2, uint16_t colour) {
    Plotter p(colour);
    if (!p.s) return;
    bool patterned = colour & GFX_PATTERN;
    // Lines wholly outside the clip rectangle cost nothing.
    if (std::max(x1, x2) < p.clip.left || std::min(x1, x2) > p.clip.right ||
        std::max(y1, y2) < p.clip.top || std::min(y1, y2) > p.clip.bottom)
        return;
    int64_t dx = std::llabs(int64_t(x2) - x1), dy = -std::llabs(int64_t(y2) - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int64_t err = dx + dy;
    int x = x1, y = y1;
    for (unsigned i = 0;; ++i) {
        if (!patterned || (lineStyle & (0x8000u >> (i & 15)))) p.Plot(x, y);
        if (x == x2 && y == y2) break;
        int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void GfxRectangle(int left, int top, int right, int bottom, uint16_t colour) {
    Order(left, right);
    Order(top, bottom);
    Plotter p(colour);
    p.Span(left, right, top);
    if (bottom != top) p.Span(left, right, bottom);
    for (int y = top + 1; y < bottom; ++y) {
        p.Plot(left, y);
        if (right != left) p.Plot(right, y);
    }
}

void GfxFillRectangle(int left, int top, int right, int bottom, uint16_t colour) {
    Order(left, right);
    Order(top, bottom);
    Plotter p(colour);
    int y0 = std::max<int>(top, p.clip.top), y1 = std::min<int>(bottom, p.clip.bottom);
    for (int y = y0; y <= y1; ++y)
        p.Span(left, right, y);
}

void GfxEllipse(int cx, int cy, int rx, int ry, uint16_t colour) {
    rx = std::abs(rx);
    ry = std::abs(ry);
    Plotter p(colour);
    std::vector<std::pair<int, int>> all;
    for (auto [dx, dy] : EllipseQuadrant(rx, ry)) {
        all.emplace_back(cx + dx, cy + dy);
        all.emplace_back(cx - dx, cy + dy);
        all.emplace_back(cx + dx, cy - dy);
        all.emplace_back(cx - dx, cy - dy);
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (auto [x, y] : all)
        p.Plot(x, y);
}

void GfxFillEllipse(int cx, int cy, int rx, int ry, uint16_t colour) {
    rx = std::abs(rx);
    ry = std::abs(ry);
    Plotter p(colour);
    std::vector<int> half(size_t(ry) + 1, -1); // widest dx per dy
    for (auto [dx, dy] : EllipseQuadrant(rx, ry))
        half[dy] = std::max(half[dy], dx);
    for (int dy = 0; dy <= ry; ++dy) {
        if (half[dy] < 0) continue;
        p.Span(cx - half[dy], cx + half[dy], cy + dy);
        if (dy) p.Span(cx - half[dy], cx + half[dy], cy - dy);
    }
}
