// The jog buttons and the jog, reference and zero-point windows on the headless screen over the
// simulated machine: keys and mouse presses drive the machine, Esc stops a running move and
// leaves the wire cold, and the windows move to typed targets and edit the zero point.
#include "ui/machine_jog_buttons.h"
#include "ui/machine_jog_windows.h"

#include "document/settings.h"
#include "machine/hw.h"
#include "machine/shared_data.h"
#include "platform/kit/combo_box.h"
#include "platform/kit/field.h"
#include "tests/app/ui/machine_ui_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kStart = 20000; // steps on every axis: 100 mm from 0, far from the limits

class Jog : public MachineUiTest {
protected:
    void SetUp() override {
        MachineUiTest::SetUp();
        StartMachine();
        for (int i = 0; i < 4; ++i) {
            machineObject->position[i] = kStart;
            sim.SetPosition(i, kStart);
        }
        sim.ClearViolations();
    }
    void TearDown() override {
        DeleteHandWindow();
        MachineUiTest::TearDown();
    }
    // Opens the jog window; its loop starts with the script already given.
    HANDBETRIEB *OpenJog() {
        OpenHandWindow();
        EXPECT_NE(handWindow, nullptr);
        Drain();
        return handWindow;
    }
    // What each axis moved, checked against the true machine.
    int32_t Moved(int axis) {
        EXPECT_EQ(sim.Position(axis) - kStart, machineObject->position[axis] - kStart)
            << "axis " << axis << ": the program lost track of the machine";
        return machineObject->position[axis] - kStart;
    }
    std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
    // The middle of a direction region of the jog window's button, on the screen.
    std::string RegionPoint(int region) {
        DirButton *b = handWindow->dirButton;
        const DirRegion &r = kDirRegions[region - 1];
        return At(b->region.left + 2 + (r.left + r.right) / 2,
                  b->region.top + 1 + (r.top + r.bottom) / 2);
    }
    std::string Centre(UI_WINDOW_OBJECT *o) {
        return At((o->region.left + o->region.right) / 2, (o->region.top + o->region.bottom) / 2);
    }
};

