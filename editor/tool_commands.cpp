// The tool codes of GWIN::Information: which tool a click in the drawing uses, and the dialogs
// a double press of a tool button opens.
#include "editor/tool_commands.h"

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/message_table.h"
#include "document/selection.h"
#include "document/settings.h"
#include "document/undo.h"
#include "editor/cut_way_windows.h"
#include "editor/info_dialogs.h"
#include "editor/tool_dialogs.h"
#include "platform/kit/button.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/menu.h"
#include "platform/kit/time.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/cut_parameter_dialogs.h"
#include "ui/layer_bar.h"
#include "ui/message.h"
#include "ui/mouse_device.h"
#include "ui/pointer_images.h"
#include "ui/program_window.h"
#include "ui/run_modal.h"
#include "ui/tool_buttons.h"
#include "view/drawing_window.h"
#include "view/view_flags.h"

// Switches the drawing window between its tools when a tool code arrives from a button, a menu
// item or a test. ToolCommand maps the code to a method of a short-lived Tools object, which reads
// the button's selected state to tell choosing from releasing, sets the window's toolWord and, for
// a quick second press, opens the tool's dialog. The overlay is normally erased under the old tool
// and drawn again under the new one. IsToolDoubleClick keeps the time of the last press for all
// tools together, so a command may ask it only once.
uint8_t cutWayMenuState = 0;

// The cut-order window, kept by the main window (app/main_window.h, whose command names this
// file also defines).
extern UI_WINDOW_OBJECT *elementInfoWindow;

namespace {

// Bit of the screen's shift flags that makes a single press count as a double one.
constexpr uint8_t kShiftCtrl = 0x04;
// No measuring line of the point tool.
constexpr float kNoPoint = 3.37e38f;
constexpr EVENT_TYPE kChildRemoved = -21;

// While this is false lastToolClickMs holds no real time, so the first press cannot be taken for a
// second one.
bool haveLastClick = false;
int64_t lastToolClickMs = 0;

// The drawing window is searched before the program window. The result can be null, so callers
// have to test it.
UI_WINDOW_OBJECT *MenuItem(GWIN &w, const char *name) {
    if (UI_WINDOW_OBJECT *o = w.Get(name)) return o;
    return programWindow ? programWindow->Get(name) : nullptr;
}

bool IsMenuItem(const UI_WINDOW_OBJECT *o) {
    return o && (o->IsA(ID_POP_UP_ITEM) || o->IsA(ID_PULL_DOWN_ITEM));
}

void Redisplay(UI_WINDOW_OBJECT *o) {
    o->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
}

// Lives for one command and owns neither the window nor the button. The data pointer is cast
// straight from void, so it must be null or have been passed as a UI_WINDOW_OBJECT pointer.
class Tools {
public:
    Tools(GWIN &w, void *data) : w(w), button(static_cast<UI_WINDOW_OBJECT *>(data)) {}

    void OverlayOff() { w.DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY); }
    void OverlayOn() { w.DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY); }
    void Redraw() { w.DrawItem(UI_EVENT(GWIN_REDRAW), GWIN_REDRAW); }
    // A press without a button (from a menu or a test) counts as pressed.
    bool Pressed() const {
        return !button || IsMenuItem(button) || (button->woStatus & WOS_SELECTED);
    }

    void ObjectTool();
    void ElementInfo();
    void Renumber();
    void CutDirection();
    void Kerf();
    void PickPair();
    void KerfPoint();
    void PointTool();
    void CutWay();
    void DrawTools(int16_t code);
    void DrawAtClick();

    // A plain choice: unless the tool is already active, overlay off, the tool, overlay on.
    void Choose(uint32_t tool) {
        // A repeated choice returns early and so spares the overlay an erase and a redraw.
        if (w.toolWord == tool) return;
        OverlayOff();
        w.toolWord = tool;
        OverlayOn();
    }

