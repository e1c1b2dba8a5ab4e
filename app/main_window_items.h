// The main window's child objects that the step buffers change: the undo and redo menu items
// (650, 651) and tool-bar buttons (669, 670). Until the main window exists these records stand
// for them; the program hands them to the step buffers' hooks (document/undo.h).
#pragma once

struct MainWindowItem {
    char text[64] = "";
    bool selectable = false; // cleared: the kit's non-selectable flag is set
};

// The child object with the number, or null when the main window has none.
MainWindowItem *FindMainWindowItem(int number);
// Shows a record's state on the main window's object of that number, once the main window has
// installed the hook; before, the record waits for the main window to read it.
extern void (*showMainWindowItem)(int number, const MainWindowItem &item);
void MainWindowItemChanged(int number);
// The step buffers' hooks: the record's text and state; a number without a record is ignored.
void SetMainWindowItemText(int number, const char *text);
void SetMainWindowItemSelectable(int number, bool selectable);
