// The kit's display on the graphics library.
#include "platform/kit/display.h"

#include "platform/gfx/draw.h"
#include "platform/gfx/font.h"
#include "platform/gfx/surface.h"
#include "platform/kit/device.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Carries the kit's drawing calls to the graphics library, cut to what is visible of each window.
// A drawing method works out the area it will touch, opens a paint section and hands ForEachPiece
// a callback, which runs once per visible piece. The callback draws the full shape each time and
// leaves the cutting to gfxClipRect. Palette colours are masked to 0 to 15, with GFX_XOR added for
// exclusive-or drawing.
UI_DISPLAY *kitDisplay = nullptr;

UI_DISPLAY::UI_DISPLAY(int16_t m) : mode(m) {
    // The library gets the mode without the 0x4000 flag. A text mode counts as a failure too, and
    // after a failure columns and lines stay 0.
    installed = GfxSetVideoMode(int16_t(m & ~0x4000)) == 0 && !GfxTextMode();
    if (installed) {
        columns = int16_t(GfxScreenWidth());
        lines = int16_t(GfxScreenHeight());
    }
    // Fonts 0 to 4 start as the library's 9x15 font, 5 to 9 as its 9x12 font.
    for (int i = 0; i < FONT_COUNT; ++i)
        fontTable[i] = i < 5 ? FontEntry{2, 8, 14, 0, 0} : FontEntry{1, 8, 11, 0, 0};
    // The first display made takes both global pointers; a later one leaves them alone while they
    // are set.
    if (!kitDisplay) kitDisplay = this;
    if (!UI_DEVICE::display) UI_DEVICE::display = this;
}

// Clears a global pointer only where it still names this display, so destroying a second one does
// not unhook the first.
UI_DISPLAY::~UI_DISPLAY() {
    if (kitDisplay == this) kitDisplay = nullptr;
    if (UI_DEVICE::display == this) UI_DEVICE::display = nullptr;
}

// Only the nesting depth is recorded; the drawing calls do not depend on it.
void UI_DISPLAY::BeginPaint(ZIL_SCREENID, const UI_REGION &) {
    ++paintDepth;
}

void UI_DISPLAY::EndPaint() {
    if (paintDepth > 0) --paintDepth;
}

int UI_DISPLAY::ForEachPiece(ZIL_SCREENID screenID, const UI_REGION &area, const UI_REGION *clip,
                             const std::function<void(const UI_REGION &)> &paint) {
    UI_REGION bounded;
    if (!area.Overlap(ScreenRegion(), bounded)) return 0;
    // The result goes back into the region being tested, so Overlap must allow its output to be
    // its own object.
    if (clip && !bounded.Overlap(*clip, bounded)) return 0;
    GfxRect saved = gfxClipRect;
    int pieces = 0;
    auto one = [&](const UI_REGION &piece) {
        gfxClipRect = GfxRect{piece.left, piece.top, piece.right, piece.bottom};
        paint(piece);
        ++pieces;
    };
    if (screenID == ID_SCREEN) {
        one(bounded);
    } else {
        // The walk reads e->Next() after painting, so paint must not change regionList.
        for (UI_REGION_ELEMENT *e = regionList.First(); e; e = e->Next()) {
            UI_REGION piece;
            if (e->screenID == screenID && e->region.Overlap(bounded, piece)) one(piece);
        }
    }
    gfxClipRect = saved;
    return pieces;
}

// The outline grows inwards: width 2 on columns 0 to 9 draws frames at 0 to 9 and 1 to 8, and the
// fill takes 2 to 7. Frames stop once opposite sides would cross, and a width of 0 or less leaves
// the whole region to the fill.
void UI_DISPLAY::Rectangle(ZIL_SCREENID screenID, const UI_REGION &r, const UI_PALETTE *palette,
                           int width, bool fill, bool xorMode, const UI_REGION *clip) {
    if (!palette) palette = &kitPaletteMapTable[0].palette;
    uint16_t outline = uint16_t((palette->colorForeground & 15) | (xorMode ? GFX_XOR : 0));
    uint16_t inside = uint16_t((palette->colorBackground & 15) | (xorMode ? GFX_XOR : 0));
    BeginPaint(screenID, r);
    ForEachPiece(screenID, r, clip, [&](const UI_REGION &) {
        int w = std::max(width, 0);
        for (int i = 0; i < w && r.left + i <= r.right - i && r.top + i <= r.bottom - i; ++i)
            GfxRectangle(r.left + i, r.top + i, r.right - i, r.bottom - i, outline);
        if (fill && r.left + w <= r.right - w && r.top + w <= r.bottom - w)
            GfxFillRectangle(r.left + w, r.top + w, r.right - w, r.bottom - w, inside);
    });
    EndPaint();
}

