// The simulated machine's registers, wiring and violations, driven by hand.
#include "platform/pc/sim_machine.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(SimMachine, InvertedLinesStepOnTheirActiveEdge) {
    VirtualTickClock clock;
    SimMachine sim(&clock);
    // XA step and direction both inverted.
    sim.SetWiring("AaBbCcDdEeXXXXXX", "0011111111XXXXXX");
    sim.Out8(0x37A, 0x0F); // drives of the low byte on
    sim.Out8(0x378, 0x03); // both lines idle (high)
    sim.Out8(0x378, 0x02); // step active (low), direction idle: positive
    clock.Advance(5);
    sim.Out8(0x378, 0x03);
    EXPECT_EQ(sim.Position(0), 1);
    sim.Out8(0x378, 0x01); // direction active: negative
    sim.Out8(0x378, 0x00);
    clock.Advance(5);
    sim.Out8(0x378, 0x01);
    EXPECT_EQ(sim.Position(0), 0);
    EXPECT_EQ(sim.StepCount(0), 2u);
    EXPECT_TRUE(sim.Violations().empty());
}

TEST(SimMachine, EachByteFollowsItsPortsDriveLine) {
    VirtualTickClock clock;
    SimMachine sim(&clock);
    sim.Out8(0x37A, 0x0F); // LPT1 enables XA to YB; LPT2 (the rotary axis) stays off
    EXPECT_TRUE(sim.DrivesEnabled(0));
    EXPECT_FALSE(sim.DrivesEnabled(4));
    sim.Out8(0x278, 0x01); // rotary step
    clock.Advance(5);
    sim.Out8(0x278, 0x00);
    ASSERT_EQ(sim.Violations().size(), 1u);
    EXPECT_EQ(sim.Violations()[0].kind, SimViolation::STEP_DRIVES_OFF);
    EXPECT_EQ(sim.Violations()[0].axis, 4);
    EXPECT_EQ(sim.Position(4), 1);
    // The rotary axis wraps at its steps per turn.
    sim.Out8(0x27A, 0x0F);
    sim.Out8(0x278, 0x02);
    for (int i = 0; i < 2; ++i) {
        sim.Out8(0x278, 0x03);
        clock.Advance(5);
        sim.Out8(0x278, 0x02);
    }
    EXPECT_EQ(sim.Position(4), 4799);
    // With the other enable level a cleared strobe bit enables.
    sim.SetEnableLevel(0);
    EXPECT_FALSE(sim.DrivesEnabled(0));
    sim.Out8(0x37A, 0x0E);
    EXPECT_TRUE(sim.DrivesEnabled(0));
}

TEST(SimMachine, RegistersInputsAndCard) {
    SimMachine sim; // no clock: every pulse is too short
    EXPECT_EQ(sim.PrinterPortBase(1), 0x378);
    EXPECT_EQ(sim.PrinterPortBase(3), 0x3BC);
    EXPECT_EQ(sim.PrinterPortBase(4), 0);
    sim.SetPrinterPort(3, 0);
    EXPECT_EQ(sim.In8(0x3BC), 0xFF);
    sim.Out8(0x378, 0x5A);
    EXPECT_EQ(sim.In8(0x378), 0x5A);
    EXPECT_EQ(sim.In8(0x37A), 0x0C);
    // Status inputs: bits 3 to 5 only; the controller's lines come on top.
    sim.Controller(1).present = false;
    sim.SetStatusInputs(1, 0xFF);
    EXPECT_EQ(sim.In8(0x379), 0x38);
    sim.SetStatusFunction([](const SimMachine &m, int n) {
        return uint8_t(n == 1 && m.Position(1) > 0 ? 0x20 : 0x00);
    });
    EXPECT_EQ(sim.In8(0x379), 0x00);
    sim.SetPosition(1, 3);
    EXPECT_EQ(sim.In8(0x379), 0x20);
    // The card: inputs read, outputs kept.
    sim.SetCardBase(0xD000);
    sim.SetCardInputs(0xE1);
    EXPECT_EQ(sim.In8(0xD000), 0xE1);
    sim.Out8(0xD000, 0x81);
    EXPECT_EQ(sim.CardOutputs(), 0x81);
    // A step with a pulse of no time at all.
    sim.Out8(0x378, 0x00);
    sim.ClearViolations();
    sim.Out8(0x37A, 0x0F);
    sim.Out8(0x378, 0x04);
    sim.Out8(0x378, 0x00);
    ASSERT_EQ(sim.Violations().size(), 1u);
    EXPECT_EQ(sim.Violations()[0].kind, SimViolation::PULSE_TOO_SHORT);
    EXPECT_EQ(sim.Violations()[0].axis, 1);
}

