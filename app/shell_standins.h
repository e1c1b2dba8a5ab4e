// A small stand-in for what the program's later parts bring: the exit callback. It does the
// least that start-up, the main loop and shutdown rely on, under the name the real one will
// have.
#pragma once

#include "platform/kit/device.h"
#include "platform/kit/event.h"
#include "ui/mouse_device.h" // start-up makes the mouse device with the other devices

class UI_DISPLAY;
class UI_EVENT_MANAGER;
class UI_WINDOW_MANAGER;
class ZIL_STORAGE;

// Asked by the window manager when the program is to end; 1000 lets it end.
EVENT_TYPE ExitCallback(UI_DISPLAY *display, UI_EVENT_MANAGER *eventManager,
                        UI_WINDOW_MANAGER *windowManager);
