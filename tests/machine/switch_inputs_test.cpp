// Switch input predicates of both electronics.
#include "machine/switch_inputs.h"

#include <gtest/gtest.h>

#include "machine/shared_data.h"

namespace {

struct SwitchCase {
    const char *name;
    uint8_t variant;
    uint16_t options;
    uint8_t status;
    int force;
    int input1, input2, limit, anyRef;
};

// In the standard electronics (variant 0) a set bit means active: 0x08 is input 1 and 0x20 input
// 2. In the card electronics a cleared bit means active and the two inputs trade places: from idle
// 0x38, clearing 0x20 gives input 1, clearing 0x08 input 2 and clearing 0x10 the limit switch.
TEST(SwitchInputs, Cases) {
    const uint16_t all = SW_REFERENCE | SW_LIMITS | SW_INPUT1_STOPS | SW_INPUT2_STOPS;
    const SwitchCase cases[] = {
        {"standard, nothing", 0, all, 0x00, 0, 0, 0, 0, 0},
        {"standard, input 1", 0, all, 0x08, 0, 1, 0, 1, 1},
        {"standard, input 2", 0, all, 0x20, 0, 0, 1, 1, 1},
        {"standard, inverted", 0, all | SW_INVERT_INPUTS | SW_INVERT_LIMITS, 0x08, 0, 0, 1, 0, 1},
        {"not evaluated", 0, SW_INPUT1_STOPS, 0x08, 0, 0, 0, 0, 0},
        {"not evaluated but forced", 0, SW_INPUT1_STOPS, 0x08, 1, 1, 0, 1, 1},
        {"input 1 does not stop", 0, SW_REFERENCE | SW_INPUT2_STOPS, 0x08, 0, 1, 0, 0, 0},
        {"card electronics, idle", 1, all, 0x38, 0, 0, 0, 0, 0},
        {"card electronics, input 1", 1, all, 0x18, 0, 1, 0, 0, 1},
        {"card electronics, input 2", 1, all, 0x30, 0, 0, 1, 0, 1},
        {"card electronics, limit", 1, all, 0x28, 0, 0, 0, 1, 0},
    };
    for (const SwitchCase &c : cases) {
        ResetSharedData();
        sharedData.electronicsVariant = c.variant;
        sharedData.switchOptions = c.options;
        EXPECT_EQ(IsSwitchInput1Active(c.status, c.force), c.input1) << c.name;
        EXPECT_EQ(IsSwitchInput2Active(c.status, c.force), c.input2) << c.name;
        // The result packs two values: the low word says whether a limit is active, the high word
        // returns the status byte without the 0x13 passed above it.
        int32_t limit = IsLimitSwitchActive(0x1300 | c.status, c.force);
        EXPECT_EQ(limit & 0xFFFF, c.limit) << c.name;
        EXPECT_EQ(limit >> 16, c.status) << c.name;
        EXPECT_EQ(IsAnyRefSwitchActive(c.status, c.force), c.anyRef) << c.name;
    }
    ResetSharedData();
}

// The upper four bits are active low, one switch each: 0xE0 has bit 4 cleared and means XA, 0x70
// has bit 7 cleared and means YB. 0x1300 also has all four cleared but must name no axis, as it is
// what a read without a card gives.
TEST(SwitchInputs, LimitSwitchAxis) {
    ResetSharedData();
    sharedData.ioCardBase = 0xD000;
    // The axis name is packed with its first letter in the low byte; code 0 means no switch.
    auto name = [](uint16_t code) {
        return code ? std::string{char(code & 0xFF), char(code >> 8)} : std::string("0");
    };
    EXPECT_EQ(name(LimitSwitchAxis(0xE0)), "XA");
    EXPECT_EQ(name(LimitSwitchAxis(0xD0)), "YA");
    EXPECT_EQ(name(LimitSwitchAxis(0xB0)), "XB");
    EXPECT_EQ(name(LimitSwitchAxis(0x70)), "YB");
    EXPECT_EQ(name(LimitSwitchAxis(0xF0)), "0");
    EXPECT_EQ(name(LimitSwitchAxis(0x1300)), "0");
    sharedData.switchOptions = SW_NO_CARD_LIMITS;
    EXPECT_EQ(name(LimitSwitchAxis(0xE0)), "0");
    sharedData.switchOptions = 0;
    sharedData.ioCardBase = 0;
    EXPECT_EQ(name(LimitSwitchAxis(0xE0)), "0");
    // Without a card or in simulation the reads give 0x1300.
    EXPECT_EQ(ReadCardInputs(), 0x1300);
    RunStateSet(RUN_SIMULATION);
    EXPECT_EQ(ReadStatusPort(), 0x1300);
    ResetSharedData();
}

} // namespace
