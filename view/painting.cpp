// The drawing window's paint: background, snap grid, machine frames and the block, every
// visible element, and last the exclusive-or overlay (measuring line, point marks, start and
// direction marks with cut-number labels, synchronisation lines, kerf paths and projected
// paths) that tools put on the screen and take off again without repainting what lies under it.
//
// Every part of the overlay is drawn with exclusive-or, so drawing the same overlay twice
// leaves the screen as it was. That only holds while nothing in between changes what the
// overlay shows: whoever changes it takes the overlay off first (GWIN_ERASE_OVERLAY) and puts
// it back afterwards (GWIN_DRAW_OVERLAY).
#include "view/painting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/layer_colour.h"
#include "document/selection.h"
#include "document/settings.h"
#include "geometry/prepare.h"
#include "geometry/projection.h"
#include "machine/hw.h"
#include "machine/shared_data.h"
#include "platform/gfx/draw.h"
#include "platform/kit/display.h"
#include "platform/pc/input_pump.h"
#include "platform/screen/screen.h"
#include "ui/layer_bar.h"
#include "ui/line_float.h"
#include "ui/ruler.h"
#include "view/drawing_window.h"
#include "view/view_flags.h"
#include "view/view_palettes.h"

int16_t overlayDrawn = 0;
int16_t wireLineHeatState = 0;
const UI_PALETTE *drawingBackgroundPalette = nullptr;
int16_t pointNumbersShown = 0;

namespace {

constexpr uint16_t kSideB = 0x10;
constexpr uint16_t kTowerA = 0x08;
constexpr uint16_t kTowerB = 0x18;
constexpr uint16_t kEscape = 0x011B;
constexpr int kDotted = -1;
constexpr int kDashed = -2;
constexpr int kFrameFont = 1;
constexpr int kOverlayFont = 3;
constexpr float kUnset = 3.37e38f;
// Element flag of an inner contour, which labels its cut number with an H.
constexpr uint16_t kInnerContour = 0x0002;
// Screen distance (pixels) under which a B label or a direction point counts as the same
// place as its reference.
constexpr int kNear = 10;
constexpr int kGridMinSpacing = 10;
constexpr int kGridMaxSpacing = 4096; // wider than any screen: one dot at most

bool ProgramCode(EVENT_TYPE ccode) {
    return ccode >= GWIN_DRAW_OVERLAY && ccode <= GWIN_REDRAW_ALL;
}

// The layer bar's side switches: true while the contours of that side are shown.
bool SideShown(bool sideB) {
    const auto *bar = dynamic_cast<const CUTEBENEN *>(layerBar);
    if (!bar) return true;
    return (sideB ? bar->sideBShown : bar->sideAShown) != 0;
}

// Esc waiting in the keyboard buffer (the screen's keys the keyboard device has not read yet,
// or the key queue of the machine loops) is taken, and true; any other key stays.
bool EscapeWaiting() {
    uint16_t code = 0;
    if (Screen *screen = CurrentScreen(); screen && screen->PeekKey(code) && code == kEscape)
        return screen->ReadKey(code);
    if (BiosKeyWaiting() == kEscape) {
        BiosReadKey();
        return true;
    }
    return false;
}

bool Heated() {
    return (sharedData.runState.load() & RUN_HEAT_ON) != 0;
}

const UI_PALETTE *LookUpBackground(UI_WINDOW_OBJECT *window) {
    for (const UI_PALETTE_MAP *row = window->paletteMapTable; row && row->objectID != ID_END; ++row)
        if (row->logicalPalette == PM_DRAWING_BACKGROUND)
            return window->MapPalette(PM_DRAWING_BACKGROUND);
    return ColourPalette(15);
}

} // namespace

// One paint: the area, the clip and the primitives the paint steps share.
struct ViewPainter {
    GWIN &w;
    UI_DISPLAY *display;
    UI_REGION clip;
    bool visible; // false: the clip is empty, every drawing call would be clipped away

