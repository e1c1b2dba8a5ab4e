// The drawing tools: what a press in the drawing window builds while they are active, the point
// dialog of a right click, the three contour creators and the corner work of the rounding and
// chamfer tools.
#include "editor/drawing_tools.h"

#include <cmath>
#include <vector>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/layer.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/undo.h"
#include "editor/drawing_editor.h"
#include "editor/tool_dialogs.h"
#include "geometry/line.h"
#include "platform/kit/kit_codes.h"
#include "ui/error_win.h"
#include "ui/pointer_images.h"
#include "ui/program_window.h"
#include "ui/run_modal.h"
#include "view/contour_edits.h"
#include "view/drawing_window.h"
#include "view/mouse_loops.h"

// Turns presses in the drawing window into changes of the drawing. DrawingToolMouse builds a Tool
// for a single press; the Tool picks or tracks with the window's own loops and then calls the
// creators or the corner functions. A pick leaves its result in the window's hit fields, which the
// later steps read, so it has to come before them. Code here that adds or removes points copies
// the contour's point list first and hands that copy to RemapContourLinks afterwards. The overlay
// is taken off before the drawing changes and put back at the end.
float circleRadiusX = 5.0f;
float circleRadiusY = 5.0f;
// Sizes keep their sign, so the corner offered after an Alt press lies on the same side of the
// click as in the last rectangle.
float lastRectHeight = 5.0f;
float lastRectWidth = 5.0f;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Degrees in one radian: multiply to get degrees, divide to get radians.
constexpr double kDegrees = 180.0 / kPi;

constexpr int16_t kToolLine = 10302;
constexpr int16_t kToolPolyline = 10303;
constexpr int16_t kToolCircle = 10304;
constexpr int16_t kToolRectangle = 10305;
constexpr int16_t kToolRounding = 10306;
constexpr int16_t kToolChamfer = 10307;

// Results of the point dialog besides OK.
constexpr EVENT_TYPE kPointInsert = 12074;
constexpr EVENT_TYPE kPointDelete = 12075;
constexpr EVENT_TYPE kPointCut = 12076;
constexpr EVENT_TYPE kPointMoveEnd = 12078;

// Undo steps: text, type.
constexpr int kTextPointMoved = 211;
constexpr int16_t kUndoPointMoved = 17;
constexpr int kTextPointInserted = 212;
constexpr int16_t kUndoPointInserted = 18;
constexpr int kTextPointDeleted = 213;
constexpr int16_t kUndoPointDeleted = 19;
constexpr int kTextNewElement = 216;
constexpr int16_t kUndoNewElement = 22;
constexpr int kTextRounding = 220;
constexpr int16_t kUndoRounding = 25;
constexpr int kTextChamfer = 221;
constexpr int16_t kUndoChamfer = 26;

// Shorter than this in both axes, a segment is no segment.
constexpr float kMinSegment = 0.001f;
// Degrees between two arc points of a rounding.
constexpr double kArcStep = 5.0;

// The step records of an element made by a tool: nothing changed, nothing deleted, no layers,
// the new element's id.
void WriteNewElement(const CutElement *e) {
    // The three ends without entries are the empty lists; the id follows as the only entry of the
    // list after them, which needs its own end.
    WriteUndoEnds(3);
    undoBuffer.WriteLong(e->id);
    WriteUndoEnds();
    undoBuffer.CheckWrite();
}

// Has to be paired with OverlayOn on every way out of the caller; the creators therefore reject
// bad sizes before calling this.
void OverlayOff(GWIN &w) {
    w.DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
}

void OverlayOn(GWIN &w) {
    w.DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
}

void RefreshMainWindow() {
    if (programWindow) programWindow->Event(UI_EVENT(EV_REFRESH));
}

// The coordinate-entry window, when one is open.
pos_win *PositionWindow() {
    // The cast gives null both when no window is open and when the open one is of another type, so
    // callers need only one test.
    return dynamic_cast<pos_win *>(toolPositionWindow);
}

CutElement *NewElement() {
    CutElement *e = NewCutElementOnCurrentLayer();
    e->UseLayer();
    return e;
}

// A finished new element joins the drawing as the only selected object.
void AddAndSelect(GWIN &w, CutElement *e) {
    // The element goes into the window's own list, or into elementList when the window has none.
    e->Close();
    (w.objectList ? w.objectList : &elementList)->Add(e);
    selection.Clear(0);
    selection.Add(e);
}

// Compares pointers, not coordinates: a point that merely lies on the same spot as an end is not
// an end. Null gives false.
bool IsEnd(const Element *e, const gpoint *p) {
    return p && (p == e->contour.First() || p == e->contour.Last());
}

