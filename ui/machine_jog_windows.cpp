// The manual jog, manual reference and zero-point windows.
#include "ui/machine_jog_windows.h"

#include <cctype>
#include <cstring>

#include "document/settings.h"
#include "machine/hw.h"
#include "machine/motion.h"
#include "machine/shared_data.h"
#include "platform/kit/button.h"
#include "platform/kit/combo_box.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/window_manager.h"
#include "ui/drawing_window_ui.h"
#include "ui/machine_jog_buttons.h"
#include "ui/machine_loop_input.h"
#include "ui/machine_position_display.h"
#include "ui/run_modal.h"
#include "ui/unit_fields.h"

// Null until the window is first opened and again after it is deleted. Closing leaves the pointer
// set, because the window object lives on for the next showing.
HANDBETRIEB *handWindow = nullptr;

namespace {

constexpr uint16_t kRunZeroWindow = 0x0001; // the main window's bit while the zero point is edited
constexpr RAW_CODE kEnterKey = 0x1C0D;

// A box that does not exist counts as not ticked, so callers need no null test of their own.
bool Ticked(const UI_WINDOW_OBJECT *box) {
    return box && (box->woStatus & WOS_SELECTED);
}

// Ticks or unticks a box, redisplaying it only when it changes.
void Tick(UI_WINDOW_OBJECT *box, bool on) {
    if (!box || Ticked(box) == on) return;
    if (on)
        box->woStatus |= WOS_SELECTED;
    else
        box->woStatus &= uint16_t(~WOS_SELECTED);
    KitRedisplay(box);
}

void Pointer(EVENT_TYPE image) {
    if (kitEventManager) kitEventManager->Event(UI_EVENT(image), E_MOUSE);
}

// Gives null when the control is no UIW_REAL. PositionField and the rotary code accept a null
// field and skip the display.
UIW_REAL *RealField(UIW_WINDOW *w, uint16_t number) {
    return dynamic_cast<UIW_REAL *>(w->Get(number));
}

void SetTower(uint16_t bit, bool on) {
    if (on)
        RunStateSet(bit);
    else
        RunStateClear(bit);
}

// The axis of a mode command 10020 to 10027 and its mode (0 or 1).
bool ModeCommand(EVENT_TYPE type, int &axis, uint8_t &mode) {
    // The eight commands run in pairs per axis: 10025 is 5 past the first, so the axis is 5 / 2 =
    // 2 and the mode 5 % 2 = 1. On false, axis and mode are left unset and must not be read.
    if (type < CMD_MODE_XA || type > CMD_MODE_XA + 7) return false;
    axis = (type - CMD_MODE_XA) / 2;
    mode = uint8_t((type - CMD_MODE_XA) % 2);
    return true;
}

} // namespace

// ---- PositionField.

namespace {
// The field's value in millimetres; a typed value not yet taken is checked first.
float FieldMillimetres(UIW_REAL *field) {
    if (!field) return 0.0f;
    field->Validate();
    return GetUnitReal(field);
}
void ShowMillimetres(UIW_REAL *field, float mm) {
    if (!field) return;
    SetUnitReal(field, mm);
    KitRedisplay(field);
}
} // namespace

// Keeps the machine value in steps as the base, while the field shows it as a length. The axis
// number decides which of the X and Y scales converts between them.
PositionField::PositionField(UIW_REAL *f, int32_t value, int a) : base(value), field(f), axis(a) {
    if (field) ShowMillimetres(field, ToLength(value));
}

// Without a machine there is no scale, so the length is 0 instead of a division by an unknown one.
float PositionField::ToLength(int32_t steps) const {
    if (!machineObject) return 0.0f;
    return (axis == AXIS_XA || axis == AXIS_XB) ? machineObject->StepsToMmX(steps)
                                                : machineObject->StepsToMmY(steps);
}

int32_t PositionField::ToSteps(float mm) const {
    if (!machineObject) return 0;
    return (axis == AXIS_XA || axis == AXIS_XB) ? machineObject->MmToStepsX(mm)
                                                : machineObject->MmToStepsY(mm);
}

