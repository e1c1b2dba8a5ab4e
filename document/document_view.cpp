// The document's view of the drawing window.
#include "document/document_view.h"

// Passes the document's questions and notices to the drawing window through one shared hook table,
// with a neutral answer for each null hook.
DocumentView documentView;

CutObject *ViewCurrentObject() {
    return documentView.currentObject ? documentView.currentObject() : nullptr;
}

void SetViewCurrentObject(CutObject *object) {
    if (documentView.setCurrentObject) documentView.setCurrentObject(object);
}

void ForgetViewCurrentObject(const CutObject *object) {
    // Without the null test, a null object would equal the "no current object" answer and call the
    // set hook for nothing.
    if (object && ViewCurrentObject() == object) SetViewCurrentObject(nullptr);
}

bool ViewPointMarksShown() {
    return documentView.pointMarksShown && documentView.pointMarksShown();
}

uint16_t ViewShownPaths() {
    return documentView.shownPaths ? documentView.shownPaths() : 0;
}

void ViewSelectionChanged() {
    if (documentView.selectionChanged) documentView.selectionChanged();
}
