// The drawing tools' dialogs and the coordinate-entry window.
#include "editor/tool_dialogs.h"

#include "document/cut_element.h"
#include "document/element.h"
#include "document/group.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/undo.h"
#include "editor/drawing_tools.h"
#include "platform/kit/button.h"
#include "platform/kit/combo_box.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/frame.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/window_manager.h"
#include "ui/field_state.h"
#include "ui/run_modal.h"
#include "ui/tool_dialog.h"
#include "view/drawing_window.h"

#include <algorithm>
#include <cmath>

// These settings outlive the dialogs that edit them. A dialog's constructor copies them into its
// fields and only CMD_OK writes them back, so a cancelled dialog leaves them as they were. The
// circle values are shared by CIRCLE_DIALOG and DRAW_CIRCLE.
int16_t circleSegments = 100;
int16_t circleStartAngle = 0;
int16_t circleEndAngle = 0;
int16_t circleClockwise = 1;
float roundingRadius = 5.0f;
int16_t roundingMarkCentre = 0;
float chamferLengthA = 5.0f;
float chamferLengthB = 5.0f;

namespace {

// Undo type and message text that MoveMarkedPoints gives its undo entry.
constexpr int16_t kUndoPointsMoved = 17;
constexpr int kTextPointsMoved = 211;

// The codes are used as a range from kToolPointer to kToolChamfer. ShowChosenTool walks it and
// DRAW_DIALOG::Event tests against it, so 10303, which has no name here, is also taken as a tool,
// one without options.
constexpr int16_t kToolPointer = 10301;
constexpr int16_t kToolLine = 10302;
constexpr int16_t kToolCircle = 10304;
constexpr int16_t kToolRectangle = 10305;
constexpr int16_t kToolRounding = 10306;
constexpr int16_t kToolChamfer = 10307;

// Any command in this range closes POINT_DIALOG and becomes the result of its Run.
constexpr EVENT_TYPE kPointCommandFirst = 12074;
constexpr EVENT_TYPE kPointCommandLast = 12078;

// Degrees in one radian, about 57.296: multiply to get degrees, divide to get radians.
constexpr double kDegrees = 180.0 / M_PI;

// The number a field shows, as a float, whether it is an integer or a real field.
float GetNumber(UI_WINDOW_OBJECT *field) {
    // A missing field reads as 0, so callers may pass the result of Get unchecked.
    if (!field) return 0;
    if (field->IsA(ID_INTEGER)) {
        // An integer field exchanges an int16_t and a real field a float. The variable handed to
        // Information must match the field's kind, here and in SetNumber.
        int16_t v = 0;
        field->Information(I_GET_VALUE, &v);
        return v;
    }
    float v = 0;
    field->Information(I_GET_VALUE, &v);
    return v;
}

void SetNumber(UI_WINDOW_OBJECT *field, float value) {
    if (!field) return;
    if (field->IsA(ID_INTEGER)) {
        // Rounds to the nearest whole number with halves away from zero, so 2.5 shows as 3 and
        // -2.5 as -3. The result has to fit in 16 bits.
        auto v = int16_t(std::lround(value));
        field->Information(I_SET_VALUE, &v);
        return;
    }
    field->Information(I_SET_VALUE, &value);
}

float GetNumber(const UIW_WINDOW *w, uint16_t number) {
    return GetNumber(w->Get(number));
}
void SetNumber(const UIW_WINDOW *w, uint16_t number, float value) {
    SetNumber(w->Get(number), value);
}

int16_t GetInteger(const UIW_WINDOW *w, uint16_t number) {
    // Rounding instead of cutting off means that a real field holding 99.6 gives 100.
    return int16_t(std::lround(GetNumber(w, number)));
}

bool Selected(const UIW_WINDOW *w, uint16_t number) {
    return IsChosen(w->Get(number));
}

void Select(const UIW_WINDOW *w, uint16_t number, bool on) {
    SetChosen(w->Get(number), on);
}

// Selects one of two option buttons and clears the other.
void Choose(const UIW_WINDOW *w, uint16_t first, uint16_t second, bool takeFirst) {
    Select(w, first, takeFirst);
    Select(w, second, !takeFirst);
}

int16_t AtLeastThree(int16_t segments) {
    // Three segments is the least that encloses an area, so 0, 2 or a negative entry becomes 3.
    return segments < 3 ? int16_t(3) : segments;
}

// The end point at the length and angle (degrees) from the start.
void EndFromLengthAndAngle(float e[6]) {
    // The array holds start x and y, end x and y, length, angle. With start (10, 20), length 10
    // and angle 90 the end becomes (10, 30), apart from float rounding. Only e[2] and e[3] are
    // written.
    double a = double(e[5]) / kDegrees;
    e[2] = float(e[0] + e[4] * std::cos(a));
    e[3] = float(e[1] + e[4] * std::sin(a));
}

// Makes the object selectable or not as the field switches do; redisplayed by them.
void SetSelectable(UI_WINDOW_OBJECT *object, bool selectable) {
    if (!object) return;
    if (selectable)
        EnableField(object);
    else
        DisableField(object);
}

// The events of an option dialog: OK takes the values from the controls and closes the dialog,
// the rest goes as in every tool dialog.
template <class TakeValues>
EVENT_TYPE OptionDialogEvent(UIW_WINDOW *dialog, const UI_EVENT &event, TakeValues takeValues) {
    // Works on the mapped code, not the raw event. On CMD_OK the values are taken before
    // CloseDialog, while the controls are still in an open dialog. Every other code, cancelling
    // included, changes no setting here.
    EVENT_TYPE ccode = dialog->MapEvent(event);
    if (ccode != CMD_OK) return ToolDialogEvent(dialog, event, ccode);
    takeValues();
    CloseDialog();
    return ccode;
}

void AfterPointsMoved(Element *e) {
    // The closing point is brought into line first, so that the box is computed from the final
    // contour. The parent groups follow from the innermost outwards, each one after the group
    // inside it has its new box.
    e->SyncClosingPoint();
    e->flags |= OF_CHANGED | OF_BOX_CHANGED;
    e->RecalcBox();
    for (Gruppe *g = e->parent; g; g = g->parent)
        g->RecalcBox();
}

} // namespace

