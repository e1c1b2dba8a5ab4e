// Direct moves and single steps.
#include "machine/motion.h"

#include <cmath>
#include <cstdlib>

#include "document/document_ui.h"
#include "machine/broadcast.h"
#include "machine/cut_path.h"
#include "machine/hw.h"
#include "machine/port_output.h"
#include "machine/ramp.h"
#include "machine/shared_data.h"
#include "machine/switch_inputs.h"
#include "platform/dos/math_error.h"
#include "platform/pc/input_pump.h"

// Moves the axes to a target with step loops timed in software. MoveTo and MoveRotary check run
// state, target and speed, spread the duration over channels and let RunLoop send the steps
// through lptOutputSlot. After each output CheckInputs may raise RUN_INPUT_ERROR, and
// MotionKeyboardIsr raises RUN_STOP; the loop sees both through MotionOk and ramps down. Positions
// in hw advance with each step, so they hold after an early end. StepAxesOnce and StepRotaryOnce
// send one step and wait, without the loop, and in simulation the moves go to PathMove and
// PathRotate.
uint8_t edgeHitCount = 0;

namespace {
// Card byte of the previous check, kept between moves so that the next check can see a change.
uint8_t lastEdgeInputs = 0;
constexpr double kPi = 3.14159265358979323846;

const char *const kAxisNames[4] = {"XA", "YA", "XB", "YB"};

// Input checks after a step was output.
void CheckInputs(bool cardLimits) {
    // Problems are only recorded as run-state flags here; the loop reacts to them later in the
    // same pass.
    uint16_t options = sharedData.switchOptions;
    if (options & (SW_REFERENCE | SW_LIMITS)) {
        uint16_t status = ReadStatusPort();
        if (IsAnyRefSwitchActive(status, 0) || (IsLimitSwitchActive(status, 0) & 0xFFFF)) {
            RunStateSet(RUN_INPUT_ERROR);
        }
    }
    if (options & SW_EDGE) {
        uint8_t card = static_cast<uint8_t>(ReadCardInputs());
        // A change of bit 0x02 in either direction counts, so on and off again are two hits.
        // Thirty hits are tolerated and the next one raises the error.
        if ((card ^ lastEdgeInputs) & 0x02) {
            if (edgeHitCount >= 30) {
                RunStateSet(RUN_INPUT_ERROR);
            } else {
                ++edgeHitCount;
            }
        }
        lastEdgeInputs = card;
    }
    if (cardLimits && sharedData.electronicsVariant && LimitSwitchAxis(ReadCardInputs()) != 0) {
        RunStateSet(RUN_INPUT_ERROR);
    }
}

// One channel of a software step loop.
struct Channel {
    int64_t steps = 0;     // still to go
    int64_t base = 0;      // ticks between steps
    int64_t remainder = 0; // steps that get one tick more
    int64_t current = 0;   // interval of the next step before the ramp
    int64_t accumulated = 0;
    // Spreads the total over the steps without losing a tick: 1000 ticks for 300 steps give base 3
    // and remainder 100, so 100 intervals of 4 and 200 of 3. A count of 0 returns before the
    // division, and the loop skips the channel.
    void Start(int64_t total, int64_t count) {
        steps = count;
        if (count <= 0) return;
        base = total / count;
        remainder = total - base * count;
        current = NextBase();
    }
    int64_t NextBase() {
        if (remainder > 0) {
            --remainder;
            return base + 1;
        }
        return base;
    }
};

// The ramp takes 32-bit intervals; a longer one passes unscaled instead of being cut off.
int64_t Scaled(const RampWalk &ramp, int64_t interval) {
    if (interval > 0xFFFFFFFFll) return interval;
    return ramp.Scale(static_cast<uint32_t>(interval));
}

// The software loop shared by linear and rotary moves. step(i) moves axis i's position by one.
// The leading channel drives the ramp. Returns when every channel is done or a stop has run
// the ramp down.
template <int N, typename StepFn>
void RunLoop(HW &hw, Channel (&channels)[N], const uint16_t (&stepBits)[N], uint16_t directions,
             int leading, bool cardLimits, StepFn step) {
    TickClock &clock = hw.Clock();
    RampWalk ramp;
    // Without a ramp table the walk starts in its constant state.
    if (sharedData.rampLength == 0) ramp.state = RampWalk::CONSTANT;
    uint64_t last = clock.Now();
    for (;;) {
        bool any = false;
        int64_t wait = INT64_MAX;
        for (Channel &c : channels) {
            if (c.steps <= 0) continue;
            any = true;
            // The loop sleeps until the earliest channel is due. The value is zero or negative
            // when a step is already late, and then there is no wait.
            int64_t need = Scaled(ramp, c.current) - c.accumulated;
            if (need < wait) wait = need;
        }
        if (!any) break;
        if (wait > 0) clock.WaitUntil(last + static_cast<uint64_t>(wait));
        uint64_t now = clock.Now();
        int64_t elapsed = static_cast<int64_t>(now - last);
        last = now;
        uint16_t signal = directions;
        bool leadingStepped = false;
        for (int i = 0; i < N; ++i) {
            Channel &c = channels[i];
            if (c.steps <= 0) continue;
            c.accumulated += elapsed;
            int64_t interval = Scaled(ramp, c.current);
            if (c.accumulated < interval) continue;
            // Only the interval is subtracted, so lateness is carried over and does not add up: a
            // step due after 100 ticks but made at 130 leaves 30, and the next one comes that much
            // sooner.
            c.accumulated -= interval;
            c.current = c.NextBase();
            --c.steps;
            signal |= stepBits[i];
            step(i);
            if (i == leading) leadingStepped = true;
        }
        // Steps that fall due in the same pass leave as one output word with one pulse. A pass
        // without a step sends nothing.
        if (signal != directions) {
            lptOutputSlot(signal);
            lptPulseEndSlot();
            // The count was already lowered above, so the ramp gets the steps that remain after
            // this one.
            if (leadingStepped) ramp.LeadingStep(static_cast<int32_t>(channels[leading].steps));
            CheckInputs(cardLimits);
        }
        PollInput();
        // Only a stop ends the loop at the bottom of the ramp. At the normal end the leading
        // axis reaches it with its last step, while a slower axis may still have its last step
        // a few ticks ahead: that step must not be lost.
        if (!hw.MotionOk()) {
            // A stop does not leave the loop at once: steps go on and are counted until the ramp
            // has finished.
            ramp.Stop();
            if (ramp.Finished()) break;
        }
    }
}

// A speed or start-stop rate of 0 would divide by zero: the move is refused instead.
int RefuseWithoutSpeed() {
    ReportMessage(MSG_NO_SPEED);
    return 0;
}

// Remembers whether this move made the change, so a driver that was off before stays off
// afterwards.
void MouseDriverOffForMove(bool &switchedOff) {
    switchedOff = sharedData.mouseDriverOff == 0;
    sharedData.mouseDriverOff = 1;
}

void MouseDriverOnAfterMove(bool switchedOff) {
    if (switchedOff) sharedData.mouseDriverOff = 0;
}

void ReportInputError(HW &hw) {
    if (RunStateHas(RUN_INPUT_ERROR) && !RunStateHas(RUN_REFERENCING)) {
        // ReportMoveFailure clears the error flags. RUN_STOP is set again after it so that the
        // calling move returns 0 and the moves that follow are refused.
        ReportMoveFailure(hw, nullptr);
        RunStateSet(RUN_STOP);
    }
}
} // namespace

