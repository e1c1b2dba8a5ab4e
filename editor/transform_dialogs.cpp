// The move, copy, align, rotate and size dialogs.
#include "editor/transform_dialogs.h"

#include <cmath>

#include "document/element.h"
#include "document/element_list.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/settings.h"
#include "document/undo.h"
#include "editor/info_dialogs.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/window_manager.h"
#include "ui/cut_parameter_dialogs.h"
#include "ui/field_state.h"
#include "ui/run_modal.h"
#include "ui/settings_dialog_base.h"
#include "ui/tool_dialog.h"
#include "view/drawing_window.h"

namespace {

constexpr uint16_t kAlignUndoText = 217;
constexpr int16_t kMoveStep = 1;

// The edges are inclusive: a window 300 wide on 800 columns runs from 250 to 549. A window larger
// than the screen is pinned at 0, so its top left corner stays visible.
void CentreOnScreen(UIW_WINDOW *window) {
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    if (!display) return;
    int w = window->relative.Width(), h = window->relative.Height();
    int left = (display->columns - w) / 2, top = (display->lines - h) / 2;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    window->relative =
        UI_REGION{int16_t(left), int16_t(top), int16_t(left + w - 1), int16_t(top + h - 1)};
}

void DefaultQuickTransform(EVENT_TYPE command) {
    if (drawingWindow) drawingWindow->Information(int16_t(command), nullptr);
}

// Remembered references come from the settings and may be 0, which the copy uses for relative
// mode, so callers check here before using one as a button number.
bool ValidReference(uint16_t choice) {
    return choice >= 430 && choice <= 438;
}

float Width(const Box &b) {
    return b.right - b.left;
}
// Drawing coordinates grow upwards, so top is the larger value. The difference is a plain length,
// without the extra 1 of an inclusive screen region.
float Height(const Box &b) {
    return b.top - b.bottom;
}

// What the dialogs share of the kit's window events: help, cancel and Esc.
bool CommonEvent(UIW_WINDOW *dialog, EVENT_TYPE ccode) {
    // True means the event is used up and the caller returns at once. Cancelling only closes, so
    // values typed since the last OK never reach geoValues.
    switch (ccode) {
    case CMD_DIALOG_HELP:
        ShowDialogHelp(dialog);
        return true;
    case CMD_CANCEL:
    case KIT_EVENT_CANCEL:
        CloseDialog();
        return true;
    default:
        return false;
    }
}

float Snap(float v, float step) {
    return step == 0 ? v : float(std::floor(v / step + 0.5) * step);
}

// One record per moved object, in the fixed order id, dx, dy and a short 0. Align ends the list
// with a long 0 where the next id would stand.
void RecordMove(CutObject *o, float dx, float dy) {
    undoBuffer.WriteLong(o->id);
    undoBuffer.WriteFloat(dx);
    undoBuffer.WriteFloat(dy);
    undoBuffer.WriteShort(0);
}

} // namespace

// Only the command code is passed, so a dialog must store its values in geoValues before it calls
// this.
void (*quickTransform)(EVENT_TYPE command) = DefaultQuickTransform;

// The caller owns the new dialog and can pass the result, null included, straight to
// RunTransformDialog. The move, copy and size dialogs read selection.box while they are built, so
// the selection must be final by then.
UIW_WINDOW *MakeTransformDialog(int16_t command) {
    switch (command) {
    case CMD_MOVE:
        return new MOVE_DIALOG;
    case CMD_DUPLICATE:
        return new DUPLICATE_DIALOG;
    case CMD_ALIGN:
        return new AUSRICHTEN_DIALOG;
    case CMD_ROTATE:
        return new ROT_DIALOG;
    case CMD_SCALE:
        return new SIZE_DIALOG;
    default:
        return nullptr;
    }
}

void InstallEditorDialogs() {
    makeTransformDialog = MakeTransformDialog;
    openElementInfo = OpenElementInfo;
}

int SelectionLayer() {
    // The first match in selection order wins; a selection spread over several layers is not
    // detected.
    for (SelItem *s = selection.First(); s; s = s->Next())
        for (Element *e = s->object->FirstElement(); e; e = e->NextInObject())
            if (e->layer >= 1) return e->layer;
    return -1;
}