// Mode 0 shows the absolute position, mode 1 the distance from the base. With a base of 1000 steps
// and 1200 in the field, mode 1 shows 200 and mode 0 brings back 1200. Choosing the present mode
// again must do nothing, or the base would be taken off twice.
void PositionField::SetMode(uint8_t newMode) {
    if (newMode == mode || !field) return;
    // The typed value is read before the mode changes, so an entry not yet taken is converted too
    // and not lost.
    int32_t n = ToSteps(FieldMillimetres(field));
    if (newMode == 1) ShowMillimetres(field, ToLength(n - base));
    if (newMode == 0) ShowMillimetres(field, ToLength(n + base));
    mode = newMode;
}

// The new value becomes the base, so in mode 1 the distance from it is 0 and the field shows 0.
void PositionField::SetValue(int32_t value) {
    base = value;
    if (field) ShowMillimetres(field, mode == 0 ? ToLength(value) : 0.0f);
}

// Gives the absolute target in steps in either mode: 200 in mode 1 with a base of 1000 gives 1200.
// Without a field the base itself is the answer.
int32_t PositionField::GetValue() const {
    if (!field) return base;
    int32_t n = ToSteps(FieldMillimetres(field));
    return mode == 1 ? n + base : n;
}

// ---- What the windows share.

JogWindowBase::JogWindowBase(const char *name) : UIW_WINDOW(name) {
    // Any of these controls may be null; Tick, ShowRotaryAngle and JogEvent test before they use
    // them.
    towerA = Get(BOX_TOWER_A);
    towerB = Get(BOX_TOWER_B);
    rotaryField = RealField(this, FIELD_ROTARY);
    rotButton = dynamic_cast<ROTBUTTON *>(Get(kRotButtonNumber));
    // Made here in code and added to the window, so the three jog windows all have it.
    dirButton = new DirButton();
    AddObject(dirButton);
    // The machine is driven by hand from here: its drives stay on while the window is open.
    if (machineObject) machineObject->EnableDrives();
}

JogWindowBase::~JogWindowBase() = default;

// The run state is the master here and the boxes follow it. The other way round, a click on a box,
// is taken over in JogEvent.
void JogWindowBase::TickTowerBoxes() {
    Tick(towerA, RunStateHas(RUN_TOWER_A));
    Tick(towerB, RunStateHas(RUN_TOWER_B));
}

// A table with 3600 steps per turn that stands at 900 shows 90 degrees. Steps per turn of 0 would
// divide by zero, so the angle is then shown as 0.
void JogWindowBase::ShowRotaryAngle() {
    if (!rotaryField || !machineObject) return;
    float turn = machineObject->stepsPerUnit[2];
    rotaryField->SetValue(turn != 0.0f ? float(machineObject->rotaryPosition) * 360.0f / turn
                                       : 0.0f);
    KitRedisplay(rotaryField);
}

// Goes to the end of the queue so that events already waiting, such as those of opening the
// window, are handled before the modal jog loop takes over.
void JogWindowBase::AppendDeferredKey() {
    if (eventManager) eventManager->Put(UI_EVENT(EV_DEFERRED_KEY, kEnterKey), Q_END);
}

// Keeps the size and moves the origin to 0, 0. The right and bottom edges are inclusive, so a
// window 300 by 200 becomes 0, 0, 299, 199.
void JogWindowBase::MoveToCorner() {
    int width = relative.Width(), height = relative.Height();
    relative = UI_REGION{0, 0, int16_t(width - 1), int16_t(height - 1)};
    region = relative;
}