// ---- the palette --------------------------------------------------------------------------

DRAW_DIALOG::DRAW_DIALOG(UIW_BUTTON *button)
    : UIW_WINDOW("DRAW_TOOLS", nullptr, nullptr, nullptr, nullptr), drawButton(button) {
    woStatus |= WOS_SAVE_UNDER;
    // A pop-up: a press on another window leaves it, with the tool chosen so far.
    woAdvancedFlags |= WOAF_NO_DESTROY | WOAF_TEMPORARY;
    // Placed before it is added, so that it first appears beside the button.
    PlaceBesideButton();
    if (windowManager) windowManager->Add(this);
}

// Right of the draw button, level with its top, in the palette's own size, so that its tool
// buttons show whole; above the button's row when it would reach below the screen, and moved in
// from the screen's edges.
void DRAW_DIALOG::PlaceBesideButton() {
    if (!drawButton) return;
    const int width = region.Width(), height = region.Height();
    // The position is worked out in screen coordinates from the button's right and top edges. With
    // the button's top at 400, a palette 120 high and 480 screen lines, 400 + 120 passes the
    // bottom, so the top becomes 280.
    int left = drawButton->region.right + 1;
    int top = drawButton->region.top;
    if (display && display->columns > 0 && display->lines > 0) {
        if (top + height > display->lines) top = drawButton->region.top - height;
        // After the step above, top + height equals the button's own top, so this second
        // correction acts only when the button itself starts below the screen.
        if (top + height > display->lines) top = display->lines - height;
        if (left + width > display->columns) left = display->columns - width;
    }
    // The lower limits come last, so a palette larger than the screen keeps its upper left corner
    // visible and overhangs on the right or at the bottom.
    left = std::max(left, 0);
    top = std::max(top, 0);
    // Region edges are inclusive: left 100 with width 50 gives right 149.
    region = UI_REGION{int16_t(left), int16_t(top), int16_t(left + width - 1),
                       int16_t(top + height - 1)};
    relative = region;
}

// Only the tool last chosen shows pressed.
void DRAW_DIALOG::ShowChosenTool() {
    for (int16_t tool = kToolPointer; tool <= kToolChamfer; ++tool) {
        UI_WINDOW_OBJECT *cell = Get(tool);
        if (!cell) continue;
        // The old status is kept to redraw only the cells whose pressed state really changes.
        const uint16_t before = cell->woStatus;
        if (tool == chosenTool)
            cell->woStatus |= WOS_SELECTED;
        else
            cell->woStatus &= uint16_t(~WOS_SELECTED);
        if (cell->woStatus != before) KitRedisplay(cell);
    }
}

int16_t DRAW_DIALOG::Run(UI_WINDOW_OBJECT *owner) {
    // A press of the draw button while the palette runs already opens no second one inside it.
    if (running) return chosenTool;
    // The constructor already adds the palette, so the first run may find it on the window manager
    // and must not add it again. A later run places it anew, in case the draw button has moved.
    const bool shown = windowManager && windowManager->Index(this) >= 0;
    if (!shown) PlaceBesideButton();
    ShowChosenTool();
    if (windowManager && !shown) windowManager->Add(this);
    // The flag is set only around RunModal, which handles further events before it returns. If the
    // palette is left without a choice, the tool chosen earlier is returned.
    running = true;
    RunModal(owner, this);
    running = false;
    return chosenTool;
}

