// What the dialogs of the drawing and cut preparation tools share: help, closing, option buttons
// and the check box that limits a tool to the selected objects.
#pragma once

#include "platform/kit/window.h"

// The help request: shows the help page of the dialog's help context when there is a help
// system.
constexpr EVENT_TYPE CMD_DIALOG_HELP = 10003;
void ShowDialogHelp(UIW_WINDOW *dialog);
// Puts the close event in front of the event queue.
void CloseDialog();
// Closes a dialog whose command changed the drawing beneath it: the copy of what it covered is
// out of date, so the place it leaves is painted anew.
void CloseDialogOverAChangedDrawing(UIW_WINDOW *dialog);
// What every tool dialog does with the events it does not handle itself: help (10003) shows
// the help page, cancel (10002) and Esc close the dialog, the rest goes to the kit window.
EVENT_TYPE ToolDialogEvent(UIW_WINDOW *dialog, const UI_EVENT &event, EVENT_TYPE ccode);
// Selects or deselects a button; a missing button is passed over.
void SetChosen(UI_WINDOW_OBJECT *button, bool chosen);
bool IsChosen(const UI_WINDOW_OBJECT *button);
// The check box "only selected objects": greyed (and clear) while nothing is selected, else
// checked as given.
void InitSelectedOnlyBox(UI_WINDOW_OBJECT *box, bool checked);
// Checked and not greyed.
bool SelectedOnlyChecked(const UI_WINDOW_OBJECT *box);