// Handles the events the jog windows have in common and gives true when it took one. The windows
// ask it after their own cases, so their own handling of the same event comes first.
bool JogWindowBase::JogEvent(const UI_EVENT &event) {
    switch (event.type) {
    case CMD_TOWER_A:
    case CMD_TOWER_B:
        // The box has already changed when its command arrives, so its new state is copied to the
        // run state. The button is then redrawn for its tower marks.
        SetTower(event.type == CMD_TOWER_A ? RUN_TOWER_A : RUN_TOWER_B,
                 Ticked(event.type == CMD_TOWER_A ? towerA : towerB));
        if (dirButton) KitRedisplay(dirButton);
        return true;
    case EV_REFRESH:
        TickTowerBoxes();
        return true;
    case EV_CHANGE_JOG_BUTTON: {
        // Swaps between the two buttons. In a window without a rotary button the direction button
        // is chosen again, and its loop simply starts anew.
        UI_WINDOW_OBJECT *next =
            (rotButton && Current() != static_cast<UI_WINDOW_OBJECT *>(rotButton))
                ? static_cast<UI_WINDOW_OBJECT *>(rotButton)
                : static_cast<UI_WINDOW_OBJECT *>(dirButton);
        KitSetCurrent(this, next);
        AppendDeferredKey();
        return true;
    }
    case EV_DEFERRED_KEY: {
        UI_EVENT key = event;
        // The buttons start on KIT_EVENT_KEY, so the deferred type plus 500 has to equal that
        // type. Changing one of the two numbers alone would keep the loops from starting.
        key.type = EVENT_TYPE(event.type + 500);
        UI_WINDOW_OBJECT *button =
            (rotButton && Current() == static_cast<UI_WINDOW_OBJECT *>(rotButton))
                ? static_cast<UI_WINDOW_OBJECT *>(rotButton)
                : static_cast<UI_WINDOW_OBJECT *>(dirButton);
        // This call runs the jog loop and returns only when the operator has left it.
        button->Event(key);
        return true;
    }
    default:
        return false;
    }
}

// ---- HANDBETRIEB.

HANDBETRIEB::HANDBETRIEB(const char *name, const int32_t given[4]) : JogWindowBase(name) {
    // Closing only takes the window off the screen; the main window deletes it.
    woAdvancedFlags |= WOAF_NO_DESTROY;
    // The order of the numbers is the axis order, XA, YA, XB, YB. The same index is used for
    // targets, positions, machine positions and zero points.
    const uint16_t numbers[4] = {FIELD_XA, FIELD_YA, FIELD_XB, FIELD_YB};
    for (int i = 0; i < 4; ++i) {
        targets[i] = given[i];
        positions[i] = PositionField(RealField(this, numbers[i]), targets[i], i);
        // The four labels must have consecutive numbers from LABEL_X on.
        labels[i] = Get(uint16_t(LABEL_X + i));
    }
    jogSpeed = Get(FIELD_JOG_SPEED);
    ShowRotaryAngle();
    TickTowerBoxes();
    PointJogSpeed();
    InstallMachineBroadcast();
    AppendDeferredKey();
}

// Clearing the pointer lets OpenHandWindow build a new window later. The heat goes off here as
// well, however the window came to be deleted.
HANDBETRIEB::~HANDBETRIEB() {
    if (handWindow == this) handWindow = nullptr;
    if (machineObject) machineObject->HeatOff();
}

// Shows the speed the next jog will use, which depends on whether the wire is hot, the same choice
// as in DirButton::Press. The field is redrawn only when the number changes.
void HANDBETRIEB::PointJogSpeed() {
    auto *field = dynamic_cast<UIW_INTEGER *>(jogSpeed);
    if (!field || !machineObject) return;
    uint16_t speed =
        RunStateHas(RUN_HEAT_ON) ? machineObject->cutSpeed : machineObject->maxPathSpeed;
    if (field->value != int16_t(speed)) {
        field->SetValue(int16_t(speed));
        KitRedisplay(field);
    }
}

// Here relative is the flag per axis, not the window region used in MoveToCorner. A flagged axis
// at 5000 with its zero point at 2000 shows 3000. Each refresh also moves the base of the field to
// the present position.
void HANDBETRIEB::RefreshFields() {
    HW *hw = machineObject;
    if (!hw) return;
    for (int i = 0; i < 4; ++i)
        positions[i].SetValue(hw->position[i] - (relative[i] ? hw->zeroPoint[i] : 0));
    ShowRotaryAngle();
}

