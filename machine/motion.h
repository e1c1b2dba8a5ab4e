// The motion core: direct moves of the four axes to absolute step positions, rotary moves and
// single steps, timed by the program itself in a software loop on the machine clock.
//
// A move gives every axis a base interval so that all of them arrive together after the total
// time T; the steps that the integer division leaves over get one tick more each, so the move
// lasts exactly T. The loop keeps one accumulator of elapsed ticks per axis and steps an axis
// when its accumulator reaches its interval (the overshoot stays in the accumulator, so the
// schedule never drifts). The acceleration ramp stretches the intervals while the leading axis
// (the one with the most steps) accelerates and decelerates. After every step the loop checks
// the switch inputs and the stop request; a stop decelerates along the ramp before it ends.
//
// In simulation the moves are the path moves of the simulated cut (machine/cut_path.h), which
// step the positions in the program and output nothing.
//
// These are operations of the hardware object; they take it as their first argument.
#pragma once

#include <cstdint>

class HW;

// Messages of the moves.
constexpr int MSG_MOVE_STOPPED = 13;
constexpr int MSG_TRAVEL_LIMIT = 15; // argument: the two-letter axis name or "?"
constexpr int MSG_NO_SPEED = 123;    // a speed or start-stop rate of 0: the move is refused

// Linear move to absolute step targets at speed mm/min: 1 done, 0 refused or stopped.
int MoveTo(HW &hw, int32_t xa, int32_t ya, int32_t xb, int32_t yb, uint16_t speed);
// Targets in mm relative to the zero point.
int MoveToMm(HW &hw, float xa, float ya, float xb, float yb, uint16_t speed);
// Rotary move to a step target (0 to steps per turn - 1) at turns per minute: 1 done, 0 not.
int MoveRotary(HW &hw, uint16_t target, float speed);
int MoveRotaryDegrees(HW &hw, float degrees, float speed);
// One step of the axes whose direction is -1 or +1; 1 done, 0 refused (start-stop rate 0).
int StepAxesOnce(HW &hw, int xa, int ya, int xb, int yb);
int StepRotaryOnce(HW &hw, int direction);
// Ends motion; flag 0 also removes the motion keyboard handler.
void EndMotion(HW &hw, int flag);
// Reports a failed move (messages 13 and 15) and clears the failure bits; 1 when there was one.
int ReportMoveFailure(HW &hw, const char *axisName);
// Refuses a move whose target on axis (0 XA, 1 YA, 2 XB, 3 YB) lies beyond what the machine
// allows: message 15 with the axis name, and the stop is set, so that the caller sees the
// failure without a second report. Returns 0.
int RefuseTarget(HW &hw, int axis);
// 1 XA, 2 YA, 3 XB, 4 YB: the larger delta of each side (ties to X); side A only when its delta
// is strictly larger.
int LeadingAxis(int32_t dxa, int32_t dya, int32_t dxb, int32_t dyb);

// The motion keyboard handler (installed on the keyboard vector during moves).
void MotionKeyboardIsr(uint8_t scanCode);

// Number of edges met by moves with edge detection on; the 31st stops the move.
extern uint8_t edgeHitCount;