bool RunTransformDialog(UIW_WINDOW *dialog, UI_WINDOW_OBJECT *owner) {
    if (!dialog) return false;
    if (!selection.First() || (dialog->woStatus & WOS_READ_ERROR) ||
        !UI_WINDOW_OBJECT::windowManager) {
        // A refused dialog is deleted here, so the caller must not touch its pointer after false.
        // Once it has been added to the window manager, nothing in this function deletes it.
        delete dialog;
        return false;
    }
    UI_WINDOW_OBJECT::windowManager->Add(dialog);
    RunModal(owner, dialog);
    return true;
}

// ---- move and copy ---------------------------------------------------------------------------

MOVE_DIALOG::MOVE_DIALOG() : MOVE_DIALOG("MOVE_DIALOG", false) {}

MOVE_DIALOG::MOVE_DIALOG(const char *name, bool isCopy) : UIW_WINDOW(name), copy(isCopy) {
    woAdvancedFlags |= WOAF_MODAL;
    CentreOnScreen(this);
    xField = Get(304);
    yField = Get(305);
    layerField = Get(361);
    shiftField = Get(220);
    // With a value field missing, Setup is skipped and Event handles only help and cancel itself,
    // so the code behind them may use these four pointers unchecked.
    complete = xField && yField && layerField && shiftField;
    if (complete) Setup();
}

// The reference point has a meaning only for absolute positions, so the group is disabled in
// relative mode.
void MOVE_DIALOG::SetReferenceGroup(bool usable) {
    UI_WINDOW_OBJECT *group = Get(25);
    if (!group) return;
    if (usable)
        EnableField(group);
    else
        DisableField(group);
}

void MOVE_DIALOG::ShowKept() {
    SetReal(xField, keptX);
    SetReal(yField, keptY);
}

void MOVE_DIALOG::Setup() {
    const Box &box = selection.box;
    GeoDialogValues &g = geoValues;
    uint16_t remembered = copy ? g.duplicateReference : g.moveReference;
    // The copy folds mode and reference into one value: 0 is relative, anything else is absolute
    // with that reference. The move keeps a separate mode, so it remembers its reference in
    // relative mode too.
    bool absolute = copy ? g.duplicateReference != 0 : g.moveMode != 0;
    if (copy) {
        SetCheck(Get(382), g.duplicateMode == 1);
        SetCheck(Get(383), g.duplicateMode != 1);
    }
    if (absolute) {
        choice = ValidReference(remembered) ? remembered : uint16_t(REF_BOTTOM_LEFT);
        relative = 0;
        // The offset counts from the bottom left corner of the box. For a box at 10, 20 that is 40
        // wide and 30 high, the centre has the offset 20, 15 and so the position 30, 35.
        ViewPoint r = ReferenceOffset(box, choice);
        refX = r.x, refY = r.y;
        // In absolute mode the copy shows its remembered target again, while the move starts from
        // where the reference point lies now.
        if (copy)
            keptX = g.duplicateDx, keptY = g.duplicateDy;
        else
            keptX = box.left + refX, keptY = box.bottom + refY;
    } else {
        choice = copy || !ValidReference(remembered) ? uint16_t(REF_BOTTOM_LEFT) : remembered;
        relative = 1;
        // The offset of the chosen point, so that a switch to absolute mode shows where that
        // point goes.
        ViewPoint r = ReferenceOffset(box, choice);
        refX = r.x, refY = r.y;
        keptX = copy ? g.duplicateDx : g.moveDx;
        keptY = copy ? g.duplicateDy : g.moveDy;
        SetReferenceGroup(false);
    }
    SetCheck(Get(uint16_t(choice)), true);
    SetCheck(Get(370), !relative);
    SetCheck(Get(371), relative != 0);
    ShowKept();

    uint16_t code = copy ? g.duplicateOptions : g.moveOptions;
    if (copy) {
        int low = code & 0xFF;
        if (code & LAYER_CODE_ABSOLUTE) {
            SetCheck(Get(380), true);
            SetCheck(Get(381), false);
            SetInteger(layerField, low);
        } else {
            if (low != 0xFF) SetInteger(layerField, low);
            // In a relative code the low byte is a signed shift: 0xFE is shown as -2.
            SetInteger(shiftField, int8_t(low));
            SetCheck(Get(381), true);
            SetCheck(Get(380), false);
        }
        return;
    }
    int layer = SelectionLayer();
    // For the move only the mode is taken from an absolute code; the number shown is the layer the
    // selection has now.
    if (code & LAYER_CODE_ABSOLUTE) {
        SetCheck(Get(380), true);
        SetCheck(Get(381), false);
        SetInteger(layerField, layer);
    } else {
        if (layer != -1) SetInteger(layerField, layer);
        SetCheck(Get(381), true);
        SetCheck(Get(380), false);
        SetInteger(shiftField, int8_t(code & 0xFF));
    }
}

