// Lines with floating-point end points: the drawing view computes its screen points in float,
// and rounding both ends of a long segment before clipping would make it wrap or jump. The line
// is clipped against a box in float (Cohen-Sutherland), and only the clipped end points are
// rounded to pixels.
//
// Region code of a point against a box: 1 left of it, 2 right, 4 above (smaller y), 8 below.
// A point on an edge is inside. NaN or infinite end points are refused, and each end point is
// clipped at most four times (one per edge); a line that still is not settled is refused too.
#pragma once

#include "platform/kit/display.h"

#include <cstdint>

// The nearest integer, halves away from zero, held to the 16-bit range.
int16_t RoundToPixel(float value);
int FloatRegionCode(float x, float y, const UI_REGION &box);
// Clips (fx1, fy1)-(fx2, fy2) against box (null: 0, 0, screen width, screen height) and gives
// the rounded end points: 0, or -1 when nothing of the line lies in the box (the outputs are
// then not all written).
int ClipFloatLine(int16_t &x1, int16_t &y1, int16_t &x2, int16_t &y2, float fx1, float fy1,
                  float fx2, float fy2, const UI_REGION *box);

// The program's display: the kit's display with the float line.
class UI_GRAPHICS_DISPLAY : public UI_DISPLAY {
public:
    explicit UI_GRAPHICS_DISPLAY(int16_t mode = 4) : UI_DISPLAY(mode) {}

    // Draws the line into the visible pieces of screenID like Line, with the width rule of the
    // display, and only inside the clip box; its pixels do not depend on the box, so a repaint
    // of part of a window matches a repaint of the whole. With xorFlag set, a line that starts
    // where the last exclusive-or line ended and moves at most one pixel each way is not drawn, so
    // that a slowly moved rubber line does not erase itself. Returns -1 when the line lies wholly
    // outside the clip box, else 0.
    virtual int LineFloat(ZIL_SCREENID screenID, float x1, float y1, float x2, float y2,
                          const UI_PALETTE *palette, int16_t width, int16_t xorFlag,
                          const UI_REGION *clip);

    int16_t lastXorX = INT16_MIN; // end of the last exclusive-or line, pixels
    int16_t lastXorY = INT16_MIN;
};

// The float line on any display: the program's display draws it with LineFloat; another one
// gets the ends clipped to the screen in float, and its Line draws them into the clip box, so
// that the pixels there are the same for every clip box too. Returns -1 when nothing of the line
// lies in the clip box, else 0.
int DisplayLineFloat(UI_DISPLAY *display, ZIL_SCREENID screenID, float x1, float y1, float x2,
                     float y2, const UI_PALETTE *palette, int width, bool exclusiveOr,
                     const UI_REGION *clip);
