// The contour check of the whole drawing: every object's contours are prepared again, the
// objects that cannot be paired are handled as the operator chose in the contour-mismatch
// dialog (ignored, moved to a layer as one undo step, or selected), and projected paths that
// leave the machine travel are reported.
#pragma once

#include <cstdint>

#include "geometry/projection.h" // MSG_OUTSIDE_TRAVEL, ObjectVisible
#include "platform/kit/window.h"

class CutElement;

// Messages and texts of the check.
constexpr int MSG_NO_MATERIAL = 63;
constexpr int TEXT_CONTOUR_OBJECT = 100; // the object's cut number
constexpr int TEXT_CONTOUR_SIZE = 101;   // width and height of the object's box
constexpr int TEXT_CONTOUR_UNDO = 200;   // the undo step's description
// Pointer image shown while the check works.
constexpr int CHECK_POINTER_BUSY = -1202;
// viewFlags bit: auxiliary cuts are shown among the paths.
constexpr uint16_t VIEW_AUXILIARY = 0x0010;

// contourDialogChoice: the low three bits hold the action, the high byte the layer - 1.
enum : uint16_t {
    CONTOUR_CHOICE_IGNORE = 1,
    CONTOUR_CHOICE_MOVE = 2,
    CONTOUR_CHOICE_SELECT = 4,
    CONTOUR_CHOICE_ACTION_MASK = 0x0007,
};

// What the check and the automatic tools ask of the drawing window. By default they reach the
// drawing window while there is one; a hook set to null does nothing.
struct ContourCheckUi {
    // The drawing window's paint operation with a paint code; GWIN_ERASE_OVERLAY answers non-zero
    // when there was an overlay to take off.
    int (*drawItem)(int paintCode);
    // Repaints the whole drawing window.
    void (*repaintAll)();
    // Forgets the point pair picked by the pair tools.
    void (*forgetPickedPair)();
};
// The hooks that reach the drawing window.
ContourCheckUi DrawingWindowHooks();
extern ContourCheckUi contourCheckUi;

// The whole drawing repainted through the hook, when it is set.
void RepaintDrawing();

// Prepares every object; 1 when no projected path leaves the travel, 0 when some do or when
// the drawing has no material (message 63, nothing prepared).
int CheckAllContours();
// Sets the changed flag on every element, so that the next check prepares all of them.
void MarkAllObjectsChanged();

// The choice the dialog's controls give: the selected option button (380 ignore, 381 move,
// anything else select), the layer field's value (taken only when moving; clamped to 1..255,
// 0 leaves the high byte 0) and whether OK for all was pressed.
uint16_t ContourChoiceFromControls(int selectedButton, int layerValue, bool okForAll);
// The option button that shows a choice.
int ContourChoiceButton(uint16_t choice);
// The layer the dialog proposes: the layer of the last choice when there is one; otherwise the
// layer above the highest layer in use, or when that is past 255 the highest unused layer; 0
// when every layer is in use (the field keeps its resource value).
int ContourProposedLayer(uint16_t choice);

// The contour-mismatch dialog for one object that could not be prepared.
class KONTUR_DIALOG : public UIW_WINDOW {
public:
    // Built from the resource "KONTUR_DIALOG" for the object, with the preparation's status
    // text (may be null); added centred to the window manager.
    KONTUR_DIALOG(CutElement *object, const char *statusText);
    EVENT_TYPE Event(const UI_EVENT &event) override;
};

// Control numbers of the dialog.
enum : uint16_t {
    KONTUR_IGNORE = 380,
    KONTUR_MOVE = 381,
    KONTUR_SELECT = 382,
    KONTUR_OBJECT_PROMPT = 384,
    KONTUR_SIZE_PROMPT = 385,
    KONTUR_LAYER = 387,
    KONTUR_STATUS = 388,
};
// Event of the dialog's OK-for-all button.
constexpr EVENT_TYPE CMD_OK_FOR_ALL = 12019;

// Runs the dialog modally over the drawing window (the preparation's hook for it); does nothing
// without a window manager.
void RunContourDialog(CutElement *object, const char *statusText);
