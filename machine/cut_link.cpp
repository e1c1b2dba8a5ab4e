// The external cut program link: the run around the external program and its callback.
#include "machine/cut_link.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "document/document_ui.h"
#include "document/globals.h"
#include "document/settings.h"
#include "machine/broadcast.h"
#include "machine/cut_launcher.h"
#include "machine/cut_record.h"
#include "machine/hw.h"
#include "machine/io_manager.h"
#include "machine/motion.h"
#include "machine/port_output.h"
#include "platform/gfx/palette.h"
#include "platform/pc/input_pump.h"
#include "platform/pc/ppdev_bus.h"
#include "platform/pc/sim_machine.h"

// Conducts a cut from the operator's side: checks that a prepared cut program is there, starts the
// external program, follows its heat, speed and positions, and asks what to do when it ends early.
// The free RunCutProgram chooses how the machine changes hands and builds a CutLink, whose
// RunCutProgram starts the program again until the cut is done or an answer ends it.
// OnCutProgramCallback does the work of each callback meanwhile. The run block ties both sides
// together: positions come back through it, and the run mode of the next start goes out in it.
ExternalCutProgramRunner externalCutProgramRunner;
CutLinkScreen *cutLinkScreen = nullptr;
// Holds the last answer to a question after a start; a run that ends without such a question
// leaves it as it was.
int16_t cutRunAnswer = 0;

namespace {
constexpr int kPointerOrdinary = -1200;
constexpr int kPointerBack = -1221;
constexpr int kVideoText = 0;
constexpr int kVideoGraphics = 4;
constexpr uint16_t kKeyEsc = 0x011B;  // BIOS scan << 8 | character
constexpr float kMaxHeatValue = 6.0f; // the hardware object holds heat values at 0 to 6

std::string Limited(const std::string &text) {
    return text.substr(0, kCutSettingLength);
}
} // namespace

// Both settings are cut to kCutSettingLength before they are looked at. A leading -t is taken off
// and asks for text mode: -t5 gives the argument 5 with textMode set, a plain 5 gives the same
// argument without it. Only an empty setting gets kDefaultCutArgument.
CutProgramCall CutProgramCallFrom(const CutProgramSettings &settings) {
    CutProgramCall call;
    std::string command = Limited(settings.cutProgramCommand);
    std::string params = Limited(settings.cutProgramParams);
    call.path = command.empty() ? kDefaultCutProgram : command;
    if (params.empty()) {
        call.argument = kDefaultCutArgument;
    } else if (params.compare(0, 2, "-t") == 0) {
        call.argument = params.substr(2);
        call.textMode = true;
    } else {
        call.argument = params;
    }
    return call;
}

CutProgramSettings CurrentCutProgramSettings() {
    CutProgramSettings settings;
    // strnlen stops at the end of the array, so a setting that fills it without a closing zero is
    // taken whole.
    settings.cutProgramCommand.assign(cutProgramCommand,
                                      strnlen(cutProgramCommand, sizeof cutProgramCommand));
    settings.cutProgramParams.assign(cutProgramParams,
                                     strnlen(cutProgramParams, sizeof cutProgramParams));
    return settings;
}

// Each of the 16 colours is written on its own, because paletteIndexMap may send neighbours to
// registers that do not follow each other.
void CutLinkScreen::RestorePalette() {
    for (int i = 0; i < 16; ++i) {
        const uint8_t rgb[3] = {paletteRgb[i].red, paletteRgb[i].green, paletteRgb[i].blue};
        GfxSetDacRegisters(paletteIndexMap[i], 1, rgb);
    }
}

// Without an ioManager the calls of this class do nothing, so a run needs no I/O setup.
void CutLinkIo::RunOutputFunction(int n) {
    if (ioManager) ioManager->RunOutputFunction(n);
}
void CutLinkIo::Block(int n) {
    if (ioManager) ioManager->Block(n);
}
void CutLinkIo::Unblock(int n) {
    if (ioManager) ioManager->Unblock(n);
}
void CutLinkIo::CheckInputs() {
    if (ioManager) ioManager->CheckInputs();
}
std::string CutLinkIo::InputEventText(uint16_t bits) {
    const char *text = ioManager ? ioManager->InputEventText(bits) : nullptr;
    // No text becomes an empty string, which the callers take to mean that no input event is to be
    // reported.
    return text ? text : "";
}
void CutLinkIo::SetReady(bool on) {
    if (ioManager) ioManager->ready = on ? 1 : 0;
}

