// The link's handling of the external program's exit codes, with an in-process stand-in for
// the external program: run modes, the copies "cut.$$0", the I/O-manager calls, the messages and
// the final positions, with the sides A and B exchanged as well.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "document/globals.h"
#include "document/settings.h"
#include "document/settings_temp_dir.h"
#include "machine/cut_link.h"
#include "machine/hw.h"
#include "machine/io_manager.h"
#include "platform/gfx/palette.h"
#include "platform/pc/pci_config.h"
#include "platform/pc/sim_machine.h"
#include "support/message_log.h"

namespace {

// One start of the stand-in: what it leaves in the block and the code it ends with.
struct StandInRun {
    // -1 stands for a program that could not be started; error then holds the number shown in
    // message 110.
    int exitCode = 0;
    int error = 0;
    int32_t blockPositions[4] = {0, 0, 0, 0}; // in block order
    int16_t rotary = 0;
    uint16_t eventInput = 0;
    bool callsBack = false; // one callback with the heat requested on
};

// Plays the external program inside the test. Each StartAndWait notes what the link handed over,
// then takes the next prepared run and writes its results into the block. The link has to map the
// block and open the callback before the first start and give both back after the last one; the
// counters and the closed address show whether it did.
class StandInLauncher : public CutProgramLauncher {
public:
    explicit StandInLauncher(std::vector<StandInRun> runs) : runs(std::move(runs)) {}

    bool MapBlock(std::string &addressText) override {
        ++maps;
        // This text has to come back as the last argument of the started program.
        addressText = "4711";
        return mapWorks;
    }
    bool OpenCallback(uint16_t &segment, uint16_t &offset) override {
        // Marker values: the tests look for the segment in the block at each start and again at
        // CloseCallback.
        segment = 0x1234;
        offset = 0x0056;
        return true;
    }
    int StartAndWait(const std::string &path, const std::vector<std::string> &argv,
                     CutSharedBlock &block, const std::function<void()> &serve,
                     int &error) override {
        startedPath = path;
        lastArgv = argv;
        // Noted before anything below changes the block, so the lists show what the link prepared,
        // with one entry per start.
        runModes.push_back(block.runMode);
        noWireTrace.push_back(block.noWireTrace);
        copyRunModes.push_back(CopyRunMode());
        callbackSeen.push_back(block.callbackSegment);
        // A start beyond the prepared runs ends at once with code 0, so a link that starts too
        // often still comes to an end, and the longer runModes list gives it away.
        if (next >= runs.size()) return 0;
        const StandInRun &run = runs[next++];
        for (int i = 0; i < 4; ++i)
            block.positions[i] = run.blockPositions[i];
        block.rotaryPosition = run.rotary;
        block.eventInput = run.eventInput;
        if (run.callsBack) {
            // The request has to stand in the block before serve runs, because the callback takes
            // it from there. afterServe then looks at the program while the child still counts as
            // running.
            block.heatValue = 2.5f;
            block.currentSpeed = 321;
            serve();
            if (afterServe) afterServe();
            block.heatValue = 0.0f;
        }
        error = run.error;
        return run.exitCode;
    }
    void CloseCallback(uint16_t segment, uint16_t offset) override {
        closedSegment = segment;
        closedOffset = offset;
    }
    void UnmapBlock() override { ++unmaps; }

    // runMode of the copy "cut.$$0" as the program would find it now; -1 when unreadable.
    static int CopyRunMode() {
        std::string bytes = SettingsTempDir::Read(kCutBlockCopyName);
        CutSharedBlock copy;
        if (DecodeCutSharedBlock(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                                 copy) != RunBlockError::None) {
            // None of the run modes the tests expect is -1, so a missing or damaged copy fails the
            // comparison and cannot pass for mode 0.
            return -1;
        }
        return copy.runMode;
    }

