// PortBus on real printer ports through Linux ppdev (/dev/parportN), and on the ports of the
// PCI I/O card through the kernel's port file.
//
// Each device stands at the port address of one BIOS printer port (the first at 0x378, the
// second at 0x278, the third at 0x3BC), so the program's port numbers work unchanged. The data
// and control registers are written and read back, the status register read, through the ppdev
// ioctls. The card's ports, once opened, go through the port file (platform/pc/port_file.h);
// an access of them that fails is kept as the card's error. The device layers are interfaces so
// that tests run against fakes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/port_bus.h"
#include "platform/pc/port_file.h"

// The few system calls ppdev needs.
class PpdevDeviceLayer {
public:
    virtual ~PpdevDeviceLayer() = default;
    virtual int Open(const char *path) = 0;                          // fd, or -1 with errno
    virtual int Ioctl(int fd, unsigned long request, void *arg) = 0; // 0, or -1 with errno
    virtual void Close(int fd) = 0;
};

// The real one.
class LinuxPpdevLayer : public PpdevDeviceLayer {
public:
    int Open(const char *path) override;
    int Ioctl(int fd, unsigned long request, void *arg) override;
    void Close(int fd) override;
};

class PpdevPortBus : public PortBus {
public:
    explicit PpdevPortBus(PpdevDeviceLayer &layer) : layer(layer) {}
    // The card's ports through the port file at portFilePath (normally /dev/port).
    PpdevPortBus(PpdevDeviceLayer &layer, PortFileLayer &portFile,
                 std::string portFilePath = kPortFile)
        : layer(layer), card(std::in_place, portFile), portFilePath(std::move(portFilePath)) {}
    ~PpdevPortBus() override;

    static constexpr const char *kPortFile = "/dev/port";

    // Opens and claims the devices in order (at most three). On failure everything opened is
    // released again and error holds a message naming the device and the system's reason.
    bool Open(const std::vector<std::string> &paths, std::string &error);
    void CloseAll();

    uint16_t PrinterPortBase(int n) const override;
    bool OpenCardPorts(uint16_t base, uint16_t length, std::string &error) override;
    std::string CardPortError() const override;

protected:
    uint8_t Read8(uint16_t port) override;
    void Write8(uint16_t port, uint8_t value) override;

private:
    struct Device {
        std::string path;
        int fd;
        uint16_t base;
    };
    const Device *Find(uint16_t port, uint16_t &offset) const;

    PpdevDeviceLayer &layer;
    std::vector<Device> devices;
    std::optional<PortFileRange> card;
    std::string portFilePath;
    std::string cardError;
};

// Parses the machine choice "sim" or "parport:/dev/parportN[,/dev/parportM]" into the paths;
// false for anything else.
bool ParseMachineChoice(const std::string &choice, bool &simulated,
                        std::vector<std::string> &paths);
