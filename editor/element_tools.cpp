// The element tools of the drawing window: what a click on an element does with each of them.
#include "editor/element_tools.h"

#include <cstdio>
#include <cstring>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/layer.h"
#include "document/message_table.h"
#include "document/orientation.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/undo.h"
#include "editor/cut_way_windows.h"
#include "editor/drawing_editor.h"
#include "editor/info_dialogs.h"
#include "geometry/contour_check.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/cut_parameter_dialogs.h"
#include "ui/error_win.h"
#include "ui/layer_bar.h"
#include "ui/message_format.h"
#include "ui/mouse_device.h"
#include "ui/pointer_images.h"
#include "ui/run_modal.h"
#include "ui/settings_dialog_base.h"
#include "ui/status_line.h"
#include "view/drawing_window.h"
#include "view/view_flags.h"

namespace {

// Status texts: an element's cut number, layer and side; the cut-direction tool's cut number,
// start index and closed mark.
constexpr int kTextElementStatus = 470;
constexpr int kTextDirectionStatus = 471;
constexpr int kTextNewStartPoint = 222;
constexpr int kTextReversed = 223;
constexpr int16_t kUndoStartPoint = 6;

// Layer mode bit: contours of this layer are paired only with contours of the same layer.
constexpr uint16_t kLayerPairsOwnLayer = 0x0008;
// How long a pairing stays shown before the picks go.
constexpr int64_t kPairShowMs = 500;

// The shared status buffer is emptied first, so a number without a text blanks the status line
// instead of leaving the previous message. The empty MessageArgument at the end keeps the array
// from having no entries when no values are passed; the count handed to the formatter leaves it
// out.
template <class... A> void ShowStatus(int n, const A &...args) {
    statusTextBuffer[0] = 0;
    if (const char *format = MessageText(n)) {
        const MessageArgument list[] = {MessageArgument::From(args)..., MessageArgument()};
        FormatMessageText(format, list, sizeof...(args), statusTextBuffer, kStatusTextSize);
    }
    if (statusLine) statusLine->ShowText(statusTextBuffer);
}

const char *SideLetter(const CutElement *e) {
    return e->IsBSide() ? "B" : "A";
}

void ElementStatus(const CutElement *e) {
    ShowStatus(kTextElementStatus, int(e->cutNumber), int(e->layer), SideLetter(e));
}

// Either of the two low bits counts, so rawCode endings 1, 2 and 3 are all taken as Shift.
bool Shift(const UI_EVENT &event) {
    return (event.rawCode & 0x0003) != 0;
}
bool Alt(const UI_EVENT &event) {
    return (event.rawCode & 0x0008) != 0;
}

// The code goes in twice, as the event's type and as DrawItem's own argument, so the two cannot
// disagree.
void Overlay(GWIN &w, EVENT_TYPE code) {
    w.DrawItem(UI_EVENT(code), code);
}

// Null when no window is open and also when the pointer holds a window of another class, so
// callers need only one test.
KOFFSET_WIN *OffsetWindow() {
    return dynamic_cast<KOFFSET_WIN *>(contourOffsetWindow);
}

// The dialog is added only when the manager does not list it yet (Index below 0), so it is not
// entered twice. Callers read a nonzero result as accepted.
int16_t RunDialog(GWIN &w, UIW_WINDOW *dialog) {
    UI_WINDOW_MANAGER *manager = UI_WINDOW_OBJECT::windowManager;
    if (manager && manager->Index(dialog) < 0) manager->Add(dialog);
    return RunModal(&w, dialog);
}

// Compares addresses, not coordinates, so two points at the same place stay distinct. The first
// point has index 0; a null point or one of another contour gives -1, which must be tested before
// it is used as an index.
int IndexOf(const P_LIST &list, const gpoint *point) {
    int i = 0;
    for (gpoint *p = list.First(); p; p = p->Next(), ++i)
        if (p == point) return i;
    return -1;
}

// The kerf attributes of the dialog on the element and on its partner.
void ApplyKerf(GWIN &w, CutElement *e, uint16_t mask, uint16_t side, uint16_t option, int16_t angle,
               float extension) {
    w.SetElementAttributes(e, mask, side, option, angle, extension);
    if (CutElement *p = e->Partner())
        w.SetElementAttributes(p, mask, side, option, angle, extension);
}

// With Shift the sense is swapped at once. Otherwise the dialog works on local copies that start
// with the element's own values, and these reach the element only when the dialog is accepted.
// hitElement is used untested, so it must be set.
void KerfTool(GWIN &w, const UI_EVENT &event) {
    CutElement *e = w.hitElement;
    if (Shift(event)) {
        e->SwapSense();
        e->flags |= OF_CHANGED;
        documentModified = 1;
    } else {
        uint16_t mask = 1, side = e->flags, option = e->cornerLoopOptions;
        int16_t angle = e->cornerLoopAngle;
        float extension = e->cornerLoopLength;
        if (RunDialog(w, new ABRAND_KORREKTUR(&mask, &side, &option, &angle, &extension))) {
            ApplyKerf(w, e, mask, side, option, angle, extension);
            documentModified = 1;
        }
    }
    // The check runs only while at least one of the bits 0x0002 and 0x0008 of viewFlags is set.
    if (viewFlags & 0x000A) CheckAllContours();
    w.UpdateStatusText(1);
    Overlay(w, GWIN_DRAW_OVERLAY);
    ShowPointerImage(POINTER_NORMAL);
}

// While the right button is held on an element, the status line tells its number, layer, side
// and name, and the layer bar shows its layer.
void ShowElementWhileHeld(GWIN &w) {
    CutElement *e = w.hitElement;
    statusTextBuffer[0] = 0;
    // Formatted here and not through ShowStatus, because the name has to be appended before the
    // line is shown.
    if (const char *format = MessageText(kTextElementStatus)) {
        const MessageArgument list[] = {MessageArgument::From(int(e->cutNumber)),
                                        MessageArgument::From(int(e->layer)),
                                        MessageArgument::From(SideLetter(e)), MessageArgument()};
        FormatMessageText(format, list, 3, statusTextBuffer, kStatusTextSize);
    }
    if (e->name) {
        // snprintf gets only the space behind the text already there, so a long name is cut off
        // and not written past the end: with 20 characters used in a buffer of 100, it may fill 80
        // bytes, the closing zero included.
        const size_t used = std::strlen(statusTextBuffer);
        std::snprintf(statusTextBuffer + used, kStatusTextSize - used, " %s", e->name);
    }
    if (statusLine) statusLine->ShowText(statusTextBuffer);
    if (layerBar) {
        UI_EVENT chosen(EV_LAYER_SELECTED);
        chosen.rawCode = e->layer;
        layerBar->Event(chosen);
    }
    // The window manager keeps everything else going until the button comes up; a mouse event
    // without the right button ends the wait too, so that a lost release never holds it.
    for (;;) {
        UI_EVENT next;
        const EVENT_TYPE code = w.NextEvent(next);
        if (code == KIT_EVENT_RIGHT_UP) break;
        if (next.type == KIT_EVENT_MOUSE && !(next.rawCode & 0x0200)) break;
        // Mouse events are swallowed while the button is held, and so are types above 9999; the
        // rest goes to the window manager, so other windows keep working.
        if (code && next.type != KIT_EVENT_MOUSE && next.type <= 9999 &&
            UI_WINDOW_OBJECT::windowManager)
            UI_WINDOW_OBJECT::windowManager->Event(next);
    }
    w.UpdateStatusText(1);
    Overlay(w, GWIN_DRAW_OVERLAY);
    ShowPointerImage(POINTER_NORMAL);
}

// ---- renumbering ----------------------------------------------------------------------------

void SetNumber(CutElement *e, int16_t n) {
    // Both contours of a pair carry one cut number, so a number is written to the partner in the
    // same step.
    e->cutNumber = n;
    if (CutElement *p = e->Partner()) p->cutNumber = n;
    documentModified = 1;
}

// The first element of the drawing without a cut number, and how many there are.
int Unnumbered(GWIN &w) {
    // Elements are counted one by one, so a pair with both contours in the list counts as two, and
    // numbering it lowers the count by two.
    int n = 0;
    if (w.objectList)
        for (Element *e = w.objectList->FirstElement(); e; e = e->NextElement())
            if (e->cutNumber == 0) ++n;
    return n;
}

// One click of a running renumbering. An element with number 0 gets renumberNext; one that has a
// number loses it, unless the click was a plain left one, which leaves it alone. renumberNext does
// not go back when a number is taken away: after 1, 2 and 3 are given and 2 is cleared, the next
// click gives 4.
void RenumberRun(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode) {
    CutElement *e = w.hitElement;
    // 0x000B joins the Shift bits 0x0003 and the Alt bit 0x0008, so a left click with either key
    // can clear a number as well.
    const bool plainLeft = ccode == KIT_EVENT_LEFT_DOWN && !(event.rawCode & 0x000B);
    if (e->cutNumber == 0) {
        SetNumber(e, renumberNext++);
        w.HighlightElement(e, &w.drawArea, HIGHLIGHT_BOLD);
        if (CutElement *p = e->Partner()) w.HighlightElement(p, &w.drawArea, HIGHLIGHT_BOLD);
    } else if (!plainLeft) {
        SetNumber(e, 0);
        // One box around both contours, so a single repaint covers the highlight of the pair.
        Box box = e->box;
        if (CutElement *p = e->Partner()) BoxAddBox(box, p->box);
        if (BoxWidth(box) != 0) {
            UI_REGION r{w.WorldToScreenX(box.left), w.WorldToScreenY(box.top),
                        w.WorldToScreenX(box.right), w.WorldToScreenY(box.bottom)};
            // Highlight lines along the edge of the box reach beyond it, so the region is enlarged
            // before the repaint.
            r = GrowRegion(r, 5);
            w.DrawItem(UI_EVENT(GWIN_REDRAW_REGION, 0, r), GWIN_REDRAW_REGION);
        }
    }
    // Counted after the change, so the element just numbered or cleared is already taken into
    // account.
    const int left = Unnumbered(w);
    if (left == 0) {
        // With no zero left the run ends, and the next click goes to the single-step branch of
        // Renumber.
        renumberRunActive = 0;
        if (w.objectList) w.objectList->RenumberCutOrder();
        Overlay(w, GWIN_REDRAW_ALL);
    }
    if (auto *window = dynamic_cast<RENUMBER *>(renumberWindow)) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", left);
        SetText(window->leftField, text);
    }
    // The run is over: its window goes, whichever window is in front.
    if (left == 0 && renumberWindow && UI_WINDOW_OBJECT::windowManager)
        UI_WINDOW_OBJECT::windowManager->Close(renumberWindow);
}

