// DOS drives and directories over the host file system.
#include "platform/dos/directory.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/critical_error.h"

namespace {

// Presents host directories as lettered DOS drives, held in a shared table of 26 entries that
// starts with drive C alone, rooted at the host's /. Resolve turns a DOS path into a drive index
// and a list of components, and HostEntry then finds the host's spelling of a component without
// regard to case. Listing, making and removing directories build on both, and test the drive's
// ready flag before they touch the host, so that a missing disk is recorded as a critical error.
constexpr uint8_t kDriveC = 2;

struct Drive {
    int kind = DOS_DRIVE_NONE;
    std::string hostRoot;
    bool ready = true;
    std::string label;
};

// Never destroyed, so that files can still be written by exit handlers.
std::array<Drive, 26> &Drives() {
    static auto *drives = [] {
        auto *d = new std::array<Drive, 26>{};
        (*d)[kDriveC] = Drive{DOS_DRIVE_FIXED, "/", true, ""};
        return d;
    }();
    return *drives;
}

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Splits "x:rest" into the drive (0 = A) and the rest; the current drive without a prefix.
uint8_t SplitDrive(const char *path, const char *&rest) {
    rest = path;
    if (path[0] && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        rest = path + 2;
        return uint8_t(std::toupper(static_cast<unsigned char>(path[0])) - 'A');
    }
    return DosGetCurrentDrive();
}

// The current directory of a drive as components (the drive must be known).
std::vector<std::string> CurrentComponents(uint8_t drive) {
    std::vector<std::string> parts;
    const Drive &d = Drives()[drive];
    // Only drive C follows the working directory of the process. A relative path on another drive
    // starts at that drive's root.
    if (drive != kDriveC) return parts;
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer)) return parts;
    std::string cwd = buffer, root = d.hostRoot;
    // Trailing slashes would spoil the prefix comparison below; a root of "/" alone is kept.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (root != "/") {
        // The character after the prefix must be a slash: with root /dos, the directory /dosbox
        // shares the prefix but lies outside the drive.
        if (cwd.compare(0, root.size(), root) != 0 ||
            (cwd.size() > root.size() && cwd[root.size()] != '/'))
            return parts; // outside the drive: its root
        cwd = cwd.substr(root.size());
    }
    std::string part;
    // The added slash closes the last component, which would otherwise never be stored.
    for (char c : cwd + "/") {
        if (c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

// The components of a DOS path on its drive, resolved; false for an unknown drive.
bool Resolve(const char *dosPath, uint8_t &drive, std::vector<std::string> &parts) {
    const char *rest;
    drive = SplitDrive(dosPath, rest);
    if (drive >= 26 || Drives()[drive].kind == DOS_DRIVE_NONE) return false;
    parts.clear();
    // "C:SUB" continues from the current directory, "C:\SUB" from the root. An empty rest, as in
    // "C:", gives the current directory itself.
    if (!IsSeparator(rest[0])) parts = CurrentComponents(drive);
    std::string part;
    // Finishes one component. Empty parts from doubled separators and "." vanish, and ".." at the
    // root is ignored, so "A:\..\X" resolves to "A:\X".
    auto take = [&] {
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (const char *p = rest; *p; ++p)
        if (IsSeparator(*p))
            take();
        else
            part += *p;
    take();
    return true;
}

std::string Join(const std::string &folder, const std::string &name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The host entry of folder that is name without regard to case; name itself when none is.
std::string HostEntry(const std::string &folder, const std::string &name) {
    struct stat st;
    // An exact match wins over names that differ in case and saves the scan. lstat does not follow
    // links, so a link without a target counts as present too.
    if (::lstat(Join(folder, name).c_str(), &st) == 0) return name;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) return name;
    std::string found = name;
    while (dirent *e = ::readdir(dir))
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    ::closedir(dir);
    return found;
}

// Records "not ready" for a removable drive without a disk; true when it did.
bool NotReady(uint8_t drive) {
    if (Drives()[drive].ready) return false;
    DosRecordCriticalError(DOS_CE_NOT_READY, drive);
    return true;
}

int ErrorFromErrno(int error, uint8_t drive) {
    // Critical errors are sorted out first, since they must be recorded as well as returned; false
    // makes EIO a read fault.
    if (DosRecordErrno(error, false, drive)) return DOS_ERROR_FAIL;
    if (error == EACCES || error == EPERM) return DOS_ERROR_ACCESS_DENIED;
    return DOS_ERROR_PATH_NOT_FOUND;
}

// Matches by backtracking: after a '*' the rest of the pattern is tried at each remaining position
// of the name. For "a*c" against "acxc" the rest "c" fails at "cxc" and "xc", then matches the
// final "c".
bool MatchPart(const char *name, const char *pattern) {
    for (;; ++name, ++pattern) {
        if (*pattern == '*') {
            while (*pattern == '*')
                ++pattern;
            if (!*pattern) return true;
            for (; *name; ++name)
                if (MatchPart(name, pattern)) return true;
            return false;
        }
        // Name and pattern must end together. A trailing '*' was handled above, so it also matches
        // an empty remainder.
        if (!*name) return !*pattern;
        if (!*pattern) return false;
        if (*pattern != '?' && std::tolower(static_cast<unsigned char>(*pattern)) !=
                                   std::tolower(static_cast<unsigned char>(*name)))
            return false;
    }
}

void PackTime(time_t t, DosFindEntry &entry) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    // The year has seven bits counted from 1980, so dates outside 1980 to 2107 are clamped rather
    // than spilling into other fields. 15 March 2024 packs to 44 << 9 | 3 << 5 | 15 = 0x586F.
    int year = std::clamp(tm.tm_year + 1900 - 1980, 0, 127);
    entry.date = uint16_t(year << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    // Seconds are stored in steps of two to fit five bits: 13:45:31 becomes 0x6DAF, which reads
    // back as 13:45:30.
    entry.time = uint16_t(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
}

} // namespace

void DosSetDrive(uint8_t drive, int kind, const std::string &hostRoot, bool ready,
                 const std::string &label) {
    if (drive >= 26) return;
    Drives()[drive] = Drive{kind, kind == DOS_DRIVE_NONE ? "" : hostRoot, ready, label};
}

void DosResetDrives() {
    for (uint8_t d = 0; d < 26; ++d)
        Drives()[d] = Drive{};
    Drives()[kDriveC] = Drive{DOS_DRIVE_FIXED, "/", true, ""};
}

uint8_t DosGetCurrentDrive() {
    return kDriveC;
}

std::string DosFullPath(const char *dosPath) {
    uint8_t drive;
    std::vector<std::string> parts;
    if (!dosPath || !Resolve(dosPath, drive, parts)) return "";
    // The root keeps its backslash, "C:\", while longer paths get one only between components,
    // "C:\A\B".
    std::string full{char('A' + drive), ':', '\\'};
    for (size_t i = 0; i < parts.size(); ++i)
        full += (i ? "\\" : "") + parts[i];
    return full;
}

bool DosPathNotReady(const char *path) {
    // A path without a drive letter is not checked against the current drive; it gives false.
    if (!path || !path[0] || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0])))
        return false;
    uint8_t drive = uint8_t(std::toupper(static_cast<unsigned char>(path[0])) - 'A');
    if (Drives()[drive].kind == DOS_DRIVE_NONE) return false;
    return NotReady(drive);
}

