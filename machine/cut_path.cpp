// Path moves: records of the cut program, preview time, simulated stepping, run-time estimate.
#include "machine/cut_path.h"

#include <cmath>
#include <cstdlib>

#include "document/block.h"
#include "document/layer.h"
#include "machine/broadcast.h"
#include "machine/cut_program.h"
#include "machine/cut_record.h"
#include "machine/hw.h"
#include "machine/motion.h"
#include "machine/port_output.h"
#include "machine/shared_data.h"
#include "machine/step_generator.h"
#include "platform/dos/math_error.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/tick_clock.h"

// Carries out moves of the four wire axes and the rotary table in whichever mode the run is in.
// PathMove checks the target, splits the move into pieces and gives each piece to the preview time
// sum, the open cut program or the simulation, in that order of precedence. The simulation either
// steps the axes on the machine clock or, for a run-time estimate, only adds up seconds.
// hw.position is the shared state: each piece starts where the one before left it.
PathMoveState pathMoveState;
// Optional observer, called each time the simulated wire is shown; null means none.
void (*simulatedWireHook)(const HW &hw) = nullptr;

namespace {
constexpr double kPi = 3.14159265358979323846;
// The display is refreshed and the keyboard polled every this many step events.
constexpr uint32_t kEventsPerPoll = 51;

bool InSimulation() {
    return RunStateHas(RUN_SIMULATION);
}

AxisSteps Positions(const HW &hw) {
    return {hw.position[0], hw.position[1], hw.position[2], hw.position[3]};
}

// The wire marks follow the simulated positions through the step counters, as they follow
// the counters of the step generator during a jog.
void ShowWire(const HW &hw) {
    for (int i = 0; i < 4; ++i)
        sharedData.axisStepCounters[i].store(hw.position[i]);
    UpdateWireMarks();
    if (simulatedWireHook) simulatedWireHook(hw);
}

// Refuses a target outside the travel or one that would stretch the wire beyond the distance
// of the wire guides; the refusal stops the run.
bool TargetsAllowed(HW &hw, int32_t target[4]) {
    // Negative targets are pulled to 0 in the caller's array, so the move goes on with the clamped
    // values instead of being refused.
    for (int i = 0; i < 4; ++i)
        if (target[i] < 0) target[i] = 0;
    int refused = -1;
    // The first failing test names the refused axis. Too great a distance between the two sides is
    // charged to axis 0 for x and axis 1 for y. The subtraction is done in 64 bits so that it
    // cannot overflow.
    if (target[0] > hw.travelLimit[0] ||
        std::llabs(int64_t{target[0]} - target[2]) > hw.MmToStepsX(hw.wireGuideDistance))
        refused = 0;
    else if (target[1] > hw.travelLimit[1] ||
             std::llabs(int64_t{target[1]} - target[3]) > hw.MmToStepsY(hw.wireGuideDistance))
        refused = 1;
    else if (target[2] > hw.travelLimit[2])
        refused = 2;
    else if (target[3] > hw.travelLimit[3])
        refused = 3;
    if (refused < 0) return true;
    RefuseTarget(hw, refused);
    return false;
}

// Direction angles of both sides (degrees, as the motion core keeps them).
void SideAngles(const AxisSteps &from, const AxisSteps &to, uint16_t angles[4]) {
    // Each side keeps two angles because one arcsine cannot tell left from right: dx 3, dy 4 gives
    // 53 and 36 degrees, dx -3, dy 4 gives 53 and -36. Fractions are cut off, and negative angles
    // pass through int16_t so that the corner test can read them back.
    for (int s = 0; s < 2; ++s) {
        const double dx = double(to[2 * s]) - from[2 * s];
        const double dy = double(to[2 * s + 1]) - from[2 * s + 1];
        const double length = std::hypot(dx, dy);
        // A side that stands still has no direction; this also avoids dividing by zero.
        if (length == 0) {
            angles[2 * s] = angles[2 * s + 1] = 0;
            continue;
        }
        angles[2 * s] =
            static_cast<uint16_t>(static_cast<int16_t>(CheckedAsin(dy / length) * 180 / kPi));
        angles[2 * s + 1] =
            static_cast<uint16_t>(static_cast<int16_t>(CheckedAsin(dx / length) * 180 / kPi));
    }
}

void PollSimulationKeys(HW &hw) {
    // The screen's keys reach the BIOS queue through the program's input poller.
    PollInput();
    // Empties the whole queue, so several presses between two polls all count. The speed stays
    // within 1 to 100, and at 100 RunSteps no longer waits.
    while (BiosKeyWaiting()) {
        const uint16_t key = BiosReadKey();
        const auto ch = static_cast<uint8_t>(key & 0xFF);
        sharedData.lastScanCode.store(static_cast<uint8_t>(key >> 8));
        if (ch == 0x1B || ch == ' ') {
            RunStateSet(RUN_STOP);
        } else if (ch == '+') {
            hw.simulationSpeed += 5;
            if (hw.simulationSpeed >= 100) hw.simulationSpeed = 100;
        } else if (ch == '-') {
            hw.simulationSpeed -= 5;
            if (hw.simulationSpeed < 1) hw.simulationSpeed = 1;
        }
    }
}

// Steps the axes from their positions to `to` on the machine clock. 1 done, 0 stopped.
int RunSteps(HW &hw, const AxisSteps &to, const SimulatedMoveTiming &timing) {
    int64_t steps[4], next[4], extra[4];
    int dir[4];
    for (int i = 0; i < 4; ++i) {
        const int64_t d = int64_t{to[i]} - hw.position[i];
        steps[i] = std::llabs(d);
        dir[i] = d < 0 ? -1 : 1;
        next[i] = timing.interval[i];
        // The ticks that whole intervals leave over are handed out one per step. With interval 3,
        // 300 steps and 1000 total ticks, extra is 100: the first 100 reloads are 4 ticks, the
        // others 3, and the axis ends at tick 1000.
        extra[i] = steps[i] ? timing.totalTicks - timing.interval[i] * steps[i] : 0;
    }
    ShowWire(hw);
    for (;;) {
        bool left = false;
        for (int64_t s : steps)
            left = left || s > 0;
        if (!left || !hw.MotionOk()) break;
        // A jog held with the mouse ends when the left button is let go.
        if (pathMoveState.jogButtonActive && RunStateHas(RUN_MOUSE_JOG) &&
            !(sharedData.mouseButtons.load() & 0x01))
            RunStateSet(RUN_JOG_END);
        if (RunStateHas(RUN_JOG_END)) break;
        // next[] counts down to each axis's step; the smallest value among axes with steps left is
        // the time to the coming event.
        int64_t t = INT64_MAX;
        for (int i = 0; i < 4; ++i)
            if (steps[i] > 0 && next[i] < t) t = next[i];
        for (int i = 0; i < 4; ++i) {
            if (steps[i] == 0) continue;
            // Axes due within simCoalesce ticks of the earliest step with it. The part not yet
            // waited is added to the next interval, so nothing drifts: with 10 and 12 ticks left
            // and a tolerance of 2, both step now and the second waits 2 ticks longer next time.
            if (next[i] <= t + hw.simCoalesce) {
                hw.position[i] += dir[i];
                --steps[i];
                next[i] = timing.interval[i] + (next[i] - t);
                if (extra[i] > 0) {
                    ++next[i];
                    --extra[i];
                }
            } else {
                next[i] -= t;
            }
        }
        // A higher speed shortens the wait: 1000 ticks at speed 50 become 20. At 100 the steps run
        // without waiting.
        if (hw.simulationSpeed > 0 && hw.simulationSpeed < 100)
            hw.Clock().Wait(static_cast<uint64_t>(t / hw.simulationSpeed));
        // The counter lives in pathMoveState and runs on across moves, so a series of very short
        // pieces still gets its display and key polls.
        if (++pathMoveState.simulatedEvents % kEventsPerPoll == 0) {
            ShowWire(hw);
            PollSimulationKeys(hw);
        }
    }
    BroadcastPositionChange();
    ShowWire(hw);
    if (!hw.MotionOk()) {
        EndMotion(hw, 1);
        return 0;
    }
    // The flag is used up here, otherwise it would end the next move at once.
    if (RunStateHas(RUN_JOG_END)) {
        RunStateClear(RUN_JOG_END);
        return 0;
    }
    return 1;
}

// One piece of a simulated move; 0 when it was stopped.
int SimulatePiece(HW &hw, const AxisSteps &to, uint16_t speed) {
    const AxisSteps from = Positions(hw);
    const SimulatedMoveTiming timing = SimulateMoveTiming(from, to, speed, hw.stepsPerUnit[0]);
    uint16_t angles[4];
    SideAngles(from, to, angles);
    // One angle that turns by more than cornerAngle makes a corner, which ends the motion before
    // the new piece; the first one found is enough.
    for (int i = 0; i < 4; ++i) {
        const int diff = std::abs(int(int16_t(angles[i])) - int(int16_t(hw.lastSideAngles[i])));
        if (diff > hw.cornerAngle) {
            EndMotion(hw, 1);
            hw.liveSpeed = speed;
            if (!sharedData.runTimeEstimate) BroadcastPositionChange();
            break;
        }
    }
    for (int i = 0; i < 4; ++i)
        hw.lastSideAngles[i] = angles[i];
    // An estimate jumps straight to the end of the piece, without steps, waiting or display.
    if (sharedData.runTimeEstimate) {
        pathMoveState.runTimeEstimate += EstimateSeconds(timing);
        for (int i = 0; i < 4; ++i)
            hw.position[i] = to[i];
        return 1;
    }
    return RunSteps(hw, to, timing);
}
} // namespace

