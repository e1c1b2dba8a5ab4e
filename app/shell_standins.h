// Small stand-ins for what the program's later parts bring: the mouse device, the help system
// and the exit callback. Each does the least that start-up, the main loop and shutdown rely on,
// under the name the real one will have.
#pragma once

#include "platform/kit/device.h"
#include "platform/kit/event.h"

class UI_DISPLAY;
class UI_EVENT_MANAGER;
class UI_WINDOW_MANAGER;
class ZIL_STORAGE;

// The mouse device: puts a raw mouse event whenever the screen's mouse moved or a button
// changed.
class UID_MOUSE : public UI_DEVICE {
public:
    explicit UID_MOUSE(DEVICE_STATE state = EV_DEVICE_ON, DEVICE_STATE image = -1202);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    void Poll() override;
    DEVICE_STATE image;

private:
    int16_t lastX = -1, lastY = -1;
    uint8_t lastButtons = 0;
};

// The help system: built with the resource storage and the window manager; shows nothing yet.
class UI_HELP_SYSTEM {
public:
    UI_HELP_SYSTEM(ZIL_STORAGE *storage, UI_WINDOW_MANAGER *windowManager)
        : storage(storage), windowManager(windowManager) {}
    ZIL_STORAGE *storage;
    UI_WINDOW_MANAGER *windowManager;
};

// Asked by the window manager when the program is to end; 1000 lets it end.
EVENT_TYPE ExitCallback(UI_DISPLAY *display, UI_EVENT_MANAGER *eventManager,
                        UI_WINDOW_MANAGER *windowManager);