// Outside a run a click moves the element's number by one, a left click down and another click up,
// and swaps it with the element that had the new number. A left click on 4 gives 3, and the former
// 3 becomes 4. Stepping down from 1, or up from a number that has reached nextCutNumber, gives 0,
// which means unnumbered.
void Renumber(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode) {
    selection.Clear(1);
    if (renumberRunActive) {
        RenumberRun(w, event, ccode);
        return;
    }
    CutElement *e = w.hitElement;
    const uint16_t old = uint16_t(e->cutNumber);
    const uint16_t count = w.objectList ? uint16_t(w.objectList->nextCutNumber) : 0;
    uint16_t n = 0;
    if (event.type == KIT_EVENT_MOUSE && (event.rawCode & 0x000B)) {
        if (!elementInfoWindow) OpenCutOrderWindow(e);
    } else if (ccode == KIT_EVENT_LEFT_DOWN) {
        n = old < 2 ? 0 : uint16_t(old - 1);
    } else {
        n = old >= count ? 0 : uint16_t(old + 1);
    }
    // The element that had the new number takes the old one; a number no element has is just
    // given.
    auto *holder = n == 0 || !w.objectList
                       ? nullptr
                       : dynamic_cast<CutElement *>(w.objectList->FindByCutNumber(int16_t(n)));
    Overlay(w, GWIN_ERASE_OVERLAY);
    // The partner is left out because SetNumber on e writes it anyway. The holder takes the old
    // number even when that is 0: an unnumbered element stepped up to 1 leaves the former 1
    // unnumbered.
    if (holder && holder != e && holder != e->Partner()) SetNumber(holder, int16_t(old));
    SetNumber(e, int16_t(n));
    if (elementInfoWindow) elementInfoWindow->Event(UI_EVENT(EV_REFRESH, e));
    ElementStatus(e);
}

