// The dialogs of rotary-table cuts: how often a range of layers is cut again (the table turning
// by an equal share of a full turn between the passes), and start angles spread evenly over a
// range of layers (geometry/rotary_angles.h).
#pragma once

#include <cstdint>

#include "geometry/rotary_angles.h"
#include "platform/kit/window.h"

// The angle distribution dialog's last input, kept for the rest of the program run.
struct AngleDistributionInput {
    int16_t firstLayer = 1;
    int16_t lastLayer = 1;
    float startAngle = 0;
    float endAngle = 0;
    float pathAngle = 0;
    bool setPathAngle = false;
};
extern AngleDistributionInput angleDistributionInput;

// Control numbers and events of the dialogs.
enum : uint16_t {
    REPEAT_FIRST_LAYER = 380,
    REPEAT_LAST_LAYER = 381,
    REPEAT_COUNT = 382,
    REPEAT_ANGLE_STEP = 383,
    ANGLES_FIRST_LAYER = 380,
    ANGLES_LAST_LAYER = 381,
    ANGLES_START = 382,
    ANGLES_END = 383,
    ANGLES_PATH = 384,
    ANGLES_SET_PATH = 385,
};
constexpr EVENT_TYPE CMD_SHOW_ANGLE_STEP = 20020;

// The user function of the repetitions dialog's count field: an entered value (Enter, or the
// field losing the focus) shows the angle step at once.
EVENT_TYPE RepeatCountCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);

// The repetitions dialog over the layer list's repetition values.
class WIEDERHOLUNGEN : public UIW_WINDOW {
public:
    // Built from the resource "WIEDERHOLUNGEN", filled from the repetition values and centred;
    // shows the angle step.
    WIEDERHOLUNGEN();
    EVENT_TYPE Event(const UI_EVENT &event) override;
};

// The angle distribution dialog.
class WINKEL_AUFTEILUNG : public UIW_WINDOW {
public:
    // Built from the resource "WINKEL_DIALOG", filled from the last input and centred.
    WINKEL_AUFTEILUNG();
    EVENT_TYPE Event(const UI_EVENT &event) override;
};
