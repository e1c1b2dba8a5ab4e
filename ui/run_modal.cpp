// The modal run behind nearly every dialog.
#include "ui/run_modal.h"

#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"

int16_t RunModal(UI_WINDOW_OBJECT *owner, UI_WINDOW_OBJECT *window) {
    UI_EVENT_MANAGER *events = UI_WINDOW_OBJECT::eventManager;
    UI_WINDOW_MANAGER *windows = UI_WINDOW_OBJECT::windowManager;
    if (!events || !windows || !window) return 0;
    int16_t result = 0;
    uint16_t temporary = owner ? uint16_t(owner->woAdvancedFlags & WOAF_TEMPORARY) : 0;
    if (owner) owner->woAdvancedFlags &= uint16_t(~WOAF_TEMPORARY);
    while (windows->Index(window) >= 0) {
        UI_EVENT event;
        if (events->Get(event, Q_BLOCK) != KIT_GET_OK) {
            // No input can come any more: end the run as not confirmed instead of spinning.
            windows->Close(window);
            break;
        }
        const EVENT_TYPE answer = windows->Event(event);
        if (event.type == CMD_OK && answer != EV_OK_REFUSED) result = 1;
        // The program ends: this run ends unconfirmed.
        if (ModalLoopEndsForExit(window, answer)) {
            result = 0;
            break;
        }
    }
    if (owner) owner->woAdvancedFlags |= temporary;
    return result;
}

bool ModalLoopEndsForExit(UI_WINDOW_OBJECT *window, EVENT_TYPE answer) {
    if (answer != KIT_EVENT_EXIT) return false;
    // The exit goes on to the run around this one and at last to the main loop, which end
    // without asking again.
    if (UI_WINDOW_OBJECT::windowManager) UI_WINDOW_OBJECT::windowManager->Close(window);
    if (UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(KIT_EVENT_EXIT_AGREED), Q_BEGIN);
    return true;
}

int16_t RunBuiltWindow(UI_WINDOW_OBJECT *owner, UI_WINDOW_OBJECT *window) {
    if (window->woStatus & WOS_READ_ERROR) {
        delete window;
        return 0;
    }
    UI_WINDOW_OBJECT::windowManager->Add(window);
    return RunModal(owner, window);
}
