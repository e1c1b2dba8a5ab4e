// Drawing on the screen surface: pixels, styled lines, rectangles and ellipses.
//
// A colour word carries the colour index in its low four bits and two mode bits: GFX_PATTERN
// draws a line with the current line style (pixels whose pattern bit is 0 are left alone), and
// GFX_XOR combines the colour index with the pixel by exclusive-or. Every call clips to
// gfxClipRect and the screen, so nothing is ever written outside them.
#pragma once

#include <cstdint>

constexpr uint16_t GFX_COLOUR_MASK = 0x000F;
constexpr uint16_t GFX_PATTERN = 0x0400; // use the line style
constexpr uint16_t GFX_XOR = 0x0800;     // exclusive-or with the pixel

// Line styles of the program: dotted, dashed-dotted, the other dotted phase, solid.
constexpr uint16_t GFX_STYLE_DOTTED = 0x5555;
constexpr uint16_t GFX_STYLE_SPARSE = 0x3333;
constexpr uint16_t GFX_STYLE_DOTTED_ODD = 0xAAAA;
constexpr uint16_t GFX_STYLE_SOLID = 0xFFFF;

void GfxPutPixel(int x, int y, uint16_t colour);
// The colour index at (x, y), or -1 outside the screen.
int GfxGetPixel(int x, int y);

// The line style is a 16-bit pattern; its bit 15 goes to the first pixel of every line, then
// bit 14 and so on, repeating every 16 pixels.
void GfxSetLineStyle(uint16_t pattern);
uint16_t GfxGetLineStyle();
// One-pixel line from (x1, y1) to (x2, y2), both end points drawn.
void GfxLine(int x1, int y1, int x2, int y2, uint16_t colour);

// Outline of the rectangle with the given inclusive corners (in any order).
void GfxRectangle(int left, int top, int right, int bottom, uint16_t colour);
void GfxFillRectangle(int left, int top, int right, int bottom, uint16_t colour);

// Ellipse around (cx, cy) with the radii rx and ry; a radius of 0 gives a line.
void GfxEllipse(int cx, int cy, int rx, int ry, uint16_t colour);
void GfxFillEllipse(int cx, int cy, int rx, int ry, uint16_t colour);
