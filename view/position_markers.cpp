// The wire-position markers, the fit of the view, the side offsets of the 3-D and machine
// views, and the clicks on the zero and reference marks.
//
// The markers are exclusive-or boxes that stay on the screen between paints. wireMarkerPos
// always tells where they stand, so every change first draws them again at the stored place
// (which removes them) and then at the new one. A marker off the screen is neither drawn nor
// removed, which keeps the stored positions true either way.
#include "view/position_markers.h"

#include <algorithm>
#include <cmath>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/layer.h"
#include "document/selection.h"
#include "machine/cut_path.h"
#include "machine/hw.h"
#include "machine/shared_data.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"
#include "platform/kit/display.h"
#include "ui/layer_bar.h"
#include "ui/ruler.h"
#include "view/drawing_window.h"
#include "view/painting.h"
#include "view/view_box.h"
#include "view/view_flags.h"
#include "view/view_palettes.h"

// Keeps the wire markers in step with the machine's axes and fits the view they stand in.
// ComputeTowerOffsets fills towerOffset, FitBox uses it to find the world box to show, and FitView
// turns that box into viewScale and the view offsets. Marker pixels depend on this view, so
// FitView ends by storing them anew through ResetPositionMarkers, which draws nothing, while
// UpdatePositionMarkers moves the markers on the screen. MarkerClick tests the zero and reference
// marks and passes a dragged zero point to MoveZeroPoint. The function pointer here starts null
// and is tested before each call.
void (*showPointInfoWindow)(const char *resource, int16_t kind) = nullptr;

namespace {

constexpr uint16_t kSideB = 0x10;
constexpr uint16_t kTowerA = 0x08;
constexpr uint16_t kTowerB = 0x18;
constexpr int kDotted = -1;
constexpr float kNoScale = 3.37e38f;
// Element flag of the B contour of a pair.
constexpr uint16_t kBContour = 0x0010;

// Pixel places in the same order as the four entries of wireMarkerPos.
struct MarkerPositions {
    int16_t ax, ay, bx, by;
};

float ZeroMm(const HW &m, int axis) {
    return float(m.zeroPoint[axis]) / m.stepsPerUnit[axis & 1];
}

// Axes 0 and 2 share the first step factor, axes 1 and 3 the second, hence axis & 1. At 400 steps
// per unit, position 5000 with the zero point at 1000 gives 10.
float AxisMm(const HW &m, int axis) {
    return float(m.position[axis] - m.zeroPoint[axis]) / m.stepsPerUnit[axis & 1];
}

int16_t Rounded(float v) {
    return int16_t(RoundHalfAway(double(v)));
}

// With a layer bar of another kind, or none, there is nothing that could hide a side, so both
// count as shown.
bool SideShown(bool sideB) {
    const auto *bar = dynamic_cast<const CUTEBENEN *>(layerBar);
    if (!bar) return true;
    return (sideB ? bar->sideBShown : bar->sideAShown) != 0;
}

bool Heated() {
    return (sharedData.runState.load() & RUN_HEAT_ON) != 0;
}

// Without a layer bar every layer counts as on; ElementOn treats elements the same way.
bool LayerOn(uint8_t layer) {
    return !layerBar || layerBar->LayerShown(layer);
}

bool ElementOn(const Element *e) {
    return !layerBar || layerBar->ObjectVisible(e);
}

// Two opposite corners are enough, because the box is parallel to the axes and is only moved.
void AddShifted(Box &box, const Box &b, float dx, float dy) {
    BoxAddPoint(box, b.left + dx, b.bottom + dy);
    BoxAddPoint(box, b.right + dx, b.top + dy);
}

void AddList(Box &box, const P_LIST &list) {
    for (const gpoint *p = list.First(); p; p = p->Next())
        BoxAddPoint(box, p->x, p->y);
}

// Both coordinates must be -1: (-1, 5) is a real point.
bool Unset(const gpoint &p) {
    return p.x == -1.0f && p.y == -1.0f;
}

} // namespace

