// The drawing window's view: scale and offsets, as the drawing file keeps them in "\nLAN".
// Until the drawing window exists, the view is this plain record.
#pragma once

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
