// The operator's side of a DOS critical error: the message for the recorded error code with the
// drive letter, answered with retry or not.
#pragma once

#include <cstdint>

// Message numbers indexed by the DOS critical-error code.
extern const int16_t criticalErrorMessages[16];

// Shows the message of the recorded critical error with 'A' + the recorded drive; the answer
// (ANSWER_RETRY asks to repeat the operation).
int16_t CriticalErrorPrompt();
