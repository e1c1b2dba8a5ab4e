// The simulated machine's registers, wiring and violations, driven by hand.
#include "platform/pc/sim_machine.h"

#include <gtest/gtest.h>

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