private:
    int16_t RunModalDialog(UIW_WINDOW *dialog) {
        if (!dialog) return 0;
        UI_WINDOW_MANAGER *manager = UI_WINDOW_OBJECT::windowManager;
        // A dialog may have added itself to the window manager in its constructor, so it is added
        // only when the manager does not hold it yet.
        if (manager && manager->Index(dialog) < 0) manager->Add(dialog);
        return RunModal(&w, dialog);
    }
    void OpenCutWayWindow();
    template <class T> void CloseModeless(T *&window);
    GWIN &w;
    UI_WINDOW_OBJECT *button;
};

void Tools::ObjectTool() {
    OverlayOff();
    if (Pressed()) {
        w.toolWord = TW_OBJECT;
        // The tool is already set when the dialog opens, so it stays chosen after the dialog
        // closes. The question is asked only for a press; a release does not touch the stored
        // click time.
        if (IsToolDoubleClick()) {
            RunModalDialog(new OBJ_INFO_DIALOG);
            w.UpdateMenuState();
        }
    } else {
        w.toolWord = 0;
    }
    OverlayOn();
}

void Tools::ElementInfo() {
    // The button's state is not looked at here: a press either chooses the tool or, when quick,
    // shows the drawing information. The selection is cleared before that window opens.
    if (IsToolDoubleClick()) {
        OverlayOff();
        w.toolWord = TW_ELEMENT_INFO;
        selection.Clear(1);
        OpenElementInfo(nullptr); // the drawing information
        OverlayOn();
        return;
    }
    Choose(TW_ELEMENT_INFO);
}

void Tools::OpenCutWayWindow() {
    auto *parent = dynamic_cast<UIW_WINDOW *>(w.parent);
    // The window is built and placed only when there is none; an open one keeps its position and
    // is merely displayed again.
    if (!cutWayDialog) {
        cutWayDialog = new CUTWAY_DIALOG;
        if (parent) {
            // It stands at the drawing's top-left corner, below the menu bar and the rulers, and
            // in front of the drawing, which paints around it while the tool is chosen.
            cutWayDialog->woAdvancedFlags |= WOAF_OWN_SCREEN;
            const UI_REGION client = parent->ClientRegion();
            // The shift turns the drawing's screen position into one relative to the parent's
            // client area. With drawArea.left 40, client.left 4 and relative.left 10, dx is 40 + 2
            // - 4 - 10 = 28, which puts the left edge at 38. Adding the same shift to the right
            // edge keeps the width.
            const int16_t dx =
                int16_t(w.drawArea.left + 2 - client.left - cutWayDialog->relative.left);
            const int16_t dy =
                int16_t(w.drawArea.top + 2 - client.top - cutWayDialog->relative.top);
            cutWayDialog->relative.left = int16_t(cutWayDialog->relative.left + dx);
            cutWayDialog->relative.right = int16_t(cutWayDialog->relative.right + dx);
            cutWayDialog->relative.top = int16_t(cutWayDialog->relative.top + dy);
            cutWayDialog->relative.bottom = int16_t(cutWayDialog->relative.bottom + dy);
        }
    }
    if (parent) {
        // Adding happens only if the window is not yet in place, so a second double press does not
        // insert it twice. Without a usable parent it goes to the window manager instead.
        if (cutWayDialog->parent != parent) parent->AddObject(cutWayDialog);
    } else if (UI_WINDOW_MANAGER *manager = UI_WINDOW_OBJECT::windowManager) {
        if (manager->Index(cutWayDialog) < 0) manager->Add(cutWayDialog);
    }
    Redisplay(cutWayDialog);
}

// Closes a modeless tool window, wherever it was put: a child of the drawing window's parent
// or a window of the window manager.
template <class T> void Tools::CloseModeless(T *&window) {
    if (!window) return;
    // The local copy is needed because the cut-order and renumbering windows clear their global
    // pointer as they are destroyed, and window refers to that same pointer.
    T *closing = window;
    auto *parent = dynamic_cast<UIW_WINDOW *>(w.parent);
    if (parent && closing->parent == parent) {
        // What lay beneath is painted again.
        const UI_REGION covered = closing->region;
        // The window leaves the parent before the repaint, so it is not painted again itself, and
        // its region was copied because the object is about to be deleted.
        parent->SubtractObject(closing);
        parent->Event(UI_EVENT(KIT_EVENT_REDISPLAY, 0, covered));
    } else if (UI_WINDOW_OBJECT::windowManager)
        UI_WINDOW_OBJECT::windowManager->Subtract(closing);
    delete closing;
    window = nullptr;
}

