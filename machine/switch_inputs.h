// The machine's switch inputs as the step loops check them: reference switches 1 and 2 and the
// limit switches on the status lines of controller 1's printer port, and the PCI card's input
// byte (heat sensor, edge sensor, per-axis limit switches).
//
// The standard electronics and the I/O-card electronics wire the switches to different status
// bits; switchOptions selects what is evaluated and which inputs are inverted.
#pragma once

#include <string>

#include <cstdint>

// Bits of switchOptions.
enum : uint16_t {
    SW_REFERENCE = 0x0001,      // switch inputs 1 and 2 are evaluated
    SW_LIMITS = 0x0002,         // limit switches are monitored during moves
    SW_EDGE = 0x0004,           // edge detection during moves
    SW_NO_CARD_LIMITS = 0x0008, // the card limit switches are not evaluated
    SW_INVERT_INPUTS = 0x0010,  // switch inputs 1 and 2 are inverted
    SW_INVERT_LIMITS = 0x0020,  // limit switches are inverted
    SW_X_POSITIVE = 0x0100,     // X reference switches at the positive end
    SW_Y_POSITIVE = 0x0200,     // Y reference switches at the positive end
    SW_INPUT1_STOPS = 0x0400,   // switch input 1 stops a move
    SW_INPUT2_STOPS = 0x0800,   // switch input 2 stops a move
};

// Without force an input counts only when its evaluation bit is set in switchOptions.
int IsSwitchInput1Active(uint16_t status, int force);
int IsSwitchInput2Active(uint16_t status, int force);
// Low word: 1 when a limit switch counts as active; high word: the status byte.
int32_t IsLimitSwitchActive(uint16_t status, int force);
int IsAnyRefSwitchActive(uint16_t status, int force);
// 0 when no card limit switch is active, else the axis as two letters, first in the low byte.
uint16_t LimitSwitchAxis(uint16_t cardInputs);

// Status register of controller 1's port OR 0x1300; 0x1300 without reading in simulation.
uint16_t ReadStatusPort();
// The card input byte; 0x1300 in simulation or without a card.
uint16_t ReadCardInputs();
// Writes the card output port; nothing in simulation or without a card.
void WriteCardOutputs(uint8_t value);

// The card's ports cannot be reached (the system refused them, or an access of them failed):
// from now on the card counts as absent, a move under way stops, and the reason waits to be told
// (message 128).
constexpr int MSG_CARD_PORTS_REFUSED = 128; // argument: the reason
void CardPortsFailed(const std::string &reason);
// The reason not told yet, taken away; empty when none waits.
std::string TakeCardPortFailure();
