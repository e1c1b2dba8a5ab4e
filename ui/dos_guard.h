// The start-up guard DOS: the first static object of the program and among the last to go. It
// holds back 32 KB for the out-of-memory path, makes that path the allocation-failure handler,
// installs the critical-error handler and records the start drive and directory; at exit it
// undoes all of it.
#pragma once

#include <cstdint>

class DOS {
public:
    DOS();
    ~DOS();
    DOS(const DOS &) = delete;
    DOS &operator=(const DOS &) = delete;
};

inline constexpr int kMemoryReserveSize = 32768;

// The block held back for the out-of-memory path; null once released.
extern void *memoryReserve;
// The drive current at start (0 = A; the file system has no drives, so it is C) and the full
// directory in DOS form ("C:\..."), cut to 80 characters with the terminator.
extern int16_t startDrive;
extern char startDirectory[80];

// Frees the reserve (when still held); the out-of-memory path's first step.
void ReleaseMemoryReserve();
// Goes back to the start directory; 0, or -1 when it is gone.
int RestoreStartDirectory();
