// Heat, heat sensor, tensioner and the switching off at exit, on the simulated machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "io_fixture.h"
#include "machine/machine_exit.h"

namespace {
// Function 4 (heat on): relay 1 on, card output 0 on; function 5 (heat off): both off.
// Function 6 (tensioner on): card output 1 on; function 7: off.
std::string HeatConfig() {
    return "[GENERAL]\r\n"
           "O5=0,0x0001,0x01,0,0,0,0\r\n"
           "O6=0,0x0002,0x02,0,0,0,0\r\n"
           "O7=0,0x0010,0,0,0,0,0\r\n"
           "O8=0,0x0020,0,0,0,0,0\r\n";
}
} // namespace

using HeatTest = IoMachineTest;

TEST_F(HeatTest, HeatValueSixGivesTheFullByteAndTheFullWord) {
    Start();
    machineObject->HeatOn(6.0f, 0);
    EXPECT_TRUE(sim.HeatOn());
    EXPECT_EQ(sim.Controller(1).heatValue, 255);
    EXPECT_EQ(sim.Controller(1).commands.substr(sim.Controller(1).commands.size() - 2), "31");
    machineObject->HeatOff();
    EXPECT_FALSE(sim.HeatOn());

    // An old controller on the protocol variant takes the 16-bit form.
    sharedData.controllerProtocolVariant = 1;
    sharedData.controllerRevision[0] = 19;
    sim.Controller(1).variant = true;
    sim.Controller(1).revision = 19;
    machineObject->HeatOn(6.0f, 0);
    EXPECT_EQ(sim.Controller(1).heatValue, 4095);
    EXPECT_TRUE(sim.HeatOn());
    // Changing the value while on sends only the value.
    sim.Controller(1).commands.clear();
    machineObject->HeatOn(3.0f, 0);
    EXPECT_EQ(sim.Controller(1).heatValue, 2047);
    EXPECT_EQ(sim.Controller(1).commands, "");
    EXPECT_EQ(machineObject->heatValueOn, 3.0f);
}

TEST_F(HeatTest, ImpossibleHeatValuesAreHeldAtTheEnds) {
    Start();
    machineObject->HeatOn(9.0f, 0);
    EXPECT_EQ(sim.Controller(1).heatValue, 255) << "not wrapped to a low value";
}

TEST_F(HeatTest, HeatSwitchesTheOutputFunctionsOnlyOnChanges) {
    Start(HeatConfig());
    machineObject->heatUpTime = 20;
    uint64_t t0 = clock.Now();
    machineObject->HeatOn(4.0f, 0);
    EXPECT_GE(clock.Now() - t0, 2 * uint64_t(kTicksPerSecond)) << "heat-up wait";
    EXPECT_TRUE(RunStateHas(RUN_HEAT_ON));
    EXPECT_EQ(io.Current().relays, 1);
    EXPECT_EQ(io.Current().cardOutputs, 0x01);
    t0 = clock.Now();
    machineObject->HeatOn(5.0f, 0);
    EXPECT_EQ(clock.Now(), t0) << "no heat-up wait for a new value";

    machineObject->HeatOff();
    EXPECT_FALSE(RunStateHas(RUN_HEAT_ON));
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_EQ(io.Current().relays, 0);
    EXPECT_EQ(io.Current().cardOutputs, 0);
    EXPECT_EQ(machineObject->heatValueOn, 0.0f);
}

TEST_F(HeatTest, SimulationSendsNothingButKeepsTheState) {
    Start(HeatConfig());
    RunStateSet(RUN_SIMULATION);
    sim.Controller(1).commands.clear();
    machineObject->HeatOn(4.0f, 0);
    EXPECT_TRUE(RunStateHas(RUN_HEAT_ON));
    EXPECT_EQ(sim.Controller(1).commands, "");
    EXPECT_FALSE(sim.HeatOn());
    machineObject->HeatOff();
    EXPECT_FALSE(RunStateHas(RUN_HEAT_ON));
}

