// The ppdev port bus against a fake device layer.
#include "platform/pc/ppdev_bus.h"

#include "platform/pc/machine_devices.h"
#include "platform/pc/sim_machine.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <linux/ppdev.h>
#include <map>
#include <sys/ioctl.h>

namespace {

// Records every call and keeps the three registers of each open device.
class FakeLayer : public PpdevDeviceLayer {
public:
    // A fresh port starts with status 0x78 and control 0x0C. The tests compare against these
    // values to see that a write to the status address changed nothing and that a control read
    // reaches this register.
    struct Port {
        unsigned char data = 0, status = 0x78, control = 0x0C;
        bool exclusive = false, claimed = false;
    };
    // Keyed by device path. Subscripting creates an entry, so a bare `layer.ports[path];` in a
    // test is enough to make that device exist.
    std::map<std::string, Port> ports; // devices that exist
    // Descriptor to path for whatever is open at the moment; an empty map after a close or a
    // failure shows that no descriptor leaked.
    std::map<int, std::string> open;
    std::vector<std::string> calls;
    std::string refuseClaim;
    // Counts up and is not reused, so a descriptor kept after its close cannot match a later
    // device.
    int nextFd = 10;

    // The attempt is logged before the existence check, so failed opens appear in `calls` too.
    int Open(const char *path) override {
        calls.push_back(std::string("open ") + path);
        if (!ports.count(path)) {
            errno = ENOENT;
            return -1;
        }
        open[nextFd] = path;
        return nextFd++;
    }
    int Ioctl(int fd, unsigned long request, void *arg) override {
        // `at` throws for a descriptor that is not open, which makes an ioctl after Close fail the
        // test.
        Port &p = ports[open.at(fd)];
        unsigned char *byte = static_cast<unsigned char *>(arg);
        switch (request) {
        case PPEXCL:
            calls.push_back("excl");
            p.exclusive = true;
            return 0;
        case PPCLAIM:
            calls.push_back("claim");
            if (open[fd] == refuseClaim) {
                errno = EBUSY;
                return -1;
            }
            p.claimed = true;
            return 0;
        case PPRELEASE:
            calls.push_back("release");
            p.claimed = false;
            return 0;
        // Accepted without a log entry, so the expected call lists in the tests do not mention
        // mode changes.
        case PPSETMODE:
            return 0;
        case PPRDATA:
            *byte = p.data;
            return 0;
        case PPWDATA:
            p.data = *byte;
            return 0;
        case PPRSTATUS:
            *byte = p.status;
            return 0;
        case PPRCONTROL:
            *byte = p.control;
            return 0;
        case PPWCONTROL:
            p.control = *byte;
            return 0;
        // The extra entry breaks any exact comparison of `calls`, so a request this fake does not
        // know is noticed there even if the bus ignores the -1.
        default:
            calls.push_back("unexpected");
            return -1;
        }
    }
    void Close(int fd) override {
        // The path has to be fetched before the erase; `at` also throws on a second close of the
        // same descriptor.
        calls.push_back("close " + open.at(fd));
        open.erase(fd);
    }
};

TEST(PpdevBus, ClaimsAndMapsTheRegisters) {
    FakeLayer layer;
    layer.ports["/dev/parport0"];
    layer.ports["/dev/parport1"];
    PpdevPortBus bus(layer);
    std::string error;
    ASSERT_TRUE(bus.Open({"/dev/parport0", "/dev/parport1"}, error)) << error;
    // The order matters: ppdev accepts PPEXCL only before the port is first claimed. The first
    // port is also fully claimed before the second is opened.
    const std::vector<std::string> opening = {"open /dev/parport0", "excl", "claim",
                                              "open /dev/parport1", "excl", "claim"};
    EXPECT_EQ(layer.calls, opening);
    // The place in the list decides the base address, not the number in the device's name.
    EXPECT_EQ(bus.PrinterPortBase(1), 0x378);
    EXPECT_EQ(bus.PrinterPortBase(2), 0x278);
    EXPECT_EQ(bus.PrinterPortBase(3), 0);

    // Offsets from the base select the register: +0 data, +1 status, +2 control. So 0x27A is 0x278
    // + 2, the control register of the second port.
    bus.Out8(0x378, 0xA5);
    bus.Out8(0x27A, 0x0F);
    bus.Out8(0x379, 0x00); // status cannot be written
    EXPECT_EQ(layer.ports["/dev/parport0"].data, 0xA5);
    EXPECT_EQ(layer.ports["/dev/parport1"].control, 0x0F);
    EXPECT_EQ(layer.ports["/dev/parport0"].status, 0x78);
    layer.ports["/dev/parport1"].status = 0xC8;
    EXPECT_EQ(bus.In8(0x279), 0xC8);
    EXPECT_EQ(bus.In8(0x378), 0xA5);
    EXPECT_EQ(bus.In8(0x37A), 0x0C);
    EXPECT_EQ(bus.In8(0x3BC), 0xFF); // no third port
    bus.Out8(0x3BC, 1);

    layer.calls.clear();
    bus.CloseAll();
    const std::vector<std::string> closing = {"release", "close /dev/parport0", "release",
                                              "close /dev/parport1"};
    EXPECT_EQ(layer.calls, closing);
    EXPECT_TRUE(layer.open.empty());
}

TEST(PpdevBus, FailuresReleaseWhatWasOpened) {
    FakeLayer layer;
    layer.ports["/dev/parport0"];
    layer.ports["/dev/parport1"];
    layer.refuseClaim = "/dev/parport1";
    PpdevPortBus bus(layer);
    std::string error;
    EXPECT_FALSE(bus.Open({"/dev/parport0", "/dev/parport1"}, error));
    EXPECT_NE(error.find("/dev/parport1"), std::string::npos) << error;
    EXPECT_NE(error.find("claim"), std::string::npos) << error;
    // Covers both descriptors: the first port, already claimed, and the second, which was opened
    // before its claim was refused.
    EXPECT_TRUE(layer.open.empty());
    EXPECT_FALSE(layer.ports["/dev/parport0"].claimed);
    EXPECT_EQ(bus.PrinterPortBase(1), 0);

    error.clear();
    EXPECT_FALSE(bus.Open({"/dev/parport7"}, error));
    EXPECT_NE(error.find("/dev/parport7"), std::string::npos) << error;
    EXPECT_FALSE(bus.Open({}, error));
}

TEST(PpdevBus, MachineChoices) {
    struct Case {
        const char *choice;
        bool ok;
        bool simulated;
        std::vector<std::string> paths;
    };
    // A choice is refused when a path in the list is empty, as after the trailing comma, or when
    // there are more than two paths. "simulated" shows that merely starting with "sim" does not
    // count.
    const Case cases[] = {
        {"", true, true, {}},
        {"sim", true, true, {}},
        {"parport:/dev/parport0", true, false, {"/dev/parport0"}},
        {"parport:/dev/parport0,/dev/parport1", true, false, {"/dev/parport0", "/dev/parport1"}},
        {"parport:", false, false, {}},
        {"parport:/dev/a,", false, false, {}},
        {"parport:/a,/b,/c", false, false, {}},
        {"simulated", false, false, {}},
    };
    for (const Case &c : cases) {
        bool simulated = false;
        std::vector<std::string> paths;
        EXPECT_EQ(ParseMachineChoice(c.choice, simulated, paths), c.ok) << c.choice;
        if (!c.ok) continue;
        EXPECT_EQ(simulated, c.simulated) << c.choice;
        EXPECT_EQ(paths, c.paths) << c.choice;
    }
}

} // namespace