    std::vector<StandInRun> runs;
    std::function<void()> afterServe;
    size_t next = 0;
    bool mapWorks = true;
    int maps = 0, unmaps = 0;
    std::string startedPath;
    std::vector<std::string> lastArgv;
    std::vector<int> runModes, noWireTrace, copyRunModes;
    std::vector<uint16_t> callbackSeen;
    uint16_t closedSegment = 0, closedOffset = 0;
};

// Every call to the I/O manager, the heat and the tensioner, in one transcript.
class Recorder : public CutLinkIo, public CutLinkHeat, public CutLinkScreen {
public:
    // One transcript for all three interfaces keeps the order between output functions, heat and
    // pointer calls, which separate lists would lose.
    void RunOutputFunction(int n) override { Log("run " + std::to_string(n)); }
    void Block(int n) override { Log("block " + std::to_string(n)); }
    void Unblock(int n) override { Log("unblock " + std::to_string(n)); }
    void CheckInputs() override { Log("check"); }
    std::string InputEventText(uint16_t bits) override {
        // Only event bits 0x0008 have a text. A run that leaves 0 in eventInput gets an empty one,
        // and the link then shows message 121 and not 120.
        return bits == 0x0008 ? eventText : std::string();
    }
    void SetReady(bool on) override { Log(on ? "ready 1" : "ready 0"); }
    void HeatOn(HW &, float value) override {
        Log("heat on " + std::to_string(static_cast<int>(value * 10)));
    }
    void HeatOff(HW &) override { Log("heat off"); }
    bool IsTensionerOn(HW &) override { return tensioner; }
    void TensionerOn(HW &) override {
        // IsTensionerOn reports this state, so a second toggle finds the tensioner on and switches
        // it off.
        tensioner = true;
        Log("tensioner on");
    }
    void TensionerOff(HW &) override {
        tensioner = false;
        Log("tensioner off");
    }
    void MousePointer(int code) override { Log("pointer " + std::to_string(code)); }
    void SetVideoMode(int mode) override { Log("video " + std::to_string(mode)); }

    void Log(const std::string &line) { transcript.push_back(line); }
    std::string Joined() const {
        std::string all;
        for (const std::string &line : transcript)
            all += line + "\n";
        return all;
    }

    std::vector<std::string> transcript;
    std::string eventText;
    bool tensioner = false;
};

class CutLinkTest : public ::testing::Test {
protected:
    MessageLog messages;
    void SetUp() override {
        // The shared data is global: it is reset before the HW object is built and again after it
        // is gone, so that no test sees the state of another.
        ResetSharedData();
        HW::missingSettingsHandler = nullptr;
        hw = std::make_unique<HW>(MachineDevices{&sim, &clock, &pci});
        RunStateSet(RUN_SIMULATION); // heat through the recorder only
        messages.Reset();
        basicOptions = 0;
        block = CutSharedBlock();
    }
    void TearDown() override {
        hw.reset();
        messages.Reset();
        ResetSharedData();
        basicOptions = 0;
    }

    // A prepared run: the block's copy, then an open program with one heat record.
    void PrepareRun() {
        // The copy has to be written before the program file, since a program older than the copy
        // is refused with 998. The program is left open after its one heat record, and the tests
        // go straight on to RunCutProgram.
        ASSERT_TRUE(WriteCutBlockCopy(block, dir.path));
        ASSERT_EQ(program.Open(), CutFileError::None);
        program.WriteHeatRecord(2.0f, 10);
    }

    std::string Messages() const {
        std::string all;
        // Each message becomes its number, its text in brackets and a space, for example "110(2)
        // ".
        for (const MessageLog::Shown &shown : messages.Transcript())
            all += std::to_string(shown.number) + "(" + shown.text + ") ";
        return all;
    }

