// The dialogs of the machine settings: geometry, drives, tensioner and reference distances
// (MASCHINEN_DEFINITION), speeds and heating time (SPEED_DEFINITION), the acceleration ramp
// (RAMPEN_DEFINITION) and the reference-switch distances (SCHALTWEGE). They edit machineObject
// only; the machine object writes "D8IVU.POS" when the program ends.
//
// Callers (the main window, the position display, the electronics dialog) open them with the
// Run... functions below, which build the dialog, centre it and run it modally.
#pragma once

#include <cstdint>

#include "ui/settings_dialog_base.h"

class HW;

constexpr EVENT_TYPE CMD_MACHINE_DIALOG = 10705;
constexpr EVENT_TYPE CMD_SPEED_DIALOG = 10708;
constexpr EVENT_TYPE CMD_RAMP_DIALOG = 10709;
// Sent by the tensioner box of the machine dialog (with the box as data).
constexpr EVENT_TYPE EV_TENSIONER_BOX = 12024;

// The axis conversion: steps per millimetre from the step angle (degrees per step) and the
// spindle pitch (millimetres per turn), and back. A zero divisor gives 0.
float StepsPerMm(float stepAngle, float pitch);
float SpindlePitch(float stepAngle, float stepsPerMm);

class MASCHINEN_DEFINITION : public SETTINGS_DIALOG {
public:
    MASCHINEN_DEFINITION();
    EVENT_TYPE Event(const UI_EVENT &event) override;

protected:
    void TakeValues() override;

private:
    void TensionerFields(bool enabled);
};

class SPEED_DEFINITION : public SETTINGS_DIALOG {
public:
    SPEED_DEFINITION();

protected:
    void TakeValues() override;
};

class RAMPEN_DEFINITION : public SETTINGS_DIALOG {
public:
    RAMPEN_DEFINITION();
    EVENT_TYPE Event(const UI_EVENT &event) override;

protected:
    void TakeValues() override;

private:
    void ShowRampLength();
};

class SCHALTWEGE : public SETTINGS_DIALOG {
public:
    SCHALTWEGE();

protected:
    void TakeValues() override;
    // A motion running while the dialog is open ends with the dialog.
    void Cancelled() override;
};

// Build, centre and run modally; 1 when the dialog was closed with OK. owner may be null.
int16_t RunMachineDialog(UI_WINDOW_OBJECT *owner);
int16_t RunSpeedDialog(UI_WINDOW_OBJECT *owner);
int16_t RunRampDialog(UI_WINDOW_OBJECT *owner);
int16_t RunSwitchTravelDialog(UI_WINDOW_OBJECT *owner);
