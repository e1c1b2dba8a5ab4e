// cutexec: our external cut program. The program starts it as
//     cutexec PROGRAM BLOCK
// where PROGRAM is the cut program file ("cut.dat"; the name is matched without regard to case,
// as the program's DOS-style names are) and BLOCK the descriptor number of the shared run block.
// The block's callback segment holds the descriptor of the callback socket (0: no callback, the
// heat is then switched here). The machine is the one J8CUT_MACHINE names: the simulated machine
// (the default; shared with the program through the state file J8CUT_SIM_STATE) or real
// printer ports.
//
// Whatever ends the run (the last record, Esc, a watched input, a stop record, a signal, a
// damaged program, a lost callback, a program silent for longer than the bound during a
// callback), the heat is switched off before the process ends. J8CUT_CALLBACK_BOUND_MS may
// shorten the bound (in milliseconds) for tests. A failed end leaves its reason in "cut.$$2"
// beside the cut program.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "machine/cut_block_memory.h"
#include "machine/cut_launcher.h"
#include "machine/cut_record.h"
#include "machine/shared_data.h"
#include "machine/signal_map.h"
#include "platform/pc/machine_devices.h"
#include "platform/pc/pci_config.h"
#include "platform/pc/ppdev_bus.h"
#include "platform/pc/sim_machine.h"
#include "platform/pc/tick_clock.h"
#include "tools/cutexec/cut_executor.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *kResumeName = "cut.$$1";
constexpr const char *kAnswerBoundVariable = "J8CUT_CALLBACK_BOUND_MS";

void OnSignal(int) {
    CutExecutor::stopSignal.store(1);
}

void InstallSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Every signal that would end the run without a word is taken as a stop, and so are the
    // job-control stops (Ctrl+Z, a background read or write of the terminal): stopped as they
    // would stop us, the wire would stay hot; the run ends as interrupted instead, the heat
    // off and the resume point written. SIGSTOP cannot be caught: a run stopped by it holds
    // the machine as it was until SIGCONT, when a pending stop ends it.
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ,
                  SIGVTALRM, SIGPROF, SIGPWR, SIGTSTP, SIGTTIN, SIGTTOU})
        sigaction(s, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

bool ParseNumber(const char *text, long &value) {
    if (!text || !*text) return false;
    char *end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return errno == 0 && *end == '\0';
}

// The file in the working directory whose name matches without regard to case.
fs::path FindProgramFile(const std::string &name) {
    std::error_code ec;
    if (fs::exists(name, ec)) return name;
    fs::path wanted(name);
    fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
    std::string lower = wanted.filename().string();
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, ec)) {
        std::string candidate = entry.path().filename().string();
        std::transform(candidate.begin(), candidate.end(), candidate.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (candidate == lower) return entry.path();
    }
    return {};
}

bool ReadAll(const fs::path &path, std::vector<uint8_t> &bytes) {
    std::FILE *file = std::fopen(path.string().c_str(), "rb");
    if (!file) return false;
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

int LptOf(const SimMachine &sim, uint16_t address) {
    for (int n = 1; n <= 3; ++n)
        if (address && sim.PrinterPortBase(n) == address) return n;
    return 0;
}

// The machine settings the step output and the controller link read, from the block.
void ConfigureFromBlock(const CutSharedBlock &block) {
    sharedData.controllerPort[0] = block.controllerPortAddress;
    sharedData.controllerPort[1] = 0;
    sharedData.stepOutputPort[0] = block.stepPortLow;
    sharedData.stepOutputPort[1] = block.stepPortHigh;
    SignalMap &map = sharedData.signalMap;
    for (int i = 0; i < kSignalLetters; ++i)
        map.lineMask[i] = block.lineMask[i];
    map.stepLines = block.stepLines;
    map.directionLines = block.directionLines;
    map.signalLines = block.signalLines;
    map.otherLines = block.otherLines;
    map.linePolarity = block.linePolarity;
    sharedData.outputLatch = block.outputLatch;
    sharedData.pulseDelayCount = block.pulseDelayCount ? block.pulseDelayCount : 1;
    float perTurn = block.stepsPerUnit[2];
    if (perTurn >= 1.0f && perTurn <= 65535.0f)
        sharedData.rotaryModulus = static_cast<uint16_t>(perTurn);
}

// Drive enable on every port that carries step lines or the controller, at the simulated
// machine's default level.
void EnableDrives(PortBus &bus, const CutSharedBlock &block) {
    uint16_t ports[3] = {block.controllerPortAddress, block.stepPortLow, block.stepPortHigh};
    for (int i = 0; i < 3; ++i) {
        if (!ports[i] || std::find(ports, ports + i, ports[i]) != ports + i) continue;
        bus.Out8(static_cast<uint16_t>(ports[i] + LPT_CONTROL), 0x0F);
    }
}

int KeyFromTerminal() {
    if (!isatty(STDIN_FILENO)) return -1;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(STDIN_FILENO, &set);
    timeval none{0, 0};
    if (select(STDIN_FILENO + 1, &set, nullptr, nullptr, &none) <= 0) return -1;
    unsigned char c;
    return read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}

} // namespace

