// The start-point dialog.
#include "ui/auto_start_dialog.h"

#include "document/program_events.h"
#include "document/settings.h"
#include "geometry/auto_start.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "ui/field_state.h"
#include "ui/run_modal.h"
#include "ui/tool_dialog.h"

// Lets the operator choose a primary and a secondary start-point rule, each kept as a two-bit
// field in autoAssignFlags. The constructor unpacks that word into the members and buttons and
// ends with EV_REFRESH. A button's command then reaches Event, where its distance from the base
// command is the rule number, and Refresh brings the secondary buttons into line with the primary.
// The shared word stays as it was until CMD_OK, which packs the members back, runs AutoStartPoints
// and closes the dialog.
AUTO_SE::AUTO_SE() : UIW_WINDOW("AUTO_SE_DIALOG", nullptr, nullptr, nullptr, nullptr) {
    woStatus |= WOS_SAVE_UNDER;
    InitSelectedOnlyBox(Get(AUTO_SE_SELECTED_ONLY), autoAssignFlags & AUTO_START_SELECTED_ONLY);
    primary = (autoAssignFlags >> AUTO_START_PRIMARY_SHIFT) & 3;
    secondary = (autoAssignFlags >> AUTO_START_SECONDARY_SHIFT) & 3;
    for (int rule = 0; rule < 4; ++rule) {
        SetChosen(Get(uint16_t(AUTO_SE_PRIMARY + rule)), rule == primary);
        SetChosen(Get(uint16_t(AUTO_SE_SECONDARY + rule)), rule == secondary);
    }
    if (windowManager) windowManager->AddCentred(this);
    Event(UI_EVENT(EV_REFRESH));
}

bool AUTO_SE::Chosen(uint16_t number) const {
    return IsChosen(Get(number));
}

// The secondary rule must lie on the other axis: the buttons on the primary's own axis are
// greyed and lose their selection; the first selected button that is left decides, or else the
// first enabled one is selected.
void AUTO_SE::Refresh() {
    enabledSecondary = SecondaryRulesAllowed(primary);
    for (int rule = 0; rule < 4; ++rule) {
        UI_WINDOW_OBJECT *b = Get(uint16_t(AUTO_SE_SECONDARY + rule));
        if (!b) continue;
        if (enabledSecondary & (1 << rule)) {
            EnableField(b);
        } else {
            SetChosen(b, false);
            DisableField(b);
        }
    }
    // Exactly one secondary button may stay selected. If the mask is 0x0C (rules 2 and 3) and rule
    // 1 was selected, the loop above has cleared it, kept stays -1, and rule 2 is selected below.
    int kept = -1;
    for (int rule = 0; rule < 4; ++rule) {
        UI_WINDOW_OBJECT *b = Get(uint16_t(AUTO_SE_SECONDARY + rule));
        if (!IsChosen(b)) continue;
        if (kept < 0)
            kept = rule;
        else
            SetChosen(b, false);
    }
    if (kept < 0)
        for (int rule = 0; rule < 4 && kept < 0; ++rule)
            if (enabledSecondary & (1 << rule)) {
                kept = rule;
                SetChosen(Get(uint16_t(AUTO_SE_SECONDARY + rule)), true);
            }
    // Relies on SecondaryRulesAllowed leaving at least one rule; only then is kept in 0..3 here.
    secondary = uint8_t(kept);
}

EVENT_TYPE AUTO_SE::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode >= CMD_START_PRIMARY && ccode < CMD_START_PRIMARY + 4) {
        int rule = ccode - CMD_START_PRIMARY;
        // A command from a button that is not selected now changes nothing.
        if (Chosen(uint16_t(AUTO_SE_PRIMARY + rule))) {
            primary = uint8_t(rule);
            Refresh();
        }
        return ccode;
    }
    if (ccode >= CMD_START_SECONDARY && ccode < CMD_START_SECONDARY + 4) {
        int rule = ccode - CMD_START_SECONDARY;
        if (Chosen(uint16_t(AUTO_SE_SECONDARY + rule))) {
            secondary = uint8_t(rule);
            // Refresh sets secondary again from the buttons, so their state has the last word.
            Refresh();
        }
        return ccode;
    }
    switch (ccode) {
    case EV_REFRESH:
        Refresh();
        return ccode;
    case CMD_OK: {
        // The old fields are cleared first, because ORing rule 2 over a leftover 1 would give 3.
        // The other bits of the word are kept.
        uint16_t flags = autoAssignFlags & uint16_t(~(AUTO_START_SELECTED_ONLY | 0x00F0));
        flags |= uint16_t((primary & 3) << AUTO_START_PRIMARY_SHIFT);
        flags |= uint16_t((secondary & 3) << AUTO_START_SECONDARY_SHIFT);
        if (SelectedOnlyChecked(Get(AUTO_SE_SELECTED_ONLY))) flags |= AUTO_START_SELECTED_ONLY;
        // Stored before the call, so that the new rules are in place when the start points are
        // assigned.
        autoAssignFlags = flags;
        AutoStartPoints(1);
        CloseDialogOverAChangedDrawing(this);
        return ccode;
    }
    default:
        return ToolDialogEvent(this, event, ccode);
    }
}