// ---- cut direction --------------------------------------------------------------------------

void StartPointUndo(const CutElement *e, int index) {
    undoBuffer.Add(MessageText(kTextNewStartPoint), kUndoStartPoint);
    undoBuffer.WriteLong(e->id);
    undoBuffer.WriteShort(int16_t(index));
    undoBuffer.CheckWrite();
}

// The 0 after the id closes the list of ids. It can serve as an end mark because 0 is not used as
// an id: a partnerId of 0 means no partner.
void ReversalUndo(const CutElement *e) {
    undoBuffer.Add(MessageText(kTextReversed), UNDO_REVERSED);
    undoBuffer.WriteLong(e->id);
    undoBuffer.WriteLong(0);
    undoBuffer.CheckWrite();
}

// Alt opens the direction dialog for the whole object, a left click makes the start of the clicked
// segment the contour's start point, and another click reverses the contour. The index is taken
// before the change, and the status line at the end shows that value.
void CutDirection(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode) {
    CutElement *e = w.hitElement;
    int index = IndexOf(e->contour, w.hitSegmentStart);
    if (Alt(event)) {
        // The dialog is handed no element, so the clicked object is selected for as long as it
        // runs. Root is used so that an element inside a group brings the group along.
        selection.Add(e->Root());
        RunDialog(w, new RICHTUNGSVORGABE);
        selection.Clear(1);
    } else if (ccode == KIT_EVENT_LEFT_DOWN) {
        // An index of -1 or a refusal by SetStartPoint ends in a beep. The undo step is written
        // only after success, so a refused click leaves no step behind.
        if (index >= 0 && e->SetStartPoint(index))
            StartPointUndo(e, index);
        else
            ErrorBeep();
    } else {
        if (e->Reverse()) {
            ReversalUndo(e);
            documentModified = 1;
        } else {
            ErrorBeep();
        }
    }
    ShowStatus(kTextDirectionStatus, int(e->cutNumber), index, e->IsClosed() ? "C" : " ");
}

