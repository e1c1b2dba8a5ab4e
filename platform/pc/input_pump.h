// The input pump: scan codes from the screen backend reach the program either through the
// installed keyboard vector (the interrupt-level handlers of the motion code) or, when none is
// installed, through the BIOS-style key queue that ordinary code polls.
#pragma once

#include <cstdint>

// A keyboard interrupt handler: gets one scan code (bit 7 set on release).
using KeyboardVector = void (*)(uint8_t scanCode);

// The handler installed at start: it puts presses into the BIOS key queue.
void BiosKeyboardHandler(uint8_t scanCode);

// Installs handler as the keyboard vector and returns the one installed before. Null installs
// BiosKeyboardHandler again.
KeyboardVector SetKeyboardVector(KeyboardVector handler);
KeyboardVector GetKeyboardVector();

// Delivers one key event to the keyboard vector; the BIOS handler queues a press as
// scan << 8 | character.
void PumpKey(uint8_t scanCode, uint8_t character);

// BIOS keyboard services: a waiting key (0 when none), and reading it.
uint16_t BiosKeyWaiting();
uint16_t BiosReadKey();
void BiosClearKeys();

// The screen backend's input poller: reads waiting keys and hands them to PumpKey. Long-running
// loops (the software step loops) call PollInput between steps so that a key always arrives.
using InputPoller = void (*)();
void SetInputPoller(InputPoller poller);
void PollInput();

// The mouse driver's event handler: gets the button state (bit 0 left, bit 1 right) on every
// press and release. Null = none installed.
using MouseHandler = void (*)(uint8_t buttons);
MouseHandler SetMouseHandler(MouseHandler handler);
void PumpMouseButtons(uint8_t buttons);
