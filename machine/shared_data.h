// The data that the step generator, the keyboard and mouse handlers and the rest of the program
// share: the run-state word, the port settings, the signal map and output latch, the delay
// calibration and the step counters.
//
// One instance, `sharedData`, lives for the whole program. Words that the real-time step thread
// or a handler writes while the main thread reads them are atomics; the rest is written only
// while no generator run is active. The settings of the electronics that the machine settings
// file carries outside the hardware object live here too.
#pragma once

#include <atomic>
#include <cstdint>

#include "machine/signal_map.h"

class PortBus;
class TickClock;
class PciConfig;

// Bits of runState. Bit 0x0001 belongs to the main window; no other bits are used.
enum : uint16_t {
    RUN_REFERENCING = 0x0004,  // reference run: no travel-limit checks, no input errors
    RUN_STOP_CURRENT = 0x0008, // only the current jog move stops (always with RUN_STOP)
    RUN_STOP = 0x0010,         // stop request: every step loop decelerates and ends
    RUN_MOUSE_JOG = 0x0020,    // a jog lasts while the left mouse button is held
    RUN_LIMIT_ERROR = 0x0040,  // a target lay outside the travel limits
    RUN_TOWER_A = 0x0100,      // jogs move tower A
    RUN_TOWER_B = 0x0200,      // jogs move tower B
    RUN_SIMULATION = 0x0400,   // no machine output; moves are simulated
    RUN_JOG_END = 0x0800,      // end of a jog: decelerate and stop, then the bit is cleared
    RUN_HEAT_ON = 0x1000,      // wire heating is on
    RUN_INPUT_ERROR = 0x2000,  // a switch, limit or edge input fired during a move
    RUN_DRIVES_ON = 0x8000,    // the drives are enabled
};
constexpr uint16_t kRunStopMask = RUN_STOP | RUN_JOG_END; // the generator's stop condition

// Bits of controllerLampFlags.
enum : uint16_t {
    LAMP_REFRESH_1 = 0x01, // position refresh pending
    LAMP_REFRESH_2 = 0x02, // position refresh pending
    LAMP_OUTPUT_A = 0x04,  // output A of the controller on
    LAMP_A_CHANGED = 0x08, // output A changed
    LAMP_OUTPUT_B = 0x10,  // output B on
    LAMP_B_CHANGED = 0x20, // output B changed
};

// Bits of electronicsOptions (key ELE_MODE).
enum : uint8_t {
    ELE_SWAP_OUTPUT_A = 0x04,  // swap the commands '8' and '9'
    ELE_OUTPUT_A_START = 0x20, // output A on at start
    ELE_OUTPUT_B_START = 0x40, // output B on at start
    ELE_ENABLE_LEVEL = 0x80,   // level of the drive-enable line (0x0E enables instead of 0x0F)
};

// The output routines the timer handler calls (selected by SelectRealModeOutputs).
using OutputSlot = void (*)(uint16_t signal);
using PulseEndSlot = void (*)();
using CountSlot = void (*)(uint16_t signal);

struct SharedData {
    SharedData();

    // Machine state shared with the whole program.
    std::atomic<uint16_t> runState{0};
    std::atomic<uint16_t> controllerLampFlags{0};
    uint8_t electronicsOptions = 0;              // ELE_MODE
    uint16_t controllerPort[2] = {0x3BC, 0x378}; // printer port of each controller, 0 = none
    uint16_t stepOutputPort[2] = {0x3BC, 0};     // ports of the low and high output byte, 0 = none
    uint16_t switchOptions = 0;                  // SWITCHES
    uint16_t ioCardBase = 0;                     // I/O base of the PCI I/O card, 0 = no card
    uint8_t outputImage[2] = {};                 // card outputs and relay bits as last written
    std::atomic<int32_t> axisStepCounters[4] = {}; // XA, YA, XB, YB in steps, counted at output
    std::atomic<uint16_t> rotaryStepCounter{0};    // 0 to rotaryModulus - 1
    uint16_t rotaryModulus = 4800;                 // rotary steps per turn
    std::atomic<uint8_t> lastScanCode{0};
    std::atomic<uint8_t> keyModifiers{0}; // bit 0 Alt held, bit 1 Ctrl held
    std::atomic<uint8_t> lastJogKey{0};   // scan code of the keyboard jog key in effect, 0 = none
    std::atomic<uint8_t> mouseButtons{0};
    uint8_t mouseDriverOff = 0;

