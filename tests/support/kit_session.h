// A kit on the headless screen for tests of the program's windows: display, event manager with
// the keyboard, window manager, the program's loader tables and the resource file of the build
// as the kit's resource storage. A script that runs out fails the test instead of waiting.
#pragma once

#include "document/globals.h"
#include "platform/screen/headless.h"
#include "support/saved_value.h"
#include "support/screen_snapshot.h"

#include <string>

class UI_DISPLAY;
class UI_EVENT_MANAGER;
class UI_WINDOW_MANAGER;
class ZIL_STORAGE;

class KitSession {
public:
    KitSession();
    ~KitSession();
    KitSession(const KitSession &) = delete;
    KitSession &operator=(const KitSession &) = delete;

    // Adds input steps for the headless screen; a bad script fails the test.
    void Script(const std::string &text);

    // The program's windows mark the drawing as changed; the mark goes back with the session.
    SavedValue<int16_t> savedModified{documentModified};
    HeadlessScreen screen;
    SnapshotOnFailure snapshot;
    ZIL_STORAGE *storage = nullptr; // null when the build has no resource file (a failure)
    UI_DISPLAY *display = nullptr;
    UI_EVENT_MANAGER *events = nullptr;
    UI_WINDOW_MANAGER *windows = nullptr;
};
