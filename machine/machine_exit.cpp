// The exit handler of the machine objects.
#include "machine/machine_exit.h"

#include <cstdlib>

#include "machine/hw.h"
#include "machine/io_manager.h"

// Deletes the I/O manager and the machine object, clearing each pointer so that a repeated call
// finds null, and hooks this into exit.
void DeleteMachineObjects() {
    delete ioManager;
    ioManager = nullptr;
    delete machineObject;
    machineObject = nullptr;
}

void RegisterMachineExitHandler() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    std::atexit(DeleteMachineObjects);
}
