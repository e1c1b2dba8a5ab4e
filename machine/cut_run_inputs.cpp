// Gathering the inputs of a run's preparation.
#include "machine/cut_run_inputs.h"

#include <iterator>

// Copies settings and positions out of the shared data, the machine object and the workpiece block
// into the plain structures a run is prepared from. Each gathering function fills only its own
// fields of CutRunInputs, so a complete set needs the shared data, machine and block functions all
// called. One function works the other way and writes the counted positions into the machine
// object. The assertion ties the mask array to the loop bound used for copying it, so a change to
// either alone stops the build.
static_assert(kSignalLetters == std::size(CutRunInputs{}.lineMask));

// Each counter is read by its own load, so the five values describe one position only if no step
// is counted in between.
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

// Fetches the base object's settings itself, so a caller holding an HW need not call
// GatherJ8HwInputs as well.
void GatherHwInputs(const HW &hw, CutRunInputs &in) {
    GatherJ8HwInputs(hw, in);
    in.maxPathSpeed = hw.maxPathSpeed;
    in.maxSpeedX = hw.maxSpeedX;
    in.maxSpeedY = hw.maxSpeedY;
    for (int i = 0; i < 3; ++i) {
        in.startStopRate[i] = hw.startStopRate[i];
        in.stepsPerUnit[i] = hw.stepsPerUnit[i];
    }
    in.materialWait = hw.materialWait;
    in.currentFactor = hw.currentFactor;
    in.wireGuideDistance = hw.wireGuideDistance;
    for (int i = 0; i < 4; ++i)
        in.zeroPoint[i] = hw.zeroPoint[i];
}

// Overwrites the machine object's own positions, so whatever reads them must run after this to
// start from the counted steps.
void TakeStepCountersIntoMachine(HW &hw, const SharedData &shared) {
    for (int i = 0; i < 4; ++i)
        hw.position[i] = shared.axisStepCounters[i].load();
    hw.rotaryPosition = shared.rotaryStepCounter.load();
}

// Two opposite corners are enough for each face, as they fix its left, right, lower and upper
// edges.
void GatherBlockInputs(const BLOCK &block, CutRunInputs &in) {
    in.faceDistanceA = block.faceDistanceA;
    in.blockLength = block.length;
    auto corner = [](CornerPoint p) { return BlockCorner{p.x, p.y}; };
    in.aLowerLeft = corner(block.ALowerLeft());
    in.aUpperRight = corner(block.AUpperRight());
    in.bLowerLeft = corner(block.BLowerLeft());
    in.bUpperRight = corner(block.BUpperRight());
}

// The lower left corner supplies the left and bottom edges, the upper right corner the right and
// top ones; the fields starting with b belong to the B face. The clearance is taken along here,
// while GatherBlockInputs leaves it out.
BlockFaces BlockFacesOf(const BLOCK &block) {
    BlockFaces f;
    const CornerPoint al = block.ALowerLeft(), ar = block.AUpperRight();
    const CornerPoint bl = block.BLowerLeft(), br = block.BUpperRight();
    f.lx = al.x, f.ly = al.y, f.rx = ar.x, f.ty = ar.y;
    f.blx = bl.x, f.bly = bl.y, f.brx = br.x, f.bty = br.y;
    f.clearance = block.clearance;
    return f;
}
