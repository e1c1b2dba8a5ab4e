// Process-wide default machine devices.
#include "platform/pc/machine_devices.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/pc/ppdev_bus.h"
#include "platform/pc/sim_machine.h"

namespace {
std::mutex lock;
MachineDevices current;
// The state file at the end, and the file written first; empty: none.
char keptState[4096];
char keptTemporary[4096 + 8];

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
    static std::unique_ptr<PpdevPortBus> bus;
    static PciConfigSysfs pci;
    auto opened = std::make_unique<PpdevPortBus>(layer);
    if (!opened->Open(paths, error)) return false;
    bus = std::move(opened);
    SetDefaultMachineDevices({bus.get(), &clock, &pci});
    return true;
}

void KeepSimulatedStateAtEnd(const std::string &path) {
    keptState[0] = keptTemporary[0] = '\0';
    if (path.empty() || path.size() >= sizeof keptState) return;
    std::snprintf(keptState, sizeof keptState, "%s", path.c_str());
    std::snprintf(keptTemporary, sizeof keptTemporary, "%s.end", path.c_str());
}

void SaveSimulatedStateAtEnd() {
    // No lock: this runs in the last moments of the process, perhaps in a signal handler.
    if (!keptState[0]) return;
    if (auto *sim = dynamic_cast<SimMachine *>(current.bus))
        sim->SaveStateNow(keptState, keptTemporary);
}