    void Line(float x1, float y1, float x2, float y2, const UI_PALETTE *p, int width,
              bool exclusiveOr) const {
        if (visible) ViewLineFloat(w.screenID, x1, y1, x2, y2, p, width, exclusiveOr, &clip);
    }
    void Line(ViewPoint a, ViewPoint b, const UI_PALETTE *p, int width, bool exclusiveOr) const {
        Line(a.x, a.y, b.x, b.y, p, width, exclusiveOr);
    }
    // A box of n = 2k + 1 pixels around the rounded point, exclusive-or.
    void Box(ViewPoint s, int n, const UI_PALETTE *p, bool fill = false) const {
        if (!visible || !DrawablePoint(s.x, s.y)) return;
        const int k = n / 2, x = RoundHalfAway(s.x), y = RoundHalfAway(s.y);
        const UI_REGION r{int16_t(x - k), int16_t(y - k), int16_t(x + k), int16_t(y + k)};
        display->Rectangle(w.screenID, r, p, fill ? 0 : 1, fill, true, &clip);
    }
    // Texts of the overlay are exclusive-or too; their colour is turned like a layer colour's,
    // so that black text shows black on the white drawing and a second drawing removes it.
    void Text(int x, int y, const char *text, const UI_PALETTE *p, int font,
              bool exclusiveOr = true) const {
        if (!visible) return;
        UI_PALETTE colour = *p;
        if (exclusiveOr) colour.colorForeground = uint16_t(~colour.colorForeground & 15);
        display->Text(w.screenID, x, y, text, &colour, -1, false, exclusiveOr, &clip, font);
    }
    void Image(int x, int y, BitmapBuffer image) const {
        // The marker images are 12 x 12 with their point at (5, 5); colour 255 shows through.
        constexpr int kSize = 12;
        if (!visible || !image) return;
        GfxImage picture;
        picture.width = picture.height = kSize;
        picture.data.assign(picture.DataSize(), 0);
        for (int row = 0; row < kSize; ++row)
            for (int column = 0; column < kSize; ++column) {
                const uint8_t c = image[row * kSize + column];
                picture.SetPixel(column, row, c == 255 ? 0 : c);
            }
        display->Bitmap(w.screenID, x - 5, y - 5, &picture, GFX_PUT_COPY | GFX_PUT_TRANSPARENT,
                        &clip);
    }
    bool Inside(ViewPoint s) const { return PointInScreenBox(s.x, s.y, w.drawAreaBox); }
    ViewPoint Screen(float x, float y, uint16_t side, const EbenenCfg *layer) const {
        return {w.WorldToScreenXFSide(x, side, layer), w.WorldToScreenYFSide(y, side, layer)};
    }
    ViewPoint Screen(const gpoint *p, uint16_t side, const EbenenCfg *layer) const {
        return Screen(p->x, p->y, side, layer);
    }
};

namespace {

const EbenenCfg *LayerOf(const Element *e) {
    return layerList.Find(e->layer);
}

uint16_t SideOf(const Element *e) {
    return e->flags & OF_B_SIDE;
}

CutElement *AsCut(Element *e) {
    return dynamic_cast<CutElement *>(e);
}

// The spacing of the grid's dots in pixels: the ruler's small ticks doubled up to 10 pixels,
// then a whole number of grid steps at least 10 pixels wide. Any step gives a spacing from 10
// to kGridMaxSpacing pixels: one that no grid can have (not a number, infinite, wider than the
// screen) the widest.
int GridSpacing(const UIW_RULER *ruler, float step) {
    int w = ruler ? ruler->minor : 0;
    if (w <= 0) w = 1;
    while (w < kGridMinSpacing)
        w *= 2;
    const float a = std::fabs(step);
    if (!(a > 0) || !(a < float(kGridMaxSpacing))) return kGridMaxSpacing;
    const int32_t n = RoundHalfAway(double(w) / a);
    // The sum is kept in float: truncating after every step would never grow past a fraction.
    // A step too fine to change the sum ends the search.
    float f = float(n) * a;
    for (int i = 0; int(f) < kGridMinSpacing && i < kGridMinSpacing; ++i) {
        const float next = f + a;
        if (next == f) break;
        f = next;
    }
    return std::clamp(int(f), kGridMinSpacing, kGridMaxSpacing);
}

// The grid columns (or rows) from start to end: snapped pixels at least spacing apart.
template <class Snap> std::vector<int> GridLines(int start, int end, int spacing, Snap snap) {
    std::vector<int> list;
    int prev = 0;
    int p = snap(start);
    while (p < end) {
        int q;
        do {
            q = snap(p);
            ++p;
        } while (q - prev < spacing && p < end + spacing);
        if (q - prev < spacing) break;
        list.push_back(q);
        if (q != prev) p = q;
        prev = q;
        p += spacing;
    }
    return list;
}

} // namespace

