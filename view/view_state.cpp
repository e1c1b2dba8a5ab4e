// The drawing window's state that the document reads and writes through its view hooks.
#include "view/view_state.h"

// Holds the view's state in globals and hands the document a set of callbacks onto it, so that the
// document can read and change that state and report selection changes.
CutObject *currentObject = nullptr;
bool pointMarksShown = false;
int statusTextUpdates = 0;
void (*showSelectionStatus)() = nullptr;

void UpdateStatusText() {
    statusTextUpdates++;
    if (showSelectionStatus) showSelectionStatus();
}

uint16_t ShownPathsOfTheView() {
    uint16_t shown = 0;
    if (viewFlags & VIEW_CONTOUR) shown |= SHOWN_KERF_PATHS;
    if (viewFlags & VIEW_PROJECTED) shown |= SHOWN_PROJECTED_PATHS;
    if (viewFlags & VIEW_AUX_CUTS) shown |= SHOWN_AUXILIARY_CUTS;
    return shown;
}

DocumentView DocumentViewOfTheWindow() {
    DocumentView view;
    // The lambdas capture nothing and read the globals when called, so a DocumentView installed
    // once keeps answering with current values.
    view.currentObject = [] { return currentObject; };
    view.setCurrentObject = [](CutObject *object) { currentObject = object; };
    view.pointMarksShown = [] { return pointMarksShown; };
    view.shownPaths = ShownPathsOfTheView;
    view.selectionChanged = UpdateStatusText;
    return view;
}
