// The wire marks that the step generator reports while the machine moves: its sink records
// them from the timer; the main thread draws them in the drawing window (exclusive-or boxes,
// kind 3 side A, 6 side B), taking the window's own marks off while they are shown. A simulation
// moves the window's own marks instead, so the sink draws nothing then.
#pragma once

#include <cstdint>

// The sink: records the mark; on the main thread it also draws what was recorded.
void ProgramWireMarkSink(int side, bool visible, int32_t x, int32_t y);
// Draws the marks recorded since the last call; only on the main thread (elsewhere nothing).
// The machine loops' input poll calls it (drawingWindowUi), so that the marks move while the
// timer runs them.
void DrawRecordedWireMarks();
// The thread that draws (start-up's); and forgetting what was recorded and drawn.
void SetWireMarkThread();
void ForgetRecordedWireMarks();
