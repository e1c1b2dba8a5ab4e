// EDITOR_GWIN::Event: every event the window manager routes to the drawing window. The answer of a
// key is 0 when the window took it and EV_NOT_TAKEN when it did not, so that the main window can
// handle the key itself.
#include "editor/gwin_events.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/layer.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/settings.h"
#include "document/undo.h"
#include "editor/drawing_editor.h"
#include "editor/gwin_commands.h"
#include "editor/info_dialogs.h"
#include "geometry/contour_check.h"
#include "machine/hw.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/palette.h"
#include "platform/kit/scroll_bar.h"
#include "platform/screen/screen.h"
#include "ui/error_win.h"
#include "ui/layer_bar.h"
#include "ui/machine_jog_windows.h"
#include "ui/mouse_device.h"
#include "ui/ruler.h"
#include "ui/settings_dialog_base.h"
#include "view/drawing_window.h"
#include "view/painting.h"
#include "view/view_flags.h"

// Arrow and numpad codes become nudge events here, so in Event they reach the nudge cases and not
// Key. The third column of numbers is the modifier state: 0x03 matches kModShift and 0x04
// kModCtrl, the two masks Nudge tests to choose its step. The ID_END row closes the table, so new
// rows go above it.
const UI_EVENT_MAP drawingWindowEventMap[] = {
    {ID_DRAWING_WINDOW, EV_NUDGE_UP, KIT_EVENT_KEY, 0x48E0, 0x03},
    {ID_DRAWING_WINDOW, EV_NUDGE_DOWN, KIT_EVENT_KEY, 0x50E0, 0x03},
    {ID_DRAWING_WINDOW, EV_NUDGE_LEFT, KIT_EVENT_KEY, 0x4BE0, 0x03},
    {ID_DRAWING_WINDOW, EV_NUDGE_RIGHT, KIT_EVENT_KEY, 0x4DE0, 0x03},
    {ID_DRAWING_WINDOW, EV_NUDGE_UP, KIT_EVENT_KEY, 0x9800, 0},
    {ID_DRAWING_WINDOW, EV_NUDGE_DOWN, KIT_EVENT_KEY, 0xA000, 0},
    {ID_DRAWING_WINDOW, EV_NUDGE_LEFT, KIT_EVENT_KEY, 0x9B00, 0},
    {ID_DRAWING_WINDOW, EV_NUDGE_RIGHT, KIT_EVENT_KEY, 0x9D00, 0},
    {ID_DRAWING_WINDOW, EV_NUDGE_UP, KIT_EVENT_KEY, 0x8DE0, 0x04},
    {ID_DRAWING_WINDOW, EV_NUDGE_DOWN, KIT_EVENT_KEY, 0x91E0, 0x04},
    {ID_DRAWING_WINDOW, EV_NUDGE_LEFT, KIT_EVENT_KEY, 0x73E0, 0x04},
    {ID_DRAWING_WINDOW, EV_NUDGE_RIGHT, KIT_EVENT_KEY, 0x74E0, 0x04},
    {ID_END, 0, 0, 0, 0},
};

// The support list is searched before the ordinary children, and the first bar of the wanted
// direction wins. Callers must cope with null: Scroll then drops bar steps, and UpdateScrollBars
// skips that axis.
UIW_SCROLL_BAR *DrawingScrollBar(const GWIN &w, bool vertical) {
    for (UI_ELEMENT *e = w.support.First(); e; e = e->Next())
        if (auto *bar = dynamic_cast<UIW_SCROLL_BAR *>(e))
            if (bar->Vertical() == vertical) return bar;
    for (UI_WINDOW_OBJECT *o = w.First(); o; o = o->Next())
        if (auto *bar = dynamic_cast<UIW_SCROLL_BAR *>(o))
            if (bar->Vertical() == vertical) return bar;
    return nullptr;
}