// Number 1 to 4 of the axis with the most steps; the arguments must be magnitudes. On a tie X wins
// within a side and side B wins between the sides: 300, 200, 300, 100 gives 3.
int LeadingAxis(int32_t dxa, int32_t dya, int32_t dxb, int32_t dyb) {
    int32_t a = dxa >= dya ? dxa : dya;
    int sideA = dxa >= dya ? 1 : 2;
    int32_t b = dxb >= dyb ? dxb : dyb;
    int sideB = dxb >= dyb ? 3 : 4;
    return a > b ? sideA : sideB;
}

// Flag 0 ends a sequence of moves and gives the keyboard back. MoveTo passes 1 at its start, which
// leaves the hook in place between chained moves and only resets the speed display.
void EndMotion(HW &hw, int flag) {
    if (flag == 0) {
        hw.UnhookKeyboard();
        sharedData.controllerLampFlags.fetch_or(LAMP_REFRESH_1);
        hw.TellWriteFailure();
    }
    hw.liveSpeed = 0;
    if (!sharedData.runTimeEstimate) BroadcastPositionChange();
}

// Returns 0 when nothing went wrong, otherwise 1 after the messages. The keyboard hook is released
// before a message appears. All three flags are cleared at the end, so a caller that wants later
// moves refused must set RUN_STOP again.
int ReportMoveFailure(HW &hw, const char *axisName) {
    EndMotion(hw, 0);
    if (hw.MotionOk()) return 0;
    if (RunStateHas(RUN_STOP)) ReportMessage(MSG_MOVE_STOPPED);
    if (RunStateHas(RUN_LIMIT_ERROR)) {
        ReportMessage(MSG_TRAVEL_LIMIT, axisName ? axisName : "?");
    }
    RunStateClear(RUN_STOP | RUN_LIMIT_ERROR | RUN_INPUT_ERROR);
    return 1;
}

