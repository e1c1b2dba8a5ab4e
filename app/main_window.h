// The program's main window, as far as it exists: a window over the whole screen with the title
// bar that names the drawing; the exit command and Alt+F4 ask the window manager to end the
// program. The menus, the tool bar and the drawing window join it with their own parts.
#pragma once

#include <cstdint>

#include "platform/kit/window.h"

inline constexpr EVENT_TYPE CMD_EXIT = 10108;
inline constexpr int TEXT_TITLE = 5;        // "J8CUT - %s"
inline constexpr int TEXT_UNTITLED = 43;    // the name of a drawing not yet saved
inline constexpr int kMainTitleHeight = 22; // pixels

class MAIN_WINDOW : public UIW_WINDOW {
public:
    MAIN_WINDOW();
    ~MAIN_WINDOW() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
};

// The one main window, while it exists.
extern MAIN_WINDOW *mainWindow;
