// Point reduction and its dialog.
#include "editor/point_reduction.h"

#include "document/element.h"
#include "document/group.h"
#include "document/message_table.h"
#include "document/selection.h"
#include "document/undo.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/window_manager.h"
#include "ui/run_modal.h"

#include <cmath>

// Thins the contours of the selected objects in two passes: the first marks the points to go with
// PF_SELECTED, the second writes each element that has a mark to the undo buffer and then removes
// its marked points. Marking everything first lets the command stop without an undo step when no
// point goes. The dialog and the marking share the three settings below, which the dialog
// overwrites on OK, so it has to run before the reduction. ReducePointsCommand keeps that order
// and ends with the redraw.
uint8_t reductionCriterion = REDUCE_BY_DIRECTION;
float reductionAngle = 1.0f;
float reductionDistance = 0.1f;

namespace {

constexpr int16_t kUndoContoursReplaced = 19;
constexpr int kUndoText = 224;

constexpr uint16_t kByDirection = 380;
constexpr uint16_t kByDistance = 381;
constexpr uint16_t kAngleField = 260;
constexpr uint16_t kDistanceField = 225;

// Direction of the vector from a to b in degrees; a zero vector points at 0.
float Direction(const gpoint &a, const gpoint &b) {
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    if (dx == 0 && dy == 0) return 0.0f;
    return float(std::atan2(dy, dx) * 180.0 / M_PI);
}

float Distance(const gpoint &a, const gpoint &b) {
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    return float(std::sqrt(dx * dx + dy * dy));
}

// Old marks are wiped first because the marking functions only add PF_SELECTED; a point selected
// earlier would otherwise be removed along with the others.
bool MarkElement(Element *e) {
    for (gpoint *p = e->contour.First(); p; p = p->Next())
        p->flags &= uint16_t(~PF_SELECTED);
    if (reductionCriterion == REDUCE_BY_DIRECTION)
        return MarkByDirectionChange(e->contour, reductionAngle);
    return MarkByDistance(e->contour, reductionDistance);
}

bool HasMarkedPoint(const Element *e) {
    for (gpoint *p = e->contour.First(); p; p = p->Next())
        if (p->flags & PF_SELECTED) return true;
    return false;
}

// Records the element as it is, then takes the marked points out.
void RecordAndRemove(Element *e) {
    // One element's record is id, flags and point count, then x, y and flags of each point. It has
    // to be complete before the removal and before OF_CHANGED is set, or the old state would be
    // lost.
    undoBuffer.WriteLong(e->id);
    undoBuffer.WriteShort(int16_t(e->flags));
    undoBuffer.WriteShort(int16_t(e->contour.Count()));
    for (gpoint *p = e->contour.First(); p; p = p->Next()) {
        undoBuffer.WriteFloat(p->x);
        undoBuffer.WriteFloat(p->y);
        undoBuffer.WriteShort(int16_t(p->flags));
    }
    for (gpoint *p = e->contour.First(); p;) {
        // The successor is fetched now because p may be deleted before the loop moves on.
        gpoint *next = p->Next();
        if (p->flags & PF_SELECTED) {
            e->contour.Remove(p);
            delete p;
        }
        p = next;
    }
    // The kerf path's links name contour points by index; they are rebuilt from the new list.
    e->kerfPath.Destroy();
    e->flags |= OF_CHANGED;
    // Closing point and box are brought up to date from the points that are left, then the
    // enclosing groups from the innermost outwards.
    e->SyncClosingPoint();
    e->RecalcBox();
    for (Gruppe *g = e->parent; g; g = g->parent)
        g->RecalcBox();
}

} // namespace

bool MarkByDirectionChange(P_LIST &points, float tolerance) {
    bool changed = false;
    gpoint *reference = points.First();
    if (!reference) return false;
    // The reference moves only to points that stay. With tolerance 1 and the points (0,0), (10,0),
    // (20,0.1), (30,5), the directions at (10,0) are 0 and about 0.57, so it is marked; at
    // (20,0.1) they are about 0.29 and 26.1, so it stays.
    for (gpoint *p = reference->Next(); p && p->Next(); p = p->Next()) {
        float a1 = Direction(*reference, *p);
        float a2 = Direction(*p, *p->Next());
        if (std::fabs(a1 - a2) >= tolerance || (p->flags & PF_SYNC)) {
            reference = p;
        } else {
            p->flags |= PF_SELECTED;
            changed = true;
        }
    }
    return changed;
}

