// The reference run of the axes.
//
// An approach is a direct move of twice the travel toward the switches with RUN_REFERENCING set:
// the move has no travel checks and decelerates when a monitored switch input becomes active.
// The axis whose input is active then leaves the switch step by step at its start-stop rate, at
// most switchTravel, goes REF_STEPS further and takes its final position. Two approaches are
// made, since the move stops for the first switch met and the other tower still has its way to
// go. An axis that met no switch, or whose switch does not release, is left as it was counted:
// the run ends with a message and the axis does not count as referenced.
#include "machine/reference_run.h"

#include "document/document_ui.h"
#include "machine/hw.h"
#include "machine/motion.h"
#include "machine/port_output.h"
#include "machine/switch_inputs.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/tick_clock.h"

namespace {

constexpr uint32_t kInputSettleTicks = kTicksPerSecond / 5; // 200 ms after a switch stopped a move

const char *const kAxisNames[4] = {"XA", "YA", "XB", "YB"};

void SetAxis(HW &hw, int axis, int32_t steps) {
    hw.position[axis] = steps;
    sharedData.axisStepCounters[axis].store(steps);
}

bool SharedSwitches(const HW &hw) {
    return hw.mechanicsType == 32;
}

// Restores switchOptions when the approach of one letter ends, whichever way.
class SwitchOptionsKept {
public:
    SwitchOptionsKept() : saved(sharedData.switchOptions) {}
    ~SwitchOptionsKept() { sharedData.switchOptions = saved; }
    uint16_t Saved() const { return saved; }

private:
    uint16_t saved;
};

int WaitForRate(uint16_t rate) {
    if (rate) PitDelay(kTicksPerSecond / rate);
    return 1;
}

// The axes of a letter: A and B index into position, travelLimit and the step directions.
struct Letter {
    bool x;
    int a, b;
    uint16_t positiveBit;
};
Letter LetterOf(bool x) {
    return x ? Letter{true, 0, 2, SW_X_POSITIVE} : Letter{false, 1, 3, SW_Y_POSITIVE};
}

int ReferenceRunLetter(HW &hw, bool x) {
    const Letter l = LetterOf(x);
    const bool shared = SharedSwitches(hw);
    SwitchOptionsKept kept;
    // With shared switches the X switches lie at the other end for the approach and the leaving.
    if (shared && x) sharedData.switchOptions ^= l.positiveBit;
    const bool towardPositive = (sharedData.switchOptions & l.positiveBit) != 0;

    hw.referencedAxes &= static_cast<uint8_t>(~((1u << l.a) | (1u << l.b)));
    SetAxis(hw, l.a, 0);
    SetAxis(hw, l.b, 0);
    int32_t targetA = (towardPositive ? 2 : -2) * hw.travelLimit[l.a];
    int32_t targetB = (towardPositive ? 2 : -2) * hw.travelLimit[l.b];
    bool foundA = false;
    bool foundB = false;

    // An axis whose switch was found takes its final position, at the end the switches really
    // lie at, also when the other axis of the letter failed; one that was not found stays as
    // counted. Result 1 when any axis failed.
    const bool positiveEnd = (kept.Saved() & l.positiveBit) != 0;
    auto finish = [&](bool failed) {
        if (foundA) {
            SetAxis(hw, l.a, positiveEnd ? hw.travelLimit[l.a] : 0);
            hw.referencedAxes |= static_cast<uint8_t>(1u << l.a);
        }
        if (foundB) {
            SetAxis(hw, l.b, positiveEnd ? hw.travelLimit[l.b] : 0);
            hw.referencedAxes |= static_cast<uint8_t>(1u << l.b);
        }
        return failed ? 1 : 0;
    };
    // Leaves one switch; false ends the run (a stop, or a switch that stays active).
    bool stopped = false;
    auto leave = [&](int code, const char *name) {
        int result = LeaveSwitch(hw, code);
        if (result == LEAVE_STUCK) ReportMessage(MSG_REFERENCE_NOT_RELEASED, name);
        stopped = result == LEAVE_STOPPED;
        return result == LEAVE_DONE;
    };

    for (int pass = 0; pass < 2 && !RunStateHas(RUN_STOP) && (targetA || targetB); ++pass) {
        uint16_t during = sharedData.switchOptions & static_cast<uint16_t>(~SW_LIMITS);
        if (shared) during &= static_cast<uint16_t>(~(x ? SW_INPUT2_STOPS : SW_INPUT1_STOPS));
        uint16_t around = sharedData.switchOptions;
        sharedData.switchOptions = during;
        hw.StartControllerOutputs();
        if (x)
            MoveTo(hw, targetA, hw.position[1], targetB, hw.position[3], hw.referenceSpeed);
        else
            MoveTo(hw, hw.position[0], targetA, hw.position[2], targetB, hw.referenceSpeed);
        sharedData.switchOptions = around;

        if (RunStateHas(RUN_INPUT_ERROR)) {
            PitDelay(kInputSettleTicks);
            RunStateClear(RUN_INPUT_ERROR);
            if (shared) {
                uint16_t status = ReadStatusPort();
                bool active = x ? IsSwitchInput1Active(status, 0) : IsSwitchInput2Active(status, 0);
                if (active) {
                    if (!leave(x ? LEAVE_X : LEAVE_Y, x ? "X" : "Y"))
                        return stopped ? 1 : finish(true);
                    targetA = targetB = 0;
                    foundA = foundB = true;
                }
            } else {
                if (IsSwitchInput1Active(ReadStatusPort(), 0)) {
                    if (!leave(x ? LEAVE_XA : LEAVE_YA, kAxisNames[l.a]))
                        return stopped ? 1 : finish(true);
                    targetA = 0;
                    SetAxis(hw, l.a, 0);
                    foundA = true;
                }
                if (IsSwitchInput2Active(ReadStatusPort(), 0)) {
                    if (!leave(x ? LEAVE_XB : LEAVE_YB, kAxisNames[l.b]))
                        return stopped ? 1 : finish(true);
                    targetB = 0;
                    SetAxis(hw, l.b, 0);
                    foundB = true;
                }
            }
        } else if (RunStateHas(RUN_STOP)) {
            return 1;
        } else {
            // The move went its whole way: no switch lies on it.
            break;
        }
    }
    // A stop keeps the positions counted so far.
    if (RunStateHas(RUN_STOP)) return 1;
    bool failed = false;
    if (!foundA) {
        ReportMessage(MSG_REFERENCE_NOT_FOUND, kAxisNames[l.a]);
        failed = true;
    }
    if (!foundB) {
        ReportMessage(MSG_REFERENCE_NOT_FOUND, kAxisNames[l.b]);
        failed = true;
    }
    return finish(failed);
}

} // namespace