// Masking to the low byte keeps the sign bits of a negative shift out of the flag bits: a shift of
// -2 gives 0x02FE, which Setup reads back as -2, and absolute layer 3 gives 0x0103. With neither
// button checked the old code stays.
void MOVE_DIALOG::TakeLayerCode(uint16_t &code) const {
    if (GetCheck(Get(380)))
        code = uint16_t((GetInteger(layerField, 0) & 0xFF) | LAYER_CODE_ABSOLUTE);
    else if (GetCheck(Get(381)))
        code = uint16_t((GetInteger(shiftField, 0) & 0xFF) | LAYER_CODE_RELATIVE);
}

EVENT_TYPE MOVE_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (CommonEvent(this, ccode)) return ccode;
    if (!complete) return UIW_WINDOW::Event(event);
    const Box &box = selection.box;
    // The typed target of the box is kept while the point that describes it changes: taking off
    // the old offset gives the target of the bottom left corner, and adding the new one gives that
    // of the new point. With a 40 by 30 box, 10, 20 for the bottom left becomes 30, 35 for the
    // centre. The old offset must come off before refX and refY are overwritten. This counts on
    // absolute mode, as the group is disabled otherwise.
    if (ccode >= CMD_REFERENCE_FIRST && ccode <= CMD_REFERENCE_LAST) {
        keptX = GetReal(xField, keptX);
        keptY = GetReal(yField, keptY);
        keptX -= refX, keptY -= refY;
        choice = uint16_t(430 + (ccode - CMD_REFERENCE_FIRST));
        ViewPoint r = ReferenceOffset(box, choice);
        refX = r.x, refY = r.y;
        keptX += refX, keptY += refY;
        ShowKept();
        return ccode;
    }
    switch (ccode) {
    case CMD_OK: {
        GeoDialogValues &g = geoValues;
        float x = GetReal(xField, 0), y = GetReal(yField, 0);
        if (copy) {
            g.duplicateDx = x, g.duplicateDy = y;
            g.duplicateMode = GetCheck(Get(382)) ? 1 : 0;
            // The 0 is what Setup reads as relative mode, so the chosen point is not remembered in
            // that case.
            g.duplicateReference = relative ? 0 : choice;
            TakeLayerCode(g.duplicateOptions);
            quickTransform(CMD_QUICK_COPY);
        } else {
            // The same two values hold an offset in relative mode and the target of the reference
            // point in absolute mode; moveMode tells which.
            g.moveDx = x, g.moveDy = y;
            g.moveMode = relative ? 0 : 1;
            g.moveReference = choice;
            TakeLayerCode(g.moveOptions);
            quickTransform(CMD_QUICK_MOVE);
        }
        return ccode;
    }
    case CMD_ABSOLUTE_MODE:
        // The check keeps a second press from adding the box position again. A reference point at
        // 30 with an offset of 5 becomes the position 35.
        if (relative) {
            keptX = box.left + refX + GetReal(xField, 0);
            keptY = box.bottom + refY + GetReal(yField, 0);
            ShowKept();
            relative = 0;
            SetReferenceGroup(true);
        }
        return ccode;
    case CMD_RELATIVE_MODE:
        // Reverses the switch to absolute: 35 with the point at 30 shows 5. keptX and keptY still
        // hold the position afterwards, not the offset shown; switching back computes them anew
        // from the fields.
        if (!relative) {
            keptX = GetReal(xField, keptX);
            keptY = GetReal(yField, keptY);
            SetReal(xField, keptX - (box.left + refX));
            SetReal(yField, keptY - (box.bottom + refY));
            relative = 1;
            SetReferenceGroup(false);
        }
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}

