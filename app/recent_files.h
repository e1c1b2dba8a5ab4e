// The list of recently used drawings: at most four paths, most recent first, kept in the general
// settings file.
//
// The list is shown at the end of the file menu (items "&n: path" that send CMD_OPEN_RECENT,
// behind one separator) and on the four file-load buttons 630 to 633 of the file bar.
//
// Also here: the exit callback, which the window manager asks when the program is to end.
#pragma once

#include "platform/kit/event.h"
#include "platform/kit/list.h"

class UI_DISPLAY;
class UI_EVENT_MANAGER;
class UI_WINDOW_MANAGER;
class UI_WINDOW_OBJECT;

class FileName : public UI_ELEMENT {
public:
    explicit FileName(const char *text);
    ~FileName() override;
    FileName(const FileName &) = delete;
    FileName &operator=(const FileName &) = delete;
    FileName *Next() const { return static_cast<FileName *>(UI_ELEMENT::Next()); }

    char *path; // owned copy, ISO 8859-1
};

class FileListe : public UI_LIST {
public:
    FileName *First() const { return static_cast<FileName *>(UI_LIST::First()); }
};

inline constexpr int kRecentFilesMax = 4;

// Puts entry into the list (the list takes it): an entry with the same path (exact comparison)
// goes first; then the new one is put in front when a menu object is given, else at the end;
// the list is cut to four. With a menu object (the file bar) its menu items and file-load
// buttons are rebuilt from the list. Null entry: only the menu is rebuilt.
void UpdateRecentFiles(FileListe *list, FileName *entry, UI_WINDOW_OBJECT *menu);

// Asked by the window manager when the program is to end: a modified drawing is offered for
// saving first (the program goes on when that is cancelled or fails), then the screen fades
// out. 1000 lets the program end, 0 keeps it running.
EVENT_TYPE ExitCallback(UI_DISPLAY *display, UI_EVENT_MANAGER *eventManager,
                        UI_WINDOW_MANAGER *windowManager);
// The fade of the exit: 32 steps; each shows paletteRgb and then darkens every colour part that
// is not 0 by one, waiting 10 ms between the steps.
void FadeOutScreen();

// The recently used drawings; made by start-up, deleted by its exit handler.
extern FileListe *recentFiles;