void Tools::Renumber() {
    // Unlike the other tools this one ignores a request without a button, so a null pointer does
    // not count as pressed here.
    if (!button) return;
    OverlayOff();
    if (Pressed()) {
        w.toolWord = TW_RENUMBER;
        // Each press ends a run in progress. A double press also renumbers the cut order before
        // the window opens.
        renumberRunActive = 0;
        if (IsToolDoubleClick()) {
            if (w.objectList) w.objectList->RenumberCutOrder();
            OpenRenumberWindow();
        }
    } else {
        w.toolWord = 0;
        // Releasing the tool closes both windows that belong to it; CloseModeless accepts a null
        // pointer for one that is not open.
        CloseModeless(elementInfoWindow);
        CloseModeless(renumberWindow);
    }
    OverlayOn();
}

void Tools::CutDirection() {
    if (!Pressed()) {
        Choose(0);
        return;
    }
    if (IsToolDoubleClick()) {
        OverlayOff();
        w.toolWord = TW_CUT_DIRECTION;
        // The whole drawing is selected for the time of the dialog and the selection is cleared
        // afterwards, so one made before the double press is not restored.
        for (CutObject *o = elementList.First(); o; o = o->Next())
            selection.Add(o);
        RunModalDialog(new FRAES_RICHTUNG);
        selection.Clear(1);
        OverlayOn();
        return;
    }
    Choose(TW_CUT_DIRECTION);
}

void Tools::Kerf() {
    if (!Pressed()) {
        Choose(0);
        return;
    }
    if (!IsToolDoubleClick()) {
        Choose(TW_KERF_TOOL);
        return;
    }
    OverlayOff();
    w.toolWord = TW_KERF_TOOL;
    uint16_t mask = 1, side = 0, option = 0;
    int16_t angle = 0;
    float extension = 0;
    // The dialog receives the addresses of these locals, and the loop reads them once the modal
    // run has returned non-zero. A cancelled run leaves the undo buffer alone.
    if (RunModalDialog(new ABRAND_KORREKTUR(&mask, &side, &option, &angle, &extension))) {
        ShowPointerImage(POINTER_BUSY);
        undoBuffer.Add(MessageText(kTextKerfAttributes), kUndoKerfAttributes);
        for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
            // The filters narrow the elements one after another: at least two points, on a shown
            // layer if asked for, selected if asked for. All of them, and the cast, come before
            // the first write, so a skipped element leaves no partial record.
            if (e->PointCount() < 2) continue;
            if ((mask & KERF_MASK_SHOWN_LAYERS) && layerBar && !layerBar->ObjectVisible(e))
                continue;
            if ((mask & KERF_MASK_CHOICE_8) && !selection.Find(e)) continue;
            auto *c = dynamic_cast<CutElement *>(e);
            if (!c) continue;
            // Each record is id, flags before and flags after. Elements 7 and 9 give 7, old, new,
            // 9, old, new and then the closing 0. The first flags must be written before
            // SetElementAttributes changes them.
            undoBuffer.WriteLong(c->id);
            undoBuffer.WriteShort(int16_t(c->flags));
            w.SetElementAttributes(c, mask, side, option, angle, extension);
            undoBuffer.WriteShort(int16_t(c->flags));
        }
        undoBuffer.WriteLong(0);
        undoBuffer.CheckWrite();
        ShowPointerImage(POINTER_NORMAL);
    }
    OverlayOn();
}

void Tools::PickPair() {
    OverlayOff();
    if (Pressed()) {
        // The toolWord read here is still the one from before this press, which is why it is set
        // only further down. Pressing again while picking, or with no element hit, starts with an
        // empty pair.
        if (!w.hitElement || w.toolWord == TW_PICK_PAIR) {
            pickedElementA = pickedElementB = nullptr;
        } else if (w.hitElement->IsBSide()) {
            pickedElementB = w.hitElement;
            pickedElementA = w.hitElement->Partner();
        }
        w.toolWord = TW_PICK_PAIR;
    } else {
        w.MarkPickedPair(0, 0);
        w.toolWord = 0;
    }
    Redraw();
    OverlayOn();
}

