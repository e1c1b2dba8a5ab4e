// The preparation's user-interface hooks in the program.
#include "ui/prepare_ui.h"

#include "platform/kit/event_manager.h"
#include "platform/kit/window_object.h"
#include "ui/mouse_device.h"
#include "ui/pointer_images.h"
#include "ui/status_line.h"

void ShowPreparationStatus(const char *text) {
    if (statusLine) statusLine->ShowText(text);
    if (UI_WINDOW_OBJECT::eventManager) {
        UI_EVENT event;
        UI_WINDOW_OBJECT::eventManager->Get(event, Q_NO_BLOCK | Q_NO_DESTROY);
    }
}

int SetMousePointer(int image) {
    // What a device that is off answers is no image to go back to.
    if (!mouseDevice || !IsPointerImage(EVENT_TYPE(image))) return image;
    EVENT_TYPE previous = mouseDevice->Event(UI_EVENT(EVENT_TYPE(image)));
    return IsPointerImage(previous) ? previous : image;
}
