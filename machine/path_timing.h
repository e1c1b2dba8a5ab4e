// Arithmetic of the path moves, free of the machine object: the splitting of long moves into
// pieces, the duration of a piece as the preview pass counts it, the share of a layer's rotary
// turn that each piece carries, and the step timing of a simulated move.
//
// Positions and deltas are motor steps (32-bit, deltas computed in 64 bits); durations are PIT
// ticks at 1,193,180 per second; speeds are millimetres per minute. A move whose deltas exceed
// 100,000 steps is carried out in pieces: all four deltas are halved together until none
// exceeds the limit, the piece is done, and the rest follows from the reached position, so
// the pieces always end exactly on the target. The rotary shares of a layer never add up to
// more than the layer's rotary steps: each piece takes the fraction of the remaining steps
// that its duration is of the remaining path time, and the last piece takes the rest.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

using AxisSteps = std::array<int32_t, 4>; // XA, YA, XB, YB

constexpr int64_t kMaxPieceSteps = 100000;
constexpr double kPitTicksPerSecond = 1193180.0;

// The targets of the pieces a path move from `from` to `to` is carried out in, in order. The
// last piece ends on `to`; a move without any delta has no piece.
std::vector<AxisSteps> SplitPathMove(const AxisSteps &from, const AxisSteps &to);

// What the duration of a path piece depends on.
struct PathTimeSettings {
    float stepsPerMmX = 200.0f;
    float stepsPerMmY = 200.0f;
    float faceDistanceA = 0.0f;     // mm from tower A to the block's A face
    float blockLength = 0.0f;       // mm between the faces
    float wireGuideDistance = 0.0f; // mm between the towers' wire guides
    uint16_t maxPathSpeed = 500;    // mm/min
    uint16_t maxSpeedX = 1000;      // mm/min
    uint16_t maxSpeedY = 1000;      // mm/min
};

// Ticks a piece from `from` to `to` at `speed` takes. With MOVE_AT_FACES the speed is meant at
// the block faces and is raised for the towers (never above maxPathSpeed); then no axis may
// exceed its maximum speed. A speed that comes out as 0 counts as maxPathSpeed; with that 0
// as well the piece takes no time.
uint64_t PathPieceTicks(const PathTimeSettings &settings, const AxisSteps &from,
                        const AxisSteps &to, float speed, uint8_t moveFlags);

// The rotary turn of a layer spread over its path: the steps still to turn and the path
// ticks still to go, as the preview pass counted them.
struct RotaryPathShare {
    int32_t stepsLeft = 0;
    uint64_t ticksLeft = 0; // 48 bits are enough for any layer
};

// The rotary steps the next piece of `pieceTicks` carries; both totals are reduced by it.
int32_t TakeRotaryShare(RotaryPathShare &share, uint64_t pieceTicks);

// 0 XA, 1 YA, 2 XB, 3 YB: on each side the larger delta (ties to X); the side whose larger
// delta is strictly larger leads, else side B.
int LeadingAxis(const std::array<int64_t, 4> &absDeltas);

// Step timing of a simulated move: every moving axis ends after the same total time.
struct SimulatedMoveTiming {
    int leadingAxis = 0;
    int64_t interval[4] = {0, 0, 0, 0}; // ticks between steps; 0 for an axis that stays
    int64_t totalTicks = 0;
};

// The leading axis steps at `speed` measured along its side with the X steps per mm; a rate
// that would truncate to less than one step per second counts as one.
SimulatedMoveTiming SimulateMoveTiming(const AxisSteps &from, const AxisSteps &to, float speed,
                                       float stepsPerMmX);

// The seconds the run-time estimate adds for a simulated move.
inline double EstimateSeconds(const SimulatedMoveTiming &timing) {
    return static_cast<double>(timing.totalTicks) / kPitTicksPerSecond;
}