// The copy has no event handling of its own; the flag passed here selects its rules inside the
// shared class.
DUPLICATE_DIALOG::DUPLICATE_DIALOG() : MOVE_DIALOG("DUPLICATE_DIALOG", true) {}

// ---- rotate ----------------------------------------------------------------------------------

ROT_DIALOG::ROT_DIALOG() : UIW_WINDOW("ROT_DIALOG") {
    woAdvancedFlags |= WOAF_MODAL;
    CentreOnScreen(this);
    SetReal(Get(304), geoValues.rotateAngle);
}

EVENT_TYPE ROT_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (CommonEvent(this, ccode)) return ccode;
    if (ccode == CMD_OK) {
        // The angle has to be stored first, because the quick command carries no value.
        geoValues.rotateAngle = GetReal(Get(304), geoValues.rotateAngle);
        quickTransform(CMD_QUICK_ROTATE);
        return ccode;
    }
    return UIW_WINDOW::Event(event);
}

// ---- align -----------------------------------------------------------------------------------

AUSRICHTEN_DIALOG::AUSRICHTEN_DIALOG() : UIW_WINDOW("AUSRICHTEN_DIALOG") {
    woAdvancedFlags |= WOAF_MODAL;
    CentreOnScreen(this);
    // The first three buttons align vertically (top, middle, bottom), the last three horizontally
    // (left, centre, right). Align relies on this order.
    for (int i = 0; i < 6; ++i)
        alignButtons[i] = Get(uint16_t(450 + i));
}

void AUSRICHTEN_DIALOG::Align() {
    bool stepOpen = false;
    // Aligning needs a reference and at least one other object; the last one in the selection is
    // the reference and stays where it is.
    if (selection.Count() >= 2) {
        undoBuffer.Add(MessageText(kAlignUndoText), kMoveStep);
        stepOpen = true;
        SelItem *last = static_cast<SelItem *>(selection.Last());
        CutObject *reference = last->object;
        // Taking the reference out keeps it from being moved or recorded by the loop. Its object
        // pointer is fetched before, since its list item goes with the removal.
        selection.Remove(reference);
        const Box &r = reference->box;
        // The first checked button of each direction wins. If none is checked the index stays -1
        // and the objects do not move in that direction.
        int vertical = -1, horizontal = -1;
        for (int i = 0; i < 3 && vertical < 0; ++i)
            if (GetCheck(alignButtons[i])) vertical = i;
        for (int i = 0; i < 3 && horizontal < 0; ++i)
            if (GetCheck(alignButtons[3 + i])) horizontal = i;
        for (SelItem *s = selection.First(); s; s = s->Next()) {
            CutObject *o = s->object;
            const Box b = o->box;
            float dx = 0, dy = 0;
            if (vertical == 0) dy = r.top - b.top;
            // Brings the middles to one height: a reference from 0 to 10 and an object from 20 to
            // 24 give 5 - 22 = -17.
            if (vertical == 1)
                dy = float((r.bottom + Height(r) / 2.0) - (b.bottom + Height(b) / 2.0));
            if (vertical == 2) dy = r.bottom - b.bottom;
            if (horizontal == 0) dx = r.left - b.left;
            if (horizontal == 1) dx = float((r.left + Width(r) / 2.0) - (b.left + Width(b) / 2.0));
            if (horizontal == 2) dx = r.right - b.right;
            o->Move(dx, dy);
            RecordMove(o, dx, dy);
        }
        // The reference gets a record with no movement, so the undo step names every selected
        // object.
        RecordMove(reference, 0, 0);
        // The reference must be back before the box is recalculated, because the grid step below
        // works on the box of the whole selection.
        selection.Add(reference);
        selection.RecalcBox();
    }
    UI_WINDOW_OBJECT *grid = Get(380);
    // One common shift puts the bottom left corner of the selection on the grid and keeps the
    // arrangement just made. With a left edge at 12 and a step of 5, everything moves by -2. This
    // also works for a single object.
    if (grid && GetCheck(grid) && selection.First()) {
        // After an alignment the records go into the step already open, so one undo step covers
        // both parts and an object may have two records in it.
        if (!stepOpen) undoBuffer.Add(MessageText(kAlignUndoText), kMoveStep);
        stepOpen = true;
        const Box &b = selection.box;
        float dx = Snap(b.left, gridStepX) - b.left;
        float dy = Snap(b.bottom, gridStepY) - b.bottom;
        for (SelItem *s = selection.First(); s; s = s->Next()) {
            s->object->Move(dx, dy);
            RecordMove(s->object, dx, dy);
        }
        selection.RecalcBox();
    }
    if (stepOpen) {
        // The terminator may be written only if a step was opened; otherwise it would land in the
        // buffer without one.
        undoBuffer.WriteLong(0);
        undoBuffer.CheckWrite();
    }
    elementList.RecalcBox();
}

