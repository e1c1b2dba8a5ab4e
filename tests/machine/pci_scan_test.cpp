// The PCI I/O card scan on a simulated configuration space.
#include "machine/pci_scan.h"

#include "machine_fixture.h"

namespace {

// Runs the card scan over configuration spaces built from short device lists. Card makes a
// matching device whose third base address the tests vary. The case table passes each list through
// PciCardCount and then FindPciCard; both depend on the globals pciCards and sharedData, so these
// are set afresh for each case. The other tests check the lookup by index and the address word.
SimPciDevice Card(int bus, int device, uint16_t deviceId, uint16_t bar2) {
    return {bus, device, kPciCardVendor, deviceId, {0xE001, 0xE101, uint32_t(bar2 | 1), 0, 0, 0}};
}

struct PciCase {
    const char *name;
    std::vector<SimPciDevice> devices;
    int scanResult;
    int count;       // PciCardCount's count
    uint16_t cards;  // pciCardCount after FindPciCard
    uint16_t ioBase; // ioCardBase after FindPciCard
};

TEST(PciScan, Cases) {
    std::vector<SimPciDevice> many;
    // Eight cards to a bus: i = 16 lands on bus 2, device 0, one card over the limit.
    for (int i = 0; i < 17; ++i)
        many.push_back(Card(i / 8, i % 8, kPciCardDevice1, 0xD000));
    // count takes in both kinds, cards just kind 1. With two kind-1 cards the one on bus 2 is
    // listed first yet gives the base 0xD100: bus order decides, not list order.
    const PciCase cases[] = {
        {"no card", {{0, 3, 0x8086, 0x1234, {}}}, PCI_OK, 0, 0, 0},
        {"two kind-1 cards: the last one found",
         {Card(2, 5, kPciCardDevice1, 0xD100), Card(0, 9, kPciCardDevice1, 0xD000)},
         PCI_OK,
         2,
         2,
         0xD100},
        {"kind 0 only", {Card(0, 4, kPciCardDevice0, 0xC000)}, PCI_OK, 1, 0, 0},
        {"kind 0 and kind 1",
         {Card(0, 4, kPciCardDevice1, 0xC800), Card(1, 0, kPciCardDevice0, 0xC000)},
         PCI_OK,
         2,
         1,
         0xC800},
        {"other vendor's device id",
         {{0, 4, 0x1235, kPciCardDevice1, {0, 0, 0xC001}}},
         PCI_OK,
         0,
         0,
         0},
        // Beyond 16 cards the scan fails and no card is used at all.
        {"more than 16 cards", many, PCI_TOO_MANY, 0, 0, 0},
        {"card on bus 10 is not scanned", {Card(10, 0, kPciCardDevice1, 0xC000)}, PCI_OK, 0, 0, 0},
    };
    for (const PciCase &c : cases) {
        ResetSharedData();
        pciCards = PciCardTable{};
        PciConfigTable table(c.devices);
        sharedData.pci = &table;
        // No case expects -1, nor 99 below, so a result left unwritten shows even when the scan
        // fails.
        int count = -1;
        EXPECT_EQ(PciCardCount(count), c.scanResult) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        NullPortBus bus;
        VirtualTickClock clock;
        TestHw hw(MachineDevices{&bus, &clock, &table});
        uint16_t cards = 99;
        hw.FindPciCard(cards);
        EXPECT_EQ(cards, c.cards) << c.name;
        EXPECT_EQ(sharedData.ioCardBase, c.ioBase) << c.name;
    }
    ResetSharedData();
}

TEST(PciScan, GetCard) {
    ResetSharedData();
    pciCards = PciCardTable{};
    PciConfigTable table(
        {Card(0, 1, kPciCardDevice0, 0xB000), Card(0, 2, kPciCardDevice1, 0xB400)});
    PciUseConfig(&table);
    uint16_t kind = 9;
    uint16_t bases[6] = {};
    // The first request scans by itself.
    EXPECT_EQ(PciGetCard(1, kind, bases), PCI_OK);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(bases[0], 0xE000); // bit 0 (the I/O space flag) cleared
    EXPECT_EQ(bases[2], 0xB400);
    EXPECT_EQ(PciGetCard(2, kind, bases), PCI_NO_SUCH_CARD);
    EXPECT_EQ(PciGetCard(-1, kind, bases), PCI_NO_SUCH_CARD);
    // table is local, so the pointer to it must be withdrawn before it goes out of scope.
    PciUseConfig(nullptr);
}

TEST(PciScan, SelectRegisterAddressWord) {
    struct Spy : PciConfig {
        uint32_t last = 0;
        uint32_t Read(uint32_t address) override { return last = address; }
    } spy;
    PciUseConfig(&spy);
    PciSelectRegister(3, 17, 2, 5);
    // Read returns the address it was given, so ReadData shows the selected word: register 5
    // becomes byte offset 20, in all 0x80038A14.
    EXPECT_EQ(spy.ReadData(), 0x80000000u | 3u << 16 | 17u << 11 | 2u << 8 | 20u);
    PciUseConfig(nullptr);
}

} // namespace
