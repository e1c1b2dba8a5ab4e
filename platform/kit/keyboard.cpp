// The keyboard device.
#include "platform/kit/keyboard.h"

#include "platform/kit/event_manager.h"
#include "platform/screen/screen.h"

#include <cstdlib>

// Turns the keys waiting on the current screen into events on the event manager's queue and keeps
// the device's on/off state. Event changes or reports that state and Poll checks it before each
// key, so switching the device off also stops a drain in progress.
EVENT_TYPE kitBreakEvent = KIT_EVENT_EXIT;
void (*kitBreakHandler)() = [] { std::exit(1); };

EVENT_TYPE UID_KEYBOARD::Event(const UI_EVENT &event) {
    switch (event.type) {
    case EV_DEVICE_ON:
    case EV_DEVICE_OFF:
        state = event.type;
        return state;
    case EV_DEVICE_QUERY:
        return state;
    default:
        return event.type;
    }
}

void UID_KEYBOARD::Poll() {
    Screen *screen = CurrentScreen();
    if (!screen || !eventManager) return;
    uint16_t code;
    // A switched-off keyboard leaves the keys waiting, as an unread BIOS buffer would.
    while (state != EV_DEVICE_OFF && screen->ReadKey(code)) {
        if (code == 0x0000) {
            if (kitBreakHandler) kitBreakHandler();
            continue;
        }
        UI_EVENT event(KIT_EVENT_KEY, code);
        event.modifiers = screen->ShiftFlags();
        // Replaces the whole event, so the key code and shift flags set just above do not travel
        // with a break event.
        if (code == 0x2E03 && kitBreakEvent != 0) event = UI_EVENT(kitBreakEvent);
        eventManager->Put(event);
    }
}
