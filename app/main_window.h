// The program's main window, as far as it exists: it covers the screen with the title bar that
// names the drawing and passes the exit command on to the window manager. The menus, the tool
// bar and the drawing window join it with their own parts.
#pragma once

#include <cstdint>

#include "platform/kit/event.h"

inline constexpr EVENT_TYPE CMD_EXIT = 10108;
inline constexpr int TEXT_TITLE = 5;     // "J8CUT - %s"
inline constexpr int TEXT_UNTITLED = 43; // the name of a drawing not yet saved

class MAIN_WINDOW {
public:
    MAIN_WINDOW();
    ~MAIN_WINDOW();
    MAIN_WINDOW(const MAIN_WINDOW &) = delete;
    MAIN_WINDOW &operator=(const MAIN_WINDOW &) = delete;

    EVENT_TYPE Event(const UI_EVENT &event);
    void Paint();

    uint32_t screenID = 1;
};

// The one main window, while it exists.
extern MAIN_WINDOW *mainWindow;
