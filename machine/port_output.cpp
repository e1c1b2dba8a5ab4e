// The step output routines and timing services.
#include "machine/port_output.h"

#include "machine/shared_data.h"
#include "platform/pc/port_bus.h"
#include "platform/pc/tick_clock.h"

// Turns step and direction signals into writes to two output ports and keeps the position
// counters. A signal is mapped to output lines and written, and a second call then ends the pulse
// by returning the step lines to rest. Both calls share the output latch, so the pulse end must
// follow the output whose word it finds there. Counting is separate and touches no port.
void (*lptOutputSlot)(uint16_t signal) = nullptr;
void (*lptPulseEndSlot)() = nullptr;

namespace {
// Both bytes of the output word; the caller holds the bus.
void WriteOutputWord(PortBus &bus, uint16_t word) {
    // A port number of 0 means that byte of the word is not output.
    if (sharedData.stepOutputPort[0]) {
        bus.Out8(sharedData.stepOutputPort[0], static_cast<uint8_t>(word & 0xFF));
    }
    if (sharedData.stepOutputPort[1]) {
        bus.Out8(sharedData.stepOutputPort[1], static_cast<uint8_t>(word >> 8));
    }
}
} // namespace

void LptOutput(uint16_t signal) {
    const SignalMap &map = sharedData.signalMap;
    uint16_t latch = sharedData.outputLatch & map.otherLines;
    uint16_t m = 0;
    for (int i = 0; i < 10; ++i) {
        if (signal & (1u << i)) m |= map.lineMask[i];
    }
    uint16_t first = static_cast<uint16_t>(
        (((m & map.directionLines) ^ map.linePolarity) & map.signalLines) | latch);
    uint16_t second = static_cast<uint16_t>(((m ^ map.linePolarity) & map.signalLines) | latch);
    sharedData.outputLatch = second;
    if (!sharedData.bus) return;
    PortHold hold(*sharedData.bus);
    WriteOutputWord(*sharedData.bus, first);
    WriteOutputWord(*sharedData.bus, second);
}

void LptPulseEnd() {
    const SignalMap &map = sharedData.signalMap;
    // This wait gives the pulse its width and comes before the bus is held.
    if (sharedData.clock) sharedData.clock->SpinLoop(sharedData.pulseDelayCount);
    sharedData.outputLatch = static_cast<uint16_t>((sharedData.outputLatch & ~map.stepLines) |
                                                   (map.linePolarity & map.stepLines));
    if (!sharedData.bus) return;
    PortHold hold(*sharedData.bus);
    WriteOutputWord(*sharedData.bus, sharedData.outputLatch);
}

void LptOutputPm(uint16_t signal) {
    LptOutput(signal);
}

void LptPulseEndPm() {
    LptPulseEnd();
}

void CountSteps(uint16_t signal) {
    // Axis k steps on bit 2k, and bit 2k+1 makes it count down: 0x0C takes 1 from axis 1.
    for (int k = 0; k < 4; ++k) {
        if (!(signal & (1u << (2 * k)))) continue;
        if (signal & (2u << (2 * k))) {
            sharedData.axisStepCounters[k].fetch_sub(1);
        } else {
            sharedData.axisStepCounters[k].fetch_add(1);
        }
    }
    if (signal & SIG_STEP_R) {
        // The rotary position wraps within one turn: with modulus 400, down from 0 gives 399 and
        // up from 399 gives 0.
        uint16_t counter = sharedData.rotaryStepCounter.load();
        uint16_t modulus = sharedData.rotaryModulus;
        if (signal & SIG_DIR_R) {
            counter = counter == 0 ? static_cast<uint16_t>(modulus - 1)
                                   : static_cast<uint16_t>(counter - 1);
        } else {
            counter = static_cast<uint16_t>(counter + 1);
            if (counter >= modulus) counter = 0;
        }
        sharedData.rotaryStepCounter.store(counter);
    }
}

void SelectRealModeOutputs() {
    sharedData.outputSlot = LptOutput;
    sharedData.pulseEndSlot = LptPulseEnd;
    sharedData.countSlot = CountSteps;
}

void PitDelay(uint32_t ticks) {
    if (sharedData.clock) sharedData.clock->Wait(ticks);
}

void SyncDosTimeFromRtc() {}