void Tools::KerfPoint() {
    OverlayOff();
    if (Pressed()) {
        // A double press only runs the dialog, since the first press of the pair has already
        // chosen the tool.
        if (IsToolDoubleClick())
            RunModalDialog(new KORR_POINT_DIALOG);
        else {
            w.toolWord = TW_KERF_POINT;
            w.MarkPickedPair(int16_t(0x8000), int16_t(0x8000));
        }
    } else {
        // Neither picked element stays behind: a later pick-pair tool would show one that may
        // have been deleted meanwhile.
        w.MarkPickedPair(0, 0);
        pickedElementA = pickedElementB = nullptr;
        w.toolWord = 0;
    }
    OverlayOn();
}

void Tools::PointTool() {
    if (Pressed()) {
        // Setting x alone is enough to say that there is no measuring line; y keeps its old value.
        w.measureStart.x = w.measureEnd.x = kNoPoint;
        w.toolWord = TW_POINT;
        return;
    }
    OverlayOff();
    w.toolWord = 0;
    // The end points are reset only after the overlay has been erased, so the line is still known
    // while it is being taken off.
    w.measureStart.x = w.measureEnd.x = kNoPoint;
    OverlayOn();
}

void Tools::CutWay() {
    // Without a defined block the command ends here with a message, for a release as well as for a
    // press, and the tool stays as it was.
    if (!workpieceBlock.IsDefined()) {
        MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_NO_BLOCK);
        return;
    }
    w.hitSegmentStart = w.hitSegmentEnd = nullptr;
    w.hitPoint = nullptr;
    OverlayOff();
    UI_WINDOW_OBJECT *contour = MenuItem(w, "MENU_SHOW_KONTUR");
    UI_WINDOW_OBJECT *auxiliary = MenuItem(w, "MENU_SHOW_HILFSSCHNITTE");
    if (Pressed()) {
        w.toolWord = TW_CUT_WAY;
        if (IsToolDoubleClick()) OpenCutWayWindow();
        // Bits 1 and 2 note whether the contour and auxiliary items were on when this press
        // arrived, because both are now switched on. If only contour was on, the state is 1; the
        // release then leaves contour on and switches auxiliary off.
        cutWayMenuState = 0;
        if (contour) {
            if (contour->woStatus & WOS_SELECTED) cutWayMenuState |= 1;
            contour->woStatus |= WOS_SELECTED;
            Redisplay(contour);
        }
        viewFlags |= VIEW_CONTOUR;
        if (auxiliary) {
            if (auxiliary->woStatus & WOS_SELECTED) cutWayMenuState |= 2;
            auxiliary->woStatus |= WOS_SELECTED;
            // The auxiliary item cannot be operated while the tool is active; the release branch
            // lifts this lock again.
            auxiliary->woFlags |= WOF_NON_SELECTABLE;
            Redisplay(auxiliary);
        }
        // Renumbering comes before the redraw, so the picture is painted from the current cut
        // order.
        elementList.RenumberCutOrder();
        Redraw();
    } else {
        // The tool is given up before its window closes, so the repaint sent by CloseModeless
        // already runs without it.
        w.toolWord = 0;
        CloseModeless(cutWayDialog);
        Redraw();
        if (contour && (contour->woStatus & WOS_SELECTED) && !(cutWayMenuState & 1)) {
            contour->woStatus &= uint16_t(~WOS_SELECTED);
            Redisplay(contour);
        }
        if (auxiliary) {
            auxiliary->woFlags &= uint16_t(~WOF_NON_SELECTABLE);
            if (!(cutWayMenuState & 2)) auxiliary->woStatus &= uint16_t(~WOS_SELECTED);
            Redisplay(auxiliary);
            if (auxiliary->woStatus & WOS_SELECTED) viewFlags |= VIEW_AUX_CUTS;
        }
    }
    OverlayOn();
}

