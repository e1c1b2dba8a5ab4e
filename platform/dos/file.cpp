// DOS-style file handles over POSIX descriptors.
#include "platform/dos/file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <unordered_map>

#include "platform/dos/critical_error.h"
#include "platform/dos/directory.h"

namespace {

constexpr uint8_t kCurrentDrive = 2; // C:

// The drive each open handle's path lies on, for the critical-error record. Never destroyed,
// so that files can still be written by exit handlers.
std::unordered_map<int, uint8_t> &HandleDrives() {
    static auto *drives = new std::unordered_map<int, uint8_t>;
    return *drives;
}

uint8_t DriveOf(int handle) {
    auto it = HandleDrives().find(handle);
    return it == HandleDrives().end() ? kCurrentDrive : it->second;
}

// The host path of a DOS path. A path with a drive or a backslash goes through the drive table
// (directory.h); plain names and host paths name an existing file of their folder in any case,
// so that a file is always written under the name it was found by.
std::string HostPath(const char *path) {
    bool dos = (path[0] && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) ||
               std::strchr(path, '\\');
    if (!dos) return DosHostName(path);
    return DosHostPath(path); // empty for such a drive: the system call fails with ENOENT
}

int32_t faultBudget = -1;
int faultErrno = 0;

// How many of n bytes the injected fault lets through; -1 (with errno set) when none.
int32_t FaultAllowance(int32_t n) {
    if (faultBudget < 0) return n;
    if (faultBudget == 0) {
        errno = faultErrno;
        return -1;
    }
    return n < faultBudget ? n : faultBudget;
}

void FaultConsume(int32_t written) {
    if (faultBudget > 0 && written > 0)
        faultBudget -= written < faultBudget ? written : faultBudget;
}

int Remember(int fd, const char *path) {
    if (fd >= 0) HandleDrives()[fd] = DosPathDrive(path);
    return fd;
}

// Fails as DOS does: records a critical error when the errno is one, returns -1.
int Fail(int handle, bool writing) {
    DosRecordErrno(errno, writing, DriveOf(handle));
    return -1;
}

// The part of a write of n bytes that the injected fault lets through; -1 when none.
int32_t WriteAllowed(int handle, int32_t n) {
    int32_t allowed = FaultAllowance(n);
    if (allowed < 0) Fail(handle, true);
    return allowed;
}

} // namespace

uint8_t DosPathDrive(const char *path) {
    if (path && path[0] && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return uint8_t(std::toupper(static_cast<unsigned char>(path[0])) - 'A');
    return kCurrentDrive;
}

int DosOpen(const char *path, int mode) {
    if (DosPathNotReady(path)) return -1;
    int flags = mode == DOS_OPEN_WRITE ? O_WRONLY : mode == DOS_OPEN_READWRITE ? O_RDWR : O_RDONLY;
    int fd = ::open(HostPath(path).c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        DosRecordErrno(errno, mode != DOS_OPEN_READ, DosPathDrive(path));
        return -1;
    }
    return Remember(fd, path);
}

int DosCreate(const char *path) {
    if (DosPathNotReady(path)) return -1;
    int fd = ::open(HostPath(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        DosRecordErrno(errno, true, DosPathDrive(path));
        return -1;
    }
    return Remember(fd, path);
}

int DosClose(int handle) {
    uint8_t drive = DriveOf(handle);
    HandleDrives().erase(handle);
    if (::close(handle) != 0) {
        DosRecordErrno(errno, true, drive);
        return -1;
    }
    return 0;
}

int DosDup(int handle) {
    int fd = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return Fail(handle, false);
    HandleDrives()[fd] = DriveOf(handle);
    return fd;
}

int32_t DosRead(int handle, void *buffer, int32_t n) {
    if (n < 0) return -1;
    ssize_t got;
    do
        got = ::read(handle, buffer, size_t(n));
    while (got < 0 && errno == EINTR);
    return got < 0 ? Fail(handle, false) : int32_t(got);
}

int32_t DosReadAt(int handle, int32_t position, void *buffer, int32_t n) {
    if (n < 0 || position < 0) return -1;
    ssize_t got;
    do
        got = ::pread(handle, buffer, size_t(n), off_t(position));
    while (got < 0 && errno == EINTR);
    return got < 0 ? Fail(handle, false) : int32_t(got);
}

int32_t DosWrite(int handle, const void *buffer, int32_t n) {
    if (n < 0) return -1;
    int32_t allowed = WriteAllowed(handle, n);
    if (allowed < 0) return -1;
    ssize_t put;
    do
        put = ::write(handle, buffer, size_t(allowed));
    while (put < 0 && errno == EINTR);
    if (put < 0) return Fail(handle, true);
    FaultConsume(int32_t(put));
    return int32_t(put);
}

int32_t DosWriteAt(int handle, int32_t position, const void *buffer, int32_t n) {
    if (n < 0 || position < 0) return -1;
    int32_t allowed = WriteAllowed(handle, n);
    if (allowed < 0) return -1;
    ssize_t put;
    do
        put = ::pwrite(handle, buffer, size_t(allowed), off_t(position));
    while (put < 0 && errno == EINTR);
    if (put < 0) return Fail(handle, true);
    FaultConsume(int32_t(put));
    return int32_t(put);
}

int32_t DosSeek(int handle, int32_t offset, int origin) {
    int whence = origin == DOS_SEEK_CUR ? SEEK_CUR : origin == DOS_SEEK_END ? SEEK_END : SEEK_SET;
    off_t pos = ::lseek(handle, off_t(offset), whence);
    if (pos < 0) return Fail(handle, false);
    if (pos > INT32_MAX) return -1;
    return int32_t(pos);
}

int32_t DosTell(int handle) {
    return DosSeek(handle, 0, DOS_SEEK_CUR);
}

int DosCommit(int handle) {
    if (::fsync(handle) != 0 && errno != EINVAL && errno != EROFS) return Fail(handle, true);
    return 0;
}

void DosStartWriteBack(int handle, int32_t position, int32_t n) {
#if defined(__linux__)
    if (position >= 0 && n > 0)
        ::sync_file_range(handle, off_t(position), off_t(n), SYNC_FILE_RANGE_WRITE);
#else
    (void)handle, (void)position, (void)n;
#endif
}

int DosDelete(const char *path) {
    if (::unlink(HostPath(path).c_str()) != 0) {
        DosRecordErrno(errno, true, DosPathDrive(path));
        return -1;
    }
    return 0;
}

int DosRename(const char *from, const char *to) {
    if (std::rename(HostPath(from).c_str(), HostPath(to).c_str()) != 0) {
        DosRecordErrno(errno, true, DosPathDrive(to));
        return -1;
    }
    return 0;
}

void DosInjectWriteFault(int32_t bytes, int error) {
    faultBudget = bytes < 0 ? -1 : bytes;
    faultErrno = error;
}