    // Members are built in this order and destroyed in reverse: sim needs the clock, program needs
    // the folder, and hw uses the devices declared before it.
    SettingsTempDir dir;
    VirtualTickClock clock;
    SimMachine sim{&clock};
    PciConfigTable pci;
    std::unique_ptr<HW> hw;
    CutSharedBlock block;
    CutProgramFile program{dir.path};
    Recorder recorder;
};

struct ExitCase {
    const char *name;
    std::vector<StandInRun> runs;
    // One answer for each message in turn, including the OK for messages 120 and 121.
    std::vector<int16_t> answers;
    bool traceWire;
    std::vector<int> runModes;     // runMode at each start
    std::vector<int> copyRunModes; // runMode of "cut.$$0" at each start
    std::vector<int> noWireTrace;  // at each start
    std::string messages;          // number(arguments) of each message
    int tensionerSwitches;
    // In block order; with the sides exchanged the test looks for each axis two places further on.
    int32_t finalBlock[4]; // the last run's block positions
};

StandInRun Ends(int code, std::initializer_list<int32_t> positions, uint16_t event = 0) {
    StandInRun run;
    run.exitCode = code;
    // Positions that are not given stay 0. The list must not be longer than four, the size of the
    // array it fills.
    int i = 0;
    for (int32_t p : positions)
        run.blockPositions[i++] = p;
    run.eventInput = event;
    return run;
}

TEST_F(CutLinkTest, ExitCodesGiveTheRunModesCopiesMessagesAndPositions) {
    // Code 100 asks question 56: continue starts again with run mode 1, restart with 2. Both also
    // go into cut.$$0 and switch the wire trace off unless OPT_TRACE_WIRE is set. Code 200 asks 51
    // instead; going on gives mode 1 in the block, but the copy stays at 0 and the trace setting
    // is unchanged. Code 251 first reports 120 or 121 and then asks 56. Toggling the tensioner
    // asks again, so three answers make 56 appear three times. After a cancel the positions
    // reached so far are kept.
    const ExitCase cases[] = {
        {"done at once",
         {Ends(0, {10, 20, 30, 40})},
         {},
         false,
         {0},
         {0},
         {0},
         "",
         0,
         {10, 20, 30, 40}},
        {"interrupted, tensioner twice, continue",
         {Ends(100, {1, 2, 3, 4}), Ends(0, {5, 6, 7, 8})},
         {ANSWER_TOGGLE_TENSIONER, ANSWER_TOGGLE_TENSIONER, ANSWER_CONTINUE},
         false,
         {0, 1},
         {0, 1},
         {0, 1},
         "56() 56() 56() ",
         2,
         {5, 6, 7, 8}},
        {"interrupted, continue with the wire traced",
         {Ends(100, {1, 2, 3, 4}), Ends(0, {9, 9, 9, 9})},
         {ANSWER_CONTINUE},
         true,
         {0, 1},
         {0, 1},
         {0, 0},
         "56() ",
         0,
         {9, 9, 9, 9}},
        {"input event without text, restart",
         {Ends(251, {1, 2, 3, 4}), Ends(0, {11, 12, 13, 14})},
         {ANSWER_OK, ANSWER_RESTART},
         false,
         {0, 2},
         {0, 2},
         {0, 1},
         "121(251) 56() ",
         0,
         {11, 12, 13, 14}},
        {"input event with text, cancelled",
         {Ends(251, {1, 2, 3, 4}, 0x0008)},
         {ANSWER_OK, ANSWER_CANCEL},
         false,
         {0},
         {0},
         {0},
         "120(door open) 56() ",
         0,
         {1, 2, 3, 4}},
        {"stop point, go on",
         {Ends(200, {1, 2, 3, 4}), Ends(0, {21, 22, 23, 24})},
         {ANSWER_GO_ON},
         false,
         {0, 1},
         {0, 0},
         {0, 0},
         "51() ",
         0,
         {21, 22, 23, 24}},
        {"stop point, cancelled",
         {Ends(200, {1, 2, 3, 4})},
         {ANSWER_CANCEL},
         false,
         {0},
         {0},
         {0},
         "51() ",
         0,
         {1, 2, 3, 4}},
        {"not started",
         {[] {
             StandInRun run = Ends(-1, {0, 0, 0, 0});
             // Ends has no parameter for the error number, so it is set here; message 110 shows
             // it.
             run.error = 2;
             return run;
         }()},
         {},
         false,
         {0},
         {0},
         {0},
         "110(2) ",
         0,
         {0, 0, 0, 0}},
        {"killed",
         {Ends(137, {7, 7, 7, 7})},
         {},
         false,
         {0},
         {0},
         {0},
         "126(137 Das Schneideprogramm wurde durch das Signal 9 beendet.) ",
         0,
         {7, 7, 7, 7}},
        {"a lost callback, no reason left",
         {Ends(5, {7, 7, 7, 7})},
         {},
         false,
         {0},
         {0},
         {0},
         "126(5 Das Programm hat auf einen R\xFC"
         "ckruf nicht geantwortet.\nDie Heizung wurde abgeschaltet.) ",
         0,
         {7, 7, 7, 7}},
        {"a code our program never gives",
         {Ends(7, {7, 7, 7, 7})},
         {},
         false,
         {0},
         {0},
         {0},
         "121(7) ",
         0,
         {7, 7, 7, 7}},
    };
    for (const ExitCase &c : cases) {
        for (uint16_t swapped : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (swapped ? ", sides exchanged" : ""));
            messages.Reset();
            messages.Script(std::initializer_list<int16_t>{});
            // Each call adds to the answers already waiting; the case with three answers depends
            // on that.
            for (int16_t answer : c.answers)
                messages.Script({answer});
            recorder = Recorder();
            // Set for every case; whether it is shown depends on the event bits the run leaves
            // behind.
            recorder.eventText = "door open";
            basicOptions = c.traceWire ? OPT_TRACE_WIRE : 0;
            block = CutSharedBlock();
            // Has to be set before PrepareRun, which writes the block to its copy.
            block.abSwapped = swapped;
            PrepareRun();
            StandInLauncher launcher(c.runs);
            CutLink link(*hw, block, program, launcher);
            link.SetIo(&recorder);
            link.SetHeat(&recorder);
            link.SetScreen(&recorder);
            link.RunCutProgram();

            EXPECT_EQ(launcher.runModes, c.runModes);
            EXPECT_EQ(launcher.copyRunModes, c.copyRunModes);
            EXPECT_EQ(launcher.noWireTrace, c.noWireTrace);
            EXPECT_EQ(Messages(), c.messages);
            int switches = 0;
            // rfind with position 0 matches only at the start of a line, so "tensioner on" and
            // "tensioner off" add 1 each and other lines add 0.
            for (const std::string &line : recorder.transcript)
                switches += line.rfind("tensioner", 0) == 0;
            EXPECT_EQ(switches, c.tensionerSwitches);
            // The block lists B first when the sides are exchanged.
            for (int axis = 0; axis < 4; ++axis) {
                // With the sides exchanged, block positions 10, 20, 30, 40 arrive as 30, 40, 10,
                // 20: axis 0 reads index (0 + 2) % 4 = 2 and axis 3 reads index 1.
                int from = swapped ? (axis + 2) % 4 : axis;
                EXPECT_EQ(hw->position[axis], c.finalBlock[from]) << "axis " << axis;
                EXPECT_EQ(sharedData.axisStepCounters[axis].load(), c.finalBlock[from]);
            }
            // The callback lived for the whole run and was freed at its end.
            for (uint16_t segment : launcher.callbackSeen)
                EXPECT_EQ(segment, 0x1234);
            EXPECT_EQ(launcher.closedSegment, 0x1234);
            EXPECT_EQ(block.callbackSegment, 0);
            EXPECT_EQ(launcher.unmaps, 1);
            // Every end of the external program is followed by a heat-off of our own, except
            // when it never started.
            int heatOffs = 0;
            for (const std::string &line : recorder.transcript)
                heatOffs += line == "heat off";
            int started = 0;
            for (const StandInRun &run : c.runs)
                started += run.exitCode != -1;
            EXPECT_EQ(heatOffs, started);
        }
    }
}

