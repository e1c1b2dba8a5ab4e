// The I/O card's ports through the kernel's port file (on Linux /dev/port): byte n of the file
// is I/O port n, read and written one byte at a time. The system grants it only to a process
// with the right to raw I/O (CAP_SYS_RAWIO) that may also open the file for reading and
// writing; the layer below is an interface so that tests run against a stand-in file or a
// simulated card.
#pragma once

#include <cstdint>
#include <string>

// The few system calls the port file needs.
class PortFileLayer {
public:
    virtual ~PortFileLayer() = default;
    virtual int Open(const char *path) = 0;                      // fd, or -1 with errno
    virtual int Read(int fd, uint16_t port, uint8_t &value) = 0; // 0, or -1 with errno
    virtual int Write(int fd, uint16_t port, uint8_t value) = 0; // 0, or -1 with errno
    virtual void Close(int fd) = 0;
};

// The real one: pread and pwrite at the port's offset.
class LinuxPortFileLayer : public PortFileLayer {
public:
    int Open(const char *path) override;
    int Read(int fd, uint16_t port, uint8_t &value) override;
    int Write(int fd, uint16_t port, uint8_t value) override;
    void Close(int fd) override;
};

// The ports base to base + length - 1 of one card.
class PortFileRange {
public:
    explicit PortFileRange(PortFileLayer &layer) : layer(layer) {}
    ~PortFileRange() { Close(); }
    PortFileRange(const PortFileRange &) = delete;
    PortFileRange &operator=(const PortFileRange &) = delete;

    // Opens the port file and reads the first port once, so that a refusal shows at once.
    // False with a message naming the file, the ports and the system's reason in error.
    bool Open(const std::string &path, uint16_t base, uint16_t length, std::string &error);
    void Close();
    bool IsOpen() const { return fd >= 0; }
    bool Covers(uint16_t port) const {
        return fd >= 0 && port >= base && uint32_t(port) < uint32_t(base) + length;
    }
    // False when the access failed; Error() then tells why, and the range stays closed.
    bool Read(uint16_t port, uint8_t &value);
    bool Write(uint16_t port, uint8_t value);
    const std::string &Error() const { return error; }

private:
    void Fail(const char *what, uint16_t port);

    PortFileLayer &layer;
    std::string path;
    int fd = -1;
    uint16_t base = 0;
    uint16_t length = 0;
    std::string error;
};