// One label serves the same coordinate of both towers: 0 switches axes 0 and 2, 1 switches axes 1
// and 3.
void HANDBETRIEB::ToggleLabel(int coordinate) {
    HW *hw = machineObject;
    UI_WINDOW_OBJECT *label = labels[coordinate];
    if (!hw || !label || label->text.size() < 2) return;
    // The second character tells the present state, so a label shorter than two characters is left
    // alone. The value is taken before the text is turned round, which is why relative becomes its
    // opposite below.
    bool lower = std::islower(static_cast<unsigned char>(label->text[1])) != 0;
    for (char &c : label->text)
        c = char(lower ? std::toupper(static_cast<unsigned char>(c))
                       : std::tolower(static_cast<unsigned char>(c)));
    KitRedisplay(label);
    // Lower case: zero-point coordinates; upper case: machine coordinates.
    for (int axis : {coordinate, coordinate + 2}) {
        relative[axis] = !lower;
        // The field is filled from the machine again with the new origin, so a value typed but not
        // yet run is replaced.
        positions[axis].SetValue(hw->position[axis] - (relative[axis] ? hw->zeroPoint[axis] : 0));
    }
}

// Runs the move to the typed position and returns when it has ended. Afterwards the fields show
// where the machine really stands, also after a stop.
void HANDBETRIEB::Go() {
    HW *hw = machineObject;
    if (!hw) return;
    // The motion code needs machine coordinates, so a field showing 3000 from a zero point at 2000
    // becomes a target of 5000.
    for (int i = 0; i < 4; ++i)
        targets[i] = positions[i].GetValue() + (relative[i] ? hw->zeroPoint[i] : 0);
    Pointer(IMAGE_POINTER_BUSY);
    {
        // Esc reaches the motion code's keyboard handler while the move runs.
        MachineInputBridge bridge;
        uint16_t speed = RunStateHas(RUN_HEAT_ON) ? hw->cutSpeed : hw->maxPathSpeed;
        MoveTo(*hw, targets[0], targets[1], targets[2], targets[3], speed);
        // The table turns only after the axes have arrived, so a stopped or refused move does not
        // go on to the rotary part.
        if (rotaryField && hw->MotionOk()) {
            rotaryField->Validate(); // degrees, whatever the length unit
            MoveRotaryDegrees(*hw, rotaryField->value, hw->rotarySpeed);
        }
        // Taken before EndMotion, so it tells how the moves themselves ended.
        bool stopped = !hw->MotionOk();
        EndMotion(*hw, 0);
        // A move stopped by Esc or refused leaves no hot wire behind.
        if (stopped && RunStateHas(RUN_HEAT_ON)) hw->HeatOff();
    }
    Pointer(IMAGE_POINTER_NORMAL);
    RefreshFields();
    // The stop bits are cleared last, so a stop of this move does not carry over into the next
    // one.
    RunStateClear(RUN_STOP_CURRENT | RUN_STOP | RUN_LIMIT_ERROR);
    if (Ticked(Get(BOX_HEAT_OFF_AFTER_GO))) hw->HeatOff();
}

// Copies the mode choice and the number shown from one tower to the other. A field reading 12.5 in
// mode 1 makes the other read 12.5 in mode 1 too, each measured from its own base.
void HANDBETRIEB::CopyMode(const char *from, const char *to, int fromAxis, int toAxis) {
    auto *source = dynamic_cast<UIW_COMBO_BOX *>(Get(from));
    auto *target = dynamic_cast<UIW_COMBO_BOX *>(Get(to));
    if (!source || !target) return;
    int index = source->CurrentIndex();
    if (index < 0) return;
    target->Choose(index);
    // Set directly and not through SetMode, which would convert the old number of the target field
    // although it is replaced just below.
    positions[toAxis].mode = uint8_t(index);
    if (positions[toAxis].field && positions[fromAxis].field) {
        positions[toAxis].field->SetValue(positions[fromAxis].field->value);
        KitRedisplay(positions[toAxis].field);
    }
}

