// The recently used drawings.
#include "app/recent_files.h"

#include <cstring>

FileListe *recentFiles = nullptr;

FileName::FileName(const char *text) {
    size_t n = text ? std::strlen(text) : 0;
    path = new char[n + 1];
    if (n) std::memcpy(path, text, n);
    path[n] = '\0';
}

FileName::~FileName() {
    delete[] path;
}

void UpdateRecentFiles(FileListe *list, FileName *entry, UI_WINDOW_OBJECT *menu) {
    if (!list) {
        delete entry;
        return;
    }
    if (entry) {
        for (FileName *f = list->First(); f; f = f->Next()) {
            if (std::strcmp(f->path, entry->path) == 0) {
                list->Remove(f);
                delete f;
                break;
            }
        }
        list->AddBefore(entry, menu ? list->First() : nullptr);
    }
    while (list->Count() > kRecentFilesMax) {
        UI_ELEMENT *last = list->Last();
        list->Remove(last);
        delete last;
    }
}
