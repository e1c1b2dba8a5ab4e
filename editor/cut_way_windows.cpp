// The cut-way, kerf-point and contour-offset windows.
#include "editor/cut_way_windows.h"

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/undo.h"
#include "editor/gwin_commands.h"
#include "geometry/contour_offset.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/window_manager.h"
#include "ui/field_state.h"
#include "ui/help_system.h"
#include "ui/program_window.h"
#include "ui/run_modal.h"
#include "ui/tool_buttons.h"
#include "view/drawing_window.h"
#include "view/view_flags.h"

// Commands from three windows are turned into changes of the drawing. The cut-way and kerf-point
// windows work on the whole elementList at once, through ResetCutWays and RemoveSyncPoints. The
// offset window works on one element: its mode buttons and the drawing tool bar are kept in step,
// CheckFields gathers the element and the ordinals and decides whether Apply is enabled, and Apply
// records the old contours for undo before it offsets them. The two pointers here name the open
// windows; on deinitialising, a window clears its pointer only if it still names that window.
UIW_WINDOW *cutWayDialog = nullptr;
UIW_WINDOW *contourOffsetWindow = nullptr;

namespace {

constexpr int16_t kUndoChanged = 22;
constexpr int kTextContourOffset = 228;

constexpr EVENT_TYPE kToolLeave = 12218;
constexpr EVENT_TYPE kToolKerfPoint = 12223;
constexpr EVENT_TYPE kHelp = 10003;

constexpr uint16_t kObjectToolButton = 782;
constexpr uint16_t kKerfPointToolButton = 744;

constexpr uint16_t kFirstOrdinalField = 382;
constexpr uint16_t kSecondOrdinalField = 383;
constexpr uint16_t kDistanceField = 384;
constexpr uint16_t kApplyButton = 1;

void ZoomFit() {
    if (drawingWindow) drawingWindow->Event(UI_EVENT(CMD_ZOOM_FIT));
}

void ForgetPickedPair() {
    // Acts only on a complete pair; a pick with just one element so far is left as it is.
    if (!pickedElementA || !pickedElementB) return;
    if (drawingWindow) drawingWindow->MarkPickedPair(0, 0);
    pickedElementA = pickedElementB = nullptr;
    pickedPointA = pickedPointB = nullptr;
}

void EmptyList(P_LIST &list) {
    list.Destroy();
}

// The row of the drawing tools: the drawing window's own, or the one of the window that holds
// it.
UIW_WINDOW *ToolBar() {
    // The cast gives null both when the row is missing and when the object found is no window, and
    // the search then goes on in the program window.
    if (auto *bar =
            drawingWindow ? dynamic_cast<UIW_WINDOW *>(drawingWindow->Get("SBAR2")) : nullptr)
        return bar;
    return FindToolRow(programWindow, "SBAR2");
}

// Accepts null, so results of Get can be passed in unchecked.
bool IsSelected(UI_WINDOW_OBJECT *o) {
    return o && (o->woStatus & WOS_SELECTED);
}

// Makes the button the only selected one of the tool bar; true when it was not selected.
bool SelectOnly(UIW_WINDOW *bar, UI_WINDOW_OBJECT *button) {
    // The old state is read before anything changes, so callers can tell a real switch from a
    // repeated click. A null button deselects all the others and returns true.
    bool was = IsSelected(button);
    for (UI_ELEMENT *o = bar->First(); o; o = o->Next())
        if (auto *w = dynamic_cast<UI_WINDOW_OBJECT *>(o); w && w != button && IsSelected(w)) {
            w->woStatus &= uint16_t(~WOS_SELECTED);
            KitRedisplay(w);
        }
    if (button) {
        button->woStatus |= WOS_SELECTED;
        KitRedisplay(button);
    }
    return !was;
}

float ReadReal(UIW_WINDOW *w, uint16_t number) {
    // Stays 0 when the field is missing, which CheckFields and Apply treat as no distance entered.
    float v = 0;
    if (UI_WINDOW_OBJECT *f = w->Get(number)) f->Information(I_GET_VALUE, &v);
    return v;
}

int16_t ReadInteger(UIW_WINDOW *w, uint16_t number) {
    // A missing field reads as 0, which is below the lowest ordinal CheckFields accepts.
    int16_t v = 0;
    if (UI_WINDOW_OBJECT *f = w->Get(number)) f->Information(I_GET_VALUE, &v);
    return v;
}

void SetSelectable(UI_WINDOW_OBJECT *o, bool on) {
    if (!o) return;
    if (on)
        EnableField(o);
    else
        DisableField(o);
}

} // namespace

