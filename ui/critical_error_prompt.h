// The operator's side of a DOS critical error: the message for the recorded error code with the
// drive letter, answered with retry or not, and the retry protocol every file operation that
// can raise one follows.
#pragma once

#include <cstdint>

#include "platform/dos/critical_error.h"
#include "ui/message.h"

// Message numbers indexed by the DOS critical-error code.
extern const int16_t criticalErrorMessages[16];
// Shown for a code beyond the table: an unknown device error, with the drive letter.
inline constexpr int16_t MSG_UNKNOWN_DEVICE_ERROR = 48;

// Shows the message of the recorded critical error with 'A' + the recorded drive; the answer
// (ANSWER_RETRY asks to repeat the operation).
int16_t CriticalErrorPrompt();

// The protocol: clear criticalErrorFlag, do the operation; when the flag is then set, ask with
// CriticalErrorPrompt and do the whole operation again while the answer is ANSWER_RETRY. On any
// other answer the operation's own failure result stands.
template <class Operation> auto RetryOnCriticalError(Operation operation) -> decltype(operation()) {
    for (;;) {
        criticalErrorFlag = 0;
        auto result = operation();
        if (!criticalErrorFlag || CriticalErrorPrompt() != ANSWER_RETRY) return result;
    }
}

// The critical-error handler of the program. Here the file layer plays the DOS interrupt: it
// records the error state (platform/dos/critical_error.h) and the operation fails, so installing
// means taking over the prompt from the system; removing gives it back. Both may be called more
// than once.
void InstallCriticalErrorHandler();
void RemoveCriticalErrorHandler();
bool CriticalErrorHandlerInstalled();
