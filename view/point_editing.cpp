// Operations of the drawing window on single points of a contour: dragging an end point of an
// open contour onto an end point, which closes the contour or joins it with another one, and
// cutting a contour at a point, which opens a closed contour there or splits an open one in two.
// Each is one undo step whose records are written before the change.
#include "view/contour_edits.h"

#include <vector>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/group.h"
#include "document/layer.h"
#include "document/message_table.h"
#include "document/selection.h"
#include "document/undo.h"
#include "platform/kit/display.h"
#include "ui/error_win.h"
#include "view/drawing_window.h"
#include "view/mouse_loops.h"
#include "view/view_palettes.h"
#include "view/view_state.h"

namespace {

// Joins, closes and cuts contours by moving their points between lists. MovePoint and InsertPoint
// both start from the hit members that an earlier pick left, write the old state to undoBuffer,
// relink the points, and then let RemapContourLinks and ContourChanged bring paths and boxes up to
// date. The order matters: the point list for the remapping is taken before points move, and
// CheckWrite follows the last record of the step.
constexpr int16_t kUndoContourCut = 20;
constexpr int kTextContourCut = 214;
constexpr int16_t kUndoContourJoined = 21;
constexpr int kTextContourJoined = 215;
// Object flag that neither half of a split keeps.
constexpr uint16_t kSplitClears = 0x0400;

// The null test matters for an empty contour, whose missing first point would otherwise equal a
// null p.
bool IsEnd(const CutElement *e, const gpoint *p) {
    return p && (p == e->contour.First() || p == e->contour.Last());
}

} // namespace

// The zeros are part of the layout of an undo step, so their number and place must agree with what
// reads the step back.
void WriteUndoEnds(int n) {
    for (int i = 0; i < n; i++)
        undoBuffer.WriteLong(0);
}

// Records the element as it stands at the call, so it has to run before the first change to it.
void WriteUndoElement(CutElement &element) {
    undoBuffer.WriteLong(element.id);
    WriteObjectRecord(undoBuffer, &element, false);
}

// The list holds the pointers, not copies. It keeps the old order after points have moved, but an
// entry must not be followed once its point is deleted.
std::vector<gpoint *> ContourPoints(const Element &element) {
    std::vector<gpoint *> points;
    points.reserve(size_t(element.contour.Count()));
    for (gpoint *p = element.contour.First(); p; p = p->Next())
        points.push_back(p);
    return points;
}

// before is the order ahead of the edit and element.contour the one after it, so this belongs
// after the last point has been added or removed.
void RemapContourLinks(CutElement &element, const std::vector<gpoint *> &before) {
    RemapPathLinks(element.kerfPath, before, element.contour);
    RemapPathLinks(element.projectedPath, before, element.contour);
}

// The boxes are renewed from the inside out, element, then its groups, then the list, so that each
// outer box can build on inner ones that are already right.
void ContourChanged(Element &element) {
    element.flags |= OF_CHANGED | OF_BOX_CHANGED;
    element.RecalcBox();
    for (Gruppe *g = element.parent; g; g = g->parent)
        g->RecalcBox();
    elementList.RecalcBox();
}