// Fewer than three segments enclose no area, so 0, 2 or a negative setting gives 3. CreateCircle
// divides by this value and relies on it not being zero.
int16_t Segments() {
    return circleSegments < 3 ? int16_t(3) : circleSegments;
}

// Radians from -pi to pi; a vector of no length counts as direction 0.
double Direction(double dx, double dy) {
    return dx == 0 && dy == 0 ? 0.0 : std::atan2(dy, dx);
}

// The same direction in degrees from 0 up to 360: the vector (0, -1) gives -90 and so 270.
double DegreesOf(double dx, double dy) {
    double a = Direction(dx, dy) * kDegrees;
    return a < 0 ? a + 360.0 : a;
}

// The caller must put the point into a contour, which then holds it.
gpoint *NewPoint(double x, double y) {
    return new gpoint(float(x), float(y));
}

// The dialogs the tools keep for the run, made again for another drawing window.
template <class Dialog> Dialog &Kept(Dialog *&dialog, const GWIN *&owner, const GWIN &w) {
    // The owner is only compared, never followed, so it does not matter whether the earlier window
    // still exists. On the first call the delete meets null and does nothing.
    if (!dialog || owner != &w) {
        delete dialog;
        dialog = new Dialog;
        owner = &w;
    }
    return *dialog;
}

POINT_DIALOG *pointDialog = nullptr;
const GWIN *pointDialogOwner = nullptr;
MULTI_POINT_DIALOG *multiPointDialog = nullptr;
const GWIN *multiPointDialogOwner = nullptr;

// Lives for one press. It keeps references to the window and the event, so it must not outlast the
// call that built it.
class Tool {
public:
    Tool(GWIN &window, const UI_EVENT &e, EVENT_TYPE code) : w(window), event(e), ccode(code) {}
    int RightClick();
    void Lines();
    void Rectangle();
    void Circle();
    void Corners(bool rounding);

private:
    void PointDialogResult(int16_t result, CutElement *e, ViewPoint foot);
    void SetPoint(CutElement *e, gpoint *p, float x, float y);
    void InsertBetween(CutElement *e, float x, float y);
    void DeletePoint(CutElement *e, gpoint *p);
    // The click snapped to the grid.
    ViewPoint Snapped() const {
        return {w.ScreenToSnappedX(event.position.column), w.ScreenToSnappedY(event.position.line)};
    }

    GWIN &w;
    const UI_EVENT &event;
    EVENT_TYPE ccode;
};

// Finds the element under the click, works out the foot of the click on the hit segment, runs the
// point dialog and carries out its result. Returns 0 only for an element of a single point, which
// is left to the caller.
int Tool::RightClick() {
    // The pick comes first: what an earlier pick left in the hit fields may be gone by now.
    w.editElement = nullptr;
    CutElement *e = w.PickAt(event, ccode, 0) ? w.hitElement : nullptr;
    if (!e) {
        if (toolPositionWindow) SetToolPositionStart(Snapped().x, Snapped().y);
        return 1;
    }
    if (e->PointCount() == 1) return 0;
    const uint16_t side = e->flags & OF_B_SIDE;
    // The same side bit goes into this conversion and into the one back to the screen, so the mark
    // appears at the spot the foot was computed for.
    const ViewPoint click = w.ScreenToWorldPoint(
        ViewPoint{float(event.position.column), float(event.position.line)}, side);
    // The click itself stands in for the foot when there is no usable segment or the lines do not
    // cross.
    ViewPoint foot = click;
    if (w.hitSegmentStart && w.hitSegmentEnd && w.hitSegmentStart != w.hitSegmentEnd) {
        const dpoint a{w.hitSegmentStart->x, w.hitSegmentStart->y};
        const dpoint b{w.hitSegmentEnd->x, w.hitSegmentEnd->y};
        double angle = Direction(b.x - a.x, b.y - a.y);
        // Minus pi and pi are the same direction; a segment running left is given one angle for
        // both.
        if (std::fabs(angle + kPi) < 0.001) angle = kPi;
        const dpoint c{click.x, click.y};
        // The line from c to d stands at right angles to the segment, and its crossing with the
        // segment's line is the foot. For a segment from (0,0) to (10,0) and a click at (4,3), d
        // is (4,2) and the foot (4,0).
        const dpoint d{c.x + std::cos(angle - kPi / 2), c.y + std::sin(angle - kPi / 2)};
        uint8_t flags = 0;
        const dpoint f = IntersectLines(a, b, c, d, &flags);
        if (flags & IL_CROSS) foot = ViewPoint{float(f.x), float(f.y)};
    }
    auto *hit = static_cast<gpoint *>(w.hitPoint);
    // Only a point that is in this contour may be edited; its index is written to the undo record
    // later.
    if (hit && e->contour.Index(hit) < 0) hit = nullptr;
    if (!hit) {
        // The old overlay must be erased before the mark moves, because drawing and erasing both
        // go by the current state. The mark is shown only when no point was hit.
        OverlayOff(w);
        w.toolMarkPoint = w.WorldToScreenPoint(foot, side);
        OverlayOn(w);
    }
    POINT_DIALOG &dialog = Kept(pointDialog, pointDialogOwner, w);
    const int16_t result = dialog.Run(&w);
    // The mark is erased while toolMarkPoint still holds its place; only then is the field set
    // back.
    OverlayOff(w);
    w.toolMarkPoint = ViewPoint{-1, -1};
    switch (result) {
    case CMD_OK:
        if (hit) SetPoint(e, hit, dialog.X(), dialog.Y());
        break;
    case kPointInsert:
        InsertBetween(e, dialog.X(), dialog.Y());
        break;
    case kPointDelete:
        // At least two points stay in the contour; with only two left the request just beeps.
        if (hit && e->PointCount() > 2)
            DeletePoint(e, hit);
        else
            ErrorBeep();
        break;
    case kPointCut:
        // An end of an open contour has nothing to cut. Moving an end, the next case, accepts
        // exactly the points refused here.
        if (!hit || e->IsClosed() || !IsEnd(e, hit)) w.InsertPoint(foot.x, foot.y);
        break;
    case kPointMoveEnd:
        if (hit && !e->IsClosed() && IsEnd(e, hit)) {
            w.MovePoint();
            w.UpdateStatusText(1);
            w.DrawItem(UI_EVENT(GWIN_REDRAW_ALL), GWIN_REDRAW_ALL);
        } else {
            ErrorBeep();
        }
        break;
    default:
        break;
    }
    OverlayOn(w);
    return 1;
}