void CutLinkHeat::HeatOn(HW &hw, float heatValue) {
    hw.HeatOn(heatValue, 0);
}
void CutLinkHeat::HeatOff(HW &hw) {
    hw.HeatOff();
}
bool CutLinkHeat::IsTensionerOn(HW &hw) {
    return hw.IsTensionerOn();
}
void CutLinkHeat::TensionerOn(HW &hw) {
    hw.TensionerOn();
}
void CutLinkHeat::TensionerOff(HW &hw) {
    hw.TensionerOff();
}

std::string CutExitCodeText(int code) {
    switch (code) {
    case CUT_EXIT_DONE:
        return "Der Schnitt ist fertig.";
    case CUT_EXIT_INTERRUPTED:
        return "Der Schnitt wurde angehalten (Esc oder Stopp).";
    case CUT_EXIT_STOP_POINT:
        return "Der Schnitt steht an einem Haltepunkt.";
    case CUT_EXIT_INPUT_EVENT:
        // The umlauts are single Latin-1 bytes. The literal is split after the escape, because a
        // following letter from a to f, like this b, would be read as a further hex digit.
        return "Ein \xFC"
               "berwachter Eingang hat angesprochen.";
    case CUT_EXIT_BAD_ARGUMENTS:
        return "Das Schneideprogramm wurde ohne g\xFC"
               "ltigen Laufblock\naufgerufen.";
    case CUT_EXIT_BAD_PROGRAM:
        return "Das Schnittprogramm cut.dat fehlt oder ist besch\xE4"
               "digt,\noder der Wiederaufsetzpunkt passt nicht.";
    case CUT_EXIT_LOST_PROGRAM:
        return "Das Programm hat auf einen R\xFC"
               "ckruf nicht geantwortet.\nDie Heizung wurde abgeschaltet.";
    case CUT_EXIT_FAILED:
        return "Interner Fehler des Schneideprogramms.\nDie Heizung wurde abgeschaltet.";
    default:
        break;
    }
    // Takes the base plus 1 to plus 64, the range of signal numbers on Linux. Other unknown codes
    // get the empty text, and HandleExitCode then shows the number alone.
    if (code > CUT_EXIT_SIGNAL_BASE && code < CUT_EXIT_SIGNAL_BASE + 65) {
        return "Das Schneideprogramm wurde durch das Signal " +
               std::to_string(code - CUT_EXIT_SIGNAL_BASE) + " beendet.";
    }
    return "";
}

bool WriteCutEndReason(const std::filesystem::path &directory, const std::string &reason) {
    std::string line = reason.substr(0, kCutEndReasonLength);
    std::string path = (directory / kCutEndReasonName).string();
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // The fputc stands before ok in the condition, so the line break is written even when the text
    // came out short.
    ok = std::fputc('\n', file) != EOF && ok;
    // The result of fclose counts as well, since buffered bytes may fail to be written only at
    // this point.
    return std::fclose(file) == 0 && ok;
}

std::string ReadCutEndReason(const std::filesystem::path &directory) {
    std::FILE *file = std::fopen((directory / kCutEndReasonName).string().c_str(), "rb");
    if (!file) return "";
    char buffer[kCutEndReasonLength + 1];
    // Reads as much as WriteCutEndReason keeps of a reason. A text of the full length leaves just
    // its line break unread, a shorter one brings it along and loses it below.
    size_t got = std::fread(buffer, 1, kCutEndReasonLength, file);
    std::fclose(file);
    std::string text(buffer, got);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    // Only printable text and line breaks reach the message: any other control byte ends it.
    auto shown = [](char c) {
        return c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    };
    size_t end = 0;
    while (end < text.size() && shown(text[end]))
        ++end;
    return text.substr(0, end);
}

