// What the settings dialog tests share: the simulated machine with the kit on the headless
// screen (tests/ui), the kit's logical codes, and typing into a dialog's fields.
#pragma once

#include <string>

#include "platform/kit/field.h"
#include "platform/kit/window_manager.h"
#include "tests/app/ui/machine_ui_fixture.h"
#include "ui/run_modal.h"
#include "ui/settings_dialog_base.h"

class SettingsDialogTest : public MachineUiTest {
protected:
    void SetUp() override {
        MachineUiTest::SetUp();
        StartMachine(withIoManager);
    }

    // The dialog centred on the screen, its first events handled.
    template <typename Dialog> Dialog *Show(Dialog *dialog) {
        EXPECT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
        windows->AddCentred(dialog);
        Drain();
        return dialog;
    }
    // Handles what is queued and the script's input until the script is used up.
    void Settle() {
        for (;;) {
            UI_EVENT event;
            if (events->Get(event, Q_NO_BLOCK) == KIT_GET_OK)
                windows->Event(event);
            else if (screen.ScriptDone())
                break;
            else if (events->Get(event) == KIT_GET_OK)
                windows->Event(event);
        }
    }
    // Clicks into the field, clears it and types the text, ended with Tab (Enter would take
    // the dialog's OK).
    void Type(UI_WINDOW_OBJECT *field, const std::string &text) {
        ASSERT_NE(field, nullptr);
        int x = (field->region.left + field->region.right) / 2;
        int y = (field->region.top + field->region.bottom) / 2;
        std::string keys = "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
        keys += "key 0x4F00\n";
        for (int i = 0; i < 16; ++i)
            keys += "key 0x0E08\n";
        keys += "type " + text + "\nkey 0x0F09\n";
        Script(keys);
        Settle();
    }
    void Click(UI_WINDOW_OBJECT *object) {
        ASSERT_NE(object, nullptr);
        Script("click " + std::to_string((object->region.left + object->region.right) / 2) + " " +
               std::to_string((object->region.top + object->region.bottom) / 2) + "\n");
        Settle();
    }
    // Ends the dialog as the operator would: the command goes through the modal run.
    int16_t Finish(UIW_WINDOW *dialog, EVENT_TYPE command) {
        events->Put(UI_EVENT(command));
        int16_t result = RunModal(nullptr, dialog);
        EXPECT_LT(windows->Index(dialog), 0) << "the dialog closes";
        return result;
    }
    bool withIoManager = false; // set by a test class's constructor

    static bool Greyed(const UI_WINDOW_OBJECT *o) { return o && (o->woFlags & WOF_NON_SELECTABLE); }
};
