// The stand-ins of the mouse device and the exit callback.
#include "app/shell_standins.h"

#include "platform/kit/event_manager.h"
#include "platform/screen/screen.h"

UID_MOUSE::UID_MOUSE(DEVICE_STATE state, DEVICE_STATE image)
    : UI_DEVICE(E_MOUSE, state), image(image) {}

EVENT_TYPE UID_MOUSE::Event(const UI_EVENT &event) {
    if (event.type == EV_DEVICE_ON || event.type == EV_DEVICE_OFF) state = event.type;
    return state;
}

void UID_MOUSE::Poll() {
    Screen *screen = CurrentScreen();
    if (!screen || state != EV_DEVICE_ON || !eventManager) return;
    int16_t x, y;
    uint8_t buttons;
    screen->MouseState(x, y, buttons);
    screen->SetPointerPosition(x, y);
    if (x == lastX && y == lastY && buttons == lastButtons) return;
    uint8_t changed = buttons ^ lastButtons;
    lastX = x;
    lastY = y;
    lastButtons = buttons;
    RAW_CODE raw = RAW_CODE((changed << 4 | buttons) << 8 | screen->ShiftFlags());
    eventManager->Put(UI_EVENT(KIT_EVENT_MOUSE, raw, UI_POSITION{x, y}));
}

EVENT_TYPE ExitCallback(UI_DISPLAY *, UI_EVENT_MANAGER *, UI_WINDOW_MANAGER *) {
    return KIT_EVENT_EXIT;
}