// Lead-ins and lead-outs exist only on a CutElement, hence the cast, while links sit on the
// contour points of any element and go only when clearLinks is set. The document is marked
// modified even if there was nothing to empty.
void ResetCutWays(bool clearLinks) {
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        if (auto *c = dynamic_cast<CutElement *>(e)) {
            EmptyList(c->leadIn);
            EmptyList(c->leadOut);
        }
        if (clearLinks)
            for (gpoint *p = e->contour.First(); p; p = p->Next())
                p->link = 0;
    }
    documentModified = 1;
}

void RemoveSyncPoints() {
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        // Only the sync bit is masked out; the points' other flags stay. The element is marked
        // changed whether or not it had such a point.
        for (gpoint *p = e->contour.First(); p; p = p->Next())
            p->flags &= uint16_t(~PF_SYNC);
        e->flags |= OF_CHANGED;
    }
    documentModified = 1;
}

// ---- the cut-way window -------------------------------------------------------------------

CUTWAY_DIALOG::CUTWAY_DIALOG() : UIW_WINDOW("CUTWAY_DIALOG", nullptr, nullptr, nullptr, nullptr) {}

EVENT_TYPE CUTWAY_DIALOG::Event(const UI_EVENT &event) {
    switch (event.type) {
    case CMD_OK: {
        // Passing false empties the lead paths but keeps the links between contours.
        ResetCutWays(false);
        // The first element in cut order becomes the selection, with the block's first corner
        // in the selection box, so that the fitted view shows where the cut way starts. The
        // search ends at the highest cut number handed out.
        Element *first = nullptr;
        // A cut number of 0 as the next one skips the search altogether. Otherwise the loop stops
        // at the first element found, and searchCounter is shared, so its value outlasts the loop.
        for (searchCounter = 0;
             !first && elementList.nextCutNumber != 0 && searchCounter <= elementList.nextCutNumber;
             searchCounter++) {
            first = elementList.FindByCutNumber(searchCounter);
            auto *c = dynamic_cast<CutElement *>(first);
            // A B-side element is replaced by its partner. If it has none, first becomes null
            // again and the search goes on with the next number.
            if (c && c->IsBSide()) first = c->Partner();
        }
        // Cleared even when no element was found, so an old selection does not remain.
        selection.Clear(1);
        if (first) {
            selection.Add(first);
            CornerPoint corner = workpieceBlock.ALowerLeft();
            BoxAddPoint(selection.box, corner.x, corner.y);
        }
        // The fit comes last, since it has to see the new selection and its box.
        ZoomFit();
        return event.type;
    }
    case CMD_CUT_WAY_CLEAR_LINKS:
        // Unlike OK, this also sets the links to 0, and it leaves the selection alone.
        ResetCutWays(true);
        ZoomFit();
        return event.type;
    case CMD_CUT_WAY_REDRAW:
        if (drawingWindow) {
            // Erasing comes before drawing, so marks that no longer apply do not stay on the
            // screen.
            drawingWindow->DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
            drawingWindow->DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
        }
        return event.type;
    case KIT_EVENT_DEINITIALISE: {
        if (cutWayDialog == this) cutWayDialog = nullptr;
        // The cut-order flag is dropped before the fit, so the view that follows is drawn without
        // it. The base class's result is kept so that the fit can still run after it.
        viewFlags &= uint16_t(~VIEW_CUT_ORDER);
        EVENT_TYPE ccode = UIW_WINDOW::Event(event);
        ZoomFit();
        return ccode;
    }
    default:
        return UIW_WINDOW::Event(event);
    }
}

// ---- the kerf-point dialog ----------------------------------------------------------------

KORR_POINT_DIALOG::KORR_POINT_DIALOG()
    : UIW_WINDOW("KORR_POINT_DIALOG", nullptr, nullptr, nullptr, nullptr) {
    if (windowManager) windowManager->AddCentred(this);
}

EVENT_TYPE KORR_POINT_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OK:
        RemoveSyncPoints();
        // Closing is queued, not done here, so the handler finishes while the window still exists;
        // Q_BEGIN puts it ahead of the events already waiting.
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    case CMD_CANCEL:
    // Cancel closes the same way as OK but leaves the sync points in place.
    case KIT_EVENT_CANCEL:
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}

// ---- the contour-offset window ------------------------------------------------------------

