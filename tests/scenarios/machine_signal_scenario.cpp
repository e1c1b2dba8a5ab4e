// Signals that end the program in the middle of one of its own moves, with the wire hot: every
// one of them leaves the simulated machine with the heat and the drives off. The program keeps
// the simulated machine's state in the file J8CUT_SIM_STATE names at its end; the checks read
// the machine from there.
#include "scenario.h"

#include <csignal>
#include <string>
#include <sys/types.h>

#include "platform/pc/sim_machine.h"
#include "platform/pc/tick_clock.h"
#include "support/process_state.h"

namespace {

// The heat field of the position display: a click in its middle switches the heat on.
constexpr int kHeatFieldX = 600;
constexpr int kHeatFieldY = 403;

struct Ending {
    const char *name;
    int signal;
};

const Ending kEndings[] = {
    {"SIGHUP", SIGHUP},   {"SIGQUIT", SIGQUIT}, {"SIGABRT", SIGABRT}, {"SIGUSR1", SIGUSR1},
    {"SIGPIPE", SIGPIPE}, {"SIGALRM", SIGALRM}, {"SIGXFSZ", SIGXFSZ}, {"SIGTERM", SIGTERM},
};

// The program's own moves: the move to the zero point (5000 steps out on every axis in the
// scenarios' settings), and a jog held down on the right arrow of the jog pad of the manual
// reference window (the reference run of a machine without reference switches).
struct MoveKind {
    const char *name;
    bool jog;
};
const MoveKind kMoves[] = {{"zero point", false}, {"jog", true}};
constexpr int kJogRightX = 84;
constexpr int kJogRightY = 186;

Script &StartMove(Script &script, const MoveKind &move) {
    if (!move.jog) return script.Key(keys::Alt('m')).Wait(100).Type("n"); // Nullpunkt anfahren
    script.Key(keys::Alt('m')).Wait(100).Type("f").Wait(200);             // Referenzfahrt
    return script.Key(keys::kEnter).Wait(500).Down(kJogRightX, kJogRightY);
}

// The wire switched on, the move started and the signal sent one second into it.
Script HotMoveWithSignal(const MoveKind &move, int signal) {
    Script script;
    script.Wait(300).Click(kHeatFieldX, kHeatFieldY).Wait(300).Snapshot("hot.png");
    StartMove(script, move).Wait(1000).Line("signal " + std::to_string(signal));
    return script;
}

} // namespace

TEST_F(Scenario, EveryEndingSignalDuringAMoveLeavesTheHeatAndTheDrivesOff) {
    // Each run starts where the first did: the end during a move leaves the position marked
    // uncertain, which the next start would ask about first.
    const std::string position = Read("D8IVU.POS");
    for (const MoveKind &move : kMoves) {
        for (const Ending &ending : kEndings) {
            SCOPED_TRACE(std::string(move.name) + ", " + ending.name);
            std::filesystem::remove(Path("machine.state"));
            Write("D8IVU.POS", position);
            Script script = HotMoveWithSignal(move, ending.signal);
            script.Wait(1000).Key(keys::kAltF4);
            RunResult run = Run(script, {"J8CUT_SIM_STATE=" + Path("machine.state").string()});
            EXPECT_EQ(run.signal, 0) << "the signal ended the program on its own";
            EXPECT_EQ(run.exitCode, 128 + ending.signal) << run.output;
            // The wire was hot when the move began.
            EXPECT_TRUE(Shown("4.0", "hot.png"));

            VirtualTickClock clock;
            SimMachine machine(&clock);
            std::string error;
            if (!machine.LoadState(Path("machine.state").string(), error)) {
                ADD_FAILURE() << "the program left no machine state: " << error;
                continue;
            }
            EXPECT_FALSE(machine.HeatOn());
            for (int axis = 0; axis < 4; ++axis)
                EXPECT_FALSE(machine.DrivesEnabled(axis)) << "axis " << axis;
            // The signal came in the middle of the move.
            int moved = 0;
            for (int axis = 0; axis < 4; ++axis)
                moved += machine.Position(axis) != 0 && machine.Position(axis) != 5000;
            EXPECT_GT(moved, 0);
        }
    }
}