    // Signal map, output latch and pulse timing.
    SignalMap signalMap;
    uint16_t outputLatch = 0;      // the last word written to the step output ports
    uint16_t pulseDelayCount = 1;  // passes of the pulse delay loop
    uint16_t delayCalibration = 1; // ticks that 100,000 passes of the delay loop took

    // Acceleration ramp: entry r scales a step rate to r / 256 of the target; only the first
    // rampLength entries count, the rest hold 255.
    uint8_t rampTable[1024];
    uint16_t rampLength = 0; // 0 to 512

    // Step generator: channel parameters (X, Y, R), set before a run.
    uint16_t stepTemplate = 0;   // the move's signal word: step and direction bits
    uint16_t rampedStepMask = 0; // step bit(s) whose entries follow the ramp
    int32_t channelSteps[3] = {};
    int32_t channelInterval[3] = {};  // ticks between steps
    int32_t channelRemainder[3] = {}; // steps that get one tick more
    int32_t channelTime[3] = {};      // ticks left per channel (informative)
    uint64_t pathTimeAccumulator = 0; // 48 bits of path time in ticks

    // Step ring and timer state. The scheduler writes an entry, then advances queueWrite; the
    // timer body reads it, then advances queueRead.
    std::atomic<uint16_t> queueRead{0};
    std::atomic<uint16_t> queueWrite{0};
    uint16_t queueInterval[4096];      // ticks before the entry's step
    uint16_t queueSignal[4096];        // signal word; bit 15 marks a ramped entry
    std::atomic<uint8_t> runPhase{0};  // 0 waiting to start, 1 playing, 2 drained
    std::atomic<uint8_t> runStatus{0}; // 1 after scheduler start, 0 playing, 2 drained
    uint16_t startDelayCounter = 0;
    uint16_t startDelay = 20;     // timer ticks to wait before playing
    uint16_t coalesceWindow = 10; // channels due within this many ticks step together
    uint16_t busyWaitLimit = 80;  // intervals below this are busy-waited
    uint16_t rampIndex = 0;
    std::atomic<uint16_t> rampedEntries{0};
    uint16_t pendingSignal = 0;
    uint16_t timerCount = 0; // count now programmed into the timer (0 = 65536)

    // Wire marks of the timer body: pixel positions computed from the counters.
    uint8_t isrMarkersEnabled = 0;
    uint8_t markerOptions = 0;             // view flags; 0x80 suppresses mark A
    int32_t markerLeft = 0, markerTop = 0; // pixel offsets
    int32_t markerNumerator = 1;           // scale: pixels = steps * numerator / denominator
    int32_t markerDenominatorX = 1, markerDenominatorY = 1;
    int32_t markerRange[2][4] = {}; // per side: minimum X, maximum X, minimum Y, maximum Y
    int32_t markerPixel[2][2] = {{-1, -1}, {-1, -1}}; // last position sent per side, -1 = none

    // Output slots of the timer handler.
    OutputSlot outputSlot = nullptr;
    PulseEndSlot pulseEndSlot = nullptr;
    CountSlot countSlot = nullptr;

    // Settings of the electronics kept outside the hardware object.
    uint8_t lptPortNumbers[2] = {1, 2};       // LPT: BIOS printer port of each controller
    uint16_t debugMode = 0;                   // DEB_MODE
    uint8_t controllerRevision[2] = {20, 20}; // 20 and above: outputs A/B and mode commands
    uint8_t controllerProtocolVariant = 0;    // non-zero: data line on auto-feed
    uint8_t electronicsVariant = 0;           // non-zero: the I/O-card electronics
    uint8_t runTimeEstimate = 0;              // 1 while the run-time estimate runs

    // The devices every port routine goes through; set by the hardware object.
    PortBus *bus = nullptr;
    TickClock *clock = nullptr;
    PciConfig *pci = nullptr;
};

extern SharedData sharedData;

// Back to the start-up values; for tests and for a fresh hardware object.
void ResetSharedData();

inline bool RunStateHas(uint16_t bits) {
    return (sharedData.runState.load() & bits) != 0;
}
inline void RunStateSet(uint16_t bits) {
    sharedData.runState.fetch_or(bits);
}
inline void RunStateClear(uint16_t bits) {
    sharedData.runState.fetch_and(static_cast<uint16_t>(~bits));
}
