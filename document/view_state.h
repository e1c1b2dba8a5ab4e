// The drawing window's state that the document reads and writes without knowing the window.
#pragma once

#include <cstdint>

#include "document/view_flags.h"

class CutObject;

// The current object (null = none); undo steps set or clear it.
extern CutObject *currentObject;
// Set while the drawing window shows point marks: dropping objects from the selection then
// clears their selected-point flags.
extern bool pointMarksShown;
// Rebuilds the selection's status text in the drawing window, when there is one, and counts
// the calls (the document's tests read the count).
void UpdateStatusText();
extern int statusTextUpdates;
// Rebuilds the drawing window's status text; installed by the program, null without a window.
extern void (*showSelectionStatus)();
