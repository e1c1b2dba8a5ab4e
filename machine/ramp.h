// Acceleration ramps: the one ramp table every step loop uses, and how a software step loop
// walks it.
//
// A move starts at the start-stop rate of its governing axis and accelerates along the table:
// entry r runs the move at r / 256 of its target rate, so a step interval t becomes t * 256 / r.
// The table holds only the rates above the start-stop rate, rising to the target. The number of
// entries comes from the distance the axis needs to reach the target rate at the configured
// acceleration; it is at most 512. The table is rebuilt only when speed, acceleration or
// start-stop rate changed.
#pragma once

#include <cstdint>

class HW;

// Axis flags of BuildRampTable.
enum : int {
    RAMP_X = 1,      // X axes move
    RAMP_Y = 2,      // Y axes move
    RAMP_ROTARY = 4, // the rotary axis moves
};
constexpr int kRampMaxLength = 512;

// Builds sharedData.rampTable for speed (mm/min, rotary turns/min) when speed, acceleration or
// start-stop rate differ from the hardware object's ramp cache.
void BuildRampTable(HW &hw, float speed, int flags);

// The ramp state of a software step loop. The index moves once per step of the leading axis.
class RampWalk {
public:
    enum State { ACCELERATING, CONSTANT, DECELERATING };

    // Interval after the ramp: t * 256 / entry while not at constant speed, capped so that it
    // never exceeds 32 bits.
    uint32_t Scale(uint32_t interval) const;
    // After a step of the leading axis; remaining = its steps still to go.
    void LeadingStep(int32_t remaining);
    // A stop request: decelerate from where the ramp is.
    void Stop();
    // True once a deceleration has reached index 0: the loop ends.
    bool Finished() const { return state == DECELERATING && index == 0; }

    State state = ACCELERATING;
    int index = 0;
};