TEST_F(Jog, KeysMoveTheSelectedTowersByTheHandValue) {
    struct Case {
        const char *name;
        uint16_t towers;
        const char *key;
        int32_t moved[4];
    } cases[] = {
        {"only B, Up", RUN_TOWER_B, "key 0x4800", {0, 0, 0, 100}},
        {"both, PgDn", RUN_TOWER_A | RUN_TOWER_B, "key 0x5100", {100, -100, 100, -100}},
        {"only A, Home", RUN_TOWER_A, "key 0x4700", {-100, 100, 0, 0}},
        {"only A, Alt+Left: one step", RUN_TOWER_A, "key 0x4B00 8", {-1, 0, 0, 0}},
        {"no tower, Up", 0, "key 0x4800", {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        for (int i = 0; i < 4; ++i) {
            machineObject->position[i] = kStart;
            sim.SetPosition(i, kStart);
        }
        RunStateClear(RUN_TOWER_A | RUN_TOWER_B);
        RunStateSet(c.towers);
        Script(std::string(c.key) + "\nkey 0x1C0D\n"); // the key, then Enter leaves the loop
        OpenJog();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Moved(i), c.moved[i]) << c.name << ", axis " << i;
        EXPECT_TRUE(sim.Violations().empty()) << c.name;
        EXPECT_EQ(handWindow->dirButton->pressState, 0) << c.name;
        // The fields show where the machine is.
        EXPECT_FLOAT_EQ(handWindow->positions[3].field->value,
                        machineObject->StepsToMmY(machineObject->position[3]))
            << c.name;
    }
}

TEST_F(Jog, EscStopsAHeldCtrlMoveAndLeavesTheWireCold) {
    RunStateSet(RUN_TOWER_A | RUN_TOWER_B);
    machineObject->HeatOn(4.0f, 0);
    ASSERT_TRUE(sim.HeatOn());
    // Ctrl held: Up runs toward the travel limit until Ctrl comes up; Esc comes first.
    Script("shift 4\nkey 0x4800\nwait 500\nkey 0x011B\n");
    OpenJog();
    int32_t moved = Moved(1);
    // With the heat on the jog runs at the cutting speed, 100 mm/min: about 160 steps in 0.5 s.
    EXPECT_GT(moved, 100);
    EXPECT_LT(moved, machineObject->travelLimit[1] - kStart);
    EXPECT_EQ(Moved(3), moved);
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_FALSE(RunStateHas(RUN_HEAT_ON));
    EXPECT_FALSE(RunStateHas(RUN_STOP | RUN_LIMIT_ERROR | RUN_STOP_CURRENT));
    EXPECT_FALSE(handWindow->dirButton->pressState);
    EXPECT_TRUE(sim.Violations().empty());
}

TEST_F(Jog, MousePressesOnTheDirectionRegions) {
    RunStateSet(RUN_TOWER_A | RUN_TOWER_B);
    OpenHandWindow(); // the loop starts on the first Drain
    // A right click on "right" makes one step on XA and XB; a short left click jogs by the
    // hand value; holding the left button on "up" moves until it is released.
    Script("click " + RegionPoint(4) + " right\n" + "click " + RegionPoint(8) + "\n" + "down " +
           RegionPoint(2) + "\nwait 1000\nup " + RegionPoint(2) + "\nkey 0x1C0D\n");
    Drain();
    EXPECT_EQ(Moved(0), 1 - 100);
    EXPECT_EQ(Moved(2), 1 - 100);
    int32_t up = Moved(1);
    EXPECT_GT(up, 100);
    EXPECT_LT(up, 20000);
    EXPECT_EQ(Moved(3), up);
    EXPECT_FALSE(RunStateHas(RUN_MOUSE_JOG | RUN_JOG_END | RUN_STOP));
    EXPECT_TRUE(sim.Violations().empty());
}

TEST_F(Jog, HoldingTheRightButtonStepsOnEveryPassAfterTheHoldTime) {
    RunStateClear(RUN_TOWER_B);
    RunStateSet(RUN_TOWER_A);
    OpenHandWindow();
    Script("down " + RegionPoint(8) + " right\nwait 600\nup " + RegionPoint(8) +
           " right\nkey 0x1C0D\n");
    Drain();
    int32_t moved = Moved(0);
    EXPECT_LT(moved, -5);   // steps after 0.3 s, one on every pass
    EXPECT_GT(moved, -100); // not a jog of the hand value or more
    EXPECT_EQ(Moved(2), 0);
}

TEST_F(Jog, JogSpeedFieldAndTheModeCopyFromAToB) {
    Script("key 0x1C0D\n");
    HANDBETRIEB *w = OpenJog();
    // The jog speed field stores into the speed of moves without heat.
    auto *speed = dynamic_cast<UIW_INTEGER *>(w->jogSpeed);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->value, int16_t(machineObject->maxPathSpeed));
    speed->text = "321";
    KitSetCurrent(w, speed);
    Script("key 0x1C0D\n");
    Drain();
    EXPECT_EQ(machineObject->maxPathSpeed, 321);
    // "rel" in the XA combo makes the XA field relative; the copy takes it to XB with the value.
    auto *xa = dynamic_cast<UIW_COMBO_BOX *>(w->Get("XA_COMBO"));
    auto *xb = dynamic_cast<UIW_COMBO_BOX *>(w->Get("XB_COMBO"));
    ASSERT_TRUE(xa && xb);
    xa->Choose(1);
    Drain();
    EXPECT_EQ(w->positions[AXIS_XA].mode, 1);
    w->positions[AXIS_XA].field->SetValue(7.0f);
    w->Event(UI_EVENT(CMD_COPY_X_MODE));
    EXPECT_EQ(xb->CurrentIndex(), 1);
    EXPECT_EQ(w->positions[AXIS_XB].mode, 1);
    EXPECT_FLOAT_EQ(w->positions[AXIS_XB].field->value, 7.0f);
    Drain();
    w->Event(UI_EVENT(CMD_GO));
    EXPECT_EQ(Moved(0), 1400);
    EXPECT_EQ(Moved(2), 1400);
}

