// The link to the external cut program: it finishes the cut program, starts the external
// program with the program file and the run block, serves its callbacks while it runs (heat,
// positions, the position display, the input polling), puts the machine and the screen back
// afterwards and acts on the exit code: done, interrupted (continue, restart or toggle the wire
// tensioner), stopped at a stop point (go on), not started, or failed with a code.
//
// The neighbours the link calls are reached through small interfaces so that the link works
// before they exist and tests can watch every call: the I/O manager (CutLinkIo), the screen,
// the drawing view and the position display (CutLinkScreen), the heat and the tensioner of the
// machine object (CutLinkHeat), and the starter of the external program (CutProgramLauncher).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "machine/cut_program.h"
#include "machine/cut_program_runner.h"
#include "machine/run_block.h"

class HW;

// Messages of the link.
constexpr int MSG_CUT_FILE_ERROR = 7;        // argument: the file name
constexpr int MSG_CUT_GO_ON = 51;            // stopped at a stop point: go on?
constexpr int MSG_CUT_INTERRUPTED = 56;      // interrupted: continue, restart or tensioner
constexpr int MSG_CUT_NOT_STARTED = 110;     // argument: an error number
constexpr int MSG_CUT_INPUT_EVENT = 120;     // argument: the text of the input that fired
constexpr int MSG_CUT_ENDED_WITH_CODE = 121; // argument: the exit code

// Answers of the link's questions.
constexpr int16_t ANSWER_GO_ON = 11000;
constexpr int16_t ANSWER_RESTART = 11002;
constexpr int16_t ANSWER_CONTINUE = 11005;
constexpr int16_t ANSWER_TOGGLE_TENSIONER = 11007;

// Exit codes of the external cut program.
enum : int {
    CUT_EXIT_NOT_STARTED = -1,
    CUT_EXIT_DONE = 0,
    CUT_EXIT_INTERRUPTED = 100, // Esc or a stop request
    CUT_EXIT_STOP_POINT = 200,  // a stop record: the operator decides whether to go on
    CUT_EXIT_INPUT_EVENT = 251, // a watched input fired; eventInput names it
    // Our external program's own failures.
    CUT_EXIT_BAD_ARGUMENTS = 3, // no usable run block or argument list
    CUT_EXIT_BAD_PROGRAM = 4,   // the cut program is missing or damaged, or no fit resume point
    CUT_EXIT_LOST_PROGRAM = 5,  // the program did not answer a callback, or the channel broke
    CUT_EXIT_FAILED = 6,        // an internal failure during the run
    // A program ended by a signal reports 128 plus the signal number.
    CUT_EXIT_SIGNAL_BASE = 128,
};

// Message of an exit code that comes with its reason: the code and the text.
constexpr int MSG_CUT_ENDED_WITH_REASON = 126;

// The text of an exit code of our external program (Latin-1, as the messages), for every code it
// ends with, and for an end by a signal; empty for a code it never gives.
std::string CutExitCodeText(int code);
// The external program leaves the reason of a failed end in this file beside the cut program:
// a short text (Latin-1, lines of at most 60 characters parted by line feeds, at most
// kCutEndReasonLength bytes). The link removes it before every start and shows it with the
// code.
inline constexpr const char *kCutEndReasonName = "cut.$$2";
constexpr size_t kCutEndReasonLength = 200;
// Writes the reason into the file in directory; false when it could not be written.
bool WriteCutEndReason(const std::filesystem::path &directory, const std::string &reason);
// The reason left in directory; empty when there is none.
std::string ReadCutEndReason(const std::filesystem::path &directory);

// Error numbers of message 110 when the link does not start the program itself.
enum : int {
    CUT_NOT_STARTED_MISSING = 2,    // "cut.dat" does not exist
    CUT_NOT_STARTED_DAMAGED = 13,   // "cut.dat" is incomplete or damaged
    CUT_NOT_STARTED_STALE = 998,    // "cut.dat" is older than this run's block
    CUT_NOT_STARTED_NO_BLOCK = 999, // the run block could not be shared
};

// I/O-manager output functions run around the external program and around the questions.
enum : int {
    IO_FUNCTION_PROGRAM_START = 2,
    IO_FUNCTION_PROGRAM_END = 3,
    IO_FUNCTION_TENSIONER_1 = 6,
    IO_FUNCTION_TENSIONER_2 = 7,
    IO_FUNCTION_QUESTION_START = 10,
    IO_FUNCTION_QUESTION_END = 11,
    IO_FUNCTION_ALL = -1,
};

// Section CUTPRG of the general settings: CMD and PAR, up to 80 characters each; empty means
// not set.
struct CutProgramSettings {
    std::string cutProgramCommand;
    std::string cutProgramParams;
};
// The two as the general settings file gave them.
CutProgramSettings CurrentCutProgramSettings();

inline constexpr const char *kDefaultCutProgram = "CUT.EXE";
inline constexpr const char *kDefaultCutArgument = "CUT.DAT";
constexpr size_t kCutSettingLength = 80;

// What is started: the program path, its one argument, and whether the run is made in text mode
// (a parameter string that begins with "-t": the argument is the rest of it).
struct CutProgramCall {
    std::string path;
    std::string argument;
    bool textMode = false;
};
CutProgramCall CutProgramCallFrom(const CutProgramSettings &settings);

