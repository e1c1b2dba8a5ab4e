// The position display on the headless screen over the simulated machine: the shown texts, the
// zero-point toggle, the heat switch and trim by mouse, the idle mode of the electronics and the
// status marks of the I/O manager.
#include "ui/machine_position_display.h"

#include "document/settings.h"
#include "machine/broadcast.h"
#include "machine/run_block.h"
#include "platform/gfx/draw.h"
#include "platform/kit/control.h"
#include "platform/kit/window.h"
#include "tests/app/ui/machine_ui_fixture.h"
#include "ui/program_controls.h"

#include <gtest/gtest.h>

namespace {

class PositionDisplay : public MachineUiTest {
protected:
    void Open() {
        frame = new UIW_WINDOW("POSITION_FRAME", storage.get());
        ASSERT_EQ(frame->woStatus & WOS_READ_ERROR, 0) << frame->loadError;
        box = dynamic_cast<POSBOX *>(frame->Get(960));
        ASSERT_NE(box, nullptr);
        posBox = box;
        windows->Add(frame);
        box->Event(UI_EVENT(EV_DEVICE_ON));
    }
    // The middle of a field, and a point near one of its ends.
    std::string ClickAt(UI_WINDOW_OBJECT *field, int dx = -1) {
        int x = dx < 0 ? (field->region.left + field->region.right) / 2 : field->region.left + dx;
        int y = (field->region.top + field->region.bottom) / 2;
        return std::to_string(x) + " " + std::to_string(y);
    }

    UIW_WINDOW *frame = nullptr;
    POSBOX *box = nullptr;
};

TEST_F(PositionDisplay, OverridePercentAtTheEndsAndTheMiddle) {
    struct Case {
        uint16_t v;
        int percent;
        const char *text;
    } cases[] = {{255, 149, "149%"}, {0, 50, " 50%"}, {128, 100, "100%"}, {192, 125, "125%"}};
    StartMachine();
    Open();
    for (const Case &c : cases) {
        EXPECT_EQ(OverridePercent(c.v), c.percent) << c.v;
        cutSharedBlock.speedOverride = c.v;
        box->Update();
        EXPECT_EQ(box->fieldSpeed->text, c.text) << c.v;
    }
    cutSharedBlock.speedOverride = 128;
}

TEST_F(PositionDisplay, LinesShowMillimetresOrCentimetresAndFollowTheBroadcast) {
    StartMachine();
    Open();
    HW &hw = *machineObject;
    hw.position[0] = 2000; // 10 mm at 200 steps/mm
    hw.position[1] = -1000;
    hw.position[2] = 100;
    hw.position[3] = 0;
    hw.rotaryPosition = 1200; // a quarter turn of 4800 steps
    BroadcastPositionChange();
    EXPECT_EQ(box->fieldA->text, "A X: 010.000 Y:-005.000");
    EXPECT_EQ(box->fieldB->text, "B X: 000.500 Y: 000.000");
    EXPECT_EQ(box->fieldRotary->text, "R: 90.00");
    // The heat field is empty while the heat is off.
    EXPECT_EQ(box->fieldHeat->text, "");
    // In centimetres the lines show tenths of the millimetres.
    unitMode = 1;
    box->shownXA = -1;
    box->Update();
    unitMode = 0;
    EXPECT_EQ(box->fieldA->text, "A X: 001.000 Y:-000.500");
    // A moving axis shows its speed.
    hw.liveSpeed = 350;
    box->Update();
    EXPECT_EQ(box->fieldSpeed->text, " 350 ");
    overrideOverlayShown = 1;
    cutSharedBlock.speedOverride = 0; // 50 %
    box->Update();
    EXPECT_EQ(box->fieldSpeed->text, " 175 ");
    overrideOverlayShown = 0;
    cutSharedBlock.speedOverride = 128;
    hw.liveSpeed = 0;
    // The display paints its fields: the text of the A line stands on the screen.
    EXPECT_EQ(box->fieldA->woFlags & WOF_NOT_PAINTED, WOF_NOT_PAINTED);
}

TEST_F(PositionDisplay, ToggleFieldATwiceReturnsToMachineCoordinatesAndRedrawsBothTimes) {
    StartMachine();
    Open();
    HW &hw = *machineObject;
    hw.position[0] = hw.zeroPoint[0] + 400;
    hw.position[1] = hw.zeroPoint[1];
    box->Update();
    std::string machineText = box->fieldA->text;
    EXPECT_EQ(machineText[2], 'X');
    Script("click " + ClickAt(box->fieldA) + "\n");
    Drain();
    EXPECT_EQ(box->displayFlags, 1);
    EXPECT_EQ(box->fieldA->text, "A x: 002.000 y: 000.000");
    Script("click " + ClickAt(box->fieldA) + "\n");
    Drain();
    EXPECT_EQ(box->displayFlags, 0);
    EXPECT_EQ(box->fieldA->text, machineText);
    // A press does nothing while another window lies in front of the main window.
    auto *other = new UIW_WINDOW(400, 300, 100, 100);
    windows->Add(other);
    box->Event(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT | M_LEFT_CHANGE,
                        UI_POSITION{box->fieldA->region.left, box->fieldA->region.top}));
    EXPECT_EQ(box->displayFlags, 0);
}

