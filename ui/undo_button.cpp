// The undo and redo buttons' status texts.
#include "ui/undo_button.h"

#include "document/document_ui.h"
#include "document/program_events.h"
#include "platform/kit/event_manager.h"

// Reads the buffer's text afresh at each event, shows it directly while the pointer is over the
// button, and queues it after a click. The queued event carries the pointer that MenuText
// returned, or null when the text is empty.
void J8_UNDO_REDO_BUTTON::Event(int logicalEvent) {
    const char *text = buffer.MenuText();
    bool hasStatusLine = documentUi.hasStatusLine && documentUi.hasStatusLine();
    if (logicalEvent == KIT_POINTER_OVER) {
        if (!hasStatusLine) return;
        if (text[0]) {
            if (documentUi.showStatusText) documentUi.showStatusText(text);
        } else if (documentUi.showStatusHelp) {
            documentUi.showStatusHelp(helpContext);
        }
        return;
    }
    if (logicalEvent == KIT_CLICK_END && hasStatusLine && kitEventManager) {
        void *data = text[0] ? const_cast<char *>(text) : nullptr;
        kitEventManager->Put(UI_EVENT(EVENT_TYPE(EV_STATUS_TEXT), data));
    }
}
