// State of the drawing window's paint that lasts from one paint to the next.
#pragma once

#include <cstdint>

#include "platform/kit/palette.h"

// 1 while the exclusive-or overlay is on the screen.
extern int16_t overlayDrawn;
// The heat bit of runState when the machine view's wire line was last drawn: the colour in
// which the line stands on the screen.
extern int16_t wireLineHeatState;
// The drawing's background, looked up on the first paint of the run.
extern const UI_PALETTE *drawingBackgroundPalette;
// Non-zero: the overlay numbers the points it marks.
extern int16_t pointNumbersShown;
// The logical palette of the drawing's background in a window's palette map; a window whose
// map has no such row paints the drawing on white.
constexpr LOGICAL_PALETTE PM_DRAWING_BACKGROUND = 2101;
