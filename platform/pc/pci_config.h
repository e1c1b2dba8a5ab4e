// PCI configuration space, read the way configuration mechanism 1 does it: select a register
// with an address word (what goes to port 0xCF8), then read its 32-bit data (port 0xCFC).
//
// Two backends: a table of simulated devices, and the Linux sysfs configuration files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class PciConfig {
public:
    virtual ~PciConfig() = default;
    // address = 0x80000000 | bus << 16 | device << 11 | function << 8 | register index * 4.
    void Select(uint32_t address) { selected = address; }
    // Data of the selected register; all ones where no device answers.
    uint32_t ReadData() { return Read(selected); }
    // The number of I/O ports a base address register of a function decodes, where the system
    // tells it; 0 when it is not known.
    virtual uint32_t IoRangeLength(int /*bus*/, int /*device*/, int /*function*/, int /*bar*/) {
        return 0;
    }

protected:
    virtual uint32_t Read(uint32_t address) = 0;
    static int BusOf(uint32_t a) { return (a >> 16) & 0xFF; }
    static int DeviceOf(uint32_t a) { return (a >> 11) & 0x1F; }
    static int FunctionOf(uint32_t a) { return (a >> 8) & 0x07; }
    static int OffsetOf(uint32_t a) { return a & 0xFC; }

private:
    uint32_t selected = 0;
};

// One simulated PCI function: vendor, device and the six base address registers.
struct SimPciDevice {
    int bus;
    int device;
    uint16_t vendorId;
    uint16_t deviceId;
    uint32_t bars[6];
};

class PciConfigTable : public PciConfig {
public:
    PciConfigTable() = default;
    explicit PciConfigTable(std::vector<SimPciDevice> devices) : devices(std::move(devices)) {}
    void Add(const SimPciDevice &device) { devices.push_back(device); }

protected:
    uint32_t Read(uint32_t address) override;

private:
    std::vector<SimPciDevice> devices;
};

// Reads root/0000:BB:DD.F/config (root is normally "/sys/bus/pci/devices"). A missing or short
// file reads as all ones, as an empty slot does on the bus. The length of an I/O range comes
// from the line of its register in root/0000:BB:DD.F/resource ("start end flags").
class PciConfigSysfs : public PciConfig {
public:
    explicit PciConfigSysfs(std::string root = "/sys/bus/pci/devices") : root(std::move(root)) {}
    uint32_t IoRangeLength(int bus, int device, int function, int bar) override;

protected:
    uint32_t Read(uint32_t address) override;

private:
    std::string root;
};
