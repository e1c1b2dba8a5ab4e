// Operations of the drawing window that belong to its painting, hit tests, markers, event
// handling, command interface, mouse loops and drawing tools. Until those are written, each
// does the least the rest of the window relies on (most do nothing); their own files take them
// over one by one and delete them here.
#include "view/drawing_window.h"

// The cut way of the overlay.
void GWIN::DrawCutWay(const UI_REGION &) {}

// The modeless element-info window does not exist yet, so there is nothing to follow.
void GWIN::FollowElementInfoWindow() {}