// RUN_LIMIT_ERROR is set only to bring up the message with the axis name and is cleared with it;
// the RUN_STOP set afterwards is what remains.
int RefuseTarget(HW &hw, int axis) {
    RunStateSet(RUN_LIMIT_ERROR);
    ReportMoveFailure(hw, kAxisNames[axis]);
    RunStateSet(RUN_STOP);
    return 0;
}

int MoveTo(HW &hw, int32_t xa, int32_t ya, int32_t xb, int32_t yb, uint16_t speed) {
    if (RunStateHas(RUN_SIMULATION)) return PathMove(hw, xa, ya, xb, yb, speed, 0);
    hw.SyncControllerMode();
    // EnableDrives clears RUN_STOP, so its place before the MotionOk test matters: an old stop is
    // forgotten when the drives have to be switched on, but refuses the move when they are already
    // on.
    if (!RunStateHas(RUN_DRIVES_ON)) hw.EnableDrives();
    EndMotion(hw, 1);
    if (!hw.MotionOk()) return 0;
    if (speed == 0) return RefuseWithoutSpeed();

    int32_t target[4] = {xa, ya, xb, yb};
    if (!RunStateHas(RUN_REFERENCING)) {
        for (int i = 0; i < 4; ++i) {
            // A target below 0 is pulled to 0 and the move goes ahead, while one beyond the travel
            // limit refuses the whole move before a step is made.
            if (target[i] < 0) target[i] = 0;
        }
        for (int i = 0; i < 4; ++i) {
            if (target[i] > hw.travelLimit[i]) return RefuseTarget(hw, i);
        }
    }

    int64_t delta[4];
    uint16_t directions = 0;
    for (int i = 0; i < 4; ++i) {
        int64_t d = int64_t(target[i]) - hw.position[i];
        delta[i] = d < 0 ? -d : d;
        // The direction bit lies one above the step bit of its axis: 0x02 for XA, 0x08 for YA,
        // 0x20 for XB, 0x80 for YB.
        if (d < 0) directions |= static_cast<uint16_t>(2u << (2 * i));
    }
    if (!delta[0] && !delta[1] && !delta[2] && !delta[3]) return 1;
    double sideA = std::sqrt(double(delta[0]) * delta[0] + double(delta[1]) * delta[1]);
    double sideB = std::sqrt(double(delta[2]) * delta[2] + double(delta[3]) * delta[3]);

    // Direction angles of each side, for the corner test of the path moves.
    const double sides[2] = {sideA, sideB};
    for (int s = 0; s < 2; ++s) {
        double length = sides[s];
        if (length == 0) {
            hw.lastSideAngles[2 * s] = hw.lastSideAngles[2 * s + 1] = 0;
            continue;
        }
        double dy = double(target[2 * s + 1]) - hw.position[2 * s + 1];
        double dx = double(target[2 * s]) - hw.position[2 * s];
        // Two arcsines, of dy and of dx, keep the quadrant apart. They are cut to whole degrees:
        // dx 400 and dy 300 give 36 and 53. Negative angles are stored as the 16-bit pattern of
        // the signed value, so -90 reads as 65446.
        hw.lastSideAngles[2 * s] =
            static_cast<uint16_t>(static_cast<int16_t>(CheckedAsin(dy / length) * 180 / kPi));
        hw.lastSideAngles[2 * s + 1] =
            static_cast<uint16_t>(static_cast<int16_t>(CheckedAsin(dx / length) * 180 / kPi));
    }

    int leading =
        LeadingAxis(int32_t(delta[0]), int32_t(delta[1]), int32_t(delta[2]), int32_t(delta[3])) - 1;
    double mmA =
        std::hypot(delta[0] / double(hw.stepsPerUnit[0]), delta[1] / double(hw.stepsPerUnit[1]));
    double mmB =
        std::hypot(delta[2] / double(hw.stepsPerUnit[0]), delta[3] / double(hw.stepsPerUnit[1]));
    // The requested speed applies to the longer side; the shorter one gets the same time and runs
    // slower.
    double length = mmA > mmB ? mmA : mmB;

    // No axis may run faster than its maximum speed.
    uint32_t e = speed;
    for (int i = 0; i < 4; ++i) {
        if (!delta[i]) continue;
        double side = i < 2 ? sideA : sideB;
        uint16_t maximum = (i % 2 == 0) ? hw.maxSpeedX : hw.maxSpeedY;
        // An axis runs at its share of the side's speed. With 300 of 500 steps at 1000 it would
        // run at 600; a maximum of 480 lowers e to 800. The speed can only fall, so axes checked
        // earlier stay within their limits.
        if (delta[i] * double(e) / side > maximum) {
            e = static_cast<uint32_t>(maximum * side / double(delta[i]));
        }
    }
    if (e == 0) return RefuseWithoutSpeed();
    hw.liveSpeed = static_cast<uint16_t>(e);
    BroadcastPositionChange();

    // Long slow moves exceed 32 bits of ticks; the total is kept in 64 bits.
    int64_t total = static_cast<int64_t>(length * 60.0 * kTicksPerSecond / e);
    Channel channels[4];
    // One total for all channels makes the axes arrive together, which keeps the path straight.
    for (int i = 0; i < 4; ++i)
        channels[i].Start(total, delta[i]);

    BuildRampTable(hw, static_cast<float>(e), RAMP_X | RAMP_Y);
    // The handler must be set first, since HookKeyboard does nothing without one.
    J8_HW::SetMotionKeyboardHandler(MotionKeyboardIsr);
    hw.HookKeyboard();
    bool mouseSwitched = false;
    MouseDriverOffForMove(mouseSwitched);
    const uint16_t stepBits[4] = {SIG_STEP_XA, SIG_STEP_YA, SIG_STEP_XB, SIG_STEP_YB};
    {
        MoveUnderWay underWay(hw);
        RunLoop(hw, channels, stepBits, directions, leading, true,
                [&](int i) { hw.position[i] += (directions & (2u << (2 * i))) ? -1 : 1; });
        MouseDriverOnAfterMove(mouseSwitched);
        // This loop counts in hw.position, so the shared counters have to be brought up to date
        // afterwards.
        for (int i = 0; i < 4; ++i)
            sharedData.axisStepCounters[i].store(hw.position[i]);
    }

    ReportInputError(hw);
    BroadcastPositionChange();
    // A stop by key is still set here; it stays until ReportMoveFailure or EnableDrives clears it.
    return RunStateHas(RUN_STOP) ? 0 : 1;
}