TEST_F(PositionDisplay, HeatFieldSwitchesTheHeatAndItsEndsTrimUpToTheLimit) {
    StartMachine();
    Open();
    HW &hw = *machineObject;
    hw.heatValue = 5.5f;
    // Heat off: a press anywhere switches it on with the heat value.
    Script("click " + ClickAt(box->fieldHeat) + "\n");
    Drain();
    EXPECT_TRUE(sim.HeatOn());
    EXPECT_TRUE(RunStateHas(RUN_HEAT_ON));
    EXPECT_FLOAT_EQ(hw.heatValueOn, 5.5f);
    EXPECT_EQ(box->fieldHeat->text, "\x1F 5.5 \x1E");
    EXPECT_NE(box->savedHeatPalette, nullptr);
    // The field shows the highlight: its background is red now.
    const UI_REGION &heatArea = box->fieldHeat->region;
    EXPECT_EQ(GfxGetPixel(heatArea.left + 1, heatArea.top + 1), 4);
    // Holding the right end raises the value in tenths and stops at 6.0.
    Script("down " + ClickAt(box->fieldHeat, box->fieldHeat->region.Width() - 3) +
           "\nwait 3000\nup " + ClickAt(box->fieldHeat, box->fieldHeat->region.Width() - 3) + "\n");
    Drain();
    EXPECT_FLOAT_EQ(hw.heatValue, 6.0f);
    EXPECT_FLOAT_EQ(hw.heatValueOn, 6.0f);
    // The left end lowers it while held; a short hold makes a few steps only.
    Script("down " + ClickAt(box->fieldHeat, 3) + "\nwait 150\nup " + ClickAt(box->fieldHeat, 3) +
           "\n");
    Drain();
    EXPECT_LT(hw.heatValue, 6.0f);
    EXPECT_GT(hw.heatValue, 5.0f);
    // The middle switches the heat off; the field's own palette comes back.
    Script("click " + ClickAt(box->fieldHeat) + "\n");
    Drain();
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_FALSE(RunStateHas(RUN_HEAT_ON));
    EXPECT_EQ(box->fieldHeat->text, "");
    EXPECT_EQ(box->savedHeatPalette, nullptr);
    EXPECT_EQ(GfxGetPixel(heatArea.left + 1, heatArea.top + 1), KIT_LIGHT_GREY);
}

int speedDialogs = 0;

TEST_F(PositionDisplay, FeedFieldOpensTheSpeedDialogModally) {
    StartMachine();
    Open();
    speedDialogs = 0;
    speedDialogFactory = []() -> UI_WINDOW_OBJECT * {
        ++speedDialogs;
        // The dialog is closed as soon as its modal run takes the next event.
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE));
        return new UIW_WINDOW(100, 100, 200, 100);
    };
    Script("click " + ClickAt(box->fieldSpeed) + "\n");
    Drain();
    speedDialogFactory = nullptr;
    EXPECT_EQ(speedDialogs, 1);
    EXPECT_EQ(windows->Front(), frame);
    EXPECT_EQ(windows->Count(), 1);
}

