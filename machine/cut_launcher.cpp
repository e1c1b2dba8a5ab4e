// The child-process starter of the external cut program.
#include "machine/cut_launcher.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "machine/cut_callback.h"
#include "platform/pc/ppdev_bus.h"
#include "platform/pc/sim_machine.h"

// Runs the external cut program as a child process and serves it until it ends. MapBlock and
// OpenCallback come first, because StartAndWait passes their descriptors on to the child.
// StartAndWait gives the machine away, forks, and then goes round between passing on a stop,
// looking for the child's end and serving one callback, for which the machine is taken back.
// CloseCallback and UnmapBlock release the descriptors afterwards, as does the destructor.
extern char **environ;

namespace {
constexpr int kPollMs = 20; // how often the wait looks at the child between callbacks

void CloseFd(int &fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// An end by signal is moved up by 128: SIGTERM, number 15, gives 143. A status that is neither an
// exit nor a signal gives 255.
int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 255;
}
} // namespace

std::string ResolveCutProgramPath(const std::string &path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.find('/') != std::string::npos || fs::exists(path, ec)) return path;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return path;
    fs::path beside = self.parent_path() / path;
    if (fs::exists(beside, ec)) return beside.string();
    if (path == kDefaultCutProgram) {
        fs::path ours = self.parent_path() / "cutexec";
        if (fs::exists(ours, ec)) return ours.string();
    }
    // Found nowhere: the bare name goes back as it is and execve, which searches no PATH, reports
    // the failure.
    return path;
}

void ProcessCutLauncher::ShareSimulatedMachine(SimMachine *machine, const std::string &path) {
    if (!machine) {
        handOver_ = {};
        return;
    }
    // The closures keep the bare pointer, so the machine must outlive them or be shared anew
    // before the next start.
    handOver_.give = [machine, path] {
        std::string ignored;
        return machine->SaveState(path, ignored);
    };
    handOver_.take = [machine, path] {
        std::string ignored;
        return machine->LoadState(path, ignored);
    };
    handOver_.environment = {std::string(kSimStateVariable) + "=" + path};
}

void ProcessCutLauncher::SharePrinterPorts(PpdevPortBus *bus,
                                           const std::vector<std::string> &paths) {
    if (!bus) {
        handOver_ = {};
        return;
    }
    handOver_.give = [bus] {
        bus->CloseAll();
        return true;
    };
    handOver_.take = [bus, paths] {
        std::string ignored;
        return bus->Open(paths, ignored);
    };
    // A state-file entry left by an earlier simulated hand-over must not reach the child.
    handOver_.environment.clear();
}

ProcessCutLauncher::~ProcessCutLauncher() {
    CloseCallback(0, 0);
    UnmapBlock();
}

bool ProcessCutLauncher::MapBlock(std::string &addressText) {
    if (!memory_.Create()) return false;
    addressText = std::to_string(memory_.Fd());
    return true;
}

bool ProcessCutLauncher::OpenCallback(uint16_t &segment, uint16_t &offset) {
    int fds[2];
    // SOCK_SEQPACKET keeps packet borders: one recv gives one whole frame, which the exact size
    // checks rely on.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) return false;
    // The child learns its descriptor from the block's 16-bit segment, so a number above 65535
    // cannot be handed over.
    if (fds[1] > 0xFFFF) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    programEnd_ = fds[0];
    childEnd_ = fds[1];
    segment = static_cast<uint16_t>(childEnd_);
    offset = 0;
    return true;
}

void ProcessCutLauncher::CloseCallback(uint16_t, uint16_t) {
    CloseFd(programEnd_);
    CloseFd(childEnd_);
}

void ProcessCutLauncher::UnmapBlock() {
    memory_.Close();
}

namespace {
volatile sig_atomic_t runningCutProgram = 0;
} // namespace

pid_t RunningCutProgram() {
    return static_cast<pid_t>(runningCutProgram);
}

uint16_t ServeCallbackRequest(const uint8_t *request, size_t size, CutBlockMemory &memory,
                              CutSharedBlock &block, const std::function<void()> &serve) {
    uint16_t function = 0;
    uint16_t status = CheckCallbackRequest(request, size, function);
    if (status != CALLBACK_DONE) return status;
    // A block the child left damaged is refused like a damaged request: nothing of it reaches
    // the machine.
    CutSharedBlock received = block;
    if (!memory.Load(received)) return CALLBACK_MALFORMED;
    block = received;
    serve();
    // Stored before the caller sends the answer, so the child finds the result in the block as
    // soon as its wait ends.
    memory.Store(block);
    return CALLBACK_DONE;
}

// The wish is kept in stopWanted_, since stopRequest_ may report a key press just once; later
// rounds only check whether it may go out. Without a callback socket there is no first callback to
// wait for and the signal goes at once. A failed kill leaves stopSent_ false, so the next round
// tries again.
void ProcessCutLauncher::PassOnStopRequest() {
    if (stopSent_ || !child_ || !stopRequest_) return;
    if (!stopWanted_) stopWanted_ = stopRequest_();
    if (!stopWanted_) return;
    if (programEnd_ >= 0 && !calledBack_ && MonotonicMs() - startedMs_ < kFirstCallbackGraceMs)
        return;
    stopSent_ = kill(child_, SIGTERM) == 0;
}