EVENT_TYPE HANDBETRIEB::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == KIT_EVENT_INITIALISE) {
        // The base class initialises the window first. Then the fields get fresh positions, and
        // the queued key starts the jog loop on the direction button.
        UIW_WINDOW::Event(event);
        Event(UI_EVENT(EV_REFRESH_FIELDS));
        KitSetCurrent(this, dirButton);
        AppendDeferredKey();
        return ccode;
    }
    if (ccode == KIT_EVENT_LEFT_DOWN) {
        // The two labels act as switches. A click elsewhere goes to the base class, which also
        // serves the controls of the window.
        for (int coordinate = 0; coordinate < 2; ++coordinate)
            if (labels[coordinate] && labels[coordinate]->region.Contains(event.position)) {
                ToggleLabel(coordinate);
                return ccode;
            }
        return UIW_WINDOW::Event(event);
    }
    int axis;
    uint8_t mode;
    // Tested ahead of the switch because the eight mode commands are a range and not single cases.
    if (ModeCommand(event.type, axis, mode)) {
        positions[axis].SetMode(mode);
        return event.type;
    }
    switch (event.type) {
    case CMD_GO:
        Go();
        return event.type;
    case CMD_CLOSE_JOG:
    case KIT_EVENT_WINDOW_CLOSE_REQUEST:
        // The operator leaves the jog window: the wire does not stay hot behind it.
        if (machineObject && RunStateHas(RUN_HEAT_ON)) machineObject->HeatOff();
        // Takes the window off the screen without deleting it, so handWindow stays valid for the
        // next opening.
        if (windowManager) windowManager->Close(this);
        return event.type;
    case CMD_COPY_X_MODE:
        CopyMode("XA_COMBO", "XB_COMBO", AXIS_XA, AXIS_XB);
        return event.type;
    case CMD_COPY_Y_MODE:
        CopyMode("YA_COMBO", "YB_COMBO", AXIS_YA, AXIS_YB);
        return event.type;
    case EV_REFRESH:
        TickTowerBoxes();
        PointJogSpeed();
        return event.type;
    case EV_REFRESH_FIELDS:
        RefreshFields();
        return event.type;
    // The entry goes to the speed that is in force now, chosen by the heat exactly as
    // PointJogSpeed chose the one to show. A negative entry counts as 0.
    case EV_JOG_SPEED_CHANGED: {
        auto *field = dynamic_cast<UIW_INTEGER *>(jogSpeed);
        if (field && machineObject) {
            field->Validate();
            uint16_t value = uint16_t(field->value < 0 ? 0 : field->value);
            if (RunStateHas(RUN_HEAT_ON))
                machineObject->cutSpeed = value;
            else
                machineObject->maxPathSpeed = value;
        }
        return event.type;
    }
    default:
        if (JogEvent(event)) return event.type;
        return UIW_WINDOW::Event(event);
    }
}

// ---- REF_HANDBETRIEB.

REF_HANDBETRIEB::REF_HANDBETRIEB() : JogWindowBase("REF_WINDOW") {
    MoveToCorner();
    TickTowerBoxes();
    KitSetCurrent(this, dirButton);
    // Queued as a real key event, which goes to the current object. The direction button must
    // therefore be made current first.
    if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_KEY, kEnterKey), Q_END);
}

