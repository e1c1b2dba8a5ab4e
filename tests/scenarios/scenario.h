// Scenarios: the built program, run as a user runs it, on the headless screen and the simulated
// machine, in a fresh working folder, driven by an input script. The checks read what a user
// would see or keep: pixels of the snapshots the script takes, the texts drawn on the screen
// (the headless screen's text trace), the files left in the folder and the machine's state.
//
// A scenario is a test of the fixture Scenario:
//
//     TEST_F(Scenario, OpensADrawing) {
//         Write("wing.tkx", bytes);                 // files the user brings
//         RunResult run = Run(Script()
//                                 .Wait(200)
//                                 .Key(keys::kAltF4)
//                                 .Snapshot("open.png"));
//         ASSERT_EQ(run.exitCode, 0) << run.output;
//         EXPECT_TRUE(Shown("J8CUT - wing.tkx"));  // a text drawn during the run
//         Picture shot = Snapshot("open.png");      // pixels as RGB
//     }
//
// Every scenario runs in a fresh folder of the temporary directory, kept after the run and linked
// as build/testrun/scenarios/SUITE.TEST, so that the snapshots, the trace and the program's
// output of a failed scenario can be looked at (the next run of the scenario removes it). The
// folder starts with the resource file, the help file and the filter modules as scripts/run
// installs them, and with the general and machine settings that a first start writes (unless
// the test calls Fresh() before Run).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// BIOS key codes (scan << 8 | character) for scripts.
namespace keys {
inline constexpr uint16_t kEnter = 0x1C0D;
inline constexpr uint16_t kEsc = 0x011B;
inline constexpr uint16_t kTab = 0x0F09;
inline constexpr uint16_t kShiftTab = 0x0F00;
inline constexpr uint16_t kF1 = 0x3B00;
inline constexpr uint16_t kAltF4 = 0x6B00; // the exit command
inline constexpr uint16_t kUp = 0x48E0;
inline constexpr uint16_t kDown = 0x50E0;
inline constexpr uint16_t kLeft = 0x4BE0;
inline constexpr uint16_t kRight = 0x4DE0;
// Alt with a letter (the BIOS gives the scan code and no character).
uint16_t Alt(char letter);
} // namespace keys

// The lines of an input script (see platform/screen/headless.h for the language).
class Script {
public:
    Script &Key(uint16_t code, uint8_t shift = 0);
    Script &Type(const std::string &text);
    Script &Move(int x, int y);
    Script &Click(int x, int y, const char *button = "left");
    Script &Down(int x, int y, const char *button = "left");
    Script &Up(int x, int y, const char *button = "left");
    Script &Wait(int ms);
    Script &Snapshot(const std::string &name);
    // The program gets the signal at that moment, as from kill (SIGKILL: killed outright).
    Script &Signal(int number);
    Script &Line(const std::string &line); // any other step, as written
    const std::string &Text() const { return text; }

private:
    std::string text;
};

struct RunResult {
    int exitCode = -1;  // the program's exit code; -1 when it did not end normally
    int signal = 0;     // the signal that ended it, if any
    std::string output; // what it printed (standard output and error)
};

// One text drawn on the screen, as the trace gives it.
struct TracedText {
    int64_t ms = 0; // virtual time
    int x = 0, y = 0, width = 0, height = 0;
    int font = 0;
    int colour = 0;
    std::string text;        // UTF-8
    int snapshotsBefore = 0; // how many snapshots the script had taken when it was drawn
};

// One tone the program sounded, as the trace gives it.
struct TracedBeep {
    int64_t ms = 0;                  // virtual time
    int frequency = 0, duration = 0; // Hz, ms
    int snapshotsBefore = 0;         // how many snapshots the script had taken when it sounded
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

// A snapshot read back.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool Empty() const { return width == 0; }
    Rgb At(int x, int y) const;
    // Pixels of that colour in the rectangle (edges inclusive, clipped to the picture).
    int Count(int left, int top, int right, int bottom, Rgb colour) const;
    // Pixels that differ from other in the rectangle.
    int Differences(const Picture &other, int left, int top, int right, int bottom) const;
};

// The 16 colours of the standard palette, by index (the program's default palette).
Rgb StandardColour(int index);

class Scenario : public ::testing::Test {
protected:
    void SetUp() override;

    // The folder starts without the settings files, as on the first start ever.
    void Fresh();

    // Runs the program in the folder with the script; extra environment entries are
    // "NAME=value", arguments follow the program's name. A run that outlives timeoutSeconds is
    // killed (exitCode -1, signal set).
    RunResult Run(const Script &script, const std::vector<std::string> &env = {},
                  const std::vector<std::string> &args = {}, int timeoutSeconds = 120);
    // Called every few milliseconds of real time while a run goes on, with the program's
    // process id (to watch files or send signals from outside); null: nothing.
    std::function<void(pid_t)> duringRun;

    // The folder and files in it.
    std::filesystem::path Path(const std::string &name) const { return folder / name; }
    bool Exists(const std::string &name) const;
    std::string Read(const std::string &name) const;
    void Write(const std::string &name, const std::string &bytes) const;

    // The texts of the last run's trace, in the order drawn.
    const std::vector<TracedText> &Texts() const { return texts; }
    // Whether a text containing the part was drawn (before the snapshot named, if one is:
    // between the start, or the snapshot before it, and that one when onlySince is set).
    bool Shown(const std::string &part, const std::string &beforeSnapshot = "",
               bool onlySince = false) const;
    // The texts containing the part.
    std::vector<TracedText> Find(const std::string &part) const;
    // The tones sounded after the snapshot named afterSnapshot and before the one named
    // beforeSnapshot (an empty name: from the start, to the end of the run).
    int Beeps(const std::string &afterSnapshot, const std::string &beforeSnapshot) const;

    // A snapshot of the last run; an empty picture (and a failure) when it is not there.
    Picture Snapshot(const std::string &name) const;

    std::filesystem::path folder;

private:
    void ReadTrace();
    int SnapshotIndex(const std::string &name) const; // -1 (and a failure) when not taken
    std::vector<TracedText> texts;
    std::vector<TracedBeep> beeps;
    std::vector<std::string> snapshots; // in the order taken
};

// Where the build put the program and its parts.
std::filesystem::path BuiltProgram();
std::filesystem::path BuiltCutProgram();
std::filesystem::path BuildFolder();
