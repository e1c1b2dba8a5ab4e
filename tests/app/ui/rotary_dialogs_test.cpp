// The repetitions and angle distribution dialogs: what they show and what OK and cancel keep.
#include "ui/rotary_dialogs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/globals.h"
#include "document/layer.h"
#include "geometry/rotary_angles_fixture.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "support/dialog_fixture.h"
#include "ui/run_modal.h"
#include "ui/tool_dialog.h"

namespace {

// These tests open the two dialogs on a prepared layer list, fill their fields, and check what
// reaches the document. The closing command is put in the queue before RunModal starts, because
// RunModal reads it from there and returns 1 for OK and 0 for cancel. Each run uses up its dialog,
// so the next step creates a new one. The layer list, the modified flag and the remembered angle
// input are global, and the fixture clears that input around every test.
class RotaryDialogs : public DialogFixture<RotaryTest> {
protected:
    void SetUp() override {
        DialogFixture<RotaryTest>::SetUp();
        // The input outlives its dialog, so a test that left it filled would change the first
        // values shown in the next.
        angleDistributionInput = {};
    }
    void TearDown() override {
        angleDistributionInput = {};
        DialogFixture<RotaryTest>::TearDown();
    }
    // Reads a field through an untyped pointer, so the variable must have the field's own type:
    // int16_t here, float in Real. The -99 remains visible if the field does not answer.
    static int16_t Short(UIW_WINDOW *w, uint16_t n) {
        int16_t v = -99;
        w->Get(n)->Information(I_GET_VALUE, &v);
        return v;
    }
    // Stores the value without running the field's callback, so anything derived from it stays old
    // until an event asks for it.
    static void SetShort(UIW_WINDOW *w, uint16_t n, int16_t v) {
        w->Get(n)->Information(I_SET_VALUE, &v);
    }
    static float Real(UIW_WINDOW *w, uint16_t n) {
        float v = -99;
        w->Get(n)->Information(I_GET_VALUE, &v);
        return v;
    }
    static void SetReal(UIW_WINDOW *w, uint16_t n, float v) {
        w->Get(n)->Information(I_SET_VALUE, &v);
    }
};

TEST_F(RotaryDialogs, RepetitionsAreStoredOnlyOnOk) {
    layerList.repeatFirstLayer = 2;
    layerList.repeatLastLayer = 5;
    layerList.repeatCount = 7;
    auto *dialog = new WIEDERHOLUNGEN;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    EXPECT_EQ(Short(dialog, REPEAT_FIRST_LAYER), 2);
    EXPECT_EQ(Short(dialog, REPEAT_LAST_LAYER), 5);
    EXPECT_EQ(Short(dialog, REPEAT_COUNT), 7);
    // A full turn divided by the count, in whole degrees: 360 / 7 is 51.4 and shows as 51.
    EXPECT_EQ(Short(dialog, REPEAT_ANGLE_STEP), 51);
    SetShort(dialog, REPEAT_COUNT, 0);
    // A count of 0 must give a step of 0 rather than a division by zero.
    dialog->Event(UI_EVENT(CMD_SHOW_ANGLE_STEP));
    EXPECT_EQ(Short(dialog, REPEAT_ANGLE_STEP), 0);
    // A count entered in the field shows its step at once.
    UI_WINDOW_OBJECT *count = dialog->Get(REPEAT_COUNT);
    ASSERT_EQ(count->userFunction, RepeatCountCallback);
    SetShort(dialog, REPEAT_COUNT, 8);
    UI_EVENT enter(KIT_EVENT_SELECT);
    // Called directly, as SetShort does not trigger it; 360 / 8 gives 45.
    count->userFunction(count, enter, KIT_EVENT_SELECT);
    EXPECT_EQ(Short(dialog, REPEAT_ANGLE_STEP), 45);

    // Help without a help system does nothing.
    EXPECT_EQ(dialog->Event(UI_EVENT(CMD_DIALOG_HELP)), CMD_DIALOG_HELP);
    documentModified = 0;
    events->Put(UI_EVENT(CMD_CANCEL));
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    // The dialog held 8 when it was cancelled, so the stored 7 proves that its fields were not
    // written back.
    EXPECT_EQ(layerList.repeatCount, 7);
    // OK with the values as they were leaves the drawing unmodified.
    dialog = new WIEDERHOLUNGEN;
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(documentModified, 0);

    dialog = new WIEDERHOLUNGEN;
    SetShort(dialog, REPEAT_FIRST_LAYER, 3);
    SetShort(dialog, REPEAT_COUNT, 4);
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    // Only changed values set the flag, unlike the unchanged OK before.
    EXPECT_EQ(documentModified, 1) << "the drawing keeps the repetition";
    documentModified = 0;
    EXPECT_EQ(layerList.repeatFirstLayer, 3);
    EXPECT_EQ(layerList.repeatLastLayer, 5);
    EXPECT_EQ(layerList.repeatCount, 4);
    // A finished dialog is no longer in the window manager's list.
    EXPECT_EQ(windows->Index(dialog), -1);
}

TEST_F(RotaryDialogs, DistributionRemembersItsInput) {
    Layers({1, 2, 3, 4});
    auto *dialog = new WINKEL_AUFTEILUNG;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    EXPECT_EQ(Short(dialog, ANGLES_FIRST_LAYER), 1);
    EXPECT_EQ(Short(dialog, ANGLES_LAST_LAYER), 1);
    SetShort(dialog, ANGLES_LAST_LAYER, 4);
    SetReal(dialog, ANGLES_END, 90);
    SetReal(dialog, ANGLES_PATH, 12.5f);
    // The check box is ticked through its status bit; without it the path angle is only a number
    // in a field.
    dialog->Get(ANGLES_SET_PATH)->woStatus |= WOS_SELECTED;
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    // Both end layers are included: 90 degrees over four layers makes three steps of 30, starting
    // from 0.
    EXPECT_EQ(StartAngles({1, 2, 3, 4}), (std::vector<float>{0, 30, 60, 90}));
    EXPECT_FLOAT_EQ(layerList.Find(3)->pathAngle, 12.5f);

    // The next dialog shows the last input; cancel changes nothing.
    dialog = new WINKEL_AUFTEILUNG;
    EXPECT_EQ(Short(dialog, ANGLES_LAST_LAYER), 4);
    EXPECT_FLOAT_EQ(Real(dialog, ANGLES_END), 90);
    EXPECT_FLOAT_EQ(Real(dialog, ANGLES_PATH), 12.5f);
    EXPECT_TRUE(dialog->Get(ANGLES_SET_PATH)->woStatus & WOS_SELECTED);
    SetReal(dialog, ANGLES_END, 180);
    events->Put(UI_EVENT(CMD_CANCEL));
    RunModal(nullptr, dialog);
    EXPECT_FLOAT_EQ(layerList.Find(4)->startAngle, 90);
    // Cancel must also leave the remembered input alone, or the discarded 180 would appear in the
    // next dialog.
    EXPECT_FLOAT_EQ(angleDistributionInput.endAngle, 90);
}

} // namespace
