// Repetitions and the distribution of start angles over layers, and their two dialogs.
#include "geometry/rotary_dialogs.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "document/layer.h"
#include "geometry/tool_dialog.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "ui/run_modal.h"

namespace {

// Tests the step and distribution functions first and then the two dialogs that feed them. A
// dialog test fills fields through the typed helpers, puts the closing command into the event
// queue and lets RunModal process it; OK writes the fields to the layer list, cancel discards
// them. The distribution dialog also keeps its last input in the global angleDistributionInput,
// from which the next dialog is filled. Both globals are shared by the tests and are therefore
// reset around each one.
TEST(RepetitionAngleStep, WholeDegreesOfAFullTurn) {
    const struct {
        int16_t count, step;
    } cases[] = {{1, 360}, {4, 90}, {7, 51}, {360, 1}, {361, 0}, {0, 0}, {-3, 0}, {-32768, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(RepetitionAngleStep(c.count), c.step) << c.count;
}

// The remembered dialog input is reset along with the layers; otherwise a test would open the
// distribution dialog with values left by the one before.
class RotaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        layerList.Clear();
        angleDistributionInput = {};
    }
    void TearDown() override {
        layerList.Clear();
        angleDistributionInput = {};
    }
    // Creates the layers and marks them with -1, an angle that no case here distributes, so an
    // untouched layer can be told from one that was set to 0.
    static void Layers(const std::vector<int> &numbers) {
        for (int n : numbers)
            layerList.Use(uint8_t(n))->startAngle = -1;
    }
    // Reads the angles in the order of the given numbers. Each number must belong to an existing
    // layer, because the result of Find is used directly.
    static std::vector<float> StartAngles(const std::vector<int> &numbers) {
        std::vector<float> out;
        for (int n : numbers)
            out.push_back(layerList.Find(uint8_t(n))->startAngle);
        return out;
    }
};

// Both limits belong to the range, and the first and last existing layers inside it get exactly
// the start and end angle. Downwards from 90 to -90 over two layers is a single step of -180. With
// layers 1, 2 and 9 and the range 2 to 8 only layer 2 is inside, so nothing is set.
TEST_F(RotaryTest, DistributionOverExistingLayers) {
    struct Case {
        const char *name;
        std::vector<int> layers;
        int first, last;
        float start, end;
        std::vector<float> angles; // of the layers, in order
    };
    const std::vector<Case> cases = {
        {"four layers", {1, 2, 3, 4}, 1, 4, 0, 90, {0, 30, 60, 90}},
        {"gaps use no step", {1, 2, 5}, 1, 5, 0, 90, {0, 45, 90}},
        {"downwards", {2, 3}, 1, 9, 90, -90, {90, -90}},
        {"one layer is left alone", {1, 3}, 2, 3, 0, 90, {-1, -1}},
        {"outside the range", {1, 2, 9}, 2, 8, 0, 90, {-1, -1, -1}},
        {"an empty range", {1, 2}, 2, 1, 0, 90, {-1, -1}},
        {"numbers beyond one byte", {1, 255}, -5, 400, 10, 20, {10, 20}},
    };
    for (const Case &c : cases) {
        layerList.Clear();
        Layers(c.layers);
        DistributeStartAngles(c.first, c.last, c.start, c.end, false, 0);
        std::vector<float> got = StartAngles(c.layers);
        ASSERT_EQ(got.size(), c.angles.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ(got[i], c.angles[i]) << c.name << ", layer " << c.layers[i];
    }
}

// The refusal has to come before the first write: the layers still hold -1 afterwards and the path
// angle is still 0.
TEST_F(RotaryTest, AnglesThatAreNoNumbersChangeNothing) {
    Layers({1, 2});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(DistributeStartAngles(1, 2, nan, 10, false, 0), 0);
    EXPECT_EQ(DistributeStartAngles(1, 2, 0, inf, false, 0), 0);
    EXPECT_EQ(DistributeStartAngles(1, 2, 0, 10, true, nan), 0);
    EXPECT_EQ(StartAngles({1, 2}), (std::vector<float>{-1, -1}));
    EXPECT_FLOAT_EQ(layerList.Find(1)->pathAngle, 0);
}

// The same path angle of 33 is passed both times; only the switch before it decides whether it
// reaches the layers.
TEST_F(RotaryTest, PathAngleOnlyWhenAsked) {
    Layers({1, 2});
    DistributeStartAngles(1, 2, 0, 10, false, 33);
    EXPECT_FLOAT_EQ(layerList.Find(1)->pathAngle, 0);
    DistributeStartAngles(1, 2, 0, 10, true, 33);
    EXPECT_FLOAT_EQ(layerList.Find(1)->pathAngle, 33);
    EXPECT_FLOAT_EQ(layerList.Find(2)->pathAngle, 33);
}

class RotaryDialogs : public DialogFixture<RotaryTest> {
protected:
    // Starts from -99 so that a field which does not answer the request shows up as a wrong value.
    // Whole-number fields are read with this helper and fields with decimals with Real, since the
    // variable behind the pointer must have the field's type.
    static int16_t Short(UIW_WINDOW *w, uint16_t n) {
        int16_t v = -99;
        w->Get(n)->Information(I_GET_VALUE, &v);
        return v;
    }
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

// The fields are filled from the layer list when the dialog is constructed, and the step is
// derived from the count: 360 / 7 gives 51.
TEST_F(RotaryDialogs, RepetitionsAreStoredOnlyOnOk) {
    layerList.repeatFirstLayer = 2;
    layerList.repeatLastLayer = 5;
    layerList.repeatCount = 7;
    auto *dialog = new WIEDERHOLUNGEN;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    EXPECT_EQ(Short(dialog, REPEAT_FIRST_LAYER), 2);
    EXPECT_EQ(Short(dialog, REPEAT_LAST_LAYER), 5);
    EXPECT_EQ(Short(dialog, REPEAT_COUNT), 7);
    EXPECT_EQ(Short(dialog, REPEAT_ANGLE_STEP), 51);
    // Setting a field from code does not recalculate the step; the command does, and a count of 0
    // shows 0.
    SetShort(dialog, REPEAT_COUNT, 0);
    dialog->Event(UI_EVENT(CMD_SHOW_ANGLE_STEP));
    EXPECT_EQ(Short(dialog, REPEAT_ANGLE_STEP), 0);
    // A count entered in the field shows its step at once.
    UI_WINDOW_OBJECT *count = dialog->Get(REPEAT_COUNT);
    ASSERT_EQ(count->userFunction, RepeatCountCallback);
    SetShort(dialog, REPEAT_COUNT, 8);
    UI_EVENT enter(KIT_EVENT_SELECT);
    // Calls the field's callback directly, as an entry would, and expects 360 / 8 = 45.
    count->userFunction(count, enter, KIT_EVENT_SELECT);
    EXPECT_EQ(Short(dialog, REPEAT_ANGLE_STEP), 45);

    // Help without a help system does nothing.
    EXPECT_EQ(dialog->Event(UI_EVENT(CMD_DIALOG_HELP)), CMD_DIALOG_HELP);
    // The command must be in the queue before RunModal starts, as no user is there to close the
    // dialog. The field holds 8 by now, so a stored count of 7 proves that cancel discards it.
    events->Put(UI_EVENT(CMD_CANCEL));
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    EXPECT_EQ(layerList.repeatCount, 7);

    dialog = new WIEDERHOLUNGEN;
    SetShort(dialog, REPEAT_FIRST_LAYER, 3);
    SetShort(dialog, REPEAT_COUNT, 4);
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(layerList.repeatFirstLayer, 3);
    // This field was not edited, so OK writes back the 5 it was loaded with.
    EXPECT_EQ(layerList.repeatLastLayer, 5);
    EXPECT_EQ(layerList.repeatCount, 4);
    EXPECT_EQ(windows->Index(dialog), -1);
}

// Only the last layer, the end angle and the path angle are entered; the first layer 1 and the
// start angle 0 come from the reset input. Four layers over 90 degrees give steps of 30.
TEST_F(RotaryDialogs, DistributionRemembersItsInput) {
    Layers({1, 2, 3, 4});
    auto *dialog = new WINKEL_AUFTEILUNG;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    EXPECT_EQ(Short(dialog, ANGLES_FIRST_LAYER), 1);
    EXPECT_EQ(Short(dialog, ANGLES_LAST_LAYER), 1);
    SetShort(dialog, ANGLES_LAST_LAYER, 4);
    SetReal(dialog, ANGLES_END, 90);
    SetReal(dialog, ANGLES_PATH, 12.5f);
    // The path angle is applied only with this box selected, so the 12.5 expected on layer 3
    // depends on it.
    dialog->Get(ANGLES_SET_PATH)->woStatus |= WOS_SELECTED;
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(StartAngles({1, 2, 3, 4}), (std::vector<float>{0, 30, 60, 90}));
    EXPECT_FLOAT_EQ(layerList.Find(3)->pathAngle, 12.5f);

    // The next dialog shows the last input; cancel changes nothing.
    dialog = new WINKEL_AUFTEILUNG;
    EXPECT_EQ(Short(dialog, ANGLES_LAST_LAYER), 4);
    EXPECT_FLOAT_EQ(Real(dialog, ANGLES_END), 90);
    EXPECT_FLOAT_EQ(Real(dialog, ANGLES_PATH), 12.5f);
    EXPECT_TRUE(dialog->Get(ANGLES_SET_PATH)->woStatus & WOS_SELECTED);
    // The 180 must reach neither the layers nor the remembered input, both of which still hold 90
    // after the cancel.
    SetReal(dialog, ANGLES_END, 180);
    events->Put(UI_EVENT(CMD_CANCEL));
    RunModal(nullptr, dialog);
    EXPECT_FLOAT_EQ(layerList.Find(4)->startAngle, 90);
    EXPECT_FLOAT_EQ(angleDistributionInput.endAngle, 90);
}

} // namespace
