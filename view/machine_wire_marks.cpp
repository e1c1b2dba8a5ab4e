// The step generator's wire marks in the drawing window.
#include "view/machine_wire_marks.h"

#include <atomic>
#include <thread>

#include "machine/shared_data.h"
#include "platform/screen/screen.h"
#include "view/drawing_window.h"
#include "view/position_markers.h"

namespace {

// What the step generator's sink recorded for a side, and what is drawn of it.
struct RecordedMark {
    // The sink may run on another thread than the drawing, so what it writes is atomic; the drawn
    // fields below are plain because drawing stays on one thread.
    std::atomic<int32_t> x{-1};
    std::atomic<int32_t> y{-1};
    std::atomic<bool> visible{false};
    std::atomic<bool> changed{false};
    bool drawn = false;
    int16_t drawnX = 0;
    int16_t drawnY = 0;
};
RecordedMark recordedMarks[2];
// The drawing window's own marks are taken off while the generator's are shown.
bool windowMarksHidden = false;
std::thread::id mainThread = std::this_thread::get_id();

// Drawing is exclusive-or, so the same call removes the marks and brings them back; wireMarkerPos
// must not change between the two.
void ToggleWindowMarks() {
    if (!drawingWindow) return;
    const int16_t *p = drawingWindow->wireMarkerPos;
    drawingWindow->DrawPositionMarker(p[0], p[1], MARKER_SIDE_A);
    drawingWindow->DrawPositionMarker(p[2], p[3], MARKER_SIDE_B);
}

} // namespace

void SetWireMarkThread() {
    mainThread = std::this_thread::get_id();
}

// Only the bookkeeping is reset and nothing is erased on screen; a mark appears again with the
// next report.
void ForgetRecordedWireMarks() {
    for (RecordedMark &m : recordedMarks) {
        m.changed.store(false);
        m.drawn = false;
    }
    windowMarksHidden = false;
}

void ProgramWireMarkSink(int side, bool visible, int32_t x, int32_t y) {
    if (side < 0 || side > 1) return;
    RecordedMark &m = recordedMarks[side];
    m.x.store(x);
    m.y.store(y);
    m.visible.store(visible);
    // Set last, so that whoever sees the flag also finds this report's position and visibility
    // stored.
    m.changed.store(true);
    if (std::this_thread::get_id() == mainThread) DrawRecordedWireMarks();
}

void DrawRecordedWireMarks() {
    if (std::this_thread::get_id() != mainThread) return;
    GWIN *window = drawingWindow;
    bool changed = false;
    for (int side = 0; side < 2; ++side) {
        RecordedMark &m = recordedMarks[side];
        // Cleared before the values are read: a report arriving meanwhile sets it again and is
        // drawn by the next call.
        if (!m.changed.exchange(false)) continue;
        changed = true;
        const int16_t kind = side == 0 ? MARKER_SIDE_A : MARKER_SIDE_B;
        // Erases at the position last drawn, since x and y already hold the new one.
        if (m.drawn && window) window->DrawPositionMarker(m.drawnX, m.drawnY, kind);
        m.drawn = false;
        // A simulation moves the drawing window's own marks instead.
        if (!m.visible.load() || !window || RunStateHas(RUN_SIMULATION)) continue;
        if (!windowMarksHidden) {
            ToggleWindowMarks();
            windowMarksHidden = true;
        }
        m.drawnX = int16_t(m.x.load());
        m.drawnY = int16_t(m.y.load());
        window->DrawPositionMarker(m.drawnX, m.drawnY, kind);
        m.drawn = true;
    }
    // Checked after both sides: if A goes but B is still drawn, the window's marks stay off.
    if (windowMarksHidden && !recordedMarks[0].drawn && !recordedMarks[1].drawn) {
        ToggleWindowMarks();
        windowMarksHidden = false;
    }
    if (changed)
        if (Screen *screen = CurrentScreen()) screen->Flush();
}
