// The critical-error prompt.
#include "ui/critical_error_prompt.h"

#include "platform/dos/critical_error.h"
#include "ui/message.h"

const int16_t criticalErrorMessages[16] = {33, 34, 35, 36, 37, 38, 39, 40,
                                           41, 42, 43, 44, 45, 46, 46, 47};

int16_t CriticalErrorPrompt() {
    uint8_t code = criticalErrorCode;
    // Codes above 15 do not exist in DOS; they are shown as a general failure.
    int16_t message = criticalErrorMessages[code < 16 ? int(code) : int(DOS_CE_GENERAL_FAILURE)];
    return MY_ERROR_SYSTEM::ReportError(messageSystem, message, int('A' + criticalErrorDrive));
}