// Where the markers belong for the machine's position now: on the block faces, or on the tower
// planes when the option says so.
static MarkerPositions ComputeMarkers(const GWIN &w, const HW &m) {
    // Adding kSideB gives the matching B bits: 0 becomes 0x10 for the block face, and 0x08 becomes
    // 0x18, the value of kTowerB.
    const uint16_t s = (basicOptions & OPT_SIM_SHOW_MARKERS) ? kTowerA : 0;
    MarkerPositions p;
    p.ax = Rounded(w.WorldToScreenXFSide(AxisMm(m, 0), s, nullptr));
    p.ay = Rounded(w.WorldToScreenYFSide(AxisMm(m, 1), s, nullptr));
    p.bx = Rounded(w.WorldToScreenXFSide(AxisMm(m, 2), uint16_t(s + kSideB), nullptr));
    p.by = Rounded(w.WorldToScreenYFSide(AxisMm(m, 3), uint16_t(s + kSideB), nullptr));
    return p;
}

void GWIN::DrawPositionMarker(int16_t x, int16_t y, int16_t kind) {
    UI_DISPLAY *d = UI_WINDOW_OBJECT::display;
    if (!d) return;
    if (x < 0 || x > d->columns || y < 0 || y >= d->lines) return;
    d->BeginPaint(screenID,
                  UI_REGION{int16_t(x - 5), int16_t(y - 5), int16_t(x + 5), int16_t(y + 5)});
    // Only what of the box lies in the drawing area and is not covered by a window in front.
    const UI_REGION box{int16_t(x - 2), int16_t(y - 2), int16_t(x + 2), int16_t(y + 2)};
    // The callback ignores its piece and fills the whole box, so it relies on ForEachPiece to
    // limit the drawing. If two pieces each inverted the full box, the second would undo the
    // first.
    d->ForEachPiece(screenID, box, &drawArea, [&](const UI_REGION &) {
        GfxFillRectangle(x - 2, y - 2, x + 2, y + 2, uint16_t((kind & GFX_COLOUR_MASK) | GFX_XOR));
    });
    d->EndPaint();
}

// Stores the places without drawing, so it belongs where the picture is painted afresh. If the old
// boxes stayed on the screen, the next update would try to remove them at the new places.
void GWIN::ResetPositionMarkers() {
    if (!machineObject) return;
    const HW &m = *machineObject;
    const MarkerPositions p = ComputeMarkers(*this, m);
    wireMarkerPos[1] = p.ay;
    wireMarkerPos[3] = p.by;
    if (viewFlags & VIEW_MACHINE) {
        // In the machine view the X axes run up the screen, so entries 0 and 2 hold the screen
        // heights of the two ends of the wire line, not x positions.
        wireMarkerPos[0] = WorldToScreenYSide(AxisMm(m, 0), 0, nullptr);
        wireMarkerPos[2] = WorldToScreenYSide(AxisMm(m, 2), 0, nullptr);
    } else {
        wireMarkerPos[0] = p.ax;
        wireMarkerPos[2] = p.bx;
    }
}

