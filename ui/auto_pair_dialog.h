// The pairing dialog: how the automatic A/B pairing (geometry/auto_pair.h) joins the numbers,
// whether only the selected objects take part, and the dissolving of all pairs and the exchange
// of the sides of all pairs.
#pragma once

#include <cstdint>

#include "geometry/auto_pair.h"
#include "platform/kit/window.h"

// Control numbers and commands of the dialog.
enum : uint16_t {
    AUTO_AB_EVEN_TAKES_PREVIOUS = 380,
    AUTO_AB_ODD_TAKES_NEXT = 381,
    AUTO_AB_SELECTED_ONLY = 382,
    AUTO_AB_DISSOLVE = 550,
    AUTO_AB_EXCHANGE = 551,
};
constexpr EVENT_TYPE CMD_DISSOLVE_PAIRS = 10900;
constexpr EVENT_TYPE CMD_EXCHANGE_SIDES = 10901;
constexpr EVENT_TYPE CMD_REFRESH_COUNTS = 12018;

// The pairing dialog.
class AUTO_AB : public UIW_WINDOW {
public:
    // Built from the resource "AUTO_AB_DIALOG", set from autoAssignFlags and the selection,
    // centred in the window manager; forgets the picked point pair.
    AUTO_AB();
    EVENT_TYPE Event(const UI_EVENT &event) override;

private:
    void Refresh();
    bool SelectedOnly() const;
};
