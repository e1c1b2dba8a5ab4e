// The reference run: each axis drives toward its reference switch, leaves it again slowly, goes
// REF_STEPS further, and takes that point as 0 (or as its travel limit when the switch lies at
// the positive end). X and Y run in the order of referenceOrder.
//
// In the standard mechanics switch input 1 is the switches of side A and input 2 those of side
// B, and both towers of a letter drive together, each stopping at its own switch. With
// mechanicsType 32 input 1 is both X switches and input 2 both Y switches, and both axes of a
// letter leave their switches together.
#pragma once

#include <cstdint>

class HW;

// The switch was still active after leaving for switchTravel; argument: the axis name.
constexpr int MSG_REFERENCE_NOT_RELEASED = 124;
// The approach ran its whole way without meeting the switch; argument: the axis name.
constexpr int MSG_REFERENCE_NOT_FOUND = 125;

// Axis codes of LeaveSwitch.
enum : int {
    LEAVE_XA = 0x01,
    LEAVE_XB = 0x10,
    LEAVE_YA = 0x04,
    LEAVE_YB = 0x40,
    LEAVE_X = 0x11, // both X axes together
    LEAVE_Y = 0x44, // both Y axes together
};

// Results of LeaveSwitch.
enum : int {
    LEAVE_DONE = 0,
    LEAVE_STOPPED = 1,
    LEAVE_STUCK = 2, // still active after switchTravel: nothing more was moved
};

// The whole run; nothing in simulation. An axis whose switch was found gets its bit in
// HW::referencedAxes.
void ReferenceRun(HW &hw);
// 1 when stopped or failed (the run ends), 0 when done.
int ReferenceRunX(HW &hw);
int ReferenceRunY(HW &hw);
int LeaveSwitch(HW &hw, int code);