EVENT_TYPE DRAW_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if ((ccode >= kToolPointer && ccode <= kToolChamfer) || ccode == CMD_TOOL_PALETTE_DEFAULT) {
        // For these codes event.data must be the pressed object or null. With null, or with
        // something that is not a button, the cast below gives null and the draw button keeps its
        // picture.
        auto *pressed = static_cast<UI_WINDOW_OBJECT *>(event.data);
        auto *pressedButton = dynamic_cast<UIW_BUTTON *>(pressed);
        if (drawButton && pressedButton && pressedButton != drawButton) {
            drawButton->bitmap = pressedButton->bitmap;
            KitRedisplay(drawButton);
        }
        // Stored before the options are asked, so cancelling an option dialog does not take the
        // tool choice back.
        chosenTool = ccode;
        ShowChosenTool();
        // The circle, rounding and chamfer tools first ask for their options over the palette,
        // which stays while they are asked; when the options are done the palette closes with
        // the tool chosen, as with the others.
        const uint16_t temporary = woAdvancedFlags & WOAF_TEMPORARY;
        // A press in the option dialog is a press on another window and would dismiss a temporary
        // palette. The variable holds just this one bit, so the OR after the switch restores it
        // only if it was set before.
        woAdvancedFlags &= uint16_t(~WOAF_TEMPORARY);
        switch (ccode) {
        // Each option dialog is built anew for its run, so its constructor loads the current
        // settings.
        case kToolCircle:
            RunModal(this, new CIRCLE_DIALOG);
            break;
        case kToolRounding:
            RunModal(this, new RUNDEN_DIALOG);
            break;
        case kToolChamfer:
            RunModal(this, new FASEN_DIALOG);
            break;
        default:
            break;
        }
        woAdvancedFlags |= temporary;
        // CloseDialog is not told which window to close, so it is called only while the palette is
        // still on the window manager.
        if (windowManager && windowManager->Index(this) >= 0) CloseDialog();
        return ccode;
    }
    return ToolDialogEvent(this, event, ccode);
}

// ---- option dialogs -----------------------------------------------------------------------

CIRCLE_DIALOG::CIRCLE_DIALOG() : UIW_WINDOW("CIRCLE_DIALOG", nullptr, nullptr, nullptr, nullptr) {
    woStatus |= WOS_SAVE_UNDER;
    SetNumber(this, 380, circleSegments);
    SetNumber(this, 381, circleStartAngle);
    // Both circle dialogs store the direction as exactly 1 or 0, so this test for 1 and the test
    // for non-zero in DRAW_CIRCLE agree.
    Choose(this, 382, 383, circleClockwise == 1);
    if (windowManager) windowManager->AddCentred(this);
}

EVENT_TYPE CIRCLE_DIALOG::Event(const UI_EVENT &event) {
    return OptionDialogEvent(this, event, [this] {
        // Runs only on CMD_OK. The segment count is raised to three if needed, and the field then
        // shows the corrected number the next time the dialog is built.
        circleSegments = AtLeastThree(GetInteger(this, 380));
        circleStartAngle = GetInteger(this, 381);
        // The circle tool draws full circles: the arc ends where it starts.
        circleEndAngle = circleStartAngle;
        circleClockwise = Selected(this, 382) ? 1 : 0;
    });
}

RUNDEN_DIALOG::RUNDEN_DIALOG() : UIW_WINDOW("RUNDEN_DIALOG", nullptr, nullptr, nullptr, nullptr) {
    woStatus |= WOS_SAVE_UNDER;
    SetNumber(this, 380, roundingRadius);
    // Control 381 is an on/off switch here, although the same number is the start angle in
    // CIRCLE_DIALOG. Control numbers have meaning only within one dialog.
    Select(this, 381, roundingMarkCentre != 0);
    if (windowManager) windowManager->AddCentred(this);
}

EVENT_TYPE RUNDEN_DIALOG::Event(const UI_EVENT &event) {
    return OptionDialogEvent(this, event, [this] {
        roundingRadius = GetNumber(this, 380);
        roundingMarkCentre = Selected(this, 381) ? 1 : 0;
    });
}

FASEN_DIALOG::FASEN_DIALOG() : UIW_WINDOW("FASEN_DIALOG", nullptr, nullptr, nullptr, nullptr) {
    woStatus |= WOS_SAVE_UNDER;
    SetNumber(this, 302, chamferLengthA);
    SetNumber(this, 303, chamferLengthB);
    if (windowManager) windowManager->AddCentred(this);
}