int MoveToMm(HW &hw, float xa, float ya, float xb, float yb, uint16_t speed) {
    // The millimetres count from the zero point, which is added in steps for each axis.
    return MoveTo(hw, hw.zeroPoint[0] + hw.MmToStepsXTruncated(xa),
                  hw.zeroPoint[1] + hw.MmToStepsYTruncated(ya),
                  hw.zeroPoint[2] + hw.MmToStepsXTruncated(xb),
                  hw.zeroPoint[3] + hw.MmToStepsYTruncated(yb), speed);
}

int MoveRotary(HW &hw, uint16_t target, float speed) {
    if (RunStateHas(RUN_SIMULATION)) return PathRotate(hw, target, speed);
    hw.SyncControllerMode();
    if (!RunStateHas(RUN_DRIVES_ON)) hw.EnableDrives();
    EndMotion(hw, 0);
    if (!hw.MotionOk()) return 0;
    if (target == hw.rotaryPosition) return 1;
    int32_t turn = static_cast<int32_t>(hw.stepsPerUnit[2]);
    // Written as a negated comparison so that a NaN is refused too. A speed of at least 1 also
    // keeps x from becoming 0 in the division below.
    if (!(speed >= 1.0f) || turn <= 0) return RefuseWithoutSpeed();

    int32_t from = hw.rotaryPosition;
    int32_t distance = std::abs(int32_t(target) - from);
    bool negative;
    int64_t steps;
    // Takes the shorter way round. With 400 steps per turn, 350 to 50 is 100 steps forward through
    // 0, not 300 back. Exactly half a turn falls into the second branch, so 0 to 200 runs
    // backward.
    if (distance < turn / 2) {
        steps = distance;
        negative = target < from;
    } else {
        steps = turn - distance;
        negative = target > from;
    }
    uint16_t x = static_cast<uint16_t>(speed);
    hw.liveSpeed = x;
    BroadcastPositionChange();
    // Steps over steps per minute, in ticks: 100 steps of a 400-step turn at 1 turn per minute
    // last 15 seconds.
    int64_t total = steps * int64_t(kTicksPerSecond) * 60 / (int64_t(x) * turn);
    Channel channels[1];
    channels[0].Start(total, steps);
    BuildRampTable(hw, speed, RAMP_ROTARY);
    J8_HW::SetMotionKeyboardHandler(MotionKeyboardIsr);
    hw.HookKeyboard();
    bool mouseSwitched = false;
    MouseDriverOffForMove(mouseSwitched);
    const uint16_t stepBits[1] = {SIG_STEP_R};
    // The keyboard stays live during a rotary move: a hot-wire machine must stop on demand.
    {
        MoveUnderWay underWay(hw);
        RunLoop(hw, channels, stepBits, negative ? SIG_DIR_R : 0, 0, false, [&](int) {
            int32_t p = int32_t(hw.rotaryPosition) + (negative ? -1 : 1);
            // The position stays within 0 to turn - 1: one step back from 0 gives 399 when a turn
            // has 400 steps.
            if (p < 0) p += turn;
            if (p >= turn) p -= turn;
            hw.rotaryPosition = static_cast<uint16_t>(p);
        });
        MouseDriverOnAfterMove(mouseSwitched);
        sharedData.rotaryStepCounter.store(hw.rotaryPosition);
    }
    ReportInputError(hw);
    BroadcastPositionChange();
    return RunStateHas(RUN_STOP) ? 0 : 1;
}

