// The drawing window's view: scale and offsets, as the drawing file keeps them in "\nLAN".
// Until the drawing window exists, the view is this plain record.
#pragma once

#include <cstdint>

#include "document/j8stream.h"

struct ViewState {
    float scale = 1.0f;   // pixels per millimetre
    float offsetX = 0.0f; // mm
    float offsetY = 0.0f; // mm
};

extern ViewState drawingView;

// Payload of "\nLAN": scale, offset x, offset y (floats).
int LoadView(j8ifstream &stream);
void SaveView(j8ofstream &stream);

class CutObject;

// The drawing window's state that the document reads and writes.
// The current object (null = none); undo steps set or clear it.
extern CutObject *currentObject;
// Set while the drawing window shows point marks: dropping objects from the selection then
// clears their selected-point flags.
extern bool pointMarksShown;
// View option word.
extern uint16_t viewFlags;
enum : uint16_t {
    VIEW_CONTOURS = 0x0002,  // contours (kerf paths) shown
    VIEW_PROJECTED = 0x0008, // projected paths shown
};
// Rebuilds the selection's status text; counts its calls until the drawing window exists.
void UpdateStatusText();
extern int statusTextUpdates;