KOFFSET_WIN::KOFFSET_WIN(bool addToScreen)
    : UIW_WINDOW("KONTUROFFSET_WINDOW", nullptr, nullptr, nullptr, nullptr) {
    modeButtons[0] = Get(389);
    modeButtons[1] = Get(390);
    // Selected points is the starting mode, and it stays so when there is no tool bar to ask.
    if (modeButtons[0]) modeButtons[0]->woStatus |= WOS_SELECTED;
    if (modeButtons[1]) modeButtons[1]->woStatus &= uint16_t(~WOS_SELECTED);
    DisableField(Get(kApplyButton));
    if (UIW_WINDOW *bar = ToolBar()) {
        UI_WINDOW_OBJECT *objectTool = bar->Get(kObjectToolButton);
        UI_WINDOW_OBJECT *kerfTool = bar->Get(kKerfPointToolButton);
        // The object tool takes precedence: the window opens in the sync-point mode only if the
        // kerf-point tool is selected and the object tool is not.
        bool kerf = !IsSelected(objectTool) && IsSelected(kerfTool);
        if (modeButtons[0] && modeButtons[1]) {
            modeButtons[kerf ? 1 : 0]->woStatus |= WOS_SELECTED;
            modeButtons[kerf ? 0 : 1]->woStatus &= uint16_t(~WOS_SELECTED);
        }
        // With neither tool active the window has just been put into the selected-points mode, so
        // the object tool is switched on to match it.
        if (!IsSelected(objectTool) && !IsSelected(kerfTool)) {
            SelectOnly(bar, objectTool);
            drawingWindow->Information(int16_t(kToolLeave), objectTool);
        }
    }
    DisableField(Get(kFirstOrdinalField));
    DisableField(Get(kSecondOrdinalField));
    ForgetPickedPair();
    if (addToScreen && windowManager) windowManager->AddCentred(this);
}

bool KOFFSET_WIN::BetweenSyncPoints() const {
    return IsSelected(modeButtons[1]);
}

// Brings the window's state up to date from its fields, the selection and pickState; Event calls
// it after anything that may have changed them. In the selected-points mode the element comes from
// the first selected object, while between sync points the existing element is kept.
void KOFFSET_WIN::CheckFields() {
    float d = ReadReal(this, kDistanceField);
    UI_WINDOW_OBJECT *apply = Get(kApplyButton);
    bool complete = true;
    if (!BetweenSyncPoints()) {
        DisableField(Get(kFirstOrdinalField));
        DisableField(Get(kSecondOrdinalField));
        // Reset first, so that an empty selection leaves no element behind for Apply to work on.
        element = nullptr;
        if (SelItem *s = selection.First()) element = s->object->FirstElement();
        int marked = 0;
        if (element)
            for (gpoint *p = element->contour.First(); p; p = p->Next())
                if (p->flags & PF_SELECTED) marked++;
        // One selected point does not bound a stretch of contour, so at least two are required.
        complete = marked >= 2;
    } else {
        bool dropped = pickState == OFFSET_PICKS_DROPPED;
        SetSelectable(Get(kFirstOrdinalField), !dropped);
        SetSelectable(Get(kSecondOrdinalField), !dropped);
        // Zeroed ordinals fail the test for 1 or more further down, so dropped picks also disable
        // Apply.
        if (dropped) {
            int16_t zero = 0;
            for (uint16_t n : {kFirstOrdinalField, kSecondOrdinalField})
                if (UI_WINDOW_OBJECT *f = Get(n)) f->Information(I_SET_VALUE, &zero);
        }
        if (pickState == OFFSET_PICK_FIRST) {
            if (UI_WINDOW_OBJECT *f = Get(kSecondOrdinalField)) SetCurrent(f);
        } else if (pickState == OFFSET_PICK_SECOND) {
            if (UI_WINDOW_OBJECT *f = Get(kDistanceField)) SetCurrent(f);
            // The state moves on at once because CheckFields runs again after every key; otherwise
            // each call would pull the input back to the distance field.
            pickState = OFFSET_PICK_DISTANCE;
        }
        firstOrdinal = ReadInteger(this, kFirstOrdinalField);
        secondOrdinal = ReadInteger(this, kSecondOrdinalField);
        complete = element && firstOrdinal >= 1 && secondOrdinal >= 1;
    }
    // Between sync points, an element with ordinals 1 and 3 and distance 2.5 enables the button;
    // distance 0 or an ordinal of 0 disables it. A negative distance is accepted.
    SetSelectable(apply, complete && d != 0);
}

