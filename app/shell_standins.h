// Small stand-ins for what the program's later parts bring: the mouse device, the help system,
// the window manager that ends the main loop, and the exit callback. Each does the least that
// start-up, the main loop and shutdown rely on, under the name the real one will have.
#pragma once

#include "platform/kit/device.h"
#include "platform/kit/event.h"

class UI_DISPLAY;
class UI_EVENT_MANAGER;
class ZIL_STORAGE;
class ShellWindowManager;
class MAIN_WINDOW;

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
    UI_HELP_SYSTEM(ZIL_STORAGE *storage, ShellWindowManager *windowManager)
        : storage(storage), windowManager(windowManager) {}
    ZIL_STORAGE *storage;
    ShellWindowManager *windowManager;
};

using ShellExitFunction = EVENT_TYPE (*)(UI_DISPLAY *display, UI_EVENT_MANAGER *eventManager,
                                         ShellWindowManager *windowManager);

// The window manager of the main loop until the kit's own routes events to windows: keys are
// mapped with the kit's event map; 1011 (Alt+F4, or posted by the exit command) and 1000 ask the
// exit function, whose answer 1000 ends the loop; everything else goes to the main window.
class ShellWindowManager {
public:
    ShellWindowManager(UI_DISPLAY *display, UI_EVENT_MANAGER *eventManager,
                       ShellExitFunction exitFunction);
    EVENT_TYPE Event(const UI_EVENT &event);
    void Add(MAIN_WINDOW *window);
    void Subtract(MAIN_WINDOW *window);

    UI_DISPLAY *display;
    UI_EVENT_MANAGER *eventManager;
    ShellExitFunction exitFunction;
    MAIN_WINDOW *front = nullptr;
    uint32_t screenID = 0;
};

// Asked by the window manager when the program is to end; 1000 lets it end.
EVENT_TYPE ExitCallback(UI_DISPLAY *display, UI_EVENT_MANAGER *eventManager,
                        ShellWindowManager *windowManager);
