// Our external cut program as the link starts it: a real child process that executes a cut
// program on the simulated machine it shares with the program, calls back for heat and
// positions, and ends with the codes the link acts on. Also what happens when it is killed or
// told to stop in the middle of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "document/settings.h"
#include "document/settings_temp_dir.h"
#include "machine/cut_callback.h"
#include "machine/cut_launcher.h"
#include "machine/cut_link.h"
#include "machine/cut_run_inputs.h"
#include "machine/hw.h"
#include "platform/kit/event_manager.h"
#include "platform/pc/pci_config.h"
#include "platform/pc/ppdev_bus.h"
#include "platform/pc/sim_machine.h"
#include "platform/screen/clock.h"
#include "platform/screen/screen.h"
#include "support/process_state.h"
#include "tools/cutexec/cut_executor.h"
#include "ui/message.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

const std::string cutexec = std::string(J8_BINARY_DIR) + "/cutexec";

class CutexecRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(cutexec)) << cutexec << " is not built";
        ResetSharedData();
        HW::missingSettingsHandler = nullptr;
        messageSystem->Reset();
        hw = std::make_unique<HW>(MachineDevices{&sim, &clock, &pci});
        CutRunInputs inputs;
        GatherSharedDataInputs(sharedData, inputs);
        GatherJ8HwInputs(*hw, inputs);
        GatherHwInputs(*hw, inputs);
        FillCutSharedBlock(inputs, block);
        launcher.ShareSimulatedMachine(&sim, (fs::path(dir.path) / "sim.state").string());
        settings.cutProgramCommand = cutexec;
        settings.cutProgramParams = (fs::path(dir.path) / "CUT.DAT").string();
    }
    void TearDown() override {
        hw.reset();
        messageSystem->Reset();
        ResetSharedData();
    }

    // The run block's copy first, then the program, as the cut run prepares them.
    void StartProgram() {
        ASSERT_TRUE(WriteCutBlockCopy(block, dir.path));
        ASSERT_EQ(program.Open(), CutFileError::None);
    }
    void Move(int32_t xa, int32_t ya, int32_t xb, int32_t yb, float speed, uint8_t flags = 0,
              float rotary = 0.0f) {
        const int32_t target[4] = {xa, ya, xb, yb};
        program.WriteMoveRecord(target, rotary, flags, speed);
    }
    void Run(CutSharedBlock &b) {
        CutLink link(*hw, b, program, launcher);
        link.SetSettings(settings);
        link.SetIo(io);
        link.RunCutProgram();
        codes = link.ExitCodes();
    }
    // A cut with the wire hot: to (200, 100), five seconds' wait, on to (300, 150).
    void StartCutWithAPause() {
        StartProgram();
        program.WriteHeatRecord(2.0f, 10);
        Move(200, 100, 200, 100, 600.0f);
        program.WriteWaitRecord(5000);
        Move(300, 150, 300, 150, 600.0f);
    }
    // A short cut with the wire hot, the silence bound cut down to one second.
    void StartShortHotCutWithShortBound() {
        ASSERT_EQ(setenv("J8CUT_CALLBACK_BOUND_MS", "1000", 1), 0);
        StartProgram();
        program.WriteHeatRecord(2.0f, 10);
        Move(40, 30, 40, 30, 600.0f);
    }
    // That cut ran to its end, and the heat is off.
    void ExpectTheShortCutRanToItsEnd() {
        unsetenv("J8CUT_CALLBACK_BOUND_MS");
        EXPECT_EQ(codes, std::vector<int>{0});
        EXPECT_EQ(Messages(), "");
        EXPECT_EQ(sim.Position(0), 40);
        EXPECT_FALSE(sim.HeatOn());
    }
    std::string Messages() const {
        std::string all;
        for (const MY_ERROR_SYSTEM::Shown &shown : messageSystem->Transcript())
            all += std::to_string(shown.number) + "(" + shown.text + ") ";
        return all;
    }

    SettingsTempDir dir;
    VirtualTickClock clock;
    SimMachine sim{&clock};
    PciConfigTable pci;
    std::unique_ptr<HW> hw;
    CutSharedBlock block;
    CutProgramFile program{dir.path};
    ProcessCutLauncher launcher;
    CutProgramSettings settings;
    std::vector<int> codes;
    CutLinkIo *io = nullptr;
};

