// The pairing dialog.
#include "ui/auto_pair_dialog.h"

#include "document/program_events.h"
#include "document/settings.h"
#include "geometry/auto_pair.h"
#include "geometry/contour_check.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "ui/field_state.h"
#include "ui/run_modal.h"
#include "ui/tool_dialog.h"

// Offers the pairing of objects and the dissolving or exchanging of existing pairs, and enables
// only the choices that the current counts allow. The constructor sets the fields from
// autoAssignFlags and then sends itself EV_REFRESH, which leads through Event to Refresh. OK
// stores the choices before it calls AutoPairObjects; the other two commands act on the box alone
// and store nothing.
AUTO_AB::AUTO_AB() : UIW_WINDOW("AUTO_AB_DIALOG", nullptr, nullptr, nullptr, nullptr) {
    woStatus |= WOS_SAVE_UNDER;
    InitSelectedOnlyBox(Get(AUTO_AB_SELECTED_ONLY), autoAssignFlags & AUTO_PAIR_SELECTED_ONLY);
    if (contourCheckUi.forgetPickedPair) contourCheckUi.forgetPickedPair();
    // One flag bit stands for both choices, so exactly one of them is asked to be set.
    bool even = autoAssignFlags & AUTO_PAIR_EVEN_TAKES_PREVIOUS;
    SetChosen(Get(AUTO_AB_EVEN_TAKES_PREVIOUS), even);
    SetChosen(Get(AUTO_AB_ODD_TAKES_NEXT), !even);
    if (windowManager) windowManager->AddCentred(this);
    Event(UI_EVENT(EV_REFRESH));
}

bool AUTO_AB::SelectedOnly() const {
    return SelectedOnlyChecked(Get(AUTO_AB_SELECTED_ONLY));
}

// Counts with the current state of the box, not the stored flag, so the fields follow a change
// before OK is pressed. The pairing rules need at least one unpaired object, the other two choices
// at least one pair.
void AUTO_AB::Refresh() {
    PairCounts counts = CountPairs(SelectedOnly());
    for (uint16_t n : {AUTO_AB_EVEN_TAKES_PREVIOUS, AUTO_AB_ODD_TAKES_NEXT})
        if (UI_WINDOW_OBJECT *b = Get(n)) counts.unpaired > 0 ? EnableField(b) : DisableField(b);
    UI_WINDOW_OBJECT *dissolve = Get(AUTO_AB_DISSOLVE), *exchange = Get(AUTO_AB_EXCHANGE);
    for (UI_WINDOW_OBJECT *b : {dissolve, exchange})
        if (b) counts.pairs > 0 ? EnableField(b) : DisableField(b);
    // Preselects dissolving only when neither choice is set, so a repeated refresh keeps what the
    // user picked.
    if (counts.pairs > 0 && !IsChosen(dissolve) && !IsChosen(exchange)) SetChosen(dissolve, true);
}

EVENT_TYPE AUTO_AB::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case EV_REFRESH:
    case CMD_REFRESH_COUNTS:
        Refresh();
        return ccode;
    case CMD_OK: {
        // Clearing first lets an unticked box take effect; the other bits of the shared flags
        // stay.
        autoAssignFlags &= uint16_t(~AUTO_PAIR_SELECTED_ONLY);
        if (SelectedOnly()) autoAssignFlags |= AUTO_PAIR_SELECTED_ONLY;
        // If neither choice is set, the stored rule remains as it was.
        if (IsChosen(Get(AUTO_AB_EVEN_TAKES_PREVIOUS)))
            autoAssignFlags |= AUTO_PAIR_EVEN_TAKES_PREVIOUS;
        else if (IsChosen(Get(AUTO_AB_ODD_TAKES_NEXT)))
            autoAssignFlags &= uint16_t(~AUTO_PAIR_EVEN_TAKES_PREVIOUS);
        AutoPairObjects(1);
        CloseDialogOverAChangedDrawing(this);
        return ccode;
    }
    case CMD_DISSOLVE_PAIRS:
        DissolveAllPairs(SelectedOnly());
        CloseDialogOverAChangedDrawing(this);
        return ccode;
    case CMD_EXCHANGE_SIDES:
        ExchangeAllSides(SelectedOnly());
        CloseDialogOverAChangedDrawing(this);
        return ccode;
    default:
        return ToolDialogEvent(this, event, ccode);
    }
}
