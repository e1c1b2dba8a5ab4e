// Critical-error state and the mapping of system errors to DOS critical-error codes.
#include "platform/dos/critical_error.h"

#include <cerrno>

// Translates errno values into DOS critical-error codes and keeps the latest error in three
// globals. DosRecordErrno passes only errors that have such a code on to DosRecordCriticalError.
volatile int16_t criticalErrorFlag = 0;
volatile uint8_t criticalErrorDrive = 0;
volatile uint8_t criticalErrorCode = 0;

int DosCriticalErrorCode(int error, bool writing) {
    switch (error) {
    case EROFS:
        return DOS_CE_WRITE_PROTECT;
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
        return DOS_CE_NOT_READY;
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE:
        return DOS_CE_UNKNOWN_MEDIA;
#endif
    case EIO:
        return writing ? DOS_CE_WRITE_FAULT : DOS_CE_READ_FAULT;
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
        return DOS_CE_GENERAL_FAILURE;
    default:
        return -1;
    }
}

void DosRecordCriticalError(uint8_t code, uint8_t drive) {
    criticalErrorDrive = drive;
    criticalErrorCode = code;
    // Set last, so that whoever sees the flag finds drive and code already stored.
    criticalErrorFlag = 1;
}

bool DosRecordErrno(int error, bool writing, uint8_t drive) {
    int code = DosCriticalErrorCode(error, writing);
    // Tested as an int before the cast: 0 is a valid code, and -1 would become 255.
    if (code < 0) return false;
    DosRecordCriticalError(uint8_t(code), drive);
    return true;
}