// The checks go from cheap to thorough: the file must exist, be readable and decode as a whole
// before its age is compared. RunCutProgram shows a message of its own for each result but Ready.
CutProgramReadiness CheckCutProgramReady(const std::filesystem::path &directory) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path programPath = directory / kCutProgramName;
    if (!fs::is_regular_file(programPath, ec)) return CutProgramReadiness::Missing;
    std::FILE *file = std::fopen(programPath.string().c_str(), "rb");
    if (!file) return CutProgramReadiness::Missing;
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart,
    // and a program read in part must not count as complete.
    bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) return CutProgramReadiness::Damaged;
    if (ReadCutProgram(bytes.data(), bytes.size()).error != CutProgramError::None) {
        return CutProgramReadiness::Damaged;
    }
    // The block's copy is written when a run is prepared, before its program; a program older
    // than the copy belongs to an earlier run.
    fs::path copyPath = directory / kCutBlockCopyName;
    auto programTime = fs::last_write_time(programPath, ec);
    if (ec) return CutProgramReadiness::Missing;
    auto copyTime = fs::last_write_time(copyPath, ec);
    // A missing copy counts as stale too. Equal times pass, because both files may be written
    // within one step of the file system's clock.
    if (ec || programTime < copyTime) return CutProgramReadiness::Stale;
    return CutProgramReadiness::Ready;
}

CutLink::CutLink(HW &hw, CutSharedBlock &block, CutProgramFile &program,
                 CutProgramLauncher &launcher)
    : hw_(hw), block_(block), program_(program), launcher_(launcher),
      settings_(CurrentCutProgramSettings()) {}

// Makes the block's positions those of the machine object, overwriting what it held. This is
// needed at each callback and after the run, because the other process made the moves.
void CutLink::TakePositionsFromBlock() {
    int32_t positions[4];
    MachinePositionsFromBlock(block_, positions);
    for (int axis = 0; axis < 4; ++axis)
        hw_.position[axis] = positions[axis];
    hw_.rotaryPosition = static_cast<uint16_t>(block_.rotaryPosition);
}

// Turns step counts into lengths from the zero point: position 1500, zero point 500 and 100 steps
// per unit give 10. Axes 2 and 3 use the scales of axes 0 and 1, as only two are kept for the two
// wire ends. A scale of 0 gives 0 instead of a division by zero.
void CutLink::ShowMarks(bool bFirst) {
    auto mm = [](int32_t steps, int32_t zero, float perUnit) {
        return perUnit != 0.0f ? static_cast<float>(steps - zero) / perUnit : 0.0f;
    };
    float xa = mm(hw_.position[0], hw_.zeroPoint[0], hw_.stepsPerUnit[0]);
    float ya = mm(hw_.position[1], hw_.zeroPoint[1], hw_.stepsPerUnit[1]);
    float xb = mm(hw_.position[2], hw_.zeroPoint[2], hw_.stepsPerUnit[0]);
    float yb = mm(hw_.position[3], hw_.zeroPoint[3], hw_.stepsPerUnit[1]);
    screen_->ShowWireMarks(xa, ya, xb, yb, bFirst);
}

// Blocks every function and then frees the question-start function alone, so that it can run while
// the rest stay blocked. The ready state is taken away last. Each call needs the closing steps
// afterwards, from AroundQuestionEnd or written out as in EndRun.
void CutLink::AroundQuestionBegin() {
    io_->Block(IO_FUNCTION_ALL);
    io_->Unblock(IO_FUNCTION_QUESTION_START);
    io_->RunOutputFunction(IO_FUNCTION_QUESTION_START);
    io_->SetReady(false);
}

void CutLink::AroundQuestionEnd() {
    io_->SetReady(true);
    io_->RunOutputFunction(IO_FUNCTION_QUESTION_END);
    io_->Unblock(IO_FUNCTION_ALL);
}

void CutLink::ShowWithDance(int message, int argument) {
    AroundQuestionBegin();
    ReportMessage(message, argument);
    AroundQuestionEnd();
}

void CutLink::OnCutProgramCallback() {
    // The wire trace is switched off for the length of the callback; the saved options come back
    // at the end, so the operator's choice outlasts it.
    uint16_t savedOptions = basicOptions;
    basicOptions = static_cast<uint16_t>(basicOptions & ~OPT_TRACE_WIRE);
    // The external program repeats its heat request at every call, many times a second. The
    // controller only hears about a change: a heat already on at this value, or already off,
    // is left alone (the heat-off after the program's end is always sent).
    if (block_.heatValue != 0.0f) {
        // Compared in clamped form, because the machine holds the clamped value: a request of 7.0
        // is held as 6.0, and a comparison with 7.0 would send the heat again at every callback.
        float wanted = std::clamp(block_.heatValue, 0.0f, kMaxHeatValue);
        if (!RunStateHas(RUN_HEAT_ON) || hw_.heatValueOn != wanted) {
            heat_->HeatOn(hw_, block_.heatValue);
        }
        screen_->PositionDisplayPoll();
        // Bit 0 of the state tells the child whether heat is asked for. The block is stored again
        // after the callback, so the child sees the change with its answer.
        block_.cardInputs.state |= 0x01;
        block_.cardInputs.activeBits |= 0x01;
    } else {
        block_.cardInputs.state &= static_cast<uint8_t>(~0x01);
        if (RunStateHas(RUN_HEAT_ON)) heat_->HeatOff(hw_);
        screen_->PositionDisplayPoll();
    }
    hw_.liveSpeed = block_.currentSpeed;
    TakePositionsFromBlock();
    screen_->PositionDisplayUpdate();
    io_->CheckInputs();
    basicOptions = savedOptions;
}

