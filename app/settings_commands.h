// The settings dialogs as the main window's commands reach them: one entry point that runs the
// dialog of a command, and the speed dialog for the feed field of the position display.
//
//   10402 block            RunBlockDialog          10705 machine     RunMachineDialog
//   10606 cut definition   RunCutDefinitionDialog  10706 electronics RunElectronicsDialog
//   10701 basic settings   RunBasicSettingsDialog  10708 speeds      RunSpeedDialog
//   10740 I/O test         RunIoTest               10709 ramp        RunRampDialog
#pragma once

#include "platform/kit/window_object.h"

// Runs the dialog of the command modally over owner; false for a command that is not one of
// them. result (may be null) gets 1 when the dialog was closed with OK.
bool RunSettingsCommand(EVENT_TYPE command, UI_WINDOW_OBJECT *owner, int16_t *result = nullptr);

// The speed dialog, built and centred but not yet shown; null without a machine.
UI_WINDOW_OBJECT *NewSpeedDialog();

// Makes the dialogs reachable from the controls that open them (the position display's feed
// field). Run once at start-up, with the loader tables.
void InstallSettingsDialogs();
