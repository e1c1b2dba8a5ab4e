// The grid dialog.
#include "ui/grid_dialog.h"

#include "document/settings.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "ui/help_system.h"
#include "ui/run_modal.h"

EVENT_TYPE (*drawingWindowEvent)(const UI_EVENT &event) = nullptr;

namespace {

constexpr EVENT_TYPE helpCommand = 10003; // CMD_HELP

void SetChecked(UI_WINDOW_OBJECT *box, bool checked) {
    if (!box) return;
    if (checked)
        box->woStatus |= WOS_SELECTED;
    else
        box->woStatus &= uint16_t(~WOS_SELECTED);
}

bool Checked(const UI_WINDOW_OBJECT *box) {
    return box && (box->woStatus & WOS_SELECTED);
}

void SetStep(UI_WINDOW_OBJECT *field, float value) {
    if (field) field->Information(I_SET_VALUE, &value);
}

float GetStep(UI_WINDOW_OBJECT *field, float otherwise) {
    float value = otherwise;
    if (field) field->Information(I_GET_VALUE, &value);
    return value;
}

} // namespace

CONFIG_GITTER::CONFIG_GITTER(int32_t position, ZIL_STORAGE *storage)
    : UIW_WINDOW("GITTER", storage) {
    // Placed with its top-left corner at the position, its size as stored.
    int16_t x = int16_t(position & 0xFFFF), y = int16_t(uint32_t(position) >> 16);
    int width = relative.Width(), height = relative.Height();
    relative = UI_REGION{x, y, int16_t(x + width - 1), int16_t(y + height - 1)};
    SetStep(Get(GRID_FIELD_STEP_X), gridStepX);
    SetStep(Get(GRID_FIELD_STEP_Y), gridStepY);
    SetChecked(Get(GRID_CHECK_SHOW), gridFlags & GRID_DRAW);
    SetChecked(Get(GRID_CHECK_SNAP), gridFlags & GRID_SNAP);
}

void CONFIG_GITTER::TakeValues() {
    float oldX = gridStepX, oldY = gridStepY;
    uint16_t oldFlags = gridFlags;
    gridStepX = GetStep(Get(GRID_FIELD_STEP_X), gridStepX);
    gridStepY = GetStep(Get(GRID_FIELD_STEP_Y), gridStepY);
    gridFlags = uint16_t(gridFlags & ~(GRID_DRAW | GRID_SNAP));
    if (Checked(Get(GRID_CHECK_SHOW))) gridFlags |= GRID_DRAW;
    if (Checked(Get(GRID_CHECK_SNAP))) gridFlags |= GRID_SNAP;
    // Snapping alone changes nothing on the screen.
    bool shownChanged = (oldFlags ^ gridFlags) & GRID_DRAW;
    bool stepChanged = oldX != gridStepX || oldY != gridStepY;
    if (!shownChanged && !stepChanged) return;
    UI_EVENT refresh(CMD_REFRESH_VIEW);
    if (drawingWindowEvent)
        drawingWindowEvent(refresh);
    else if (eventManager)
        eventManager->Put(refresh, Q_END);
}

EVENT_TYPE CONFIG_GITTER::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OK:
        TakeValues();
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