void CutLink::RunCutProgram() {
    exitCodes_.clear();
    // An open program file has to be finished before the readiness check below, which reads it
    // from disk.
    if (program_.IsOpen() && program_.Finish() != CutFileError::None) {
        // An older program may still lie there; it must not run in place of this one.
        std::string name = program_.ProgramPath().string();
        AroundQuestionBegin();
        ReportMessage(MSG_CUT_FILE_ERROR, name.c_str());
        AroundQuestionEnd();
        return;
    }
    // Done before anything is mapped or opened, so these returns leave nothing to release.
    switch (CheckCutProgramReady(program_.Directory())) {
    case CutProgramReadiness::Ready:
        break;
    case CutProgramReadiness::Missing:
        ShowWithDance(MSG_CUT_NOT_STARTED, CUT_NOT_STARTED_MISSING);
        return;
    case CutProgramReadiness::Damaged:
        ShowWithDance(MSG_CUT_NOT_STARTED, CUT_NOT_STARTED_DAMAGED);
        return;
    case CutProgramReadiness::Stale:
        ShowWithDance(MSG_CUT_NOT_STARTED, CUT_NOT_STARTED_STALE);
        return;
    }

    std::string addressText;
    if (!launcher_.MapBlock(addressText)) {
        ShowWithDance(MSG_CUT_NOT_STARTED, CUT_NOT_STARTED_NO_BLOCK);
        return;
    }
    CutProgramCall call = CutProgramCallFrom(settings_);
    uint16_t segment = 0, offset = 0;
    // The cut also runs without a callback channel. A segment of 0 marks that case, and no heat,
    // speed or position reaches the screen until the end.
    if (!launcher_.OpenCallback(segment, offset)) segment = offset = 0;
    block_.callbackSegment = segment;
    block_.callbackOffset = offset;
    bool callbackOpen = segment != 0;
    // The block hands the maximum path speed over in currentSpeed, which the external program
    // overwrites with its live speed: every start gets the maximum again.
    const uint16_t maxPathSpeed = block_.currentSpeed;

    for (;;) {
        block_.currentSpeed = maxPathSpeed;
        // At the first start these are the prepared positions; at a further one they are where the
        // last start left off, as StartAndWait has copied the child's last valid block into
        // block_.
        TakePositionsFromBlock();
        hw_.EnableDrives();
        hw_.SyncControllerMode();
        io_->RunOutputFunction(IO_FUNCTION_PROGRAM_START);
        BroadcastPositionChange();
        ShowMarks(false);
        if (call.textMode) screen_->SetVideoMode(kVideoText);
        screen_->ShowOverrideScale();
        screen_->MouseRelease();

        // A reason left by an earlier start is not this start's.
        std::error_code ignored;
        // Otherwise HandleExitCode could show an old reason for a program that ended without
        // writing one.
        std::filesystem::remove(program_.Directory() / kCutEndReasonName, ignored);
        int error = 0;
        // The child sees the command as it was set, even if the launcher starts another path for
        // it. The address text is what MapBlock gave for finding the block.
        std::vector<std::string> argv = {call.path, call.argument, addressText};
        int code = launcher_.StartAndWait(
            call.path, argv, block_, [this] { OnCutProgramCallback(); }, error);
        exitCodes_.push_back(code);

        screen_->MousePresent();
        screen_->HideOverrideScale();
        if (call.textMode) {
            screen_->SetVideoMode(kVideoGraphics);
            screen_->PostRedisplay();
        }
        // Needed in graphics mode as well, since the child may have changed the colours in either
        // mode.
        screen_->RestorePalette();
        // The external program is gone: whatever it did or failed to do, the wire is not left
        // hot behind the operator's back.
        if (code != CUT_EXIT_NOT_STARTED) heat_->HeatOff(hw_);
        EndMotion(hw_, 0);
        SyncDosTimeFromRtc();
        io_->RunOutputFunction(IO_FUNCTION_PROGRAM_END);

        if (code == CUT_EXIT_DONE) break;
        // HandleExitCode leaves the outputs in their question state. Another start closes it with
        // the steps below; an end leaves that to EndRun.
        if (HandleExitCode(code, error) == After::End) break;
        // Continue or restart.
        io_->SetReady(true);
        io_->RunOutputFunction(IO_FUNCTION_QUESTION_END);
        io_->Unblock(IO_FUNCTION_ALL);
    }
    EndRun(callbackOpen);
}

