// Process-wide default machine devices.
#include "platform/pc/machine_devices.h"

#include <mutex>

namespace {
std::mutex lock;
MachineDevices current;

MachineDevices BuiltIn() {
    static NullPortBus bus;
    static VirtualTickClock clock;
    static PciConfigTable pci;
    return {&bus, &clock, &pci};
}
} // namespace

MachineDevices DefaultMachineDevices() {
    std::lock_guard<std::mutex> hold(lock);
    if (!current.bus) current = BuiltIn();
    return current;
}

void SetDefaultMachineDevices(const MachineDevices &devices) {
    std::lock_guard<std::mutex> hold(lock);
    current = devices;
}
