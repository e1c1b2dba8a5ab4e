// The undo and redo buttons' status texts.
#include "document/undo_button.h"

#include "platform/kit/event_manager.h"
#include "ui/status_line.h"

// Reads the menu text afresh at each event, and an empty text selects the help context instead;
// the queued event gets a pointer to the buffer's own characters, or null when there are none.
void J8_UNDO_REDO_BUTTON::Event(int logicalEvent) {
    const char *text = buffer.MenuText();
    if (logicalEvent == KIT_POINTER_OVER) {
        if (!statusLine) return;
        if (text[0])
            statusLine->ShowText(text);
        else
            statusLine->ShowHelp(helpContext);
        return;
    }
    if (logicalEvent == KIT_CLICK_END && statusLine && kitEventManager) {
        void *data = text[0] ? const_cast<char *>(text) : nullptr;
        kitEventManager->Put(UI_EVENT(EVENT_TYPE(EV_STATUS_TEXT), data));
    }
}