TEST_F(CutLinkTest, OutputFunctionsRunAroundTheProgramAndEveryQuestion) {
    PrepareRun();
    StandInLauncher launcher({Ends(100, {1, 2, 3, 4}), Ends(0, {5, 6, 7, 8})});
    messages.Script({ANSWER_TOGGLE_TENSIONER, ANSWER_CONTINUE});
    CutLink link(*hw, block, program, launcher);
    link.SetIo(&recorder);
    link.SetHeat(&recorder);
    link.SetScreen(&recorder);
    link.RunCutProgram();
    // Function 2 runs before each start and 3 after it, with the heat-off before 3. For the
    // question everything is blocked (-1) except 10, and 11 runs before all is unblocked again.
    // Functions 6 and 7 are open only while the tensioner is switched, and the manager is ready
    // for just that time. The three closing lines come once more after the last run, although no
    // question was asked there.
    const char *expected = "run 2\n"
                           "heat off\n"
                           "run 3\n"
                           "block -1\nunblock 10\nrun 10\nready 0\n"
                           "pointer -1200\n"
                           "ready 1\nunblock 6\nunblock 7\ntensioner on\nblock 6\nblock 7\n"
                           "ready 0\n"
                           "pointer -1221\n"
                           "ready 1\nrun 11\nunblock -1\n"
                           "run 2\n"
                           "heat off\n"
                           "run 3\n"
                           "ready 1\nrun 11\nunblock -1\n"
                           "pointer -1221\n";
    EXPECT_EQ(recorder.Joined(), expected);
}

