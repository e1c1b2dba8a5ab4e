// The step output routines, the pulse delay and the small timing services around motion.
//
// A step is two writes of the output word: first the direction lines take their new level
// while every step line stays idle, then the step lines of the signal become active; the pulse
// end, after the pulse delay, puts the step lines back to idle. The low byte goes to the first
// step output port, the high byte to the second when there is one.
#pragma once

#include <cstdint>

// Signal word: bit 2k step, bit 2k+1 direction (1 = negative) of axis k (0 XA, 1 YA, 2 XB,
// 3 YB, 4 rotary); bit 15 marks a ramped entry of the step ring and is never output.
enum : uint16_t {
    SIG_STEP_XA = 0x0001,
    SIG_DIR_XA = 0x0002,
    SIG_STEP_YA = 0x0004,
    SIG_DIR_YA = 0x0008,
    SIG_STEP_XB = 0x0010,
    SIG_DIR_XB = 0x0020,
    SIG_STEP_YB = 0x0040,
    SIG_DIR_YB = 0x0080,
    SIG_STEP_R = 0x0100,
    SIG_DIR_R = 0x0200,
    SIG_RAMPED = 0x8000,
};

// The output routines (the twins the timer handler and the software loops call are one code).
void LptOutput(uint16_t signal);
void LptPulseEnd();
void LptOutputPm(uint16_t signal);
void LptPulseEndPm();
// Updates the step counters from one output signal word.
void CountSteps(uint16_t signal);

// Fills the timer handler's output, pulse-end and count slots.
void SelectRealModeOutputs();
// The software step loops call the output through these two program-wide slots.
extern void (*lptOutputSlot)(uint16_t signal);
extern void (*lptPulseEndSlot)();

// Waits the given number of PIT ticks on the machine clock.
void PitDelay(uint32_t ticks);

// Sets the system date and time from the real-time clock. On this platform the system clock
// never stops, so there is nothing to set.
void SyncDosTimeFromRtc();
