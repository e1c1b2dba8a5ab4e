// The grid dialog.
#include "ui/grid_dialog.h"

#include "document/settings.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "ui/help_system.h"
#include "ui/run_modal.h"
#include "ui/settings_dialog_base.h"

// Edits the drawing grid's global settings through a small modal window. The constructor shows the
// current steps and flags, Event routes the commands, and TakeValues reads, checks and stores what
// was entered. Closing goes through the event queue: KIT_EVENT_CLOSE is put in front, ahead of
// events already waiting.
EVENT_TYPE (*drawingWindowEvent)(const UI_EVENT &event) = nullptr;

namespace {

constexpr EVENT_TYPE helpCommand = 10003; // CMD_HELP

} // namespace

CONFIG_GITTER::CONFIG_GITTER(int32_t position, ZIL_STORAGE *storage)
    : UIW_WINDOW("GITTER", storage) {
    // Placed with its top-left corner at the position, its size as stored.
    int16_t x = int16_t(position & 0xFFFF), y = int16_t(uint32_t(position) >> 16);
    // Size is read before relative is overwritten. Region edges are inclusive, hence the - 1: x =
    // 100 with a width of 50 ends at 149.
    int width = relative.Width(), height = relative.Height();
    relative = UI_REGION{x, y, int16_t(x + width - 1), int16_t(y + height - 1)};
    SetReal(Get(GRID_FIELD_STEP_X), gridStepX);
    SetReal(Get(GRID_FIELD_STEP_Y), gridStepY);
    SetCheck(Get(GRID_CHECK_SHOW), gridFlags & GRID_DRAW);
    SetCheck(Get(GRID_CHECK_SNAP), gridFlags & GRID_SNAP);
}

bool CONFIG_GITTER::TakeValues() {
    float oldX = gridStepX, oldY = gridStepY;
    uint16_t oldFlags = gridFlags;
    const float x = GetReal(Get(GRID_FIELD_STEP_X), gridStepX);
    const float y = GetReal(Get(GRID_FIELD_STEP_Y), gridStepY);
    // Both steps are checked before either is stored, so a bad y never leaves a new x behind. Only
    // the refused field is reset.
    if (!GridStepUsable(x) || !GridStepUsable(y)) {
        KitBeep();
        if (!GridStepUsable(x)) SetReal(Get(GRID_FIELD_STEP_X), gridStepX);
        if (!GridStepUsable(y)) SetReal(Get(GRID_FIELD_STEP_Y), gridStepY);
        return false;
    }
    gridStepX = x;
    gridStepY = y;
    // Only these two bits are cleared; the other bits of gridFlags survive.
    gridFlags = uint16_t(gridFlags & ~(GRID_DRAW | GRID_SNAP));
    if (GetCheck(Get(GRID_CHECK_SHOW))) gridFlags |= GRID_DRAW;
    if (GetCheck(Get(GRID_CHECK_SNAP))) gridFlags |= GRID_SNAP;
    // Snapping alone changes nothing on the screen.
    bool shownChanged = (oldFlags ^ gridFlags) & GRID_DRAW;
    bool stepChanged = oldX != gridStepX || oldY != gridStepY;
    if (!shownChanged && !stepChanged) return true;
    UI_EVENT refresh(CMD_REFRESH_VIEW);
    if (drawingWindowEvent)
        drawingWindowEvent(refresh);
    else if (eventManager)
        eventManager->Put(refresh, Q_END);
    return true;
}

EVENT_TYPE CONFIG_GITTER::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OK:
        // A refused step puts no close event, so the dialog stays open.
        if (!TakeValues()) return ccode;
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    case KIT_EVENT_CANCEL:
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    case helpCommand:
        if (kitHelpSystem) kitHelpSystem->DisplayHelp(windowManager, helpContext, this);
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}
