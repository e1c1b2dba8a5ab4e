// The port file of the I/O card.
#include "platform/pc/port_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int LinuxPortFileLayer::Open(const char *path) {
    return ::open(path, O_RDWR | O_CLOEXEC);
}

int LinuxPortFileLayer::Read(int fd, uint16_t port, uint8_t &value) {
    // pread takes the port number as the offset and leaves the file position alone, so no seek is
    // needed. Anything but one whole byte counts as a failure.
    return ::pread(fd, &value, 1, off_t(port)) == 1 ? 0 : -1;
}

int LinuxPortFileLayer::Write(int fd, uint16_t port, uint8_t value) {
    return ::pwrite(fd, &value, 1, off_t(port)) == 1 ? 0 : -1;
}

void LinuxPortFileLayer::Close(int fd) {
    ::close(fd);
}

namespace {
// Base 0xD000 with length 0x80 gives "D000H-D07FH"; length 0 shows the base twice.
std::string Ports(uint16_t base, uint16_t length) {
    char text[32];
    std::snprintf(text, sizeof text, "%04XH-%04XH", unsigned(base),
                  unsigned(base + (length ? length - 1 : 0)));
    return text;
}
} // namespace

bool PortFileRange::Open(const std::string &file, uint16_t first, uint16_t count,
                         std::string &reason) {
    Close();
    path = file;
    base = first;
    // The range has at least one port, since the probe below reads the first one.
    length = count ? count : 1;
    error.clear();
    errno = 0;
    int opened = layer.Open(path.c_str());
    if (opened < 0) {
        // errno is saved before the string work, which may change it.
        int code = errno;
        error = path + " (" + Ports(base, length) + "): " + std::strerror(code);
        reason = error;
        return false;
    }
    fd = opened;
    uint8_t probe = 0;
    // On failure Read has already filled error and closed the file through Fail, so only the
    // message is passed on.
    if (!Read(base, probe)) {
        reason = error;
        return false;
    }
    return true;
}

void PortFileRange::Close() {
    if (fd >= 0) layer.Close(fd);
    // With fd at -1 a second Close does nothing, and Covers, Read and Write refuse.
    fd = -1;
}

void PortFileRange::Fail(const char *what, uint16_t port) {
    int code = errno;
    char text[16];
    std::snprintf(text, sizeof text, "%04XH", unsigned(port));
    // A short transfer sets no errno; the callers cleared it before, so 0 is reported as EIO.
    error = path + " (" + Ports(base, length) + "): " + what + " " + text + ": " +
            std::strerror(code ? code : EIO);
    Close();
}

bool PortFileRange::Read(uint16_t port, uint8_t &value) {
    if (fd < 0) return false;
    errno = 0;
    if (layer.Read(fd, port, value) == 0) return true;
    Fail("port", port);
    return false;
}

bool PortFileRange::Write(uint16_t port, uint8_t value) {
    if (fd < 0) return false;
    errno = 0;
    if (layer.Write(fd, port, value) == 0) return true;
    Fail("port", port);
    return false;
}
