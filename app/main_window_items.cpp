// Stand-ins for the main window's undo and redo items.
#include "app/main_window_items.h"

#include <cstdio>

namespace {
// Four fixed records hold the text and selectable state of items 650, 651, 669 and 670; the
// setters only fill a record, and MainWindowItemChanged passes it to the display hook once one is
// installed.
MainWindowItem items[4];
}

MainWindowItem *FindMainWindowItem(int number) {
    switch (number) {
    case 650:
        return &items[0];
    case 651:
        return &items[1];
    case 669:
        return &items[2];
    case 670:
        return &items[3];
    default:
        return nullptr;
    }
}

void (*showMainWindowItem)(int number, const MainWindowItem &item) = nullptr;

void MainWindowItemChanged(int number) {
    if (const MainWindowItem *item = FindMainWindowItem(number); item && showMainWindowItem)
        showMainWindowItem(number, *item);
}

void SetMainWindowItemText(int number, const char *text) {
    // A null text is stored as an empty one, and a text longer than 63 characters is cut to fit.
    if (MainWindowItem *item = FindMainWindowItem(number))
        std::snprintf(item->text, sizeof item->text, "%s", text ? text : "");
}

void SetMainWindowItemSelectable(int number, bool selectable) {
    if (MainWindowItem *item = FindMainWindowItem(number)) item->selectable = selectable;
}