// Gathered anew for each call, so preview and rotary share both time a piece with the current
// machine and block values.
PathTimeSettings PathTimeSettingsOf(const HW &hw) {
    PathTimeSettings s;
    s.stepsPerMmX = hw.stepsPerUnit[0];
    s.stepsPerMmY = hw.stepsPerUnit[1];
    s.faceDistanceA = workpieceBlock.faceDistanceA;
    s.blockLength = workpieceBlock.length;
    s.wireGuideDistance = hw.wireGuideDistance;
    s.maxPathSpeed = hw.maxPathSpeed;
    s.maxSpeedX = hw.maxSpeedX;
    s.maxSpeedY = hw.maxSpeedY;
    return s;
}

// Adds the time of one piece from the current position without moving; PathMove advances the
// position afterwards.
void PreviewPathLength(const HW &hw, const AxisSteps &to, float speed, uint8_t flags) {
    sharedData.pathTimeAccumulator +=
        PathPieceTicks(PathTimeSettingsOf(hw), Positions(hw), to, speed, flags);
}

// Returns 1 when the move is complete, 0 when the target was refused or the move was stopped.
// Without preview, open program or simulation only the positions are updated.
int PathMove(HW &hw, int32_t xa, int32_t ya, int32_t xb, int32_t yb, uint16_t speed,
             uint8_t flags) {
    if (!previewPass) {
        if (InSimulation() && speed != hw.liveSpeed && !sharedData.runTimeEstimate) {
            hw.liveSpeed = speed;
            BroadcastPositionChange();
        }
        hw.liveSpeed = speed;
    }
    int32_t target[4] = {xa, ya, xb, yb};
    // -1 means that the axis stays where it is. This must come before TargetsAllowed, which would
    // turn -1 into 0.
    for (int i = 0; i < 4; ++i)
        if (target[i] == -1) target[i] = hw.position[i];
    if (!previewPass && !RunStateHas(RUN_REFERENCING) && !TargetsAllowed(hw, target)) return 0;

    const AxisSteps to = {target[0], target[1], target[2], target[3]};
    // The split is made once from the starting position, so updating hw.position inside the loop
    // does not disturb it.
    for (const AxisSteps &piece : SplitPathMove(Positions(hw), to)) {
        if (previewPass) {
            PreviewPathLength(hw, piece, speed, flags);
        } else if (cutProgram.IsOpen()) {
            uint8_t recordFlags = flags;
            if (speed == hw.maxSpeedX || speed == hw.maxSpeedY) recordFlags |= MOVE_POSITIONING;
            float rotaryValue = 0.0f;
            // The piece's own duration decides how much of the pending rotary turn goes into its
            // record, so this must be worked out before hw.position moves on.
            if (flags & MOVE_ROTARY_SHARE) {
                const uint64_t ticks =
                    PathPieceTicks(PathTimeSettingsOf(hw), Positions(hw), piece, speed, flags);
                const int32_t share = TakeRotaryShare(pathMoveState.rotary, ticks);
                if (share != 0) rotaryValue = static_cast<float>(share);
            }
            cutProgram.WriteMoveRecord(piece.data(), rotaryValue, recordFlags, speed);
        } else if (InSimulation()) {
            if (!SimulatePiece(hw, piece, speed)) return 0;
        }
        for (int i = 0; i < 4; ++i)
            hw.position[i] = piece[i];
        // A stop takes effect between pieces, with hw.position at the end of the last one; while
        // RUN_INPUT_ERROR is also set, the remaining pieces still follow.
        if (RunStateHas(RUN_STOP) && !RunStateHas(RUN_INPUT_ERROR)) return 0;
    }
    return 1;
}

