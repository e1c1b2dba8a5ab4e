// Path moves of the cut run: one interface for the four situations a cut move meets.
//
// While the cut program is open each move becomes move records of "cut.dat"; in the preview
// pass of a rotary-path layer a move only adds its duration to the path time accumulator; in a
// simulation the move is stepped in the program on the machine clock (scaled by the simulation
// speed) while the wire is shown; and while only a run-time estimate is made a simulated move
// adds its time and the axes jump to their targets. Long moves are carried out in pieces of at
// most 100,000 steps per axis, each piece its own record.
//
// These are operations of the hardware object; they take it as their first argument.
#pragma once

#include <cstdint>

#include "machine/path_timing.h"

class HW;

// State of the path moves that outlives one move.
struct PathMoveState {
    double runTimeEstimate = 0.0; // seconds added up while only estimating
    RotaryPathShare rotary;       // the layer's rotary turn still to spread over its path
    bool jogButtonActive = false; // a mouse jog button drives the move: its release ends it
    uint32_t simulatedEvents = 0; // step events of simulated moves, for the display rhythm
};
extern PathMoveState pathMoveState;

// Called while a simulated move runs, so that the screen can show the wire (null = nothing).
extern void (*simulatedWireHook)(const HW &hw);

// Absolute targets in steps (-1 keeps the axis) at speed mm/min with the move flags of the
// caller (MOVE_*; MOVE_POSITIONING is added here). 1 done, 0 refused or stopped.
int PathMove(HW &hw, int32_t xa, int32_t ya, int32_t xb, int32_t yb, uint16_t speed, uint8_t flags);
// Targets in mm relative to the zero point, truncated to steps.
int PathMoveMm(HW &hw, float xa, float ya, float xb, float yb, uint16_t speed, uint8_t flags);
// Rotary target in steps at turns per minute; 1.
int PathRotate(HW &hw, uint16_t target, float speed);
int PathRotateDegrees(HW &hw, float degrees, float speed);

// The timing settings of the machine object and the workpiece block.
PathTimeSettings PathTimeSettingsOf(const HW &hw);
// Adds the duration of a move from the current positions to `to` to the path time
// accumulator of the shared data.
void PreviewPathLength(const HW &hw, const AxisSteps &to, float speed, uint8_t flags);