TEST_F(CutexecRunTest, ExecutesTheProgramOnTheSharedMachine) {
    StartProgram();
    program.WriteHeatRecord(2.0f, 20);
    Move(400, 300, 380, 290, 600.0f);
    Move(100, 300, 80, 290, 300.0f, MOVE_ROTARY_SHARE, 120.0f);
    program.WriteWaitRecord(250);
    bool heatSeen = false;
    int callbacks = 0;
    launcher.SetCallbackObserver([&] {
        ++callbacks;
        heatSeen = heatSeen || sim.HeatOn();
    });
    Run(block);

    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_EQ(Messages(), "");
    EXPECT_EQ(launcher.RefusedRequests(), 0);
    EXPECT_TRUE(heatSeen) << "the heat was never switched on through the callback";
    EXPECT_GT(callbacks, 3);
    const int32_t expected[4] = {100, 300, 80, 290};
    for (int axis = 0; axis < 4; ++axis) {
        EXPECT_EQ(hw->position[axis], expected[axis]) << "axis " << axis;
        EXPECT_EQ(sim.Position(axis), hw->position[axis]) << "axis " << axis;
    }
    EXPECT_EQ(sim.Position(4), 120);
    EXPECT_EQ(hw->rotaryPosition, 120);
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_FALSE(RunStateHas(RUN_HEAT_ON));
}

TEST_F(CutexecRunTest, SidesExchangedLandOnTheRightAxes) {
    block.abSwapped = 1;
    StartProgram();
    Move(50, 60, 70, 80, 600.0f);
    Run(block);
    EXPECT_EQ(codes, std::vector<int>{0});
    const int32_t expected[4] = {50, 60, 70, 80};
    for (int axis = 0; axis < 4; ++axis) {
        EXPECT_EQ(hw->position[axis], expected[axis]) << "axis " << axis;
        EXPECT_EQ(sim.Position(axis), expected[axis]) << "axis " << axis;
    }
    EXPECT_EQ(block.positions[0], 70); // the block lists side B first
}

TEST_F(CutexecRunTest, KilledMidRunLeavesTheHeatOffAndSaysSo) {
    StartProgram();
    program.WriteHeatRecord(2.0f, 10);
    program.WriteWaitRecord(60000);
    Move(400, 300, 380, 290, 600.0f);
    bool killed = false;
    launcher.SetCallbackObserver([&] {
        if (!killed && sim.HeatOn()) {
            // The child waits for this callback's answer, so it dies with the heat on.
            killed = kill(launcher.ChildPid(), SIGKILL) == 0;
        }
    });
    Run(block);
    ASSERT_TRUE(killed);
    EXPECT_EQ(codes, std::vector<int>{128 + SIGKILL});
    EXPECT_EQ(Messages(), "126(137 Das Schneideprogramm wurde durch das Signal 9 beendet.) ");
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_FALSE(RunStateHas(RUN_HEAT_ON));
    EXPECT_EQ(sim.Position(0), 0);
}

TEST_F(CutexecRunTest, StoppedBySignalSwitchesOffAndContinuesWhereItStopped) {
    StartCutWithAPause();
    bool stopped = false;
    bool heatOffAfterStop = false;
    int32_t xaAtStop = 0;
    launcher.SetCallbackObserver([&] {
        if (!stopped && sim.Position(0) >= 200) {
            stopped = kill(launcher.ChildPid(), SIGTERM) == 0;
            xaAtStop = sim.Position(0);
        } else if (stopped && !sim.HeatOn()) {
            heatOffAfterStop = true;
        }
    });
    messageSystem->Script({ANSWER_CONTINUE});
    Run(block);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(xaAtStop, 200);
    EXPECT_TRUE(heatOffAfterStop) << "the stopped program did not switch the heat off";
    EXPECT_EQ(codes, (std::vector<int>{100, 0}));
    EXPECT_EQ(Messages(), "56() ");
    EXPECT_EQ(block.runMode, RUN_MODE_CONTINUE);
    EXPECT_EQ(hw->position[0], 300);
    EXPECT_EQ(sim.Position(1), 150);
    EXPECT_FALSE(sim.HeatOn());
}

