// The machine settings dialogs.
#include "app/machine_settings_dialogs.h"

#include <cstdio>

#include "document/block.h"
#include "document/program_events.h"
#include "machine/hw.h"
#include "machine/ramp.h"
#include "machine/shared_data.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "ui/field_state.h"
#include "ui/run_modal.h"

namespace {

// Groups and fields of "MASCHINEN_DIALOG".
enum : uint16_t {
    // Field numbers are unique only within a group: 380 occurs in the tensioner, reference and
    // block groups. Controls of this dialog are therefore looked up by group and number together.
    G_AXES = 801,
    G_TENSIONER = 802,
    G_REFERENCE = 803,
    G_UNUSED = 804,
    G_BLOCK = 805,
    F_TRAVEL_X = 300,
    F_TRAVEL_Y = 301,
    F_PITCH_X = 550,
    F_STEPS_X = 551,
    F_X_BY_PITCH = 552,
    F_X_BY_STEPS = 553,
    F_PITCH_Y = 554,
    F_STEPS_Y = 555,
    F_Y_BY_PITCH = 556,
    F_Y_BY_STEPS = 557,
    F_TOWER_DISTANCE = 558,
    F_STEPS_ROTARY = 559,
    F_ROTARY_BOX = 560,
    F_TENSIONER_BOX = 388,
    F_TENSIONER_A = 20,
    F_TENSIONER_B = 21,
    // First of six consecutive numbers, 380 to 385, one for each entry of pulleyGeometry; the
    // tensioner box at 388 lies outside that run.
    F_FIRST = 380,
};

// Bits of HW::spindleType. A set bit means the steps per mm lead and the pitch is derived; a clear
// bit means the reverse. With 0x04, X goes by pitch and Y by steps.
constexpr uint8_t SPINDLE_X_BY_STEPS = 0x01;
constexpr uint8_t SPINDLE_Y_BY_STEPS = 0x04;

// Greys an object and, when it holds controls, every one of them.
void SetEnabled(UI_WINDOW_OBJECT *object, bool enabled) {
    // A missing control is skipped, so callers can pass the result of a field lookup straight in.
    if (!object) return;
    // The recursion reaches controls inside nested windows too; the container itself changes state
    // after its contents.
    if (object->IsA(ID_WINDOW))
        for (UI_WINDOW_OBJECT *o = static_cast<UIW_WINDOW *>(object)->First(); o; o = o->Next())
            SetEnabled(o, enabled);
    if (enabled)
        EnableField(object);
    else
        DisableField(object);
}

// Takes over the dialog. Without a window manager it can't be shown, so it is deleted here and the
// result is 0.
int16_t RunCentred(UI_WINDOW_OBJECT *owner, UIW_WINDOW *dialog) {
    if (!UI_WINDOW_OBJECT::windowManager) {
        delete dialog;
        return 0;
    }
    UI_WINDOW_OBJECT::windowManager->AddCentred(dialog);
    return RunModal(owner, dialog);
}

} // namespace

// A full turn of 360 degrees divided by the degrees needed for one mm. A step angle of 1.8 and a
// pitch of 5 give 360 / 9 = 40 steps per mm. A zero angle or pitch gives 0 instead of a division
// by zero.
float StepsPerMm(float stepAngle, float pitch) {
    float d = stepAngle * pitch;
    return d == 0.0f ? 0.0f : 360.0f / d;
}

float SpindlePitch(float stepAngle, float stepsPerMm) {
    float d = stepAngle * stepsPerMm;
    return d == 0.0f ? 0.0f : 360.0f / d;
}

// --- MASCHINEN_DEFINITION ---