// Moves one point to the given place and records its index and old coordinates. For the end of a
// closed contour both coinciding points are moved, so that it stays closed.
void Tool::SetPoint(CutElement *e, gpoint *p, float x, float y) {
    const Box before = selection.box;
    undoBuffer.Add(MessageText(kTextPointMoved), kUndoPointMoved);
    undoBuffer.WriteLong(e->id);
    // Keeps room for the number of entries, which is patched in once known: 1 for an ordinary
    // point, 2 for the end of a closed contour.
    undoBuffer.Reserve(2);
    int16_t count = 0;
    // The old coordinates must be written before they are overwritten, or undo would have nothing
    // to return to.
    auto entry = [&](gpoint *q) {
        undoBuffer.WriteShort(int16_t(e->contour.Index(q)));
        undoBuffer.WriteFloat(q->x);
        undoBuffer.WriteFloat(q->y);
        q->x = x;
        q->y = y;
        ++count;
    };
    entry(p);
    // The closing point of a closed contour is the first point once more.
    if (e->IsClosed() && IsEnd(e, p))
        entry(p == e->contour.First() ? e->contour.Last() : e->contour.First());
    undoBuffer.Patch(count);
    WriteUndoEnds();
    undoBuffer.CheckWrite();
    documentModified = 1;
    ContourChanged(*e);
    selection.RecalcBox();
    w.RedrawArea(&before, 0);
}

// Puts a new point between the two ends of the hit segment. Does nothing unless both are in this
// contour and next to each other; a missing point counts as index -1 and is turned away by the
// same test.
void Tool::InsertBetween(CutElement *e, float x, float y) {
    gpoint *a = w.hitSegmentStart, *b = w.hitSegmentEnd;
    const int ia = a ? e->contour.Index(a) : -1, ib = b ? e->contour.Index(b) : -1;
    if (ia < 0 || ib < 0 || std::abs(ia - ib) != 1) return;
    const std::vector<gpoint *> before = ContourPoints(*e);
    // The pick may name the ends in either order, so the one with the higher index is the one to
    // insert before. With a at 4 and b at 3, the new point takes index 4 and a moves to 5.
    gpoint *later = ia > ib ? a : b;
    Box changed = e->box;
    auto *p = new gpoint(x, y);
    e->contour.AddBefore(p, later);
    RemapContourLinks(*e, before);
    undoBuffer.Add(MessageText(kTextPointInserted), kUndoPointInserted);
    undoBuffer.WriteLong(e->id);
    // Taken after the insertion, so the record names the place the new point now has.
    undoBuffer.WriteShort(int16_t(e->contour.Index(p)));
    WriteUndoEnds();
    undoBuffer.CheckWrite();
    ContourChanged(*e);
    w.UpdateStatusText(1);
    documentModified = 1;
    // The contour is drawn again with its new point, also where it now reaches further.
    BoxAddBox(changed, e->box);
    w.RedrawArea(&changed, 0);
}

