// The stand-ins of the mouse device, the window manager and the exit
// callback.
#include "app/shell_standins.h"

#include "app/main_window.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/event_map.h"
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

ShellWindowManager::ShellWindowManager(UI_DISPLAY *display, UI_EVENT_MANAGER *eventManager,
                                       ShellExitFunction exitFunction)
    : display(display), eventManager(eventManager), exitFunction(exitFunction) {}

EVENT_TYPE ShellWindowManager::Event(const UI_EVENT &event) {
    EVENT_TYPE type = event.type;
    if (type == KIT_EVENT_KEY) type = MapEvent(kitEventMapTable, event);
    if (type == KIT_EVENT_EXIT_FUNCTION || type == KIT_EVENT_EXIT) {
        EVENT_TYPE answer =
            exitFunction ? exitFunction(display, eventManager, this) : KIT_EVENT_EXIT;
        return answer == KIT_EVENT_EXIT ? KIT_EVENT_EXIT : 0;
    }
    return front ? front->Event(event) : 0;
}

void ShellWindowManager::Add(MAIN_WINDOW *window) {
    front = window;
    if (window) window->Paint();
}

void ShellWindowManager::Subtract(MAIN_WINDOW *window) {
    if (front == window) front = nullptr;
}

EVENT_TYPE ExitCallback(UI_DISPLAY *, UI_EVENT_MANAGER *, ShellWindowManager *) {
    return KIT_EVENT_EXIT;
}
