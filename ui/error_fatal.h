// The program's last lines of defence: the fatal ends and the floating-point error hook.
//
// A divide error (SIGFPE) or a protection fault (SIGSEGV, SIGBUS) is caught by a handler that
// only records the fault and leaves by siglongjmp to the frame of RunWithFaultGuard, which then
// shows message 100 or 102 and ends the program with exit code 1; returning from the handler
// would run the faulting instruction again. A second fault while that message is up ends the
// program at once, also with exit code 1. Every other signal whose default action ends the
// process (SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGPIPE, SIGALRM, SIGTERM, SIGXFSZ, the user and
// real-time signals and the rest), std::terminate and the Ctrl-Break exit end it too. Every one
// of these ends first switches the heat and the drives off (FatalMachineStop), by a short path
// that allocates nothing. The job-control stops (SIGTSTP, SIGTTIN, SIGTTOU) switch the heat and
// the drives off by the same FatalMachineStop, tell a running external cut program to stop (as
// Esc does) and then stop the process; after SIGCONT the program goes on with the heat off and
// the move under way ended as by Esc. SIGSTOP cannot be caught: the external cut program's
// silence bound covers a program stopped by it during a cut.
#pragma once

#include <cstdint>

#include "platform/dos/math_error.h"

// Exit codes of the fatal ends.
inline constexpr int kFaultExitCode = 1;
// The out-of-memory end reports a failure, so it does not end with 0.
inline constexpr int kOutOfMemoryExitCode = 2;
// The ending signals and Ctrl-Break end with 128 + the signal number, as a shell expects;
// std::terminate ends as SIGABRT does.
inline constexpr int kSignalExitBase = 128;

// Messages of the fatal ends.
inline constexpr int MSG_DIVIDE_ERROR = 100;
inline constexpr int MSG_MATH_ERROR = 101;
inline constexpr int MSG_PROTECTION_FAULT = 102;

// Fault state: 100 after a divide error, 102 after a protection fault; 1 while the fatal message
// is on screen; the registers of the faulting code (low 16 bits where the machine has more).
extern volatile int16_t faultKind;
extern volatile int16_t inFatalMessage;
enum FaultRegister {
    FR_AX,
    FR_BX,
    FR_CX,
    FR_DX,
    FR_SI,
    FR_DI,
    FR_BP,
    FR_SP,
    FR_DS,
    FR_ES,
    FR_SS,
    FR_CS,
    FR_IP,
    FR_FLAGS,
    FR_COUNT
};
extern volatile uint16_t faultRegisters[FR_COUNT];

// Heat off at the controller and through the heat-off outputs, drives off, every motion loop
// told to stop. Safe to call from a signal handler and more than once (later calls do nothing).
void FatalMachineStop();
// Lets FatalMachineStop work again (tests run several fatal paths in one process).
void ResetFatalMachineStop();

// Called right before every fatal end with its exit code, after the machine was stopped; a
// supervisor (a test, a log) may look at the state there. Null by default.
extern void (*fatalExitObserverForTest)(int exitCode);
// Called in a job-control stop's handler after the machine was stopped, before the process
// stops. Null by default.
extern void (*jobStopObserverForTest)(int signal);
// Stops the machine, tells the observer and ends the process at once with the code.
[[noreturn]] void FatalEnd(int exitCode);

// Installs the handlers of divide errors, protection faults and the ending signals (on a stack
// of their own, so that a stack overflow is caught too) and the terminate handler. Without a
// RunWithFaultGuard frame a fault ends the program at once.
void InstallFaultHandlers();
void RemoveFaultHandlers();

// Runs body with the fault guard: a fault inside it shows its message and ends the program with
// exit code 1. Returns what body returned.
int RunWithFaultGuard(int (*body)());

// Shows the fault's message and ends the program (what the guard does after a fault).
[[noreturn]] void FatalErrorExit();
// A second fault while the fatal message was up.
[[noreturn]] void FatalErrorAbort();

// The end taken on Ctrl-Break: the machine stops and the program ends.
[[noreturn]] void CtrlBreakExit();

extern const char *const mathErrorNames[8];
// Shows message 101 and returns 1: the error is taken as handled and the computation goes on
// with retval.
int MathErrorHook(const MathErrorRecord &record);