namespace {

// The kit's scroll events: the thumb being dragged (-305, -304) and a finished change (-301,
// -300), and the steps of the bars (1056 to 1059).
constexpr EVENT_TYPE kHScrollTracking = -305;
constexpr EVENT_TYPE kVScrollTracking = -304;
// The four step codes must stay consecutive, left first and down last, because Scroll recognises
// them by that range.
constexpr EVENT_TYPE kScrollLeft = 1056;
constexpr EVENT_TYPE kScrollRight = 1057;
constexpr EVENT_TYPE kScrollUp = 1058;
constexpr EVENT_TYPE kScrollDown = 1059;

// The low byte 0xE0 marks a key without a character, so Key must compare the whole raw code. The
// low byte of kAltK is 0 for the same reason.
constexpr RAW_CODE kGreyDelete = 0x53E0;
constexpr RAW_CODE kAltK = 0x2500;
// Two bits, tested with a plain AND, so either one counts as Shift.
constexpr RAW_CODE kModShift = 0x03;
constexpr RAW_CODE kModCtrl = 0x04;

// Codes for ContourWalk only. It compares them with what Screen::ReadKey delivers, while the codes
// above are compared with an event's rawCode.
constexpr uint16_t kWalkEsc = 0x011B;
constexpr uint16_t kWalkZoomOut = 0x4A2D;
constexpr uint16_t kWalkZoomIn = 0x4E2B;
constexpr uint16_t kWalkPageDown = 0x5100;
constexpr uint16_t kWalkPageUp = 0x4900;

constexpr int kTextDeletePoints = 213;
constexpr int kTextDeleteObjects = 209;
constexpr int16_t kUndoContoursReplaced = 19;
constexpr int16_t kUndoDeleted = 12;

// Does the work behind EDITOR_GWIN::Event. A new one is built for each event, so nothing stored in
// it lasts to the next; lasting state belongs in the window or the document globals.
class Handler {
public:
    explicit Handler(GWIN &w) : w(w) {}

    // Code that changes the selection, the points or what the overlay shows calls this before the
    // change and OverlayOn after it. An early return in between has to draw the overlay again
    // itself.
    void OverlayOff() { w.DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY); }
    void OverlayOn() { w.DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY); }
    void FullRedraw() { w.DrawItem(UI_EVENT(GWIN_REDRAW_ALL), GWIN_REDRAW_ALL); }

    EVENT_TYPE Geometry(const UI_EVENT &event);
    void Scroll(const UI_EVENT &event, EVENT_TYPE ccode);
    void Nudge(const UI_EVENT &event, EVENT_TYPE ccode);
    EVENT_TYPE Key(const UI_EVENT &event);
    void LayerSelected(const UI_EVENT &event);
    void RefreshCutOrderWindow();
    void UpdateScrollBars();

    // Set by Event before any handler runs. Nudge and the Delete key respect it; zooming, the view
    // letters and the contour walk work without it.
    bool editAllowed = false;

private:
    bool DeleteKey();
    void DeletePoints(Element *e);
    void DeleteObjects();
    bool Letter(int c);
    void FitAndShow(int16_t mode);
    void ContourWalk();
    void CentreOn(double x, double y);
    void ShowWalkStep();
    void RulerMark(UIW_RULER *ruler, float *offset, bool on);
    GWIN &w;
};

// The base window handles the event first, and the drawing area is computed from the result. Only
// creation fits the view here; the other geometry events reach the same code without a new fit.
EVENT_TYPE Handler::Geometry(const UI_EVENT &event) {
    EVENT_TYPE answer = w.UIW_WINDOW::Event(event);
    // The layout computes the drawing area, as it does whenever the window is laid out; the
    // window's place inside its parent stays as it is.
    w.ComputeRegion();
    if (event.type == KIT_EVENT_CREATE) w.FitView(0);
    // Bit 1 asks for the horizontal bar and bit 2 for the vertical one. Event clears the field on
    // entry, and UpdateScrollBars reads it at the end of the same event.
    w.scrollUpdate = 3;
    w.UpdateMenuState();
    return answer;
}