// Positions are relative to the zero point, which is added per axis after conversion to steps.
int PathMoveMm(HW &hw, float xa, float ya, float xb, float yb, uint16_t speed, uint8_t flags) {
    return PathMove(hw, hw.zeroPoint[0] + hw.MmToStepsXTruncated(xa),
                    hw.zeroPoint[1] + hw.MmToStepsYTruncated(ya),
                    hw.zeroPoint[2] + hw.MmToStepsXTruncated(xb),
                    hw.zeroPoint[3] + hw.MmToStepsYTruncated(yb), speed, flags);
}

int PathRotate(HW &hw, uint16_t target, float speed) {
    const auto live = static_cast<uint16_t>(speed);
    if (InSimulation() && live != hw.liveSpeed && !sharedData.runTimeEstimate) {
        hw.liveSpeed = live;
        BroadcastPositionChange();
    }
    hw.liveSpeed = live;
    if (target == hw.rotaryPosition) return 1;
    if (cutProgram.IsOpen()) {
        // The wire axes are recorded at their present positions, so only the table turns; the
        // record gets the speed with its fraction, liveSpeed only the whole part.
        cutProgram.WriteMoveRecord(hw.position, static_cast<float>(target), MOVE_ROTARY, speed);
        hw.rotaryPosition = target;
    } else if (InSimulation()) {
        hw.rotaryPosition = target;
        if (!sharedData.runTimeEstimate) BroadcastPositionChange();
    }
    return 1;
}

int PathRotateDegrees(HW &hw, float degrees, float speed) {
    int32_t steps = hw.DegreesToSteps(degrees);
    // The remainder is taken twice to bring negative angles into one turn: with 4000 steps per
    // turn, -1000 becomes 3000 and 4000 becomes 0. The test for a positive perTurn prevents a
    // division by zero.
    const auto perTurn = static_cast<int32_t>(hw.stepsPerUnit[2]);
    // A turn of 360 degrees is the start position of the table again.
    if (perTurn > 0) steps = ((steps % perTurn) + perTurn) % perTurn;
    return PathRotate(hw, static_cast<uint16_t>(steps), speed);
}
