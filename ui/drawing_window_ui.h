// What the screen's windows below the drawing view ask of the drawing window: the layer bar's
// pop-ups cover its drawing area, the position display moves its wire marks with the machine,
// the zero-point window repaints it, and the machine loops' input poll lets it draw the wire
// marks the step generator recorded. The program installs the drawing window's answers
// (InstallProgramHooks); a hook left null does nothing (and there is no drawing area).
#pragma once

#include "platform/kit/region.h"

struct DrawingWindowUi {
    // True with the drawing area on the screen while the drawing window stands and the area is
    // not empty.
    bool (*drawArea)(UI_REGION &area) = nullptr;
    // Repaints the whole drawing window.
    void (*redisplay)() = nullptr;
    // Moves the window's wire marks to the machine's position.
    void (*updatePositionMarkers)() = nullptr;
    // Draws the wire marks recorded since the last call (on the main thread only).
    void (*drawRecordedWireMarks)() = nullptr;
};
extern DrawingWindowUi drawingWindowUi;