bool MarkByDistance(P_LIST &points, float minimum) {
    bool changed = false;
    gpoint *reference = points.First();
    if (!reference) return false;
    // With minimum 0.1 and points at x = 0, 0.06, 0.12 and 0.15, 0.06 is marked, 0.12 stays
    // because it is measured from 0, and 0.15 is marked, being 0.03 from 0.12.
    for (gpoint *p = reference->Next(); p; p = p->Next()) {
        if (Distance(*reference, *p) >= minimum || (p->flags & PF_SYNC)) {
            reference = p;
        } else {
            p->flags |= PF_SELECTED;
            changed = true;
        }
    }
    return changed;
}

bool ReduceSelectedContours() {
    bool changed = false;
    for (SelItem *s = selection.First(); s; s = s->Next())
        for (Element *e = s->object->FirstElement(); e; e = e->NextInObject())
            if (MarkElement(e)) changed = true;
    if (!changed) return false;

    undoBuffer.Add(MessageText(kUndoText), kUndoContoursReplaced);
    for (SelItem *s = selection.First(); s; s = s->Next())
        for (Element *e = s->object->FirstElement(); e; e = e->NextInObject())
            if (HasMarkedPoint(e)) RecordAndRemove(e);
    // A zero where the next element's id would stand ends the list.
    undoBuffer.WriteLong(0);
    undoBuffer.CheckWrite();
    return true;
}

REDUZIEREN::REDUZIEREN() : UIW_WINDOW("REDUZIEREN", nullptr, nullptr, nullptr, nullptr) {
    woStatus |= WOS_SAVE_UNDER;
    UI_WINDOW_OBJECT *byDirection = Get(kByDirection), *byDistance = Get(kByDistance);
    // A criterion other than REDUCE_BY_DISTANCE shows as direction change, so exactly one of the
    // two buttons is preset.
    UI_WINDOW_OBJECT *chosen = reductionCriterion == REDUCE_BY_DISTANCE ? byDistance : byDirection;
    UI_WINDOW_OBJECT *other = chosen == byDistance ? byDirection : byDistance;
    if (chosen) chosen->woStatus |= WOS_SELECTED;
    if (other) other->woStatus &= uint16_t(~WOS_SELECTED);
    if (UI_WINDOW_OBJECT *f = Get(kAngleField)) f->Information(I_SET_VALUE, &reductionAngle);
    if (UI_WINDOW_OBJECT *f = Get(kDistanceField)) f->Information(I_SET_VALUE, &reductionDistance);
    if (windowManager) windowManager->AddCentred(this);
}

EVENT_TYPE REDUZIEREN::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OK: {
        UI_WINDOW_OBJECT *byDirection = Get(kByDirection);
        reductionCriterion = (byDirection && (byDirection->woStatus & WOS_SELECTED))
                                 ? REDUCE_BY_DIRECTION
                                 : REDUCE_BY_DISTANCE;
        if (UI_WINDOW_OBJECT *f = Get(kAngleField)) f->Information(I_GET_VALUE, &reductionAngle);
        if (UI_WINDOW_OBJECT *f = Get(kDistanceField))
            f->Information(I_GET_VALUE, &reductionDistance);
        // The close request goes to the front of the queue, ahead of events already waiting.
        // Cancelling posts the same request but leaves the settings untouched.
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    }
    case KIT_EVENT_CANCEL:
    case CMD_CANCEL:
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}

bool ReducePointsCommand(UI_WINDOW_OBJECT *owner, const std::function<void(const Box &)> &redraw) {
    auto *dialog = new REDUZIEREN;
    if (!RunModal(owner, dialog)) return false;
    if (!ReduceSelectedContours()) return false;
    // The old extent is copied before the recalculation, since redraw also has to cover ground the
    // thinned contours no longer reach.
    Box old = selection.box;
    selection.RecalcBox();
    if (redraw) redraw(old);
    return true;
}