// Runs its own event loop until a drop succeeds or the drag is cancelled. The result tells whether
// the pointer moved during the drag, not whether the contour changed.
int GWIN::MovePoint() {
    CutElement *moved = hitElement;
    auto *dragged = static_cast<gpoint *>(hitPoint);
    // The hit point may belong to another list or be left from an earlier pick, so it must be
    // found in this contour. A lone point has no neighbour to hold the rubber line and is refused
    // below.
    if (!moved || !dragged || moved->contour.Index(dragged) < 0) return 0;
    gpoint *other = dragged->Next() ? dragged->Next() : dragged->Previous();
    if (!other) return 0;
    const uint16_t side = moved->flags & OF_B_SIDE;
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    ViewPoint s = ContourPointToScreen(*dragged, side);
    const ViewPoint n = ContourPointToScreen(*other, side);
    mouse_loop::PointerTo(int(s.x), int(s.y));
    const UI_PALETTE palette = XorLayerPalette(moved->layer, int16_t(side));
    int shown = 0;
    int16_t lastX = int16_t(s.x), lastY = int16_t(s.y);
    // The line is exclusive-or, so a second call with the same s removes it. s is captured by
    // reference: the old line has to be removed before s changes.
    auto rubber = [&] {
        if (display) ViewLineFloat(screenID, s.x, s.y, n.x, n.y, &palette, 1, true, &drawArea);
    };
    const bool wasLast = dragged == moved->contour.Last();

    // The drop at the event's place: true when it closed or joined the contour.
    auto drop = [&](const UI_EVENT &at) {
        // The first pick runs with editElement set to the dragged contour and looks for a
        // different one; the second pick below, without it, looks for the contour's own other end.
        editElement = moved;
        PickAt(at, KIT_EVENT_LEFT_DOWN, 0);
        editElement = nullptr;
        CutElement *target = hitElement;
        auto *onto = static_cast<gpoint *>(hitPoint);
        if (target) {
            // Once another element was hit, the drop is decided here. It must be open, in the same
            // layer and group, and hit at an end; otherwise the drag goes on.
            if (target == moved || target->IsClosed() || target->layer != moved->layer ||
                target->parent != moved->parent || !IsEnd(target, onto))
                return false;
            selection.Clear(1);
            LayerRecordHold hold;
            undoBuffer.Add(MessageText(kTextContourJoined), kUndoContourJoined);
            WriteUndoElement(*target);
            WriteUndoEnds();
            WriteUndoElement(*moved);
            WriteUndoEnds();
            const std::vector<gpoint *> before = ContourPoints(*target);
            const bool ontoLast = onto == target->contour.Last();
            // The dragged point would double the end it was dropped on, so it goes and its
            // neighbour follows that end directly.
            moved->contour.Remove(dragged);
            delete dragged;
            hitPoint = nullptr;
            // E's remaining points in the order they join T: T's end continues into the point
            // that lay next to the dragged one.
            std::vector<gpoint *> points = ContourPoints(*moved);
            for (gpoint *p : points)
                moved->contour.Remove(p);
            // Take T = 1,2,3 and the dragged contour a,b,c. Dropping a on 3 appends b,c as they
            // are. Dropping c on 3 leaves a,b, which must be turned to give 1,2,3,b,a. Dropping c
            // on 1 gives a,b,1,2,3 without turning.
            const bool reversed = ontoLast == wasLast;
            if (reversed) points = std::vector<gpoint *>(points.rbegin(), points.rend());
            if (ontoLast) {
                for (gpoint *p : points)
                    target->contour.Add(p);
            } else {
                // first stays fixed while the points are put before it one by one, which keeps
                // their order.
                gpoint *first = target->contour.First();
                for (gpoint *p : points)
                    target->contour.AddBefore(p, first);
            }
            RemapContourLinks(*target, before);
            // Every pointer to the absorbed element known here has to go before it is deleted; the
            // selection was already cleared above.
            if (pickedElementA == moved) pickedElementA = nullptr, pickedPointA = nullptr;
            if (pickedElementB == moved) pickedElementB = nullptr, pickedPointB = nullptr;
            if (currentObject == moved) currentObject = nullptr;
            if (objectList) objectList->Remove(moved);
            delete moved;
            PurgeLayersInto(undoBuffer);
            WriteUndoEnds();
            undoBuffer.CheckWrite();
            ContourChanged(*target);
            hitElement = target;
            selection.Add(target);
            UpdateStatusText(1);
            documentModified = 1;
            return true;
        }
        PickAt(at, KIT_EVENT_LEFT_DOWN, 0);
        onto = static_cast<gpoint *>(hitPoint);
        // Dropped back on itself, the point closes nothing.
        if (hitElement != moved || onto == dragged || !IsEnd(moved, onto) ||
            moved->PointCount() <= 3)
            return false;
        undoBuffer.Add(MessageText(kTextContourJoined), kUndoContourJoined);
        WriteUndoElement(*moved);
        WriteUndoEnds(4);
        undoBuffer.CheckWrite();
        // The point is kept and laid on the other end, because a closed contour ends with a repeat
        // of its first point. Four points thus make a triangle; with three, only two corners would
        // remain, so those are refused.
        const gpoint *end = wasLast ? moved->contour.First() : moved->contour.Last();
        dragged->x = end->x;
        dragged->y = end->y;
        dragged->flags = end->flags;
        dragged->link = end->link;
        moved->flags |= OF_CLOSED;
        moved->SyncClosingPoint();
        ContourChanged(*moved);
        documentModified = 1;
        return true;
    };

    for (;;) {
        UI_EVENT e;
        const EVENT_TYPE code = NextEvent(e);
        if (code == KIT_EVENT_RIGHT_DOWN || code == KIT_EVENT_CANCEL) break;
        // The screen has no more input to give.
        if (code == mouse_loop::kReleaseCode && e.type == KIT_EVENT_MOUSE && e.rawCode == 0) break;
        if (code == KIT_EVENT_LEFT_DOWN) {
            // A refused drop only beeps; the rubber line stays and the operator can try another
            // place.
            if (drop(e)) break;
            ErrorBeep();
            continue;
        }
        if (e.type != KIT_EVENT_MOUSE) continue;
        if (e.position.column == lastX && e.position.line == lastY) continue;
        lastX = e.position.column, lastY = e.position.line;
        // On the first movement the old segment is painted over in the background colour, and the
        // rubber line is drawn once at its starting place. The removal that follows needs that
        // line; without it, it would draw one instead.
        if (!shown && display) {
            ViewLineFloat(screenID, s.x, s.y, n.x, n.y, &backgroundLinePalette, 1, false,
                          &drawArea);
            rubber();
        }
        if (!shown) shown = 1;
        rubber();
        s = {float(lastX), float(lastY)};
        rubber();
    }
    editElement = nullptr;
    return shown;
}

