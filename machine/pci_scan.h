// PCI I/O card scan: finds the machine maker's I/O cards in PCI configuration space and keeps a
// table of up to 16 of them with their I/O bases.
#pragma once

#include <cstdint>

class PciConfig;

constexpr uint16_t kPciCardVendor = 0x1234;
constexpr uint16_t kPciCardDevice0 = 0x1616; // kind 0
constexpr uint16_t kPciCardDevice1 = 0x0808; // kind 1: the machine I/O card
constexpr int kPciMaxCards = 16;

// Results of the scan operations.
enum : int {
    PCI_OK = 0,
    PCI_TOO_MANY = 3, // more than 16 cards
    PCI_SCAN_FAILED = 4,
    PCI_NO_SUCH_CARD = 5,
};

struct PciCard {
    uint16_t bases[6]; // I/O bases from base address registers 0 to 5, bit 0 cleared
    uint16_t kind;
    uint32_t lengths[6]; // ports of each range where the system tells it, else 0
};

struct PciCardTable {
    PciCard cards[kPciMaxCards];
    int count = 0;
    bool found = false; // set once a card has been stored
};

extern PciCardTable pciCards;

// The configuration space they read: sharedData.pci unless set here (tests).
void PciUseConfig(PciConfig *config);

void PciSelectRegister(int bus, int device, int function, int registerIndex);
int PciScan();
int PciCardCount(int &count);
int PciGetCard(int index, uint16_t &kind, uint16_t bases[6]);