std::string DosHostPath(const char *dosPath) {
    uint8_t drive;
    std::vector<std::string> parts;
    if (!dosPath || !Resolve(dosPath, drive, parts)) return "";
    std::string host = Drives()[drive].hostRoot;
    for (const std::string &part : parts)
        host = Join(host, HostEntry(host, part));
    return host;
}

std::string DosHostName(const std::string &hostPath) {
    size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return HostEntry(".", hostPath);
    std::string name = hostPath.substr(slash + 1);
    // These endings name no entry to look up, so the path goes back unchanged.
    if (name.empty() || name == "." || name == "..") return hostPath;
    // For a name directly under the root the substring would be empty, and the lookup needs "/".
    // Only the last component is corrected; the folders before it must already have the host's
    // spelling.
    std::string folder = slash == 0 ? "/" : hostPath.substr(0, slash);
    return hostPath.substr(0, slash + 1) + HostEntry(folder, name);
}

int DosGetCurrentDirectory(uint8_t driveNumber, std::string &directory) {
    // Drive numbers here count from 1 for A, with 0 for the current drive, while the table counts
    // from 0.
    uint8_t drive = driveNumber == 0 ? DosGetCurrentDrive() : uint8_t(driveNumber - 1);
    if (drive >= 26 || Drives()[drive].kind == DOS_DRIVE_NONE) return DOS_ERROR_INVALID_DRIVE;
    if (NotReady(drive)) return DOS_ERROR_FAIL;
    directory.clear();
    // The result has neither drive nor leading backslash; at the root it is empty.
    for (const std::string &part : CurrentComponents(drive))
        directory += (directory.empty() ? "" : "\\") + part;
    return DOS_OK;
}