// Switches the ruler's device on or off through the event manager, then hands the ruler the
// address of the window's offset. Scroll passes false while the thumb is dragged and true once the
// view is redrawn.
void Handler::RulerMark(UIW_RULER *ruler, float *offset, bool on) {
    if (!ruler) return;
    if (UI_EVENT_MANAGER *manager = UI_WINDOW_OBJECT::eventManager)
        manager->Event(UI_EVENT(on ? EV_DEVICE_ON : EV_DEVICE_OFF), ruler->type);
    ruler->Information(UIW_RULER::RULER_SET_MARK, offset, ID_DRAWING_WINDOW);
}

// Handles thumb drags, finished changes and single steps for both axes. All of them come down to
// an amount in drawing units that is subtracted from the view offset of the axis.
void Handler::Scroll(const UI_EVENT &event, EVENT_TYPE ccode) {
    const bool vertical = ccode == kVScrollTracking || ccode == KIT_EVENT_VSCROLL ||
                          ccode == kScrollUp || ccode == kScrollDown;
    UIW_SCROLL_BAR *bar = DrawingScrollBar(w, vertical);
    float *offset = vertical ? &w.viewOffsetY : &w.viewOffsetX;
    UIW_RULER *ruler = vertical ? w.verticalRuler : w.horizontalRuler;
    float amount = 0;
    // Steps never read event.data, which lets the mouse wheel call this with its own event. The
    // length is the bar's delta, which UpdateScrollBars sends as a tenth of the visible span, so
    // without a bar there is no step.
    if (ccode >= kScrollLeft && ccode <= kScrollDown) {
        if (!bar) return;
        const float step = float(bar->info.delta);
        amount = (ccode == kScrollLeft || ccode == kScrollUp) ? step : -step;
    } else {
        // The bar holds the centre of the visible part; the scroll amount is how far the
        // operator moved it from where the view stands.
        auto *source = static_cast<UIW_SCROLL_BAR *>(event.data);
        if (!source) source = bar;
        if (!source) return;
        const UI_REGION &a = w.drawArea;
        const float centre = vertical ? (w.ScreenToWorldY(a.bottom) + w.ScreenToWorldY(a.top)) / 2
                                      : (w.ScreenToWorldX(a.left) + w.ScreenToWorldX(a.right)) / 2;
        // With the view centred on 100 and the bar moved to 130 the amount is 30. Taking 30 off
        // the offset brings the centre to 130.
        amount = float(source->info.current) - centre;
    }
    *offset -= amount;
    // During a drag the offset already follows the thumb, but the drawing is not painted. The
    // final event then finds only the remaining difference, perhaps 0, and must redraw all the
    // same.
    if (ccode == kHScrollTracking || ccode == kVScrollTracking) {
        if (amount != 0) RulerMark(ruler, offset, false);
        return;
    }
    RulerMark(ruler, offset, true);
    w.ResetPositionMarkers();
    FullRedraw();
}

// Moves the selection by one step, with y growing upwards. Does nothing when editing is locked or
// nothing is selected, though Event still counts the key as taken.
void Handler::Nudge(const UI_EVENT &event, EVENT_TYPE ccode) {
    if (!editAllowed || selection.Count() == 0) return;
    float dx = 0, dy = 0;
    switch (ccode) {
    case EV_NUDGE_UP:
        dy = 1;
        break;
    case EV_NUDGE_DOWN:
        dy = -1;
        break;
    case EV_NUDGE_LEFT:
        dx = -1;
        break;
    default:
        dx = 1;
        break;
    }
    // Shift is tested first and so wins over Ctrl.
    const float step = (event.modifiers & kModShift)  ? nudgeStepShift
                       : (event.modifiers & kModCtrl) ? nudgeStepCtrl
                                                      : nudgeStep;
    dx *= step;
    dy *= step;
    OverlayOff();
    // A copy, because the move changes selection.box and the old place still has to be repainted.
    const Box before = selection.box;
    selection.Move(dx, dy, 0);
    elementList.RecalcBox();
    selection.RecalcBox();
    w.RedrawArea(&before, 0);
    OverlayOn();
    w.UpdateStatusText(1);
}

