// The list of recently used drawings: at most four paths, most recent first, kept in the general
// settings file.
//
// The menu items and the file-load buttons that show the list come with the main window's menus;
// until then UpdateRecentFiles only keeps the list.
#pragma once

#include "platform/kit/list.h"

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
// the list is cut to four. Null entry: only the menu would be rebuilt.
void UpdateRecentFiles(FileListe *list, FileName *entry, UI_WINDOW_OBJECT *menu);

// The recently used drawings; made by start-up, deleted by its exit handler.
extern FileListe *recentFiles;