// Unlike SetPoint, this records the whole contour: flags, count, then coordinates and flags of
// each point. It has to be written before the point is taken out.
void Tool::DeletePoint(CutElement *e, gpoint *p) {
    const Box before = e->box;
    undoBuffer.Add(MessageText(kTextPointDeleted), kUndoPointDeleted);
    undoBuffer.WriteLong(e->id);
    undoBuffer.WriteShort(int16_t(e->flags));
    undoBuffer.WriteShort(int16_t(e->contour.Count()));
    for (gpoint *q = e->contour.First(); q; q = q->Next()) {
        undoBuffer.WriteFloat(q->x);
        undoBuffer.WriteFloat(q->y);
        undoBuffer.WriteShort(int16_t(q->flags));
    }
    WriteUndoEnds(2);
    undoBuffer.CheckWrite();
    const std::vector<gpoint *> points = ContourPoints(*e);
    // Either end of a closed contour is its first point: that one goes, and the closing point
    // follows the new first point.
    if (e->IsClosed() && IsEnd(e, p)) p = e->contour.First();
    e->contour.Remove(p);
    // Removing only takes the point out of the chain; freeing it is up to this method.
    delete p;
    e->SyncClosingPoint();
    RemapContourLinks(*e, points);
    ContourChanged(*e);
    // The hit field may still name the point just freed.
    w.hitPoint = nullptr;
    documentModified = 1;
    w.RedrawArea(&before, 0);
    w.UpdateStatusText(1);
}

// Draws one segment for the line tool, or a chain for the polyline tool, where each segment starts
// at the end of the last until tracking reports a negative result. A press on an end of an open
// contour continues that contour.
void Tool::Lines() {
    OverlayOff(w);
    ViewPoint start = Snapped();
    w.editElement = nullptr;
    CutElement *element = nullptr;
    uint16_t colour = 1;
    if (w.PickAt(event, ccode, 0) && w.hitElement && !w.hitElement->IsClosed() &&
        IsEnd(w.hitElement, static_cast<gpoint *>(w.hitPoint))) {
        element = w.hitElement;
        const auto *p = static_cast<gpoint *>(w.hitPoint);
        // The line starts at the point itself, not at the snapped click, so the new segment joins
        // without a gap.
        start = ViewPoint{p->x, p->y};
        // The tracked line takes the layer number, with 0x100 added on the B side: layer 3 there
        // gives 0x103. A new element is tracked in colour 1.
        colour = uint16_t(element->layer | (element->IsBSide() ? 0x100 : 0));
    } else {
        // CreateLine reads the hit point to tell which end to extend, so a pick that does not
        // count must not be left behind.
        w.hitElement = nullptr;
        w.hitPoint = nullptr;
    }
    // Shared by all segments of this press: the first CreateLine opens the undo step and the later
    // ones join it, so a whole polyline is undone at once.
    int16_t undoOpen = 0;
    for (;;) {
        // A copy of the press moved to the start point, because tracking begins at the event's
        // position and the start may lie beside the mouse.
        UI_EVENT from = event;
        const ViewPoint s =
            w.WorldToScreenPoint(start, element ? element->flags & OF_B_SIDE : uint16_t(0));
        from.position.column = int16_t(std::lround(s.x));
        from.position.line = int16_t(std::lround(s.y));
        ViewPoint endPixel{};
        if (w.TrackLine(from, colour, &endPixel) < 0) break;
        const ViewPoint end{w.ScreenToSnappedX(int16_t(endPixel.x)),
                            w.ScreenToSnappedY(int16_t(endPixel.y))};
        // A click without a drag draws nothing.
        if (std::fabs(end.x - start.x) > kMinSegment || std::fabs(end.y - start.y) > kMinSegment) {
            element = CreateLine(w, start.x, start.y, end.x, end.y, element, &undoOpen);
            start = end;
        }
        if (w.drawMode == kToolLine) break;
    }
    w.hitPoint = nullptr;
    OverlayOn(w);
    if (undoOpen) documentModified = 1;
}

