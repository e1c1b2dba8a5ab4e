// The executor of our external cut program: runs the records of a cut program on the machine,
// talks to the program through the shared run block and the callback, and says how the run
// ended.
//
// Moves are straight lines of the four wire axes (and the rotary axis) to absolute step targets,
// stepped with a digital differential analyser: the axis with the most steps steps every tick
// of the move's schedule, the others when their accumulated share reaches a whole step, so all
// axes arrive together. A move of the wire axes takes the time the program's path time gives it
// (PathPieceTicks): a speed meant at the block faces (flag MOVE_AT_FACES) is raised for the
// towers so that the face with the longer way moves at the record's speed, never above the
// program's maximum path speed (the run block's currentSpeed as the program handed it over, read
// before the first move), and no axis above its maximum speed. The schedule is scaled by the
// feed override of the run block (128 = 100 %; 0 holds the wire where it is until the override
// rises again). Between steps the executor looks for a stop (Esc, a watched input, a signal) and
// calls the program back at least every 100 ms of machine time, and after every heat change.
//
// While a callback is served the program is never silent for longer than kCallbackSilenceBoundMs
// of wall-clock time: it answers, or it sends a keep-alive while a long callback (an output
// function with its relay times) runs. A program that falls silent for that long hangs (or was
// stopped), and the executor switches the heat off at the controller itself and ends with
// EXEC_LOST_PROGRAM. A stop (a signal) ends the wait for an answer at once: a program that
// does not answer within kStopGraceMs is not waited for.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/cut_block_memory.h"
#include "machine/cut_callback.h"
#include "machine/cut_record.h"
#include "machine/j8_hw.h"

// Exit codes; the program acts on 0, 100, 200 and 251 and reports any other.
enum : int {
    EXEC_DONE = 0,
    EXEC_INTERRUPTED = 100,
    EXEC_STOP_POINT = 200,
    EXEC_INPUT_EVENT = 251,
    EXEC_BAD_ARGUMENTS = 3, // no usable run block or argument list
    EXEC_BAD_PROGRAM = 4,   // the cut program is missing, damaged or has no resume point
    EXEC_LOST_PROGRAM = 5,  // the callback failed: the program is gone
    EXEC_FAILED = 6,        // an internal failure during the run
};

// How long the program may be silent during a callback before the executor takes it for lost.
constexpr int64_t kCallbackSilenceBoundMs = 10 * 1000;

// A J8_HW for the link routines only (the executor never moves through the hardware object).
class ExecHw : public J8_HW {
public:
    explicit ExecHw(const MachineDevices &devices) : J8_HW(devices) {}
    bool MotionOk() override { return true; }
};

// The seconds a move record from `from` takes at 100 % feed override, as the program's path
// time counts it; 0 when the wire axes do not move or the block gives no steps per mm.
double MoveSeconds(const CutSharedBlock &block, uint16_t maxPathSpeed, const int32_t from[4],
                   const CutRecord &record);

class CutExecutor {
public:
    CutExecutor(ExecHw &hw, CutBlockMemory &memory, CutSharedBlock &block);

    // Called before and after every callback: the machine is handed over there. After the call
    // false means the machine did not come back; the run then ends.
    void SetHandOver(std::function<void()> before, std::function<bool()> after) {
        beforeCall_ = std::move(before);
        afterCall_ = std::move(after);
    }
    // A shorter bound of the silence during a callback than kCallbackSilenceBoundMs (a longer
    // one is not taken).
    void SetAnswerBound(int64_t milliseconds) {
        if (milliseconds >= 0 && milliseconds < answerBoundMs_) answerBoundMs_ = milliseconds;
    }
    int64_t AnswerBound() const { return answerBoundMs_; }
    // A source of operator keys (Esc ends the run); returns -1 when no key is waiting.
    void SetKeySource(std::function<int()> keys) { keys_ = std::move(keys); }

    // Runs the records from `first`; the return value is the exit code.
    int Run(const std::vector<CutRecord> &records, size_t first, float resumeHeat);

    // Where a continued run picks up again, and the heat it had there.
    size_t ResumeIndex() const { return resumeIndex_; }
    float ResumeHeat() const { return heat_; }

    // Switches the heat off: at the controller, through the program when the callback works,
    // and at the controller once more. Safe to call more than once.
    void HeatOffEverywhere();
    // Why the run failed (Latin-1, for the operator); empty when it did not.
    const std::string &FailureReason() const { return failure_; }

    static std::atomic<int> stopSignal; // set by the signal handler

private:
    int Move(const CutRecord &record);
    int Wait(uint32_t milliseconds);
    int SetHeat(float heatValue);
    int CheckStop();
    int Callback();
    int MaybeCallback();
    void PublishPositions();

    ExecHw &hw_;
    CutBlockMemory &memory_;
    CutSharedBlock &block_;
    std::function<void()> beforeCall_;
    std::function<bool()> afterCall_;
    std::function<int()> keys_;
    int32_t position_[4] = {};
    int32_t rotary_ = 0;
    float heat_ = 0.0f;
    uint16_t speed_ = 0;
    uint64_t lastCallback_ = 0;
    size_t resumeIndex_ = 0;
    bool callbackLost_ = false;
    int64_t answerBoundMs_ = kCallbackSilenceBoundMs;
    uint16_t callbackFunction_ = CALLBACK_UPDATE_LIVE; // CALLBACK_UPDATE for an older program
    std::string failure_;
    uint16_t maxPathSpeed_ = 0; // mm/min, as the program handed it over
};

// The resume point a stopped run leaves beside its program ("cut.$$1"): which record the run
// goes on with and the heat value it had. It belongs to one program: the size and a checksum of
// the program's bytes are kept with it, so a resume point never applies to another program.
//   "J8RS", u32 record index, f32 heat value, u32 program size, u32 FNV-1a of the program
struct ResumePoint {
    uint32_t index = 0;
    float heatValue = 0.0f;
};
constexpr size_t kResumePointSize = 20;
bool SaveResumePoint(const std::string &path, const ResumePoint &point,
                     const std::vector<uint8_t> &program);
// Why a resume point was refused.
enum class ResumePointError {
    None,
    Missing,  // no file, or not a resume point
    Foreign,  // it belongs to another program
    BadIndex, // a record index beyond the program's records
    BadHeat,  // a heat value out of 0 to kResumeHeatMax (or not a number)
};
constexpr float kResumeHeatMax = 6.0f; // the highest heat value a cut program holds
// Reads the resume point and checks every value: the program it belongs to, the record index
// against the program's recordCount records, the heat value against its range.
ResumePointError ReadResumePoint(const std::string &path, const std::vector<uint8_t> &program,
                                 size_t recordCount, ResumePoint &point);
// The same without the record count (the index is not checked); false when refused.
bool LoadResumePoint(const std::string &path, const std::vector<uint8_t> &program,
                     ResumePoint &point);
// The operator's text for a refused resume point (Latin-1).
std::string ResumePointErrorText(ResumePointError error, const ResumePoint &point,
                                 size_t recordCount);
