// The fatal ends: fault handlers, their messages, the signal ends and the floating-point hook.
//
// The handlers do no more than record and jump: they write the fault fields and leave by
// siglongjmp to the guard's frame, with the signal mask restored, so that a second fault is
// caught again and ends the program at once.
#include "ui/error_fatal.h"

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <ucontext.h>
#include <unistd.h>

#include "machine/cut_launcher.h"
#include "machine/hw.h"
#include "machine/io_manager.h"
#include "machine/j8_hw.h"
#include "machine/shared_data.h"
#include "ui/message.h"

volatile int16_t faultKind = 0;
volatile int16_t inFatalMessage = 0;
volatile uint16_t faultRegisters[FR_COUNT] = {};
void (*fatalExitObserverForTest)(int exitCode) = nullptr;
void (*jobStopObserverForTest)(int signal) = nullptr;

const char *const mathErrorNames[8] = {"",          "DOMAIN", "SING",  "OVERFLOW",
                                       "UNDERFLOW", "TLOSS",  "PLOSS", "STACKFAULT"};

namespace {

volatile sig_atomic_t machineStopped = 0;
sigjmp_buf guardFrame;
volatile sig_atomic_t guardActive = 0;
bool handlersInstalled = false;
struct sigaction savedActions[NSIG];
std::terminate_handler savedTerminate = nullptr;
// The faults the guard shows a message for; every other signal whose default action ends the
// process ends it here at once.
constexpr int kFaultSignals[] = {SIGFPE, SIGSEGV, SIGBUS};
constexpr int kEndingSignals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGUSR1,
                                  SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
                                  SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
// The job-control stops (Ctrl+Z, a background read or write of the terminal) would stop the
// process with the wire hot: they stop the machine first, then the process; after SIGCONT the
// program goes on with the heat off, the move under way ended as by Esc. SIGSTOP cannot be
// caught: a program stopped by it keeps the machine as it was; the external cut program takes
// the machine back after its silence bound during a cut.
constexpr int kJobStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
struct sigaction savedStopActions[std::size(kJobStopSignals)];
bool IsFaultSignal(int signal) {
    for (int s : kFaultSignals)
        if (s == signal) return true;
    return false;
}
// Every signal the handlers take: the two lists and the real-time signals.
template <typename F> void ForEachHandledSignal(F f) {
    for (int s : kFaultSignals)
        f(s);
    for (int s : kEndingSignals)
        f(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        f(s);
}

[[noreturn]] void TerminateHandler() {
    // An exception nobody caught, or std::terminate called: the end of an abort.
    FatalEnd(kSignalExitBase + SIGABRT);
}
// The handlers' own stack, so that a fault by stack overflow can still be handled.
alignas(16) char alternateStack[64 * 1024];

void RecordRegisters(void *context) {
    for (int i = 0; i < FR_COUNT; i++)
        faultRegisters[i] = 0;
#if defined(__x86_64__)
    const auto *uc = static_cast<const ucontext_t *>(context);
    const greg_t *g = uc->uc_mcontext.gregs;
    faultRegisters[FR_AX] = uint16_t(g[REG_RAX]);
    faultRegisters[FR_BX] = uint16_t(g[REG_RBX]);
    faultRegisters[FR_CX] = uint16_t(g[REG_RCX]);
    faultRegisters[FR_DX] = uint16_t(g[REG_RDX]);
    faultRegisters[FR_SI] = uint16_t(g[REG_RSI]);
    faultRegisters[FR_DI] = uint16_t(g[REG_RDI]);
    faultRegisters[FR_BP] = uint16_t(g[REG_RBP]);
    faultRegisters[FR_SP] = uint16_t(g[REG_RSP]);
    faultRegisters[FR_CS] = uint16_t(g[REG_CSGSFS]);
    faultRegisters[FR_SS] = uint16_t(uint64_t(g[REG_CSGSFS]) >> 48);
    faultRegisters[FR_IP] = uint16_t(g[REG_RIP]);
    faultRegisters[FR_FLAGS] = uint16_t(g[REG_EFL]);
#else
    (void)context;
#endif
}

void FaultHandler(int signal, siginfo_t *, void *context) {
    if (!IsFaultSignal(signal)) FatalEnd(kSignalExitBase + signal);
    if (inFatalMessage || !guardActive) FatalErrorAbort();
    if (signal == SIGFPE) {
        faultKind = MSG_DIVIDE_ERROR;
    } else {
        RecordRegisters(context);
        faultKind = MSG_PROTECTION_FAULT;
    }
    siglongjmp(guardFrame, 1);
}

void JobStopHandler(int signal) {
    const int savedErrno = errno;
    const bool stoppedBefore = machineStopped;
    FatalMachineStop();
    if (jobStopObserverForTest) jobStopObserverForTest(signal);
    // The external cut program holds the machine during a cut: it is told to stop as by Esc
    // (heat off, resume point, interrupted) rather than left to find the program silent.
    if (pid_t cutProgram = RunningCutProgram()) kill(cutProgram, SIGTERM);
    kill(getpid(), SIGSTOP);
    // Continued: a later end stops the machine again, whatever the operator switched on since.
    if (!stoppedBefore) machineStopped = 0;
    errno = savedErrno;
}

} // namespace

void FatalMachineStop() {
    if (machineStopped) return;
    machineStopped = 1;
    RunStateSet(RUN_STOP);
    if (HW *hw = machineObject) {
        // Heat off at the controller, retried a few times but never asking the operator.
        if (!RunStateHas(RUN_SIMULATION))
            for (int i = 0; i < 5 * kHeatOffRounds; i++)
                if (hw->SendCommand0(CONTROLLER_1)) break;
        // The heat-off outputs are the second way the wire is switched off.
        if (IO_Manager *io = ioManager) {
            io->ready = 1;
            io->descriptors[OUT_HEAT_OFF].active = 0;
            io->RunOutputFunction(OUT_HEAT_OFF);
        }
        hw->DisableDrives();
        hw->heatValueOn = 0;
    }
    RunStateClear(RUN_HEAT_ON);
}

void ResetFatalMachineStop() {
    machineStopped = 0;
}

void FatalEnd(int exitCode) {
    FatalMachineStop();
    if (fatalExitObserverForTest) fatalExitObserverForTest(exitCode);
    _exit(exitCode);
}

void InstallFaultHandlers() {
    if (handlersInstalled) return;
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = FaultHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // A handler does not block the other signals: a second one while the machine is being
    // stopped finds the stop done and ends the program as well.
    ForEachHandledSignal([&](int s) { sigaction(s, &action, &savedActions[s]); });
    struct sigaction stop {};
    stop.sa_handler = JobStopHandler;
    stop.sa_flags = SA_ONSTACK | SA_RESTART;
    sigemptyset(&stop.sa_mask);
    for (size_t i = 0; i < std::size(kJobStopSignals); ++i)
        sigaction(kJobStopSignals[i], &stop, &savedStopActions[i]);
    savedTerminate = std::set_terminate(TerminateHandler);
    handlersInstalled = true;
}

void RemoveFaultHandlers() {
    if (!handlersInstalled) return;
    ForEachHandledSignal([](int s) { sigaction(s, &savedActions[s], nullptr); });
    for (size_t i = 0; i < std::size(kJobStopSignals); ++i)
        sigaction(kJobStopSignals[i], &savedStopActions[i], nullptr);
    std::set_terminate(savedTerminate);
    handlersInstalled = false;
}

int RunWithFaultGuard(int (*body)()) {
    InstallFaultHandlers();
    if (sigsetjmp(guardFrame, 1)) {
        guardActive = 0;
        FatalErrorExit();
    }
    guardActive = 1;
    int result = body();
    guardActive = 0;
    return result;
}

void FatalErrorExit() {
    // The wire goes cold before the operator reads the message.
    FatalMachineStop();
    inFatalMessage = 1;
    if (faultKind == MSG_DIVIDE_ERROR) {
        MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_DIVIDE_ERROR);
    } else {
        const volatile uint16_t *r = faultRegisters;
        MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_PROTECTION_FAULT, r[FR_CS], r[FR_IP],
                                     r[FR_AX], r[FR_BX], r[FR_CX], r[FR_DX], r[FR_SI], r[FR_DI],
                                     r[FR_BP], r[FR_SP], r[FR_DS], r[FR_ES], r[FR_SS], r[FR_CS],
                                     r[FR_FLAGS]);
    }
    inFatalMessage = 0;
    FatalEnd(kFaultExitCode);
}

void FatalErrorAbort() {
    FatalEnd(kFaultExitCode);
}

void CtrlBreakExit() {
    FatalEnd(kSignalExitBase + SIGINT);
}

int MathErrorHook(const MathErrorRecord &record) {
    const char *kind = record.kind >= 1 && record.kind <= 7 ? mathErrorNames[record.kind] : "?";
    MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_MATH_ERROR, kind,
                                 record.name ? record.name : "?", record.arg1, record.arg2,
                                 record.retval);
    return 1;
}