void GWIN::UpdatePositionMarkers() {
    if (!machineObject) return;
    UI_DISPLAY *d = UI_WINDOW_OBJECT::display;
    if (!d) return;
    const HW &m = *machineObject;
    const MarkerPositions p = ComputeMarkers(*this, m);

    if (viewFlags & VIEW_MACHINE) {
        const int16_t hA = WorldToScreenYSide(AxisMm(m, 0), 0, nullptr);
        const int16_t hB = WorldToScreenYSide(AxisMm(m, 2), 0, nullptr);
        const int16_t heat = Heated() ? 1 : 0;
        // The heat state is compared too, because the line has to change colour even while the
        // wire stands still.
        if (hA == wireMarkerPos[0] && hB == wireMarkerPos[2] && heat == wireLineHeatState) return;
        const int xA = WorldToScreenXSide(0, kTowerA, nullptr);
        const int xB = WorldToScreenXSide(0, kTowerB, nullptr);
        d->BeginPaint(screenID, drawArea);
        // Removes the old line, which takes the old heights and the colour it was drawn in. That
        // is why wireLineHeatState changes only after this call; another colour would leave traces
        // behind.
        d->Line(screenID, xA, wireMarkerPos[0], xB, wireMarkerPos[2],
                ColourPalette(wireLineHeatState ? 3 : 7), kDotted, true, &drawArea);
        wireLineHeatState = heat;
        d->Line(screenID, xA, hA, xB, hB, ColourPalette(heat ? 3 : 7), kDotted, true, &drawArea);
        d->EndPaint();
        wireMarkerPos[0] = hA;
        wireMarkerPos[1] = p.ay;
        wireMarkerPos[2] = hB;
        wireMarkerPos[3] = p.by;
        return;
    }

    // Movements smaller than a pixel end here, without any drawing.
    if (p.ax == wireMarkerPos[0] && p.ay == wireMarkerPos[1] && p.bx == wireMarkerPos[2] &&
        p.by == wireMarkerPos[3])
        return;
    // The old boxes are removed before the trace is drawn. The trace overwrites pixels, so
    // inverting the boxes afterwards would no longer restore what was under them.
    DrawPositionMarker(wireMarkerPos[0], wireMarkerPos[1], MARKER_SIDE_A);
    DrawPositionMarker(wireMarkerPos[2], wireMarkerPos[3], MARKER_SIDE_B);
    // The trace stays on the screen until the next paint; a jog by the mouse buttons leaves
    // none, because the operator is placing the wire, not cutting.
    if (!pathMoveState.jogButtonActive && (basicOptions & OPT_TRACE_WIRE)) {
        d->BeginPaint(screenID, drawArea);
        if (SideShown(false))
            d->Line(screenID, wireMarkerPos[0], wireMarkerPos[1], p.ax, p.ay, ColourPalette(12), 2,
                    false, &drawArea);
        if (SideShown(true))
            d->Line(screenID, wireMarkerPos[2], wireMarkerPos[3], p.bx, p.by, ColourPalette(9), 2,
                    false, &drawArea);
        d->EndPaint();
    }
    DrawPositionMarker(p.bx, p.by, MARKER_SIDE_B);
    DrawPositionMarker(p.ax, p.ay, MARKER_SIDE_A);
    // Stored last, since the removal and the start of the trace both need the old places.
    wireMarkerPos[0] = p.ax;
    wireMarkerPos[1] = p.ay;
    wireMarkerPos[2] = p.bx;
    wireMarkerPos[3] = p.by;
}

void GWIN::ComputeTowerOffsets() {
    // Depth is drawn along 120 degrees, with a sine of about 0.866 and a cosine of -0.5: 100 units
    // of depth move a point 86.6 to the right and 50 down.
    const double a = 120.0 * M_PI / 180.0;
    const float sa = float(std::sin(a)), ca = float(std::cos(a));
    const HW *m = machineObject;
    // Without a machine object the guide distance and zero point count as 0, and the offsets
    // follow from the block alone.
    const float D = m ? m->wireGuideDistance : 0.0f;
    const float zx = m ? ZeroMm(*m, 0) : 0.0f;
    const float zy = m ? ZeroMm(*m, 1) : 0.0f;
    const BLOCK &block = workpieceBlock;
    const float D1 = block.faceDistanceA, L = block.length;
    const bool swapped = (viewFlags & VIEW_SWAP_AB) != 0;
    float *t = towerOffset; // TA, TB, FA, FB
    // Writes the pair for index k, so k = 3 fills t[6] and t[7]. The calls must keep their order,
    // because later ones read pairs set by earlier ones: in the 3-D view face A comes first, then
    // tower A from it, then tower B from tower A.
    auto set = [t](int k, float x, float y) {
        t[2 * k] = x;
        t[2 * k + 1] = y;
    };
    // Without a block the faces take the places of their towers, and only the guide distance
    // separates the two sides.
    if (!block.IsDefined()) {
        set(0, 0, 0);
        set(1, 0, 0);
        set(swapped ? 1 : 0, sa * D, ca * D);
        set(2, t[0], t[1]);
        set(3, t[2], t[3]);
    } else if (viewFlags & VIEW_MACHINE) {
        // Tower A's near side is the reference here. With D1 = 200, D = 1000 and L = 300 the
        // towers stand at -200 and 800 and the faces at 0 and 300. Swapped, tower A is at 800 and
        // B at -200, with the faces at 600 and 300.
        if (!swapped) {
            set(0, -D1, -zx);
            set(1, -D1 + D, -zx);
            set(2, 0, 0);
            set(3, L, 0);
        } else {
            set(0, D - D1, -zx);
            set(1, -D1, -zx);
            set(2, D - 2 * D1, 0);
            set(3, D - 2 * D1 - L, 0);
        }
    } else if (!swapped) {
        set(2, zx + sa * D1, zy + ca * D1);
        set(0, t[4] - sa * D1, t[5] - ca * D1);
        set(1, t[0] + sa * D, t[1] + ca * D);
        set(3, t[4] + sa * L, t[5] + ca * L);
    } else {
        set(2, zx + sa * (D - D1), zy + ca * (D - D1));
        set(0, t[4] + sa * D1, t[5] + ca * D1);
        set(1, t[0] - sa * D, t[1] - ca * D);
        set(3, t[4] - sa * L, t[5] - ca * L);
    }
}

