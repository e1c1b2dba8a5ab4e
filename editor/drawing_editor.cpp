// The drawing editor's half of the drawing window, handed to the view.
#include "editor/drawing_editor.h"

#include "view/drawing_window.h"

void InstallDrawingEditor() {
    drawingWindowEditor = {
        .event = [](GWIN &w, const UI_EVENT &event) { return w.EditorEvent(event); },
        .information =
            [](GWIN &w, int16_t request, void *data, int16_t objectID) {
                return w.EditorInformation(request, data, objectID);
            },
        .mouseEvent = [](GWIN &w, const UI_EVENT &event,
                         EVENT_TYPE ccode) { return w.EditorMouseEvent(event, ccode); },
        .drawingToolMouse = [](GWIN &w, const UI_EVENT &event,
                               EVENT_TYPE code) { return w.EditorDrawingToolMouse(event, code); },
        .multiPointInput = [](GWIN &w, const UI_EVENT &event,
                              EVENT_TYPE code) { return w.EditorMultiPointInput(event, code); },
        .followElementInfoWindow = [](GWIN &w) { w.EditorFollowElementInfoWindow(); },
    };
}