EVENT_TYPE Handler::Key(const UI_EVENT &event) {
    // While this window is on screen every key is passed on, including zoom and Delete.
    if (toolPositionWindow && toolPositionWindow->screenID != ID_NONE) return EV_NOT_TAKEN;
    // The low byte is the character; 0 and 0xE0 mean the key has none. Letters are raised to upper
    // case, so 'p' and 'P' do the same.
    const int character = event.rawCode & 0xFF;
    const bool hasCharacter = character != 0 && character != 0xE0;
    const int upper = hasCharacter ? std::toupper(character) : 0;
    if (upper == '+') {
        w.Information(CMD_ZOOM_IN, nullptr);
        return 0;
    }
    if (upper == '-') {
        w.Information(CMD_ZOOM_BACK, nullptr);
        return 0;
    }
    if (event.rawCode == kGreyDelete) return editAllowed && DeleteKey() ? 0 : EV_NOT_TAKEN;
    // This code has no character, so it cannot be mistaken for the plain letter K, which Letter
    // handles.
    if (event.rawCode == kAltK && (event.modifiers & kModCtrl)) {
        ContourWalk();
        return 0;
    }
    if (hasCharacter && Letter(upper)) return 0;
    return EV_NOT_TAKEN;
}

// Grey Delete: the selected points of the drawing tool's element, or the selected objects.
bool Handler::DeleteKey() {
    // False lets the key go on to the main window. With a suitable tool and an empty selection the
    // answer is true, so the key is used up without effect.
    if (handWindow) return false;
    if (w.toolWord != TW_DRAW && w.toolWord != TW_OBJECT) return false;
    if (selection.Count() == 0) return true;
    OverlayOff();
    if (w.toolWord == TW_DRAW) {
        // The drawing tool looks only at the first element of the first selected object, even if
        // more are selected.
        CutObject *o = selection.First()->object;
        Element *e = o ? o->FirstElement() : nullptr;
        if (e) {
            int marked = 0;
            for (gpoint *p = e->contour.First(); p; p = p->Next())
                if (p->flags & PF_SELECTED) marked++;
            // When the marked points reach the point count, this test fails and the whole selected
            // objects are deleted below.
            if (e->PointCount() > marked) {
                // At least three points must remain. Of 10 points 7 may go, as 10 - 3 is not below
                // 7; with 8 marked it beeps and changes nothing.
                if (e->PointCount() - 3 < marked) {
                    ErrorBeep();
                    // The overlay was erased above. DeletePoints and DeleteObjects draw it again
                    // themselves, but this branch has to do it here.
                    OverlayOn();
                } else {
                    DeletePoints(e);
                }
                return true;
            }
        }
    }
    DeleteObjects();
    return true;
}

// The undo step stores the whole contour as it stands before the deletion: element id, flags,
// point count, then x, y and flags of each point. It must therefore be written before the first
// point is removed.
void Handler::DeletePoints(Element *e) {
    documentModified = 1;
    e->flags |= OF_CHANGED;
    undoBuffer.Add(MessageText(kTextDeletePoints), kUndoContoursReplaced);
    undoBuffer.WriteLong(e->id);
    undoBuffer.WriteShort(int16_t(e->flags));
    undoBuffer.WriteShort(int16_t(e->contour.Count()));
    for (gpoint *p = e->contour.First(); p; p = p->Next()) {
        undoBuffer.WriteFloat(p->x);
        undoBuffer.WriteFloat(p->y);
        undoBuffer.WriteShort(int16_t(p->flags));
    }
    // The kerf path's links name contour points by index, which the deletion shifts.
    e->kerfPath.Destroy();
    for (gpoint *p = e->contour.First(); p;) {
        // Taken before the delete, since the point's link is gone afterwards.
        gpoint *next = p->Next();
        if (p->flags & PF_SELECTED) {
            e->contour.Remove(p);
            delete p;
        }
        p = next;
    }
    // Fewer than three points cannot enclose an area, so the closed flag goes before the closing
    // point is brought into line.
    if (e->contour.Count() < 3) e->flags &= uint16_t(~OF_CLOSED);
    e->SyncClosingPoint();
    // A zero where the next element id would stand ends the list.
    undoBuffer.WriteLong(0);
    undoBuffer.CheckWrite();
    // It may point at one of the points just freed.
    w.hitPoint = nullptr;
    e->RecalcBox();
    selection.Clear(1);
    FullRedraw();
    OverlayOn();
}