MASCHINEN_DEFINITION::MASCHINEN_DEFINITION() : SETTINGS_DIALOG("MASCHINEN_DIALOG") {
    // Dereferenced without a test: the dialog may be built only while a machine object exists,
    // which RunMachineDialog checks first. The reference is not const because the loop below
    // writes derived values back.
    HW &hw = *machineObject;
    SetInteger(Field(G_AXES, F_TRAVEL_X), hw.travel[0]);
    SetInteger(Field(G_AXES, F_TRAVEL_Y), hw.travel[1]);
    SetReal(Field(G_AXES, F_TOWER_DISTANCE), hw.wireGuideDistance);
    // The value the file does not lead with follows from the other; this stays in the machine
    // even when the dialog is cancelled.
    struct Axis {
        int index;
        uint8_t bit;
        uint16_t pitch, steps, byPitch, bySteps;
    } axes[] = {{0, SPINDLE_X_BY_STEPS, F_PITCH_X, F_STEPS_X, F_X_BY_PITCH, F_X_BY_STEPS},
                {1, SPINDLE_Y_BY_STEPS, F_PITCH_Y, F_STEPS_Y, F_Y_BY_PITCH, F_Y_BY_STEPS}};
    for (const Axis &a : axes) {
        bool bySteps = hw.spindleType & a.bit;
        if (bySteps)
            hw.spindlePitch[a.index] =
                SpindlePitch(hw.stepAngle[a.index], hw.stepsPerUnit[a.index]);
        else
            hw.stepsPerUnit[a.index] = StepsPerMm(hw.stepAngle[a.index], hw.spindlePitch[a.index]);
        SetReal(Field(G_AXES, a.pitch), hw.spindlePitch[a.index]);
        SetReal(Field(G_AXES, a.steps), hw.stepsPerUnit[a.index]);
        // Both choices are set explicitly, so exactly one of the pair is ticked whatever state the
        // window was loaded with.
        SetCheck(Field(G_AXES, bySteps ? a.bySteps : a.byPitch), true);
        SetCheck(Field(G_AXES, bySteps ? a.byPitch : a.bySteps), false);
    }
    // Entry 2 is the rotary axis. It has no pitch in this dialog, so its steps are shown as
    // stored, with nothing derived.
    SetReal(Field(G_AXES, F_STEPS_ROTARY), hw.stepsPerUnit[2]);
    SetCheck(Field(G_AXES, F_ROTARY_BOX), true);

    SetCheck(Field(G_TENSIONER, F_TENSIONER_BOX), hw.pulleyCorrection != 0);
    for (int i = 0; i < 6; ++i)
        SetReal(Field(G_TENSIONER, uint16_t(F_FIRST + i)), hw.pulleyGeometry[i]);

    // Entries 1 and 2 belong to X, 4 and 5 to Y, while the field numbers alternate between the
    // axes: 380 and 382 are X, 381 and 383 are Y. TakeValues has to keep the same pairing. Entries
    // 0 and 3 are edited in SCHALTWEGE.
    SetReal(Field(G_REFERENCE, 380), hw.StepsToMmX(hw.referenceSteps[1]));
    SetReal(Field(G_REFERENCE, 382), hw.StepsToMmX(hw.referenceSteps[2]));
    SetReal(Field(G_REFERENCE, 381), hw.StepsToMmY(hw.referenceSteps[4]));
    SetReal(Field(G_REFERENCE, 383), hw.StepsToMmY(hw.referenceSteps[5]));

    RemoveGroup(G_UNUSED);
    SetReal(Field(G_BLOCK, 380), hw.blockDistanceA);

    // The tensioner fields take their first state through the box's own event.
    if (eventManager)
        eventManager->Put(UI_EVENT(EV_TENSIONER_BOX, Field(G_TENSIONER, F_TENSIONER_BOX)), Q_END);
}

// Covers only controls 20 and 21; the box itself and the six geometry fields keep their state.
void MASCHINEN_DEFINITION::TensionerFields(bool enabled) {
    SetEnabled(Field(G_TENSIONER, F_TENSIONER_A), enabled);
    SetEnabled(Field(G_TENSIONER, F_TENSIONER_B), enabled);
}

EVENT_TYPE MASCHINEN_DEFINITION::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    // The cast is made for every event, but the pointer is followed only after the code has been
    // matched to one of the two below, whose data is a control.
    auto *sender = static_cast<UI_WINDOW_OBJECT *>(event.data);
    // The group test is needed because the switch goes by number alone, and numbers repeat between
    // groups.
    if (ccode == EV_FIELD_CHANGED && sender && GroupOf(sender) == G_AXES) {
        const HW &hw = *machineObject;
        switch (sender->numberID) {
        // Editing one value of a pair rewrites only the other field; the machine keeps its values
        // until TakeValues. With a step angle of 1.8, entering a pitch of 4 shows 360 / 7.2 = 50
        // steps per mm.
        case F_PITCH_X:
            SetReal(Field(G_AXES, F_STEPS_X), StepsPerMm(hw.stepAngle[0], GetReal(sender, 0)));
            break;
        case F_STEPS_X:
            SetReal(Field(G_AXES, F_PITCH_X), SpindlePitch(hw.stepAngle[0], GetReal(sender, 0)));
            break;
        case F_PITCH_Y:
            SetReal(Field(G_AXES, F_STEPS_Y), StepsPerMm(hw.stepAngle[1], GetReal(sender, 0)));
            break;
        case F_STEPS_Y:
            SetReal(Field(G_AXES, F_PITCH_Y), SpindlePitch(hw.stepAngle[1], GetReal(sender, 0)));
            break;
        default:
            break;
        }
        // Changes in the axes group end here; those of the other groups go on to
        // SETTINGS_DIALOG::Event.
        return ccode;
    }
    if (ccode == EV_TENSIONER_BOX) {
        // Handles both a click on the box and the event the constructor queued, so the first state
        // and later ones take the same path.
        if (sender && GroupOf(sender) == G_TENSIONER) TensionerFields(GetCheck(sender));
        return ccode;
    }
    return SETTINGS_DIALOG::Event(event);
}