EVENT_TYPE REF_HANDBETRIEB::Event(const UI_EVENT &event) {
    if (event.type == CMD_GO) {
        HW *hw = machineObject;
        const uint16_t boxes[4] = {BOX_REF_XA, BOX_REF_YA, BOX_REF_XB, BOX_REF_YB};
        // Axes 0 and 1 belong to tower A, 2 and 3 to tower B. An axis is set to zero only when
        // both its own box and the box of its tower are ticked.
        for (int i = 0; hw && i < 4; ++i) {
            bool towerTicked = Ticked(i < 2 ? towerA : towerB);
            if (towerTicked && Ticked(Get(boxes[i]))) {
                hw->position[i] = 0;
                // The step counter is reset together with the position, as the two describe the
                // same place and must agree.
                sharedData.axisStepCounters[i].store(0);
            }
        }
        // The window closes even when no axis was ticked and no reference was set.
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_END);
        return event.type;
    }
    if (event.type == EV_REFRESH) {
        TickTowerBoxes();
        return event.type;
    }
    if (JogEvent(event)) return event.type;
    return UIW_WINDOW::Event(event);
}

// ---- NULL_HANDBETRIEB.

NULL_HANDBETRIEB::NULL_HANDBETRIEB(const char *name, int32_t *zeroXA, int32_t *zeroYA,
                                   int32_t *zeroXB, int32_t *zeroYB)
    : JogWindowBase(name) {
    MoveToCorner();
    // The pointers lead to the caller's own numbers, which must outlive the window. A null pointer
    // means the axis is not edited: it shows 0 and is skipped on CMD_GO.
    zero[0] = zeroXA;
    zero[1] = zeroYA;
    zero[2] = zeroXB;
    zero[3] = zeroYB;
    const uint16_t numbers[4] = {FIELD_XA, FIELD_YA, FIELD_XB, FIELD_YB};
    for (int i = 0; i < 4; ++i)
        positions[i] = PositionField(RealField(this, numbers[i]), zero[i] ? *zero[i] : 0, i);
    ShowRotaryAngle();
    TickTowerBoxes();
    KitSetCurrent(this, dirButton);
    if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_KEY, kEnterKey), Q_END);
}

NULL_HANDBETRIEB::~NULL_HANDBETRIEB() = default;

EVENT_TYPE NULL_HANDBETRIEB::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    (void)ccode;
    int axis;
    uint8_t mode;
    if (ModeCommand(event.type, axis, mode)) {
        positions[axis].SetMode(mode);
        return event.type;
    }
    HW *hw = machineObject;
    switch (event.type) {
    // The zero points are written only here, so leaving by CMD_CLOSE_JOG keeps the old ones.
    case CMD_GO: {
        bool changed = false;
        for (int i = 0; i < 4; ++i) {
            if (!zero[i]) continue;
            int32_t value = positions[i].GetValue();
            // Compared before the number is overwritten. One changed axis is enough to have the
            // drawing shown again.
            changed = changed || value != *zero[i];
            *zero[i] = value;
        }
        if (changed && drawingWindowUi.redisplay) drawingWindowUi.redisplay();
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_END);
        return event.type;
    }
    case CMD_CLOSE_JOG:
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_END);
        return event.type;
    // The four commands follow the axis order, so CMD_TAKE_XA + 2 takes axis 2, XB. The machine
    // position goes into the field alone and becomes the zero point on CMD_GO.
    case CMD_TAKE_XA:
    case CMD_TAKE_XA + 1:
    case CMD_TAKE_XA + 2:
    case CMD_TAKE_XA + 3:
        if (hw)
            positions[event.type - CMD_TAKE_XA].SetValue(hw->position[event.type - CMD_TAKE_XA]);
        return event.type;
    case CMD_ROTARY_ZERO:
        if (hw) {
            // Position and step counter go to zero together, so the present angle of the table
            // becomes 0 without a turn.
            hw->rotaryPosition = 0;
            sharedData.rotaryStepCounter.store(0);
        }
        // The window shows the new angle at once.
        ShowRotaryAngle();
        return event.type;
    case EV_REFRESH:
        TickTowerBoxes();
        return event.type;
    default:
        if (JogEvent(event)) return event.type;
        return UIW_WINDOW::Event(event);
    }
}

// ---- What the main window runs.

