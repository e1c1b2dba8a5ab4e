// The machine settings dialogs on the simulated machine: the axis conversion both ways while
// typing, the derived axis value that stays after cancel, OK taking every value (travel limits,
// tensioner, reference distances, the zero points of a centred block), the heating time in
// tenths, the ramp text that follows the field without changing the stored acceleration, and the
// stop request of the switch-distance dialog.
#include "app/machine_settings_dialogs.h"

#include <cmath>

#include "app/settings_commands.h"
#include "document/block.h"
#include "settings_test_support.h"
#include "ui/machine_position_display.h"
#include "ui/program_controls.h"

namespace {

using MachineSettings = SettingsDialogTest;

TEST(AxisConversion, StepsAndPitchFollowEachOther) {
    struct Case {
        float angle, pitch, steps;
    } cases[] = {{1.8f, 4.0f, 50.0f}, {1.8f, 2.0f, 100.0f}, {0.9f, 2.0f, 200.0f}};
    // A step of 1.8 degrees makes 360 / 1.8 = 200 steps a turn, and a pitch of 4 mm spreads them
    // to 50 steps per mm. The second check goes back the same way: 200 / 50 = 4 mm.
    for (const Case &c : cases) {
        EXPECT_FLOAT_EQ(StepsPerMm(c.angle, c.pitch), c.steps) << c.angle << " " << c.pitch;
        EXPECT_FLOAT_EQ(SpindlePitch(c.angle, c.steps), c.pitch) << c.angle << " " << c.steps;
    }
    EXPECT_EQ(StepsPerMm(0.0f, 2.0f), 0.0f) << "no division by zero";
    EXPECT_EQ(SpindlePitch(1.8f, 0.0f), 0.0f);
}

TEST_F(MachineSettings, TypingOneAxisValueShowsTheOtherAndCancelKeepsOnlyTheDerivedValue) {
    HW &hw = *machineObject;
    hw.stepAngle[0] = 1.8f;
    hw.spindlePitch[0] = 4.0f;
    hw.stepsPerUnit[0] = 123.0f; // not yet derived from the pitch
    hw.spindleType = 0;
    hw.travel[0] = 600;
    auto *d = Show(new MASCHINEN_DEFINITION);
    // 360 / 1.8 / 4 = 50 replaces the 123 as soon as the dialog is shown, before anything is
    // typed.
    EXPECT_FLOAT_EQ(hw.stepsPerUnit[0], 50.0f) << "derived when the dialog opens";
    EXPECT_FLOAT_EQ(GetReal(d->Field(801, 551), 0), 50.0f);
    EXPECT_TRUE(GetCheck(d->Field(801, 552)));
    EXPECT_FALSE(GetCheck(d->Field(801, 553)));
    EXPECT_EQ(d->Group(804), nullptr) << "the unused group is gone";

    // 200 steps a turn at 100 steps per mm give a pitch of 2 mm. Only the field shows it; the
    // machine's own values are checked after cancel.
    Type(d->Field(801, 551), "100");
    EXPECT_FLOAT_EQ(GetReal(d->Field(801, 550), 0), 2.0f);
    Type(d->Field(801, 300), "700");
    EXPECT_EQ(Finish(d, CMD_CANCEL), 0);
    // Neither the old 123 nor the typed 100: cancel leaves the value that was derived on opening.
    EXPECT_FLOAT_EQ(hw.stepsPerUnit[0], 50.0f);
    EXPECT_FLOAT_EQ(hw.spindlePitch[0], 4.0f);
    EXPECT_EQ(hw.travel[0], 600) << "cancel takes nothing";
}

TEST_F(MachineSettings, OkTakesEveryValueAndTheDerivedMachineValues) {
    HW &hw = *machineObject;
    hw.stepAngle[0] = hw.stepAngle[1] = 1.8f;
    hw.spindlePitch[0] = hw.spindlePitch[1] = 4.0f;
    hw.spindleType = 0;
    // The flag makes OK derive the zero points from the block distance. The block is global, so
    // the flag is taken off again at the end of the test.
    workpieceBlock.flags |= BLOCK_CENTRED;
    auto *d = Show(new MASCHINEN_DEFINITION);
    // X by steps: 100 steps per mm typed; Y by pitch 2 mm.
    Click(d->Field(801, 553));
    Type(d->Field(801, 551), "100");
    Type(d->Field(801, 554), "2");
    // Y is still entered by pitch, so its steps follow from it: 200 / 2 = 100.
    EXPECT_FLOAT_EQ(GetReal(d->Field(801, 555), 0), 100.0f);
    Type(d->Field(801, 300), "800");
    Type(d->Field(801, 301), "400");
    Type(d->Field(801, 558), "1200");
    // The box goes on before its group's field is filled in, since its fields are grey while it is
    // off.
    Click(d->Field(802, 388));
    Type(d->Field(802, 384), "12.5");
    Type(d->Field(803, 380), "2.5");
    Type(d->Field(803, 383), "1");
    Type(d->Field(805, 380), "300");
    EXPECT_EQ(Finish(d, CMD_OK), 1);

    // Choosing steps for X sets bit 0x01, while 0x04 stays clear. The mask leaves the other bits
    // of spindleType out of the check.
    EXPECT_EQ(hw.spindleType & 0x05, 0x01);
    EXPECT_FLOAT_EQ(hw.stepsPerUnit[0], 100.0f);
    EXPECT_FLOAT_EQ(hw.spindlePitch[0], 2.0f);
    EXPECT_FLOAT_EQ(hw.spindlePitch[1], 2.0f);
    EXPECT_FLOAT_EQ(hw.stepsPerUnit[1], 100.0f) << "computed from the pitch";
    EXPECT_EQ(hw.travel[0], 800);
    EXPECT_EQ(hw.travel[1], 400);
    EXPECT_FLOAT_EQ(hw.wireGuideDistance, 1200.0f);
    // Travel in mm times steps per mm: 800 * 100 = 80000 for X and 400 * 100 = 40000 for Y, the
    // pair standing twice.
    const int32_t limits[4] = {80000, 40000, 80000, 40000};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(hw.travelLimit[i], limits[i]) << "limit " << i;
    EXPECT_EQ(hw.pulleyCorrection, 1);
    EXPECT_FLOAT_EQ(hw.pulleyGeometry[4], 12.5f);
    // 2.5 mm at 100 steps per mm are 250 steps; the 1 mm typed for YB gives 100 below.
    EXPECT_EQ(hw.referenceSteps[1], 250) << "XA in steps";
    EXPECT_EQ(hw.referenceSteps[5], 100) << "YB in steps";
    EXPECT_FLOAT_EQ(hw.blockDistanceA, 300.0f);
    // The distance of 300 mm at 100 steps per mm.
    EXPECT_EQ(hw.zeroPoint[0], 30000) << "centred block: X zero of A at DA";
    EXPECT_EQ(hw.zeroPoint[2], 30000);
    workpieceBlock.flags &= uint16_t(~BLOCK_CENTRED);
}

TEST_F(MachineSettings, TheTensionerBoxGreysAndFreesTheTensionerFields) {
    machineObject->pulleyCorrection = 0;
    auto *d = Show(new MASCHINEN_DEFINITION);
    UI_WINDOW_OBJECT *box = d->Field(802, 388);
    // Each pass checks the state first and clicks afterwards, so the expected off, on, off starts
    // from the pulleyCorrection of 0 and changes with every click.
    for (bool on : {false, true, false}) {
        EXPECT_EQ(GetCheck(box), on);
        EXPECT_EQ(Greyed(d->Field(802, 20)), !on) << on;
        EXPECT_EQ(Greyed(d->Field(802, 21)), !on) << on;
        EXPECT_EQ(Greyed(d->Field(802, 380)), !on) << "the fields inside too";
        Click(box);
    }
    Finish(d, KIT_EVENT_CANCEL);
}

TEST_F(MachineSettings, HeatingTimeInTenthsOfASecond) {
    HW &hw = *machineObject;
    hw.heatUpTime = 25;
    auto *d = Show(new SPEED_DEFINITION);
    EXPECT_FLOAT_EQ(GetReal(d->Get(503), 0), 2.5f);
    EXPECT_EQ(GetInteger(d->Get(321), 0), hw.maxPathSpeed);
    // 1.25 s are 12.5 tenths. The machine stores whole tenths and the half is dropped, which
    // leaves 12.
    Type(d->Get(503), "1.25");
    Type(d->Get(585), "700");
    Type(d->Get(382), "7.5");
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_EQ(hw.heatUpTime, 12) << "toward zero";
    EXPECT_EQ(hw.startStopRate[0], 700);
    EXPECT_FLOAT_EQ(hw.rotarySpeed, 7.5f);

    d = Show(new SPEED_DEFINITION);
    Type(d->Get(503), "3");
    Finish(d, CMD_CANCEL);
    // The 3 s typed before the cancel would have been 30.
    EXPECT_EQ(hw.heatUpTime, 12);
}

TEST_F(MachineSettings, RampTextFollowsTheFieldWithoutChangingTheAcceleration) {
    HW &hw = *machineObject;
    hw.acceleration[0] = 200.0f;
    auto *d = Show(new RAMPEN_DEFINITION);
    std::string first = GetText(d->Get(550));
    // rfind with start position 0 can only match at the beginning, so this tests for the prefix.
    EXPECT_EQ(first.rfind("sx=", 0), 0u) << first;
    Type(d->Get(259), "20");
    std::string slow = GetText(d->Get(550));
    EXPECT_NE(slow, first) << "a smaller acceleration makes a longer ramp";
    EXPECT_FLOAT_EQ(hw.acceleration[0], 200.0f) << "only OK stores it";
    Type(d->Get(260), "30");
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_FLOAT_EQ(hw.acceleration[0], 20.0f);
    EXPECT_EQ(hw.cornerAngle, 30);
}

// The ramp dialog shows the ramp's shape below its fields.
TEST_F(MachineSettings, TheRampDialogShowsTheRampPicture) {
    auto *d = Show(new RAMPEN_DEFINITION);
    bool shown = false;
    // The picture is looked for by its class among the dialog's direct children, so the test does
    // not depend on a field number.
    for (UI_WINDOW_OBJECT *o = d->First(); o; o = o->Next())
        if (dynamic_cast<SHOW_RAMPE *>(o)) shown = true;
    EXPECT_TRUE(shown);
    Finish(d, CMD_CANCEL);
}

TEST_F(MachineSettings, SwitchDistancesRaiseTheStopRequestOnEveryWayOut) {
    HW &hw = *machineObject;
    struct Case {
        const char *name;
        EVENT_TYPE command;
        float taken;
    } cases[] = {
        {"ok", CMD_OK, 6.5f}, {"cancel", CMD_CANCEL, 6.5f}, {"escape", KIT_EVENT_CANCEL, 6.5f}};
    // Starts apart from 6.5, so that the first case shows OK storing the value. The two cases
    // after it expect that 6.5 to survive, which makes the order of the cases matter.
    hw.switchTravel[0] = 4.0f;
    for (const Case &c : cases) {
        // The request is cleared on each pass; otherwise the one left by the pass before would
        // satisfy the check.
        RunStateClear(RUN_STOP);
        auto *d = Show(new SCHALTWEGE);
        // The ways out without OK type a 9, which must not reach the machine.
        Type(d->Get(550), c.command == CMD_OK ? "6.5" : "9");
        Type(d->Get(554), "3");
        Finish(d, c.command);
        EXPECT_TRUE(RunStateHas(RUN_STOP)) << c.name;
        EXPECT_FLOAT_EQ(hw.switchTravel[0], c.taken) << c.name;
    }
    EXPECT_EQ(hw.referenceSteps[0], 3);
}

TEST_F(MachineSettings, TheMainWindowsCommandsReachTheirDialogs) {
    EXPECT_FALSE(RunSettingsCommand(10001, nullptr)) << "not a settings command";
    struct Case {
        EVENT_TYPE command;
        const char *window;
    } cases[] = {{CMD_MACHINE_DIALOG, "MASCHINEN_DIALOG"},
                 {CMD_SPEED_DIALOG, "SPEED_DIALOG"},
                 {CMD_RAMP_DIALOG, "RAMPEN_DIALOG"},
                 {10706, "ELEKTRONIK_DIALOG"},
                 {10740, "IO_TEST"},
                 {10701, "GRUNDEINSTELLUNGEN"},
                 {10606, "SCHNITT_DEFINITION"},
                 {10402, "BLOCK_NEU"}};
    for (const Case &c : cases) {
        // The OK waits in the queue before the dialog opens, because the command returns only
        // after the dialog has been closed.
        events->Put(UI_EVENT(CMD_OK));
        // Set to 0 for each case, so that the 1 checked below comes from this call.
        int16_t result = 0;
        EXPECT_TRUE(RunSettingsCommand(c.command, nullptr, &result)) << c.window;
        EXPECT_EQ(result, 1) << c.window;
    }
    // The feed field of the position display opens the speed dialog, centred.
    EXPECT_EQ(speedDialogFactory, NewSpeedDialog) << "installed with the loader tables";
    // The factory hands over a window that is not shown yet, and the test deletes it itself.
    UI_WINDOW_OBJECT *speed = NewSpeedDialog();
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->relative.left, (display->columns - speed->relative.Width()) / 2);
    delete speed;
}

} // namespace