namespace {

TEST(MachineChoice, SelectsTheDefaults) {
    std::string error;
    EXPECT_FALSE(SelectMachineDevices("serial:/dev/ttyS0", error));
    EXPECT_NE(error.find("serial"), std::string::npos);
    ASSERT_TRUE(SelectMachineDevices("sim", error));
    EXPECT_TRUE(DefaultMachineDevices().clock->IsVirtual());
    // The third argument gives the simulated machine a clock that is not virtual.
    ASSERT_TRUE(SelectMachineDevices("sim", error, true));
    EXPECT_FALSE(DefaultMachineDevices().clock->IsVirtual());
    EXPECT_NE(dynamic_cast<SimMachine *>(DefaultMachineDevices().bus), nullptr);
    // A port that cannot be opened leaves the defaults as they were.
    PortBus *before = DefaultMachineDevices().bus;
    EXPECT_FALSE(SelectMachineDevices("parport:/nonexistent/parport9", error));
    EXPECT_NE(error.find("/nonexistent/parport9"), std::string::npos);
    EXPECT_EQ(DefaultMachineDevices().bus, before);
    // The selection is shared by the whole process, so the default is put back for tests that run
    // later.
    ASSERT_TRUE(SelectMachineDevices("", error));
}

// The simulated machine with reference switches: input 1 (status bit 0x08 of LPT1) closes while
// XA or YA stands at or below its point, input 2 (0x20) for XB or YB; plain "sim" has none.
TEST(MachineChoice, TheSimulatedMachineMayBringReferenceSwitches) {
    std::string error;
    // In turn: too few values, too many, one that is not a number, a trailing comma, an unknown
    // option and nothing after the colon.
    for (const char *bad : {"sim:switches=1,2,3", "sim:switches=1,2,3,4,5", "sim:switches=1,a,3,4",
                            "sim:switches=1,2,3,", "sim:limits=1,2,3,4", "sim:"}) {
        EXPECT_FALSE(SelectMachineDevices(bad, error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << bad;
    }
    // The points are given in the order XA, YA, XB, YB. With YA's at -50, position -51 closes
    // input 1; with XB's at -100, position -99 leaves input 2 open.
    ASSERT_TRUE(SelectMachineDevices("sim:switches=-100,-50,-100,-50", error));
    auto *sim = dynamic_cast<SimMachine *>(DefaultMachineDevices().bus);
    ASSERT_NE(sim, nullptr);
    const uint16_t status = uint16_t(sim->PrinterPortBase(1) + 1);
    struct Case {
        int32_t position[4];
        uint8_t inputs;
    } cases[] = {{{0, 0, 0, 0}, 0},   {{-100, 0, 0, 0}, 0x08}, {{0, -51, 0, 0}, 0x08},
                 {{0, 0, -99, 0}, 0}, {{0, 0, 0, -50}, 0x20},  {{-200, 0, -200, 0}, 0x28}};
    for (const Case &c : cases) {
        for (int axis = 0; axis < 4; ++axis)
            sim->SetPosition(axis, c.position[axis]);
        // The mask 0x28 is 0x08 | 0x20, the two switch inputs, so other status lines cannot
        // disturb the comparison.
        EXPECT_EQ(sim->In8(status) & 0x28, c.inputs) << c.position[0] << "," << c.position[1] << ","
                                                     << c.position[2] << "," << c.position[3];
    }
    // The axes still stand at the last case's -200, 0, -200, 0, which read 0x28 with switches. A
    // zero now therefore shows that the switches are gone, not that the axes are away from them.
    ASSERT_TRUE(SelectMachineDevices("sim", error));
    EXPECT_EQ(sim->In8(status) & 0x28, 0) << "plain sim has no switches";
    // The machine outlives this test, so its positions are returned to zero.
    for (int axis = 0; axis < 4; ++axis)
        sim->SetPosition(axis, 0);
}

} // namespace
