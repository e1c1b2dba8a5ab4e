// The screen joined to the motion code's keyboard and mouse handlers for the machine's loops.
#include "ui/machine_loop_input.h"

#include "machine/hw.h"
#include "platform/kit/time.h"
#include "platform/pc/input_pump.h"
#include "platform/screen/headless.h"
#include "platform/screen/screen.h"
#include "ui/drawing_window_ui.h"

namespace {

constexpr int kIdleMs = 10;

// Scan codes of the shift keys the motion handler watches (bit 7: released).
constexpr uint8_t kCtrlDown = 0x1D, kCtrlUp = 0x9D;
constexpr uint8_t kAltDown = 0x38, kAltUp = 0xB8;

// The bridge in force (they do not nest; an inner one leaves the outer one in charge).
int bridges = 0;
bool programWide = false;  // the program's own poller is installed
uint8_t shownShift = 0;    // the Ctrl and Alt state last handed to the vector
uint8_t shownButtons = 0;  // the mouse buttons last handed on
uint64_t followedTick = 0; // the machine's tick the screen's virtual time last caught up with

// While the machine moves on virtual ticks, a virtual screen clock goes along with it, so that
// a scripted release or key arrives after the time it waits for, not never.
void FollowMachineTime(Screen &screen) {
    auto *virtualClock = dynamic_cast<VirtualClock *>(&screen.TheClock());
    if (!virtualClock || !machineObject || !machineObject->Clock().IsVirtual()) return;
    uint64_t now = machineObject->Clock().Now();
    if (now <= followedTick) return;
    uint64_t ms = (now - followedTick) * 1000 / kTicksPerSecond;
    if (ms == 0) return;
    virtualClock->Advance(int64_t(ms));
    followedTick += ms * kTicksPerSecond / 1000;
}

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

bool MachineLoopIdle() {
    Screen *screen = CurrentScreen();
    if (!screen) return false;
    // A scripted run whose script is done can deliver nothing more: the loop is still waiting,
    // which ends the run as any other wait at the end of the script does.
    if (auto *headless = dynamic_cast<HeadlessScreen *>(screen); headless && headless->ScriptDone())
        return screen->Wait(-1);
    screen->Wait(screen->TheClock().NowMs() + kIdleMs);
    return true;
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

void InstallMachineInputPoller() {
    programWide = true;
    shownShift = 0;
    shownButtons = 0;
    followedTick = machineObject ? machineObject->Clock().Now() : 0;
    SetInputPoller(&MachineInputBridge::Poll);
}

void RemoveMachineInputPoller() {
    programWide = false;
    if (bridges == 0) SetInputPoller(nullptr);
}

MachineInputBridge::MachineInputBridge() {
    if (bridges++ > 0) return;
    Screen *screen = CurrentScreen();
    // Ctrl or Alt already held reach the handler with the first key or poll, as presses.
    shownShift = 0;
    shownButtons = 0;
    followedTick = machineObject ? machineObject->Clock().Now() : 0;
    if (screen) {
        int16_t x, y;
        screen->MouseState(x, y, shownButtons);
        shownButtons &= MOUSE_LEFT | MOUSE_RIGHT;
    }
    SetInputPoller(&MachineInputBridge::Poll);
}

MachineInputBridge::~MachineInputBridge() {
    if (--bridges > 0) return;
    // The program's own poller stays; without it the loops end with none.
    SetInputPoller(programWide ? &MachineInputBridge::Poll : nullptr);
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
    FollowMachineTime(*screen);
    if (drawingWindowUi.drawRecordedWireMarks) drawingWindowUi.drawRecordedWireMarks();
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
