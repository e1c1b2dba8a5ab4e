// UID_KEYBOARD: the keyboard device. Every poll turns the screen's waiting keys into key events
// (type 10, raw code = BIOS code, modifiers = BIOS shift flags).
//
// Ctrl-C (0x2E03) becomes an event of type kitBreakEvent instead, unless kitBreakEvent is 0;
// then it is an ordinary key. Ctrl-Break (BIOS code 0) runs kitBreakHandler, which ends the
// program with exit code 1 through the normal exit path.
#pragma once

#include "platform/kit/device.h"

extern EVENT_TYPE kitBreakEvent; // 1000 at load
extern void (*kitBreakHandler)();

class UID_KEYBOARD : public UI_DEVICE {
public:
    explicit UID_KEYBOARD(DEVICE_STATE state = EV_DEVICE_ON) : UI_DEVICE(E_KEY, state) {}
    EVENT_TYPE Event(const UI_EVENT &event) override;
    void Poll() override;
};