// ---- pairing --------------------------------------------------------------------------------

// The clicked element's pair: its A contour first.
void PickPairOf(CutElement *e) {
    // Either contour of a pair leads to the same two picks. A contour without a partner becomes
    // pickedElementA, whatever its side mark says, and pickedElementB is then null.
    pickedElementA = e->IsBSide() && e->Partner() ? e->Partner() : e;
    pickedElementB = pickedElementA->Partner();
}

void ClearSyncMarks(CutElement *e) {
    for (gpoint *p = e->contour.First(); p; p = p->Next())
        p->flags &= uint16_t(~PF_SYNC);
    e->flags |= OF_CHANGED;
}

// The cut paths of both contours were made for the pairing that changes: they are made again.
void Unpair(CutElement *a, CutElement *b) {
    // Expects the A contour first, since only b loses its OF_B_SIDE mark; b may be null.
    a->partnerId = 0;
    a->flags |= OF_CHANGED;
    if (b) {
        b->partnerId = 0;
        b->flags &= uint16_t(~OF_B_SIDE);
        b->flags |= OF_CHANGED;
    }
    documentModified = 1;
}

// The shown pair stays for a moment; input that arrives meanwhile waits in the queue.
void Pause() {
    Screen *screen = CurrentScreen();
    if (!screen) return;
    // Flushed before the wait, so that the highlight is on the screen while it is meant to be
    // seen.
    screen->Flush();
    const int64_t until = screen->TheClock().NowMs() + kPairShowMs;
    // Wait can return before the deadline, so the clock is asked again each round. The limit of
    // 100 rounds ends the pause even when many wake-ups come, and a false result from Wait ends it
    // at once.
    for (int i = 0; i < 100 && screen->TheClock().NowMs() < until; ++i)
        if (!screen->Wait(until)) break;
}

