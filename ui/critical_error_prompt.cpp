// The critical-error prompt and the handler's installation.
#include "ui/critical_error_prompt.h"

// Turns the recorded critical-error code and drive into a message the operator answers, and keeps
// the flag that tells whether the handler is installed; codes 13 and 14 share message 46.
const int16_t criticalErrorMessages[16] = {33, 34, 35, 36, 37, 38, 39, 40,
                                           41, 42, 43, 44, 45, 46, 46, 47};

namespace {
bool installed = false;
}

int16_t CriticalErrorPrompt() {
    uint8_t code = criticalErrorCode;
    // The test keeps codes from 16 up out of the table; drive 2 is shown as 'C'.
    int16_t message = code < 16 ? criticalErrorMessages[code] : MSG_UNKNOWN_DEVICE_ERROR;
    return MY_ERROR_SYSTEM::ReportError(messageSystem, message, int('A' + criticalErrorDrive));
}

void InstallCriticalErrorHandler() {
    installed = true;
}

void RemoveCriticalErrorHandler() {
    installed = false;
}

bool CriticalErrorHandlerInstalled() {
    return installed;
}