TEST_F(PositionDisplay, IdleModeCommandsGoOutOnTheFirstPollAfterTheDelay) {
    StartMachine();
    Open();
    HW &hw = *machineObject;
    hw.ihDelay = 4.0f;
    sharedData.electronicsOptions = ELE_OUTPUT_A_START;
    box->Poll(); // makes the stamp
    sim.Controller(1).commands.clear();
    sharedData.controllerLampFlags.store(LAMP_REFRESH_1); // a move ended
    box->Poll();
    EXPECT_EQ(sharedData.controllerLampFlags.load() & LAMP_REFRESH_2, LAMP_REFRESH_2);
    screen.clock.Advance(3990);
    box->Poll();
    EXPECT_EQ(sim.Controller(1).commands, "");
    screen.clock.Advance(20);
    box->Poll();
    EXPECT_EQ(sim.Controller(1).commands, "8B");
    EXPECT_EQ(sim.Controller(2).commands, "8B");
    EXPECT_TRUE(sim.Controller(1).outputA);
    EXPECT_EQ(sharedData.controllerLampFlags.load() & LAMP_REFRESH_2, 0);
    // While output A stays on the commands repeat every delay.
    screen.clock.Advance(4010);
    box->Poll();
    EXPECT_EQ(sim.Controller(1).commands, "8B8B");
    // A switched-off display does nothing.
    box->Event(UI_EVENT(EV_DEVICE_OFF));
    screen.clock.Advance(4010);
    box->Poll();
    EXPECT_EQ(sim.Controller(1).commands, "8B8B");
}

TEST_F(PositionDisplay, LampsShowTheControllerOutputsWhenTheyChanged) {
    StartMachine();
    Open();
    auto *a = dynamic_cast<LED *>(box->lampA);
    auto *b = dynamic_cast<LED *>(box->lampB);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->userFlags & LED::LED_ROUND, 0);
    sharedData.controllerLampFlags.store(LAMP_A_CHANGED | LAMP_OUTPUT_A | LAMP_B_CHANGED);
    box->Update();
    EXPECT_EQ(a->colour, 10);
    EXPECT_EQ(b->colour, 12);
    EXPECT_EQ(sharedData.controllerLampFlags.load(), LAMP_OUTPUT_A);
    // Old controllers have no outputs: the lamps stay as they are.
    sharedData.controllerRevision[0] = 19;
    sharedData.controllerLampFlags.store(LAMP_A_CHANGED);
    box->Update();
    EXPECT_EQ(a->colour, 10);
    EXPECT_EQ(sharedData.controllerLampFlags.load(), LAMP_A_CHANGED);
}

TEST_F(PositionDisplay, StatusMarksFollowHeatAndSensorButNotInSimulation) {
    StartMachine(true);
    Open();
    HW &hw = *machineObject;
    auto marks = [] {
        std::string s;
        for (int n = OUT_STATUS_HEAT_SENSOR; n <= OUT_STATUS_SENSOR_COLD; ++n)
            s += ioManager->IsActive(n) ? '1' : '0';
        return s;
    };
    // Cold wire, no sensor signal: "no sensor" (12).
    for (int i = 0; i < 30; ++i)
        box->Poll();
    EXPECT_EQ(marks(), "0010");
    // In simulation the marks are left as they are.
    RunStateSet(RUN_SIMULATION);
    hw.heatValueOn = 4.0f;
    for (int i = 0; i < 30; ++i)
        box->Poll();
    EXPECT_EQ(marks(), "0010");
    RunStateClear(RUN_SIMULATION);
    hw.heatValueOn = 0;
    // The heat on with the sensor answering: "heating with sensor" (10).
    hw.HeatOn(4.0f, 0);
    for (int i = 0; i < 30; ++i)
        box->Poll();
    EXPECT_EQ(marks(), "1000");
    hw.HeatOff();
}

} // namespace
