// RunModal: runs a window that the caller has built and added until it is no longer on the
// screen, and says whether OK (10001) passed meanwhile.
#pragma once

#include "platform/kit/window_object.h"

constexpr EVENT_TYPE CMD_OK = 10001;
constexpr EVENT_TYPE CMD_CANCEL = 10002;
// What a dialog answers to an OK that it does not take (a value is refused); the dialog stays
// and the run does not count that OK.
constexpr EVENT_TYPE EV_OK_REFUSED = -10001;

// Returns 1 when an OK event was handed to the window manager during the run and not refused,
// else 0. The owner
// (may be null) does not count as a temporary window while the run lasts, so that it stays on
// the screen; its temporary flag comes back afterwards. Runs nest. When the screen can deliver
// no more input the run ends with 0 and takes the window off the screen. When the program is to
// end (the window manager answers the exit code, Alt+F4), the run ends with 0, takes the window
// off the screen and leaves the exit at the front of the queue for the run or loop around it.
int16_t RunModal(UI_WINDOW_OBJECT *owner, UI_WINDOW_OBJECT *window);

// For the loops that run a window as RunModal does: the window manager's answer to an event of
// the loop. When it is the exit code (the program ends), the window leaves the screen (deleted
// unless it is kept), the exit is left at the front of the queue for the loop around, and the
// result is true: the loop ends. Otherwise false.
bool ModalLoopEndsForExit(UI_WINDOW_OBJECT *window, EVENT_TYPE answer);

// A window built from the resource file: one that could not be read whole is deleted and the
// result is 0; any other is added to the window manager and run as RunModal runs it.
int16_t RunBuiltWindow(UI_WINDOW_OBJECT *owner, UI_WINDOW_OBJECT *window);