void Tools::DrawTools(int16_t code) {
    if (code == TOOL_DRAW) {
        // The palette is made once and shown again on every press.
        static DRAW_DIALOG *palette = nullptr;
        // The palette is built by the first press that brings a real button and stays tied to that
        // button. Until then a call without one opens nothing and leaves drawMode unchanged.
        auto *drawButton = dynamic_cast<UIW_BUTTON *>(button);
        if (!palette && drawButton) {
            palette = new DRAW_DIALOG(drawButton);
            // Closing takes it off the screen; it is kept for the next press.
            palette->woAdvancedFlags |= WOAF_NO_DESTROY;
        }
        if (palette) w.drawMode = palette->Run(&w);
    }
    OverlayOff();
    // A missing button leads to the leaving branch here, whereas Pressed() would count it as a
    // press. The state is read after the palette has run.
    if (button && (button->woStatus & WOS_SELECTED)) {
        w.toolWord = TW_DRAW;
        w.ShowToolPositionWindow();
    } else {
        if (toolPositionWindow) {
            if (programWindow) {
                // The position window is taken out of the program window before it is deleted, so
                // the parent does not keep a pointer to a destroyed child.
                programWindow->SubtractObject(toolPositionWindow);
                programWindow->Event(UI_EVENT(kChildRemoved));
            }
            delete toolPositionWindow;
            toolPositionWindow = nullptr;
        }
        if (SelItem *first = selection.First()) {
            // The object is fetched before the selection is cleared, because the list item may not
            // survive that. Of several selected objects only the first one's root is selected
            // again.
            CutObject *remembered = first->object;
            selection.Clear(0);
            if (remembered) selection.Add(remembered->Root());
        }
        w.toolWord = 0;
        w.UpdateStatusText(1);
    }
    OverlayOn();
}

// A long press of the draw button opens the drawing-tools palette: the button is watched until
// it is released (nothing happens) or held over it for twice the double-click time.
void Tools::DrawAtClick() {
    UI_EVENT_MANAGER *manager = UI_WINDOW_OBJECT::eventManager;
    Screen *screen = CurrentScreen();
    if (!button || !manager || !screen) return;
    const ZIL_UTIME start;
    for (;;) {
        UI_EVENT event;
        const int got = manager->Get(event, Q_NO_BLOCK);
        if (got == KIT_GET_NO_INPUT) return;
        if (got == KIT_GET_OK) {
            const EVENT_TYPE ccode = ::MapEvent(button->eventMapTable, event);
            // Events still go to the window manager while the loop watches, so the windows keep
            // working. The code is mapped beforehand, from the event as it arrived, and a release
            // ends the watch.
            if (UI_WINDOW_OBJECT::windowManager) UI_WINDOW_OBJECT::windowManager->Event(event);
            if (ccode == KIT_EVENT_LEFT_UP) return;
        }
        int16_t x = 0, y = 0;
        uint8_t buttons = 0;
        screen->MouseState(x, y, buttons);
        const UI_REGION &r = button->region;
        const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
        const ZIL_UTIME now;
        // The time runs from the start of the press and is not reset when the pointer leaves the
        // button, so coming back after it has run out opens the palette at once.
        if (inside && now - start > 2 * int64_t(doubleClickTime)) {
            // The button gets a release of its own first, ending the held press before it is
            // selected.
            button->Event(UI_EVENT(KIT_EVENT_LEFT_UP));
            // The draw button becomes the active tool as a press makes it: the tool of another
            // row is released before the palette opens.
            if (auto *tool = dynamic_cast<TBUTTON *>(button))
                tool->SelectTool();
            else
                button->woStatus |= WOS_SELECTED;
            // The command is queued instead of called, so the palette opens only after this loop
            // has returned and earlier events have been handled.
            manager->Put(UI_EVENT(TOOL_DRAW, button), Q_END);
            return;
        }
        // With no event the loop sleeps for up to 10 ms, so the hold time is checked even when the
        // mouse is still; after an event it goes on at once to empty the queue.
        if (got != KIT_GET_OK && !screen->Wait(screen->TheClock().NowMs() + 10)) return;
    }
}

} // namespace

