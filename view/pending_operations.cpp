// Operations of the drawing window that belong to its painting, hit tests, markers, event
// handling, command interface, mouse loops and drawing tools. Until those are written, each
// does the least the rest of the window relies on (most do nothing); their own files take them
// over one by one and delete them here.
#include "view/drawing_window.h"

// Drawing tools and point editing.
int GWIN::DrawingToolMouse(const UI_EVENT &) {
    return 0;
}
int GWIN::MultiPointInput(const UI_EVENT &) {
    return 0;
}
void GWIN::MovePoint() {}
void GWIN::InsertPoint(float, float) {}
