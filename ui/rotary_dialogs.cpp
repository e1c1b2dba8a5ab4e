// The repetitions and angle distribution dialogs of rotary-table cuts.
#include "ui/rotary_dialogs.h"

#include <cmath>

#include "document/globals.h"
#include "document/layer.h"
#include "geometry/rotary_angles.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "ui/run_modal.h"
#include "ui/tool_dialog.h"

// Fills two dialogs from stored values and writes their fields back when CMD_OK arrives. The
// constructors copy the values into the numbered controls before centring the window; Event maps
// each event, handles its own commands and hands the rest to ToolDialogEvent. The repetitions
// dialog works on layerList, the angle dialog on angleDistributionInput, so an input reaches the
// drawing or the next opening only through CMD_OK. The two dialogs reuse the same control numbers,
// so a number has a meaning only within its own window.
AngleDistributionInput angleDistributionInput;

namespace {

// The fallback is put into v before the request, so it is also the answer when the window has no
// control of that number.
int16_t GetShort(UIW_WINDOW *w, uint16_t number, int16_t fallback) {
    int16_t v = fallback;
    if (UI_WINDOW_OBJECT *f = w->Get(number)) f->Information(I_GET_VALUE, &v);
    return v;
}

void SetShort(UIW_WINDOW *w, uint16_t number, int16_t v) {
    if (UI_WINDOW_OBJECT *f = w->Get(number)) f->Information(I_SET_VALUE, &v);
}

float GetFloat(UIW_WINDOW *w, uint16_t number, float fallback) {
    float v = fallback;
    if (UI_WINDOW_OBJECT *f = w->Get(number)) f->Information(I_GET_VALUE, &v);
    // An infinite or not-a-number entry is replaced by the fallback, so it reaches neither the
    // stored input nor the angle calculation.
    return std::isfinite(v) ? v : fallback;
}

void SetFloat(UIW_WINDOW *w, uint16_t number, float v) {
    if (UI_WINDOW_OBJECT *f = w->Get(number)) f->Information(I_SET_VALUE, &v);
}

} // namespace

// Works through the root window because the step is shown in another field of the dialog; ccode
// goes back unchanged, so the field's own handling is not altered.
EVENT_TYPE RepeatCountCallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    if ((ccode == KIT_EVENT_SELECT || ccode == KIT_EVENT_NON_CURRENT) && object)
        object->Root()->Event(UI_EVENT(CMD_SHOW_ANGLE_STEP));
    return ccode;
}

WIEDERHOLUNGEN::WIEDERHOLUNGEN()
    : UIW_WINDOW("WIEDERHOLUNGEN", nullptr, nullptr, nullptr, nullptr) {
    woStatus |= WOS_SAVE_UNDER;
    SetShort(this, REPEAT_FIRST_LAYER, layerList.repeatFirstLayer);
    SetShort(this, REPEAT_LAST_LAYER, layerList.repeatLastLayer);
    SetShort(this, REPEAT_COUNT, layerList.repeatCount);
    if (windowManager) windowManager->AddCentred(this);
    // The count was set by program and not typed, so the first angle step has to be asked for
    // here.
    Event(UI_EVENT(CMD_SHOW_ANGLE_STEP));
}

EVENT_TYPE WIEDERHOLUNGEN::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_SHOW_ANGLE_STEP:
        SetShort(this, REPEAT_ANGLE_STEP, RepetitionAngleStep(GetShort(this, REPEAT_COUNT, 0)));
        return ccode;
    case CMD_OK: {
        // All three fields are read before anything is stored, so the comparison below still sees
        // the old values and an unchanged confirmation leaves documentModified alone.
        const int16_t first = GetShort(this, REPEAT_FIRST_LAYER, layerList.repeatFirstLayer);
        const int16_t last = GetShort(this, REPEAT_LAST_LAYER, layerList.repeatLastLayer);
        const int16_t count = GetShort(this, REPEAT_COUNT, layerList.repeatCount);
        // The drawing keeps the repetition.
        if (first != layerList.repeatFirstLayer || last != layerList.repeatLastLayer ||
            count != layerList.repeatCount)
            documentModified = 1;
        layerList.repeatFirstLayer = first;
        layerList.repeatLastLayer = last;
        layerList.repeatCount = count;
        CloseDialogOverAChangedDrawing(this);
        return ccode;
    }
    default:
        return ToolDialogEvent(this, event, ccode);
    }
}

WINKEL_AUFTEILUNG::WINKEL_AUFTEILUNG()
    : UIW_WINDOW("WINKEL_DIALOG", nullptr, nullptr, nullptr, nullptr) {
    woStatus |= WOS_SAVE_UNDER;
    const AngleDistributionInput &in = angleDistributionInput;
    SetShort(this, ANGLES_FIRST_LAYER, in.firstLayer);
    SetShort(this, ANGLES_LAST_LAYER, in.lastLayer);
    SetFloat(this, ANGLES_START, in.startAngle);
    SetFloat(this, ANGLES_END, in.endAngle);
    SetFloat(this, ANGLES_PATH, in.pathAngle);
    SetChosen(Get(ANGLES_SET_PATH), in.setPathAngle);
    if (windowManager) windowManager->AddCentred(this);
}

EVENT_TYPE WINKEL_AUFTEILUNG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OK: {
        // A reference to the kept input: each field falls back to its previous value and
        // overwrites it at once, before the angles are distributed.
        AngleDistributionInput &in = angleDistributionInput;
        in.setPathAngle = IsChosen(Get(ANGLES_SET_PATH));
        in.firstLayer = GetShort(this, ANGLES_FIRST_LAYER, in.firstLayer);
        in.lastLayer = GetShort(this, ANGLES_LAST_LAYER, in.lastLayer);
        in.startAngle = GetFloat(this, ANGLES_START, in.startAngle);
        in.endAngle = GetFloat(this, ANGLES_END, in.endAngle);
        in.pathAngle = GetFloat(this, ANGLES_PATH, in.pathAngle);
        DistributeStartAngles(in.firstLayer, in.lastLayer, in.startAngle, in.endAngle,
                              in.setPathAngle, in.pathAngle);
        CloseDialogOverAChangedDrawing(this);
        return ccode;
    }
    default:
        return ToolDialogEvent(this, event, ccode);
    }
}