TEST(SimMachine, ControllerClockRunsOnStatusReads) {
    SimMachine sim;
    SimController &c = sim.Controller(1);
    c.clockHalfPeriod = 2;
    uint8_t levels = 0;
    for (int i = 0; i < 8; ++i)
        levels = uint8_t(levels << 1 | ((sim.In8(0x379) & 0x40) ? 1 : 0));
    EXPECT_EQ(levels, 0b01100110);
    c.noClock = true;
    uint8_t first = sim.In8(0x379) & 0x40;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(sim.In8(0x379) & 0x40, first);
}

} // namespace

namespace {

std::string TempPath(const char *name) {
    char pattern[] = "/tmp/j8simXXXXXX";
    std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
    return dir + "/" + name;
}

std::string ReadAll(const std::string &path) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    std::string bytes;
    if (!f) return bytes;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

TEST(SimMachineState, ByteExactLayout) {
    SimMachine sim;
    sim.SetPosition(0, -2);
    sim.SetPosition(4, 4799);
    sim.Out8(0x378, 0x00);
    sim.Out8(0x37A, 0x0F);
    sim.Controller(1).heatOn = true;
    sim.Controller(1).heatValue = 0x0FFF;
    sim.Controller(2).relay[1] = true;
    sim.Controller(2).outputB = true;
    sim.SetCardInputs(0xE1);
    std::string path = TempPath("machine.sim");
    std::string error;
    ASSERT_TRUE(sim.SaveState(path, error)) << error;
    std::string expected("J8SIMST\x01", 8);
    expected += std::string("\xFE\xFF\xFF\xFF", 4); // XA -2
    expected += std::string(12, '\0');              // YA, XB, YB
    expected += std::string("\xBF\x12\x00\x00", 4); // rotary 4799
    expected += std::string(40, '\0');              // step counts
    expected += std::string("\x00\x0F\x00\x0C\x00\x0C", 6);
    expected += std::string("\x01\xFF\x0F\x00\x00\x00\x00", 7);
    expected += std::string("\x00\x00\x00\x00\x01\x00\x01", 7);
    expected += std::string("\x00\xE1", 2);
    ASSERT_EQ(expected.size(), SimMachine::kStateBytes);
    EXPECT_EQ(ReadAll(path), expected);

    SimMachine other;
    ASSERT_TRUE(other.LoadState(path, error)) << error;
    EXPECT_EQ(other.Position(0), -2);
    EXPECT_EQ(other.Position(4), 4799);
    EXPECT_TRUE(other.HeatOn());
    EXPECT_TRUE(other.DrivesEnabled(0));
    EXPECT_TRUE(other.Controller(2).outputB);
    EXPECT_EQ(other.In8(0x37A), 0x0F);
    std::remove(path.c_str());
}

TEST(SimMachineState, DamagedFilesChangeNothing) {
    std::string path = TempPath("machine.sim");
    std::string error;
    SimMachine sim;
    sim.SetPosition(1, 77);
    EXPECT_FALSE(sim.LoadState(path, error)); // missing
    EXPECT_NE(error.find(path), std::string::npos);
    SimMachine saved;
    saved.SetPosition(1, 5);
    ASSERT_TRUE(saved.SaveState(path, error));
    std::string bytes = ReadAll(path);
    const std::string damaged[] = {bytes.substr(0, 50), "X" + bytes.substr(1), bytes + "!"};
    for (const std::string &d : damaged) {
        std::FILE *f = std::fopen(path.c_str(), "wb");
        std::fwrite(d.data(), 1, d.size(), f);
        std::fclose(f);
        EXPECT_FALSE(sim.LoadState(path, error)) << d.size();
        EXPECT_EQ(sim.Position(1), 77);
    }
    // A directory that cannot be written to leaves the old state file as it was.
    EXPECT_FALSE(saved.SaveState("/nonexistent-dir/machine.sim", error));
    std::remove(path.c_str());
}

} // namespace
