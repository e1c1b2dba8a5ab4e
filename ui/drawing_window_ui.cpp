// What the screen's windows below the drawing view ask of the drawing window.
#include "ui/drawing_window_ui.h"

DrawingWindowUi drawingWindowUi;