TEST_F(Jog, AClickOutsideEndsTheLoopAndReachesItsTarget) {
    RunStateSet(RUN_TOWER_A | RUN_TOWER_B);
    OpenHandWindow();
    Script("click " + Centre(handWindow->towerA) + "\n");
    Drain();
    EXPECT_EQ(handWindow->dirButton->pressState, 0);
    EXPECT_FALSE(RunStateHas(RUN_TOWER_A));
    EXPECT_TRUE(RunStateHas(RUN_TOWER_B));
}

TEST_F(Jog, SpaceSelectsBothTowersAndHandsOverToTheRotationButton) {
    RunStateClear(RUN_TOWER_A);
    RunStateSet(RUN_TOWER_B);
    // Space in the direction loop, then Left in the rotation loop turns by 5 degrees.
    Script("key 0x3920\nwait 100\nkey 0x4B00\nkey 0x1C0D\n");
    OpenJog();

    EXPECT_TRUE(RunStateHas(RUN_TOWER_A) && RunStateHas(RUN_TOWER_B));
    EXPECT_EQ(machineObject->rotaryPosition, int(5 * machineObject->stepsPerUnit[2] / 360));
    EXPECT_NEAR(handWindow->rotaryField->value, 5.0f, 0.1f);
    EXPECT_FALSE(RunStateHas(RUN_MOUSE_JOG));
}

TEST_F(Jog, RotationButtonStepsOnARightClickAndTurnsBackOnTheOtherHalf) {
    OpenHandWindow();
    ROTBUTTON *rot = handWindow->rotButton;
    ASSERT_NE(rot, nullptr);
    int y = (rot->region.top + rot->region.bottom) / 2;
    // Space hands over to the rotation button; a right click in its left half turns one step
    // forward, in the right half one back.
    Script("key 0x3920\nwait 50\nclick " + At(rot->region.left + 5, y) + " right\nclick " +
           At(rot->region.left + 5, y) + " right\nclick " + At(rot->region.right - 5, y) +
           " right\nkey 0x1C0D\n");
    Drain();
    EXPECT_EQ(machineObject->rotaryPosition, 1);
    EXPECT_EQ(sim.Position(4), 1);
    EXPECT_FALSE(RunStateHas(RUN_MOUSE_JOG));
    EXPECT_EQ(rot->pressState, 0);
}

TEST_F(Jog, GoMovesToTypedTargetsRelativeAndZeroPointCoordinates) {
    HW &hw = *machineObject;
    Script("key 0x1C0D\n");
    HANDBETRIEB *w = OpenJog();
    // Relative input: the field holds the distance; 10 mm moves XA by 10 mm.
    w->Event(UI_EVENT(CMD_MODE_XA + 1));
    EXPECT_FLOAT_EQ(w->positions[0].field->value, 0.0f);
    w->positions[0].field->SetValue(10.0f);
    w->Event(UI_EVENT(CMD_GO));
    EXPECT_EQ(Moved(0), 2000);
    EXPECT_EQ(Moved(1), 0);
    w->Event(UI_EVENT(CMD_MODE_XA));
    // The X label in lower case: the fields are zero-point coordinates; 0 goes to the zero point.
    Script("click " + Centre(w->labels[0]) + "\n");
    Drain();
    EXPECT_EQ(w->labels[0]->text, " x");
    EXPECT_TRUE(w->relative[0] && w->relative[2]);
    EXPECT_FLOAT_EQ(w->positions[2].field->value, hw.StepsToMmX(kStart - hw.zeroPoint[2]));
    w->positions[0].field->SetValue(0.0f);
    w->positions[2].field->SetValue(0.0f);
    w->Event(UI_EVENT(CMD_GO));
    EXPECT_EQ(hw.position[0], hw.zeroPoint[0]);
    EXPECT_EQ(hw.position[2], hw.zeroPoint[2]);
    EXPECT_EQ(sim.Position(2), hw.zeroPoint[2]);
    EXPECT_EQ(Moved(3), 0);
    // A second click turns it back to machine coordinates.
    Script("click " + Centre(w->labels[0]) + "\n");
    Drain();
    EXPECT_EQ(w->labels[0]->text, " X");
    EXPECT_FALSE(w->relative[0]);
}