// Each call also stores the present time as the last press. A second call within one command would
// therefore measure almost no time and report a double press.
bool IsToolDoubleClick() {
    const ZIL_UTIME now;
    bool result = false;
    if (Screen *screen = CurrentScreen(); screen && (screen->ShiftFlags() & kShiftCtrl))
        result = true;
    else if (haveLastClick) {
        // A clock that went back (a new day's date set) is no quick second press.
        const int32_t elapsed = int32_t((now.Milliseconds() - lastToolClickMs) / 10);
        // Elapsed time is in hundredths of a second. With doubleClickTime 50 the limit is 100: a
        // press 700 ms after the last gives 70 and is double, one after 1200 ms gives 120 and is
        // not.
        result = elapsed >= 0 && elapsed < 2 * int32_t(doubleClickTime);
    }
    lastToolClickMs = now.Milliseconds();
    haveLastClick = true;
    return result;
}

void ForgetToolClickForTest() {
    // The next press counts as single again, unless the shift bit is held.
    haveLastClick = false;
    lastToolClickMs = 0;
}

// Returns false for a code that names no tool, before data is touched, so the caller can treat the
// request as something else. True means it was dealt with, even if the tool itself declined.
bool ToolCommand(GWIN &w, int16_t code, void *data) {
    // Which tool the code names; any other request is no tool's, and its data (a ruler
    // registering itself, a value) is no button and is left alone.
    using Run = void (*)(Tools &, GWIN &, int16_t);
    Run run = nullptr;
    switch (code) {
    case TOOL_OBJECT_INFO:
        run = [](Tools &t, GWIN &, int16_t) { t.ObjectTool(); };
        break;
    case TOOL_ELEMENT_INFO:
        run = [](Tools &t, GWIN &, int16_t) { t.ElementInfo(); };
        break;
    case TOOL_RENUMBER:
        run = [](Tools &t, GWIN &, int16_t) { t.Renumber(); };
        break;
    case TOOL_CUT_DIRECTION:
        run = [](Tools &t, GWIN &, int16_t) { t.CutDirection(); };
        break;
    case TOOL_GOTO_POSITION:
        run = [](Tools &t, GWIN &window, int16_t) {
            // This tool changes toolWord alone, with no overlay step and no double press.
            window.toolWord = t.Pressed() ? uint32_t(TW_GOTO_POSITION) : 0u;
        };
        break;
    case TOOL_KERF:
        run = [](Tools &t, GWIN &, int16_t) { t.Kerf(); };
        break;
    case TOOL_PICK_PAIR:
        run = [](Tools &t, GWIN &, int16_t) { t.PickPair(); };
        break;
    case TOOL_KERF_POINT:
        run = [](Tools &t, GWIN &, int16_t) { t.KerfPoint(); };
        break;
    case TOOL_POINT:
        run = [](Tools &t, GWIN &, int16_t) { t.PointTool(); };
        break;
    case TOOL_CUT_WAY:
        run = [](Tools &t, GWIN &, int16_t) { t.CutWay(); };
        break;
    case TOOL_DRAW:
    case TOOL_LEAVE:
        // Both codes share one method, and the code is passed along because only TOOL_DRAW opens
        // the palette.
        run = [](Tools &t, GWIN &, int16_t tool) { t.DrawTools(tool); };
        break;
    case TOOL_DRAW_AT_CLICK:
        run = [](Tools &t, GWIN &, int16_t) { t.DrawAtClick(); };
        break;
    default:
        return false;
    }
    // A menu item presses the tool's button, which then sends the command as a click does.
    if (IsMenuItem(static_cast<UI_WINDOW_OBJECT *>(data)) && PressToolButton(programWindow, code))
        return true;
    // Reached with a button, with null, or with a menu item for which no tool button could be
    // pressed; Pressed() counts the last two as pressed.
    Tools t(w, data);
    run(t, w, code);
    return true;
}