void Tool::Rectangle() {
    float x1, y1, x2, y2;
    // With Alt the corners come from a dialog, which is offered the last size: a click at (10,20)
    // and a size of 5 by 5 give (15,25) as the other corner. Otherwise a band is dragged.
    if (event.rawCode & mouse_loop::kAlt) {
        const ViewPoint c = Snapped();
        x1 = c.x, y1 = c.y;
        x2 = x1 + lastRectWidth, y2 = y1 + lastRectHeight;
        if (!RunModal(&w, new DRAW_RECT(&x1, &y1, &x2, &y2))) return;
    } else {
        UI_REGION band{};
        if (!w.TrackRubberBand(event, ccode, band, 1, true)) return;
        x1 = w.ScreenToSnappedX(band.left), y1 = w.ScreenToSnappedY(band.top);
        x2 = w.ScreenToSnappedX(band.right), y2 = w.ScreenToSnappedY(band.bottom);
    }
    CreateRectangle(w, x1, y1, x2, y2);
}

void Tool::Circle() {
    float cx, cy;
    if (event.rawCode & mouse_loop::kAlt) {
        const ViewPoint c = Snapped();
        cx = c.x, cy = c.y;
        // The dialog gets the remembered radii themselves, so what it writes there is offered
        // again next time.
        if (!RunModal(&w, new DRAW_CIRCLE(&cx, &cy, &circleRadiusX, &circleRadiusY))) return;
    } else {
        UI_REGION band{};
        if (!w.TrackRubberBand(event, ccode, band, 1, true)) return;
        const float x1 = w.ScreenToSnappedX(band.left), y1 = w.ScreenToSnappedY(band.top);
        const float x2 = w.ScreenToSnappedX(band.right), y2 = w.ScreenToSnappedY(band.bottom);
        // The band's corners may come in either order; the radii are lengths.
        circleRadiusX = std::fabs(x2 - x1) / 2.0f;
        circleRadiusY = std::fabs(y2 - y1) / 2.0f;
        // The smaller coordinate plus the radius is the centre whichever way the band was drawn:
        // from 12 to 2 the radius is 5 and the centre 7.
        cx = std::fmin(x1, x2) + circleRadiusX;
        cy = std::fmin(y1, y2) + circleRadiusY;
    }
    CreateCircle(w, cx, cy, circleRadiusX, circleRadiusY);
}

// Works every marked corner of the element picked or, when the pick names no element, of the first
// selected object's first element. Beeps when no corner could be changed.
void Tool::Corners(bool rounding) {
    mouse_loop::Pointer(POINTER_TRACK);
    OverlayOff(w);
    w.editElement = nullptr;
    if (w.PickAt(event, ccode, 1)) {
        CutElement *e = w.hitElement;
        if (e) {
            // WorkMarkedCorners goes by this flag alone, so the picked corner is marked like any
            // selected point.
            if (w.hitSegmentStart) w.hitSegmentStart->flags |= PF_SELECTED;
        } else if (SelItem *s = selection.First(); s && s->object) {
            e = static_cast<CutElement *>(s->object->FirstElement());
        }
        bool changed = false;
        if (e && e->PointCount() > 2) {
            const Box before = e->box;
            LayerRecordHold hold;
            // The step is opened before it is known whether a corner fits, since the contour must
            // be recorded unchanged; a press without effect drops it again.
            undoBuffer.Add(MessageText(rounding ? kTextRounding : kTextChamfer),
                           rounding ? kUndoRounding : kUndoChamfer);
            WriteUndoElement(*e);
            WriteUndoEnds(3);
            std::vector<uint32_t> marks;
            changed = WorkMarkedCorners(*e, rounding, marks);
            if (changed) {
                // The centre marks are new elements, so their ids close the record in the same
                // place as the id in WriteNewElement.
                for (uint32_t id : marks)
                    undoBuffer.WriteLong(id);
                WriteUndoEnds();
                undoBuffer.CheckWrite();
                ContourChanged(*e);
                documentModified = 1;
                w.RedrawArea(&before, 0);
            } else {
                // Nothing to undo: the step this press opened goes again.
                undoBuffer.Drop();
            }
        }
        if (!changed) ErrorBeep();
        w.UpdateStatusText(1);
    } else {
        selection.Clear(1);
    }
    OverlayOn(w);
    mouse_loop::Pointer(POINTER_NORMAL);
}

} // namespace

