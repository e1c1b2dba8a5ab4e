// The screen joined to the motion code's keyboard and mouse handlers for the machine's loops.
#include "ui/machine_loop_input.h"

#include "platform/kit/time.h"
#include "platform/pc/input_pump.h"
#include "platform/screen/screen.h"

namespace {

constexpr int kIdleMs = 10;

// Scan codes of the shift keys the motion handler watches (bit 7: released).
constexpr uint8_t kCtrlDown = 0x1D, kCtrlUp = 0x9D;
constexpr uint8_t kAltDown = 0x38, kAltUp = 0xB8;

// The bridge in force (they do not nest; an inner one leaves the outer one in charge).
int bridges = 0;
uint8_t shownShift = 0;   // the Ctrl and Alt state last handed to the vector
uint8_t shownButtons = 0; // the mouse buttons last handed on

void DeliverShift(uint8_t flags) {
    flags &= SHIFT_CTRL | SHIFT_ALT;
    uint8_t changed = flags ^ shownShift;
    shownShift = flags;
    if (changed & SHIFT_CTRL) PumpKey((flags & SHIFT_CTRL) ? kCtrlDown : kCtrlUp, 0);
    if (changed & SHIFT_ALT) PumpKey((flags & SHIFT_ALT) ? kAltDown : kAltUp, 0);
}

void DeliverButtons(uint8_t buttons) {
    buttons &= MOUSE_LEFT | MOUSE_RIGHT;
    if (buttons == shownButtons) return;
    shownButtons = buttons;
    PumpMouseButtons(buttons);
}

} // namespace

void MachineLoopIdle() {
    Screen *screen = CurrentScreen();
    if (!screen) return;
    screen->Pump();
    screen->Wait(screen->TheClock().NowMs() + kIdleMs);
}

int32_t MachineLoopHundredths() {
    return ZIL_TIME().Value();
}

bool MachineMouseButtonDown(uint8_t mouseButton) {
    Screen *screen = CurrentScreen();
    if (!screen) return false;
    int16_t x, y;
    uint8_t buttons;
    screen->MouseState(x, y, buttons);
    return (buttons & mouseButton) != 0;
}

MachineInputBridge::MachineInputBridge() {
    if (bridges++ > 0) return;
    Screen *screen = CurrentScreen();
    shownShift = screen ? uint8_t(screen->ShiftFlags() & (SHIFT_CTRL | SHIFT_ALT)) : 0;
    shownButtons = 0;
    if (screen) {
        int16_t x, y;
        screen->MouseState(x, y, shownButtons);
        shownButtons &= MOUSE_LEFT | MOUSE_RIGHT;
    }
    SetInputPoller(&MachineInputBridge::Poll);
}

MachineInputBridge::~MachineInputBridge() {
    if (--bridges > 0) return;
    // No other part of the program installs a poller; the loops end with none.
    SetInputPoller(nullptr);
}

void MachineInputBridge::DeliverKey(const UI_EVENT &event) {
    if (event.type != KIT_EVENT_KEY) return;
    DeliverShift(uint8_t(event.modifiers));
    uint8_t scan = uint8_t(event.rawCode >> 8);
    uint8_t character = uint8_t(event.rawCode & 0xFF);
    if (scan) PumpKey(scan, character);
}

void MachineInputBridge::Poll() {
    Screen *screen = CurrentScreen();
    if (!screen) return;
    screen->Pump();
    DeliverShift(screen->ShiftFlags());
    uint16_t code;
    while (screen->ReadKey(code)) {
        if (code == 0x0000) { // Ctrl-Break stops like Esc
            PumpKey(0x01, 0x1B);
            continue;
        }
        uint8_t scan = uint8_t(code >> 8);
        if (scan) PumpKey(scan, uint8_t(code & 0xFF));
    }
    int16_t x, y;
    uint8_t buttons;
    screen->MouseState(x, y, buttons);
    DeliverButtons(buttons);
}