EVENT_TYPE GWIN::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    const bool program = ProgramCode(ccode);
    // A redisplay of the kit paints the window's frame and rulers first; the drawing area
    // follows over them.
    if (!program && ccode != GWIN_REDRAW_REGION) UIW_WINDOW::DrawItem(event, ccode);
    UI_DISPLAY *d = UI_WINDOW_OBJECT::display;
    if (!d) return 0;
    if (!drawingBackgroundPalette) drawingBackgroundPalette = LookUpBackground(this);
    const bool machine = (viewFlags & VIEW_MACHINE) != 0;

    // 1. The wire-position markers are exclusive-or boxes that stay between paints: off with
    // them, so that the paint never leaves a stale copy.
    if (!machine) {
        DrawPositionMarker(wireMarkerPos[0], wireMarkerPos[1], 3);
        DrawPositionMarker(wireMarkerPos[2], wireMarkerPos[3], 6);
    }
    // The paint area and the clip.
    UI_REGION area = drawArea;
    UI_REGION clip = region;
    bool visible = IntersectRegions(clip, area, clip);
    if (!program) {
        UI_REGION damaged = event.region.Empty() ? drawArea : GrowRegion(event.region, 2);
        visible = IntersectRegions(damaged, drawArea, area) && IntersectRegions(region, area, clip);
        if (!visible) area = clip = UI_REGION{0, 0, -1, -1};
    }
    d->BeginPaint(screenID, area);
    ViewPainter paint{*this, d, clip, visible};

    // The machine view's wire line is on the screen in its last colour: off with it.
    auto wireLine = [&](bool heated) {
        if (!machineObject) return;
        const HW &m = *machineObject;
        const float xA = float(WorldToScreenXSide(0, kTowerA, nullptr));
        const float xB = float(WorldToScreenXSide(0, kTowerB, nullptr));
        const float yA = float(WorldToScreenYSide(
            float(m.position[0] - m.zeroPoint[0]) / m.stepsPerUnit[0], 0, nullptr));
        const float yB = float(WorldToScreenYSide(
            float(m.position[2] - m.zeroPoint[2]) / m.stepsPerUnit[0], 0, nullptr));
        paint.Line(xA, yA, xB, yB, ColourPalette(heated ? 3 : 7), kDotted, true);
    };
    if (machine) {
        wireLine(wireLineHeatState != 0);
        wireLineHeatState = Heated() ? 1 : 0;
    }

    // 2.-6. Background, grid, frames and block, objects.
    if (!program || ccode == GWIN_REDRAW_ALL) {
        if (visible) d->Rectangle(screenID, area, drawingBackgroundPalette, 0, true, false, &clip);
        PaintGrid(area, clip, visible);
        if (machine)
            PaintMachineFrame(paint);
        else
            PaintFrames(paint);
    }
    if (ccode != GWIN_DRAW_OVERLAY && ccode != GWIN_ERASE_OVERLAY) PaintObjects(paint);

    // 7. The overlay.
    if (overlayDrawn && (!objectList || !objectList->First())) overlayDrawn = 0;
    int16_t action = 0;
    if ((ccode == GWIN_ERASE_OVERLAY && overlayDrawn == 1) ||
        (ccode == GWIN_DRAW_OVERLAY && overlayDrawn == 0))
        action = 1;
    else if (ccode != GWIN_ERASE_OVERLAY && ccode != GWIN_DRAW_OVERLAY && overlayDrawn)
        action = 2;
    if (ccode == GWIN_ERASE_OVERLAY) overlayDrawn = 0;
    if (ccode == GWIN_DRAW_OVERLAY) overlayDrawn = 1;
    if (machine) action = 0;
    if (action) PaintOverlay(paint, action);

    // 8. The end: the wire line back in the colour of the heat now.
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (machine) wireLine(Heated());
    d->EndPaint();
    if (!machine) {
        DrawPositionMarker(wireMarkerPos[2], wireMarkerPos[3], 6);
        DrawPositionMarker(wireMarkerPos[0], wireMarkerPos[1], 3);
    }
    return action;
}

