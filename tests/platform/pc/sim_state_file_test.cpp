// The simulated machine's state file: its bytes against a hand-built fixture, the way back,
// and that damaged states change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/pc/sim_state_file.h"

namespace {

// Fills a SimMachine with known values and checks its encoded form against kFixture, which the
// decoding tests then read back or damage one byte at a time. Sample and kFixture describe the
// same machine, so a change to one needs the same change in the other. The last test sends the
// sample through SaveSimState and LoadSimState in a directory of its own.
void Sample(SimMachine &machine) {
    machine.SetPosition(0, 1);
    machine.SetPosition(1, -2);
    // Four different bytes make the byte order visible: the fixture holds them as 04 03 02 01, low
    // byte first.
    machine.SetPosition(2, 0x01020304);
    machine.SetPosition(3, 0);
    machine.SetPosition(4, 4799);
    // Only port 3 is set, so the fixture's 0x378 and 0x278 are the values a new SimMachine starts
    // with.
    machine.SetPrinterPort(3, 0);
    machine.Controller(1).heatOn = true;
    machine.Controller(1).heatValue = 0x1234;
    machine.Controller(1).relay[1] = true;
    machine.Controller(2).outputA = true;
    machine.Controller(2).outputB = true;
}

const uint8_t kFixture[kSimStateSize] = {
    'J',  '8',  'S',  'M',  0x01, 0x00,             // magic, version 1
    0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, // XA 1, YA -2
    0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, // XB, YB 0
    0xBF, 0x12, 0x00, 0x00,                         // rotary 4799
    0x78, 0x03, 0x78, 0x02, 0x00, 0x00,             // LPT1 0x378, LPT2 0x278, LPT3 none
    0x01, 0x34, 0x12, 0x00, 0x01, 0x00, 0x00,       // controller 1
    0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01,       // controller 2
};

TEST(SimStateFile, EncodesToTheFixture) {
    SimMachine machine;
    Sample(machine);
    SimStateBytes bytes = EncodeSimState(machine);
    for (size_t i = 0; i < kSimStateSize; ++i)
        EXPECT_EQ(bytes[i], kFixture[i]) << "byte " << i;
}

TEST(SimStateFile, DecodesTheFixture) {
    SimMachine machine;
    ASSERT_TRUE(DecodeSimState(kFixture, kSimStateSize, machine));
    EXPECT_EQ(machine.Position(1), -2);
    EXPECT_EQ(machine.Position(4), 4799);
    EXPECT_EQ(machine.PrinterPortBase(3), 0);
    EXPECT_TRUE(machine.HeatOn());
    EXPECT_EQ(machine.Controller(1).heatValue, 0x1234);
    EXPECT_TRUE(machine.Controller(1).relay[1]);
    EXPECT_TRUE(machine.Controller(2).outputB);
}

TEST(SimStateFile, DamagedStatesChangeNothing) {
    struct Case {
        const char *name;
        size_t at;
        uint8_t value;
        size_t size;
    };
    // Offsets count from the magic: 6 header bytes, 20 for five positions and 6 for three ports
    // put controller 1's heat flag at 32, and 7 bytes per controller put the last output flag at
    // 45. The first two cases rewrite the J already there, so only their size is wrong.
    const Case cases[] = {
        {"short", 0, 'J', kSimStateSize - 1},  {"long", 0, 'J', kSimStateSize + 1},
        {"magic", 3, 'X', kSimStateSize},      {"version", 4, 2, kSimStateSize},
        {"heat flag 2", 32, 2, kSimStateSize}, {"output flag 0xFF", 45, 0xFF, kSimStateSize},
    };
    for (const Case &c : cases) {
        // One spare byte keeps the "long" case inside the array.
        uint8_t bytes[kSimStateSize + 1] = {};
        std::copy(kFixture, kFixture + kSimStateSize, bytes);
        bytes[c.at] = c.value;
        SimMachine machine;
        // The fixture would set this axis to 1 and turn the heat on, so 77 and a cold machine show
        // that nothing was taken over before the refusal.
        machine.SetPosition(0, 77);
        EXPECT_FALSE(DecodeSimState(bytes, c.size, machine)) << c.name;
        EXPECT_EQ(machine.Position(0), 77) << c.name;
        EXPECT_FALSE(machine.HeatOn()) << c.name;
    }
}

TEST(SimStateFile, SavedAndLoadedThroughAFile) {
    std::string dir = (std::filesystem::temp_directory_path() / "j8simXXXXXX").string();
    // mkdtemp replaces the six X in place, so dir holds the real name from here on.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string path = dir + "/sim.state";
    SimMachine sample;
    Sample(sample);
    ASSERT_TRUE(SaveSimState(sample, path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    SimMachine machine;
    ASSERT_TRUE(LoadSimState(machine, path));
    EXPECT_EQ(machine.Position(2), 0x01020304);
    EXPECT_FALSE(LoadSimState(machine, dir + "/missing"));
    std::filesystem::remove_all(dir);
}

} // namespace
