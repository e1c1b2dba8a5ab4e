// The main window as far as it exists.
#include "app/main_window.h"

#include <cstdio>

#include "app/globals.h"
#include "app/start_up.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/language.h"
#include "platform/kit/palette.h"
#include "platform/screen/screen.h"

MAIN_WINDOW *mainWindow = nullptr;

MAIN_WINDOW::MAIN_WINDOW() {
    if (!mainWindow) mainWindow = this;
}

MAIN_WINDOW::~MAIN_WINDOW() {
    if (mainWindow == this) mainWindow = nullptr;
}

void MAIN_WINDOW::Paint() {
    UI_DISPLAY *d = guiDisplay;
    if (!d || !d->installed) return;
    UI_PALETTE desk;
    desk.colorForeground = 0;
    desk.colorBackground = 7; // light grey
    d->Rectangle(ID_SCREEN, UI_REGION{0, 0, int16_t(d->columns - 1), int16_t(d->lines - 1)}, &desk,
                 0, true);
    UI_PALETTE title;
    title.colorForeground = 15;
    title.colorBackground = 1; // white on blue
    d->Rectangle(ID_SCREEN, UI_REGION{0, 0, int16_t(d->columns - 1), 21}, &title, 0, true);
    const char *untitled = messageTable ? messageTable->GetMessage(TEXT_UNTITLED) : nullptr;
    const char *format = messageTable ? messageTable->GetMessage(TEXT_TITLE) : nullptr;
    const char *name = currentDrawingPath[0] ? currentDrawingPath : untitled ? untitled : "";
    char text[160];
    std::snprintf(text, sizeof text, format ? format : "J8CUT - %s", name);
    d->Text(ID_SCREEN, 8, 3, text, &title);
    if (Screen *screen = CurrentScreen()) screen->Flush();
}

EVENT_TYPE MAIN_WINDOW::Event(const UI_EVENT &event) {
    switch (event.type) {
    case CMD_EXIT:
        // The window manager asks the exit callback.
        if (guiEventManager) guiEventManager->Put(UI_EVENT(KIT_EVENT_EXIT_FUNCTION));
        return event.type;
    case KIT_EVENT_REDISPLAY:
        Paint();
        return event.type;
    default:
        return 0;
    }
}