// What a click means depends on the two picks kept between clicks. With nothing picked it picks;
// on the picked A contour it dissolves the pair and clears the sync marks; on the picked B contour
// it dissolves the pair and leaves A marked. With only A picked, a free contour is joined to it
// and one that has a partner is refused; with both picked, the picks move to the clicked contour.
// The later branches rely on the earlier ones having ruled out that e is a pick itself.
void Pairing(GWIN &w) {
    CutElement *e = w.hitElement;
    if (!pickedElementA) {
        PickPairOf(e);
        w.MarkPickedPair(HIGHLIGHT_PAIR, HIGHLIGHT_PAIR);
    } else if (e == pickedElementA) {
        ClearSyncMarks(pickedElementA);
        if (pickedElementB) ClearSyncMarks(pickedElementB);
        Unpair(pickedElementA, pickedElementB);
        w.MarkPickedPair(0, 0);
    } else if (e == pickedElementB) {
        Unpair(pickedElementA, pickedElementB);
        w.MarkPickedPair(HIGHLIGHT_PAIR, 0);
    } else if (!pickedElementB && !e->Partner()) {
        CutElement *a = pickedElementA;
        const EbenenCfg *la = layerList.Find(a->layer), *lb = layerList.Find(e->layer);
        // Find gives null for a layer that is not in the list, which then counts as having no
        // restriction. Contours of one layer always pass; on different layers the bit on either
        // layer is enough to refuse.
        if (a->layer != e->layer && ((la && (la->mode & kLayerPairsOwnLayer)) ||
                                     (lb && (lb->mode & kLayerPairsOwnLayer)))) {
            ErrorBeep();
        } else {
            // Both ids are set together, so that each contour leads to the other. The contour
            // picked first becomes the A side, the one clicked now the B side.
            e->partnerId = a->id;
            a->partnerId = e->id;
            e->flags |= OF_B_SIDE | OF_CHANGED;
            a->flags &= uint16_t(~OF_B_SIDE);
            // Each contour's cut path was made for it alone; the pair's is made anew.
            a->flags |= OF_CHANGED;
            // The B contour's own heat, speed, waits and cut number are overwritten by those of A,
            // so that the pair has one set of values.
            e->heat = a->heat;
            e->speed = a->speed;
            e->startWait = a->startWait;
            e->endWait = a->endWait;
            e->cutNumber = a->cutNumber;
            documentModified = 1;
            // Set before the marking call, so that the new partner is highlighted along with A.
            pickedElementB = e;
            w.MarkPickedPair(HIGHLIGHT_PAIR, HIGHLIGHT_PAIR);
            Pause();
            w.MarkPickedPair(0, 0);
        }
    } else if (!pickedElementB) {
        // A contour that already has a partner cannot be joined. Its pair is shown for a moment,
        // which overwrites both picks, so the waiting A contour is kept aside and put back
        // afterwards.
        ErrorBeep();
        CutElement *earlier = pickedElementA;
        PickPairOf(e);
        w.MarkPickedPair(HIGHLIGHT_PAIR, HIGHLIGHT_PAIR);
        Pause();
        w.MarkPickedPair(0, 0);
        pickedElementA = earlier;
        pickedElementB = nullptr;
        w.MarkPickedPair(HIGHLIGHT_PAIR, 0);
    } else {
        // The old pair's highlight is removed while the picks still name it; only then are they
        // overwritten.
        w.MarkPickedPair(0, 0);
        PickPairOf(e);
        w.MarkPickedPair(HIGHLIGHT_PAIR, HIGHLIGHT_PAIR);
    }
    // Runs after each click, because joining two contours may have changed cut numbers.
    if (w.objectList) w.objectList->RenumberCutOrder();
}

