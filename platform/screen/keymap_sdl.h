// The keyboard of the SDL screen mapped to BIOS key codes (scan << 8 | character): the US
// layout, grey keys with the character 0xE0, and the Shift, Ctrl and Alt variants the BIOS
// keyboard service gives.
#pragma once

#include <SDL.h>
#include <cstdint>

// The BIOS code of a key press with the given modifiers (SDL_Keymod bits), or 0 for a key the
// BIOS gives no code for (a modifier alone, or a combination like Ctrl+1).
uint16_t SdlKeyToBios(SDL_Scancode scancode, uint16_t modifiers);
// The BIOS shift flags for SDL modifier bits.
uint8_t SdlModifiersToShiftFlags(uint16_t modifiers);
