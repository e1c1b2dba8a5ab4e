// Emulation of the DOS critical-error interrupt: the state its handler records.
//
// Under DOS the handler only sets these fields and answers "fail", so the DOS call returns an
// error to its caller, which then asks the operator (CriticalErrorPrompt) and may retry. Here
// the file layer calls DosRecordCriticalError when the system reports an errno that DOS would
// have raised as a critical error.
#pragma once

#include <cstdint>

extern volatile int16_t criticalErrorFlag;  // 1 after a critical error; callers clear it
extern volatile uint8_t criticalErrorDrive; // drive number, 0 = A
extern volatile uint8_t criticalErrorCode;  // DOS critical-error code, below

// DOS critical-error codes.
enum : uint8_t {
    DOS_CE_WRITE_PROTECT = 0,
    DOS_CE_UNKNOWN_UNIT = 1,
    DOS_CE_NOT_READY = 2,
    DOS_CE_UNKNOWN_COMMAND = 3,
    DOS_CE_DATA_ERROR = 4,
    DOS_CE_BAD_REQUEST = 5,
    DOS_CE_SEEK_ERROR = 6,
    DOS_CE_UNKNOWN_MEDIA = 7,
    DOS_CE_SECTOR_NOT_FOUND = 8,
    DOS_CE_OUT_OF_PAPER = 9,
    DOS_CE_WRITE_FAULT = 10,
    DOS_CE_READ_FAULT = 11,
    DOS_CE_GENERAL_FAILURE = 12,
    DOS_CE_SHARING_VIOLATION = 13,
    DOS_CE_LOCK_VIOLATION = 14,
    DOS_CE_INVALID_DISK_CHANGE = 15,
};

// The critical-error code DOS would have raised for an errno, or -1 when the error is an
// ordinary failure (no such file, access denied, disk full). `writing` tells a write fault
// from a read fault.
int DosCriticalErrorCode(int error, bool writing);

// What the handler does: flag = 1, drive and code recorded.
void DosRecordCriticalError(uint8_t code, uint8_t drive);

// Records the critical error that belongs to errno, if any; true when one was recorded.
bool DosRecordErrno(int error, bool writing, uint8_t drive);
