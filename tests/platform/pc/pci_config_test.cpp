// PCI configuration reads from the simulated table and from sysfs files.
#include "platform/pc/pci_config.h"
#include "platform/pc/tick_clock.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

uint32_t Address(int bus, int device, int function, int reg) {
    return 0x80000000u | uint32_t(bus) << 16 | uint32_t(device) << 11 | uint32_t(function) << 8 |
           uint32_t(reg) * 4;
}

TEST(PciConfig, Table) {
    PciConfigTable table({{1, 7, 0x1234, 0x0808, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}}});
    table.Select(Address(1, 7, 0, 0));
    EXPECT_EQ(table.ReadData(), 0x08081234u);
    table.Select(Address(1, 7, 0, 6));
    EXPECT_EQ(table.ReadData(), 0x33u);
    table.Select(Address(1, 7, 1, 0)); // other functions are empty
    EXPECT_EQ(table.ReadData(), 0xFFFFFFFFu);
    table.Select(Address(1, 8, 0, 0));
    EXPECT_EQ(table.ReadData(), 0xFFFFFFFFu);
    table.Select(Address(1, 7, 0, 0) & 0x7FFFFFFF); // enable bit missing
    EXPECT_EQ(table.ReadData(), 0xFFFFFFFFu);
}

// A sysfs tree of its own with the folder of the function 02:1f.0.
std::filesystem::path SysfsWithOneFunction() {
    char pattern[] = "/tmp/j8pciXXXXXX";
    if (!mkdtemp(pattern)) return {};
    std::filesystem::path root = pattern;
    std::filesystem::create_directories(root / "0000:02:1f.0");
    return root;
}

TEST(PciConfig, Sysfs) {
    namespace fs = std::filesystem;
    fs::path root = SysfsWithOneFunction();
    ASSERT_FALSE(root.empty());
    {
        std::FILE *f = std::fopen((root / "0000:02:1f.0" / "config").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        unsigned char bytes[0x20] = {0x34, 0x12, 0x08, 0x08};
        bytes[0x18] = 0x01;
        bytes[0x19] = 0xD0;
        std::fwrite(bytes, 1, sizeof bytes, f);
        std::fclose(f);
    }
    PciConfigSysfs pci(root.string());
    pci.Select(Address(2, 31, 0, 0));
    EXPECT_EQ(pci.ReadData(), 0x08081234u);
    pci.Select(Address(2, 31, 0, 6));
    EXPECT_EQ(pci.ReadData(), 0xD001u);
    pci.Select(Address(2, 31, 0, 9)); // past the end of a short file
    EXPECT_EQ(pci.ReadData(), 0xFFFFFFFFu);
    pci.Select(Address(3, 0, 0, 0));
    EXPECT_EQ(pci.ReadData(), 0xFFFFFFFFu);
    fs::remove_all(root);
}

// The length of an I/O range from the device's resource file, one line per base address
// register; unknown (0) for an unused register, a missing line or a missing file.
TEST(PciConfig, SysfsIoRangeLength) {
    namespace fs = std::filesystem;
    fs::path root = SysfsWithOneFunction();
    ASSERT_FALSE(root.empty());
    {
        std::FILE *f = std::fopen((root / "0000:02:1f.0" / "resource").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("0x000000000000e000 0x000000000000e07f 0x0000000000040101\n"
                   "0x0000000000000000 0x0000000000000000 0x0000000000000000\n"
                   "0x000000000000d000 0x000000000000d00f 0x0000000000040101\n",
                   f);
        std::fclose(f);
    }
    PciConfigSysfs pci(root.string());
    EXPECT_EQ(pci.IoRangeLength(2, 31, 0, 0), 0x80u);
    EXPECT_EQ(pci.IoRangeLength(2, 31, 0, 1), 0u);
    EXPECT_EQ(pci.IoRangeLength(2, 31, 0, 2), 0x10u);
    EXPECT_EQ(pci.IoRangeLength(2, 31, 0, 3), 0u);
    EXPECT_EQ(pci.IoRangeLength(3, 0, 0, 2), 0u);
    fs::remove_all(root);
}

TEST(TickClock, VirtualClockCarriesPassFractions) {
    VirtualTickClock clock(12);
    clock.SpinLoop(114);
    EXPECT_EQ(clock.Now(), 9u);
    clock.SpinLoop(114); // 6 + 114 = 120 carried passes
    EXPECT_EQ(clock.Now(), 19u);
    clock.WaitUntil(5);
    EXPECT_EQ(clock.Now(), 19u);
    clock.Wait(100);
    EXPECT_EQ(clock.Now(), 119u);
}

} // namespace