int MoveRotaryDegrees(HW &hw, float degrees, float speed) {
    return MoveRotary(hw, static_cast<uint16_t>(hw.DegreesToSteps(degrees)), speed);
}

// Travel limits, drive state and stop flags are not looked at here, so the caller has to watch
// them between steps. Only the sign of each argument counts.
int StepAxesOnce(HW &hw, int xa, int ya, int xb, int yb) {
    hw.SyncControllerMode();
    if (hw.startStopRate[0] == 0) return RefuseWithoutSpeed();
    const int directions[4] = {xa, ya, xb, yb};
    uint16_t signal = 0;
    for (int i = 0; i < 4; ++i) {
        if (!directions[i]) continue;
        hw.position[i] += directions[i] < 0 ? -1 : 1;
        signal |= static_cast<uint16_t>(1u << (2 * i));
        if (directions[i] < 0) signal |= static_cast<uint16_t>(2u << (2 * i));
    }
    lptOutputSlot(signal);
    lptPulseEndSlot();
    // The wait holds repeated calls to the start-stop rate, since no ramp is used: a rate of 500
    // waits 2 ms. The test for 0 above protects this division.
    PitDelay(kTicksPerSecond / hw.startStopRate[0]);
    return 1;
}

int StepRotaryOnce(HW &hw, int direction) {
    hw.SyncControllerMode();
    if (hw.startStopRate[2] == 0) return RefuseWithoutSpeed();
    int32_t turn = static_cast<int32_t>(hw.stepsPerUnit[2]);
    uint16_t signal = 0;
    // Direction 0 makes no step but still takes the same wait.
    if (direction) {
        signal = direction < 0 ? SIG_STEP_R | SIG_DIR_R : SIG_STEP_R;
        int32_t p = int32_t(hw.rotaryPosition) + (direction < 0 ? -1 : 1);
        if (p < 0) p += turn;
        if (p >= turn) p -= turn;
        hw.rotaryPosition = static_cast<uint16_t>(p);
    }
    lptOutputSlot(signal);
    lptPulseEndSlot();
    PitDelay(kTicksPerSecond / hw.startStopRate[2]);
    return 1;
}

