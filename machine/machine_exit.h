// The machine's part of the program's exit: the I/O manager goes first, then the machine object,
// in reverse order of creation. Both leave the heat off, the heat-off outputs applied and the
// drives off, whichever goes first.
#pragma once

// Deletes ioManager, then machineObject (each when it exists).
void DeleteMachineObjects();
// Registers DeleteMachineObjects as an exit handler, once, so that every way out of the program,
// a fatal error that calls exit included, leaves the machine switched off.
void RegisterMachineExitHandler();