// ---- synchronisation points -----------------------------------------------------------------

constexpr int16_t kMarkSync = int16_t(0x8000);

void SyncChanged(CutElement *e) {
    e->flags |= OF_CHANGED;
    documentModified = 1;
}

// The point becomes the picked one of its side, with a sync mark, and its match the other's.
void PickSyncPoint(CutElement *clicked, gpoint *point) {
    // The mark is set before PartnerSyncPoint is asked, so the point already counts as a
    // synchronisation point there. The match may be null, which is why SyncPoints tests the other
    // side's pick before using it.
    point->flags |= PF_SYNC;
    SyncChanged(clicked);
    gpoint *match = clicked->PartnerSyncPoint(point);
    if (clicked == pickedElementA) {
        pickedPointA = point;
        pickedPointB = match;
    } else {
        pickedPointB = point;
        pickedPointA = match;
    }
}

// With the contour-offset window open, clicks only fill that window's two fields in turn and set
// no marks. Without it, the first click marks a point and picks the pair, a later click on the
// same point takes the marks away, and a click on another point of the pair marks and picks that
// one.
void SyncPoints(GWIN &w) {
    CutElement *e = w.hitElement;
    gpoint *point = w.hitSegmentStart ? w.hitSegmentStart : static_cast<gpoint *>(w.hitPoint);
    if (!point) {
        ErrorBeep();
        return;
    }
    if (KOFFSET_WIN *window = OffsetWindow()) {
        CutElement *partner = e->Partner();
        if (!partner) return;
        pickedElementA = e;
        pickedElementB = partner;
        pickedPointA = point;
        pickedPointB = e->PartnerSyncPoint(point);
        // The ordinal counts the marked points up to and including the clicked one: with marks on
        // the 2nd, 5th and 9th point, a click on the 5th gives 2.
        int ordinal = 0;
        for (gpoint *p = e->contour.First(); p; p = p->Next()) {
            if (p->flags & PF_SYNC) ++ordinal;
            if (p == point) break;
        }
        // pickState makes the clicks alternate: the first pick goes to field 383, the next to
        // field 382.
        if (window->pickState == OFFSET_PICK_FIRST) {
            SetInteger(window->Get(383), ordinal);
            window->pickState = OFFSET_PICK_SECOND;
        } else {
            SetInteger(window->Get(382), ordinal);
            window->pickState = OFFSET_PICK_FIRST;
        }
        // Set before the refresh, so that the window already finds the new element when it updates
        // itself.
        window->element = e;
        window->Event(UI_EVENT(EV_REFRESH));
        return;
    }
    if (!pickedElementA) {
        CutElement *partner = e->Partner();
        if (!partner) {
            ErrorBeep();
            return;
        }
        // Both picks must be set before PickSyncPoint, which compares the clicked contour with
        // pickedElementA to choose the side.
        pickedElementA = e;
        pickedElementB = partner;
        PickSyncPoint(e, point);
        w.MarkPickedPair(kMarkSync, kMarkSync);
        return;
    }
    if (e != pickedElementA && e != pickedElementB) {
        ErrorBeep();
        return;
    }
    // A reference to the global pick itself, so that the same code serves both sides.
    gpoint *&own = e == pickedElementA ? pickedPointA : pickedPointB;
    if (point == own) {
        // The same point again takes the pair of marks away.
        point->flags &= uint16_t(~PF_SYNC);
        SyncChanged(e);
        gpoint *&other = e == pickedElementA ? pickedPointB : pickedPointA;
        if (other) {
            other->flags &= uint16_t(~PF_SYNC);
            SyncChanged(e == pickedElementA ? pickedElementB : pickedElementA);
        }
        w.MarkPickedPair(0, 0);
        pickedElementA = pickedElementB = nullptr;
        pickedPointA = pickedPointB = nullptr;
        return;
    }
    // own is null when the earlier pick found no match on this contour; then only a point without
    // a mark is accepted.
    if (!own && (point->flags & PF_SYNC)) {
        ErrorBeep();
        return;
    }
    // The picks are kept aside and written back, so they survive whatever MarkPickedPair(0, 0)
    // does to them. PickSyncPoint then still knows which side was clicked.
    CutElement *a = pickedElementA, *b = pickedElementB;
    w.MarkPickedPair(0, 0);
    pickedElementA = a;
    pickedElementB = b;
    PickSyncPoint(e, point);
    w.MarkPickedPair(kMarkSync, kMarkSync);
}

