// The devices the hardware object talks through: port bus, tick clock and PCI configuration.
//
// The hardware object is built without arguments, so it takes the process-wide defaults set
// here; the program sets them from J8CUT_MACHINE at start-up, tests set their own.
#pragma once

#include <string>

#include "platform/pc/pci_config.h"
#include "platform/pc/port_bus.h"
#include "platform/pc/tick_clock.h"

struct MachineDevices {
    PortBus *bus = nullptr;
    TickClock *clock = nullptr;
    PciConfig *pci = nullptr;
};

// The defaults; a simulated machine on a virtual clock with no PCI card unless set.
MachineDevices DefaultMachineDevices();
void SetDefaultMachineDevices(const MachineDevices &devices);

// Sets the defaults from a machine choice (the value of J8CUT_MACHINE; empty means "sim"):
// "sim" is the built-in simulated machine, on the virtual clock or, with realTime (an
// interactive run), on the monotonic clock; "sim:switches=XA,YA,XB,YB" the same machine with
// a reference switch per axis at the negative end, closed while the axis stands at or below its
// point (true steps; input 1 the switches of side A, input 2 those of side B);
// "parport:/dev/parportN[,/dev/parportM]" real printer ports on the monotonic clock with the
// system's PCI configuration. False with a message in error when the choice is malformed or a port
// cannot be claimed; the defaults stay as they were.
bool SelectMachineDevices(const std::string &choice, std::string &error, bool realTime = false);

// The simulated machine's state file of the program: when a path is kept (the program takes it
// from J8CUT_SIM_STATE), SaveSimulatedStateAtEnd writes the default simulated machine's state
// there, as the program's last act on every way out, so that a supervisor sees the heat and
// the drives as the program left them. SaveSimulatedStateAtEnd is safe in a signal handler;
// it does nothing without a path or when the machine is not simulated.
void KeepSimulatedStateAtEnd(const std::string &path);
void SaveSimulatedStateAtEnd();

// A bus where nothing answers: reads give all ones, writes vanish.
class NullPortBus : public PortBus {
public:
    uint16_t PrinterPortBase(int) const override { return 0; }

protected:
    uint8_t Read8(uint16_t) override { return 0xFF; }
    void Write8(uint16_t, uint8_t) override {}
};
