// The main window as far as it exists.
#include "app/main_window.h"

#include <cstdio>

#include "app/globals.h"
#include "app/start_up.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/event_map.h"
#include "platform/kit/language.h"
#include "platform/kit/palette.h"

MAIN_WINDOW *mainWindow = nullptr;

MAIN_WINDOW::MAIN_WINDOW()
    : UIW_WINDOW(0, 0, guiDisplay ? guiDisplay->columns : 640, guiDisplay ? guiDisplay->lines : 480,
                 0, 0) {
    if (!mainWindow) mainWindow = this;
}

MAIN_WINDOW::~MAIN_WINDOW() {
    if (mainWindow == this) mainWindow = nullptr;
}

EVENT_TYPE MAIN_WINDOW::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = event.type == CMD_EXIT ? CMD_EXIT : UIW_WINDOW::MapEvent(event);
    if (ccode == CMD_EXIT || ccode == KIT_EVENT_EXIT_FUNCTION) {
        // The window manager asks the exit callback when the request comes round.
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_EXIT_FUNCTION));
        return ccode;
    }
    return UIW_WINDOW::Event(event);
}

EVENT_TYPE MAIN_WINDOW::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    UIW_WINDOW::DrawItem(event, ccode);
    if (!display) return ccode;
    UI_PALETTE title;
    title.colorForeground = 15;
    title.colorBackground = 1; // white on blue
    UI_REGION bar{region.left, region.top, region.right,
                  int16_t(region.top + kMainTitleHeight - 1)};
    display->Rectangle(screenID, bar, &title, 0, true);
    const char *untitled = messageTable ? messageTable->GetMessage(TEXT_UNTITLED) : nullptr;
    const char *format = messageTable ? messageTable->GetMessage(TEXT_TITLE) : nullptr;
    const char *name = currentDrawingPath[0] ? currentDrawingPath : untitled ? untitled : "";
    char text[160];
    std::snprintf(text, sizeof text, format ? format : "J8CUT - %s", name);
    display->Text(screenID, region.left + 8, region.top + 3, text, &title);
    return ccode;
}
