// DOS-style file handles: open, create, read, write, seek, duplicate and close on a handle whose
// position is explicit (DosTell/DosSeek), plus reads and writes at a given position.
//
// Every call that fails with an error DOS would have raised as a critical error (a drive that is
// not ready, a read or write fault, a write-protected medium) records it in the critical-error
// state (critical_error.h) with the drive of the handle's path, then fails as DOS does once its
// handler answered "fail". Other failures (no such file, disk full) only fail.
#pragma once

#include <cstdint>

// Open modes of DosOpen.
enum : int {
    DOS_OPEN_READ = 0,      // read only
    DOS_OPEN_WRITE = 1,     // write only
    DOS_OPEN_READWRITE = 2, // read and write
};

// Origins of DosSeek, as DOS numbers them.
enum : int {
    DOS_SEEK_SET = 0,
    DOS_SEEK_CUR = 1,
    DOS_SEEK_END = 2,
};

// Opens an existing file; the handle, or -1.
int DosOpen(const char *path, int mode);
// Creates a file or truncates an existing one, open for reading and writing; the handle, or -1.
int DosCreate(const char *path);
// Closes the handle; 0, or -1 when the close reported an error.
int DosClose(int handle);
// A second handle on the same open file, sharing its position; -1 on failure.
int DosDup(int handle);

// Reads up to n bytes at the handle's position; the count read (0 at the end), -1 on error.
int32_t DosRead(int handle, void *buffer, int32_t n);
// Writes n bytes at the handle's position; the count written (less when the disk is full), -1
// on error.
int32_t DosWrite(int handle, const void *buffer, int32_t n);
// The same at an explicit position; the handle's own position does not move.
int32_t DosReadAt(int handle, int32_t position, void *buffer, int32_t n);
int32_t DosWriteAt(int handle, int32_t position, const void *buffer, int32_t n);
// Moves the position; the new absolute position, or -1.
int32_t DosSeek(int handle, int32_t offset, int origin);
// The current absolute position, or -1.
int32_t DosTell(int handle);
// Writes what the system holds for the file through to the medium; 0, or -1.
int DosCommit(int handle);
// Starts writing the given bytes of the file to the medium and returns at once, so that a later
// DosCommit waits for less. A hint only: it commits nothing and reports nothing.
void DosStartWriteBack(int handle, int32_t position, int32_t n);

// 0, or -1 (the target of DosRename is replaced when it exists).
int DosDelete(const char *path);
int DosRename(const char *from, const char *to);

// The DOS drive number (0 = A) of a path: its "X:" prefix, else the current drive, which is C
// here since the file system has no drives.
uint8_t DosPathDrive(const char *path);

// Test seam for disk errors: after `bytes` further bytes have been written (through DosWrite or
// DosWriteAt), every write fails with the given errno until the fault is cleared with bytes < 0.
// A fault of ENOSPC behaves like a full disk (short write); EIO like a write fault.
void DosInjectWriteFault(int32_t bytes, int error);
