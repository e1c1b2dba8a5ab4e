// The corner-point dialog: the limits of the automatic corner and synchronisation points
// (geometry/auto_corner.h), whether only the selected objects take part, and the removal of all
// synchronisation points.
#pragma once

#include <cstdint>

#include "geometry/auto_corner.h"
#include "platform/kit/window.h"

// Control numbers and events of the dialog.
enum : uint16_t {
    AUTO_KP_ANGLE = 380,
    AUTO_KP_BEND = 381,
    AUTO_KP_BEND_LENGTH = 382,
    AUTO_KP_SELECTED_ONLY = 383,
};
constexpr EVENT_TYPE CMD_REMOVE_SYNC_POINTS = 12020;

// The corner-point dialog.
class AUTO_KP : public UIW_WINDOW {
public:
    // Built from the resource "AUTO_KP_DIALOG" with autoAssignValues and autoAssignFlags, and
    // centred in the window manager.
    AUTO_KP();
    EVENT_TYPE Event(const UI_EVENT &event) override;

    UI_WINDOW_OBJECT *angleField = nullptr;
    UI_WINDOW_OBJECT *bendField = nullptr;
    UI_WINDOW_OBJECT *lengthField = nullptr;

private:
    bool SelectedOnly() const;
};
