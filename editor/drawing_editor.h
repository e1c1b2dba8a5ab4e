// The drawing editor's half of the drawing window: its events and commands, the mouse in the
// drawing area, the drawing tools' presses and the element-info window that follows the
// drawing (GWIN's members named Editor..., defined in this folder).
#pragma once

// Puts the editor's half in drawingWindowEditor (view/drawing_window.h); start-up does it
// before the first window is built.
void InstallDrawingEditor();
