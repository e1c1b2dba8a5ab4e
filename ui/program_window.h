// The program's main window as the windows below the application shell see it: a window that
// modeless windows are put into, whose menus and tool buttons are found by number or name, and
// that takes the program's commands. The main window sets it while it exists; null otherwise.
#pragma once

class UIW_WINDOW;

extern UIW_WINDOW *programWindow;