void OpenHandWindow() {
    HW *hw = machineObject;
    if (!hw || !UI_WINDOW_OBJECT::windowManager) return;
    // The first opening builds the window and keeps it; later ones add the same object again.
    if (!handWindow) {
        // Built with the machine's positions; its constructor queues the start of the jog loop.
        handWindow = new HANDBETRIEB("HAND_WINDOW", hw->position);
        UI_WINDOW_OBJECT::windowManager->Add(handWindow);
        KitSetCurrent(handWindow, handWindow->dirButton);
        return;
    }
    // Each later showing initialises it again: fresh fields and the jog loop.
    UI_WINDOW_OBJECT::windowManager->Add(handWindow);
    handWindow->Event(UI_EVENT(KIT_EVENT_INITIALISE));
}

// The window is taken from the manager before it is deleted, so the manager holds no pointer to a
// dead object. The destructor sets handWindow to null, and a second call does nothing.
void DeleteHandWindow() {
    if (!handWindow) return;
    HANDBETRIEB *w = handWindow;
    if (UI_WINDOW_OBJECT::windowManager) UI_WINDOW_OBJECT::windowManager->Subtract(w);
    delete w;
}

// RUN_REFERENCING is set before the window exists and cleared after it is gone. Meanwhile
// TravelLimitDistance allows the whole travel, as the positions cannot be relied on before the
// reference is set.
int16_t RunManualReference(UI_WINDOW_OBJECT *owner) {
    if (!machineObject || !UI_WINDOW_OBJECT::windowManager) return 0;
    RunStateSet(RUN_REFERENCING);
    auto *window = new REF_HANDBETRIEB();
    // Without this flag closing would destroy the window, and the delete below would free it a
    // second time.
    window->woAdvancedFlags |= WOAF_NO_DESTROY;
    UI_WINDOW_OBJECT::windowManager->Add(window);
    int16_t result = RunModal(owner, window);
    UI_WINDOW_OBJECT::windowManager->Subtract(window);
    delete window;
    RunStateClear(RUN_REFERENCING);
    return result;
}

int16_t RunZeroPointWindow(UI_WINDOW_OBJECT *owner) {
    HW *hw = machineObject;
    if (!hw || !UI_WINDOW_OBJECT::windowManager) return 0;
    RunStateSet(kRunZeroWindow);
    // The window gets pointers into the machine's own zero points, so accepting it changes them
    // directly and nothing has to be copied back here.
    auto *window = new NULL_HANDBETRIEB("NULL_WINDOW", &hw->zeroPoint[0], &hw->zeroPoint[1],
                                        &hw->zeroPoint[2], &hw->zeroPoint[3]);
    // The window must survive its closing, since it is subtracted and deleted here once the modal
    // run has returned.
    window->woAdvancedFlags |= WOAF_NO_DESTROY;
    UI_WINDOW_OBJECT::windowManager->Add(window);
    int16_t result = RunModal(owner, window);
    UI_WINDOW_OBJECT::windowManager->Subtract(window);
    delete window;
    RunStateClear(kRunZeroWindow);
    return result;
}

// ---- User functions.

EVENT_TYPE JogModeCallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    auto *combo = dynamic_cast<UIW_COMBO_BOX *>(object);
    if (ccode != KIT_EVENT_SELECT || !combo || !UI_WINDOW_OBJECT::eventManager) return ccode;
    static const char *names[4] = {"XA_COMBO", "YA_COMBO", "XB_COMBO", "YB_COMBO"};
    int index = combo->CurrentIndex();
    for (int axis = 0; axis < 4; ++axis)
        if (combo->stringID == names[axis] && (index == 0 || index == 1))
            UI_WINDOW_OBJECT::eventManager->Put(
                UI_EVENT(EVENT_TYPE(CMD_MODE_XA + 2 * axis + index)));
    return ccode;
}

// Reacts to leaving the field as well as to selecting it, so a typed speed is taken in both cases.
// The window reads the field later, when the queued event reaches it.
EVENT_TYPE JogSpeedCallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    if ((ccode == KIT_EVENT_SELECT || ccode == KIT_EVENT_NON_CURRENT) &&
        UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(EV_JOG_SPEED_CHANGED, object));
    return ccode;
}
