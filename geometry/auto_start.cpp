// Automatic start points and their dialog.
#include "geometry/auto_start.h"

#include "document/element.h"
#include "document/element_list.h"
#include "document/selection.h"
#include "document/settings.h"
#include "geometry/contour_check.h"
#include "geometry/tool_dialog.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "ui/field_state.h"
#include "ui/loader_tables.h"
#include "ui/run_modal.h"

namespace {

constexpr float t = kStartPointTolerance;

// The secondary rule's tie test: s is at least as far that way as best, within the tolerance.
bool Tie(const gpoint &s, const gpoint &best, uint8_t q) {
    switch (q & 3) {
    case START_SMALLEST_X:
        return s.x <= best.x + t;
    case START_SMALLEST_Y:
        return s.y <= best.y + t;
    case START_LARGEST_X:
        return s.x >= best.x - t;
    default:
        return s.y >= best.y - t;
    }
}

bool Better(const gpoint &s, const gpoint &best, uint8_t primary, uint8_t secondary) {
    switch (primary & 3) {
    case START_SMALLEST_X:
        return s.x <= best.x + t && (s.x < best.x - t || Tie(s, best, secondary));
    case START_SMALLEST_Y:
        return s.y <= best.y + t && (s.y < best.y - t || Tie(s, best, secondary));
    case START_LARGEST_X:
        return s.x >= best.x - t && (s.x > best.x + t || Tie(s, best, secondary));
    default:
        return s.y >= best.y - t && (s.y > best.y + t || Tie(s, best, secondary));
    }
}

} // namespace

int ExtremePointIndex(const P_LIST &points, uint8_t primary, uint8_t secondary) {
    const gpoint *best = points.First();
    if (!best) return -1;
    int bestIndex = 0, index = 0;
    for (const gpoint *s = points.First(); s; s = s->Next(), ++index)
        if (Better(*s, *best, primary, secondary)) {
            best = s;
            bestIndex = index;
        }
    return bestIndex;
}

bool AutoStartPoints(int redraw) {
    bool selectedOnly = autoAssignFlags & AUTO_START_SELECTED_ONLY;
    uint8_t primary = (autoAssignFlags >> AUTO_START_PRIMARY_SHIFT) & 3;
    uint8_t secondary = (autoAssignFlags >> AUTO_START_SECONDARY_SHIFT) & 3;
    bool changed = false;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        if (!e->IsClosed() || (selectedOnly && !selection.Find(e))) continue;
        int best = ExtremePointIndex(e->contour, primary, secondary);
        if (best <= 0) continue;
        e->SetStartPoint(best);
        changed = true;
    }
    if (changed && redraw) RepaintDrawing();
    return changed;
}

uint8_t SecondaryRulesAllowed(uint8_t primary) {
    bool onX = (primary & 3) == START_SMALLEST_X || (primary & 3) == START_LARGEST_X;
    return onX ? uint8_t(1 << START_SMALLEST_Y | 1 << START_LARGEST_Y)
               : uint8_t(1 << START_SMALLEST_X | 1 << START_LARGEST_X);
}

AUTO_SE::AUTO_SE()
    : UIW_WINDOW("AUTO_SE_DIALOG", nullptr, nullptr, objectTable, userFunctionTable) {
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
    secondary = uint8_t(kept);
}

EVENT_TYPE AUTO_SE::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode >= CMD_START_PRIMARY && ccode < CMD_START_PRIMARY + 4) {
        int rule = ccode - CMD_START_PRIMARY;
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
            Refresh();
        }
        return ccode;
    }
    switch (ccode) {
    case EV_REFRESH:
        Refresh();
        return ccode;
    case CMD_OK: {
        uint16_t flags = autoAssignFlags & uint16_t(~(AUTO_START_SELECTED_ONLY | 0x00F0));
        flags |= uint16_t((primary & 3) << AUTO_START_PRIMARY_SHIFT);
        flags |= uint16_t((secondary & 3) << AUTO_START_SECONDARY_SHIFT);
        if (SelectedOnlyChecked(Get(AUTO_SE_SELECTED_ONLY))) flags |= AUTO_START_SELECTED_ONLY;
        autoAssignFlags = flags;
        AutoStartPoints(1);
        CloseDialog();
        return ccode;
    }
    default:
        return ToolDialogEvent(this, event, ccode);
    }
}
