// The drawing window's state that the layers below reach through the document's view hooks
// (document/document_view.h).
#pragma once

#include <cstdint>

#include "document/document_view.h"
#include "view/view_flags.h"

class CutObject;

// The current object (null = none); undo steps set or clear it.
extern CutObject *currentObject;
// Set while the drawing window shows point marks: dropping objects from the selection then
// clears their selected-point flags.
extern bool pointMarksShown;
// Rebuilds the selection's status text in the drawing window, when there is one, and counts
// the calls.
void UpdateStatusText();
extern int statusTextUpdates;
// Rebuilds the drawing window's status text; installed by the program, null without a window.
extern void (*showSelectionStatus)();
// The SHOWN_* bits of the document's view hooks for what viewFlags shows of the paths.
uint16_t ShownPathsOfTheView();
// The document's view hooks answered by this state; the program installs them.
DocumentView DocumentViewOfTheWindow();