TEST_F(HeatTest, Debounce) {
    Start();
    HW &hw = *machineObject;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(hw.Debounce(0x00), 0) << "reading " << i;
    EXPECT_EQ(hw.Debounce(0x00), 1) << "11th reading with bit 0 clear";
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(hw.Debounce(0x01), 1) << "reading " << i;
    EXPECT_EQ(hw.debounceCount, 5);
    EXPECT_EQ(hw.Debounce(0x01), 0);
    EXPECT_EQ(hw.debounceCount, 4);
    // The counter stops at its ends.
    for (int i = 0; i < 40; ++i)
        hw.Debounce(0x00);
    EXPECT_EQ(hw.debounceCount, 20);
    for (int i = 0; i < 40; ++i)
        hw.Debounce(0xFF);
    EXPECT_EQ(hw.debounceCount, 0);
}

TEST_F(HeatTest, CardElectronicsChecksTheSensorWithPausesBetweenPolls) {
    struct Case {
        const char *name;
        uint64_t sensorDelay; // ticks
        bool dead;
        int messages;
        int activeMark, inactiveMark;
    } cases[] = {
        // A sensor that needs 0.3 s: without pauses the 20 polls would be over long before.
        {"slow sensor answers", kTicksPerSecond * 3 / 10, false, 0, OUT_STATUS_HEAT_SENSOR,
         OUT_STATUS_NO_SENSOR},
        {"dead sensor", 0, true, 1, OUT_STATUS_NO_SENSOR, OUT_STATUS_HEAT_SENSOR},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Start(HeatConfig());
        sharedData.electronicsVariant = 1;
        machineObject->tensionerDelay = 0;
        io.SetSensorDelay(c.sensorDelay);
        io.SetSensorDead(c.dead);
        ioManager->SetActive(OUT_STATUS_SENSOR_COLD);
        machineObject->HeatOn(4.0f, 1);
        EXPECT_EQ(messages.Count(119), c.messages);
        EXPECT_EQ(ioManager->IsActive(c.activeMark), 1);
        EXPECT_EQ(ioManager->IsActive(c.inactiveMark), 0);
        EXPECT_EQ(ioManager->IsActive(OUT_STATUS_SENSOR_COLD), 0);
        EXPECT_TRUE(machineObject->IsTensionerOn()) << "the tensioner comes with the heat";
        EXPECT_EQ(io.Current().cardOutputs & 0x02, 0x02);
        machineObject->HeatOff();
        EXPECT_FALSE(machineObject->IsTensionerOn());
    }
}

TEST_F(HeatTest, StartSequenceOfTheCardElectronics) {
    Start();
    sim.Controller(1).commands.clear();
    machineObject->StartControllerOutputs();
    EXPECT_EQ(sim.Controller(1).commands, "") << "standard electronics";
    sharedData.electronicsVariant = 1;
    machineObject->StartControllerOutputs();
    EXPECT_EQ(sim.Controller(1).commands, "CDEFG");
}

// After every way out the machine is cold: heat off at the controller, the heat-off outputs
// applied (relay 1 and card output 0 off) and the drives off.
// The heat-up wait after the heat went on at the external cut program's request keeps its
// caller waiting with a keep-alive every second.
TEST_F(HeatTest, TheHeatUpWaitInsideACallbackSendsKeepAlives) {
    Start();
    machineObject->heatUpTime = 25; // 2.5 s
    KeepAliveRecorder callback;
    machineObject->HeatOn(2.0f, 0);
    EXPECT_EQ(callback.Count(), 2);
    EXPECT_TRUE(RunStateHas(RUN_HEAT_ON));
}