void GWIN::PaintGrid(const UI_REGION &area, const UI_REGION &clip, bool visible) {
    if (!visible || !(gridFlags & GRID_DRAW) || gridStepX == 0 || gridStepY == 0) return;
    const uint16_t saved = gridFlags;
    gridFlags |= GRID_SNAP;
    const int wx = GridSpacing(horizontalRuler, gridStepX);
    const int wy = GridSpacing(verticalRuler, gridStepY);
    const std::vector<int> columns = GridLines(
        drawArea.left, drawArea.right, wx, [this](int p) { return int(SnapPixelX(int16_t(p))); });
    const std::vector<int> rows = GridLines(drawArea.top, drawArea.bottom, wy,
                                            [this](int p) { return int(SnapPixelY(int16_t(p))); });
    gridFlags = saved;
    UI_DISPLAY *d = UI_WINDOW_OBJECT::display;
    d->ForEachPiece(screenID, area, &clip, [&](const UI_REGION &piece) {
        for (int y : rows) {
            if (y <= piece.top || y >= piece.bottom) continue;
            for (int x : columns)
                if (x > piece.left && x < piece.right) GfxPutPixel(x, y, 7);
        }
    });
}

void GWIN::PaintFrames(const ViewPainter &p) {
    const UI_PALETTE *grey = ColourPalette(7);
    const bool view3D = (viewFlags & VIEW_3D) != 0;
    if (machineObject) {
        const HW &m = *machineObject;
        struct Frame {
            ViewPoint corner[4]; // (x0, y0), (x0, y1), (x1, y1), (x1, y0)
        };
        auto frame = [&](int zx, int zy, uint16_t side) {
            const float x0 = -float(m.zeroPoint[zx]) / m.stepsPerUnit[0];
            const float y0 = -float(m.zeroPoint[zy]) / m.stepsPerUnit[1];
            const float x1 = x0 + float(m.travel[0]), y1 = y0 + float(m.travel[1]);
            Frame f{{p.Screen(x0, y0, side, nullptr), p.Screen(x0, y1, side, nullptr),
                     p.Screen(x1, y1, side, nullptr), p.Screen(x1, y0, side, nullptr)}};
            for (int i = 0; i < 4; ++i)
                p.Line(f.corner[i], f.corner[(i + 1) % 4], grey, 2, false);
            if (viewFlags & VIEW_END_MARKERS)
                p.Image(WorldToScreenXSide(x0, side, nullptr),
                        WorldToScreenYSide(y0, side, nullptr), refMarkerImage);
            return f;
        };
        const Frame a = frame(0, 1, kTowerA);
        if (view3D) {
            const Frame b = frame(2, 3, kTowerB);
            for (int i = 0; i < 4; ++i)
                p.Line(a.corner[i], b.corner[i], grey, 2, false);
            const bool swap = (viewFlags & VIEW_SWAP_AB) != 0;
            p.Text(int(a.corner[1].x) - 10, int(a.corner[1].y) - 10, swap ? "B" : "A",
                   ColourPalette(0), kFrameFont, false);
            p.Text(int(b.corner[1].x) - 10, int(b.corner[1].y) - 10, swap ? "A" : "B",
                   ColourPalette(0), kFrameFont, false);
        }
        if (viewFlags & VIEW_END_MARKERS) {
            const int xa = WorldToScreenXSide(0, kTowerA, nullptr);
            const int ya = WorldToScreenYSide(0, kTowerA, nullptr);
            const int xb = WorldToScreenXSide(0, kTowerB, nullptr);
            const int yb = WorldToScreenYSide(0, kTowerB, nullptr);
            p.Image(xa, ya, zeroMarkerImage);
            p.Image(xb, yb, zeroMarkerImage);
            if (view3D) p.Line(float(xa), float(ya), float(xb), float(yb), grey, kDotted, false);
        }
    }
    if (!workpieceBlock.IsDefined()) return;
    const BLOCK &block = workpieceBlock;
    const bool showA = SideShown(false), showB = SideShown(true);
    if (viewFlags & VIEW_BLOCK_DIAGONAL) {
        // The block turned by the angle of its A-face corner, seen from the front.
        const float L = block.length;
        const CornerPoint c[4] = {block.ALowerLeft(), block.AUpperRight(), block.BLowerRight(),
                                  block.BLowerLeft()};
        const float z[4] = {-L / 2, -L / 2, L / 2, L / 2};
        const double theta = std::atan2(double(c[0].x), double(-L / 2));
        float sx[4];
        for (int i = 0; i < 4; ++i)
            sx[i] = WorldToScreenXF(
                float(double(c[i].x) * std::cos(theta) + double(z[i]) * std::sin(theta)));
        const float yBottom = WorldToScreenYF(c[0].y), yTop = WorldToScreenYF(c[1].y);
        if (!showA) return;
        for (float x : sx)
            p.Line(x, yBottom, x, yTop, grey, kDotted, false);
        p.Line(sx[0], yBottom, sx[2], yBottom, grey, kDotted, false);
        p.Line(sx[0], yTop, sx[2], yTop, grey, kDotted, false);
        return;
    }
    const Box boxA = WorldBoxToScreen(block.BoxA(), 0);
    const Box boxB = WorldBoxToScreen(block.BoxB(), kSideB);
    auto outline = [&](const Box &b) { DrawFrame(screenID, b, grey, kDotted, false, p.clip); };
    if (!p.visible) return;
    if (showA) outline(boxA);
    if (!showB) return;
    if (showA && !BoxDiffers(boxA, boxB)) return;
    outline(boxB);
    if (view3D && showA) {
        p.Line(boxA.left, boxA.top, boxB.left, boxB.top, grey, kDotted, false);
        p.Line(boxA.right, boxA.top, boxB.right, boxB.top, grey, kDotted, false);
        p.Line(boxA.right, boxA.bottom, boxB.right, boxB.bottom, grey, kDotted, false);
        p.Line(boxA.left, boxA.bottom, boxB.left, boxB.bottom, grey, kDotted, false);
    }
}