// The I/O manager's part in a run. The base passes every call to the program's I/O manager
// and does nothing while there is none.
class CutLinkIo {
public:
    virtual ~CutLinkIo() = default;
    virtual void RunOutputFunction(int n);
    virtual void Block(int n);
    virtual void Unblock(int n);
    virtual void CheckInputs();
    // Text of the input event whose bits the external program reported; empty when none.
    virtual std::string InputEventText(uint16_t bits);
    virtual void SetReady(bool on);
};

// The screen, the drawing view and the position display around the run. The base does nothing.
class CutLinkScreen {
public:
    virtual ~CutLinkScreen() = default;
    virtual void SetVideoMode(int) {}   // 0 text, 4 graphics
    virtual void ShowOverrideScale() {} // the drawing window's speed-override scale
    virtual void HideOverrideScale() {}
    virtual void MouseRelease() {}
    virtual void MousePresent() {}
    virtual void MousePointer(int) {} // -1200 the ordinary pointer, -1221 back again
    virtual void PostRedisplay() {}   // a redisplay event at the end of the event queue
    // The 16 screen colours into their hardware registers again, one register per call.
    virtual void RestorePalette();
    // The two wire marks at mm positions relative to the zero point; bFirst draws mark B first.
    virtual void ShowWireMarks(float, float, float, float, bool) {}
    virtual void PositionDisplayUpdate() {}
    virtual void PositionDisplayPoll() {}
};

// Heat and wire tensioner of the machine object; the base calls the hardware object's own.
class CutLinkHeat {
public:
    virtual ~CutLinkHeat() = default;
    virtual void HeatOn(HW &hw, float heatValue);
    virtual void HeatOff(HW &hw);
    virtual bool IsTensionerOn(HW &hw);
    virtual void TensionerOn(HW &hw);
    virtual void TensionerOff(HW &hw);
};

// Starts the external program and waits for it. The steps follow the run: share the block,
// open the callback, start (as often as the run restarts), close the callback, unshare.
class CutProgramLauncher {
public:
    virtual ~CutProgramLauncher() = default;
    // Shares the block; the text tells the external program where to find it.
    virtual bool MapBlock(std::string &addressText) = 0;
    // Opens the callback; the two numbers go into the block. False: no callback.
    virtual bool OpenCallback(uint16_t &segment, uint16_t &offset) = 0;
    // Starts `path` with argv (argv[0] is the path again) and waits for its end, calling serve
    // for every callback with the block as the external program left it. The exit code, or
    // CUT_EXIT_NOT_STARTED with error set. The block holds the external program's last state.
    virtual int StartAndWait(const std::string &path, const std::vector<std::string> &argv,
                             CutSharedBlock &block, const std::function<void()> &serve,
                             int &error) = 0;
    virtual void CloseCallback(uint16_t segment, uint16_t offset) = 0;
    virtual void UnmapBlock() = 0;
};

// Why the program file is not fit to be started.
enum class CutProgramReadiness { Ready, Missing, Damaged, Stale };
// "cut.dat" in directory must exist, be a whole program that ends with the heat off, and be no
// older than the block's copy "cut.$$0" of this run.
CutProgramReadiness CheckCutProgramReady(const std::filesystem::path &directory);

class CutLink {
public:
    CutLink(HW &hw, CutSharedBlock &block, CutProgramFile &program, CutProgramLauncher &launcher);

    void SetIo(CutLinkIo *io) { io_ = io ? io : &noIo_; }
    void SetScreen(CutLinkScreen *screen) { screen_ = screen ? screen : &noScreen_; }
    void SetHeat(CutLinkHeat *heat) { heat_ = heat ? heat : &machineHeat_; }
    void SetSettings(const CutProgramSettings &settings) { settings_ = settings; }

    // Finishes and closes the program file, starts the external program, follows it and acts
    // on its exit code.
    void RunCutProgram();
    // One callback of the external program, with the block as it left it.
    void OnCutProgramCallback();

    // The exit codes of the starts of the last run, in order.
    const std::vector<int> &ExitCodes() const { return exitCodes_; }

private:
    enum class After { End, Again };
    After HandleExitCode(int code, int error);
    After AfterInterruption(int code);
    void AroundQuestionBegin();
    void AroundQuestionEnd();
    void ShowWithDance(int message, int argument);
    void TakePositionsFromBlock();
    void ShowMarks(bool bFirst);
    void EndRun(bool callbackOpen);

    HW &hw_;
    CutSharedBlock &block_;
    CutProgramFile &program_;
    CutProgramLauncher &launcher_;
    CutProgramSettings settings_;
    CutLinkIo noIo_;
    CutLinkScreen noScreen_;
    CutLinkHeat machineHeat_;
    CutLinkIo *io_ = &noIo_;
    CutLinkScreen *screen_ = &noScreen_;
    CutLinkHeat *heat_ = &machineHeat_;
    std::vector<int> exitCodes_;
};

// The answer of the last question of a run (shared with the cut run).
extern int16_t cutRunAnswer;

// The screen that the program's run shows itself on (null: none); start-up installs it.
extern CutLinkScreen *cutLinkScreen;

// The program's run: the machine object, the program-wide run block and cut program, and the
// external program started as a child process (sharing the simulated machine when the machine
// object drives one). Nothing happens without a machine object.
void RunCutProgram();

// The cut run's hand-over to the external program through this link; the shell installs it as
// the cut run's runner (cutRunState.runner, machine/run/cut_run.h; the run's stand-in stays the
// default for its own tests).
class ExternalCutProgramRunner : public CutProgramRunner {
public:
    void RunCutProgram() override { ::RunCutProgram(); }
};
extern ExternalCutProgramRunner externalCutProgramRunner;