int main(int argc, char **argv) {
    InstallSignals();
    if (argc != 3) {
        std::fprintf(stderr, "usage: cutexec PROGRAM BLOCK\n");
        return EXEC_BAD_ARGUMENTS;
    }
    // The reason of a failed end goes beside the cut program, where the program shows it; not
    // before the run block showed that the program started us.
    const fs::path folder =
        fs::path(argv[1]).has_parent_path() ? fs::path(argv[1]).parent_path() : fs::path(".");
    auto failed = [&](int code, const std::string &reason) {
        if (!WriteCutEndReason(folder, reason))
            std::fprintf(stderr, "cutexec: the reason could not be written\n");
        return code;
    };
    long blockFd = -1;
    CutBlockMemory memory;
    CutSharedBlock block;
    if (!ParseNumber(argv[2], blockFd) || blockFd < 0 || blockFd > 0xFFFF ||
        !memory.Attach(static_cast<int>(blockFd))) {
        std::fprintf(stderr, "cutexec: \"%s\" is no run block\n", argv[2]);
        return EXEC_BAD_ARGUMENTS;
    }
    RunBlockError blockError = memory.LoadError(block);
    if (blockError != RunBlockError::None) {
        std::fprintf(stderr, "cutexec: damaged run block (error %d)\n",
                     static_cast<int>(blockError));
        return EXEC_BAD_ARGUMENTS;
    }

    // The machine.
    const char *choice = std::getenv("J8CUT_MACHINE");
    std::string machine = choice ? choice : "";
    VirtualTickClock virtualClock;
    std::unique_ptr<SimMachine> sim;
    PciConfigTable noPci;
    MachineDevices devices;
    const char *statePath = std::getenv(kSimStateVariable);
    if (machine.empty() || machine == "sim") {
        sim = std::make_unique<SimMachine>(&virtualClock);
        std::string error;
        if (statePath && !sim->LoadState(statePath, error)) {
            std::fprintf(stderr, "cutexec: %s\n", error.c_str());
            return failed(EXEC_BAD_ARGUMENTS, "Die simulierte Maschine ist nicht erreichbar.");
        }
        devices = {sim.get(), &virtualClock, &noPci};
    } else {
        std::string error;
        if (!SelectMachineDevices(machine, error)) {
            std::fprintf(stderr, "cutexec: %s\n", error.c_str());
            return failed(EXEC_BAD_ARGUMENTS, "Die Maschine ist nicht erreichbar:\n" + error);
        }
        devices = DefaultMachineDevices();
        // The I/O card's inputs that the run watches: its port through the system's port file,
        // as the program reaches it; never read as all ones when the system refuses it.
        if (block.cardInputs.port && !devices.bus->OpenCardPorts(block.cardInputs.port, 1, error)) {
            std::fprintf(stderr, "cutexec: %s\n", error.c_str());
            return EXEC_BAD_ARGUMENTS;
        }
    }
    ExecHw hw(devices);
    ConfigureFromBlock(block);
    if (sim) {
        char pinMask[17], pinPolarity[17];
        EncodeSignalMap(sharedData.signalMap, pinMask, pinPolarity);
        sim->SetWiring(pinMask, pinPolarity);
        sim->SetOutputPorts(LptOf(*sim, block.stepPortLow), LptOf(*sim, block.stepPortHigh));
        sim->SetControllerPort(1, LptOf(*sim, block.controllerPortAddress));
        sim->SetRotaryModulus(sharedData.rotaryModulus);
    }
    // The program enabled the drives before it started us, and a shared simulated machine
    // brings that state along. Only a simulated machine of our own needs it done here.
    if (sim && !statePath) EnableDrives(hw.Bus(), block);

    CutExecutor executor(hw, memory, block);
    // The machine goes back to the program for every callback: the simulated one through the
    // state file, real printer ports by closing them until the answer has come.
    auto *ports = dynamic_cast<PpdevPortBus *>(devices.bus);
    bool simulated = false;
    std::vector<std::string> portPaths;
    if (ports) ParseMachineChoice(machine, simulated, portPaths);
    auto saveState = [&] {
        std::string ignored;
        if (sim && statePath) sim->SaveState(statePath, ignored);
        if (ports) ports->CloseAll();
    };
    auto loadState = [&] {
        std::string error;
        if (sim && statePath) sim->LoadState(statePath, error);
        if (ports && !ports->Open(portPaths, error)) {
            std::fprintf(stderr, "cutexec: %s\n", error.c_str());
            return false;
        }
        return true;
    };
    executor.SetHandOver(saveState, loadState);
    executor.SetKeySource(KeyFromTerminal);
    // Tests shorten the wait for a callback's answer; a longer one is never taken.
    long bound = 0;
    if (ParseNumber(std::getenv(kAnswerBoundVariable), bound)) executor.SetAnswerBound(bound);
    auto finish = [&](int code) {
        executor.HeatOffEverywhere();
        saveState();
        // The simulated machine's complaints (steps with the drives off, short pulses) point
        // at a wiring or timing fault; they do not change the exit code.
        if (sim && !sim->Violations().empty()) {
            std::fprintf(stderr, "cutexec: the simulated machine saw %zu violations\n",
                         sim->Violations().size());
        }
        return code;
    };

    // The program.
    fs::path programPath = FindProgramFile(argv[1]);
    std::vector<uint8_t> bytes;
    if (programPath.empty() || !ReadAll(programPath, bytes)) {
        std::fprintf(stderr, "cutexec: cannot read the cut program %s\n", argv[1]);
        return failed(finish(EXEC_BAD_PROGRAM), "Das Schnittprogramm " +
                                                    fs::path(argv[1]).filename().string() +
                                                    " fehlt oder ist nicht lesbar.");
    }
    CutProgramReadResult program = ReadCutProgram(bytes.data(), bytes.size());
    if (program.error != CutProgramError::None) {
        std::fprintf(stderr, "cutexec: %s\n", CutProgramErrorText(program).c_str());
        return failed(finish(EXEC_BAD_PROGRAM),
                      "Das Schnittprogramm ist besch\xE4"
                      "digt (Fehler " +
                          std::to_string(static_cast<int>(program.error)) + ", Datensatz " +
                          std::to_string(program.recordIndex) + ").");
    }

    fs::path resumePath = programPath.parent_path() / kResumeName;
    size_t first = 0;
    float resumeHeat = 0.0f;
    if (block.runMode == RUN_MODE_CONTINUE) {
        ResumePoint point;
        ResumePointError refused =
            ReadResumePoint(resumePath.string(), bytes, program.records.size(), point);
        if (refused != ResumePointError::None) {
            std::fprintf(stderr, "cutexec: no fit resume point for this cut program\n");
            return failed(finish(EXEC_BAD_PROGRAM),
                          ResumePointErrorText(refused, point, program.records.size()));
        }
        first = point.index;
        resumeHeat = point.heatValue;
    }

    int code = EXEC_DONE;
    try {
        code = executor.Run(program.records, first, resumeHeat);
    } catch (const std::exception &e) {
        // Out of memory or the like in the middle of a cut: no resume point, but the heat.
        std::fprintf(stderr, "cutexec: %s\n", e.what());
        return failed(finish(EXEC_FAILED), "Interner Fehler w\xE4"
                                           "hrend des Schnitts.\nDie Heizung wurde abgeschaltet.");
    }
    if (code == EXEC_INTERRUPTED || code == EXEC_INPUT_EVENT || code == EXEC_STOP_POINT) {
        ResumePoint point{static_cast<uint32_t>(executor.ResumeIndex()), executor.ResumeHeat()};
        if (!SaveResumePoint(resumePath.string(), point, bytes)) {
            std::fprintf(stderr, "cutexec: the resume point could not be written\n");
        }
    }
    code = finish(code);
    bool orderly = code == EXEC_DONE || code == EXEC_INTERRUPTED || code == EXEC_STOP_POINT ||
                   code == EXEC_INPUT_EVENT;
    if (!orderly && !executor.FailureReason().empty())
        return failed(code, executor.FailureReason());
    return code;
}