// ---- drawing tools: point selection ---------------------------------------------------------

void SelectPointOnly(CutObject *object, gpoint *point) {
    selection.Clear(1);
    selection.Add(object);
    if (point) point->flags |= PF_SELECTED;
}

// In drawMode 10301 clicks gather points: each toggles the clicked one. In other modes a click on
// an unselected object selects it alone, Shift toggles the point, and a plain click on a point of
// a selected object goes on to drag it.
void DrawingPoints(GWIN &w, const UI_EVENT &event) {
    CutElement *e = w.hitElement;
    CutObject *object = e->Root();
    auto *point = static_cast<gpoint *>(w.hitPoint);
    if (w.drawMode != 10301) {
        if (!selection.Find(object)) {
            SelectPointOnly(object, point);
        } else if (Shift(event)) {
            if (point) point->flags ^= PF_SELECTED;
        } else if (!point) {
            SelectPointOnly(object, nullptr);
        } else {
            // An unmarked point becomes the only marked one before the drag; a marked one leaves
            // the others marked, so that they can be dragged together.
            if (!(point->flags & PF_SELECTED)) SelectPointOnly(object, point);
            // A copy, because the drag changes the selection's box and the old place has to be
            // repainted too.
            const Box before = selection.box;
            if (w.DragPoints(event)) w.RedrawArea(&before, 0);
        }
    } else if (!selection.Find(object)) {
        selection.Add(object);
        if (point) point->flags |= PF_SELECTED;
    } else if (point) {
        point->flags ^= PF_SELECTED;
        bool any = false;
        for (gpoint *p = e->contour.First(); p; p = p->Next())
            if (p->flags & PF_SELECTED) any = true;
        // An object without a marked point leaves the selection. hitElement is cleared with it, so
        // code that runs after this must not count on it being set.
        if (!any) {
            selection.Remove(object);
            w.hitElement = nullptr;
        }
    }
    w.UpdateStatusText(1);
    RefreshContourOffsetWindow();
}

} // namespace

int16_t ElementToolPickMode(const GWIN &w) {
    return (w.toolWord & TW_KERF_POINT) && contourOffsetWindow ? HIT_SYNC_ONLY : 1;
}

// The cut-order window lets go of an element that has left the drawing. The element is looked
// for by its address, never read through it, since a deleted one is gone.
void EDITOR_GWIN::FollowElementInfoWindow() {
    auto *window = dynamic_cast<REIHE_INFO *>(elementInfoWindow);
    if (!window || !window->element) return;
    if (objectList)
        for (Element *e = objectList->FirstElement(); e; e = e->NextElement())
            if (e == window->element) return;
    // Reached only when no element of the list has the address. The event carries no element, in
    // contrast to the refresh sent by Renumber.
    window->Event(UI_EVENT(EV_REFRESH));
}

void ClearCutOrderWindow() {
    if (elementInfoWindow) elementInfoWindow->Event(UI_EVENT(EV_REFRESH));
}

void RefreshContourOffsetWindow() {
    if (contourOffsetWindow) contourOffsetWindow->Event(UI_EVENT(EV_REFRESH));
}

