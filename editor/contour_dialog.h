// The contour-mismatch dialog: how the contour check (geometry/contour_check.h) handles an object
// whose contours cannot be paired, and the hooks through which the check and the automatic tools
// reach the drawing window.
#pragma once

#include <cstdint>

#include "geometry/contour_check.h"
#include "platform/kit/window.h"

class CutElement;

// Texts of the dialog.
constexpr int TEXT_CONTOUR_OBJECT = 100; // the object's cut number
constexpr int TEXT_CONTOUR_SIZE = 101;   // width and height of the object's box

// The hooks that reach the drawing window (the program installs them as contourCheckUi).
ContourCheckUi DrawingWindowHooks();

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
