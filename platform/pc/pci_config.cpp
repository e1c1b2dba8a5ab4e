// The two PCI configuration backends.
#include "platform/pc/pci_config.h"

#include <cstdio>

uint32_t PciConfigTable::Read(uint32_t address) {
    // Bit 31 is the enable bit of the address word. The table knows function 0 only, so the other
    // functions read as absent.
    if (!(address & 0x80000000u) || FunctionOf(address) != 0) return 0xFFFFFFFF;
    for (const SimPciDevice &d : devices) {
        if (d.bus != BusOf(address) || d.device != DeviceOf(address)) continue;
        int offset = OffsetOf(address);
        // Register 0 has the vendor in its low half: vendor 0x1234 and device 0x5678 read as
        // 0x56781234.
        if (offset == 0) return static_cast<uint32_t>(d.deviceId) << 16 | d.vendorId;
        // Six registers of four bytes from 0x10 on: offset 0x18 gives bars[2].
        if (offset >= 0x10 && offset < 0x28) return d.bars[(offset - 0x10) / 4];
        return 0;
    }
    return 0xFFFFFFFF;
}

uint32_t PciConfigSysfs::IoRangeLength(int bus, int device, int function, int bar) {
    char name[40];
    std::snprintf(name, sizeof name, "/0000:%02x:%02x.%x/resource", bus, device, function);
    std::FILE *file = std::fopen((root + name).c_str(), "r");
    if (!file) return 0;
    unsigned long long start = 0, end = 0, flags = 0;
    bool found = false;
    // Line n, counted from 0, belongs to register n, so for bar 2 three lines are read and the
    // last one stays in the variables.
    for (int line = 0; line <= bar; ++line) {
        found = std::fscanf(file, "%llx %llx %llx", &start, &end, &flags) == 3;
        if (!found) break;
    }
    std::fclose(file);
    if (!found || start == 0 || end < start) return 0;
    // The end is inclusive: 0xD000 to 0xD07F gives 0x80 ports.
    return uint32_t(end - start + 1);
}

uint32_t PciConfigSysfs::Read(uint32_t address) {
    if (!(address & 0x80000000u)) return 0xFFFFFFFF;
    char name[32];
    std::snprintf(name, sizeof name, "/0000:%02x:%02x.%x/config", BusOf(address), DeviceOf(address),
                  FunctionOf(address));
    std::FILE *file = std::fopen((root + name).c_str(), "rb");
    if (!file) return 0xFFFFFFFF;
    unsigned char bytes[4];
    bool ok =
        std::fseek(file, OffsetOf(address), SEEK_SET) == 0 && std::fread(bytes, 1, 4, file) == 4;
    std::fclose(file);
    if (!ok) return 0xFFFFFFFF;
    // Configuration space is little-endian; putting the bytes together by hand gives the same
    // value on any host.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