bool ElementToolBand(GWIN &w, const UI_EVENT &event) {
    if (!selection.Count()) return false;
    if (w.toolWord & TW_KERF) {
        // The values start at zero and not from an element, since the selection may hold many with
        // different settings.
        uint16_t mask = 1, side = 0, option = 0;
        int16_t angle = 0;
        float extension = 0;
        if (RunDialog(w, new ABRAND_KORREKTUR(&mask, &side, &option, &angle, &extension))) {
            ShowPointerImage(POINTER_BUSY);
            for (SelItem *s = selection.First(); s; s = s->Next())
                for (Element *e = s->object->FirstElement(); e; e = e->NextElement()) {
                    // NextElement runs on through the drawing, so the walk stops at the first
                    // element that belongs to another object.
                    if (e->Root() != s->object) break;
                    if ((mask & KERF_MASK_SHOWN_LAYERS) && layerBar && !layerBar->ObjectVisible(e))
                        continue;
                    // ApplyKerf also writes the partner, even when that one is not selected or
                    // lies on a hidden layer.
                    if (auto *c = dynamic_cast<CutElement *>(e))
                        ApplyKerf(w, c, mask, side, option, angle, extension);
                }
            documentModified = 1;
            if (viewFlags & 0x000A) CheckAllContours();
            ShowPointerImage(POINTER_NORMAL);
            // Only an accepted dialog drops the selection; after a cancel it is still there for
            // another try.
            selection.Clear(1);
        }
        return true;
    }
    if (w.toolWord & TW_CUT_DIRECTION) {
        if (Alt(event))
            RunDialog(w, new RICHTUNGSVORGABE);
        else
            RunDialog(w, new FRAES_RICHTUNG);
        selection.Clear(1);
        return true;
    }
    return false;
}

void ElementToolEmptyClick(GWIN &w) {
    if (w.toolWord & TW_PICK_PAIR) {
        // A complete pair is let go. A single pick still waits for its partner, so the click beeps
        // and the pick stays.
        if (pickedElementA && pickedElementB)
            w.MarkPickedPair(0, 0);
        else if (pickedElementA)
            ErrorBeep();
    }
    if (w.toolWord & TW_KERF_POINT) {
        if (pickedElementA && pickedElementB) {
            w.MarkPickedPair(0, 0);
            pickedElementA = pickedElementB = nullptr;
            pickedPointA = pickedPointB = nullptr;
        }
        if (KOFFSET_WIN *window = OffsetWindow()) {
            window->pickState = OFFSET_PICKS_DROPPED;
            window->Event(UI_EVENT(EV_REFRESH));
        }
    }
}

// The order of the tests decides: the kerf tool comes first and so gets the right button too,
// while for most other tools a right press with nothing selected only shows the element's data.
bool ElementToolClick(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode) {
    CutElement *e = w.hitElement;
    const uint32_t tool = w.toolWord;
    if (tool & TW_KERF) {
        KerfTool(w, event);
        return true;
    }
    // Renumbering and cut direction are left out because the right button has its own meaning
    // there: number up and reversal.
    if (ccode == KIT_EVENT_RIGHT_DOWN && !selection.Count() &&
        !(tool & (TW_ROTATE_HANDLES | TW_RENUMBER | TW_CUT_DIRECTION))) {
        ShowElementWhileHeld(w);
        return true;
    }
    if (tool & TW_ELEMENT_INFO) {
        OpenElementInfo(e);
        return true;
    }
    if (tool & TW_RENUMBER)
        Renumber(w, event, ccode);
    else if (tool & TW_CUT_DIRECTION)
        CutDirection(w, event, ccode);
    else if (tool & TW_PICK_PAIR)
        Pairing(w);
    else if (tool & TW_KERF_POINT)
        SyncPoints(w);
    else if (tool & TW_POINT) {
        // Only auxiliary contours are dragged here, but a click on another element still counts as
        // handled.
        if (e->flags & OF_AUXILIARY) {
            w.DragPoints(event);
            Overlay(w, GWIN_REDRAW_ALL);
        }
    } else if (tool & TW_DRAW)
        DrawingPoints(w, event);
    else
        return false;
    // Common end for the tools that have not returned earlier; the kerf and right-button paths do
    // their own repainting.
    w.UpdateMenuState();
    Overlay(w, GWIN_DRAW_OVERLAY);
    ShowPointerImage(POINTER_NORMAL);
    return true;
}
