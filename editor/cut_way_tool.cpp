// The cut-way tool's clicks: the lead-ins and lead-outs, the links into inner contours, the
// layers' start and end points and the contours' start points and directions are edited with
// the mouse. Every edit marks the drawing modified; the start point and the direction of a
// contour are undo steps. A click that meets nothing it can work on beeps.
#include "editor/cut_way_tool.h"

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/layer.h"
#include "document/message_table.h"
#include "document/undo.h"
#include "ui/cut_parameter_dialogs.h"
#include "ui/error_win.h"
#include "ui/mouse_device.h"
#include "ui/pointer_images.h"
#include "view/drawing_window.h"
#include "view/view_flags.h"

namespace {

// One mouse click becomes at most one edit. CutWayClick selects a helper from the button and the
// held modifier key; the helper's pick or hit test fills the window's hit fields, and the helper
// reads from them which element, point, path or layer to change. These fields point straight at
// list nodes that an edit may delete, so CutWayClick clears them after the helper returns and
// before it repaints. Helpers test what was hit before they change anything. CutWayHover uses the
// same kind of pick but edits nothing.
constexpr int kTextNewStartPoint = 222;
constexpr int kTextReversed = 223;
constexpr int16_t kUndoStartPoint = 6;
constexpr int16_t kLinkedKerfPoints = HIT_KERF | HIT_LINKED_ONLY;

void ClearHits(GWIN &w) {
    w.hitSegmentStart = w.hitSegmentEnd = nullptr;
    w.hitPoint = nullptr;
    w.hitElement = nullptr;
}

void Overlay(GWIN &w, EVENT_TYPE code) {
    w.DrawItem(UI_EVENT(code), code);
}

void Modified() {
    documentModified = 1;
}

// Makes a new node that belongs to no list yet, so it can be added to a path while the original
// stays in its contour.
gpoint *Copy(const gpoint *p) {
    auto *c = new gpoint(p->x, p->y);
    c->flags = p->flags;
    c->link = p->link;
    return c;
}

// A kerf path counts as present once it has a first point; until then the contour stands in for
// it.
const P_LIST &KerfOrContour(const CutElement *e) {
    return e->kerfPath.First() ? e->kerfPath : e->contour;
}

// The layer point the hit names, as an index into its record's points; -1 for none.
int LayerPointIndex(const GWIN &w) {
    if (!w.hitLayer || !w.hitPoint) return -1;
    // The comparison is by address, not by position, so two layer points lying on the same spot
    // are still told apart. Indices 0 and 1 form one pair, 2 and 3 the other.
    for (int i = 0; i < 4; ++i)
        if (w.hitPoint == &w.hitLayer->referencePoints[i]) return i;
    return -1;
}

// The x coordinate alone decides. The exact comparison works because NewPathOrLayerPoint writes -1
// and a float holds that value exactly.
bool IsUnset(const gpoint &p) {
    return p.x == -1.0f;
}

// Right + Ctrl: the element is entered from nowhere any more, and its path is emptied.
void Unlink(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode) {
    // The contour pick comes first; only when it finds no element does the general hit test run,
    // and then bit 0 of hitContour tells the lead-out from the lead-in.
    if (w.PickAt(event, ccode, 1) && w.hitElement)
        w.hitContour = 0; // a contour hit names the lead-in
    else
        w.HitTestAt(event);
    CutElement *e = w.hitElement;
    if (!e) {
        ErrorBeep();
        return;
    }
    // The hit points may belong to the path that is emptied below, so they are forgotten first.
    // The element is kept in e, and hitContour is not touched by ClearHits and is still needed.
    ClearHits(w);
    // Erased while the path still has its points, before Destroy takes them away.
    Overlay(w, GWIN_ERASE_OVERLAY);
    // A contour point names the element it leads into by id, so the whole list is searched; a link
    // left behind would lead to an emptied path.
    if (w.objectList)
        for (Element *o = w.objectList->FirstElement(); o; o = o->NextElement())
            for (gpoint *p = o->contour.First(); p; p = p->Next())
                if (p->link == e->id) p->link = 0;
    ((w.hitContour & 0x01) ? e->leadOut : e->leadIn).Destroy();
    Modified();
}

void Reverse(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode) {
    if (!w.PickAt(event, ccode, 1) || !w.hitElement) {
        ErrorBeep();
        return;
    }
    CutElement *e = w.hitElement;
    // The contour is reversed before the undo step is written, so a refusal leaves no step behind.
    if (!e->Reverse()) {
        ErrorBeep();
        return;
    }
    undoBuffer.Add(MessageText(kTextReversed), UNDO_REVERSED);
    undoBuffer.WriteLong(e->id);
    undoBuffer.WriteLong(0);
    undoBuffer.CheckWrite();
    Modified();
}

void ToggleStop(GWIN &w, const UI_EVENT &event) {
    w.HitTestAt(event);
    auto *p = static_cast<gpoint *>(w.hitPoint);
    // Only inner points qualify: the first and the last point of a path each lack a neighbour.
    if (!w.hitPointList || !p || !p->Previous() || !p->Next()) {
        ErrorBeep();
        return;
    }
    // The flag is flipped, so the same click on a stop point removes the stop.
    p->flags ^= PF_STOP;
    Modified();
}

// What was hit decides the result: the path but no point empties it, an inner point is deleted,
// the last point resets the path's first point to the end of the kerf path, and a point without a
// predecessor rebuilds the path at the start of the kerf path.
void ShortenPath(GWIN &w, const UI_EVENT &event) {
    w.HitTestAt(event);
    P_LIST *list = w.hitPointList;
    if (!list) {
        ErrorBeep();
        return;
    }
    auto *p = static_cast<gpoint *>(w.hitPoint);
    CutElement *e = w.hitElement;
    if (!p) {
        list->Destroy();
    } else if (p->Previous() && p->Next()) {
        // The point is unlinked before it is deleted, so the list never refers to a freed node.
        list->Remove(p);
        delete p;
    } else if (p->Previous()) {
        if (gpoint *k = KerfOrContour(e).Last()) {
            gpoint *first = list->First();
            // Copied field by field, which leaves the node's place in its own list alone.
            first->x = k->x;
            first->y = k->y;
            first->flags = k->flags;
            first->link = k->link;
        }
    } else {
        list->Destroy();
        if (gpoint *k = KerfOrContour(e).First()) {
            // Two copies of the same point give the path both a start and an end, with no length
            // between them.
            list->Add(Copy(k));
            list->Add(Copy(k));
        }
    }
    Modified();
}

void NewPathOrLayerPoint(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode) {
    if (w.PickAt(event, ccode, kLinkedKerfPoints) && w.hitElement) {
        CutElement *e = w.hitElement;
        auto *p = static_cast<gpoint *>(w.hitPoint);
        // A path may start only where the contour point leads nowhere yet.
        if (!p || GWIN::JoinedPoint(e, p)->link) {
            ErrorBeep();
            return;
        }
        w.InputPointList(e, p, nullptr);
        return;
    }
    w.HitTestAt(event);
    const int i = LayerPointIndex(w);
    if (i < 0) {
        ErrorBeep();
        return;
    }
    gpoint *r = w.hitLayer->referencePoints;
    // Clearing bit 0 gives the first index of the pair. A click on point 3 moves its position to
    // point 2 and then unsets 3; a click on point 2 leaves 2 where it is and unsets 3.
    const int pair = i & ~1;
    if (i & 1) {
        r[pair].x = r[i].x;
        r[pair].y = r[i].y;
    }
    r[pair + 1] = gpoint(-1, -1);
    Modified();
}

void StartPoint(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode) {
    if (!w.PickAt(event, ccode, 1) || !w.hitElement) {
        ErrorBeep();
        return;
    }
    CutElement *e = w.hitElement;
    const int index = e->contour.Index(w.hitSegmentStart);
    // Index 0 is already the start of the contour, so the click ends quietly, with no beep and no
    // undo step.
    if (index <= 0) return;
    if (!e->SetStartPoint(index)) {
        ErrorBeep();
        return;
    }
    undoBuffer.Add(MessageText(kTextNewStartPoint), kUndoStartPoint);
    undoBuffer.WriteLong(e->id);
    undoBuffer.WriteShort(int16_t(index));
    undoBuffer.CheckWrite();
}

void AddPointOrCompletePair(GWIN &w, const UI_EVENT &event) {
    w.HitTestAt(event);
    P_LIST *list = w.hitPointList;
    // A segment without a point means the click fell between two points, so a new point belongs
    // there.
    if (list && w.hitSegmentStart && w.hitSegmentEnd && !w.hitPoint) {
        float x = w.pickPoint.x, y = w.pickPoint.y;
        // The 3D view shows a side shifted by its tower offsets; subtracting them turns the picked
        // position back into drawing coordinates.
        if (viewFlags & VIEW_3D) {
            const EbenenCfg *layer = w.hitElement ? layerList.Find(w.hitElement->layer) : nullptr;
            x -= w.TowerOffsetX(uint16_t(w.drawSide), layer);
            y -= w.TowerOffsetY(uint16_t(w.drawSide), layer);
        }
        if (list->First()) {
            list->AddBefore(new gpoint(x, y), w.hitSegmentEnd);
        } else {
            // An empty path has no nodes to insert between, so it gets three at once: the
            // segment's start, the clicked position and the segment's end.
            list->Add(new gpoint(w.hitSegmentStart->x, w.hitSegmentStart->y));
            list->Add(new gpoint(x, y));
            list->Add(new gpoint(w.hitSegmentEnd->x, w.hitSegmentEnd->y));
        }
        Modified();
        return;
    }
    const int i = LayerPointIndex(w);
    if (i < 0) {
        ErrorBeep();
        return;
    }
    gpoint *r = w.hitLayer->referencePoints + (i & ~1);
    // The missing point of the pair is set to the position of the other one. When both are set,
    // nothing changes and the document is not marked modified.
    if (IsUnset(r[1])) {
        r[1].x = r[0].x;
        r[1].y = r[0].y;
    } else if (IsUnset(r[0])) {
        r[0].x = r[1].x;
        r[0].y = r[1].y;
    } else {
        return;
    }
    Modified();
}

void DragOrNewPath(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode) {
    w.HitTestAt(event);
    // An empty path can still be hit by its segment. There is no point to drag, so its course is
    // entered between the segment's two ends.
    if (w.hitPointList && !w.hitPointList->First()) {
        if (!w.hitSegmentStart || !w.hitSegmentEnd || !w.hitElement) {
            ErrorBeep();
            return;
        }
        w.InputPointList(w.hitElement, w.hitSegmentStart, w.hitSegmentEnd);
        return;
    }
    auto *p = static_cast<gpoint *>(w.hitPoint);
    // Only the first or last point of a path is handed to the drag by name; for inner points,
    // layer points and segments null is passed.
    const bool end = p && w.hitPointList && (!p->Previous() || !p->Next());
    if (w.hitPoint || w.hitSegmentStart)
        w.DragPickedPoint(event, ccode, end ? p : nullptr);
    else
        ErrorBeep(); // nothing of the cut way there
}

} // namespace