bool KOFFSET_WIN::Apply() {
    float d = ReadReal(this, kDistanceField);
    int16_t first = ReadInteger(this, kFirstOrdinalField);
    int16_t second = ReadInteger(this, kSecondOrdinalField);
    // Tested again here because Event also calls Apply for OK, whatever the state of the Apply
    // button.
    if (!element || d == 0) return false;
    CutElement *partner = nullptr;
    // The partner is changed along with the element only between sync points; in the
    // selected-points mode it stays as it is.
    if (BetweenSyncPoints())
        if (auto *c = dynamic_cast<CutElement *>(element)) partner = c->Partner();
    undoBuffer.Add(MessageText(kTextContourOffset), kUndoChanged);
    undoBuffer.WriteLong(element->id);
    // The records are written before any point moves, so the undo step holds the old contours.
    WriteObjectRecord(undoBuffer, element, false);
    if (partner) {
        undoBuffer.WriteLong(partner->id);
        WriteObjectRecord(undoBuffer, partner, false);
    }
    // The end of the changed objects, the created, the layers and the deleted.
    for (int i = 0; i < 4; i++)
        undoBuffer.WriteLong(0);
    undoBuffer.CheckWrite();
    if (partner) {
        // Both sides get the same distance and the same ordinals, so the stretch that is offset
        // corresponds on the two contours.
        OffsetContour(*element, d, first, second);
        OffsetContour(*partner, d, first, second);
    } else {
        OffsetContour(*element, d, 0, 0);
    }
    if (drawingWindow) drawingWindow->DrawItem(UI_EVENT(GWIN_REDRAW_ALL), GWIN_REDRAW_ALL);
    // Setting the distance back to 0 makes the next CheckFields disable Apply, so a second press
    // does not offset the contour again.
    float zero = 0;
    if (UI_WINDOW_OBJECT *f = Get(kDistanceField)) f->Information(I_SET_VALUE, &zero);
    return true;
}

EVENT_TYPE KOFFSET_WIN::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OFFSET_SELECTED_POINTS:
    case CMD_OFFSET_BETWEEN_SYNC: {
        bool kerf = ccode == CMD_OFFSET_BETWEEN_SYNC;
        if (UIW_WINDOW *bar = ToolBar()) {
            UI_WINDOW_OBJECT *button = bar->Get(kerf ? kKerfPointToolButton : kObjectToolButton);
            // The drawing window is told only when the tool really changes; a click on the mode
            // already active just refreshes the fields.
            if (SelectOnly(bar, button))
                drawingWindow->Information(int16_t(kerf ? kToolKerfPoint : kToolLeave), button);
        }
        CheckFields();
        return ccode;
    }
    case EV_REFRESH:
    case EV_FIELD_CHANGED:
        CheckFields();
        return ccode;
    case CMD_OFFSET_APPLY:
        Apply();
        CheckFields();
        return ccode;
    case CMD_OK:
        Apply();
        // The window closes even when Apply found nothing to do. The request goes to the end of
        // the queue, so events already waiting are handled first.
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_WINDOW_CLOSE_REQUEST, this), Q_END);
        return ccode;
    case KIT_EVENT_DEINITIALISE:
        if (contourOffsetWindow == this) contourOffsetWindow = nullptr;
        ForgetPickedPair();
        return UIW_WINDOW::Event(event);
    case kHelp:
        if (kitHelpSystem) kitHelpSystem->DisplayHelp(windowManager, helpContext, this);
        return ccode;
    // Here ccode is the mapped meaning and event.type the original event; only a key press is
    // turned into a close request, and other events go to the base class.
    case KIT_EVENT_CANCEL:
        // Esc closes the window as its close button does, without applying anything.
        if (event.type != KIT_EVENT_KEY) return UIW_WINDOW::Event(event);
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_WINDOW_CLOSE_REQUEST, this), Q_END);
        return ccode;
    case KIT_EVENT_EXIT_FUNCTION:
        // The program's exit key is not the window's: the exit question comes.
        if (event.type != KIT_EVENT_KEY) return UIW_WINDOW::Event(event);
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_EXIT_FUNCTION), Q_END);
        return ccode;
    default:
        if (event.type == KIT_EVENT_KEY) {
            // The base class handles the key first, so that the field already holds the new input
            // when CheckFields reads it.
            ccode = UIW_WINDOW::Event(event);
            CheckFields();
            return ccode;
        }
        return UIW_WINDOW::Event(event);
    }
}

UIW_WINDOW *MakeContourOffsetWindow() {
    // Passing false leaves the window off the screen; adding it is up to the caller.
    return new KOFFSET_WIN(false);
}
