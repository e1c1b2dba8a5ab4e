// The I/O card's ports on the real-machine bus: through a stand-in for the kernel's port file
// (an ordinary file, read and written at the ports' offsets as the kernel's is), and the
// refusals the system can give, each told with its reason.
#include "platform/pc/port_file.h"

#include "no_printer_ports.h"
#include "platform/pc/ppdev_bus.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// A port file whose opening or accesses the system refuses.
class RefusingPortFile : public PortFileLayer {
public:
    int openError = 0, readError = 0;
    int reads = 0;
    int Open(const char *) override {
        if (openError) {
            errno = openError;
            return -1;
        }
        return 7;
    }
    int Read(int, uint16_t, uint8_t &value) override {
        ++reads;
        if (readError) {
            errno = readError;
            return -1;
        }
        value = 0x00;
        return 0;
    }
    int Write(int, uint16_t, uint8_t) override { return 0; }
    void Close(int) override {}
};

class PortFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = (std::filesystem::temp_directory_path() /
                ("j8port-" + std::to_string(getpid()) + ".bin"))
                   .string();
        std::string bytes(0x10000, '\xFF');
        bytes[0xE000] = 0x5A;
        bytes[0xE003] = 0x11;
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void TearDown() override { std::filesystem::remove(path); }
    unsigned char ByteAt(size_t offset) const {
        std::ifstream in(path, std::ios::binary);
        in.seekg(std::streamoff(offset));
        return static_cast<unsigned char>(in.get());
    }
    std::string path;
    NoPrinterPorts printerPorts;
    LinuxPortFileLayer portFile;
};

} // namespace

TEST_F(PortFileTest, TheCardsRangeGoesThroughThePortFile) {
    PpdevPortBus bus(printerPorts, portFile, path);
    std::string error;
    ASSERT_TRUE(bus.OpenCardPorts(0xE000, 4, error)) << error;
    EXPECT_EQ(bus.In8(0xE000), 0x5A);
    EXPECT_EQ(bus.In8(0xE003), 0x11);
    bus.Out8(0xE001, 0x3C);
    EXPECT_EQ(ByteAt(0xE001), 0x3C);
    // Beyond the card's range nothing answers, and nothing is written there.
    bus.Out8(0xE004, 0x00);
    EXPECT_EQ(ByteAt(0xE004), 0xFF);
    EXPECT_EQ(bus.CardPortError(), "");
}

// Without a port file set up, or when the system refuses it, the card's ports are not opened and
// the reason names the file, the ports and the system's word for it.
TEST_F(PortFileTest, ARefusedPortFileIsToldWithItsReason) {
    struct Case {
        const char *name;
        int openError, readError;
        const char *reason; // part of the error
    } cases[] = {
        {"no right to raw I/O", EPERM, 0, "Operation not permitted"},
        {"no access to the file", EACCES, 0, "Permission denied"},
        {"the first read fails", 0, EIO, "Input/output error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RefusingPortFile refusing;
        refusing.openError = c.openError;
        refusing.readError = c.readError;
        PpdevPortBus bus(printerPorts, refusing, "/dev/port");
        std::string error;
        EXPECT_FALSE(bus.OpenCardPorts(0xE000, 8, error));
        EXPECT_NE(error.find("/dev/port"), std::string::npos) << error;
        EXPECT_NE(error.find("E000H-E007H"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(bus.CardPortError(), error);
    }
    PpdevPortBus missing(printerPorts, portFile, path + ".none");
    std::string error;
    EXPECT_FALSE(missing.OpenCardPorts(0xE000, 1, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;

    PpdevPortBus withoutPortFile(printerPorts);
    EXPECT_FALSE(withoutPortFile.OpenCardPorts(0xE000, 1, error));
    EXPECT_FALSE(error.empty());
}

// An access that fails once the ports were open is kept as the card's error: a read gives no
// value the program could take for the card's inputs without being told.
TEST_F(PortFileTest, AFailedAccessIsKeptAsTheCardsError) {
    RefusingPortFile failing;
    PpdevPortBus bus(printerPorts, failing, "/dev/port");
    std::string error;
    ASSERT_TRUE(bus.OpenCardPorts(0xE000, 1, error)) << error;
    EXPECT_EQ(bus.CardPortError(), "");
    failing.readError = EIO;
    bus.In8(0xE000);
    EXPECT_NE(bus.CardPortError().find("Input/output error"), std::string::npos);
}