// Writes one undo step in three parts: the deleted objects with their ids, the cut numbers of the
// elements that remain, and what PurgeLayersInto adds. Each of the first two lists ends with a
// zero id, and whatever reads the step depends on this order.
void Handler::DeleteObjects() {
    const Box before = selection.box;
    LayerRecordHold hold;
    undoBuffer.Add(MessageText(kTextDeleteObjects), kUndoDeleted);
    documentModified = 1;
    for (SelItem *s = selection.First(); s; s = s->Next()) {
        CutObject *o = s->object;
        if (!o) continue;
        undoBuffer.WriteLong(o->id);
        // The record needs the living object, so it is written before the object is unlinked and
        // freed.
        WriteObjectRecord(undoBuffer, o, true);
        elementList.Remove(o);
        // Root() must be asked while the object still exists.
        if (w.hitElement && w.hitElement->Root() == o) w.hitElement = nullptr;
        delete o;
        // Keeps the selection item from holding a freed pointer until the selection is cleared
        // below.
        s->object = nullptr;
    }
    undoBuffer.WriteLong(0);
    // These numbers must be saved before RenumberCutOrder changes them further down.
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        undoBuffer.WriteLong(e->id);
        undoBuffer.WriteShort(e->cutNumber);
    }
    undoBuffer.WriteLong(0);
    PurgeLayersInto(undoBuffer);
    undoBuffer.CheckWrite();
    elementList.RecalcBox();
    selection.Clear(1);
    w.hitElement = nullptr;
    elementList.RenumberCutOrder();
    w.RedrawArea(&before, 0);
    if (layerBar) layerBar->Event(UI_EVENT(EV_REFRESH));
    OverlayOn();
    w.UpdateMenuState();
}

// Resets the view stack, fits, and sends CMD_ZOOM_BACK through the window's own Event, which
// repaints and brings both scroll bars up to date.
void Handler::FitAndShow(int16_t mode) {
    w.viewStackTop = 0;
    w.FitView(mode);
    w.Event(UI_EVENT(CMD_ZOOM_BACK));
}

// Expects an upper-case character. False for any other letter makes Key answer EV_NOT_TAKEN, so
// the main window can still use it.
bool Handler::Letter(int c) {
    switch (c) {
    case 'P':
        OverlayOff();
        viewFlags ^= VIEW_POINTS;
        OverlayOn();
        return true;
    case 'N':
        OverlayOff();
        pointNumbersShown = pointNumbersShown ? 0 : 1;
        OverlayOn();
        return true;
    case 'K':
        // Marking comes first, and the check follows only if one of the two contour views is on.
        MarkAllObjectsChanged();
        if (viewFlags & (VIEW_CONTOUR | VIEW_PROJECTED)) CheckAllContours();
        return true;
    case 'T':
        viewFlags ^= VIEW_MACHINE;
        w.FitView(0);
        FullRedraw();
        return true;
    case 'A':
        FitAndShow(1);
        return true;
    case 'S':
        FitAndShow(2);
        return true;
    case 'M':
        FitAndShow(3);
        return true;
    case 'B':
        FitAndShow(0);
        return true;
    default:
        return false;
    }
}