// Only stores values and sets flags; the running loop or generator does the stopping. Codes
// without a case are still recorded in lastScanCode and lastJogKey.
void MotionKeyboardIsr(uint8_t scanCode) {
    sharedData.lastScanCode.store(scanCode);
    sharedData.lastJogKey.store(scanCode);
    HW *hw = machineObject;
    bool simulating = RunStateHas(RUN_SIMULATION);
    switch (scanCode) {
    case 0x01:
        RunStateSet(RUN_STOP);
        break;
    case 0x1B:
    case 0x4E:
        if (simulating && hw && hw->simulationSpeed < 100) hw->simulationSpeed += 5;
        break;
    case 0x35:
    case 0x4A:
        // Stops at 0 instead of passing below it: 3 becomes 0.
        if (simulating && hw)
            hw->simulationSpeed = hw->simulationSpeed >= 5 ? hw->simulationSpeed - 5 : 0;
        break;
    // Pressing Ctrl clears RUN_JOG_END and releasing it, code 0x9D, sets the flag. This is how
    // letting go of the key ends a jog.
    case 0x1D:
        sharedData.keyModifiers.fetch_or(0x02);
        RunStateClear(RUN_JOG_END);
        break;
    case 0x9D:
        sharedData.keyModifiers.fetch_and(static_cast<uint8_t>(~0x02));
        RunStateSet(RUN_JOG_END);
        break;
    case 0x38:
        sharedData.keyModifiers.fetch_or(0x01);
        break;
    case 0xB8:
        sharedData.keyModifiers.fetch_and(static_cast<uint8_t>(~0x01));
        break;
    default:
        break;
    }
}