void MASCHINEN_DEFINITION::TakeValues() {
    HW &hw = *machineObject;
    hw.travel[0] = GetInteger(Field(G_AXES, F_TRAVEL_X), hw.travel[0]);
    hw.travel[1] = GetInteger(Field(G_AXES, F_TRAVEL_Y), hw.travel[1]);
    hw.wireGuideDistance = GetReal(Field(G_AXES, F_TOWER_DISTANCE), hw.wireGuideDistance);
    struct Axis {
        int index;
        uint8_t bit;
        uint16_t pitch, steps, byPitch;
    } axes[] = {{0, SPINDLE_X_BY_STEPS, F_PITCH_X, F_STEPS_X, F_X_BY_PITCH},
                {1, SPINDLE_Y_BY_STEPS, F_PITCH_Y, F_STEPS_Y, F_Y_BY_PITCH}};
    for (const Axis &a : axes) {
        // The fallback is the inverse of the stored bit, so the double negation leaves the mode as
        // it was when the choice can't be read: with the bit set the fallback is false and bySteps
        // becomes true.
        bool bySteps = !GetCheck(Field(G_AXES, a.byPitch), !(hw.spindleType & a.bit));
        SetBits(hw.spindleType, a.bit, bySteps);
        hw.spindlePitch[a.index] = GetReal(Field(G_AXES, a.pitch), hw.spindlePitch[a.index]);
        // In pitch mode the steps are computed afresh from the pitch just stored, not read back
        // from the field, so the field's text has no influence on them.
        if (bySteps)
            hw.stepsPerUnit[a.index] = GetReal(Field(G_AXES, a.steps), hw.stepsPerUnit[a.index]);
        else
            hw.stepsPerUnit[a.index] = StepsPerMm(hw.stepAngle[a.index], hw.spindlePitch[a.index]);
    }
    hw.stepsPerUnit[2] = GetReal(Field(G_AXES, F_STEPS_ROTARY), hw.stepsPerUnit[2]);
    // Each axis has two limits, 0 and 2 for X, 1 and 3 for Y, and both get the same travel. This
    // comes after the loop so that the conversion sees the machine with its new steps per mm.
    hw.travelLimit[0] = hw.travelLimit[2] = hw.MmToStepsX(float(hw.travel[0]));
    hw.travelLimit[1] = hw.travelLimit[3] = hw.MmToStepsY(float(hw.travel[1]));

    hw.pulleyCorrection =
        GetCheck(Field(G_TENSIONER, F_TENSIONER_BOX), hw.pulleyCorrection != 0) ? 1 : 0;
    for (int i = 0; i < 6; ++i)
        hw.pulleyGeometry[i] =
            GetReal(Field(G_TENSIONER, uint16_t(F_FIRST + i)), hw.pulleyGeometry[i]);

    // Reference distances are kept as 16-bit step counts, 0 to 65535; the conversion is modulo
    // 65536, so 70000 would be stored as 4464.
    auto steps = [](int32_t s) { return uint16_t(s); };
    // The pointer is tested because the fallback here is 0 and not the stored count; a missing
    // field leaves the entry as it was.
    if (auto *f = Field(G_REFERENCE, 380))
        hw.referenceSteps[1] = steps(hw.MmToStepsX(GetReal(f, 0)));
    if (auto *f = Field(G_REFERENCE, 381))
        hw.referenceSteps[4] = steps(hw.MmToStepsY(GetReal(f, 0)));
    if (auto *f = Field(G_REFERENCE, 382))
        hw.referenceSteps[2] = steps(hw.MmToStepsX(GetReal(f, 0)));
    if (auto *f = Field(G_REFERENCE, 383))
        hw.referenceSteps[5] = steps(hw.MmToStepsY(GetReal(f, 0)));

    hw.blockDistanceA = GetReal(Field(G_BLOCK, 380), hw.blockDistanceA);
    // Only a centred block ties the X zero points to the block distance; otherwise they stay put.
    // The Y entries are not touched in either case.
    if (workpieceBlock.Centred())
        hw.zeroPoint[0] = hw.zeroPoint[2] = hw.MmToStepsX(hw.blockDistanceA);
}

