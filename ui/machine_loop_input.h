// What the machine's own modal loops (the jog buttons, the heat trim of the position display)
// need of the screen: a short idle while nothing is there, and the keyboard and mouse fed to the
// interrupt-level handlers of the motion code while a loop drives the machine.
//
// The program installs the same poller for its whole life (InstallMachineInputPoller at
// start-up), so that every run and move (a cut, a simulation, a direct or reference move, a
// jog) reads the real keyboard while it goes on: Esc stops it on either screen. On the
// headless screen the input script goes on being read by the same poll.
//
// The motion code reads keys through the keyboard vector (Esc sets the stop bit there) and the
// mouse buttons through the mouse handler, and calls PollInput between its steps. The screen
// delivers keys and mouse states to the kit instead; MachineInputBridge joins the two while it
// lives: every key the screen has, and every change of Ctrl, Alt and the mouse buttons, reaches
// the installed vector as scan codes, as the keyboard interrupt would deliver them.
#pragma once

#include <cstdint>

#include "platform/kit/event.h"

// Called by a loop that found the kit's queue empty: waits at most a few milliseconds for input
// (virtual time on the headless screen), so that the loop neither spins nor stalls time. False
// when no input can ever come (a scripted run at the end of its script): the loop must end.
bool MachineLoopIdle();

// The current hundredths of a second of the kit's clock.
int32_t MachineLoopHundredths();

// True while the screen's mouse driver reports the left (or right) button down.
bool MachineMouseButtonDown(uint8_t mouseButton);

// The program-wide poller: installed once the screen is open, removed before it closes.
void InstallMachineInputPoller();
void RemoveMachineInputPoller();

class MachineInputBridge {
public:
    MachineInputBridge();
    ~MachineInputBridge();
    MachineInputBridge(const MachineInputBridge &) = delete;
    MachineInputBridge &operator=(const MachineInputBridge &) = delete;

    // A kit key event taken by the loop itself: its scan code goes to the keyboard vector.
    static void DeliverKey(const UI_EVENT &event);
    // Reads what the screen has (keys, shift changes, buttons) and hands it on.
    static void Poll();
};
