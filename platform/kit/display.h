// UI_DISPLAY: the kit's drawing surface over the graphics library. It owns the video mode and
// the font table, and keeps the list of visible rectangles of every window (screen identifier):
// every drawing call draws only into the visible pieces of its window, by setting gfxClipRect to
// each piece in turn, so a window behind another never paints over it. ID_SCREEN draws on the
// whole screen regardless of windows.
//
// Line widths (Line and the program's float line): 1 or more draws that many one-pixel lines
// side by side, to the right of a steep line and below a flat one (not centred); 0 draws
// nothing; -1 a dotted line (pattern 0x5555); below -1 a dashed one (0x3333).
#pragma once

#include "platform/gfx/image.h"
#include "platform/kit/palette.h"
#include "platform/kit/region.h"

#include <cstdint>
#include <functional>

class UI_DISPLAY {
public:
    // Switches to the video mode (0x4000 and other display flags are kept in mode); installed
    // is false when the mode is refused.
    explicit UI_DISPLAY(int16_t mode = 4);
    virtual ~UI_DISPLAY();
    UI_DISPLAY(const UI_DISPLAY &) = delete;
    UI_DISPLAY &operator=(const UI_DISPLAY &) = delete;

    // A paint section; sections nest. Drawing works outside them too.
    void BeginPaint(ZIL_SCREENID screenID, const UI_REGION &region);
    void EndPaint();
    int PaintDepth() const { return paintDepth; }

    virtual void Rectangle(ZIL_SCREENID screenID, const UI_REGION &region,
                           const UI_PALETTE *palette, int width = 1, bool fill = false,
                           bool xorMode = false, const UI_REGION *clip = nullptr);
    void DrawRectangle(ZIL_SCREENID screenID, const UI_REGION &region, const UI_PALETTE *palette,
                       int width = 1, bool fill = false, bool xorMode = false,
                       const UI_REGION *clip = nullptr) {
        Rectangle(screenID, region, palette, width, fill, xorMode, clip);
    }
    // Puts a screen image with its top-left corner at (left, top) in the put mode of the
    // graphics library (0x50 copies).
    virtual void Bitmap(ZIL_SCREENID screenID, int left, int top, const GfxImage *image,
                        uint16_t mode = 0x50, const UI_REGION *clip = nullptr);
    virtual void Line(ZIL_SCREENID screenID, int x1, int y1, int x2, int y2,
                      const UI_PALETTE *palette, int width = 1, bool xorMode = false,
                      const UI_REGION *clip = nullptr);
    virtual void Ellipse(ZIL_SCREENID screenID, int cx, int cy, int rx, int ry,
                         const UI_PALETTE *palette, bool fill = false, bool xorMode = false,
                         const UI_REGION *clip = nullptr);
    // Text (8-bit code page) with the top-left of its first cell at (left, top) in a kit font
    // (0 to 9); fill paints the cells' background first. length < 0: the whole text.
    virtual void Text(ZIL_SCREENID screenID, int left, int top, const char *text,
                      const UI_PALETTE *palette, int length = -1, bool fill = true,
                      bool xorMode = false, const UI_REGION *clip = nullptr, int font = 0);
    int TextWidth(const char *text, int font = 0) const;
    int TextHeight(const char *text, int font = 0) const;

    // Calls paint for every visible piece of screenID inside area (and clip, when given), with
    // gfxClipRect set to the piece; gfxClipRect is restored afterwards. Returns the number of
    // pieces painted.
    int ForEachPiece(ZIL_SCREENID screenID, const UI_REGION &area, const UI_REGION *clip,
                     const std::function<void(const UI_REGION &piece)> &paint);

    bool installed = false;
    int16_t mode;
    int16_t columns = 0; // screen width, pixels
    int16_t lines = 0;   // screen height, pixels
    int16_t cellWidth = 8;
    int16_t cellHeight = 16;
    bool isText = false;

    // Kit fonts 0 to 9: graphics-library font number, cell width - 1, cell height - 1, reserved.
    struct FontEntry {
        int16_t font;
        int16_t maxWidth;
        int16_t maxHeight;
        int16_t reserved1;
        int16_t reserved2;
    };
    static constexpr int FONT_COUNT = 10;
    FontEntry fontTable[FONT_COUNT];

    // The visible rectangles of every window; the window manager keeps it.
    UI_REGION_LIST regionList;

protected:
    // Draws a line between integer end points by the width rule above, into the visible pieces
    // of screenID; the caller has clipped the points already. Returns 0, or -1 when the area to
    // paint is empty.
    int PaintLine(ZIL_SCREENID screenID, int x1, int y1, int x2, int y2, const UI_PALETTE *palette,
                  int width, bool xorMode, const UI_REGION *clip);
    UI_REGION ScreenRegion() const {
        return UI_REGION{0, 0, int16_t(columns - 1), int16_t(lines - 1)};
    }

private:
    int paintDepth = 0;
};

// The program's display, once made.
extern UI_DISPLAY *kitDisplay;
