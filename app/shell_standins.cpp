// The stand-in of the exit callback.
#include "app/shell_standins.h"

EVENT_TYPE ExitCallback(UI_DISPLAY *, UI_EVENT_MANAGER *, UI_WINDOW_MANAGER *) {
    return KIT_EVENT_EXIT;
}