// Adds a segment to the element, or starts a new one when it is null, and returns the element now
// drawn on. A caller with several segments passes undoOpen to keep them in one step; with null
// each call is a step of its own.
CutElement *CreateLine(GWIN &w, float x1, float y1, float x2, float y2, CutElement *element,
                       int16_t *undoOpen) {
    int16_t own = 0;
    if (!undoOpen) undoOpen = &own;
    if (std::fabs(x2 - x1) <= kMinSegment && std::fabs(y2 - y1) <= kMinSegment) {
        ErrorBeep();
        return element;
    }
    if (element && element->IsClosed()) element->flags &= uint16_t(~OF_CLOSED);
    if (!*undoOpen) undoBuffer.Add(MessageText(kTextNewElement), kUndoNewElement);
    if (element) {
        // Only the first segment records the contour as it was; the later ones are covered by that
        // record.
        if (!*undoOpen) {
            WriteUndoElement(*element);
            WriteUndoEnds(4);
            undoBuffer.CheckWrite();
            *undoOpen = 1;
        }
        const std::vector<gpoint *> before = ContourPoints(*element);
        auto *p = new gpoint(x2, y2);
        auto *hit = static_cast<gpoint *>(w.hitPoint);
        if (hit && hit == element->contour.First()) {
            // Drawing backwards from the start: the new point is the start from now on.
            element->contour.AddBefore(p, hit);
            // The next segment of a polyline must again be put before the start, so the hit point
            // moves along with it.
            w.hitPoint = p;
        } else {
            element->contour.Add(p);
            element->Close();
        }
        RemapContourLinks(*element, before);
        selection.Clear(0);
    } else {
        element = NewElement();
        element->AddPoint(x1, y1);
        element->AddPoint(x2, y2);
        AddAndSelect(w, element);
        w.hitElement = element;
        element->contour.Last()->flags |= PF_SELECTED;
        WriteNewElement(element);
        *undoOpen = 1;
    }
    element->RemoveDuplicatePoints();
    ContourChanged(*element);
    w.HighlightElement(element, &w.drawArea, HIGHLIGHT_PLAIN);
    selection.Add(element);
    w.UpdateStatusText(1);
    RefreshMainWindow();
    return element;
}

// The corners may come in any order, but a width or height of exactly zero is refused before
// anything is touched.
void CreateRectangle(GWIN &w, float x1, float y1, float x2, float y2) {
    if (x2 - x1 == 0 || y2 - y1 == 0) {
        ErrorBeep();
        return;
    }
    OverlayOff(w);
    CutElement *e = NewElement();
    e->AddPoint(x1, y1);
    e->AddPoint(x2, y1);
    e->AddPoint(x2, y2);
    e->AddPoint(x1, y2);
    // The first corner is repeated as the closing point, so a rectangle has five points.
    e->AddPoint(x1, y1);
    lastRectHeight = y2 - y1;
    lastRectWidth = x2 - x1;
    if (pos_win *p = PositionWindow()) {
        const float values[6] = {x1, y1, x2, y2, lastRectWidth, lastRectHeight};
        for (int i = 0; i < 6; i++)
            p->e[i] = values[i];
        p->WriteFields();
    }
    AddAndSelect(w, e);
    w.RedrawArea(nullptr, 0);
    undoBuffer.Add(MessageText(kTextNewElement), kUndoNewElement);
    WriteNewElement(e);
    RefreshMainWindow();
    OverlayOn(w);
    documentModified = 1;
}

// Builds a full ellipse when the start and end angles are equal, otherwise an open arc between
// them; equal radii give a circle.
void CreateCircle(GWIN &w, float cx, float cy, float rx, float ry) {
    if (rx == 0 || ry == 0) {
        ErrorBeep();
        return;
    }
    OverlayOff(w);
    const int16_t segments = Segments();
    if (pos_win *p = PositionWindow()) {
        // Centre, width across x, segment count and the two radii, in the order of the window's
        // fields.
        const float values[6] = {cx, cy, 2.0f * rx, float(segments), rx, ry};
        for (int i = 0; i < 6; i++)
            p->e[i] = values[i];
        p->WriteFields();
    }
    CutElement *e = NewElement();
    auto add = [&](double degrees) {
        const double a = degrees / kDegrees;
        e->AddPoint(float(cx + rx * std::cos(a)), float(cy + ry * std::sin(a)));
    };
    const double start = circleStartAngle;
    if (circleStartAngle == circleEndAngle) {
        // Four clockwise segments from 0 give steps of -90, hence points at 0, -90, -180 and -270.
        // The closing point is copied from the first rather than computed, so the two agree
        // exactly.
        const double step = (circleClockwise ? -360.0 : 360.0) / segments;
        for (int i = 0; i < segments; i++)
            add(start + i * step);
        e->AddPoint(e->contour.First()->x, e->contour.First()->y);
    } else {
        double end = circleEndAngle;
        // The end is shifted by a full turn so that the sweep has the wanted sense: clockwise from
        // 30 to 300 becomes 30 to -60, a sweep of -90.
        if (circleClockwise && start < end) end -= 360.0;
        if (!circleClockwise && end < start) end += 360.0;
        // The segments divide the arc; its last point is the end angle itself.
        const double step = (end - start) / segments;
        for (int i = 0; i < segments; i++)
            add(start + i * step);
        add(end);
    }
    AddAndSelect(w, e);
    undoBuffer.Add(MessageText(kTextNewElement), kUndoNewElement);
    WriteNewElement(e);
    w.RedrawArea(nullptr, 0);
    RefreshMainWindow();
    OverlayOn(w);
    documentModified = 1;
}

