// Starting our external cut program as a child process. The run block lives in a shared-memory
// file and the callback is one end of a socket pair; the child gets both as descriptor numbers
// (the block's in its argument list as the address text, the callback's in the block's
// callback segment). While the child runs the program serves its callbacks and watches for its
// end; a child that ends by a signal reports 128 plus the signal number, like a shell does.
//
// When the program drives the simulated machine, the machine's state goes to a state file
// before the child starts and comes back from it at every callback and at the end, so that
// both processes drive one machine; the child finds the file through J8CUT_SIM_STATE.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "machine/cut_block_memory.h"
#include "machine/cut_link.h"

class PpdevPortBus;
class SimMachine;

// The environment variable that names the simulated machine's state file for the child.
inline constexpr const char *kSimStateVariable = "J8CUT_SIM_STATE";

class ProcessCutLauncher : public CutProgramLauncher {
public:
    ProcessCutLauncher() = default;
    ~ProcessCutLauncher() override;

    // How the machine goes from the program to the child and back. Give lets go of it (before
    // the child starts, after every callback); take gets it back (at every callback, after the
    // child's end); false from either is a machine the program could not hand over. The
    // environment entries ("NAME=value") tell the child where to find it.
    struct MachineHandOver {
        std::function<bool()> give;
        std::function<bool()> take;
        std::vector<std::string> environment;
    };
    void SetMachineHandOver(MachineHandOver handOver) { handOver_ = std::move(handOver); }
    // The simulated machine goes through the state file at path (null: no hand-over).
    void ShareSimulatedMachine(SimMachine *machine, const std::string &path);
    // Real printer ports are claimed by one process at a time: the program closes them for the
    // child and opens them again for a callback and at the end.
    void SharePrinterPorts(PpdevPortBus *bus, const std::vector<std::string> &paths);
    // Called in the program after every served callback (tests watch the run through it).
    void SetCallbackObserver(std::function<void()> observer) { observer_ = std::move(observer); }
    // Asked while the child runs (between polls and at every callback): true when the operator
    // wants the run stopped. The child is then told once with SIGTERM, which it takes like Esc:
    // it switches the heat off and ends with 100. A stop asked for before the child's first
    // callback is held until that callback (until then the child may not yet have its signal
    // handlers, and the signal would kill it without a resume point), or at most
    // kFirstCallbackGraceMs.
    void SetStopRequest(std::function<bool()> request) { stopRequest_ = std::move(request); }
    // The running child, 0 when none.
    pid_t ChildPid() const { return child_; }
    // Requests that were refused (malformed or of an unknown function).
    int RefusedRequests() const { return refused_; }

    bool MapBlock(std::string &addressText) override;
    bool OpenCallback(uint16_t &segment, uint16_t &offset) override;
    int StartAndWait(const std::string &path, const std::vector<std::string> &argv,
                     CutSharedBlock &block, const std::function<void()> &serve,
                     int &error) override;
    void CloseCallback(uint16_t segment, uint16_t offset) override;
    void UnmapBlock() override;

private:
    void ServeOne(CutSharedBlock &block, const std::function<void()> &serve);
    void PassOnStopRequest();

    CutBlockMemory memory_;
    int programEnd_ = -1; // our end of the callback socket
    int childEnd_ = -1;   // the end the child inherits
    pid_t child_ = 0;
    int refused_ = 0;
    MachineHandOver handOver_;
    std::function<void()> observer_;
    std::function<bool()> stopRequest_;
    bool stopSent_ = false;
    bool stopWanted_ = false; // the operator asked; not yet passed on
    bool calledBack_ = false; // the child has made a callback
    int64_t startedMs_ = 0;   // when the child was started (monotonic)
};

// How long a stop waits at most for the child's first callback.
constexpr int kFirstCallbackGraceMs = 2000;

// Serves one request frame: a valid request with a valid block in memory loads the block,
// calls serve and stores the block again; anything else is refused and touches nothing. The
// status goes back in the answer.
uint16_t ServeCallbackRequest(const uint8_t *request, size_t size, CutBlockMemory &memory,
                              CutSharedBlock &block, const std::function<void()> &serve);

// The path that is started for a program name: a name without a folder is looked for in the
// working directory first, then beside the running program; the built-in default "CUT.EXE" is
// our cutexec there.
std::string ResolveCutProgramPath(const std::string &path);

// The process id of the external cut program while a launcher runs it, else 0. A signal
// handler may read it (it is one word, written only around the child's run).
pid_t RunningCutProgram();
