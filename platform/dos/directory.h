// DOS drives and directories over the host file system: the drive table, the current directory
// of a drive, the directory search, making and removing directories, and the drive probes of
// the BIOS disk service and the DOS IOCTL calls.
//
// The host has one tree. Drive C is its root; further drive letters can be given a host folder
// (an installation's or a test's), and a removable drive can be without a disk. A DOS path
// ("c:\work\a.tkx", "\work\a.tkx", "a.tkx") becomes a host path component by component:
// backslashes and slashes both separate, "." and ".." are resolved by name and never lead above
// the drive's root, and each component matches a host entry without regard to case, as DOS
// names do. Operations on a drive without a disk record the critical error "not ready" and fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Kinds of drives in the table.
enum : int {
    DOS_DRIVE_NONE = 0,
    DOS_DRIVE_FIXED = 1,
    DOS_DRIVE_REMOVABLE = 2,
    DOS_DRIVE_NETWORK = 3,
};

// DOS error codes the calls here return.
enum : int {
    DOS_OK = 0,
    DOS_ERROR_FILE_NOT_FOUND = 2,
    DOS_ERROR_PATH_NOT_FOUND = 3,
    DOS_ERROR_ACCESS_DENIED = 5,
    DOS_ERROR_INVALID_DRIVE = 15,
    DOS_ERROR_NO_MORE_FILES = 18,
    DOS_ERROR_FAIL = 83, // the critical-error handler answered "fail"
};

// File attributes of the directory search.
enum : uint8_t {
    DOS_ATTR_READ_ONLY = 0x01,
    DOS_ATTR_HIDDEN = 0x02,
    DOS_ATTR_SYSTEM = 0x04,
    DOS_ATTR_VOLUME = 0x08,
    DOS_ATTR_DIRECTORY = 0x10,
    DOS_ATTR_ARCHIVE = 0x20,
};

// Gives drive (0 = A) a kind and a host folder; ready false is a removable drive without a disk.
// DOS_DRIVE_NONE takes the drive away. label is its volume label ("" for none).
void DosSetDrive(uint8_t drive, int kind, const std::string &hostRoot, bool ready = true,
                 const std::string &label = "");
// Back to the start: drive C alone, at the host's root, and C's current directory the process's.
void DosResetDrives();
// The current drive (0 = A); C here.
uint8_t DosGetCurrentDrive();

// True when the path names a removable drive without a disk; the critical error "not ready" is
// then recorded, as DOS raises it for any file operation there.
bool DosPathNotReady(const char *path);

// The host path of a DOS path; empty when its drive has no folder here.
std::string DosHostPath(const char *dosPath);
// A plain name or a host path with its last component matched to an existing entry of its
// folder without regard to case, as DOS names are; a name that matches none stays as given.
std::string DosHostName(const std::string &hostPath);
// The DOS path in its full form: drive letter, colon, backslash and the components, "." and
// ".." resolved (never above the root); relative paths start at the drive's current directory.
// Letters keep their case. Empty for a path on a drive the table does not know.
std::string DosFullPath(const char *dosPath);

// The current directory of a drive (1 = A, 0 = the current drive), without the drive and the
// leading backslash ("" at the root). Returns a DOS error code; a removable drive without a
// disk records the critical error "not ready" and gives DOS_ERROR_FAIL.
int DosGetCurrentDirectory(uint8_t driveNumber, std::string &directory);

struct DosFindEntry {
    std::string name; // as the host spells it
    uint8_t attribute = 0;
    int32_t size = 0;  // bytes
    uint16_t date = 0; // DOS packed: (year - 1980) << 9 | month << 5 | day
    uint16_t time = 0; // DOS packed: hour << 11 | minute << 5 | second / 2
};

// Every entry of the directory that matches the pattern's name part ("c:\work\*.tkx"), as the
// search for first and next files gives them: ordinary files always, directories too when
// attributes has DOS_ATTR_DIRECTORY; DOS_ATTR_VOLUME alone gives the drive's volume label.
// "." and ".." come first in every directory but a root, as DOS lists them. Returns DOS_OK (the
// list may be empty), or a DOS error code.
int DosFindAll(const char *pattern, uint8_t attributes, std::vector<DosFindEntry> &entries);
// True when the name matches the DOS wildcard pattern ('*' and '?', without regard to case;
// "*.*" matches every name, "name.*" a name without extension too).
bool DosNameMatches(const std::string &name, const std::string &pattern);

// 0, or -1 (the critical-error state records a drive without a disk).
int DosMakeDirectory(const char *path);
int DosRemoveDirectory(const char *path);

// Interrupt 0x13 function 0x15 for a drive (0 = A): 0 no drive, 2 a diskette drive that tells
// a disk change, 3 a fixed disk; -1 when the service fails (carry set).
int BiosDiskType(uint8_t drive);
// DOS IOCTL 0x4408 for a drive (1 = A): 0 removable, 1 fixed, -1 an error (invalid drive).
int DosIoctlRemovable(uint8_t driveNumber);
// DOS IOCTL 0x4409 for a drive (1 = A): the device word (bit 12 set for a network drive), -1 an
// error (invalid drive).
int32_t DosIoctlDeviceWord(uint8_t driveNumber);
