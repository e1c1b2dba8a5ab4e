// The step generator: plays precomputed step entries from a ring of 4096 at timer-interrupt
// rate, so that the timing of a jog does not depend on the main program.
//
// The scheduler (producer) merges up to three channels (X, Y, rotary) into one stream of
// entries, each an interval in PIT ticks and the signal word output after it; channels due
// within coalesceWindow ticks step together, and intervals above 10000 ticks are split with
// filler entries. The timer body (consumer) takes one entry per timer interrupt, stretches its
// interval by the ramp (the index rises with each ramped entry while the ring holds more ramped
// entries than the index, and falls otherwise, so the run decelerates into its end and into a
// stop), outputs the previous entry's signal and programs the timer for the new interval;
// intervals below busyWaitLimit are busy-waited inside the same interrupt.
//
// On a virtual clock the timer body runs inline whenever the scheduler or the run waits, so a
// run is deterministic to the tick. On a real clock it runs in its own real-time thread, on a
// core of its own where the program may use more than one, with its memory locked and its stack
// touched beforehand; it busy-waits intervals up to 2 ms whole and sleeps to 2 ms before the
// interrupt time of longer ones. The timer body allocates
// nothing, uses no floating point and never blocks except on the port lock.
#pragma once

#include <cstdint>

class HW;

constexpr int kRingSize = 4096;
constexpr uint16_t kFillerMask = 0x7EAA;    // keeps direction bits, clears steps and the ramp flag
constexpr uint16_t kStepClearMask = 0xFEAA; // keeps direction bits and the ramp flag

// What the timer thread of the last run on a real clock was granted.
struct StepThreadGrants {
    bool ran = false;          // a run on a real clock took place
    bool realTime = false;     // real-time scheduling
    bool memoryLocked = false; // the program's memory locked
    int cpu = -1;              // the core it kept to, -1 none
};
StepThreadGrants LastStepThreadGrants();

// One complete generator run with the parameters in sharedData; returns 1.
int CallRunMotion(HW &hw);

// The parts of a run, for tests.
void StepScheduler();
void QueueStep(uint32_t interval, uint16_t signal);
// One timer interrupt at tick now; returns the tick of the next one.
uint64_t TimerIsr(uint64_t now);
void WaitQueueEmpty();
// The handlers installed during a run.
void KeyboardIsr(uint8_t scanCode);
void MouseEventHandler(uint8_t buttons);

void CallMouseDriverOff();
void CallMouseDriverOn();

// pathTimeAccumulator arithmetic (48 bits, carry into the top word).
void AccumulatorAdd(int32_t ticks);
void AccumulatorSubtract(int32_t ticks);

// Where the timer body sends the wire marks: side 0 A, 1 B; visible false takes the mark off.
// Called from the timer body: it must only record.
using WireMarkSink = void (*)(int side, bool visible, int32_t x, int32_t y);
void SetWireMarkSink(WireMarkSink sink);
WireMarkSink CurrentWireMarkSink();
// Sends the marks of the step counters' positions to the sink, as the timer body does; the
// simulation calls it while it steps the axes itself.
void UpdateWireMarks();
