// The start-point dialog: the primary and secondary rules of the automatic start points
// (geometry/auto_start.h) and whether only the selected objects take part.
#pragma once

#include <cstdint>

#include "geometry/auto_start.h"
#include "platform/kit/window.h"

// Control numbers and events of the dialog.
enum : uint16_t {
    AUTO_SE_PRIMARY = 380,   // 380..383: primary rule 0..3
    AUTO_SE_SECONDARY = 384, // 384..387: secondary rule 0..3
    AUTO_SE_SELECTED_ONLY = 388,
};
constexpr EVENT_TYPE CMD_START_PRIMARY = 12016;   // 12016..12019
constexpr EVENT_TYPE CMD_START_SECONDARY = 12020; // 12020..12023

// The start-point dialog.
class AUTO_SE : public UIW_WINDOW {
public:
    // Built from the resource "AUTO_SE_DIALOG", set from autoAssignFlags and the selection and
    // centred in the window manager.
    AUTO_SE();
    EVENT_TYPE Event(const UI_EVENT &event) override;

    uint8_t primary = 0;
    uint8_t secondary = 1;
    uint8_t enabledSecondary = 0; // bit n: the button of secondary rule n is enabled

private:
    void Refresh();
    bool Chosen(uint16_t number) const;
};
