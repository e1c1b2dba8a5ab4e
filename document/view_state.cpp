// The drawing window's state that the document reads and writes.
#include "document/view_state.h"

CutObject *currentObject = nullptr;
bool pointMarksShown = false;
uint16_t viewFlags = 0;
int statusTextUpdates = 0;
void (*showSelectionStatus)() = nullptr;

void UpdateStatusText() {
    statusTextUpdates++;
    if (showSelectionStatus) showSelectionStatus();
}
