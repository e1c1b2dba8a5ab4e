// Preparation of an object's contour pair for cutting: kerf paths (orientation, kerf width per
// section, kerf offset, synchronisation) and projected paths on the two towers.
#pragma once

#include <cstdint>

class CutElement;

// Language text of the status shown while an object is prepared: its cut number and its point
// count; the last character shows the progress.
constexpr int TEXT_PREPARING_OBJECT = 45;
// Pointer image shown while the contour-mismatch dialog runs.
constexpr int POINTER_NORMAL = -1200;
// contourDialogChoice bit: the operator asked not to see the dialog again.
constexpr uint16_t CONTOUR_DIALOG_SUPPRESSED = 0x0008;

// What the preparation asks of the user interface. Every hook may be null: the preparation
// then runs without it. The program installs the hooks that reach the language table, the
// status line, the mouse device (ui/prepare_ui.h) and the contour-mismatch dialog
// (editor/contour_dialog.h); without them only the language table is reached.
struct PrepareUi {
    // Text n of the language table, null when there is none.
    const char *(*messageText)(int number) = nullptr;
    // Shows the text in the status line and lets the event manager poll once without waiting.
    void (*showStatus)(const char *text) = nullptr;
    // Switches the mouse pointer to an image; returns the image shown before.
    int (*setPointerImage)(int image) = nullptr;
    // Runs the contour-mismatch dialog for the object modally over the drawing window; in the
    // program its own dialog (RunContourDialog).
    void (*runContourDialog)(CutElement *object, const char *statusText) = nullptr;
};
extern PrepareUi prepareUi;

extern int16_t travelFailureCount;   // projected paths found outside the travel
extern uint16_t contourDialogChoice; // last choice in the contour-mismatch dialog

// Prepares the object's pair when one of its contours changed (flag OF_CHANGED). Returns 1 when
// the paths are prepared (or the object is a B side), 0 when nothing had changed, -1 when the
// pair cannot be prepared; then, when interactive is not 0, the contour-mismatch dialog runs.
int PrepareObjectContour(CutElement *object, int16_t interactive);
// Replaces the element's projected path by a copy of its kerf path, marked as projected points.
void CopyAuxToMachinePath(CutElement *element);