// Sets the offsets so that (x, y) falls in the middle of the drawing area. With an area 800 pixels
// wide, a scale of 2 and x = 50, the offset is 400 / 2 - 50 = 150. The y offset is negated because
// screen rows grow downwards. viewScale must not be 0.
void Handler::CentreOn(double x, double y) {
    const float halfWidth = float((w.drawArea.right - w.drawArea.left + 1) / 2);
    const float halfHeight = float((w.drawArea.bottom - w.drawArea.top + 1) / 2);
    w.viewOffsetX = float(halfWidth / w.viewScale - x);
    w.viewOffsetY = float(-(halfHeight / w.viewScale + y));
    if (w.horizontalRuler)
        w.horizontalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &w.viewOffsetX);
    if (w.verticalRuler) w.verticalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &w.viewOffsetY);
    w.ResetPositionMarkers();
    FullRedraw();
}

// Draws a cross and a small circle in the middle of the drawing area, which is where CentreOn has
// put the current point. It has to follow CentreOn, whose full redraw would paint over it.
void Handler::ShowWalkStep() {
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    if (!display) return;
    const UI_REGION &a = w.drawArea;
    const int cx = a.left + (a.right - a.left + 1) / 2;
    const int cy = a.top + (a.bottom - a.top + 1) / 2;
    const UI_PALETTE *palette = &kitPaletteMapTable[0].palette;
    display->Line(w.screenID, cx - 50, cy, cx + 50, cy, palette, 1, false, &a);
    display->Line(w.screenID, cx, cy - 50, cx, cy + 50, palette, 1, false, &a);
    display->Ellipse(w.screenID, cx, cy, 5, 5, palette, false, false, &a);
}

// Follows the first contour of the first selected object with the view, step by step, until
// its end or Esc; keypad plus and minus zoom, PgDn and PgUp turn round.
void Handler::ContourWalk() {
    // The walk runs to its end inside this one call and reads keys straight from the screen, so
    // the window gets no key events from it meanwhile. Without a selected object or contour points
    // it returns with the view untouched.
    SelItem *s = selection.First();
    Element *e = s && s->object ? s->object->FirstElement() : nullptr;
    if (!e || !e->contour.First()) return;
    Screen *screen = CurrentScreen();
    auto sleep = [&](int ms) {
        if (screen) screen->TheClock().SleepUntilMs(screen->TheClock().NowMs() + ms);
    };
    // Gives access by index, so the walk can go back as well as forwards. The pointers hold only
    // as long as the contour is not edited.
    std::vector<const gpoint *> points;
    for (const gpoint *p = e->contour.First(); p; p = p->Next())
        points.push_back(p);
    const float keepX = w.viewOffsetX, keepY = w.viewOffsetY;
    double x = points[0]->x, y = points[0]->y;
    CentreOn(x, y);
    sleep(kWalkStartMs);
    // A fixed number of pixels turned into drawing units, so the walk crosses the screen at the
    // same pace at any zoom.
    double step = kWalkStepPixels / w.viewScale;
    double need = step; // distance to the next step
    bool forwards = true, escaped = false;
    // Index of the point being walked towards; the walk starts on point 0. It ends at n going
    // forwards and at -1 going back past the start.
    int target = 1;
    const int n = int(points.size());
    while (!escaped && target >= 0 && target < n) {
        const double dx = points[target]->x - x, dy = points[target]->y - y;
        double remaining = std::hypot(dx, dy);
        const double angle = std::atan2(dy, dx);
        bool turned = false;
        while (remaining > need && !escaped && !turned) {
            uint16_t key = 0;
            if (screen) screen->Pump();
            if (screen && screen->ReadKey(key)) {
                if (key == kWalkEsc) {
                    escaped = true;
                    break;
                }
                if (key == kWalkZoomOut || key == kWalkZoomIn) {
                    if (key == kWalkZoomOut)
                        w.viewScale /= kWalkZoomFactor;
                    else
                        w.viewScale *= kWalkZoomFactor;
                    if (w.horizontalRuler)
                        w.horizontalRuler->Information(UIW_RULER::RULER_SET_ZOOM, &w.viewScale);
                    step = kWalkStepPixels / w.viewScale;
                    // Zooming in shortens the step, and the distance still due must not exceed the
                    // new one. Zooming out leaves it as it was.
                    need = std::min(need, step);
                } else if ((key == kWalkPageDown && forwards) ||
                           (key == kWalkPageUp && !forwards)) {
                    forwards = !forwards;
                    // Turning between points 3 and 4 on the way forwards changes the target from 4
                    // to 3. The position stays, and the outer loop works out distance and angle
                    // again from there.
                    target += forwards ? 1 : -1;
                    turned = true;
                    break;
                }
            }
            x += need * std::cos(angle);
            y += need * std::sin(angle);
            remaining -= need;
            need = step;
            CentreOn(x, y);
            ShowWalkStep();
            sleep(kWalkStepMs);
        }
        if (escaped || turned) continue;
        // The part of a step left on this segment is taken off the first step of the next.
        need -= remaining;
        x = points[target]->x;
        y = points[target]->y;
        target += forwards ? 1 : -1;
    }
    // A walk that reaches its end restores the old offsets, while Esc leaves the view where it
    // stopped. A zoom made on the way stays in both cases.
    if (!escaped) {
        w.viewOffsetX = keepX;
        w.viewOffsetY = keepY;
        if (w.horizontalRuler)
            w.horizontalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &w.viewOffsetX);
        if (w.verticalRuler)
            w.verticalRuler->Information(UIW_RULER::RULER_SET_ORIGIN, &w.viewOffsetY);
        w.ResetPositionMarkers();
    }
    FullRedraw();
}