// Replaces a corner by an arc touching both its sides. Every reason to refuse is tested before the
// first change, so false means that the contour is untouched and no centre mark was made.
bool RoundCorner(CutElement &element, gpoint *c, std::vector<uint32_t> &centreMarks) {
    gpoint *prev = element.contour.PrevWrapped(c), *next = element.contour.NextWrapped(c);
    const double r = std::fabs(double(roundingRadius));
    if (!prev || !next || r == 0) return false;
    const double cx = c->x, cy = c->y;
    const double dN = std::hypot(next->x - cx, next->y - cy);
    const double dP = std::hypot(prev->x - cx, prev->y - cy);
    const double aN = Direction(next->x - cx, next->y - cy);
    const double aP = Direction(prev->x - cx, prev->y - cy);
    // The sum of two equally long vectors along the sides points midway between them, into the
    // corner.
    const double bisector =
        Direction(10 * std::cos(aN) + 10 * std::cos(aP), 10 * std::sin(aN) + 10 * std::sin(aP));
    // Half the angle between the sides. A difference taken the long way round does no harm, as the
    // absolute values below even it out: 135 degrees gives the same lengths as 45.
    const double h = std::fabs(aN - aP) / 2;
    // A corner within 5 degrees of straight is no corner.
    if (std::fabs(std::fabs(h * kDegrees) - 90.0) <= 5.0) return false;
    // Distance from the corner to where the arc touches each side. With radius 5 at a right angle
    // it is 5, and the centre lies about 7.07 from the corner. Sides folded onto each other give
    // an infinite distance, which the next test refuses.
    const double t = std::fabs(r / std::tan(h));
    if (t > dN || t > dP) return false;
    const double d = std::fabs(r / std::sin(h));
    const double mx = cx + d * std::cos(bisector), my = cy + d * std::sin(bisector);
    if (roundingMarkCentre == 1) {
        CutElement *mark = NewCutElementOnCurrentLayer();
        // The mark takes the element's layer instead of the current one, and this must be set
        // before UseLayer.
        mark->layer = element.layer;
        mark->UseLayer();
        mark->AddPoint(float(mx), float(my));
        mark->Close();
        (drawingWindow && drawingWindow->objectList ? drawingWindow->objectList : &elementList)
            ->Add(mark);
        centreMarks.push_back(mark->id);
    }
    // The first touching point lies towards the previous point and the second towards the next, so
    // the arc follows the contour's order.
    const double g1x = cx + t * std::cos(aP), g1y = cy + t * std::sin(aP);
    const double g2x = cx + t * std::cos(aN), g2y = cy + t * std::sin(aN);
    double s = DegreesOf(g1x - mx, g1y - my);
    double e = DegreesOf(g2x - mx, g2y - my);
    // Takes the short way round. From 350 to 80 the difference is 270, so the start becomes -10
    // and the arc sweeps 90 degrees upwards.
    if (std::fabs(s - e) > 180) {
        if (s > 180)
            s -= 360;
        else
            e -= 360;
    }
    const std::vector<gpoint *> before = ContourPoints(element);
    // Each new point goes in before this one, so the points end up in the order they are made.
    gpoint *follower = c->Next();
    // The corner point is kept and becomes the start of the arc, so pointers to it, such as the
    // caller's first point, stay valid.
    c->x = float(g1x);
    c->y = float(g1y);
    c->flags &= uint16_t(~PF_SELECTED);
    auto arcPoint = [&](double degrees) {
        const double a = degrees / kDegrees;
        element.contour.AddBefore(NewPoint(mx + r * std::cos(a), my + r * std::sin(a)), follower);
    };
    // Both touching points are left out of the stepping. From -10 to 80 it makes 17 points, from
    // -5 to 75, and the exact end point is added after them.
    if (s < e)
        for (double a = s + kArcStep; a < e; a += kArcStep)
            arcPoint(a);
    else
        for (double a = s - kArcStep; a > e; a -= kArcStep)
            arcPoint(a);
    element.contour.AddBefore(NewPoint(g2x, g2y), follower);
    // If the corner was the first point of a closed contour, it has just moved and the closing
    // point has to follow.
    element.SyncClosingPoint();
    RemapContourLinks(element, before);
    return true;
}