TEST_F(CutLinkTest, CallbackSwitchesHeatAndTakesPositionsAndSpeed) {
    for (uint16_t swapped : {0, 1}) {
        SCOPED_TRACE(swapped ? "sides exchanged" : "sides as drawn");
        recorder = Recorder();
        block = CutSharedBlock();
        block.abSwapped = swapped;
        PrepareRun();
        // Set to something other than 0, so that the check at the end notices when the option is
        // not put back.
        basicOptions = OPT_TRACE_WIRE;
        StandInRun run = Ends(0, {100, 200, 300, 400});
        run.rotary = 77;
        run.callsBack = true;
        StandInLauncher launcher({run});
        uint16_t speedDuringCall = 0;
        // Read right after the callback, while the run is still going on, so that the value does
        // not depend on what the link does at the end.
        launcher.afterServe = [&] { speedDuringCall = hw->liveSpeed; };
        CutLink link(*hw, block, program, launcher);
        link.SetIo(&recorder);
        link.SetHeat(&recorder);
        link.SetScreen(&recorder);
        link.RunCutProgram();
        // The heat request and the input check fall between functions 2 and 3. The link's own
        // heat-off still follows, although the child has already taken its request back.
        EXPECT_NE(recorder.Joined().find("run 2\nheat on 25\ncheck\nheat off\nrun 3\n"),
                  std::string::npos)
            << recorder.Joined();
        EXPECT_EQ(speedDuringCall, 321);
        EXPECT_EQ(block.cardInputs.state & 1, 1);
        EXPECT_EQ(block.cardInputs.activeBits & 1, 1);
        EXPECT_EQ(hw->rotaryPosition, 77);
        EXPECT_EQ(hw->position[0], swapped ? 300 : 100);
        EXPECT_EQ(hw->position[3], swapped ? 200 : 400);
        EXPECT_EQ(basicOptions, OPT_TRACE_WIRE); // restored after the call
    }
}