EVENT_TYPE FASEN_DIALOG::Event(const UI_EVENT &event) {
    return OptionDialogEvent(this, event, [this] {
        chamferLengthA = GetNumber(this, 302);
        chamferLengthB = GetNumber(this, 303);
    });
}

// ---- typed circle and rectangle -----------------------------------------------------------

DRAW_CIRCLE::DRAW_CIRCLE(float *cx, float *cy, float *rx, float *ry)
    : UIW_WINDOW("DRAW_CIRCLE", nullptr, nullptr, nullptr, nullptr), centreX(cx), centreY(cy),
      radiusX(rx), radiusY(ry) {
    woStatus |= WOS_SAVE_UNDER;
    // The four pointers lead to the caller's variables. They give the starting values here and
    // receive the entry on CMD_OK, so they must be non-null and stay valid as long as the dialog
    // runs.
    SetNumber(this, 308, *centreX);
    SetNumber(this, 309, *centreY);
    // The diameter is filled from the x radius alone: radii 5 and 3 show a diameter of 10.
    SetNumber(this, 253, *radiusX * 2.0f);
    SetNumber(this, 302, *radiusX);
    SetNumber(this, 303, *radiusY);
    SetNumber(this, 382, circleSegments);
    SetNumber(this, 383, circleStartAngle);
    SetNumber(this, 384, circleEndAngle);
    Choose(this, 380, 381, true);
    Choose(this, 385, 386, circleClockwise != 0);
    if (windowManager) windowManager->AddCentred(this);
}

EVENT_TYPE DRAW_CIRCLE::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    // The two option buttons only switch which fields CMD_OK will read. No field is converted when
    // the mode changes.
    case CMD_CIRCLE_BY_DIAMETER:
        mode = 0;
        return ccode;
    case CMD_CIRCLE_BY_RADII:
        mode = 1;
        return ccode;
    case CMD_OK:
        *centreX = GetNumber(this, 308);
        *centreY = GetNumber(this, 309);
        // By radii, x and y are taken separately and may give an ellipse. By diameter both become
        // half of it, so 10 gives 5 and 5, and whatever the radius fields show is ignored.
        if (mode == 1) {
            *radiusX = GetNumber(this, 302);
            *radiusY = GetNumber(this, 303);
        } else {
            *radiusX = GetNumber(this, 253) / 2.0f;
            *radiusY = *radiusX;
        }
        // Start and end angle are independent here, so an arc can be entered, unlike in
        // CIRCLE_DIALOG, which sets them equal.
        circleStartAngle = GetInteger(this, 383);
        circleEndAngle = GetInteger(this, 384);
        circleSegments = AtLeastThree(GetInteger(this, 382));
        circleClockwise = Selected(this, 385) ? 1 : 0;
        CloseDialog();
        return ccode;
    default:
        return ToolDialogEvent(this, event, ccode);
    }
}

DRAW_RECT::DRAW_RECT(float *ax, float *ay, float *bx, float *by)
    : UIW_WINDOW("DRAW_RECT", nullptr, nullptr, nullptr, nullptr), x1(ax), y1(ay), x2(bx), y2(by) {
    woStatus |= WOS_SAVE_UNDER;
    // The order matters, as Event works with these indices: 0 and 1 are the first corner, 2 and 3
    // the second corner, 4 and 5 width and height.
    static const uint16_t numbers[6] = {308, 309, 380, 381, 302, 303};
    for (int i = 0; i < 6; i++)
        fields[i] = Get(numbers[i]);
    // Width and height are signed differences, not absolute sizes. With x1 = 10 and x2 = 4 the
    // width is -6, and adding it to x1 leads back to x2.
    height = *y2 - *y1;
    width = *x2 - *x1;
    SetNumber(fields[0], *x1);
    SetNumber(fields[1], *y1);
    SetNumber(fields[2], *x2);
    SetNumber(fields[3], *y2);
    SetNumber(fields[4], width);
    SetNumber(fields[5], height);
    if (windowManager) windowManager->AddCentred(this);
}