// Cuts a corner off with a straight line: the corner point moves back along the side to the
// previous point, and one new point is set on the side to the next. False leaves the contour
// unchanged.
bool ChamferCorner(CutElement &element, gpoint *c) {
    gpoint *prev = element.contour.PrevWrapped(c), *next = element.contour.NextWrapped(c);
    if (!prev || !next) return false;
    const double cx = c->x, cy = c->y;
    const double dN = std::hypot(next->x - cx, next->y - cy);
    const double dP = std::hypot(prev->x - cx, prev->y - cy);
    const double aN = Direction(next->x - cx, next->y - cy);
    const double aP = Direction(prev->x - cx, prev->y - cy);
    // A starts out on the side to the previous point and stays there on a tie. With that side at
    // 90 degrees and the next at 0, the next side is nearer to horizontal and gets A.
    double lN = chamferLengthB, lP = chamferLengthA;
    // Length A goes on the side nearer to horizontal.
    if (std::fabs(std::fabs(aP) - kPi / 2) < std::fabs(std::fabs(aN) - kPi / 2))
        lN = chamferLengthA, lP = chamferLengthB;
    // A length equal to the whole side is still accepted.
    if (lN <= 0 || lP <= 0 || dN < lN || dP < lP) return false;
    const std::vector<gpoint *> before = ContourPoints(element);
    gpoint *follower = c->Next();
    c->x = float(cx + lP * std::cos(aP));
    c->y = float(cy + lP * std::sin(aP));
    c->flags &= uint16_t(~PF_SELECTED);
    element.contour.AddBefore(NewPoint(cx + lN * std::cos(aN), cy + lN * std::sin(aN)), follower);
    element.SyncClosingPoint();
    RemapContourLinks(element, before);
    return true;
}

// Works the marked corners one after another, so each is measured against the sides its
// predecessors left. Returns true when at least one was changed, and collects the ids of centre
// marks for the undo record.
bool WorkMarkedCorners(CutElement &element, bool rounding, std::vector<uint32_t> &centreMarks) {
    gpoint *first = element.contour.First(), *last = element.contour.Last();
    if (!first) return false;
    const bool closed = element.IsClosed();
    // The loop stops before the closing point, so a mark there would be missed; it is handed to
    // the first point, which is the same corner.
    if (closed && last != first && (last->flags & PF_SELECTED)) {
        last->flags &= uint16_t(~PF_SELECTED);
        first->flags |= PF_SELECTED;
    }
    bool changed = false;
    for (gpoint *p = first; p && !(closed && p == last);) {
        // Fetched before the corner is worked, because new points go in between; the walk skips
        // them.
        gpoint *follower = p->Next();
        // The ends of an open contour have one side only.
        const bool end = !closed && (p == first || p == last);
        if ((p->flags & PF_SELECTED) && !end &&
            (rounding ? RoundCorner(element, p, centreMarks) : ChamferCorner(element, p)))
            changed = true;
        p = follower;
    }
    return changed;
}

// Returns 1 when the press was taken and 0 when the active mode is none of these tools. A right
// press opens the point dialog whatever the mode.
int EDITOR_GWIN::DrawingToolMouse(const UI_EVENT &event, EVENT_TYPE logicalCode) {
    Tool tool(*this, event, logicalCode);
    if (logicalCode == KIT_EVENT_RIGHT_DOWN) return tool.RightClick();
    switch (drawMode) {
    case kToolLine:
    case kToolPolyline:
        tool.Lines();
        return 1;
    case kToolRectangle:
        tool.Rectangle();
        return 1;
    case kToolCircle:
        tool.Circle();
        return 1;
    case kToolRounding:
    case kToolChamfer:
        tool.Corners(drawMode == kToolRounding);
        return 1;
    default:
        return 0;
    }
}

int EDITOR_GWIN::MultiPointInput(const UI_EVENT &, EVENT_TYPE logicalCode) {
    if (logicalCode != KIT_EVENT_RIGHT_DOWN) return 0;
    MULTI_POINT_DIALOG &dialog = Kept(multiPointDialog, multiPointDialogOwner, *this);
    // The dialog may move points, so the area to redraw must be noted before it runs.
    const Box before = selection.box;
    OverlayOff(*this);
    if (dialog.Run(this) == CMD_OK) {
        selection.RecalcBox();
        RedrawArea(&before, 0);
    }
    OverlayOn(*this);
    return 1;
}
