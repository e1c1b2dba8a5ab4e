// The settings commands.
#include "app/settings_commands.h"

#include "app/basic_settings_dialogs.h"
#include "app/block_dialog.h"
#include "app/electronics_dialogs.h"
#include "app/machine_settings_dialogs.h"
#include "machine/hw.h"
#include "platform/kit/display.h"
#include "ui/machine_position_display.h"

// Maps a main window command to the function that runs its dialog, and builds the speed dialog for
// the position display. The switch only picks a function pointer; the one call after it runs the
// dialog and passes its answer on.
bool RunSettingsCommand(EVENT_TYPE command, UI_WINDOW_OBJECT *owner, int16_t *result) {
    int16_t (*run)(UI_WINDOW_OBJECT *) = nullptr;
    switch (command) {
    case CMD_BLOCK_DIALOG:
        run = RunBlockDialog;
        break;
    case CMD_CUT_DEFINITION:
        run = RunCutDefinitionDialog;
        break;
    case CMD_BASIC_SETTINGS:
        run = RunBasicSettingsDialog;
        break;
    case CMD_MACHINE_DIALOG:
        run = RunMachineDialog;
        break;
    case CMD_ELECTRONICS_DIALOG:
        run = RunElectronicsDialog;
        break;
    case CMD_SPEED_DIALOG:
        run = RunSpeedDialog;
        break;
    case CMD_RAMP_DIALOG:
        run = RunRampDialog;
        break;
    case CMD_IO_TEST:
        run = RunIoTest;
        break;
    default:
        // Leaves before the call, so result keeps its old value for a foreign command.
        return false;
    }
    int16_t accepted = run(owner);
    if (result) *result = accepted;
    return true;
}

UI_WINDOW_OBJECT *NewSpeedDialog() {
    if (!machineObject) return nullptr;
    auto *dialog = new SPEED_DEFINITION;
    if (const UI_DISPLAY *display = UI_WINDOW_OBJECT::display) {
        int w = dialog->relative.Width(), h = dialog->relative.Height();
        int left = (display->columns - w) / 2, top = (display->lines - h) / 2;
        // Right and bottom are inclusive, hence the - 1: a width of 400 on 640 columns gives left
        // 120 and right 519.
        dialog->relative =
            UI_REGION{int16_t(left), int16_t(top), int16_t(left + w - 1), int16_t(top + h - 1)};
    }
    return dialog;
}

void InstallSettingsDialogs() {
    // Hands over the function, not a dialog, so the machine object is looked up at each call.
    speedDialogFactory = NewSpeedDialog;
}