void GWIN::PaintMachineFrame(const ViewPainter &p) {
    if (!machineObject) return;
    const HW &m = *machineObject;
    const UI_PALETTE *grey = ColourPalette(7);
    const int xA = WorldToScreenXSide(0, kTowerA, nullptr);
    const int yA = WorldToScreenYSide(0, kTowerA, nullptr);
    const int xB = WorldToScreenXSide(0, kTowerB, nullptr);
    const int yT = WorldToScreenYSide(float(m.travel[0]), kTowerB, nullptr);
    if (p.visible) {
        const UI_REGION r{int16_t(std::min(xA, xB)), int16_t(std::min(yA, yT)),
                          int16_t(std::max(xA, xB)), int16_t(std::max(yA, yT))};
        p.display->Rectangle(screenID, r, grey, 2, false, false, &p.clip);
    }
    const bool markers = (viewFlags & VIEW_END_MARKERS) != 0;
    if (markers) {
        p.Image(xA, yA, refMarkerImage);
        p.Image(xB, yA, refMarkerImage);
    }
    const int left = std::min(xA, xB), right = std::max(xA, xB);
    p.Text(left - 15, yA, "A", ColourPalette(0), kFrameFont, false);
    p.Text(right + 10, yA, "B", ColourPalette(0), kFrameFont, false);
    char text[48];
    auto dimension = [&](float x1, float x2, int y, const char *format, double value) {
        std::snprintf(text, sizeof text, format, value);
        if (p.visible)
            DrawDimension(screenID, std::min(x1, x2), float(y), std::max(x1, x2), text, p.clip);
    };
    dimension(float(left), float(right), yA + 40, "Dist AB = %.1f", m.wireGuideDistance);
    const BLOCK &block = workpieceBlock;
    // The block seen from above: the A face at 0 on side 0, the B face on side B.
    auto corner = [&](CornerPoint c, uint16_t side) -> ViewPoint {
        return {float(WorldToScreenXSide(0, side, nullptr)),
                float(WorldToScreenYSide(c.x, side, nullptr))};
    };
    const ViewPoint ring[5] = {corner(block.ALowerLeft(), 0), corner(block.BLowerLeft(), kSideB),
                               corner(block.BLowerRight(), kSideB), corner(block.ALowerRight(), 0),
                               corner(block.ALowerLeft(), 0)};
    if (p.visible)
        for (int i = 0; i < 4; ++i)
            p.display->Line(screenID, int(ring[i].x), int(ring[i].y), int(ring[i + 1].x),
                            int(ring[i + 1].y), grey, kDotted, false, &p.clip);
    if (markers) {
        const int x0 = WorldToScreenXSide(0, kTowerA, nullptr);
        const int y0 = WorldToScreenYSide(0, 0, nullptr);
        const int x1 = WorldToScreenXSide(0, kTowerB, nullptr);
        p.Image(x0, y0, zeroMarkerImage);
        p.Image(x1, y0, zeroMarkerImage);
        if (p.visible)
            p.display->Line(screenID, x0, y0, x1, WorldToScreenYSide(0, kSideB, nullptr),
                            ColourPalette(6), kDotted, false, &p.clip);
    }
    const int faceA = WorldToScreenXSide(0, 0, nullptr);
    const int faceB = WorldToScreenXSide(0, kSideB, nullptr);
    dimension(float(xA), float(faceA), yA + 20, "D1 = %.1f", block.faceDistanceA);
    dimension(float(faceA), float(faceB), yA + 20, "BL = %.1f", block.length);
    dimension(float(faceB), float(xB), yA + 20, "D2 = %.1f",
              m.wireGuideDistance - (block.length + block.faceDistanceA));
}