bool DosNameMatches(const std::string &name, const std::string &pattern) {
    // Taken literally, "*.*" would demand a dot and miss names without an extension.
    if (pattern == "*.*" || pattern == "*") return true;
    if (MatchPart(name.c_str(), pattern.c_str())) return true;
    // "name.*" also finds the name without an extension, as DOS does.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos)
        return MatchPart(name.c_str(), pattern.substr(0, pattern.size() - 2).c_str());
    return false;
}

int DosFindAll(const char *pattern, uint8_t attributes, std::vector<DosFindEntry> &entries) {
    entries.clear();
    uint8_t drive;
    std::vector<std::string> parts;
    if (!pattern || !Resolve(pattern, drive, parts)) return DOS_ERROR_INVALID_DRIVE;
    if (NotReady(drive)) return DOS_ERROR_FAIL;
    // Only the volume attribute on its own asks for the label. Combined with others it leads to an
    // ordinary listing.
    if (attributes == DOS_ATTR_VOLUME) {
        const std::string &label = Drives()[drive].label;
        if (label.empty()) return DOS_ERROR_NO_MORE_FILES;
        entries.push_back(DosFindEntry{label, DOS_ATTR_VOLUME, 0, 0, 0});
        return DOS_OK;
    }
    std::string namePattern = "*.*";
    size_t length = std::string(pattern).size();
    // The last component is the name pattern unless the path ends in a separator: "C:\WORK\*.TXT"
    // searches WORK for "*.TXT", and "C:\WORK\" lists everything in it.
    if (length && !IsSeparator(pattern[length - 1]) && !parts.empty()) {
        namePattern = parts.back();
        parts.pop_back();
    }
    std::string folder = Drives()[drive].hostRoot;
    for (const std::string &part : parts)
        folder = Join(folder, HostEntry(folder, part));
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) return ErrorFromErrno(errno, drive);
    std::vector<DosFindEntry> found;
    while (dirent *e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        // stat follows links, so a link to a directory is listed as a directory, and one without a
        // target is skipped.
        if (::stat(Join(folder, name).c_str(), &st) != 0) continue;
        DosFindEntry entry;
        entry.name = name;
        if (S_ISDIR(st.st_mode))
            entry.attribute = DOS_ATTR_DIRECTORY;
        else if (S_ISREG(st.st_mode))
            entry.attribute = DOS_ATTR_ARCHIVE;
        else
            continue;
        if (name[0] == '.') entry.attribute |= DOS_ATTR_HIDDEN; // the host's hidden files
        if (!(st.st_mode & S_IWUSR)) entry.attribute |= DOS_ATTR_READ_ONLY;
        // Directories and hidden entries appear only when asked for; read-only files are listed
        // regardless.
        if ((entry.attribute & DOS_ATTR_DIRECTORY) && !(attributes & DOS_ATTR_DIRECTORY)) continue;
        if ((entry.attribute & DOS_ATTR_HIDDEN) && !(attributes & DOS_ATTR_HIDDEN)) continue;
        if (!DosNameMatches(name, namePattern)) continue;
        // Sizes beyond the signed 32-bit field are capped, as a plain conversion could turn them
        // negative.
        entry.size = st.st_size > INT32_MAX ? INT32_MAX : int32_t(st.st_size);
        PackTime(st.st_mtime, entry);
        found.push_back(entry);
    }
    ::closedir(dir);
    // The host lists in no particular order; by name, as DOS names compare (without regard to
    // case), keeps every listing the same.
    std::sort(found.begin(), found.end(), [](const DosFindEntry &a, const DosFindEntry &b) {
        int c = ::strcasecmp(a.name.c_str(), b.name.c_str());
        // Names equal but for case need this second comparison, because std::sort does not keep
        // the order of equal elements.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    // parts now holds only the folder's components, so a drive's root gets no dot entries. They go
    // in front of the sorted files, and a pattern such as "*.TXT" leaves them out.
    if (!parts.empty() && (attributes & DOS_ATTR_DIRECTORY) && DosNameMatches(".", namePattern))
        for (const char *dots : {".", ".."})
            entries.push_back(DosFindEntry{dots, DOS_ATTR_DIRECTORY, 0, 0, 0});
    entries.insert(entries.end(), found.begin(), found.end());
    return DOS_OK;
}

int DosMakeDirectory(const char *path) {
    uint8_t drive;
    std::vector<std::string> parts;
    // Empty parts mean the root of the drive, which can be neither made nor removed.
    if (!path || !Resolve(path, drive, parts) || parts.empty()) return -1;
    if (NotReady(drive)) return -1;
    // The host path takes the spelling of an existing entry, so making WORK beside an existing
    // Work fails, as on DOS, instead of creating a second directory.
    if (::mkdir(DosHostPath(path).c_str(), 0777) != 0) {
        // true reports an I/O error as a write fault. Ordinary failures leave the critical-error
        // state untouched and show only in the result.
        DosRecordErrno(errno, true, drive);
        return -1;
    }
    return 0;
}

int DosRemoveDirectory(const char *path) {
    uint8_t drive;
    std::vector<std::string> parts;
    if (!path || !Resolve(path, drive, parts) || parts.empty()) return -1;
    if (NotReady(drive)) return -1;
    // rmdir refuses a directory that still has entries, so nothing inside is ever deleted here.
    if (::rmdir(DosHostPath(path).c_str()) != 0) {
        DosRecordErrno(errno, true, drive);
        return -1;
    }
    return 0;
}

int BiosDiskType(uint8_t drive) {
    // The argument is a table index with 0 for A, unlike the drive numbers of the two functions
    // below.
    if (drive >= 26) return -1;
    switch (Drives()[drive].kind) {
    case DOS_DRIVE_REMOVABLE:
        return 2;
    case DOS_DRIVE_FIXED:
    case DOS_DRIVE_NETWORK:
        return 3;
    default:
        return 0;
    }
}

int DosIoctlRemovable(uint8_t driveNumber) {
    uint8_t drive = driveNumber == 0 ? DosGetCurrentDrive() : uint8_t(driveNumber - 1);
    if (drive >= 26 || Drives()[drive].kind == DOS_DRIVE_NONE) return -1;
    // Network drives count as not removable and give 1, like fixed ones.
    return Drives()[drive].kind == DOS_DRIVE_REMOVABLE ? 0 : 1;
}

int32_t DosIoctlDeviceWord(uint8_t driveNumber) {
    uint8_t drive = driveNumber == 0 ? DosGetCurrentDrive() : uint8_t(driveNumber - 1);
    if (drive >= 26 || Drives()[drive].kind == DOS_DRIVE_NONE) return -1;
    // Bit 12 alone tells a network drive from a local one; -1 stays distinct from both answers.
    return Drives()[drive].kind == DOS_DRIVE_NETWORK ? 0x1000 : 0;
}
