// Small stand-ins for what the program's later parts bring: the help system and the exit
// callback. Each does the least that start-up, the main loop and shutdown rely on,
// under the name the real one will have.
#pragma once

#include "platform/kit/device.h"
#include "platform/kit/event.h"
#include "ui/mouse_device.h" // start-up makes the mouse device with the other devices

class UI_DISPLAY;
class UI_EVENT_MANAGER;
class UI_WINDOW_MANAGER;
class ZIL_STORAGE;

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
