// Process-wide default machine devices.
#include "platform/pc/machine_devices.h"

#include <memory>
#include <mutex>

#include "platform/pc/ppdev_bus.h"
#include "platform/pc/sim_machine.h"

namespace {
std::mutex lock;
MachineDevices current;

MachineDevices BuiltIn() {
    static VirtualTickClock clock;
    static SimMachine bus(&clock);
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

bool SelectMachineDevices(const std::string &choice, std::string &error, bool realTime) {
    bool simulated = false;
    std::vector<std::string> paths;
    if (!ParseMachineChoice(choice, simulated, paths)) {
        error = "unknown machine \"" + choice + "\" (use sim or parport:/dev/parportN[,...])";
        return false;
    }
    // The devices live until the program ends.
    static MonotonicTickClock clock;
    if (simulated) {
        if (!realTime) {
            SetDefaultMachineDevices(BuiltIn());
            return true;
        }
        static SimMachine realTimeSim(&clock);
        static PciConfigTable noCard;
        SetDefaultMachineDevices({&realTimeSim, &clock, &noCard});
        return true;
    }
    static LinuxPpdevLayer layer;
    static LinuxPortFileLayer portFile;
    static std::unique_ptr<PpdevPortBus> bus;
    static PciConfigSysfs pci;
    auto opened = std::make_unique<PpdevPortBus>(layer, portFile);
    if (!opened->Open(paths, error)) return false;
    bus = std::move(opened);
    SetDefaultMachineDevices({bus.get(), &clock, &pci});
    return true;
}