TEST_F(CutLinkTest, TheCallAndTheTextMode) {
    struct Case {
        const char *command, *params, *path, *argument;
        bool textMode;
    };
    // Empty settings give the default names. A leading -t chooses text mode and is removed; what
    // remains is the argument, even when it is empty, so CUT.DAT is not filled in then. Anywhere
    // else, as in "x-t", the two characters are ordinary text.
    const Case cases[] = {
        {"", "", "CUT.EXE", "CUT.DAT", false},
        {"/opt/cut/run", "job.dat", "/opt/cut/run", "job.dat", false},
        {"", "-t", "CUT.EXE", "", true},
        {"", "-tjob.dat", "CUT.EXE", "job.dat", true},
        {"", "x-t", "CUT.EXE", "x-t", false},
    };
    for (const Case &c : cases) {
        CutProgramCall call = CutProgramCallFrom({c.command, c.params});
        EXPECT_EQ(call.path, c.path) << c.command << " " << c.params;
        EXPECT_EQ(call.argument, c.argument) << c.params;
        EXPECT_EQ(call.textMode, c.textMode) << c.params;
    }
    // Settings longer than 80 characters are cut there.
    std::string longName(90, 'p');
    EXPECT_EQ(CutProgramCallFrom({longName, ""}).path, std::string(80, 'p'));

    PrepareRun();
    StandInLauncher launcher({Ends(0, {0, 0, 0, 0})});
    CutLink link(*hw, block, program, launcher);
    link.SetSettings({"", "-tjob.dat"});
    // Only the screen is recorded here, so the switch to mode 0 and the one to mode 4 stand next
    // to each other in the transcript.
    link.SetScreen(&recorder);
    link.RunCutProgram();
    EXPECT_EQ(launcher.startedPath, "CUT.EXE");
    // The path comes first, then the argument without its -t, then the address text that MapBlock
    // returned.
    EXPECT_EQ(launcher.lastArgv, (std::vector<std::string>{"CUT.EXE", "job.dat", "4711"}));
    EXPECT_NE(recorder.Joined().find("video 0\nvideo 4\n"), std::string::npos) << recorder.Joined();
}