EVENT_TYPE DRAW_RECT::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case EV_FIELD_CHANGED: {
        // The field that changed, or the field whose inner part did.
        auto *changed = static_cast<UI_WINDOW_OBJECT *>(event.data);
        // Stays -1 for null data or a field that is not one of the six, and then nothing is
        // changed.
        int which = -1;
        for (int i = 0; i < 6 && changed; i++)
            if (fields[i] && (changed == fields[i] || changed->parent == fields[i])) which = i;
        // Example: corners (10, 10) and (30, 20) give width 20 and height 10. Changing x1 to 15
        // keeps that size and moves x2 to 35. The caller's variables follow each reported change,
        // not only CMD_OK.
        if (which == 0 || which == 1) {
            *x1 = GetNumber(fields[0]);
            *y1 = GetNumber(fields[1]);
        } else if (which == 4 || which == 5) {
            width = GetNumber(fields[4]);
            height = GetNumber(fields[5]);
        }
        if (which == 2 || which == 3) {
            // A new second corner gives the size.
            *x2 = GetNumber(fields[2]);
            *y2 = GetNumber(fields[3]);
            height = *y2 - *y1;
            width = *x2 - *x1;
            SetNumber(fields[4], width);
            SetNumber(fields[5], height);
        } else if (which >= 0) {
            // A new first corner or size moves the second corner.
            *x2 = *x1 + width;
            *y2 = *y1 + height;
            SetNumber(fields[2], *x2);
            SetNumber(fields[3], *y2);
        }
        return ccode;
    }
    // Only the corner fields are read here. A new width or height counts through the second corner
    // that EV_FIELD_CHANGED derived from it.
    case CMD_OK:
        *x1 = GetNumber(fields[0]);
        *y1 = GetNumber(fields[1]);
        *x2 = GetNumber(fields[2]);
        *y2 = GetNumber(fields[3]);
        CloseDialog();
        return ccode;
    default:
        return ToolDialogEvent(this, event, ccode);
    }
}

// ---- one point ----------------------------------------------------------------------------

POINT_DIALOG::POINT_DIALOG() : UIW_WINDOW("POINT_DIALOG", nullptr, nullptr, nullptr, nullptr) {
    woStatus |= WOS_SAVE_UNDER;
    // The object survives being closed, so it can be run repeatedly and X and Y can still read its
    // fields after Run has returned.
    woAdvancedFlags |= WOAF_NO_DESTROY;
    fieldX = Get(302);
    fieldY = Get(303);
    // Run shortens the window, so the size from the resource has to be kept for the next run.
    fullSize = relative;
}

void POINT_DIALOG::Prepare() {
    // Zero remains the result if the dialog ends without one of the codes that Event records.
    result = 0;
    GWIN *view = drawingWindow;
    CutElement *element = view ? view->hitElement : nullptr;
    auto *point = view ? static_cast<gpoint *>(view->hitPoint) : nullptr;
    // Without a hit element this block is skipped and the buttons keep the state of the previous
    // run.
    if (element) {
        // Only a contour point of the hit element counts as its hit point.
        int index = point ? element->contour.Index(point) : -1;
        bool hasPoint = index >= 0;
        int last = element->contour.Count() - 1;
        bool isEnd = hasPoint && (index == 0 || index == last);
        // Button 19 is offered only at an end of an open contour. Button 18 is offered in the
        // opposite cases: no hit point, a closed contour, or a point between the ends. With five
        // points, indices 0 and 4 are the ends.
        SetSelectable(Get(19), hasPoint && !element->IsClosed() && isEnd);
        // An element with only two points does not offer button 17.
        SetSelectable(Get(17), hasPoint && element->PointCount() > 2);
        SetSelectable(Get(18), !hasPoint || element->IsClosed() || !isEnd);
        // A point is put in between the two ends of the hit segment.
        const int a = view->hitSegmentStart ? element->contour.Index(view->hitSegmentStart) : -1;
        const int b = view->hitSegmentEnd ? element->contour.Index(view->hitSegmentEnd) : -1;
        // The ends must be neighbours in the contour: 3 and 4 qualify, 3 and 5 do not. The tests
        // for >= 0 are needed because a missing end counts as -1, which would otherwise pass as
        // the neighbour of index 0.
        SetSelectable(Get(16), a >= 0 && b >= 0 && std::abs(a - b) == 1);
    }
    // The fields show the hit contour point exactly if there is one. Otherwise they show the
    // marked screen position converted to world coordinates, using the element's flags, or 0 when
    // no element was hit.
    float x = 0, y = 0;
    if (element && point && element->contour.Index(point) >= 0) {
        x = point->x;
        y = point->y;
    } else if (view) {
        uint16_t side = element ? element->flags : 0;
        ViewPoint world = view->ScreenToWorldPoint(view->toolMarkPoint, side);
        x = world.x;
        y = world.y;
    }
    SetNumber(fieldX, x);
    SetNumber(fieldY, y);
    for (UI_WINDOW_OBJECT *f : {fieldX, fieldY})
        if (f) f->woAdvancedFlags &= uint16_t(~WOAF_NON_CURRENT);
}

