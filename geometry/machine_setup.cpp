// The source of the machine's settings that the geometry reads.
#include "geometry/machine_setup.h"

bool (*machineSetupSource)(MachineSetup &setup) = nullptr;

bool CurrentMachineSetup(MachineSetup &setup) {
    return machineSetupSource && machineSetupSource(setup);
}