TEST_F(CutLinkTest, NoStartOnAMissingDamagedOrStaleProgram) {
    struct Case {
        const char *name;
        std::function<void()> prepare;
        std::string message;
    };
    auto copy = [&] { ASSERT_TRUE(WriteCutBlockCopy(block, dir.path)); };
    auto finished = [&] {
        ASSERT_EQ(program.Open(), CutFileError::None);
        program.WriteWaitRecord(10);
        ASSERT_EQ(program.Finish(), CutFileError::None);
    };
    const Case cases[] = {
        {"missing", [&] { copy(); }, "110(2) "},
        {"incomplete",
         [&] {
             copy();
             finished();
             std::string bytes = SettingsTempDir::Read(kCutProgramName);
             // The cut goes into the last record, so the file no longer ends where a record ends.
             SettingsTempDir::Write(kCutProgramName, bytes.substr(0, bytes.size() - 3));
         },
         "110(13) "},
        {"without its heat-off",
         [&] {
             copy();
             finished();
             std::string bytes = SettingsTempDir::Read(kCutProgramName);
             // Cut where a record ends, so the file is refused for the records missing at its end
             // and not for a broken one.
             SettingsTempDir::Write(kCutProgramName, bytes.substr(0, kCutRecordSize));
         },
         "110(13) "},
        {"older than the block",
         [&] {
             finished();
             copy();
             // The time is set by hand, since two files written in quick succession may get the
             // same time stamp.
             std::filesystem::last_write_time(kCutProgramName,
                                              std::filesystem::last_write_time(kCutBlockCopyName) -
                                                  std::chrono::seconds(5));
         },
         "110(998) "},
        {"no block copy at all", [&] { finished(); }, "110(998) "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by the case before would otherwise hide that this one lacks it.
        std::filesystem::remove(kCutProgramName);
        std::filesystem::remove(kCutBlockCopyName);
        messages.Reset();
        recorder = Recorder();
        c.prepare();
        StandInLauncher launcher({Ends(0, {0, 0, 0, 0})});
        CutLink link(*hw, block, program, launcher);
        link.SetIo(&recorder);
        link.SetHeat(&recorder);
        link.RunCutProgram();
        // The files are checked before the block is mapped, so a refused start has no mapping to
        // give back.
        EXPECT_EQ(launcher.maps, 0);
        EXPECT_TRUE(launcher.runModes.empty());
        EXPECT_EQ(Messages(), c.message);
        // The message is framed like a question, but functions 2 and 3 and the heat-off do not
        // appear, because nothing was started.
        EXPECT_EQ(recorder.Joined(),
                  "block -1\nunblock 10\nrun 10\nready 0\nready 1\nrun 11\nunblock -1\n");
    }
}

TEST_F(CutLinkTest, NoSharedBlockShowsMessage110With999) {
    PrepareRun();
    StandInLauncher launcher({Ends(0, {0, 0, 0, 0})});
    launcher.mapWorks = false;
    // No I/O, heat or screen object is set here, so the link has to get through this path without
    // them.
    CutLink link(*hw, block, program, launcher);
    link.RunCutProgram();
    EXPECT_TRUE(launcher.runModes.empty());
    EXPECT_EQ(Messages(), "110(999) ");
}

// With the program's I/O manager behind the link: only the question functions are open while
// a question is asked, the manager is not ready then, and everything is open again at the end.
TEST_F(CutLinkTest, TheProgramsIoManagerIsBlockedAroundTheQuestion) {
    struct Snapshot : CutLinkScreen {
        void MousePointer(int code) override {
            // The link sends this code when the question opens, after function 10 has run and the
            // manager is no longer ready. The state has to be caught at this moment, because it is
            // back to normal once RunCutProgram returns.
            if (code != -1200) return;
            seen = true;
            ready = ioManager->ready;
            for (int n = 0; n < kOutputFunctions; ++n)
                blocked[n] = ioManager->descriptors[n].blocked;
        }
        bool seen = false;
        // Starts at 1, the opposite of what is expected, so that only a real reading can make the
        // check pass.
        uint16_t ready = 1;
        uint16_t blocked[kOutputFunctions] = {};
    } snapshot;
    IO_Manager manager;
    ioManager = &manager;
    PrepareRun();
    StandInLauncher launcher({Ends(100, {1, 2, 3, 4})});
    messages.Script({ANSWER_CANCEL});
    CutLink link(*hw, block, program, launcher);
    link.SetHeat(&recorder);
    link.SetScreen(&snapshot);
    link.RunCutProgram();
    // The global must not point to the local manager after the test. It is cleared before the
    // first ASSERT of this test body, which could leave the test early.
    ioManager = nullptr;

    ASSERT_TRUE(snapshot.seen);
    EXPECT_EQ(snapshot.ready, 0);
    for (int n = 0; n < kOutputFunctions; ++n)
        EXPECT_EQ(snapshot.blocked[n], n == IO_FUNCTION_QUESTION_START ? 0 : 1) << "function " << n;
    EXPECT_EQ(manager.ready, 1);
    for (int n = 0; n < kOutputFunctions; ++n)
        EXPECT_EQ(manager.descriptors[n].blocked, 0) << "function " << n;
    // The question's end function ran last.
    EXPECT_EQ(manager.descriptors[IO_FUNCTION_QUESTION_END].active, 1);
    // The question's start function is no longer active once its end function has run, while the
    // program's end function, which ran before the question, still is.
    EXPECT_EQ(manager.descriptors[IO_FUNCTION_QUESTION_START].active, 0);
    EXPECT_EQ(manager.descriptors[IO_FUNCTION_PROGRAM_END].active, 1);
}

TEST_F(CutLinkTest, ThePaletteIsSetAgainAfterTheProgram) {
    uint8_t garbage[3] = {1, 2, 3};
    for (int i = 0; i < 16; ++i)
        GfxSetDacRegisters(paletteIndexMap[i], 1, garbage);
    PrepareRun();
    StandInLauncher launcher({Ends(0, {0, 0, 0, 0})});
    CutLink link(*hw, block, program, launcher);
    link.RunCutProgram();
    for (int i = 0; i < 16; ++i) {
        uint8_t rgb[3];
        GfxGetDacRegisters(paletteIndexMap[i], 1, rgb);
        // The DAC registers hold six bits for each colour, so the upper two bits of the stored
        // value are left out.
        EXPECT_EQ(rgb[0], paletteRgb[i].red & 0x3F) << "colour " << i;
        EXPECT_EQ(rgb[1], paletteRgb[i].green & 0x3F) << "colour " << i;
        EXPECT_EQ(rgb[2], paletteRgb[i].blue & 0x3F) << "colour " << i;
    }
}

} // namespace

