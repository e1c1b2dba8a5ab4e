// What the dialogs of the drawing and cut preparation tools share.
#include "ui/tool_dialog.h"

#include "document/selection.h"
#include "platform/gfx/image.h"
#include "platform/kit/event_manager.h"
#include "ui/field_state.h"
#include "ui/help_system.h"
#include "ui/run_modal.h"

// Helpers for tool dialogs that keep no state of their own and work on the window or button passed
// in. Closing only queues a close event at the front, so the dialog still exists when the call
// returns. A check state is the WOS_SELECTED bit of the button, which SetChosen writes and
// IsChosen reads.
void ShowDialogHelp(UIW_WINDOW *dialog) {
    if (kitHelpSystem && dialog)
        kitHelpSystem->DisplayHelp(UI_WINDOW_OBJECT::windowManager, dialog->helpContext, dialog);
}

void CloseDialog() {
    if (UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
}

void CloseDialogOverAChangedDrawing(UIW_WINDOW *dialog) {
    if (dialog) {
        // The pointer and the flag go together with the picture, so that closing finds no freed
        // copy to put back.
        GfxFreeImage(dialog->savedUnder);
        dialog->savedUnder = nullptr;
        dialog->woStatus &= uint16_t(~WOS_SAVE_UNDER);
    }
    CloseDialog();
}

EVENT_TYPE ToolDialogEvent(UIW_WINDOW *dialog, const UI_EVENT &event, EVENT_TYPE ccode) {
    switch (ccode) {
    case CMD_DIALOG_HELP:
        ShowDialogHelp(dialog);
        return ccode;
    case KIT_EVENT_CANCEL:
    case CMD_CANCEL:
        CloseDialog();
        return ccode;
    default:
        // The qualified call bypasses the dialog's own Event override, which would otherwise be
        // entered again from here without end.
        return dialog->UIW_WINDOW::Event(event);
    }
}

void SetChosen(UI_WINDOW_OBJECT *button, bool chosen) {
    if (!button) return;
    if (chosen)
        button->woStatus |= WOS_SELECTED;
    else
        button->woStatus &= uint16_t(~WOS_SELECTED);
}

bool IsChosen(const UI_WINDOW_OBJECT *button) {
    return button && (button->woStatus & WOS_SELECTED);
}

void InitSelectedOnlyBox(UI_WINDOW_OBJECT *box, bool checked) {
    if (!box) return;
    SetChosen(box, checked && selection.First());
    if (!selection.First()) DisableField(box);
}

bool SelectedOnlyChecked(const UI_WINDOW_OBJECT *box) {
    return IsChosen(box) && !(box->woFlags & WOF_NON_SELECTABLE);
}
