// The drawing window's state that the document reads and writes.
#include "view/view_state.h"

#include "view/drawing_window.h"

CutObject *currentObject = nullptr;
bool pointMarksShown = false;
uint16_t viewFlags = 0;
int statusTextUpdates = 0;

void UpdateStatusText() {
    statusTextUpdates++;
    if (drawingWindow) drawingWindow->UpdateStatusText(1);
}