int16_t POINT_DIALOG::Run(UI_WINDOW_OBJECT *owner) {
    Prepare();
    // Each run is centred at the size the resource gives, not at the size the last run left.
    relative = fullSize;
    region = fullSize;
    if (windowManager) windowManager->AddCentred(this);
    // The dialog ends just below the position fields; what it covered below them is shown
    // again.
    if (fieldX && windowManager) {
        // This follows AddCentred because it needs the field's final place on the screen. The old
        // region is kept so that WindowMoved knows the area that was covered. A field bottom of
        // 120 and a border of 4 give a window bottom of 125.
        const UI_REGION shown = region;
        region.bottom = int16_t(fieldX->region.bottom + UIW_BORDER::width + 1);
        relative.bottom = region.bottom;
        if (region.bottom != shown.bottom) windowManager->WindowMoved(this, shown);
    }
    RunModal(owner, this);
    return result;
}

float POINT_DIALOG::X() const {
    return GetNumber(fieldX);
}
float POINT_DIALOG::Y() const {
    return GetNumber(fieldY);
}

EVENT_TYPE POINT_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    // Cancelling is handled here too instead of in the base class, so that the caller of Run
    // learns which command closed the dialog.
    if (ccode == KIT_EVENT_CANCEL || ccode == CMD_OK || ccode == CMD_CANCEL ||
        (ccode >= kPointCommandFirst && ccode <= kPointCommandLast)) {
        result = ccode;
        CloseDialog();
        return ccode;
    }
    return UIW_WINDOW::Event(event);
}

// ---- all marked points --------------------------------------------------------------------

MULTI_POINT_DIALOG::MULTI_POINT_DIALOG()
    : UIW_WINDOW("MPOINT_DIALOG", nullptr, nullptr, nullptr, nullptr) {
    woStatus |= WOS_SAVE_UNDER;
    woAdvancedFlags |= WOAF_NO_DESTROY;
    fieldX = Get(302);
    fieldY = Get(303);
    // The dialog starts in absolute mode with group 21 switched off. The flag is set directly, as
    // nothing is displayed yet. Since the object is reused, a mode chosen later carries over to
    // the next run.
    Select(this, 370, true);
    if (UI_WINDOW_OBJECT *g = Get(21)) g->woFlags |= WOF_NON_SELECTABLE;
}

void MULTI_POINT_DIALOG::Prepare() {
    result = 0;
    // The fields get the mean of all marked points, so (0, 0) and (10, 20) show (5, 10). The sums
    // are doubles to limit rounding over many points. Only the first element of each selected
    // object counts, as in MoveMarkedPoints.
    double sumX = 0, sumY = 0;
    int count = 0;
    for (SelItem *s = selection.First(); s; s = s->Next()) {
        Element *e = s->object->FirstElement();
        if (!e) continue;
        for (gpoint *p = e->contour.First(); p; p = p->Next())
            if (p->flags & PF_SELECTED) {
                sumX += p->x;
                sumY += p->y;
                count++;
            }
    }
    // Without a marked point the fields show 0.
    SetNumber(fieldX, count ? float(sumX / count) : 0.0f);
    SetNumber(fieldY, count ? float(sumY / count) : 0.0f);
}

int16_t MULTI_POINT_DIALOG::Run(UI_WINDOW_OBJECT *owner) {
    Prepare();
    if (windowManager) windowManager->AddCentred(this);
    RunModal(owner, this);
    return result;
}

bool MoveMarkedPoints(bool absolute, float x, float y, bool setX, bool setY) {
    // An absolute move with no axis chosen, or a relative move by zero, ends here before an undo
    // entry is begun.
    if (absolute ? !(setX || setY) : (x == 0 && y == 0)) return false;
    // Each selected object with an element writes its id, a count, and then index, old x and old y
    // for each marked point. Points 1 and 3 give id, 2, (1, x, y), (3, x, y). An object without
    // marked points still writes its id and a count of 0.
    undoBuffer.Add(MessageText(kTextPointsMoved), kUndoPointsMoved);
    for (SelItem *s = selection.First(); s; s = s->Next()) {
        Element *e = s->object->FirstElement();
        if (!e) continue;
        undoBuffer.WriteLong(e->id);
        // The count is not known until the contour has been walked, so a zero holds its place and
        // this position is remembered.
        int32_t countAt = undoBuffer.Tell();
        undoBuffer.WriteShort(0);
        int16_t count = 0, index = 0;
        bool changed = false;
        // The index counts every point, marked or not, because it has to identify the point within
        // the contour. It advances in the loop head, so the skip below cannot miss it.
        for (gpoint *p = e->contour.First(); p; p = p->Next(), index++) {
            if (!(p->flags & PF_SELECTED)) continue;
            undoBuffer.WriteShort(index);
            // The old coordinates must be written before the point is changed further down.
            undoBuffer.WriteFloat(p->x);
            undoBuffer.WriteFloat(p->y);
            count++;
            float nx = p->x, ny = p->y;
            if (absolute) {
                if (setX) nx = x;
                if (setY) ny = y;
            } else {
                nx += x;
                ny += y;
            }
            // Only an element with a point that really moved is flagged as changed and gets new
            // boxes. Its undo data is written either way.
            if (nx != p->x || ny != p->y) changed = true;
            p->x = nx;
            p->y = ny;
        }
        int32_t here = undoBuffer.Tell();
        undoBuffer.Seek(countAt);
        undoBuffer.WriteShort(count);
        // Back to the end of the data, or the next object's record would overwrite this one's
        // points.
        undoBuffer.Seek(here);
        if (changed) AfterPointsMoved(e);
    }
    // An id of 0 ends the list, so no element in it may have that id.
    undoBuffer.WriteLong(0);
    undoBuffer.CheckWrite();
    return true;
}