// A signal while the start still asks (the position left uncertain by an end during a move)
// ends the program through the machine's stop as well, not by the signal's default.
TEST_F(Scenario, ASignalDuringTheStartQuestionsEndsThroughTheMachineStop) {
    std::string position = Read("D8IVU.POS");
    const size_t section = position.find("[POSITIONEN]");
    ASSERT_NE(section, std::string::npos) << position;
    position.insert(position.find('\n', section) + 1, "BEWEGUNG = 1\n");
    Write("D8IVU.POS", position);
    RunResult run = Run(Script().Wait(500).Snapshot("asked.png").Signal(SIGTERM).Wait(500),
                        {"J8CUT_SIM_STATE=" + Path("machine.state").string()});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.output;
    EXPECT_TRUE(Shown("unsicher", "asked.png"));
}

namespace {

struct MachineSeen {
    bool loaded = false;
    bool heat = true;
    bool drives[4] = {true, true, true, true};
};

MachineSeen LoadMachine(const std::filesystem::path &state) {
    MachineSeen seen;
    VirtualTickClock clock;
    SimMachine machine(&clock);
    std::string error;
    if (!machine.LoadState(state.string(), error)) return seen;
    seen.loaded = true;
    seen.heat = machine.HeatOn();
    for (int axis = 0; axis < 4; ++axis)
        seen.drives[axis] = machine.DrivesEnabled(axis);
    return seen;
}

} // namespace

// The job-control stops (Ctrl+Z in the terminal, a background read or write of it) during a
// move with the wire hot: while the program is stopped the heat and the drives are off; it goes
// on after SIGCONT with the heat still off and ends normally.
TEST_F(Scenario, AJobControlStopDuringAMoveLeavesTheHeatAndTheDrivesOff) {
    const Ending kStops[] = {{"SIGTSTP", SIGTSTP}, {"SIGTTIN", SIGTTIN}, {"SIGTTOU", SIGTTOU}};
    const std::string position = Read("D8IVU.POS");
    for (const MoveKind &move : kMoves) {
        for (const Ending &stop : kStops) {
            SCOPED_TRACE(std::string(move.name) + ", " + stop.name);
            std::filesystem::remove(Path("machine.state"));
            Write("D8IVU.POS", position);
            Script script = HotMoveWithSignal(move, stop.signal);
            script.Wait(500)
                .Snapshot("continued.png")
                .Up(kJogRightX, kJogRightY)
                .Key(keys::kEnter)
                .Wait(500)
                .Key(keys::kAltF4)
                .Wait(500)
                .Key(keys::kAltF4);
            int stops = 0;
            MachineSeen whileStopped;
            duringRun = [&](pid_t pid) {
                if (!ProcessStopped(pid)) return;
                if (stops++ == 0) whileStopped = LoadMachine(Path("machine.state"));
                kill(pid, SIGCONT);
            };
            RunResult run = Run(script, {"J8CUT_SIM_STATE=" + Path("machine.state").string()});
            duringRun = nullptr;
            EXPECT_EQ(run.signal, 0) << "the stop ended the program";
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_TRUE(Shown("4.0", "hot.png"));
            // Continued, the heat field shows the heat off as it is, no longer the red of a hot
            // wire.
            const Rgb hotField = Snapshot("hot.png").At(kHeatFieldX + 20, kHeatFieldY);
            EXPECT_NE(Snapshot("continued.png").At(kHeatFieldX + 20, kHeatFieldY), hotField);
            // The move ended as Esc ends it.
            if (!move.jog) {
                EXPECT_TRUE(Shown("Die Bewegung wurde angehalten.", "continued.png"));
            }
            EXPECT_GE(stops, 1) << "the program never stopped";
            ASSERT_TRUE(whileStopped.loaded) << "no machine state while stopped";
            EXPECT_FALSE(whileStopped.heat);
            for (int axis = 0; axis < 4; ++axis)
                EXPECT_FALSE(whileStopped.drives[axis]) << "axis " << axis;

            MachineSeen atEnd = LoadMachine(Path("machine.state"));
            ASSERT_TRUE(atEnd.loaded);
            EXPECT_FALSE(atEnd.heat) << "the heat came back after the stop";
        }
    }
}
