// The machine's settings that the geometry reads: the mechanics (for corner loops), the wire
// guide distance and the guide pulleys (for the projection onto the towers), the zero points
// and the travel (for the travel box). The geometry declares the record; the program fills it
// from its machine.
#pragma once

#include <cstdint>

struct MachineSetup {
    uint16_t mechanicsType = 0;
    float wireGuideDistance = 0; // mm
    bool pulleyCorrection = false;
    float pulleyGeometry[6] = {}; // mm: X guide, Y guide and pulley radius of tower A, then B
    // The zero points in mm: X and Y of tower A, X and Y of tower B.
    float zeroPointMm[4] = {};
    float travel[2] = {}; // mm, X and Y axes
};

// Fills the record from the machine; false (the record untouched) while there is no machine.
// Installed by the program; null: there is never a machine.
extern bool (*machineSetupSource)(MachineSetup &setup);
// The machine's settings through the source above; false without a machine.
bool CurrentMachineSetup(MachineSetup &setup);