// The world box that FitView shows for kind, or the empty box when there is nothing to show.
static Box FitBox(GWIN &w, int16_t kind) {
    Box box;
    // The box starts empty and grows by the points added. If everything is hidden it stays empty,
    // which FitView recognises by its reversed edges.
    BoxSetEmpty(box);
    const HW *m = machineObject;
    const float D = m ? m->wireGuideDistance : 0.0f;
    const float zx = m ? ZeroMm(*m, 0) : 0.0f;
    const float zy = m ? ZeroMm(*m, 1) : 0.0f;
    const float travelX = m ? float(m->travel[0]) : 0.0f;
    const float travelY = m ? float(m->travel[1]) : 0.0f;
    const BLOCK &block = workpieceBlock;
    const float *t = w.towerOffset;
    // In the machine view x is the distance between the guides and y the travel of the X axis. For
    // a centred block half its length is added: 200 and a length of 300 give 350, so with D = 1000
    // the box runs from -350 to 650.
    auto machineBox = [&] {
        const float d1 =
            block.Centred() ? block.faceDistanceA + block.length / 2 : block.faceDistanceA;
        BoxAddPoint(box, -d1, -zx);
        BoxAddPoint(box, D - d1, travelX - zx);
    };
    ElementListe *list = w.objectList;
    const bool empty = !list || !list->First();

    // An empty drawing, or kind 3, shows the range the machine can reach; only in the 3-D view
    // does a defined block take its place, and not for kind 3.
    if (empty || kind == 3) {
        w.ComputeTowerOffsets();
        if (viewFlags & VIEW_3D) {
            if (kind != 3 && block.IsDefined()) {
                const CornerPoint ll = block.ALowerLeft(), ua = block.AUpperRight(),
                                  ub = block.BUpperRight();
                box.left = ll.x;
                box.bottom = ll.y;
                box.right = std::max({ua.x, ub.x + t[6], ub.x + t[4]});
                box.top = std::max({ua.y, ub.y + t[7], ub.y + t[5]});
            } else {
                // One travel frame for each tower, moved by that tower's offset.
                for (int k = 0; k < 2; ++k) {
                    const Box frame{-zx + t[2 * k], travelY - zy + t[2 * k + 1],
                                    travelX - zx + t[2 * k], -zy + t[2 * k + 1]};
                    BoxAddBox(box, frame);
                }
            }
        } else if (viewFlags & VIEW_MACHINE) {
            machineBox();
        } else {
            // World coordinates count from the zero point: with a travel of 400 and the zero point
            // at 50, the range is -50 to 350.
            BoxAddPoint(box, -zx, -zy);
            BoxAddPoint(box, travelX - zx, travelY - zy);
        }
    } else if (w.toolWord == TW_CUT_WAY && !(viewFlags & VIEW_3D)) {
        // The wire also runs outside the contours, so the start and end points of visible layers
        // and the lead-ins and lead-outs are added to the drawing's box.
        box = list->box;
        for (const EbenenCfg *layer = layerList.First(); layer; layer = layer->Next()) {
            if (!LayerOn(layer->number)) continue;
            const gpoint *r = layer->referencePoints;
            BoxAddPoint(box, r[0].x, r[0].y);
            // An unset B point means that side B uses the point of side A; the end points below
            // work the same way.
            const gpoint &startB = Unset(r[1]) ? r[0] : r[1];
            BoxAddPoint(box, startB.x, startB.y);
            // Without an end point for side A, r[3] is not looked at either.
            if (!Unset(r[2])) {
                BoxAddPoint(box, r[2].x, r[2].y);
                const gpoint &endB = Unset(r[3]) ? r[2] : r[3];
                BoxAddPoint(box, endB.x, endB.y);
            }
        }
        for (Element *e = list->FirstElement(); e; e = e->NextElement()) {
            auto *c = dynamic_cast<CutElement *>(e);
            if (!c || !ElementOn(e)) continue;
            AddList(box, c->leadIn);
            AddList(box, c->leadOut);
        }
    } else if (viewFlags & VIEW_MACHINE) {
        w.ComputeTowerOffsets();
        machineBox();
    } else if (viewFlags & VIEW_3D) {
        w.ComputeTowerOffsets();
        auto addElement = [&](const Element *e) {
            if (!ElementOn(e)) return;
            // An element is drawn on the face of its side, so B contours move by the offset of
            // face B and all others by that of face A.
            const bool sideB = (e->flags & kBContour) != 0;
            AddShifted(box, e->box, t[sideB ? 6 : 4], t[sideB ? 7 : 5]);
        };
        if (kind == 1) {
            for (Element *e = list->FirstElement(); e; e = e->NextElement())
                addElement(e);
        } else if (kind == 2 && selection.First()) {
            for (SelItem *item = selection.First(); item; item = item->Next())
                for (Element *e = item->object->FirstElement(); e; e = e->NextInObject())
                    addElement(e);
        } else {
            // Any other kind, or kind 2 without a selection, shows the block: its four edges on
            // both faces.
            for (int k = 0; k < 4; ++k) {
                CornerPoint pa{0, 0}, pb{0, 0};
                block.Edge(k, pa, pb);
                BoxAddPoint(box, pa.x + t[4], pa.y + t[5]);
                BoxAddPoint(box, pb.x + t[6], pb.y + t[7]);
            }
        }
    } else {
        // The flat view takes the selection's box if there is one, whatever kind says.
        box = selection.First() ? selection.box : list->box;
    }
    return box;
}