int UI_DISPLAY::PaintLine(ZIL_SCREENID screenID, int x1, int y1, int x2, int y2,
                          const UI_PALETTE *palette, int width, bool xorMode,
                          const UI_REGION *clip) {
    if (!palette) palette = &kitPaletteMapTable[0].palette;
    int w = width >= 1 ? width : 1;
    // Widened by the line width on every side, because the extra strokes are laid beside the line
    // through the end points.
    UI_REGION area{int16_t(std::min(x1, x2) - w), int16_t(std::min(y1, y2) - w),
                   int16_t(std::max(x1, x2) + w), int16_t(std::max(y1, y2) + w)};
    UI_REGION bounded;
    // Only the screen and clip decide the -1; a line hidden wholly behind other windows still
    // returns 0.
    if (!area.Overlap(ScreenRegion(), bounded) || (clip && !bounded.Overlap(*clip, bounded)))
        return -1;
    // Steep when the rise is at least the run (the integer quotient is not zero).
    bool steep = x1 == x2 || (y1 - y2) / (x1 - x2) != 0;
    uint16_t colour = uint16_t((palette->colorForeground & 15) | (xorMode ? GFX_XOR : 0));
    BeginPaint(screenID, bounded);
    // The clip is already part of bounded, hence the null here.
    ForEachPiece(screenID, bounded, nullptr, [&](const UI_REGION &) {
        if (width < 0) {
            GfxSetLineStyle(width == -1 ? GFX_STYLE_DOTTED : GFX_STYLE_SPARSE);
            GfxLine(x1, y1, x2, y2, uint16_t(colour | GFX_PATTERN));
            // The style is shared library state, so it returns to solid before anything else
            // draws.
            GfxSetLineStyle(GFX_STYLE_SOLID);
            return;
        }
        for (int i = 0; i < width; ++i) {
            if (steep)
                GfxLine(x1 + i, y1, x2 + i, y2, colour);
            else
                GfxLine(x1, y1 + i, x2, y2 + i, colour);
        }
    });
    EndPaint();
    return 0;
}

void UI_DISPLAY::Line(ZIL_SCREENID screenID, int x1, int y1, int x2, int y2,
                      const UI_PALETTE *palette, int width, bool xorMode, const UI_REGION *clip) {
    PaintLine(screenID, x1, y1, x2, y2, palette, width, xorMode, clip);
}

// Negative radii are made positive, since they would turn the area inside out. A filled ellipse
// takes the foreground colour, unlike Rectangle, whose inside takes the background.
void UI_DISPLAY::Ellipse(ZIL_SCREENID screenID, int cx, int cy, int rx, int ry,
                         const UI_PALETTE *palette, bool fill, bool xorMode,
                         const UI_REGION *clip) {
    if (!palette) palette = &kitPaletteMapTable[0].palette;
    rx = std::abs(rx);
    ry = std::abs(ry);
    UI_REGION area{int16_t(cx - rx), int16_t(cy - ry), int16_t(cx + rx), int16_t(cy + ry)};
    uint16_t colour = uint16_t((palette->colorForeground & 15) | (xorMode ? GFX_XOR : 0));
    BeginPaint(screenID, area);
    ForEachPiece(screenID, area, clip, [&](const UI_REGION &) {
        if (fill)
            GfxFillEllipse(cx, cy, rx, ry, colour);
        else
            GfxEllipse(cx, cy, rx, ry, colour);
    });
    EndPaint();
}

void UI_DISPLAY::Text(ZIL_SCREENID screenID, int left, int top, const char *text,
                      const UI_PALETTE *palette, int length, bool fill, bool xorMode,
                      const UI_REGION *clip, int font) {
    if (!text) return;
    if (!palette) palette = &kitPaletteMapTable[0].palette;
    // A length beyond the end of the text is cut to the text. Even with a length given, text must
    // end in a zero byte because strlen runs over it.
    std::string shown(text, length < 0 ? std::strlen(text)
                                       : std::min<size_t>(size_t(length), std::strlen(text)));
    int libraryFont = font >= 0 && font < FONT_COUNT ? fontTable[font].font : fontTable[0].font;
    int w = GfxTextWidth(libraryFont, shown.c_str()), h = GfxFontHeight(libraryFont);
    if (w <= 0 || h <= 0) return;
    UI_REGION area{int16_t(left), int16_t(top), int16_t(left + w - 1), int16_t(top + h - 1)};
    uint16_t x = xorMode ? GFX_XOR : 0;
    BeginPaint(screenID, area);
    ForEachPiece(screenID, area, clip, [&](const UI_REGION &) {
        if (fill)
            GfxFillRectangle(area.left, area.top, area.right, area.bottom,
                             uint16_t((palette->colorBackground & 15) | x));
        GfxDrawText(libraryFont, left, top, shown.c_str(),
                    uint16_t((palette->colorForeground & 15) | x));
    });
    EndPaint();
}

int UI_DISPLAY::TextWidth(const char *text, int font) const {
    int libraryFont = font >= 0 && font < FONT_COUNT ? fontTable[font].font : fontTable[0].font;
    return GfxTextWidth(libraryFont, text);
}

// The height comes from the library font, not from the table's maxHeight, and the text plays no
// part. A font number outside the table falls back to entry 0.
int UI_DISPLAY::TextHeight(const char *, int font) const {
    int libraryFont = font >= 0 && font < FONT_COUNT ? fontTable[font].font : fontTable[0].font;
    return GfxFontHeight(libraryFont);
}

void UI_DISPLAY::Bitmap(ZIL_SCREENID screenID, int left, int top, const GfxImage *image,
                        uint16_t mode, const UI_REGION *clip) {
    if (!image) return;
    UI_REGION area{int16_t(left), int16_t(top), int16_t(left + image->width - 1),
                   int16_t(top + image->height - 1)};
    BeginPaint(screenID, area);
    ForEachPiece(screenID, area, clip, [&](const UI_REGION &) {
        // The centred flag is removed because area was computed with (left, top) as the top-left
        // corner; a centred image would not match the pieces being painted.
        GfxPutImage(image, left, top, uint16_t(mode & ~GFX_PUT_CENTRED));
    });
    EndPaint();
}