EVENT_TYPE MULTI_POINT_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_POINTS_ABSOLUTE:
    case CMD_POINTS_RELATIVE: {
        auto *sender = static_cast<UI_WINDOW_OBJECT *>(event.data);
        // When the choice switches between two option buttons, the one being released can report
        // as well. Only the button now selected may set the groups. An event without a sender is
        // acted on.
        if (sender && !(sender->woStatus & WOS_SELECTED)) return ccode;
        bool absolute = ccode == CMD_POINTS_ABSOLUTE;
        SetSelectable(Get(21), !absolute);
        SetSelectable(Get(20), absolute);
        return ccode;
    }
    case CMD_OK: {
        result = CMD_OK;
        // Switch 370 decides between the modes. In absolute mode 380 and 381 say which axes are
        // set, so x alone can be aligned while each point keeps its y. In relative mode 304 and
        // 305 are added to every marked point.
        if (Selected(this, 370))
            MoveMarkedPoints(true, GetNumber(this, 302), GetNumber(this, 303), Selected(this, 380),
                             Selected(this, 381));
        else
            MoveMarkedPoints(false, GetNumber(this, 304), GetNumber(this, 305), false, false);
        CloseDialog();
        return ccode;
    }
    default:
        return ToolDialogEvent(this, event, ccode);
    }
}

// ---- the coordinate-entry window ----------------------------------------------------------

pos_win::pos_win(const char *name) : UIW_WINDOW(name, nullptr, nullptr, nullptr, nullptr) {
    woStatus |= WOS_SAVE_UNDER;
    int16_t width = int16_t(relative.Width() > 0 ? relative.Width() : region.Width());
    int16_t lines = display ? display->lines : 480;
    int16_t viewTop = drawingWindow ? drawingWindow->region.top : 0;
    UI_REGION r;
    r.left = 3;
    r.right = int16_t(r.left + width - 1);
    // The position is relative to the drawing window, so its top is subtracted from the screen
    // height. With 480 lines and a view top of 60 the bottom is 420 and the top 401, a strip 20
    // lines high.
    r.bottom = int16_t(lines - viewTop);
    r.top = int16_t(r.bottom - 19);
    relative = r;
    region = r;
    ComputeRegion();
    // The drawing window holds the pointers to fields 380 to 385, and ReadFields, WriteFields and
    // SetToolPositionStart all reach the fields through it.
    if (drawingWindow)
        for (int i = 0; i < 6; i++)
            drawingWindow->toolPositionFields[i] = Get(uint16_t(380 + i));
}

pos_win::~pos_win() {
    // The fields go away with this window, so the drawing window's pointers are cleared. Their
    // users test for null.
    if (drawingWindow)
        for (UI_WINDOW_OBJECT *&f : drawingWindow->toolPositionFields)
            f = nullptr;
}

void pos_win::ReadFields() {
    if (!drawingWindow) return;
    // A field that is absent leaves its entry in e at the last value.
    for (int i = 0; i < 6; i++)
        if (UI_WINDOW_OBJECT *f = drawingWindow->toolPositionFields[i]) e[i] = GetNumber(f);
}

void pos_win::WriteFields() {
    if (!drawingWindow) return;
    for (int i = 0; i < 6; i++)
        if (UI_WINDOW_OBJECT *f = drawingWindow->toolPositionFields[i]) SetNumber(f, e[i]);
}

EVENT_TYPE pos_win::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    return UIW_WINDOW::DrawItem(event, ccode);
}

