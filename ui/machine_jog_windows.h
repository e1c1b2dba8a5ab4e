// The windows that drive the machine by hand, each built by name from the resource file and
// holding a jog direction button and, from the resource, a rotation button:
//   HANDBETRIEB ("HAND_WINDOW"): the manual jog window; shows the four axis positions, jogs with
//     the buttons and keys, and moves to typed targets on Go. Kept between openings.
//   REF_HANDBETRIEB ("REF_WINDOW"): the manual reference run; the ticked axes become 0.
//   NULL_HANDBETRIEB ("NULL_WINDOW"): the zero-point window; edits the machine's zero point.
// PositionField binds an entry field to a position in steps.
//
// Every one of them switches the drives on while it is open; the jog window switches the heat
// off when it is closed or deleted, and a Go stopped by Esc or refused leaves the heat off.
#pragma once

#include <cstdint>

#include "document/program_events.h"
#include "platform/kit/window.h"

class HW;
class UIW_REAL;
class DirButton;
class ROTBUTTON;

// Control numbers of the windows.
enum : uint16_t {
    FIELD_XA = 520,
    FIELD_YA = 521,
    FIELD_XB = 522,
    FIELD_YB = 523,
    FIELD_ROTARY = 526,
    FIELD_JOG_SPEED = 327,
    LABEL_X = 540,
    LABEL_Y = 541,
    BOX_HEAT_OFF_AFTER_GO = 550,
    BOX_TOWER_A = 580,
    BOX_TOWER_B = 581,
    BOX_REF_XA = 380,
    BOX_REF_YA = 381,
    BOX_REF_XB = 382,
    BOX_REF_YB = 383,
};

// Commands of the windows.
enum : EVENT_TYPE {
    CMD_GO = 10001,
    CMD_CLOSE_JOG = 10002,
    CMD_MODE_XA = 10020, // + 0 absolute, + 1 relative; YA 10022, XB 10024, YB 10026
    CMD_TOWER_A = 10050,
    CMD_TOWER_B = 10051,
    CMD_TAKE_XA = 12016, // take the machine position: XA, YA, XB, YB = 12016 to 12019
    CMD_ROTARY_ZERO = 12020,
    CMD_COPY_X_MODE = 12022,
    CMD_COPY_Y_MODE = 12023,
    EV_JOG_SPEED_CHANGED = EV_FIELD_CHANGED,
    EV_DEFERRED_KEY = -490,
};

// Axis numbers as the machine counts them.
enum : int { AXIS_XA = 0, AXIS_YA = 1, AXIS_XB = 2, AXIS_YB = 3 };

class PositionField {
public:
    PositionField() = default;
    // axis selects the conversions: X for XA and XB, Y for YA and YB.
    PositionField(UIW_REAL *field, int32_t value, int axis);

    void SetMode(uint8_t mode);
    void SetValue(int32_t value);
    int32_t GetValue() const;

    int32_t base = 0;          // steps: the value the field refers to
    UIW_REAL *field = nullptr; // may be null
    uint8_t mode = 0;          // 0 absolute, 1 relative to base, 2 plain number
    int axis = AXIS_XA;

private:
    float ToLength(int32_t steps) const;
    int32_t ToSteps(float mm) const;
};

// What the three windows share: the jog buttons, the tower boxes and the rotary field.
class JogWindowBase : public UIW_WINDOW {
public:
    explicit JogWindowBase(const char *name);
    ~JogWindowBase() override;

    DirButton *dirButton = nullptr;
    ROTBUTTON *rotButton = nullptr;
    UI_WINDOW_OBJECT *towerA = nullptr;
    UI_WINDOW_OBJECT *towerB = nullptr;
    UIW_REAL *rotaryField = nullptr;

protected:
    // The events every jog window handles alike: the tower boxes, the refresh of the boxes, the
    // change of jog buttons and the deferred Enter. True when handled.
    bool JogEvent(const UI_EVENT &event);
    void TickTowerBoxes();
    void ShowRotaryAngle();
    void AppendDeferredKey();
    // The loaded window moved to the screen's top-left corner, keeping its size.
    void MoveToCorner();
};

class HANDBETRIEB : public JogWindowBase {
public:
    HANDBETRIEB(const char *name, const int32_t targets[4]);
    ~HANDBETRIEB() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;

    PositionField positions[4];
    UI_WINDOW_OBJECT *jogSpeed = nullptr;
    UI_WINDOW_OBJECT *labels[4] = {};
    int32_t targets[4] = {}; // steps: the window's own copy
    bool relative[4] = {};   // the axis is shown relative to the zero point

private:
    void Go();
    void RefreshFields();
    void PointJogSpeed();
    void ToggleLabel(int coordinate); // 0 X, 1 Y
    void CopyMode(const char *from, const char *to, int fromAxis, int toAxis);
};

class REF_HANDBETRIEB : public JogWindowBase {
public:
    REF_HANDBETRIEB();
    EVENT_TYPE Event(const UI_EVENT &event) override;
};

class NULL_HANDBETRIEB : public JogWindowBase {
public:
    NULL_HANDBETRIEB(const char *name, int32_t *zeroXA, int32_t *zeroYA, int32_t *zeroXB,
                     int32_t *zeroYB);
    ~NULL_HANDBETRIEB() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;

    PositionField positions[4];
    int32_t *zero[4] = {}; // the machine's zero-point values this window edits
};

// The jog window of the main window: null until it is first opened.
extern HANDBETRIEB *handWindow;

// Opens the jog window (built on first use with the machine's positions), shows it and starts
// its jog loop. The main window's command 10506 runs it.
void OpenHandWindow();
// Deletes the jog window (the heat goes off with it); the main window calls it when it goes.
void DeleteHandWindow();
// The manual reference run and the zero-point window, run modally over owner with the run-state
// bits they need around them; the window is deleted afterwards. 1 when confirmed.
int16_t RunManualReference(UI_WINDOW_OBJECT *owner);
int16_t RunZeroPointWindow(UI_WINDOW_OBJECT *owner);

// The user functions of the windows' controls: the mode combo boxes post the mode command of
// their axis, the jog speed field tells its window that it changed.
EVENT_TYPE JogModeCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
EVENT_TYPE JogSpeedCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