// The cut-order window shows its element's number again; a number typed there is drawn anew
// with the overlay.
void Handler::RefreshCutOrderWindow() {
    // The info window may be of another kind; the cast then gives null and nothing happens.
    auto *window = dynamic_cast<REIHE_INFO *>(elementInfoWindow);
    if (!window || !window->element) return;
    if (GetInteger(window->Get(380), 0) != 0) {
        OverlayOff();
        OverlayOn();
    }
    window->Event(UI_EVENT(EV_REFRESH, window->element));
}

void Handler::LayerSelected(const UI_EVENT &event) {
    // Read as signed, so 0xFFFF means -1. A negative number names no single layer: the selection
    // stays and only the picture is renewed.
    const int number = int16_t(event.rawCode);
    if (number >= 0) {
        // The range is tested before the cast to eight bits, where 256 would turn into layer 0.
        if (number > 255 || !layerList.Find(uint8_t(number))) return;
        OverlayOff();
        selection.Clear(1);
        w.hitElement = nullptr;
    } else {
        OverlayOff();
    }
    FullRedraw();
    OverlayOn();
}

// Sends each bar marked in scrollUpdate the visible span and the range of the drawing, in drawing
// units.
void Handler::UpdateScrollBars() {
    const UI_REGION &area = w.drawArea;
    const bool hasObjects = w.objectList && w.objectList->First();
    const Box &box = hasObjects ? w.objectList->box : Box{};
    HW *hw = machineObject;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(w.scrollUpdate & (axis ? 2 : 1))) continue;
        UIW_SCROLL_BAR *bar = DrawingScrollBar(w, axis == 1);
        if (!bar) continue;
        // a is the lower and b the upper visible edge. For y the lower one is the bottom of the
        // area, because drawing y grows upwards.
        const float a = axis ? w.ScreenToWorldY(area.bottom) : w.ScreenToWorldX(area.left);
        const float b = axis ? w.ScreenToWorldY(area.top) : w.ScreenToWorldX(area.right);
        float minimum = hasObjects ? (axis ? box.bottom : box.left) : a;
        float maximum = hasObjects ? (axis ? box.top : box.right) : b;
        if (hw) {
            const float zero =
                axis ? hw->StepsToMmY(hw->zeroPoint[1]) : hw->StepsToMmX(hw->zeroPoint[0]);
            minimum = std::min(minimum, -zero);
            maximum = std::max(maximum, float(hw->travel[axis]) - minimum);
        }
        UI_SCROLL_INFORMATION info;
        // The bar holds the centre, which is what Scroll compares it with. An area from 100 to 300
        // gives current 200, showing 200 and delta 20.
        info.current = (b - a) / 2.0 + a;
        info.showing = b - a;
        info.delta = (b - a) / 10.0;
        // The range is widened to take in the visible area, so the current value stays inside it
        // even when the view has been scrolled away from the drawing.
        info.minimum = std::min(a, minimum);
        info.maximum = std::max(b, maximum);
        bar->Event(UI_EVENT(axis ? KIT_EVENT_VSCROLL_SET : KIT_EVENT_HSCROLL_SET, &info));
        w.ResetPositionMarkers();
    }
}

} // namespace

