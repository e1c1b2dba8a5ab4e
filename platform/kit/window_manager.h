// UI_WINDOW_MANAGER: the windows on the screen, front first. It gives every window its screen
// identifier and keeps the display's lists of visible rectangles, repaints what a removed window
// uncovers (or puts back the area it saved), takes temporary windows away when a normal window
// comes to the front, keeps the mouse away from other windows while a modal one is in front,
// and routes events: the mouse to the window under it, everything else to the front window.
//
// Its own events: -11 closes the front window; -511 asks the front window, and closes it when
// the window does not handle the request; 1011 (and the break event 1000) ask the exit function,
// whose answer 1000 ends the main loop and 0 refuses; 1013 answers 1000 without asking (the
// exit function has agreed already).
#pragma once

#include "platform/kit/event.h"
#include "platform/kit/list.h"
#include "platform/kit/window_object.h"

class UI_DISPLAY;
class UI_EVENT_MANAGER;
class UIW_WINDOW;
class UI_WINDOW_MANAGER;

using ZIL_EXIT_FUNCTION = EVENT_TYPE (*)(UI_DISPLAY *display, UI_EVENT_MANAGER *eventManager,
                                         UI_WINDOW_MANAGER *windowManager);

// Pointer images the window manager asks the mouse devices for.
constexpr EVENT_TYPE POINTER_NORMAL_IMAGE = -1200;
constexpr EVENT_TYPE POINTER_TRACK_IMAGE = -1221;

class UI_WINDOW_MANAGER : public UI_LIST {
public:
    UI_WINDOW_MANAGER(UI_DISPLAY *display, UI_EVENT_MANAGER *eventManager,
                      ZIL_EXIT_FUNCTION exitFunction = nullptr);
    ~UI_WINDOW_MANAGER() override;

    // Puts the window in front (a window already there is brought to the front) and paints it.
    void Add(UI_WINDOW_OBJECT *window);
    // The same, centred on the screen.
    void AddCentred(UI_WINDOW_OBJECT *window);
    // Takes the window off the screen without deleting it.
    void Subtract(UI_WINDOW_OBJECT *window);
    // Takes it off and deletes it, unless it has WOAF_NO_DESTROY.
    void Close(UI_WINDOW_OBJECT *window);
    UI_WINDOW_OBJECT *Front() const { return static_cast<UI_WINDOW_OBJECT *>(First()); }

    EVENT_TYPE Event(const UI_EVENT &event);
    // Repaints the area: the screen background where no window is, then the windows.
    void Redisplay(const UI_REGION &area);
    // A top-level window moved or was sized from old to its present region.
    void WindowMoved(UI_WINDOW_OBJECT *window, const UI_REGION &old);

    UI_DISPLAY *display;
    UI_EVENT_MANAGER *eventManager;
    ZIL_EXIT_FUNCTION exitFunction;
    ZIL_SCREENID screenID = ID_NONE; // the main window's, once the program sets it
    // What F1 (KIT_EVENT_HELP) opens, before any window sees the key: the help of the current
    // object of the front window. Null: F1 goes to the window like any key.
    void (*helpFunction)(UI_WINDOW_OBJECT *object) = nullptr;
    // The command of the help buttons: one that the front window does not take opens the help
    // through helpFunction too (0: none).
    EVENT_TYPE helpCommand = 0;

    // A screen identifier for a window inside another one (WOAF_OWN_SCREEN).
    ZIL_SCREENID NewScreenID();
    // The display's lists of visible rectangles made again: a window inside another with its
    // own screen identifier takes its part out of the window around it.
    void RecomputeRegions();

private:
    EVENT_TYPE AskExit();
    void RemoveTemporaryWindows();
    void PointerImage(EVENT_TYPE image);
    void FillBackground(const UI_REGION &area);
    ZIL_SCREENID nextScreenID = 1;
};
