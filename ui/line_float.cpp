// Lines with floating-point end points.
//
// The crossings are computed in long double and stored back as float between the rounds of the
// clipping loop, as the extended-precision arithmetic of the original processor did.
#include "ui/line_float.h"

#include "platform/gfx/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int16_t RoundToPixel(float value) {
    if (std::isnan(value)) return 0;
    float r = value >= 0 ? value + 0.5f : value - 0.5f;
    if (r >= 32767.0f) return 32767;
    if (r <= -32768.0f) return -32768;
    return int16_t(r); // truncates toward zero
}

int FloatRegionCode(float x, float y, const UI_REGION &box) {
    int code = 0;
    if (float(box.left) > x)
        code = 1;
    else if (x > float(box.right))
        code = 2;
    if (float(box.top) > y)
        code |= 4;
    else if (y > float(box.bottom))
        code |= 8;
    return code;
}

namespace {

int16_t ClampOrRound(float v, float low, float high, int16_t lowEdge, int16_t highEdge) {
    if (v < low) return lowEdge;
    if (v > high) return highEdge;
    return RoundToPixel(v);
}

} // namespace

int ClipFloatLine(int16_t &x1, int16_t &y1, int16_t &x2, int16_t &y2, float fx1, float fy1,
                  float fx2, float fy2, const UI_REGION *clip) {
    if (!std::isfinite(fx1) || !std::isfinite(fy1) || !std::isfinite(fx2) || !std::isfinite(fy2))
        return -1;
    UI_REGION box =
        clip ? *clip : UI_REGION{0, 0, int16_t(GfxScreenWidth()), int16_t(GfxScreenHeight())};
    float fl = box.left, ft = box.top, fr = box.right, fb = box.bottom;

    if (fx1 == fx2) { // vertical
        if (fx1 < fl || fx1 > fr) return -1;
        if ((fy1 > fb && fy2 > fb) || (fy1 < ft && fy2 < ft)) return -1;
        y1 = ClampOrRound(fy1, ft, fb, box.top, box.bottom);
        y2 = ClampOrRound(fy2, ft, fb, box.top, box.bottom);
        x1 = RoundToPixel(fx1);
        x2 = RoundToPixel(fx2);
        return 0;
    }
    if (fy1 == fy2) { // horizontal
        if (fy1 < ft || fy1 > fb) return -1;
        if ((fx1 < fl && fx2 < fl) || (fx1 > fr && fx2 > fr)) return -1;
        x1 = ClampOrRound(fx1, fl, fr, box.left, box.right);
        x2 = ClampOrRound(fx2, fl, fr, box.left, box.right);
        y1 = RoundToPixel(fy1);
        y2 = RoundToPixel(fy2);
        return 0;
    }

    int c1 = FloatRegionCode(fx1, fy1, box), c2 = FloatRegionCode(fx2, fy2, box);
    int clips1 = 0, clips2 = 0;
    for (;;) {
        if (c1 == 0 && c2 == 0) break;
        if (c1 & c2) return -1;
        bool first = c1 != 0;
        int c = first ? c1 : c2;
        // Every crossing settles one edge, so four per end point are enough; more means the
        // arithmetic is going round in circles, and the line is refused.
        if (++(first ? clips1 : clips2) > 4) return -1;
        long double x, y;
        long double lx1 = fx1, ly1 = fy1, lx2 = fx2, ly2 = fy2;
        if (c & 1) {
            x = fl;
            y = ly1 + (ly2 - ly1) * (x - lx1) / (lx2 - lx1);
        } else if (c & 2) {
            x = fr;
            y = ly1 + (ly2 - ly1) * (x - lx1) / (lx2 - lx1);
        } else if (c & 4) {
            y = ft;
            x = lx1 + (lx2 - lx1) * (y - ly1) / (ly2 - ly1);
        } else {
            y = fb;
            x = lx1 + (lx2 - lx1) * (y - ly1) / (ly2 - ly1);
        }
        if (first) {
            fx1 = float(x);
            fy1 = float(y);
        } else {
            fx2 = float(x);
            fy2 = float(y);
        }
        c1 = FloatRegionCode(fx1, fy1, box);
        c2 = FloatRegionCode(fx2, fy2, box);
    }
    x1 = RoundToPixel(fx1);
    y1 = RoundToPixel(fy1);
    x2 = RoundToPixel(fx2);
    y2 = RoundToPixel(fy2);
    return 0;
}

namespace {

// The ends of the line for drawing: clipped to the screen in float and rounded, the same for
// every clip box, so that a repaint of part of a window puts back exactly the pixels of a
// repaint of the whole; the box only bounds where the pixels go. False when nothing of the line,
// with its width, can fall into the box.
bool DrawnEnds(int16_t &x1, int16_t &y1, int16_t &x2, int16_t &y2, float fx1, float fy1, float fx2,
               float fy2, int width, const UI_REGION *clip) {
    if (ClipFloatLine(x1, y1, x2, y2, fx1, fy1, fx2, fy2, nullptr) != 0) return false;
    const int w = width >= 1 ? width : 1;
    const UI_REGION area{int16_t(std::min(x1, x2) - w), int16_t(std::min(y1, y2) - w),
                         int16_t(std::max(x1, x2) + w), int16_t(std::max(y1, y2) + w)};
    UI_REGION inside;
    return !clip || area.Overlap(*clip, inside);
}

} // namespace

int UI_GRAPHICS_DISPLAY::LineFloat(ZIL_SCREENID screenID, float x1, float y1, float x2, float y2,
                                   const UI_PALETTE *palette, int16_t width, int16_t xorFlag,
                                   const UI_REGION *clip) {
    int16_t X1, Y1, X2, Y2;
    if (!DrawnEnds(X1, Y1, X2, Y2, x1, y1, x2, y2, width, clip)) return -1;
    if (xorFlag && lastXorX == X1 && lastXorY == Y1 && std::abs(X2 - X1) <= 1 &&
        std::abs(Y2 - Y1) <= 1)
        return 0;
    PaintLine(screenID, X1, Y1, X2, Y2, palette, width, xorFlag != 0, clip);
    if (xorFlag) {
        lastXorX = X2;
        lastXorY = Y2;
    }
    return 0;
}

int DisplayLineFloat(UI_DISPLAY *display, ZIL_SCREENID screenID, float x1, float y1, float x2,
                     float y2, const UI_PALETTE *palette, int width, bool exclusiveOr,
                     const UI_REGION *clip) {
    if (!display) return -1;
    if (auto *graphics = dynamic_cast<UI_GRAPHICS_DISPLAY *>(display))
        return graphics->LineFloat(screenID, x1, y1, x2, y2, palette, int16_t(width),
                                   exclusiveOr ? 1 : 0, clip);
    int16_t a, b, c, d;
    if (!DrawnEnds(a, b, c, d, x1, y1, x2, y2, width, clip)) return -1;
    display->Line(screenID, a, b, c, d, palette, width, exclusiveOr, clip);
    return 0;
}