// Names the input that stopped the cut, if there was one, and then asks how to go on. Again is
// returned only with the run mode set in the block for the next start; an answer that is neither
// continue nor restart ends the run.
CutLink::After CutLink::AfterInterruption(int code) {
    screen_->MousePointer(kPointerOrdinary);
    if (code == CUT_EXIT_INPUT_EVENT) {
        std::string text = io_->InputEventText(block_.eventInput);
        if (!text.empty()) {
            ReportMessage(MSG_CUT_INPUT_EVENT, text.c_str());
        } else {
            ReportMessage(MSG_CUT_ENDED_WITH_CODE, code);
        }
    }
    cutRunAnswer = ReportMessage(MSG_CUT_INTERRUPTED);
    // Switching the tensioner decides nothing about the cut, so the same question comes again
    // after it. The tensioner functions were blocked with all others for the question and are
    // freed just for the switch.
    while (cutRunAnswer == ANSWER_TOGGLE_TENSIONER) {
        io_->SetReady(true);
        io_->Unblock(IO_FUNCTION_TENSIONER_1);
        io_->Unblock(IO_FUNCTION_TENSIONER_2);
        if (heat_->IsTensionerOn(hw_)) {
            heat_->TensionerOff(hw_);
        } else {
            heat_->TensionerOn(hw_);
        }
        io_->Block(IO_FUNCTION_TENSIONER_1);
        io_->Block(IO_FUNCTION_TENSIONER_2);
        io_->SetReady(false);
        cutRunAnswer = ReportMessage(MSG_CUT_INTERRUPTED);
    }
    screen_->MousePointer(kPointerBack);
    if (cutRunAnswer == ANSWER_CONTINUE) {
        block_.runMode = RUN_MODE_CONTINUE;
        // The field is the reverse of the option: with OPT_TRACE_WIRE set it becomes 0. A restart
        // sets it to 1 whatever the option says.
        block_.noWireTrace = (basicOptions & OPT_TRACE_WIRE) ? 0 : 1;
    } else if (cutRunAnswer == ANSWER_RESTART) {
        block_.noWireTrace = 1;
        block_.runMode = RUN_MODE_RESTART;
    } else {
        return After::End;
    }
    // A copy that cannot be written is skipped; the block in memory is what the program reads.
    WriteCutBlockCopy(block_, program_.Directory());
    return After::Again;
}

CutLink::After CutLink::HandleExitCode(int code, int error) {
    // Opens the question state for all codes and does not close it on any path; the caller must do
    // that for both results.
    AroundQuestionBegin();
    switch (code) {
    case CUT_EXIT_INTERRUPTED:
    case CUT_EXIT_INPUT_EVENT:
        return AfterInterruption(code);
    case CUT_EXIT_STOP_POINT:
        screen_->MousePointer(kPointerOrdinary);
        cutRunAnswer = ReportMessage(MSG_CUT_GO_ON);
        screen_->MousePointer(kPointerBack);
        // Only the go-on answer continues the cut. The child's state is still in the block, so the
        // run mode is all that has to change.
        if (cutRunAnswer != ANSWER_GO_ON) return After::End;
        block_.runMode = RUN_MODE_CONTINUE;
        return After::Again;
    case CUT_EXIT_NOT_STARTED:
        // Here the message carries the system's error number from the launcher instead of one of
        // the CUT_NOT_STARTED reasons.
        ReportMessage(MSG_CUT_NOT_STARTED, error);
        return After::End;
    default: {
        // An input event recorded in the block explains the end better than the code, so it is
        // shown first and alone.
        std::string text = io_->InputEventText(block_.eventInput);
        if (!text.empty()) {
            ReportMessage(MSG_CUT_INPUT_EVENT, text.c_str());
            return After::End;
        }
        // The reason the program left, else the text of its code; a code without either is
        // shown alone.
        std::string reason = ReadCutEndReason(program_.Directory());
        if (reason.empty()) reason = CutExitCodeText(code);
        if (!reason.empty()) {
            ReportMessage(MSG_CUT_ENDED_WITH_REASON, code, reason.c_str());
        } else {
            ReportMessage(MSG_CUT_ENDED_WITH_CODE, code);
        }
        return After::End;
    }
    }
}