EVENT_TYPE pos_win::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    // The current tool gives the six values their meaning. The first two are the start or centre.
    // The rest are end, length and angle for a line, second corner, width and height for a
    // rectangle, and diameter and two radii for a circle.
    int16_t tool = drawingWindow ? drawingWindow->drawMode : 0;
    if (ccode == CMD_DRAW_FROM_FIELDS) {
        ReadFields();
        if (!drawingWindow) return ccode;
        if (tool == kToolLine) {
            int16_t undoOpen = 0;
            CreateLine(*drawingWindow, e[0], e[1], e[2], e[3], nullptr, &undoOpen);
        } else if (tool == kToolRectangle) {
            CreateRectangle(*drawingWindow, e[0], e[1], e[2], e[3]);
        } else if (tool == kToolCircle) {
            CreateCircle(*drawingWindow, e[0], e[1], e[4], e[5]);
        }
        return ccode;
    }
    if (ccode != EV_FIELD_CHANGED) return UIW_WINDOW::Event(event);
    auto *changed = static_cast<UI_WINDOW_OBJECT *>(event.data);
    if (!changed) return ccode;
    ReadFields();
    uint16_t f = changed->numberID;
    // A field made of parts reports the part that changed.
    if ((f < 380 || f > 385) && changed->parent) f = changed->parent->numberID;
    // A new start or size keeps the size and moves the end. A rectangle starting at (10, 10) with
    // size 20 by 5 ends at (30, 15). For a circle nothing is derived from these fields.
    if (f == 380 || f == 381 || f == 384 || f == 385) {
        if (tool == kToolLine) {
            EndFromLengthAndAngle(e);
        } else if (tool == kToolRectangle) {
            e[2] = e[0] + e[4];
            e[3] = e[1] + e[5];
        }
    } else if (f == 382 || f == 383) {
        if (tool == kToolLine) {
            // A new end gives length and angle: from (0, 0) to (3, 4) they are 5 and about 53.13
            // degrees. atan2 covers all four quadrants and accepts a zero difference, so a
            // vertical line causes no division by zero.
            double dx = double(e[2]) - e[0], dy = double(e[3]) - e[1];
            e[4] = float(std::sqrt(dx * dx + dy * dy));
            e[5] = float(std::atan2(dy, dx) * kDegrees);
        } else if (tool == kToolRectangle) {
            e[4] = e[2] - e[0];
            e[5] = e[3] - e[1];
        } else if (tool == kToolCircle) {
            e[4] = e[5] = e[2] / 2.0f;
        }
    }
    WriteFields();
    return ccode;
}

void SetToolPositionStart(float x, float y) {
    if (!toolPositionWindow || !drawingWindow) return;
    UI_WINDOW_OBJECT *startX = drawingWindow->toolPositionFields[0];
    if (!startX) return;
    // Both coordinates are set before the single event, because its handler reads all the fields
    // again. It carries the x field, number 380, so the end moves along with the start as if the
    // user had typed it.
    SetNumber(startX, x);
    SetNumber(drawingWindow->toolPositionFields[1], y);
    toolPositionWindow->Event(UI_EVENT(EV_FIELD_CHANGED, startX));
}

UI_WINDOW_OBJECT *MakeToolPositionWindow(const char *name) {
    return new pos_win(name);
}

void InstallToolDialogs() {
    // The coordinate window is created through this function pointer, so the code that opens it
    // needs no knowledge of pos_win. Set it before the first such window is wanted.
    makeToolPositionWindow = MakeToolPositionWindow;
}

// ---- field callbacks ----------------------------------------------------------------------

namespace {

bool ChangeCode(EVENT_TYPE ccode) {
    // A value counts as changed when it is stepped, confirmed, or left by moving to another field.
    // Single keystrokes are not reported.
    return ccode == L_VALUE_STEPPED_UP || ccode == L_VALUE_STEPPED_DOWN ||
           ccode == KIT_EVENT_SELECT || ccode == KIT_EVENT_NON_CURRENT;
}

} // namespace

EVENT_TYPE spincallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    if (!object || !ChangeCode(ccode)) return ccode;
    UI_WINDOW_OBJECT *window = object->parent;
    // Climbs to the nearest enclosing window, starting above the field itself. A field that has no
    // window around it reports nothing.
    while (window && window->searchID != ID_WINDOW && !window->IsA(ID_WINDOW))
        window = window->parent;
    if (window) window->Event(UI_EVENT(EV_FIELD_CHANGED, object));
    return ccode;
}

EVENT_TYPE spincallback2(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    if (!object) return ccode;
    // A combo box also reports being drawn as the current field.
    bool drawnCurrent = ccode == KIT_EVENT_DRAW_CURRENT && object->IsA(ID_COMBO_BOX);
    if (!ChangeCode(ccode) && !drawnCurrent) return ccode;
    // Unlike spincallback, this reports to the outermost object, passing over any window in
    // between.
    UI_WINDOW_OBJECT *root = object;
    while (root->parent)
        root = root->parent;
    // A field without a parent would be its own root, and the event would be sent back to the
    // field itself.
    if (root != object) root->Event(UI_EVENT(EV_FIELD_CHANGED, object));
    return ccode;
}
