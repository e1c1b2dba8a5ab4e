// CONFIG_GITTER: the dialog of the drawing grid, built from the resource window "GITTER": the
// grid steps in x and y (fields 302 and 303, millimetres), "show the grid" (check box 222) and
// "snap to the grid" (check box 661). OK takes the values, when both steps are ones a grid can
// have (GridStepUsable), into gridStepX, gridStepY and
// gridFlags and has the drawing window repainted (CMD_REFRESH_VIEW) when what it shows
// changed; Esc leaves them; the help button shows the page of the dialog's help context.
#pragma once

#include "platform/kit/window.h"

#include <cstdint>

constexpr EVENT_TYPE CMD_GRID_DIALOG = 10702;
constexpr EVENT_TYPE CMD_REFRESH_VIEW = 12221;

constexpr uint16_t GRID_FIELD_STEP_X = 302;
constexpr uint16_t GRID_FIELD_STEP_Y = 303;
constexpr uint16_t GRID_CHECK_SHOW = 222;
constexpr uint16_t GRID_CHECK_SNAP = 661;

// Where the dialog sends CMD_REFRESH_VIEW: the drawing window's event handler, which the drawing
// window sets while it exists; while it is null the command goes to the end of the event queue,
// from where the main window hands it on like every drawing command.
extern EVENT_TYPE (*drawingWindowEvent)(const UI_EVENT &event);

class CONFIG_GITTER : public UIW_WINDOW {
public:
    // position: x in the low word, y in the high word of the dialog's top-left corner.
    explicit CONFIG_GITTER(int32_t position, ZIL_STORAGE *storage = nullptr);

    EVENT_TYPE Event(const UI_EVENT &event) override;

private:
    // False, with the error beep and the old step shown again, when a field holds a step that
    // no grid can have (between 0 and 0.01 mm): the dialog then stays.
    bool TakeValues();
};
