// Gathering the inputs of a run's preparation.
#include "machine/cut_run_inputs.h"

#include <iterator>

static_assert(kSignalLetters == std::size(CutRunInputs{}.lineMask));

void GatherSharedDataInputs(const SharedData &shared, CutRunInputs &in) {
    for (int i = 0; i < 4; ++i)
        in.axisStepCounters[i] = shared.axisStepCounters[i].load();
    in.rotaryStepCounter = shared.rotaryStepCounter.load();
    in.controllerPort = shared.controllerPort[0];
    in.pulseDelayCount = shared.pulseDelayCount;
    in.switchOptions = shared.switchOptions;
    in.ioCardBase = shared.ioCardBase;
    in.electronicsVariant = shared.electronicsVariant != 0;
    in.outputLatch = shared.outputLatch;
    in.stepOutputPort[0] = shared.stepOutputPort[0];
    in.stepOutputPort[1] = shared.stepOutputPort[1];
    const SignalMap &map = shared.signalMap;
    in.linePolarity = map.linePolarity;
    in.directionLines = map.directionLines;
    in.stepLines = map.stepLines;
    in.signalLines = map.signalLines;
    in.otherLines = map.otherLines;
    for (int i = 0; i < kSignalLetters; ++i)
        in.lineMask[i] = map.lineMask[i];
}

void GatherJ8HwInputs(const J8_HW &hw, CutRunInputs &in) {
    in.cornerAngle = hw.cornerAngle;
    in.acceleration = hw.acceleration[0];
    in.mechanicsType = hw.mechanicsType;
}