// Closes the question state, releases what the launcher holds and brings the program's own
// positions up to date. It runs once after the last start, also after a finished cut, when no
// question was open.
void CutLink::EndRun(bool callbackOpen) {
    io_->SetReady(true);
    io_->RunOutputFunction(IO_FUNCTION_QUESTION_END);
    io_->Unblock(IO_FUNCTION_ALL);
    // callbackOpen is remembered from the start, because the block has been through the child and
    // its segment may have changed. The numbers are cleared only after the call that passes them
    // on.
    if (callbackOpen || block_.callbackSegment != 0) {
        launcher_.CloseCallback(block_.callbackSegment, block_.callbackOffset);
    }
    block_.callbackSegment = 0;
    block_.callbackOffset = 0;
    launcher_.UnmapBlock();
    // Works after the unmapping, since block_ is the program's own copy and not the shared memory.
    TakePositionsFromBlock();
    // The step counters count from here on for the program's own moves.
    for (int axis = 0; axis < 4; ++axis)
        sharedData.axisStepCounters[axis].store(hw_.position[axis]);
    sharedData.rotaryStepCounter.store(hw_.rotaryPosition);
    screen_->MousePointer(kPointerBack);
    ShowMarks(true);
    BroadcastPositionChange();
}

// Does nothing without a machine object. The launcher is static and keeps its hand-over, stop
// request and observer from one run to the next, so each call sets all three anew, and every
// branch below replaces or clears the hand-over.
void RunCutProgram() {
    if (!machineObject) return;
    static ProcessCutLauncher launcher;
    // The machine goes to the child and back: the simulated one through a state file of this
    // process, real printer ports by closing and opening them again.
    auto *sim = dynamic_cast<SimMachine *>(&machineObject->Bus());
    auto *ports = dynamic_cast<PpdevPortBus *>(&machineObject->Bus());
    std::filesystem::path state;
    if (sim) {
        std::error_code ec;
        // The process id keeps the state files of two running programs apart. If no temporary
        // folder is found, the path stays empty and the file goes to the working directory.
        state = std::filesystem::temp_directory_path(ec) /
                ("j8cut-sim-" + std::to_string(getpid()) + ".state");
        launcher.ShareSimulatedMachine(sim, state.string());
    } else if (ports) {
        const char *choice = std::getenv("J8CUT_MACHINE");
        bool simulated = false;
        std::vector<std::string> paths;
        // The ports can be opened again only by their paths, which are read from the same
        // variable. Without a choice that names real ports there is no hand-over and the bus stays
        // open during the run.
        if (choice && ParseMachineChoice(choice, simulated, paths) && !simulated) {
            launcher.SharePrinterPorts(ports, paths);
        } else {
            launcher.SharePrinterPorts(nullptr, {});
        }
    } else {
        launcher.ShareSimulatedMachine(nullptr, "");
    }
    // The screen's keys still reach this program while the external one runs: Esc stops it.
    launcher.SetStopRequest([] {
        PollInput();
        // Takes keys off the queue up to and including Esc. Other keys before it are dropped, and
        // those typed after it stay waiting for the program.
        while (uint16_t key = BiosKeyWaiting()) {
            BiosReadKey();
            if (key == kKeyEsc) return true;
        }
        return false;
    });
    // The external program calls back at least every tenth of a second of its machine time.
    // On a virtual clock the program's time goes on by that much with every callback, so that
    // the screen's virtual time (the headless screen's input script) passes during the run.
    launcher.SetCallbackObserver([] {
        if (machineObject && machineObject->Clock().IsVirtual())
            machineObject->Clock().Wait(kTicksPerSecond / 10);
    });
    CutLink link(*machineObject, cutSharedBlock, cutProgram, launcher);
    link.SetScreen(cutLinkScreen);
    link.RunCutProgram();
    if (sim) {
        std::error_code ignored;
        // Removed after every simulated run, however it ended; a file that was not written is no
        // error here.
        std::filesystem::remove(state, ignored);
    }
}