// Translates the event through the key table, hands it to one handler and then updates the scroll
// bars that handler asked for. Unless a case sets its own answer, the translated code is returned.
EVENT_TYPE EDITOR_GWIN::Event(const UI_EVENT &event) {
    scrollUpdate = 0;
    Handler h(*this);
    EVENT_TYPE ccode = ::MapEvent(drawingWindowEventMap, event, ID_DRAWING_WINDOW);
    // Worked out anew for each event: editing is off while the menu lock bit is set or the 3D view
    // is on.
    h.editAllowed = !(menuLockMask & MENU_LOCK_EDIT) && !(viewFlags & VIEW_3D);
    EVENT_TYPE answer = ccode;
    switch (ccode) {
    case KIT_EVENT_CREATE:
    case KIT_EVENT_SIZE:
    case KIT_EVENT_REGION_CHANGED:
    case KIT_EVENT_ROOT_CHANGED:
        answer = h.Geometry(event);
        break;
    case KIT_EVENT_NON_CURRENT:
        break;
    case kHScrollTracking:
    case kVScrollTracking:
    case KIT_EVENT_HSCROLL:
    case KIT_EVENT_VSCROLL:
    case kScrollLeft:
    case kScrollRight:
    case kScrollUp:
    case kScrollDown:
        h.Scroll(event, ccode);
        break;
    case EV_MOUSE_WHEEL: {
        // A notch scrolls as a step of the scroll bar does; with Shift the view goes sideways.
        const int notches = int8_t(event.rawCode >> 8);
        const bool sideways = event.rawCode & kModShift;
        const EVENT_TYPE step = sideways ? (notches > 0 ? kScrollLeft : kScrollRight)
                                         : (notches > 0 ? kScrollUp : kScrollDown);
        for (int i = 0; i < std::abs(notches); ++i)
            h.Scroll(event, step);
        break;
    }
    case EV_NUDGE_UP:
    case EV_NUDGE_DOWN:
    case EV_NUDGE_LEFT:
    case EV_NUDGE_RIGHT:
        h.Nudge(event, ccode);
        // The arrow keys count as taken even if nothing moved, which keeps the main window from
        // using them.
        answer = 0;
        break;
    case KIT_EVENT_KEY:
        answer = h.Key(event);
        break;
    case KIT_EVENT_MOUSE:
    case KIT_EVENT_MOUSE_MOVE:
    case KIT_EVENT_LEFT_DOWN:
    case KIT_EVENT_LEFT_DRAG:
    case KIT_EVENT_LEFT_UP:
    case KIT_EVENT_RIGHT_DOWN:
        answer = MouseEvent(event, ccode);
        break;
    case CMD_ZOOM_BACK:
        ResetPositionMarkers();
        DrawItem(UI_EVENT(GWIN_REDRAW_ALL), GWIN_REDRAW_ALL);
        scrollUpdate = 3;
        break;
    case EV_INFO_WINDOW_REFRESH:
        h.RefreshCutOrderWindow();
        break;
    case EV_LAYER_SELECTED:
        h.LayerSelected(event);
        break;
    default:
        // The device's state among them.
        return GWIN::Event(event);
    }
    h.UpdateScrollBars();
    return answer;
}
