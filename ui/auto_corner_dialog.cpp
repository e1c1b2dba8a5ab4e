// The corner-point dialog.
#include "ui/auto_corner_dialog.h"

#include <cmath>

#include "document/settings.h"
#include "geometry/auto_corner.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "ui/run_modal.h"
#include "ui/tool_dialog.h"

// Shows the stored limits for corner points in a dialog and runs the commands chosen there. The
// constructor fills the fields from autoAssignValues and autoAssignFlags, and OK writes them back
// before it calls AutoCornerPoints. Removing synchronisation points uses the state of the box but
// stores nothing.
AUTO_KP::AUTO_KP() : UIW_WINDOW("AUTO_KP_DIALOG", nullptr, nullptr, nullptr, nullptr) {
    woStatus |= WOS_SAVE_UNDER;
    angleField = Get(AUTO_KP_ANGLE);
    bendField = Get(AUTO_KP_BEND);
    lengthField = Get(AUTO_KP_BEND_LENGTH);
    UI_WINDOW_OBJECT *fields[3] = {angleField, bendField, lengthField};
    // The index ties each field to its value: 0 angle, 1 bend, 2 length. Event uses the same
    // order, so both arrays must change together.
    for (int i = 0; i < 3; ++i)
        if (fields[i]) fields[i]->Information(I_SET_VALUE, &autoAssignValues[i]);
    InitSelectedOnlyBox(Get(AUTO_KP_SELECTED_ONLY), autoAssignFlags & AUTO_CORNER_SELECTED_ONLY);
    if (windowManager) windowManager->AddCentred(this);
}

bool AUTO_KP::SelectedOnly() const {
    return SelectedOnlyChecked(Get(AUTO_KP_SELECTED_ONLY));
}

EVENT_TYPE AUTO_KP::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OK: {
        autoAssignFlags &= uint16_t(~AUTO_CORNER_SELECTED_ONLY);
        if (SelectedOnly()) autoAssignFlags |= AUTO_CORNER_SELECTED_ONLY;
        UI_WINDOW_OBJECT *fields[3] = {angleField, bendField, lengthField};
        for (int i = 0; i < 3; ++i) {
            // Starting from the stored value means that a field that does not exist leaves its
            // setting unchanged.
            float v = autoAssignValues[i];
            if (fields[i]) fields[i]->Information(I_GET_VALUE, &v);
            // An infinite or NaN entry is dropped and the earlier value stays.
            if (std::isfinite(v)) autoAssignValues[i] = v;
        }
        AutoCornerPoints(1);
        CloseDialogOverAChangedDrawing(this);
        return ccode;
    }
    case CMD_REMOVE_SYNC_POINTS:
        RemoveSyncPoints(SelectedOnly());
        CloseDialogOverAChangedDrawing(this);
        return ccode;
    default:
        return ToolDialogEvent(this, event, ccode);
    }
}