EVENT_TYPE AUSRICHTEN_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (CommonEvent(this, ccode)) return ccode;
    if (ccode == CMD_OK) {
        Align();
        CloseDialog();
        return ccode;
    }
    return UIW_WINDOW::Event(event);
}

// ---- size ------------------------------------------------------------------------------------

SIZE_DIALOG::SIZE_DIALOG() : UIW_WINDOW("SIZE_DIALOG") {
    woAdvancedFlags |= WOAF_MODAL;
    CentreOnScreen(this);
    firstField = Get(304);
    secondField = Get(305);
    firstUnit = Get(256);
    secondUnit = Get(257);
    proportionalBox = Get(380);
    mode = 0;
    target = selection.box;
    targetWidth = Width(target);
    targetHeight = Height(target);
    xPercent = yPercent = 100;
    xAnchor = yAnchor = 1;
    // Matches the anchors of 1 set above, so the button shown and the fixed point agree.
    SetCheck(Get(REF_CENTRE), true);
    // The field pointers and start values must be set before this, as the handler fills the fields
    // from them at once.
    Event(UI_EVENT(EV_REFRESH));
}

// Only shows the stored values and computes nothing, so after typed input TargetFromFields has to
// run first.
void SIZE_DIALOG::Refresh() {
    if (mode & 1) {
        SetReal(firstField, targetWidth);
        SetReal(secondField, targetHeight);
    } else {
        SetReal(firstField, xPercent);
        SetReal(secondField, yPercent);
    }
}

void SIZE_DIALOG::FieldState() {
    if (!secondField) return;
    // The second field is locked only in proportional percent mode, where it just copies the
    // first. In millimetres either field may drive the other, so both stay open.
    if (!(mode & 1) && (mode & 2))
        DisableField(secondField);
    else
        EnableField(secondField);
}

void SIZE_DIALOG::SwitchUnit(bool millimetres) {
    if (((mode & 1) != 0) == millimetres) return;
    // The fields must be read while mode still names their old unit. A width of 40 at 150 percent
    // is first turned into 60, and only then does the bit change and Refresh show 60.
    TargetFromFields();
    mode = millimetres ? uint16_t(mode | 1) : uint16_t(mode & ~1);
    FieldState();
    Refresh();
    for (UI_WINDOW_OBJECT *label : {firstUnit, secondUnit})
        if (label) {
            label->text = millimetres ? "[mm]" : "[%]";
            KitRedisplay(label);
        }
}