// --- SPEED_DEFINITION ---

namespace {
enum : uint16_t {
    F_PATH_SPEED = 321,
    F_SPEED_X = 380,
    F_SPEED_Y = 381,
    F_ROTARY_SPEED = 382,
    F_ROTARY_START_STOP = 383,
    F_REFERENCE_SPEED = 384,
    F_START_STOP_X = 585,
    F_START_STOP_Y = 586,
    F_HEAT_UP = 503,
};
} // namespace

// If one of the six tested fields is missing, the constructor returns before filling anything. The
// two rotary fields and the reference speed are not part of that test.
SPEED_DEFINITION::SPEED_DEFINITION() : SETTINGS_DIALOG("SPEED_DIALOG") {
    const HW &hw = *machineObject;
    if (!Get(F_PATH_SPEED) || !Get(F_SPEED_X) || !Get(F_SPEED_Y) || !Get(F_START_STOP_X) ||
        !Get(F_START_STOP_Y) || !Get(F_HEAT_UP))
        return;
    SetInteger(Get(F_PATH_SPEED), hw.maxPathSpeed);
    SetInteger(Get(F_SPEED_X), hw.maxSpeedX);
    SetInteger(Get(F_SPEED_Y), hw.maxSpeedY);
    SetInteger(Get(F_REFERENCE_SPEED), hw.referenceSpeed);
    SetReal(Get(F_ROTARY_SPEED), hw.rotarySpeed);
    SetInteger(Get(F_ROTARY_START_STOP), hw.startStopRate[2]);
    SetInteger(Get(F_START_STOP_X), hw.startStopRate[0]);
    SetInteger(Get(F_START_STOP_Y), hw.startStopRate[1]);
    // The machine holds tenths of a second and the field shows seconds: a stored 25 appears as
    // 2.5.
    SetReal(Get(F_HEAT_UP), float(hw.heatUpTime) / 10.0f);
}

void SPEED_DEFINITION::TakeValues() {
    HW &hw = *machineObject;
    auto word = [](int32_t v) { return uint16_t(v); };
    hw.maxPathSpeed = word(GetInteger(Get(F_PATH_SPEED), hw.maxPathSpeed));
    hw.maxSpeedX = word(GetInteger(Get(F_SPEED_X), hw.maxSpeedX));
    hw.maxSpeedY = word(GetInteger(Get(F_SPEED_Y), hw.maxSpeedY));
    hw.referenceSpeed = word(GetInteger(Get(F_REFERENCE_SPEED), hw.referenceSpeed));
    hw.rotarySpeed = GetReal(Get(F_ROTARY_SPEED), hw.rotarySpeed);
    hw.startStopRate[2] = word(GetInteger(Get(F_ROTARY_START_STOP), hw.startStopRate[2]));
    hw.startStopRate[0] = word(GetInteger(Get(F_START_STOP_X), hw.startStopRate[0]));
    hw.startStopRate[1] = word(GetInteger(Get(F_START_STOP_Y), hw.startStopRate[1]));
    if (auto *f = Get(F_HEAT_UP)) {
        // Tenths of a second, toward zero; a float product such as 1.15 x 10 may fall just short
        // of the whole number it shows, so the value is nudged by a hundredth of a tenth first.
        float tenths = GetReal(f, 0) * 10.0f;
        // Negative input becomes 0. An entry of 2.57 gives 25.7, and the cast drops the fraction
        // to store 25.
        hw.heatUpTime = uint16_t(tenths < 0 ? 0 : int32_t(tenths + 0.001f));
    }
}

// --- RAMPEN_DEFINITION ---

namespace {
enum : uint16_t {
    F_ACCELERATION = 259,
    F_CORNER_ANGLE = 260,
    F_ROTARY_ACCELERATION = 380,
    F_RAMP_TEXT = 550,
};
} // namespace

RAMPEN_DEFINITION::RAMPEN_DEFINITION() : SETTINGS_DIALOG("RAMPEN_DIALOG") {
    const HW &hw = *machineObject;
    if (!Get(F_ACCELERATION) || !Get(F_ROTARY_ACCELERATION) || !Get(F_CORNER_ANGLE)) return;
    SetInteger(Get(F_CORNER_ANGLE), hw.cornerAngle);
    SetReal(Get(F_ACCELERATION), hw.acceleration[0]);
    SetReal(Get(F_ROTARY_ACCELERATION), hw.acceleration[1]);
    // Calls the handler directly instead of queuing, so the ramp text is already filled when the
    // constructor returns.
    Event(UI_EVENT(EV_FIELD_CHANGED, Get(F_ACCELERATION)));
}