Box ScrollExtent(GWIN &w) {
    Box box = FitBox(w, 1);
    // The whole drawing, not only the selection.
    if (w.objectList && w.objectList->First() && !(viewFlags & (VIEW_3D | VIEW_MACHINE)))
        BoxAddBox(box, w.objectList->box);
    return box;
}

void GWIN::FitView(int16_t kind) {
    const Box box = FitBox(*this, kind);
    // Nothing to show (an empty box, or values no view can hold): the view stays.
    if (!(box.left <= box.right && box.bottom <= box.top) || !std::isfinite(box.left) ||
        !std::isfinite(box.right) || !std::isfinite(box.top) || !std::isfinite(box.bottom)) {
        ResetPositionMarkers();
        return;
    }
    const float W = box.right - box.left, H = box.top - box.bottom;
    const float areaW = float(drawArea.right - drawArea.left);
    const float areaH = float(drawArea.bottom - drawArea.top);
    // kNoScale stands for no scale found yet; it survives only when the box has neither width nor
    // height.
    float scale = kNoScale;
    // The factor 1.05 leaves a margin: 200 units in 840 pixels give 840 / 210 = 4. The smaller of
    // the two scales wins, so that both directions fit.
    if (W != 0) scale = areaW / (W * 1.05f);
    if (H != 0) scale = std::min(scale, areaH / (H * 1.05f));
    // A single point has no size to fit: keep the zoom and only centre it.
    if (scale == kNoScale || !(scale > 0) || !std::isfinite(scale)) scale = viewScale;
    viewScale = scale;
    // The ruler rounds the scale to one it can label and writes it back: the view draws with
    // that one, so that its ticks and the drawing agree.
    if (horizontalRuler) horizontalRuler->Information(UIW_RULER::RULER_SET_ZOOM, &viewScale);
    scale = viewScale;
    viewOffsetY = -(areaH / 2 / scale + H / 2 + box.bottom);
    // Brings the middle of the box to the middle of the area. At scale 4, half of 840 pixels is
    // 105 units; a box from 100 to 300 has its middle at 200, so the offset is -95.
    viewOffsetX = areaW / 2 / scale - box.left - W / 2;
    if (horizontalRuler) horizontalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &viewOffsetX);
    if (verticalRuler) verticalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &viewOffsetY);
    // Has to follow the new scale and offsets, since the stored marker places are pixels of the
    // view.
    ResetPositionMarkers();
    // Overwrites the current entry of the view stack instead of adding one, and only if the index
    // lies inside the array.
    if (viewStackTop >= 0 && viewStackTop < int16_t(std::size(viewStack)))
        viewStack[viewStackTop] = ViewState{viewScale, viewOffsetX, viewOffsetY};
}