TEST_F(Jog, EscDuringGoStopsTheMoveAndTheHeat) {
    HW &hw = *machineObject;
    Script("key 0x1C0D\n");
    HANDBETRIEB *w = OpenJog();
    hw.HeatOn(4.0f, 0);
    w->positions[0].field->SetValue(hw.StepsToMmX(kStart) + 200.0f);
    Script("wait 500\nkey 0x011B\n");
    w->Event(UI_EVENT(CMD_GO));
    EXPECT_GT(Moved(0), 0);
    EXPECT_LT(Moved(0), 40000);
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_FALSE(RunStateHas(RUN_STOP | RUN_LIMIT_ERROR));
    // The fields show where it stopped.
    EXPECT_FLOAT_EQ(w->positions[0].field->value, hw.StepsToMmX(hw.position[0]));
}

TEST_F(Jog, ClosingOrDeletingTheJogWindowSwitchesTheHeatOff) {
    Script("key 0x1C0D\n");
    HANDBETRIEB *w = OpenJog();
    machineObject->HeatOn(4.0f, 0);
    w->Event(UI_EVENT(CMD_CLOSE_JOG));
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_LT(windows->Index(w), 0);
    EXPECT_EQ(handWindow, w); // kept for the next opening
    // Shown again it refreshes its fields and starts its loop again.
    machineObject->HeatOn(4.0f, 0);
    Script("key 0x4D00\nkey 0x1C0D\n");
    OpenHandWindow();
    Drain();
    EXPECT_EQ(Moved(0), 100);
    DeleteHandWindow();
    EXPECT_EQ(handWindow, nullptr);
    EXPECT_FALSE(sim.HeatOn());
}

TEST_F(Jog, ManualReferenceZeroesTheTickedAxesOfTheTickedTowers) {
    struct Case {
        const char *name;
        bool towerA, towerB;
        uint16_t box;
        int zeroed; // axis, -1 none
    } cases[] = {
        {"YA with tower A", true, false, BOX_REF_YA, AXIS_YA},
        {"YA without tower A", false, true, BOX_REF_YA, -1},
        {"XB with tower B", false, true, BOX_REF_XB, AXIS_XB},
    };
    for (const Case &c : cases) {
        for (int i = 0; i < 4; ++i)
            machineObject->position[i] = kStart;
        RunStateClear(RUN_TOWER_A | RUN_TOWER_B);
        RunStateSet(uint16_t((c.towerA ? RUN_TOWER_A : 0) | (c.towerB ? RUN_TOWER_B : 0)));
        Script("key 0x1C0D\n"); // leaves the loop the window starts
        auto *w = new REF_HANDBETRIEB();
        windows->Add(w);
        Drain();
        EXPECT_EQ(w->region.left, 0) << c.name;
        w->Get(c.box)->woStatus |= WOS_SELECTED;
        w->Event(UI_EVENT(CMD_GO)); // closes and deletes it
        Drain();
        EXPECT_LT(windows->Index(w), 0) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(machineObject->position[i], i == c.zeroed ? 0 : kStart)
                << c.name << ", axis " << i;
    }
}

TEST_F(Jog, ManualReferenceRunsModallyWhileReferencing) {
    // The window starts its jog loop; Enter leaves it, OK confirms with nothing ticked.
    Script("key 0x1C0D\n");
    events->Put(UI_EVENT(CMD_GO));
    EXPECT_EQ(RunManualReference(nullptr), 1);
    EXPECT_FALSE(RunStateHas(RUN_REFERENCING));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(machineObject->position[i], kStart) << i;
    EXPECT_EQ(windows->Count(), 0);
}