// Previews the ramp for the acceleration in the field by lending it to the machine for one table
// build. The stored value is put back afterwards, so cancelling the dialog has nothing to undo.
void RAMPEN_DEFINITION::ShowRampLength() {
    UI_WINDOW_OBJECT *text = Get(F_RAMP_TEXT);
    if (!text) return;
    HW &hw = *machineObject;
    float old = hw.acceleration[0];
    hw.acceleration[0] = GetReal(Get(F_ACCELERATION), old);
    BuildRampTable(hw, float(hw.maxPathSpeed), RAMP_X | RAMP_Y);
    // Has to be read before the second build, which works with the old acceleration again.
    int32_t length = sharedData.rampLength;
    hw.acceleration[0] = old;
    // Rebuilds the table so that it matches the restored acceleration and not the preview.
    BuildRampTable(hw, float(hw.maxPathSpeed), RAMP_X | RAMP_Y);
    char line[64];
    // One step count is shown as two lengths because each axis has its own conversion to mm.
    std::snprintf(line, sizeof line, "sx=%.2f mm, sy=%.2f mm", double(hw.StepsToMmX(length)),
                  double(hw.StepsToMmY(length)));
    SetText(text, line);
}

EVENT_TYPE RAMPEN_DEFINITION::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    // The sender is not checked, so a change in any field of this dialog refreshes the text.
    if (ccode == EV_FIELD_CHANGED) {
        ShowRampLength();
        return ccode;
    }
    return SETTINGS_DIALOG::Event(event);
}

void RAMPEN_DEFINITION::TakeValues() {
    HW &hw = *machineObject;
    hw.cornerAngle = uint16_t(GetInteger(Get(F_CORNER_ANGLE), hw.cornerAngle));
    hw.acceleration[0] = GetReal(Get(F_ACCELERATION), hw.acceleration[0]);
    hw.acceleration[1] = GetReal(Get(F_ROTARY_ACCELERATION), hw.acceleration[1]);
}

// --- SCHALTWEGE ---

namespace {
enum : uint16_t {
    F_SWITCH_X = 550,
    F_SWITCH_Y = 551,
    F_REF_STEPS_X = 554,
    F_REF_STEPS_Y = 555,
};
} // namespace

SCHALTWEGE::SCHALTWEGE() : SETTINGS_DIALOG("SCHALTWEG") {
    const HW &hw = *machineObject;
    SetReal(Get(F_SWITCH_X), hw.switchTravel[0]);
    SetReal(Get(F_SWITCH_Y), hw.switchTravel[1]);
    // These two entries are edited as plain step counts, unlike the other four, which the machine
    // dialog shows in mm.
    SetInteger(Get(F_REF_STEPS_X), hw.referenceSteps[0]);
    SetInteger(Get(F_REF_STEPS_Y), hw.referenceSteps[3]);
}

void SCHALTWEGE::TakeValues() {
    HW &hw = *machineObject;
    hw.switchTravel[0] = GetReal(Get(F_SWITCH_X), hw.switchTravel[0]);
    hw.switchTravel[1] = GetReal(Get(F_SWITCH_Y), hw.switchTravel[1]);
    hw.referenceSteps[0] = uint16_t(GetInteger(Get(F_REF_STEPS_X), hw.referenceSteps[0]));
    hw.referenceSteps[3] = uint16_t(GetInteger(Get(F_REF_STEPS_Y), hw.referenceSteps[3]));
    // Taking the values ends with the same change of run state as cancelling.
    Cancelled();
}

void SCHALTWEGE::Cancelled() {
    RunStateSet(RUN_STOP);
}

// The machine object is tested before the dialog is created because the constructors dereference
// it; without one the result is 0 and nothing opens. The three functions below follow the same
// rule.
int16_t RunMachineDialog(UI_WINDOW_OBJECT *owner) {
    return machineObject ? RunCentred(owner, new MASCHINEN_DEFINITION) : 0;
}
int16_t RunSpeedDialog(UI_WINDOW_OBJECT *owner) {
    return machineObject ? RunCentred(owner, new SPEED_DEFINITION) : 0;
}
int16_t RunRampDialog(UI_WINDOW_OBJECT *owner) {
    return machineObject ? RunCentred(owner, new RAMPEN_DEFINITION) : 0;
}
int16_t RunSwitchTravelDialog(UI_WINDOW_OBJECT *owner) {
    return machineObject ? RunCentred(owner, new SCHALTWEGE) : 0;
}
