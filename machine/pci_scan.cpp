// PCI I/O card scan over buses 0 to 9, devices 0 to 31, function 0.
#include "machine/pci_scan.h"

#include "machine/shared_data.h"
#include "platform/pc/pci_config.h"

// Finds the known I/O cards by probing PCI configuration space and keeps their bases in one shared
// table. A register has to be selected before its data is read, and both steps go to the same
// configuration space. A count request scans afresh, while a lookup by index scans only until a
// card has been stored.
PciCardTable pciCards;

namespace {
PciConfig *override = nullptr;

PciConfig *Config() {
    return override ? override : sharedData.pci;
}
} // namespace

void PciUseConfig(PciConfig *config) {
    override = config;
}

void PciSelectRegister(int bus, int device, int function, int registerIndex) {
    if (PciConfig *config = Config()) {
        // Bit 31 enables the access, and the register index becomes a byte offset: bus 0, device
        // 3, register 4 gives 0x80001810.
        config->Select(0x80000000u | static_cast<uint32_t>(bus) << 16 |
                       static_cast<uint32_t>(device) << 11 | static_cast<uint32_t>(function) << 8 |
                       static_cast<uint32_t>(registerIndex) * 4);
    }
}

int PciScan() {
    pciCards.count = 0;
    PciConfig *config = Config();
    if (!config) return PCI_OK;
    for (int bus = 0; bus <= 9; ++bus) {
        for (int device = 0; device <= 31; ++device) {
            PciSelectRegister(bus, device, 0, 0);
            uint32_t id = config->ReadData();
            uint16_t vendor = static_cast<uint16_t>(id & 0xFFFF);
            uint16_t deviceId = static_cast<uint16_t>(id >> 16);
            int kind = -1;
            if (vendor == kPciCardVendor && deviceId == kPciCardDevice0) kind = 0;
            if (vendor == kPciCardVendor && deviceId == kPciCardDevice1) kind = 1;
            if (kind < 0) continue;
            // Tested only after a match, so exactly 16 cards still pass; a 17th ends the scan with
            // the first 16 kept.
            if (pciCards.count == kPciMaxCards) return PCI_TOO_MANY;
            PciCard &card = pciCards.cards[pciCards.count];
            for (int bar = 0; bar < 6; ++bar) {
                PciSelectRegister(bus, device, 0, 4 + bar);
                // Bit 0 flags an I/O range and is not part of the address: 0xD001 is stored as
                // 0xD000.
                card.bases[bar] = static_cast<uint16_t>(config->ReadData() & 0xFFFE);
                card.lengths[bar] = config->IoRangeLength(bus, device, 0, bar);
            }
            card.kind = static_cast<uint16_t>(kind);
            ++pciCards.count;
            pciCards.found = true;
        }
    }
    return PCI_OK;
}

int PciCardCount(int &count) {
    int result = PciScan();
    // A failed scan reports 0 even though the table holds cards.
    count = result == PCI_OK ? pciCards.count : 0;
    return result;
}

int PciGetCard(int index, uint16_t &kind, uint16_t bases[6]) {
    if (!pciCards.found && PciScan() != PCI_OK) return PCI_SCAN_FAILED;
    if (index < 0 || index >= pciCards.count) return PCI_NO_SUCH_CARD;
    kind = pciCards.cards[index].kind;
    for (int bar = 0; bar < 6; ++bar)
        bases[bar] = pciCards.cards[index].bases[bar];
    return PCI_OK;
}
