// Process-wide default machine devices.
#include "platform/pc/machine_devices.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/pc/ppdev_bus.h"
#include "platform/pc/sim_io.h"
#include "platform/pc/sim_machine.h"

namespace {
// Guards current in the getter and the setter below.
std::mutex lock;
MachineDevices current;
// The state file at the end, and the file written first; empty: none.
char keptState[4096];
// The eight extra bytes hold the ".end" suffix: the longest kept path has 4095 characters, which
// with four more and the terminator makes 4100.
char keptTemporary[4096 + 8];

VirtualTickClock &BuiltInClock() {
    static VirtualTickClock clock;
    return clock;
}

SimMachine &BuiltInSim() {
    // The simulated machine runs on the same clock object that BuiltIn hands out, so both see the
    // same time.
    static SimMachine bus(&BuiltInClock());
    return bus;
}

MachineDevices BuiltIn() {
    static PciConfigTable pci;
    return {&BuiltInSim(), &BuiltInClock(), &pci};
}

// "switches=XA,YA,XB,YB": four whole numbers, nothing else.
bool ParseSwitchPoints(const std::string &text, int32_t points[4]) {
    const std::string key = "switches=";
    if (text.compare(0, key.size(), key) != 0) return false;
    std::istringstream in(text.substr(key.size()));
    std::string item;
    int n = 0;
    while (std::getline(in, item, ',')) {
        // The count is checked before the store, so a fifth number is refused instead of being
        // written past points[3].
        if (n == 4 || item.empty()) return false;
        char *end = nullptr;
        long value = std::strtol(item.c_str(), &end, 10);
        // Trailing characters stop strtol early and leave end before the terminator, so "12x" is
        // refused. The range check keeps the cast to 32 bits from changing the value.
        if (*end != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
        points[n++] = int32_t(value);
    }
    // getline yields no empty item after a final comma, so "1,2,3,4," also counts four; the look
    // at the last character refuses it.
    return n == 4 && text.back() != ',';
}
} // namespace

MachineDevices DefaultMachineDevices() {
    std::lock_guard<std::mutex> hold(lock);
    // A null bus means that nothing is set yet. Setting devices without a bus therefore brings the
    // built-in ones back at the next call.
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
    // The simulated machine may bring reference switches: "sim:switches=XA,YA,XB,YB".
    bool withSwitches = false;
    int32_t points[4] = {};
    const std::string simPrefix = "sim:";
    if (choice.compare(0, simPrefix.size(), simPrefix) == 0) {
        if (!ParseSwitchPoints(choice.substr(simPrefix.size()), points)) {
            error = "unknown simulated machine \"" + choice + "\" (use sim:switches=XA,YA,XB,YB)";
            return false;
        }
        withSwitches = simulated = true;
    } else if (!ParseMachineChoice(choice, simulated, paths)) {
        error = "unknown machine \"" + choice + "\" (use sim or parport:/dev/parportN[,...])";
        return false;
    }
    // The devices live until the program ends.
    static MonotonicTickClock clock;
    if (simulated) {
        static SimMachine realTimeSim(&clock);
        // The real-time machine is an object of its own, so it shares no state with the built-in
        // one.
        SimMachine &sim = realTime ? realTimeSim : BuiltInSim();
        if (withSwitches) {
            SimReferenceSwitches switches;
            for (int axis = 0; axis < 4; ++axis)
                switches.point[axis] = points[axis];
            sim.SetStatusFunction(switches);
        } else {
            // Both machines outlive this call, so switches from an earlier choice must be taken
            // off for plain "sim".
            sim.SetStatusFunction(nullptr);
        }
        if (!realTime) {
            SetDefaultMachineDevices(BuiltIn());
            return true;
        }
        static PciConfigTable noCard;
        SetDefaultMachineDevices({&realTimeSim, &clock, &noCard});
        return true;
    }
    // Declared before bus on purpose: statics are destroyed in reverse order, and the bus still
    // calls its layers when its destructor closes the ports.
    static LinuxPpdevLayer layer;
    static LinuxPortFileLayer portFile;
    static std::unique_ptr<PpdevPortBus> bus;
    static PciConfigSysfs pci;
    // Opened in a local first, so that a failure leaves bus and the defaults untouched.
    auto opened = std::make_unique<PpdevPortBus>(layer, portFile);
    if (!opened->Open(paths, error)) return false;
    bus = std::move(opened);
    SetDefaultMachineDevices({bus.get(), &clock, &pci});
    return true;
}

void KeepSimulatedStateAtEnd(const std::string &path) {
    // Both names are prepared now because the save may run in a signal handler, where no strings
    // should be built. An empty or too long path leaves them cleared, which turns the save off.
    keptState[0] = keptTemporary[0] = '\0';
    if (path.empty() || path.size() >= sizeof keptState) return;
    std::snprintf(keptState, sizeof keptState, "%s", path.c_str());
    std::snprintf(keptTemporary, sizeof keptTemporary, "%s.end", path.c_str());
}

void SaveSimulatedStateAtEnd() {
    // No lock: this runs in the last moments of the process, perhaps in a signal handler.
    if (!keptState[0]) return;
    // The cast gives null for a real port bus, and also while no devices have been set or asked
    // for; then nothing is written.
    if (auto *sim = dynamic_cast<SimMachine *>(current.bus))
        sim->SaveStateNow(keptState, keptTemporary);
}