// Cuts at the hit point, or at a new point (x, y) on the hit segment. The result is 0 on every
// path and does not tell whether a cut was made.
int GWIN::InsertPoint(float x, float y) {
    CutElement *element = hitElement;
    auto *point = static_cast<gpoint *>(hitPoint);
    if (!element) return 0;
    // A point from another list is dropped here, and the cut falls back to the hit segment.
    if (point && element->contour.Index(point) < 0) point = nullptr;
    const int a = element->contour.Index(hitSegmentStart);
    const int b = element->contour.Index(hitSegmentEnd);
    if (!point && (!hitSegmentStart || !hitSegmentEnd || a < 0 || b < 0)) return 0;
    undoBuffer.Add(MessageText(kTextContourCut), kUndoContourCut);
    WriteUndoElement(*element);
    WriteUndoEnds();
    if (!point) {
        const std::vector<gpoint *> before = ContourPoints(*element);
        point = new gpoint(x, y);
        // The new point goes before the later end of the segment: between indexes 3 and 4 it is
        // put before 4, whichever of them is the start.
        element->contour.AddBefore(point, a > b ? hitSegmentStart : hitSegmentEnd);
        RemapContourLinks(*element, before);
        hitPoint = point;
    }
    selection.Clear(0);
    // A closed contour stays one element: its start moves to the cut and the closed flag goes,
    // which leaves the repeat as the second end. In a square of five stored points, a cut at index
    // 4 means 4 % 4 = 0, the first point.
    if (element->IsClosed()) {
        // The closing point is the first point once more.
        element->SetStartPoint(element->contour.Index(point) % element->PointCount());
        element->flags &= uint16_t(~OF_CLOSED);
        hitPoint = nullptr;
        WriteUndoEnds(3);
        ContourChanged(*element);
    } else {
        WriteUndoEnds(2);
        CutElement *half = NewCutElement();
        half->layer = element->layer;
        // The flags are settled on the old element first, because the new half copies them.
        element->flags |= OF_CHANGED;
        element->flags &= uint16_t(~kSplitClears);
        half->flags = element->flags;
        half->UseLayer();
        // The new half has no earlier state to record, so only its id goes into the step.
        undoBuffer.WriteLong(half->id);
        // Taken while all points are still in the old element, so that the remapping can tell
        // which ones have left.
        const std::vector<gpoint *> before = ContourPoints(*element);
        auto *copy = new gpoint(point->x, point->y);
        copy->flags = point->flags;
        copy->link = point->link;
        half->contour.Add(copy);
        // Cutting 1,2,3,4 at 3 leaves 1,2,3 and gives the new half a copy of 3 followed by the
        // original 4. Both halves need the cut point as an end.
        while (gpoint *p = point->Next()) {
            element->contour.Remove(p);
            half->contour.Add(p);
        }
        half->Close();
        if (objectList) objectList->Add(half);
        RemapContourLinks(*element, before);
        ContourChanged(*element);
        hitPoint = nullptr;
    }
    WriteUndoEnds();
    undoBuffer.CheckWrite();
    selection.Clear(1);
    documentModified = 1;
    return 0;
}
