// The program's main window as the windows below the application shell see it.
#include "ui/program_window.h"

UIW_WINDOW *programWindow = nullptr;