// Takes the shift in world units and returns 0 without changing anything if the new zero point
// would leave the travel on either axis.
int MoveZeroPoint(HW &hw, float dx, float dy) {
    const int32_t newX = hw.zeroPoint[0] + int32_t(dx * hw.stepsPerUnit[0]);
    const int32_t newY = hw.zeroPoint[1] + int32_t(dy * hw.stepsPerUnit[1]);
    const int32_t limitX = int32_t(float(hw.travel[0]) * hw.stepsPerUnit[0]);
    const int32_t limitY = int32_t(float(hw.travel[1]) * hw.stepsPerUnit[1]);
    // The limits themselves are allowed. At 400 steps per unit and a zero point of 4000, a shift
    // of -10 gives 0 and is accepted, while -10.5 gives -200 and is refused.
    if (newX < 0 || newX > limitX || newY < 0 || newY > limitY) return 0;
    // Both sides share one zero point, so the axes of A and B are always set together.
    hw.zeroPoint[0] = hw.zeroPoint[2] = newX;
    hw.zeroPoint[1] = hw.zeroPoint[3] = newY;
    hw.storedZeroX[0] = hw.storedZeroX[1] = newX;
    return 1;
}

// Returns 1 when markerPoint was set or the zero point was moved. Opening an info window returns
// 0, as does a click that hits no mark.
int GWIN::MarkerClick(const UI_EVENT &event) {
    if (!(toolWord & (TW_POINT | TW_ELEMENT_INFO | TW_OBJECT))) return 0;
    const float left = ScreenToWorldX(drawArea.left), right = ScreenToWorldX(drawArea.right);
    const float top = ScreenToWorldY(drawArea.top), bottom = ScreenToWorldY(drawArea.bottom);
    const int cx = event.position.column, cy = event.position.line;
    auto hit = [&](float x, float y) {
        // A mark outside the visible part cannot be clicked, and its pixel position is not worked
        // out.
        if (x < left || x > right || y < bottom || y > top) return false;
        const int sx = WorldToScreenX(x), sy = WorldToScreenY(y);
        return sx >= cx - 3 && sx <= cx + 3 && sy >= cy - 3 && sy <= cy + 3;
    };
    // The zero point comes first: where the two marks coincide, the click means the zero point.
    if (hit(0, 0)) {
        if (toolWord & TW_ELEMENT_INFO) {
            if (showPointInfoWindow) showPointInfoWindow("INFO_NP", 1);
            return 0;
        }
        if (toolWord & TW_POINT) {
            markerPoint = ViewPoint{0, 0};
            return 1;
        }
        // The object tool drags the zero mark; the machine takes the move only within its
        // travel.
        ViewPoint moved{0, 0};
        // The drag runs even without a machine object, but then its result is dropped.
        if (!DragMarker(event, KIT_EVENT_LEFT_DOWN, moved, 0) || !machineObject) return 0;
        return MoveZeroPoint(*machineObject, moved.x, moved.y);
    }
    if (!machineObject) return 0;
    // The reference mark is the machine's own origin seen from the zero point: with the zero point
    // at (50, 30) it lies at (-50, -30).
    const ViewPoint ref{-ZeroMm(*machineObject, 0), -ZeroMm(*machineObject, 1)};
    if (hit(ref.x, ref.y)) {
        if (toolWord & TW_ELEMENT_INFO) {
            if (showPointInfoWindow) showPointInfoWindow("INFO_REF", 3);
            return 0;
        }
        if (toolWord & TW_POINT) {
            markerPoint = ref;
            return 1;
        }
    }
    // The object tool also ends here on the reference mark, which is not dragged.
    return 0;
}