namespace {
// A stand-in that leaves a reason beside the program before it ends with its code.
class ReasonLauncher : public StandInLauncher {
public:
    ReasonLauncher(int code, std::string reason, std::filesystem::path folder)
        : StandInLauncher({Ends(code, {0, 0, 0, 0})}), reason(std::move(reason)),
          folder(std::move(folder)) {}
    int StartAndWait(const std::string &path, const std::vector<std::string> &argv,
                     CutSharedBlock &block, const std::function<void()> &serve,
                     int &error) override {
        // The base class plays the run first. The reason is written only after the start, because
        // the link no longer shows one that was there before it.
        int code = StandInLauncher::StartAndWait(path, argv, block, serve, error);
        if (!reason.empty()) {
            // An EXPECT, because ASSERT returns without a value and cannot be used in a function
            // that returns int.
            EXPECT_TRUE(WriteCutEndReason(folder, reason));
        }
        return code;
    }
    std::string reason;
    std::filesystem::path folder;
};
} // namespace

// The reason the program left is shown with its code; a reason left by an earlier start is
// not, and then the code's own text stands in; lines are kept, any other control byte ends the
// reason.
TEST_F(CutLinkTest, TheReasonOfAFailedEndIsShownWithItsCode) {
    // The literals are split after \xE4 because the d that follows is a hex digit and would be
    // read as part of the escape. The length 17 of the last one is 13 characters of text, the
    // control byte and three more characters, and only the 13 are shown.
    struct Case {
        const char *name;
        std::string left; // by the program; empty: nothing
        const char *shown;
    } cases[] = {
        {"the program's reason",
         "Das Schnittprogramm ist besch\xE4"
         "digt (Fehler 3, Datensatz 2).",
         "126(4 Das Schnittprogramm ist besch\xE4"
         "digt (Fehler 3, Datensatz 2).) "},
        {"none: the code's text", "",
         "126(4 Das Schnittprogramm cut.dat fehlt oder ist besch\xE4"
         "digt,\noder der Wiederaufsetzpunkt passt nicht.) "},
        {"a control byte ends it", std::string("kaputt\nkaputt\x1b[2J", 17),
         "126(4 kaputt\nkaputt) "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.Reset();
        // In every case a reason from an earlier run is already there. The case that leaves none
        // must show the text of code 4 and not this one.
        EXPECT_TRUE(WriteCutEndReason(program.Directory(), "von einem fr\xFC"
                                                           "heren Lauf"));
        PrepareRun();
        ReasonLauncher launcher(4, c.left, program.Directory());
        CutLink link(*hw, block, program, launcher);
        link.SetHeat(&recorder);
        link.RunCutProgram();
        EXPECT_EQ(Messages(), c.shown);
    }
}

// Every code our external program ends with has a text, and so has an end by a signal; a code
// it never gives has none (the link then shows the code alone).
TEST(CutExitCodeText, EveryCodeOfOurProgramHasAText) {
    for (int code :
         {CUT_EXIT_DONE, CUT_EXIT_INTERRUPTED, CUT_EXIT_STOP_POINT, CUT_EXIT_INPUT_EVENT,
          CUT_EXIT_BAD_ARGUMENTS, CUT_EXIT_BAD_PROGRAM, CUT_EXIT_LOST_PROGRAM, CUT_EXIT_FAILED}) {
        EXPECT_FALSE(CutExitCodeText(code).empty()) << code;
    }
    EXPECT_EQ(CutExitCodeText(128 + 15), "Das Schneideprogramm wurde durch das Signal 15 beendet.");
    // 128 alone has no text, since a signal's code is 128 plus its number, as in 128 + 15 above.
    for (int code : {1, 2, 7, 99, 128, 250, 255})
        EXPECT_EQ(CutExitCodeText(code), "") << code;
}
