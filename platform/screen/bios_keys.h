// BIOS key codes (scan << 8 | character) of the US layout, as the keyboard service gives them.
#pragma once

#include <cstdint>

// Common codes the program names.
constexpr uint16_t BIOS_ESC = 0x011B;
constexpr uint16_t BIOS_ENTER = 0x1C0D;
constexpr uint16_t BIOS_TAB = 0x0F09;
constexpr uint16_t BIOS_BACKSPACE = 0x0E08;
constexpr uint16_t BIOS_GREY_UP = 0x48E0;
constexpr uint16_t BIOS_GREY_DOWN = 0x50E0;
constexpr uint16_t BIOS_GREY_LEFT = 0x4BE0;
constexpr uint16_t BIOS_GREY_RIGHT = 0x4DE0;
constexpr uint16_t BIOS_F1 = 0x3B00;

// The code the key that types c gives (with Shift where c needs it; control characters as
// Ctrl+letter), or 0 for a character no key of the US layout types.
uint16_t BiosCodeForCharacter(unsigned char c);
// The scan code of the key that types c, without Shift; 0 when none.
uint8_t BiosScanForCharacter(unsigned char c, bool &shifted);
