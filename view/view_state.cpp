// The drawing window's view record and its chunk payload.
#include "view/view_state.h"

ViewState drawingView;

int LoadView(j8ifstream &stream) {
    ViewState v;
    stream.ReadLong(v.scale).ReadLong(v.offsetX).ReadLong(v.offsetY);
    // A damaged view must not leave a scale the drawing window cannot divide by.
    if (stream.Good() && v.scale > 0) drawingView = v;
    return 0;
}

void SaveView(j8ofstream &stream) {
    stream.WriteLong(drawingView.scale)
        .WriteLong(drawingView.offsetX)
        .WriteLong(drawingView.offsetY);
}

CutObject *currentObject = nullptr;
bool pointMarksShown = false;
uint16_t viewFlags = 0;
int statusTextUpdates = 0;

void UpdateStatusText() {
    statusTextUpdates++;
}