void GWIN::PaintObjects(const ViewPainter &p) {
    if (!objectList) return;
    const bool machine = (viewFlags & VIEW_MACHINE) != 0;
    for (Element *e = objectList->FirstElement(); e; e = e->NextElement()) {
        if (!ObjectVisible(e)) continue;
        // A long paint can be cut short with Esc; the key is taken, any other is left.
        if (EscapeWaiting()) break;
        CutElement *c = AsCut(e);
        if (!c) continue;
        if (machine) {
            if (c->IsBSide()) continue;
            const EbenenCfg *layer = LayerOf(c);
            const float x = workpieceBlock.Centred() ? -workpieceBlock.length / 2 : 0.0f;
            const CutElement *partner = c->Partner();
            const Box &own = c->box;
            const Box &other = partner ? partner->box : c->box;
            const ViewPoint a = p.Screen(x, own.right, 0, layer);
            const ViewPoint b = p.Screen(x, own.left, 0, layer);
            const ViewPoint cc = p.Screen(x, other.right, kSideB, layer);
            const ViewPoint dd = p.Screen(x, other.left, kSideB, layer);
            const UI_PALETTE *colour = LayerPalette(c->layer, 0);
            p.Line(a, b, colour, 1, false);
            p.Line(cc, dd, colour, 1, false);
            p.Line(a, cc, colour, 1, false);
            p.Line(b, dd, colour, 1, false);
            continue;
        }
        int16_t mode = HIGHLIGHT_PLAIN;
        if (toolWord == TW_PICK_PAIR && pickedElementA &&
            (c == pickedElementA || c == pickedElementB))
            mode = HIGHLIGHT_PAIR;
        else if (toolWord == TW_KERF_POINT)
            mode = int16_t(0x8000);
        else if (toolWord == TW_RENUMBER && renumberRunActive && c->cutNumber != 0)
            mode = HIGHLIGHT_BOLD;
        if (p.visible) HighlightElement(c, &p.clip, mode);
    }
}