void SIZE_DIALOG::TargetFromFields() {
    const Box &s = selection.box;
    float w0 = Width(s), h0 = Height(s);
    // Each call starts from the selection's real box, not from the last target, so repeated calls
    // do not add up.
    target = s;
    float w, h;
    if (mode & 1) {
        w = targetWidth = GetReal(firstField, targetWidth);
        h = targetHeight = GetReal(secondField, targetHeight);
    } else {
        xPercent = GetReal(firstField, xPercent);
        // The copied percentage holds even if the second field still shows something else. In
        // millimetres the ratio is not enforced here but when a field changes.
        yPercent = (mode & 2) ? xPercent : GetReal(secondField, yPercent);
        w = float(w0 * xPercent / 100.0);
        h = float(h0 * yPercent / 100.0);
    }
    // The anchor is the edge or centre that stays put. A box from 10 to 50 at 150 percent becomes
    // 60 wide: 10 to 70 with the left edge fixed, 0 to 60 about the centre, -10 to 50 with the
    // right edge fixed.
    switch (xAnchor) {
    case 0:
        target.right = s.left + w;
        break;
    case 1:
        target.left = float(s.left + w0 / 2.0 - w / 2.0);
        target.right = target.left + w;
        break;
    default:
        target.left = s.right - w;
        break;
    }
    switch (yAnchor) {
    case 0:
        target.top = s.bottom + h;
        break;
    case 1:
        target.bottom = float(s.bottom + h0 / 2.0 - h / 2.0);
        target.top = target.bottom + h;
        break;
    default:
        target.bottom = s.top - h;
        break;
    }
    // The values of the unit not on show are brought up to date as well, so that a switch of unit
    // has them ready: 60 mm on a width of 40 gives 150 percent.
    if (mode & 1) {
        // A selection without width or height has no percentage.
        xPercent = w0 != 0 ? float(100.0 * targetWidth / w0) : 100.0f;
        yPercent = h0 != 0 ? float(100.0 * targetHeight / h0) : 100.0f;
    } else {
        targetWidth = Width(target);
        targetHeight = Height(target);
    }
}

EVENT_TYPE SIZE_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (CommonEvent(this, ccode)) return ccode;
    // One pair of x and y anchor per reference button, row by row from the top left. The top left
    // button gives 0, 2: left and top edges stay fixed.
    static const int16_t anchors[9][2] = {{0, 2}, {1, 2}, {2, 2}, {0, 1}, {1, 1},
                                          {2, 1}, {0, 0}, {1, 0}, {2, 0}};
    if (ccode >= CMD_REFERENCE_FIRST && ccode <= CMD_REFERENCE_LAST) {
        // Only the anchors change here; the target box follows at the next TargetFromFields, at
        // the latest on OK.
        xAnchor = anchors[ccode - CMD_REFERENCE_FIRST][0];
        yAnchor = anchors[ccode - CMD_REFERENCE_FIRST][1];
        return ccode;
    }
    switch (ccode) {
    case EV_REFRESH:
        Refresh();
        return ccode;
    case CMD_ABSOLUTE_MODE:
        SwitchUnit(true);
        return ccode;
    case CMD_RELATIVE_MODE:
        SwitchUnit(false);
        return ccode;
    case CMD_PROPORTIONAL:
        // Switching this on leaves the typed values alone; the second field is matched at the next
        // field change.
        mode = GetCheck(proportionalBox) ? uint16_t(mode | 2) : uint16_t(mode & ~2);
        FieldState();
        return ccode;
    case EV_SIZE_FIELD_STATE:
        FieldState();
        return ccode;
    case EV_FIELD_CHANGED:
        if (mode & 2) {
            const Box &s = selection.box;
            auto *from = static_cast<UI_WINDOW_OBJECT *>(event.data);
            // The sender may be the field itself or a child of it, so the parent is compared too.
            // Any other sender, or none, counts as the second field.
            bool first = from && (from == firstField || from->parent == firstField);
            if (!(mode & 1))
                SetReal(secondField, GetReal(firstField, 0));
            else if (first && Width(s) != 0)
                SetReal(secondField, Height(s) * (GetReal(firstField, 0) / Width(s)));
            else if (!first && Height(s) != 0)
                SetReal(firstField, Width(s) * (GetReal(secondField, 0) / Height(s)));
            TargetFromFields();
        }
        return ccode;
    case EV_SIZE_TARGET:
        TargetFromFields();
        return ccode;
    case CMD_OK:
        // The fields are read once more, since without the proportional bit a field change does
        // not update the target.
        TargetFromFields();
        selection.Resize(target);
        selection.RecalcBox();
        elementList.RecalcBox();
        if (drawingWindow) drawingWindow->Event(UI_EVENT(CMD_ZOOM_BACK));
        // These must be read after the box was recalculated. The new size becomes the 100 percent,
        // so another OK without new input does not scale again.
        targetWidth = Width(selection.box);
        targetHeight = Height(selection.box);
        xPercent = yPercent = 100;
        Refresh();
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}