// The job-control stops in the middle of a cut (Ctrl+Z in the terminal, a background read or
// write of it) do not stop the external program with the wire hot: it switches the heat off,
// leaves its resume point and ends as interrupted, and the cut goes on from there when the
// operator continues it.
class CutexecJobStopTest : public CutexecRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(CutexecJobStopTest, EndsTheCutAsInterruptedWithTheHeatOff) {
    const int stop = GetParam();
    StartCutWithAPause();
    bool sent = false;
    bool heatOffAfterStop = false;
    launcher.SetCallbackObserver([&] {
        if (!sent && sim.Position(0) >= 200) {
            sent = kill(launcher.ChildPid(), stop) == 0;
        } else if (sent && !sim.HeatOn()) {
            heatOffAfterStop = true;
        }
    });
    // A child that stopped would hold the run for ever: it is seen and continued.
    std::atomic<bool> running{true};
    std::atomic<bool> childStopped{false};
    std::thread watch([&] {
        while (running.load()) {
            pid_t child = launcher.ChildPid();
            if (child > 0 && ProcessStopped(child)) {
                childStopped.store(true);
                kill(child, SIGCONT);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    messageSystem->Script({ANSWER_CONTINUE});
    Run(block);
    running.store(false);
    watch.join();
    ASSERT_TRUE(sent);
    EXPECT_FALSE(childStopped.load()) << "the external program stopped";
    EXPECT_TRUE(heatOffAfterStop) << "the stop did not switch the heat off";
    EXPECT_EQ(codes, (std::vector<int>{100, 0}));
    EXPECT_EQ(block.runMode, RUN_MODE_CONTINUE);
    EXPECT_EQ(hw->position[0], 300);
    EXPECT_FALSE(sim.HeatOn());
}

INSTANTIATE_TEST_SUITE_P(Stops, CutexecJobStopTest, ::testing::Values(SIGTSTP, SIGTTIN, SIGTTOU));

TEST_F(CutexecRunTest, StopRecordEndsWith200AndGoesOnAfterIt) {
    StartProgram();
    Move(100, 0, 100, 0, 600.0f);
    program.WriteStopRecord();
    Move(150, 0, 150, 0, 600.0f);
    messageSystem->Script({ANSWER_GO_ON});
    Run(block);
    EXPECT_EQ(codes, (std::vector<int>{200, 0}));
    EXPECT_EQ(Messages(), "51() ");
    EXPECT_EQ(hw->position[0], 150);
    EXPECT_EQ(sim.Position(2), 150);
}

TEST_F(CutexecRunTest, RefusesAContinueWithoutItsResumePoint) {
    block.runMode = RUN_MODE_CONTINUE;
    StartProgram();
    Move(100, 0, 100, 0, 600.0f);
    Run(block);
    EXPECT_EQ(codes, std::vector<int>{4});
    EXPECT_EQ(Messages(), "126(4 Der Wiederaufsetzpunkt cut.$$1 fehlt oder ist besch\xE4"
                          "digt.) ");
    EXPECT_EQ(sim.Position(0), 0);
}

TEST_F(CutexecRunTest, AMissingProgramFileIsNotStarted) {
    settings.cutProgramCommand = (fs::path(dir.path) / "no-such-program").string();
    StartProgram();
    Run(block);
    EXPECT_EQ(codes, std::vector<int>{-1});
    EXPECT_EQ(Messages(), "110(2) ");
}

// The cut run's hand-over: the program-wide block and program in the working directory, the
// settings' command, and the argument left at its default "CUT.DAT" (the file is "cut.dat").
TEST_F(CutexecRunTest, TheCutRunsHandOverRunsTheProgramWideFiles) {
    ASSERT_LT(cutexec.size(), sizeof cutProgramCommand);
    std::snprintf(cutProgramCommand, sizeof cutProgramCommand, "%s", cutexec.c_str());
    cutProgramParams[0] = '\0';
    machineObject = hw.get();
    cutSharedBlock = block;
    ASSERT_TRUE(WriteCutBlockCopy(cutSharedBlock, "."));
    ASSERT_EQ(cutProgram.Open(), CutFileError::None);
    cutProgram.WriteHeatRecord(1.5f, 5);
    const int32_t target[4] = {40, 30, 20, 10};
    cutProgram.WriteMoveRecord(target, 0.0f, 0, 600.0f);
    externalCutProgramRunner.RunCutProgram();
    machineObject = nullptr;
    cutProgramCommand[0] = '\0';

    EXPECT_EQ(Messages(), "");
    for (int axis = 0; axis < 4; ++axis) {
        EXPECT_EQ(hw->position[axis], target[axis]) << "axis " << axis;
        EXPECT_EQ(sim.Position(axis), target[axis]) << "axis " << axis;
    }
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_FALSE(cutProgram.IsOpen());
}

// A feed override of 0 holds the wire where it is; the program raises it during a callback (as
// the override scale does) and the cut goes on.
TEST_F(CutexecRunTest, AFeedOverrideOfZeroHoldsTheWireUntilItRises) {
    struct Override : CutLinkIo {
        void CheckInputs() override {
            ++calls;
            if (calls <= 5) heldAt.push_back(block->positions[0]);
            if (calls == 5) block->speedOverride = 128;
        }
        CutSharedBlock *block = nullptr;
        int calls = 0;
        std::vector<int32_t> heldAt;
    } override;
    override.block = &block;
    io = &override;
    block.speedOverride = 0;
    StartProgram();
    Move(300, 0, 300, 0, 600.0f);
    Run(block);
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_EQ(override.heldAt, std::vector<int32_t>(5, 0));
    EXPECT_EQ(hw->position[0], 300);
    EXPECT_EQ(sim.Position(2), 300);
}

// Esc on the program's screen while the external program runs: the link tells the child, which
// switches the heat off and ends as interrupted.
TEST_F(CutexecRunTest, AStopRequestOfTheProgramInterruptsTheChild) {
    StartProgram();
    program.WriteHeatRecord(2.0f, 10);
    program.WriteWaitRecord(60000);
    Move(400, 300, 380, 290, 600.0f);
    bool asked = false;
    launcher.SetStopRequest([&] {
        asked = asked || sim.HeatOn();
        return asked;
    });
    bool heatOffAfterStop = false;
    launcher.SetCallbackObserver([&] { heatOffAfterStop = asked && !sim.HeatOn(); });
    messageSystem->Script({ANSWER_CANCEL});
    Run(block);
    EXPECT_EQ(codes, std::vector<int>{100});
    EXPECT_EQ(Messages(), "56() ");
    EXPECT_TRUE(heatOffAfterStop);
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_EQ(sim.Position(0), 0); // stopped in the wait, before the move
}

// A program that stops answering (hung, or stopped by a signal) while the heat is on: the
// external program waits for the answer no longer than its bound, switches the heat off at the
// controller and ends with 5, which the program reports with its reason.
TEST_F(CutexecRunTest, ACallbackThatIsNeverAnsweredSwitchesTheHeatOffWithinTheBound) {
    constexpr int kBoundMs = 300;
    ASSERT_EQ(setenv("J8CUT_CALLBACK_BOUND_MS", std::to_string(kBoundMs).c_str(), 1), 0);
    StartProgram();
    program.WriteHeatRecord(2.0f, 10);
    program.WriteWaitRecord(60000);
    Move(400, 300, 380, 290, 600.0f);
    const std::string state = (fs::path(dir.path) / "sim.state").string();
    struct Hang : CutLinkIo {
        void CheckInputs() override {
            // The heat went on in an earlier callback and reached the child's machine; now the
            // program hangs with the wire hot.
            if (hung || !RunStateHas(RUN_HEAT_ON) || ++callsWithHeat < 3) return;
            hung = true;
            auto start = std::chrono::steady_clock::now();
            VirtualTickClock otherClock;
            for (;;) {
                SimMachine child{&otherClock};
                std::string error;
                bool loaded = child.LoadState(*statePath, error);
                heatWhenHung = heatWhenHung || (loaded && child.HeatOn());
                if (loaded && !child.HeatOn() && heatWhenHung) break;
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            offAfterMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
        }
        const std::string *statePath = nullptr;
        int callsWithHeat = 0;
        bool hung = false;
        bool heatWhenHung = false;
        int64_t offAfterMs = -1;
    } hang;
    hang.statePath = &state;
    io = &hang;
    Run(block);
    unsetenv("J8CUT_CALLBACK_BOUND_MS");
    ASSERT_TRUE(hang.hung);
    EXPECT_TRUE(hang.heatWhenHung) << "the heat was not on when the program stopped answering";
    ASSERT_GE(hang.offAfterMs, 0) << "the external program never switched the heat off";
    EXPECT_GE(hang.offAfterMs, kBoundMs - 50);
    EXPECT_LT(hang.offAfterMs, kBoundMs + 5000);
    EXPECT_EQ(codes, std::vector<int>{5});
    EXPECT_EQ(Messages(), "126(5 Das Programm hat 300 ms lang nicht auf einen R\xFC"
                          "ckruf\ngeantwortet. Die Heizung wurde abgeschaltet.) ");
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_EQ(sim.Position(0), 0); // it never moved on without its answer
}

// The machine's heat as the state file shows it now; false when the file cannot be read.
bool StateShowsHeat(const std::string &path, bool &heat) {
    VirtualTickClock otherClock;
    SimMachine child{&otherClock};
    std::string error;
    if (!child.LoadState(path, error)) return false;
    heat = child.HeatOn();
    return true;
}

// The program hangs in a callback with the wire hot and the external program is told to stop
// (SIGTERM, SIGINT or SIGHUP, as from the operator's shell): it does not wait for the answer,
// but switches the heat off at once, leaves its resume point and ends as interrupted, long
// before the silence bound.
TEST_F(CutexecRunTest, AStopWhileTheProgramHangsEndsTheWaitAtOnce) {
    const std::string state = (fs::path(dir.path) / "sim.state").string();
    const fs::path resume = fs::path(dir.path) / "cut.$$1";
    for (int stop : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(stop);
        messageSystem->Reset();
        fs::remove(resume);
        StartProgram();
        program.WriteHeatRecord(2.0f, 10);
        program.WriteWaitRecord(60000);
        Move(400, 300, 380, 290, 600.0f);
        struct Hang : CutLinkIo {
            void CheckInputs() override {
                if (hung || !RunStateHas(RUN_HEAT_ON) || ++callsWithHeat < 3) return;
                hung = kill(*child, signal) == 0;
                auto start = std::chrono::steady_clock::now();
                while (std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
                    bool heat = true;
                    if (StateShowsHeat(*statePath, heat) && !heat && fs::exists(*resumePath)) {
                        offAfterMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count();
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
            const std::string *statePath = nullptr;
            const fs::path *resumePath = nullptr;
            const pid_t *child = nullptr;
            int signal = 0;
            int callsWithHeat = 0;
            bool hung = false;
            int64_t offAfterMs = -1;
        } hang;
        pid_t child = 0;
        hang.statePath = &state;
        hang.resumePath = &resume;
        hang.child = &child;
        hang.signal = stop;
        io = &hang;
        launcher.SetCallbackObserver([&] { child = launcher.ChildPid(); });
        messageSystem->Script({ANSWER_CANCEL});
        Run(block);
        io = nullptr;
        launcher.SetCallbackObserver(nullptr);
        ASSERT_TRUE(hang.hung);
        ASSERT_GE(hang.offAfterMs, 0) << "the stopped external program kept the heat on";
        EXPECT_LT(hang.offAfterMs, 3000);
        EXPECT_EQ(codes, std::vector<int>{100});
        EXPECT_EQ(Messages(), "56() ");
        EXPECT_FALSE(sim.HeatOn());
    }
}

// A callback that takes longer than the silence bound (an output function with long relay
// times) is not taken for a hang as long as the program sends keep-alives: the run goes on to
// its end.
TEST_F(CutexecRunTest, KeepAlivesCarryALongCallbackPastTheSilenceBound) {
    StartShortHotCutWithShortBound();
    struct Slow : CutLinkIo {
        void CheckInputs() override {
            if (done || !RunStateHas(RUN_HEAT_ON)) return;
            done = true;
            auto start = std::chrono::steady_clock::now();
            while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500)) {
                CallbackKeepAlive();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        bool done = false;
    } slow;
    io = &slow;
    Run(block);
    ExpectTheShortCutRanToItsEnd();
    ASSERT_TRUE(slow.done);
}

// A question the program asks inside a callback (a message of an output function) stays open
// longer than the silence bound while the operator reads it: the program's event wait sends
// keep-alives, so the external program does not take the machine back, and the run goes on to
// its end once the operator answers.
class AnswerLater : public Screen {
public:
    explicit AnswerLater(std::chrono::steady_clock::time_point at) : at(at) {}
    const char *Name() const override { return "answer later"; }
    void Flush() override {}
    void Pump() override {
        if (!answered && std::chrono::steady_clock::now() >= at && kitEventManager) {
            answered = true;
            kitEventManager->Put(UI_EVENT(EVENT_TYPE(10001)));
        }
    }
    bool Wait(int64_t untilMs) override {
        auto until = at;
        if (untilMs >= 0)
            until = std::min(until, std::chrono::steady_clock::now() +
                                        std::chrono::milliseconds(untilMs - clock.NowMs()));
        std::this_thread::sleep_until(until);
        return true;
    }
    Clock &TheClock() override { return clock; }
    void Beep(int, int) override {}
    std::chrono::steady_clock::time_point at;
    bool answered = false;
    RealClock clock;
};

TEST_F(CutexecRunTest, AQuestionInACallbackOutlastsTheSilenceBound) {
    StartShortHotCutWithShortBound();
    struct Asking : CutLinkIo {
        void CheckInputs() override {
            if (asked || !RunStateHas(RUN_HEAT_ON)) return;
            asked = true;
            AnswerLater screen(std::chrono::steady_clock::now() + std::chrono::milliseconds(2500));
            Screen *saved = CurrentScreen();
            SetCurrentScreen(&screen);
            UI_EVENT_MANAGER events;
            UI_EVENT_MANAGER *savedEvents = kitEventManager;
            kitEventManager = &events;
            UI_EVENT answer;
            got = events.Get(answer, Q_BLOCK) == KIT_GET_OK ? answer.type : 0;
            kitEventManager = savedEvents;
            SetCurrentScreen(saved);
        }
        bool asked = false;
        EVENT_TYPE got = 0;
    } asking;
    io = &asking;
    Run(block);
    ExpectTheShortCutRanToItsEnd();
    ASSERT_TRUE(asking.asked);
    EXPECT_EQ(asking.got, 10001);
}

// A resume point whose values are out of range is refused with its reason, even when its magic,
// size and checksum fit the program: the wire is never switched on from it.
TEST_F(CutexecRunTest, AResumePointOutOfRangeIsRefusedWithItsReason) {
    struct Case {
        const char *name;
        uint32_t index;
        float heat;
        const char *reason;
    };
    const Case cases[] = {
        {"heat 1e30", 1, 1e30f, "Heizwert 1e+30\n(erlaubt 0 bis 6)"},
        {"negative heat", 1, -2.0f, "Heizwert -2\n(erlaubt 0 bis 6)"},
        {"heat above 6", 1, 6.5f, "Heizwert 6.5\n(erlaubt 0 bis 6)"},
        {"record beyond the program", 9, 2.0f, "Datensatz 9 von 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messageSystem->Reset();
        block.runMode = RUN_MODE_CONTINUE;
        StartProgram();
        program.WriteHeatRecord(2.0f, 10);
        Move(100, 0, 100, 0, 600.0f);
        ASSERT_EQ(program.Finish(), CutFileError::None); // the heat-off record: 3 records
        std::ifstream in(fs::path(dir.path) / "cut.dat", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_TRUE(SaveResumePoint((fs::path(dir.path) / "cut.$$1").string(),
                                    ResumePoint{c.index, c.heat}, bytes));
        bool heatSeen = false;
        launcher.SetCallbackObserver([&] { heatSeen = heatSeen || sim.HeatOn(); });
        Run(block);
        EXPECT_EQ(codes, std::vector<int>{4});
        EXPECT_NE(Messages().find("126(4 Der Wiederaufsetzpunkt cut.$$1 nennt den " +
                                  std::string(c.reason)),
                  std::string::npos)
            << Messages();
        EXPECT_FALSE(heatSeen);
        EXPECT_FALSE(sim.HeatOn());
        EXPECT_EQ(sim.Position(0), 0);
    }
}

// Esc at once after the start: the stop waits for the external program's first callback (before
// it the program may not yet have its signal handlers), so it ends as interrupted with its
// resume point instead of being killed by the signal.
TEST_F(CutexecRunTest, AStopAskedBeforeTheFirstCallbackWaitsForIt) {
    StartProgram();
    program.WriteHeatRecord(2.0f, 10);
    Move(400, 300, 380, 290, 600.0f);
    launcher.SetStopRequest([] { return true; });
    messageSystem->Script({ANSWER_CANCEL});
    Run(block);
    EXPECT_EQ(codes, std::vector<int>{100});
    EXPECT_EQ(Messages(), "56() ");
    EXPECT_TRUE(fs::exists(fs::path(dir.path) / "cut.$$1"));
    EXPECT_FALSE(sim.HeatOn());
}

// Real printer ports are held by one process at a time: the program lets go of them while the
// child runs and holds them again for every callback and after the end.
TEST_F(CutexecRunTest, PrinterPortsAreHeldByOneProcessAtATime) {
    struct Layer : PpdevDeviceLayer {
        int Open(const char *) override {
            ++open;
            ++opens;
            return 100 + opens;
        }
        int Ioctl(int, unsigned long, void *) override { return 0; }
        void Close(int) override { --open; }
        int open = 0, opens = 0;
    } layer;
    PpdevPortBus ports(layer);
    std::string error;
    ASSERT_TRUE(ports.Open({"/dev/parport0"}, error)) << error;
    launcher.SharePrinterPorts(&ports, {"/dev/parport0"});
    struct Watch : CutLinkIo {
        void CheckInputs() override { openInCallback.push_back(layer->open); }
        Layer *layer = nullptr;
        std::vector<int> openInCallback;
    } watch;
    watch.layer = &layer;
    io = &watch;
    std::vector<int> openBetween;
    launcher.SetCallbackObserver([&] { openBetween.push_back(layer.open); });
    StartProgram();
    program.WriteHeatRecord(1.0f, 10);
    Move(30, 0, 30, 0, 600.0f);
    Run(block);
    EXPECT_EQ(codes, std::vector<int>{0});
    ASSERT_FALSE(watch.openInCallback.empty());
    EXPECT_EQ(watch.openInCallback, std::vector<int>(watch.openInCallback.size(), 1));
    EXPECT_EQ(openBetween, std::vector<int>(openBetween.size(), 0));
    EXPECT_EQ(layer.open, 1); // the program holds them again
}

// Started by hand with something that is no run block, it ends at once with code 3.
TEST(CutexecArguments, NoRunBlockEndsWithCode3) {
    struct Case {
        const char *name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"no arguments", {}},
        {"a block that is no number", {"cut.dat", "seven"}},
        {"a number that is no descriptor", {"cut.dat", "999"}},
        {"standard input as the block", {"cut.dat", "0"}},
        {"one argument too many", {"cut.dat", "0", "x"}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> all = {cutexec};
        all.insert(all.end(), c.args.begin(), c.args.end());
        std::vector<char *> argv;
        for (std::string &a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, cutexec.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 3) << c.name;
    }
}

} // namespace