int LeaveSwitch(HW &hw, int code) {
    const bool x = (code & LEAVE_X) != 0;
    const Letter l = LetterOf(x);
    const bool sideB = code == LEAVE_XB || code == LEAVE_YB;
    const bool shared = SharedSwitches(hw);
    const int direction = (sharedData.switchOptions & l.positiveBit) ? -1 : 1;
    const int32_t travel =
        x ? hw.MmToStepsX(hw.switchTravel[0]) : hw.MmToStepsY(hw.switchTravel[1]);
    const uint16_t rate = hw.startStopRate[x ? 0 : 1];
    // Input 1 is side A's switches, input 2 side B's; with shared switches the letter decides.
    const bool input2 = shared ? !x : sideB;
    auto active = [&] {
        uint16_t status = ReadStatusPort();
        return input2 ? IsSwitchInput2Active(status, 0) : IsSwitchInput1Active(status, 0);
    };
    auto step = [&](bool moveA, bool moveB) {
        int d[4] = {0, 0, 0, 0};
        if (moveA) d[l.a] = direction;
        if (moveB) d[l.b] = direction;
        StepAxesOnce(hw, d[0], d[1], d[2], d[3]);
        WaitForRate(rate);
        PollInput();
    };
    const bool moveA = shared || !sideB;
    const bool moveB = shared || sideB;
    // The steps off the switch are single steps, not a move: Esc reaches the motion code's
    // keyboard handler through the input poller here as well.
    J8_HW::SetMotionKeyboardHandler(MotionKeyboardIsr);
    struct Hook {
        HW &hw;
        bool ours = !hw.IsKeyboardHooked();
        ~Hook() {
            if (ours) hw.UnhookKeyboard();
        }
    } hook{hw};
    hw.HookKeyboard();

    bool released = false;
    for (int32_t i = 0; i < travel && !RunStateHas(RUN_STOP); ++i) {
        if (!active()) {
            released = true;
            break;
        }
        step(moveA, moveB);
    }
    if (RunStateHas(RUN_STOP)) return LEAVE_STOPPED;
    if (!released && active()) return LEAVE_STUCK;

    const int common = x ? hw.referenceSteps[0] : hw.referenceSteps[3];
    int leftA = moveA ? common + hw.referenceSteps[x ? 1 : 4] : 0;
    int leftB = moveB ? common + hw.referenceSteps[x ? 2 : 5] : 0;
    while ((leftA > 0 || leftB > 0) && !RunStateHas(RUN_STOP)) {
        step(leftA > 0, leftB > 0);
        --leftA;
        --leftB;
    }
    return RunStateHas(RUN_STOP) ? LEAVE_STOPPED : LEAVE_DONE;
}

int ReferenceRunX(HW &hw) {
    return ReferenceRunLetter(hw, true);
}

int ReferenceRunY(HW &hw) {
    return ReferenceRunLetter(hw, false);
}

void ReferenceRun(HW &hw) {
    if (RunStateHas(RUN_SIMULATION)) return;
    hw.EnableDrives();
    hw.SyncControllerMode();
    sharedData.mouseDriverOff = 1;
    hw.TensionerOn();
    RunStateSet(RUN_REFERENCING);
    {
        // One mark for the whole run: its moves and the steps off the switches.
        MoveUnderWay underWay(hw);
        for (char letter : hw.referenceOrder) {
            int stopped = letter == 'X' ? ReferenceRunX(hw) : ReferenceRunY(hw);
            if (stopped) break;
        }
    }
    EndMotion(hw, 0);
    sharedData.mouseDriverOff = 0;
    RunStateClear(RUN_REFERENCING);
    hw.TensionerOff();
    hw.StartControllerOutputs();
}