// A stop that comes while the heat is being switched on (here during the tensioner's wait of
// the card electronics, as a job-control stop whose handler switched the wire off would) is not
// undone by the rest of the sequence: the wire stays cold. A stop already requested before
// (the operator's "Weiter" after a question) does not hold the heat back.
TEST_F(HeatTest, AStopDuringTheSwitchOnLeavesTheWireCold) {
    Start(HeatConfig());
    sharedData.electronicsVariant = 1;
    machineObject->tensionerDelay = 10; // 1 s
    clock.Schedule(clock.Now() + kTicksPerSecond / 2, [] {
        RunStateSet(RUN_STOP);
        RunStateClear(RUN_HEAT_ON);
    });
    machineObject->HeatOn(4.0f, 0);
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_FALSE(RunStateHas(RUN_HEAT_ON));
    EXPECT_EQ(io.Current().relays & 1, 0) << "the heat-on output stayed off";
    EXPECT_EQ(machineObject->heatValueOn, 0.0f);

    RunStateSet(RUN_STOP);
    machineObject->tensionerDelay = 0;
    machineObject->HeatOn(4.0f, 0);
    EXPECT_TRUE(sim.HeatOn());
    RunStateClear(RUN_STOP);
}

class ExitTest : public IoMachineTest {
protected:
    void ExpectCold() {
        SimIoState s = io.Current();
        EXPECT_FALSE(s.heatOn);
        EXPECT_EQ(s.relays & 1, 0);
        EXPECT_EQ(s.cardOutputs & 1, 0);
        EXPECT_FALSE(s.drivesOn);
    }
};

TEST_F(ExitTest, ManagerFirstAsTheExitHandlersDoIt) {
    Start(HeatConfig());
    machineObject->HeatOn(4.0f, 0);
    ASSERT_TRUE(io.Current().heatOn);
    ASSERT_TRUE(io.Current().drivesOn);
    DeleteMachineObjects();
    ExpectCold();
    EXPECT_TRUE(SettingsTempDir::Exists("D8IVU.POS"));
}

TEST_F(ExitTest, MachineFirst) {
    Start(HeatConfig());
    machineObject->HeatOn(4.0f, 0);
    delete machineObject;
    ExpectCold();
}

TEST_F(ExitTest, HeatSwitchedOnlyThroughTheOutputsGoesOffToo) {
    // The program took the heat as off, but function 4 ran from elsewhere.
    Start(HeatConfig());
    ioManager->RunOutputFunction(OUT_HEAT_ON);
    ASSERT_EQ(io.Current().relays & 1, 1);
    DeleteMachineObjects();
    ExpectCold();
}

TEST_F(ExitTest, ARefusingControllerStillGetsTheHeatOffOutputs) {
    Start(HeatConfig());
    machineObject->HeatOn(4.0f, 0);
    sim.Controller(1).refusals = 1000;
    messages.Script({ANSWER_CANCEL, ANSWER_CANCEL});
    DeleteMachineObjects();
    // Asked by the manager's way out and again by the machine object's.
    EXPECT_GE(messages.Count(MSG_HEAT_OFF_REFUSED), 1);
    SimIoState s = io.Current();
    EXPECT_EQ(s.cardOutputs & 1, 0) << "the card is not behind the refusing controller";
    EXPECT_FALSE(s.drivesOn);
}

namespace {
SimIoBus *exitBus = nullptr;
void PrintMachineState() {
    SimIoState s = exitBus->Current();
    std::fprintf(stderr, "heat=%d relays=%d card=%d drives=%d\n", s.heatOn, s.relays, s.cardOutputs,
                 s.drivesOn);
}
} // namespace

TEST_F(ExitTest, FatalExitLeavesTheMachineCold) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int code : {0, 1}) {
        EXPECT_EXIT(
            {
                Start(HeatConfig());
                machineObject->HeatOn(4.0f, 0);
                exitBus = &io;
                std::atexit(PrintMachineState); // runs after the machine's handler
                RegisterMachineExitHandler();
                std::exit(code);
            },
            ::testing::ExitedWithCode(code), "heat=0 relays=0 card=0 drives=0")
            << code;
    }
}
