// The contour check of the whole drawing: every object's contours are prepared again, the
// objects that cannot be paired are handled as the operator chose in the contour-mismatch
// dialog (ignored, moved to a layer as one undo step, or selected), and projected paths that
// leave the machine travel are reported.
#pragma once

#include <cstdint>

#include "geometry/projection.h" // MSG_OUTSIDE_TRAVEL, ObjectVisible

class CutElement;

// Messages and texts of the check.
constexpr int MSG_NO_MATERIAL = 63;
constexpr int TEXT_CONTOUR_UNDO = 200; // the undo step's description
// Pointer image shown while the check works.
constexpr int CHECK_POINTER_BUSY = -1202;

// contourDialogChoice: the low three bits hold the action, the high byte the layer - 1.
enum : uint16_t {
    CONTOUR_CHOICE_IGNORE = 1,
    CONTOUR_CHOICE_MOVE = 2,
    CONTOUR_CHOICE_SELECT = 4,
    CONTOUR_CHOICE_ACTION_MASK = 0x0007,
};

// The drawing window's paint codes the check uses: the overlay drawn again and taken off.
constexpr int CHECK_DRAW_OVERLAY = 10000;
constexpr int CHECK_ERASE_OVERLAY = 10001;

// What the check and the automatic tools ask of the drawing window. The program installs the
// hooks that reach the drawing window while there is one (DrawingWindowHooks in
// editor/contour_dialog.h); a hook that is null does nothing.
struct ContourCheckUi {
    // The drawing window's paint operation with a paint code; CHECK_ERASE_OVERLAY answers
    // non-zero when there was an overlay to take off.
    int (*drawItem)(int paintCode) = nullptr;
    // Repaints the whole drawing window.
    void (*repaintAll)() = nullptr;
    // Forgets the point pair picked by the pair tools.
    void (*forgetPickedPair)() = nullptr;
};
extern ContourCheckUi contourCheckUi;

// The whole drawing repainted through the hook, when it is set.
void RepaintDrawing();

// Prepares every object; 1 when no projected path leaves the travel, 0 when some do or when
// the drawing has no material (message 63, nothing prepared).
int CheckAllContours();
// Sets the changed flag on every element, so that the next check prepares all of them.
void MarkAllObjectsChanged();
