// EDITOR_GWIN::MouseEvent: what the drawing window does with the mouse. Movement sets the pointer
// image that fits the place (a selection handle, the zoom or go-to tool); a press is dispatched at
// once by the active tool: the zoom rectangle, the drawing tools, the measuring line, the selection
// handles and the selection tool. The loops it starts decide whether the pointer moved.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/settings.h"
#include "editor/cut_way_tool.h"
#include "editor/drawing_editor.h"
#include "editor/element_tools.h"
#include "editor/goto_position.h"
#include "editor/gwin_commands.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "ui/error_win.h"
#include "ui/layer_bar.h"
#include "ui/status_line.h"
#include "view/drawing_window.h"
#include "view/view_flags.h"

namespace {

// Turns mouse events inside the drawing area into a pointer image or a tool action. MouseEvent
// wraps the window in a short-lived Mouse and hands movement to Feedback and presses to Click.
// Click tests the window's toolWord in a fixed order, and the first tool that claims the press
// ends the search; with none, Handles gets the press and then Pick, which passes a hit element on
// to the element tool or SelectionTool. What has to last from one press to the next lives in the
// window, such as toolWord, rotateCentre and markerPoint, and in the global selection, which the
// code here changes directly.
constexpr EVENT_TYPE kPointerNormal = -1200;
constexpr EVENT_TYPE kPointerPosition = -1208;
constexpr EVENT_TYPE kPointerZoom = -1220;
constexpr EVENT_TYPE kPointerTrack = -1221;
// Marks a coordinate without a value. Measure tests for it with exact float equality, so it must
// be stored unchanged and never be the result of arithmetic.
constexpr float kUnset = 3.37e38f;
constexpr double kPi = 3.14159265358979323846;

// The pointer images by selection handle: corners from top-left clockwise, then the edge
// middles, then the rotation centre.
constexpr EVENT_TYPE kStretchPointers[8] = {-1206, -1207, -1206, -1207, -1204, -1205, -1204, -1205};
// Nine entries because index 8 is the rotation centre, which has no counterpart in the stretch
// table; the edge middles keep the normal pointer.
constexpr EVENT_TYPE kRotatePointers[9] = {-1207, -1206, -1207, -1206, -1200,
                                           -1200, -1200, -1200, -1203};

void SetPointer(EVENT_TYPE image) {
    if (kitEventManager) kitEventManager->Event(UI_EVENT(image), E_MOUSE);
}

// The limits belong to the region, so a point on the right or bottom edge still counts as inside.
bool Inside(const UI_REGION &r, const UI_EVENT &event) {
    const int x = event.position.column, y = event.position.line;
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Gates stretching, rotating, moving and mirroring. Selecting does not ask it, so objects can
// still be selected while editing is locked or the 3D view is on.
bool EditAllowed() {
    return !(menuLockMask & MENU_LOCK_EDIT) && !(viewFlags & VIEW_3D) && !(menuLockMask & 0x0008);
}

ViewPoint Centre(const Box &b) {
    return ViewPoint{float(b.left + (b.right - b.left) / 2.0),
                     float(b.bottom + (b.top - b.bottom) / 2.0)};
}

// Needed after the selection's points have changed. It overwrites selection.box, so callers that
// redraw the old area copy that box beforehand.
void RecalcBoxes(GWIN &w) {
    if (w.objectList) w.objectList->RecalcBox();
    selection.RecalcBox();
}

class Mouse {
public:
    explicit Mouse(GWIN &window) : w(window) {}
    EVENT_TYPE Feedback(const UI_EVENT &event);
    void Click(const UI_EVENT &event, EVENT_TYPE ccode);

private:
    void Measure(const UI_EVENT &event, EVENT_TYPE ccode);
    bool Handles(const UI_EVENT &event, EVENT_TYPE ccode);
    void Pick(const UI_EVENT &event, EVENT_TYPE ccode);
    void SelectionTool(const UI_EVENT &event, EVENT_TYPE ccode);
    bool MoveSelection(const UI_EVENT &event, EVENT_TYPE ccode);
    GWIN &w;
};

// Zoom and go-to come before the handles, so their pointers win even over a selection handle. The
// return value is the drag code whatever event came in.
EVENT_TYPE Mouse::Feedback(const UI_EVENT &event) {
    if (statusLine) statusLine->Event(UI_EVENT(EV_STATUS_TEXT, statusTextBuffer));
    EVENT_TYPE image = kPointerNormal;
    if (w.toolWord & TW_ZOOM_WINDOW)
        image = kPointerZoom;
    else if (w.toolWord & TW_GOTO_POSITION)
        image = kPointerPosition;
    else if (selection.Count() && (w.toolWord & TW_OBJECT)) {
        const int handle = w.HitSelectionHandle(
            ViewPoint{float(event.position.column), float(event.position.line)}, 0);
        if (handle >= 0) {
            // The index sits in the low byte; Handles also reads bit 256 of the same number. A
            // value of 264 therefore gives index 8, the rotation centre.
            const int index = handle & 0xFF;
            if (w.toolWord & TW_ROTATE_HANDLES)
                image = index < 9 ? kRotatePointers[index] : kPointerNormal;
            else
                image = index < 8 ? kStretchPointers[index] : kPointerNormal;
        }
    }
    SetPointer(image);
    return KIT_EVENT_LEFT_DRAG;
}

// The order of the tests decides when several tool bits are set at once. A press that the drawing
// tools decline falls through to the tests below them and can still end as a pick.
void Mouse::Click(const UI_EVENT &event, EVENT_TYPE ccode) {
    if (w.toolWord & TW_ZOOM_WINDOW) {
        w.ZoomToRubberBand(event, ccode);
        w.scrollUpdate = 3;
        w.DrawItem(UI_EVENT(GWIN_REDRAW_ALL), GWIN_REDRAW_ALL);
        return;
    }
    if (w.toolWord & TW_DRAW) {
        // The drawing tools take the presses they use; the others are picks as usual.
        const int used = w.drawMode == 10301 ? w.MultiPointInput(event, ccode)
                                             : w.DrawingToolMouse(event, ccode);
        if (used) {
            if (layerBar) layerBar->Event(UI_EVENT(EV_REFRESH));
            w.UpdateMenuState();
            return;
        }
    }
    if (w.toolWord & TW_POINT) {
        Measure(event, ccode);
        return;
    }
    if (w.toolWord & TW_GOTO_POSITION) {
        GotoPositionClick(w, event, ccode);
        return;
    }
    // Compared as a whole word, unlike the bit tests above: the cut-way tool gets the press just
    // when no other bit is set.
    if (w.toolWord == TW_CUT_WAY) {
        CutWayClick(w, event, ccode);
        return;
    }
    // The overlay comes off before anything below can change the selection or the handle mode.
    // Handles, for one, puts it back itself when no stretch or rotation came about.
    w.DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
    if (Handles(event, ccode)) return;
    Pick(event, ccode);
}

// Fixes the start point, lets PickPoint supply the end and writes the result to the status line. A
// distance of dx=3 and dy=4 gives len=5.000 and w=53.1 degrees.
void Mouse::Measure(const UI_EVENT &event, EVENT_TYPE ccode) {
    // A plain left press starts at the free position under the pointer. Any bit of 0x000B, which
    // includes the shift bits 0x0003, or a right press makes the code look for an existing point
    // instead.
    const bool plainLeft = ccode == KIT_EVENT_LEFT_DOWN && !(event.rawCode & 0x000B);
    if (plainLeft) {
        w.markerPoint = ViewPoint{w.ScreenToWorldX(event.position.column),
                                  w.ScreenToWorldY(event.position.line)};
    } else {
        w.editElement = nullptr;
        if (w.PickAt(event, ccode, 1)) {
            // An element alone is not enough, since the start is read from hitPoint. Both beeping
            // exits leave before measureStart and measureEnd are written here.
            if (!w.hitElement || !w.hitPoint) {
                ErrorBeep();
                return;
            }
            const gpoint *p = static_cast<const gpoint *>(w.hitPoint);
            w.markerPoint = ViewPoint{p->x, p->y};
        } else if (!w.MarkerClick(event)) {
            ErrorBeep();
            return;
        }
    }
    w.DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
    // Setting x is enough, because the test after PickPoint looks at x alone.
    w.measureEnd.x = kUnset;
    w.measureStart = w.markerPoint;
    // The line has to begin at the chosen point, which may lie beside the pointer when a drawing
    // point was picked, so the start is converted back to screen coordinates.
    UI_EVENT from = event;
    from.position.column = w.WorldToScreenX(w.measureStart.x);
    from.position.line = w.WorldToScreenY(w.measureStart.y);
    w.PickPoint(from, w.measureEnd.x, w.measureEnd.y);
    w.DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
    if (w.measureStart.x != kUnset && w.measureEnd.x != kUnset) {
        const double dx = w.measureEnd.x - w.measureStart.x;
        const double dy = w.measureEnd.y - w.measureStart.y;
        std::snprintf(statusTextBuffer, kStatusTextSize,
                      "p1x=%5.3f p1y=%5.3f dx=%5.3f dy=%5.3f len=%5.3f w=%3.1f",
                      double(w.measureStart.x), double(w.measureStart.y), dx, dy,
                      std::sqrt(dx * dx + dy * dy), std::atan2(dy, dx) * 180.0 / kPi);
        if (statusLine) statusLine->Event(UI_EVENT(EV_STATUS_TEXT, statusTextBuffer));
    } else {
        w.UpdateStatusText(1);
    }
}

// True means the press belonged to a handle, even if nothing was changed by it; false lets Click
// go on to Pick.
bool Mouse::Handles(const UI_EVENT &event, EVENT_TYPE ccode) {
    if (!EditAllowed() || !selection.Count() || !(w.toolWord & TW_OBJECT)) return false;
    const int handle = w.HitSelectionHandle(
        ViewPoint{float(event.position.column), float(event.position.line)}, 0);
    if (handle < 0) return false;
    // A copy, because Resize and Rotate change selection.box while RedrawArea still needs the area
    // the selection covered before.
    const Box before = selection.box;
    const int index = handle & 0xFF;
    if (!(w.toolWord & TW_ROTATE_HANDLES)) {
        Box frame = selection.box;
        if (w.StretchByMouse(event, ccode, handle, frame)) {
            selection.Resize(frame);
            RecalcBoxes(w);
            w.RedrawArea(&before, 0);
            return true;
        }
    } else if (index != 8) {
        // The angle is passed on with its sign reversed, as sine and cosine: a quarter turn of
        // pi/2 from RotateByMouse reaches Rotate as sine -1 and cosine 0.
        double angle = 0;
        if (w.RotateByMouse(event, ccode, handle, before, angle)) {
            selection.Rotate(w.rotateCentre.x, w.rotateCentre.y, std::sin(-angle),
                             std::cos(-angle));
            RecalcBoxes(w);
            w.RedrawArea(&before, 0);
            return true;
        }
    } else {
        // Dragging the centre handle moves rotateCentre and leaves the objects where they are.
        w.DragMarker(event, ccode, w.rotateCentre, (handle & 256) ? 16 : 0);
    }
    w.DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
    return true;
}

// Sorts the press by two results: picked without hitElement is a rubber band, neither of them is a
// click on empty ground, and a hit element goes to the tools at the end.
void Mouse::Pick(const UI_EVENT &event, EVENT_TYPE ccode) {
    SetPointer(kPointerTrack);
    w.editElement = nullptr;
    const int picked = w.PickAt(event, ccode, ElementToolPickMode(w));
    if (!w.hitElement) ClearCutOrderWindow();
    if (picked && !w.hitElement) {
        // A rubber band selected what it enclosed.
        if (ElementToolBand(w, event)) return;
    } else if (!w.hitElement) {
        w.toolWord &= ~uint32_t(TW_ROTATE_HANDLES);
        ElementToolEmptyClick(w);
        // A click on empty ground drops the selection, but with a shift bit set it stays, so that
        // a missed shift-click does not lose what was collected.
        if (event.type == KIT_EVENT_MOUSE && !(event.rawCode & 0x0003) && !picked)
            selection.Clear(1);
    }
    if (!w.hitElement) {
        // The selection may have changed through the band, so the rotation centre goes back to the
        // middle of its box before the overlay is drawn.
        if (selection.Count()) w.rotateCentre = Centre(selection.box);
        if (w.MarkerClick(event)) w.DrawItem(UI_EVENT(GWIN_REDRAW_ALL), GWIN_REDRAW_ALL);
        w.DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
        w.UpdateStatusText(1);
        w.UpdateMenuState();
        RefreshContourOffsetWindow();
        SetPointer(kPointerNormal);
        return;
    }
    // The element tool has first refusal. SelectionTool relies on hitElement being set, which the
    // branch above guarantees.
    if (!ElementToolClick(w, event, ccode)) SelectionTool(event, ccode);
}

// Returns false, with the selection untouched, when MoveByMouse reports no move; the caller then
// treats the press as a click.
bool Mouse::MoveSelection(const UI_EVENT &event, EVENT_TYPE ccode) {
    const Box before = selection.box;
    Box frame = selection.box;
    if (!w.MoveByMouse(event, ccode, frame)) return false;
    // The snapped lower left corner decides the distance, not the raw pointer travel. With
    // before.left at 10 and frame.left at 14.8, a SnapX result of 15 gives dx=5.
    const float dx = w.SnapX(frame.left) - before.left;
    const float dy = w.SnapY(frame.bottom) - before.bottom;
    selection.Move(dx, dy, 0);
    RecalcBoxes(w);
    w.rotateCentre = Centre(selection.box);
    w.RedrawArea(&before, 0);
    w.UpdateMenuState();
    return true;
}

// Works on the root object of the hit element. An unselected object is added, or replaces the
// selection without shift; shift on a selected one removes it; an unmodified press on a selected
// one moves it, switches its handles or, with the right button, transforms it.
void Mouse::SelectionTool(const UI_EVENT &event, EVENT_TYPE ccode) {
    CutObject *object = w.hitElement->Root();
    const bool shift = (event.rawCode & 0x0003) != 0;
    const bool ctrl = (event.rawCode & 0x0004) != 0;
    if (!selection.Find(object)) {
        if (!shift) selection.Clear(1);
        selection.Add(object);
        w.rotateCentre = Centre(selection.box);
        // The same press that selects an object can drag it. After a move the redraw is already
        // done, so the function ends here.
        if (!shift && EditAllowed() && MoveSelection(event, ccode)) return;
        w.UpdateStatusText(1);
    } else if (shift) {
        selection.Remove(object);
    } else if (!ctrl && EditAllowed()) {
        if (ccode == KIT_EVENT_RIGHT_DOWN) {
            const Box before = selection.box;
            if (w.toolWord & TW_ROTATE_HANDLES) {
                // Sine 1 and cosine 0: a right press in rotate mode is a quarter turn about the
                // rotation centre.
                selection.Rotate(w.rotateCentre.x, w.rotateCentre.y, 1.0, 0.0);
                RecalcBoxes(w);
            } else {
                const float x = w.ScreenToWorldX(event.position.column);
                const float y = w.ScreenToWorldY(event.position.line);
                // The nearest box edge picks the mirror. In a box from 0 to 100 across and 0 to 50
                // up, a press at (95, 30) gives dx=5 and dy=20, so MirrorX is called; a tie goes
                // to MirrorY.
                const float dx = std::min(std::fabs(x - before.right), std::fabs(x - before.left));
                const float dy = std::min(std::fabs(y - before.bottom), std::fabs(y - before.top));
                if (dx < dy)
                    selection.MirrorX();
                else
                    selection.MirrorY();
            }
            w.RedrawArea(&before, 0);
            SetPointer(kPointerNormal);
            w.UpdateStatusText(1);
            return;
        }
        // An unmoved click on a selected object toggles between stretch and rotate handles. Rotate
        // mode is left at once without trying a move, and a box without any extent does not enter
        // it.
        if (w.toolWord & TW_ROTATE_HANDLES) {
            w.toolWord &= ~uint32_t(TW_ROTATE_HANDLES);
        } else if (MoveSelection(event, ccode)) {
            return;
        } else if (selection.box.right != selection.box.left ||
                   selection.box.top != selection.box.bottom) {
            w.toolWord |= TW_ROTATE_HANDLES;
        }
    }
    w.UpdateStatusText(1);
    w.UpdateMenuState();
    w.DrawItem(UI_EVENT(GWIN_DRAW_OVERLAY), GWIN_DRAW_OVERLAY);
    SetPointer(kPointerNormal);
}

} // namespace

// Events outside the drawing area, and those no case takes, go to the base window. A left release
// is swallowed.
EVENT_TYPE EDITOR_GWIN::MouseEvent(const UI_EVENT &event, EVENT_TYPE ccode) {
    if (!Inside(drawArea, event)) return UIW_WINDOW::Event(event);
    Mouse m(*this);
    // The cut-way tool sees movement and unmapped mouse events first; when it takes one, neither
    // the pointer feedback nor the press test further down runs.
    if ((ccode == KIT_EVENT_MOUSE_MOVE || ccode == KIT_EVENT_MOUSE) &&
        CutWayHover(*this, event, ccode))
        return ccode;
    switch (ccode) {
    case KIT_EVENT_MOUSE_MOVE: {
        UI_EVENT drag = event;
        drag.type = KIT_EVENT_LEFT_DRAG;
        return m.Feedback(drag);
    }
    case KIT_EVENT_LEFT_DRAG:
        return m.Feedback(event);
    case KIT_EVENT_LEFT_UP:
        return ccode;
    case KIT_EVENT_LEFT_DOWN:
    case KIT_EVENT_RIGHT_DOWN:
        m.Click(event, ccode);
        return ccode;
    default:
        break;
    }
    // A press with a shift key held arrives unmapped; it is a click all the same.
    const RAW_CODE raw = event.rawCode;
    // Both bits of a button must be set, along with a key bit from 0x000F. A raw code of 0x1101 is
    // a left press, while 0x0101 is not; if both buttons qualify, left wins.
    const bool left = (raw & 0x0100) && (raw & 0x1000);
    const bool right = (raw & 0x0200) && (raw & 0x2000);
    if (event.type == KIT_EVENT_MOUSE && (left || right) && (raw & 0x000F)) {
        m.Click(event, left ? KIT_EVENT_LEFT_DOWN : KIT_EVENT_RIGHT_DOWN);
        return ccode;
    }
    return UIW_WINDOW::Event(event);
}