TEST_F(Jog, ZeroPointWindowTakesOverOnOkAndKeepsTheZeroPointOnCancel) {
    HW &hw = *machineObject;
    const int32_t zero[4] = {hw.zeroPoint[0], hw.zeroPoint[1], hw.zeroPoint[2], hw.zeroPoint[3]};
    // Cancel after editing a field: nothing is stored.
    Script("key 0x1C0D\n");
    auto *w = new NULL_HANDBETRIEB("NULL_WINDOW", &hw.zeroPoint[0], &hw.zeroPoint[1],
                                   &hw.zeroPoint[2], &hw.zeroPoint[3]);
    windows->Add(w);
    Drain();
    EXPECT_FLOAT_EQ(w->positions[0].field->value, hw.StepsToMmX(zero[0]));
    w->positions[0].field->SetValue(1.0f);
    w->Event(UI_EVENT(CMD_CLOSE_JOG));
    Drain();
    EXPECT_LT(windows->Index(w), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(hw.zeroPoint[i], zero[i]) << i;
    // The modal run: take over YB, then OK.
    hw.position[3] = 12345;
    Script("key 0x1C0D\n");
    events->Put(UI_EVENT(CMD_TAKE_XA + 3));
    events->Put(UI_EVENT(CMD_GO)); // OK
    EXPECT_EQ(RunZeroPointWindow(nullptr), 1);
    EXPECT_EQ(hw.zeroPoint[3], 12345);
    EXPECT_EQ(hw.zeroPoint[0], zero[0]);
    EXPECT_FALSE(RunStateHas(0x0001));
}

TEST_F(Jog, PositionFieldModesAndTheCentimetreDisplay) {
    UIW_REAL field(0, 0, 80, 0.0f, nullptr, 3);
    PositionField p(&field, 2000, AXIS_XA); // 10 mm
    EXPECT_FLOAT_EQ(field.value, 10.0f);
    p.SetMode(1); // relative: the distance from the base
    EXPECT_FLOAT_EQ(field.value, 0.0f);
    field.SetValue(2.5f);
    EXPECT_EQ(p.GetValue(), 2500);
    p.SetMode(0);
    EXPECT_FLOAT_EQ(field.value, 12.5f);
    p.SetMode(2); // a plain number keeps what it shows
    EXPECT_FLOAT_EQ(field.value, 12.5f);
    EXPECT_EQ(p.GetValue(), 2500);
    p.SetValue(400); // modes 1 and 2 show 0 after a new base
    EXPECT_FLOAT_EQ(field.value, 0.0f);
    // In centimetres the field shows a tenth of the millimetres; the steps stay the same.
    unitMode = 1;
    PositionField cm(&field, 2000, AXIS_YA);
    EXPECT_FLOAT_EQ(field.value, 1.0f);
    EXPECT_EQ(cm.GetValue(), 2000);
    unitMode = 0;
    // A typed value not yet taken counts.
    field.text = "3";
    EXPECT_EQ(cm.GetValue(), 600);
}

TEST_F(Jog, TravelLimitDistanceIsTheShortestWayOfTheMovingAxes) {
    HW &hw = *machineObject;
    hw.position[0] = 1000;
    hw.position[1] = hw.travelLimit[1] - 300;
    int up[4] = {1, 1, 0, 0}, down[4] = {-1, 0, 0, 0}, none[4] = {0, 0, 0, 0};
    EXPECT_EQ(TravelLimitDistance(hw, up), 300);
    EXPECT_EQ(TravelLimitDistance(hw, down), 1000);
    EXPECT_EQ(TravelLimitDistance(hw, none), 0);
    RunStateSet(RUN_REFERENCING);
    EXPECT_EQ(TravelLimitDistance(hw, down), hw.travelLimit[0]);
    RunStateClear(RUN_REFERENCING);
}

} // namespace