void CutWayClick(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode) {
    w.SetPickPoint(event.position.column, event.position.line);
    w.hitElement = nullptr;
    // Bit 0x0100 of the raw code also counts as left, so a right-button event that carries it is
    // handled as a left click.
    const bool left = ccode == KIT_EVENT_LEFT_DOWN || (event.rawCode & 0x0100);
    const RAW_CODE raw = event.rawCode;
    // When several keys are held, the order of the tests below decides: Ctrl before Alt, Alt
    // before Shift.
    const bool ctrl = raw & 0x0004, alt = raw & 0x0008, shift = raw & 0x0003;
    const EVENT_TYPE code = left ? KIT_EVENT_LEFT_DOWN : KIT_EVENT_RIGHT_DOWN;
    if (!left) {
        if (ctrl)
            Unlink(w, event, code);
        else if (alt)
            Reverse(w, event, code);
        else if (shift)
            ToggleStop(w, event);
        else
            ShortenPath(w, event);
    } else if (ctrl) {
        NewPathOrLayerPoint(w, event, code);
    } else if (alt) {
        StartPoint(w, event, code);
    } else if (shift) {
        AddPointOrCompletePair(w, event);
    } else {
        DragOrNewPath(w, event, code);
    }
    // The edits changed what the overlay shows: the area is painted afresh, overlay included.
    ClearHits(w);
    Overlay(w, GWIN_REDRAW_ALL);
}

bool CutWayHover(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode) {
    if (w.toolWord != TW_CUT_WAY || (event.rawCode & 0x0300) || !(event.rawCode & 0x000C))
        return false;
    w.SetPickPoint(event.position.column, event.position.line);
    if (!w.PickAt(event, ccode, kLinkedKerfPoints) || !w.hitElement || !w.hitPoint) return false;
    gpoint *stands = GWIN::JoinedPoint(w.hitElement, static_cast<gpoint *>(w.hitPoint));
    // Over a point that already has a link, the pointer image changes only with Alt, yet the event
    // still counts as handled.
    if (!stands->link || (event.rawCode & 0x0008)) ShowPointerImage(POINTER_POSITION);
    ClearHits(w);
    return true;
}