void GWIN::PaintOverlay(const ViewPainter &p, int16_t action) {
    if (!objectList) return;
    // The float line leaves out an exclusive-or line that continues the last one by a pixel;
    // each pass starts afresh so that the second drawing meets the same lines as the first.
    if (auto *graphics = dynamic_cast<UI_GRAPHICS_DISPLAY *>(p.display))
        graphics->lastXorX = graphics->lastXorY = INT16_MIN;
    const UI_PALETTE *grey = ColourPalette(7);
    const UI_PALETTE *cyan = ColourPalette(11);
    char text[24];
    auto elements = [&](auto &&f) {
        for (Element *e = objectList->FirstElement(); e; e = e->NextElement())
            if (ObjectVisible(e))
                if (CutElement *c = AsCut(e)) f(c);
    };

    // a. The measuring line of the point tool.
    if ((toolWord & TW_POINT) && measureStart.x != kUnset && measureEnd.x != kUnset) {
        const ViewPoint s{WorldToScreenXF(measureStart.x), WorldToScreenYF(measureStart.y)};
        const ViewPoint e{WorldToScreenXF(measureEnd.x), WorldToScreenYF(measureEnd.y)};
        p.Line(s, e, cyan, kDotted, true);
        if (p.Inside(s)) p.Box(s, 5, cyan);
        if (p.Inside(e)) p.Box(e, 3, cyan);
    }

    // b. A box on every contour point.
    if (viewFlags & VIEW_POINTS)
        elements([&](CutElement *c) {
            const EbenenCfg *layer = LayerOf(c);
            for (gpoint *q = c->contour.First(); q; q = q->Next()) {
                const ViewPoint s = p.Screen(q, SideOf(c), layer);
                if (p.Inside(s)) p.Box(s, 3, grey);
            }
        });

    // c. Start marks, direction marks and the cut-number labels.
    if (toolWord & (TW_RENUMBER | TW_CUT_DIRECTION | TW_KERF | TW_CUT_WAY))
        elements([&](CutElement *c) {
            gpoint *first = c->contour.First();
            if (!first || !first->Next()) return;
            const EbenenCfg *layer = LayerOf(c);
            const uint16_t side = SideOf(c);
            const ViewPoint s0 = p.Screen(first, side, layer);
            const bool inside = p.Inside(s0);
            if (inside && CutWayFilter(first->Next())) p.Box(s0, 7, grey);
            gpoint *direction = c->contour.Last();
            ViewPoint sd = p.Screen(direction, side, layer);
            for (gpoint *q = first->Next(); q; q = q->Next()) {
                const ViewPoint s = p.Screen(q, side, layer);
                if (std::abs(int(s.x - s0.x)) >= kNear || std::abs(int(s.y - s0.y)) >= kNear) {
                    direction = q;
                    sd = s;
                    break;
                }
            }
            if (p.Inside(sd) && CutWayFilter(direction->Next())) p.Box(sd, 5, grey);
            if (!(toolWord & (TW_RENUMBER | TW_KERF)) || !inside || c->cutNumber == 0) return;
            if (toolWord & TW_KERF)
                std::snprintf(text, sizeof text, "%s",
                              (c->flags & OF_KERF_INSIDE)    ? "-"
                              : (c->flags & OF_KERF_OUTSIDE) ? "+"
                                                             : "x");
            else
                std::snprintf(text, sizeof text, (c->flags & kInnerContour) ? "H%d%c" : "%d%c",
                              int(c->cutNumber), c->IsBSide() ? 'B' : 'A');
            const int width = p.display->TextWidth(text, kOverlayFont);
            const float x = (first->flags & PF_CLASS_X) ? s0.x - float(width + 4) : s0.x + 4;
            const float y = (first->flags & PF_CLASS_Y) ? s0.y - 10 : s0.y + 4;
            if (c->IsBSide()) {
                // The A label stands for both when the partner's first point is close by.
                CutElement *partner = c->Partner();
                gpoint *pf = partner ? partner->contour.First() : nullptr;
                if (pf && ObjectVisible(partner)) {
                    const ViewPoint ps = p.Screen(pf, 0, LayerOf(partner));
                    if (std::fabs(ps.x - x) < kNear && std::fabs(ps.y - y) < kNear) return;
                }
            }
            p.Text(int(x), int(y), text, &labelPaletteBlack, kOverlayFont);
        });

    // d. Synchronisation lines between the A and the B contour of each pair.
    if (toolWord & TW_KERF_POINT)
        elements([&](CutElement *c) {
            if (c->IsBSide()) return;
            CutElement *partner = c->Partner();
            if (!partner) return;
            if (pickedElementA && pickedElementB && c != pickedElementA && c != pickedElementB)
                return;
            const EbenenCfg *layer = c->layer == partner->layer ? LayerOf(c) : nullptr;
            auto label = [&](const CutElement *owner, ViewPoint s, const char *t) {
                const int width = p.display->TextWidth(t, kOverlayFont);
                const float x = (owner->flags & PF_CLASS_X) ? s.x - float(width + 2) : s.x + 2;
                const float y = (owner->flags & PF_CLASS_Y) ? s.y - 10 : s.y + 2;
                p.Text(int(x), int(y), t, &labelPaletteBlack, kOverlayFont);
            };
            gpoint *a = c->contour.First(), *b = partner->contour.First();
            int n = 1;
            while (a && b) {
                if (!(a->flags & PF_SYNC) && a->Previous() && a->Next()) {
                    a = a->Next();
                    continue;
                }
                if ((b->flags & PF_SYNC) || !b->Previous() || !b->Next()) {
                    if (!a->Next() && !b->Next() && c->IsClosed()) break;
                    const ViewPoint sa = p.Screen(a, 0, layer), sb = p.Screen(b, kSideB, layer);
                    p.Line(sa, sb, grey, 1, true);
                    if (a->flags & PF_SYNC) {
                        p.Box(sa, 3, grey);
                        std::snprintf(text, sizeof text, "%d", n);
                        label(c, sa, text);
                        p.Box(sb, 3, grey);
                        std::snprintf(text, sizeof text, "%d'", n);
                        label(partner, sb, text);
                        ++n;
                    }
                    a = a->Next();
                }
                b = b->Next();
            }
        });

    // e. Kerf paths.
    const bool cutWayPicked =
        toolWord == TW_CUT_WAY && (hitPoint || (hitSegmentStart && hitSegmentEnd));
    if ((viewFlags & VIEW_CONTOUR) && !cutWayPicked)
        elements([&](CutElement *c) {
            PrepareObjectContour(c, 0);
            if (c->kerfPath.Count() == 0 || !(c->flags & (OF_KERF_INSIDE | OF_KERF_OUTSIDE)) ||
                (c->flags & OF_CHANGED))
                return;
            const EbenenCfg *layer = LayerOf(c);
            const uint16_t side = SideOf(c);
            gpoint *first = c->kerfPath.First();
            ViewPoint prev = p.Screen(first, side, layer);
            int n = 1;
            for (gpoint *q = first->Next(); q; q = q->Next(), ++n) {
                const ViewPoint s = p.Screen(q, side, layer);
                if (p.Inside(s)) {
                    if ((toolWord & TW_KERF_POINT) && (q->flags & PF_SYNC)) p.Box(s, 3, cyan);
                    if (viewFlags & VIEW_POINTS) {
                        p.Box(s, 3, (toolWord & TW_CUT_WAY) && q->link ? ColourPalette(3) : grey);
                        if (pointNumbersShown) {
                            std::snprintf(text, sizeof text, "%d", n);
                            p.Text(RoundHalfAway(s.x), RoundHalfAway(s.y), text, &labelPaletteBlack,
                                   kOverlayFont);
                        }
                    }
                }
                p.Line(prev, s, grey, 1, true);
                prev = s;
            }
        });

    // f. The cut way. With a picked cut-way point or segment in the cut-way tool, the overlay
    // being switched shows the pick alone.
    if ((viewFlags & VIEW_AUX_CUTS) || toolWord == TW_CUT_WAY) {
        DrawCutWay(p.clip);
        if ((hitPoint || hitSegmentEnd || hitSegmentStart) && action == 1 && toolWord == TW_CUT_WAY)
            return;
    }

    // g. Block edges and element paths projected onto the tower planes.
    if (viewFlags & VIEW_PROJECTED) {
        const bool showA = SideShown(false), showB = SideShown(true);
        for (int i = 0; i < 4; ++i) {
            CornerPoint a1{0, 0}, b1{0, 0}, a2{0, 0}, b2{0, 0};
            workpieceBlock.Edge(i, a1, b1);
            workpieceBlock.Edge((i + 1) % 4, a2, b2);
            if (!ProjectToMachine(a1.x, a1.y, b1.x, b1.y,
                                  static_cast<const EbenenCfg *>(nullptr)) ||
                !ProjectToMachine(a2.x, a2.y, b2.x, b2.y, static_cast<const EbenenCfg *>(nullptr)))
                continue;
            if (showA)
                p.Line(p.Screen(a1.x, a1.y, kTowerA, nullptr),
                       p.Screen(a2.x, a2.y, kTowerA, nullptr), grey, kDashed, true);
            if (showB)
                p.Line(p.Screen(b1.x, b1.y, kTowerB, nullptr),
                       p.Screen(b2.x, b2.y, kTowerB, nullptr), grey, kDashed, true);
        }
        elements([&](CutElement *c) {
            gpoint *first = c->projectedPath.First();
            if (!first) return;
            const uint16_t side = SideOf(c) | kTowerA;
            const UI_PALETTE palette = XorLayerPalette(c->layer, int16_t(side));
            ViewPoint prev = p.Screen(first, side, nullptr);
            int n = 1;
            for (gpoint *q = first->Next(); q; q = q->Next()) {
                ++n;
                const ViewPoint s = p.Screen(q, side, nullptr);
                if (p.Inside(s) && (viewFlags & VIEW_POINTS)) {
                    p.Box(s, 3, &palette);
                    if (pointNumbersShown) {
                        std::snprintf(text, sizeof text, "%d", n);
                        p.Text(RoundHalfAway(s.x), RoundHalfAway(s.y), text, &labelPaletteBlack,
                               kOverlayFont);
                    }
                }
                p.Line(prev, s, &palette, kDashed, true);
                prev = s;
            }
        });
    }

    // h. The grips of the selection.
    if ((selection.Count() > 0 || hitElement) && (toolWord & (TW_DRAW | TW_OBJECT))) {
        if (selection.Count() > 0) ComputeGripBoxes(selection.box);
        DrawPointMarkers(p.clip);
    }
}

bool GWIN::CutWayFilter(const void *point) const {
    if (toolWord != TW_CUT_WAY || (!hitPoint && !hitSegmentStart)) return true;
    return point && (point == hitPoint || point == hitSegmentStart || point == hitSegmentEnd);
}