void ProcessCutLauncher::ServeOne(CutSharedBlock &block, const std::function<void()> &serve) {
    uint8_t request[kCallbackFrameSize + 1];
    ssize_t got = recv(programEnd_, request, sizeof request, MSG_DONTWAIT);
    if (got <= 0) return;
    // Read before the frame is checked, because the answer echoes the number even of a refused
    // request. The low byte comes first: bytes 3 and 0 give function 3.
    uint16_t function = got >= 8 ? static_cast<uint16_t>(request[6] | (request[7] << 8)) : 0;
    uint16_t status = ServeCallbackRequest(request, static_cast<size_t>(got), memory_, block, [&] {
        // The machine comes back from the child for the callback and goes back after it. A
        // child that takes keep-alives hears from the long waits of the callback.
        if (function == CALLBACK_UPDATE_LIVE) KeepAliveChannel(programEnd_, function);
        if (handOver_.take) handOver_.take();
        serve();
        if (handOver_.give) handOver_.give();
        // Ends the keep-alives before the real answer goes out, so that the answer is the last
        // frame of this request.
        KeepAliveChannel(-1, 0);
    });
    if (status == CALLBACK_DONE) {
        // Marked before PassOnStopRequest, so a stop held back for the first callback goes out
        // now, while the child still waits for this answer.
        calledBack_ = true;
        if (observer_) observer_();
        PassOnStopRequest();
    } else {
        ++refused_;
    }
    CallbackFrame answer = EncodeCallbackAnswer(status, function);
    send(programEnd_, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

int ProcessCutLauncher::StartAndWait(const std::string &path, const std::vector<std::string> &argv,
                                     CutSharedBlock &block, const std::function<void()> &serve,
                                     int &error) {
    error = 0;
    memory_.Store(block);
    if (handOver_.give && !handOver_.give()) {
        // A give that fails with errno at 0 is reported as EIO, since 0 would read as no error.
        // Take follows even a failed give, which may have let go of part of the machine.
        error = errno ? errno : EIO;
        if (handOver_.take) handOver_.take();
        return CUT_EXIT_NOT_STARTED;
    }
    std::string program = ResolveCutProgramPath(path);

    // Everything the child needs is built before the fork: after it only async-signal-safe
    // calls are allowed.
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char **e = environ; *e; ++e) {
        // An inherited state-file entry is dropped, so the child sees the one from handOver_ or
        // none. The test for the equals sign keeps longer names that merely begin alike.
        if (std::strncmp(*e, kSimStateVariable, std::strlen(kSimStateVariable)) == 0 &&
            (*e)[std::strlen(kSimStateVariable)] == '=') {
            continue;
        }
        envStrings.emplace_back(*e);
    }
    for (const std::string &e : handOver_.environment)
        envStrings.push_back(e);
    std::vector<char *> env;
    // The pointers lead into envStrings, which must not change from here until the exec.
    for (std::string &e : envStrings)
        env.push_back(e.data());
    env.push_back(nullptr);

    // The exec's failure comes back through this pipe; it closes unread when the exec worked.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = errno;
        if (handOver_.take) handOver_.take();
        return CUT_EXIT_NOT_STARTED;
    }
    int blockFd = memory_.Fd();
    int callbackFd = childEnd_;
    pid_t pid = fork();
    if (pid < 0) {
        error = errno;
        close(report[0]);
        close(report[1]);
        if (handOver_.take) handOver_.take();
        return CUT_EXIT_NOT_STARTED;
    }
    if (pid == 0) {
        // The child works on its own copy of the descriptor table, so in the program both
        // descriptors stay closed on exec.
        fcntl(blockFd, F_SETFD, 0);
        if (callbackFd >= 0) fcntl(callbackFd, F_SETFD, 0);
        execve(program.c_str(), args.data(), env.data());
        int e = errno;
        ssize_t ignored = write(report[1], &e, sizeof e);
        (void)ignored;
        // _exit skips the exit handlers and stream buffers copied from the program, which are not
        // the child's to run or flush.
        _exit(127);
    }
    // With the program's own write end still open, the read below would not see the end of the
    // pipe after a successful exec.
    close(report[1]);
    int childErrno = 0;
    ssize_t got;
    do {
        got = read(report[0], &childErrno, sizeof childErrno);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // A whole int means that the exec failed. The child is already on its way out and is reaped
    // here, so that no zombie stays behind.
    if (got == static_cast<ssize_t>(sizeof childErrno)) {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        error = childErrno;
        if (handOver_.take) handOver_.take();
        return CUT_EXIT_NOT_STARTED;
    }

    child_ = pid;
    runningCutProgram = pid;
    stopSent_ = false;
    stopWanted_ = false;
    calledBack_ = false;
    startedMs_ = MonotonicMs();
    int status = 0;
    for (;;) {
        PassOnStopRequest();
        // The program still holds its own copy of the child's socket end, so the child's death
        // does not show on the channel; waitpid is what notices it.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) {
            // Shaped like a wait status, so ExitCodeOf turns it into 255.
            status = 255 << 8;
            break;
        }
        if (programEnd_ < 0) {
            pollfd none{};
            poll(&none, 0, kPollMs);
            continue;
        }
        pollfd channel{programEnd_, POLLIN, 0};
        // The timeout bounds how late a stop or the child's end is noticed when no request comes
        // in.
        int ready = poll(&channel, 1, kPollMs);
        if (ready > 0 && (channel.revents & POLLIN)) ServeOne(block, serve);
    }
    runningCutProgram = 0;
    child_ = 0;
    // Drain nothing: the child waited for every answer, so no request is left behind.
    CutSharedBlock last = block;
    // If the child left a block that does not decode, the state of the last served callback
    // stands.
    if (memory_.Load(last)) block = last;
    if (handOver_.take) handOver_.take();
    return ExitCodeOf(status);
}
