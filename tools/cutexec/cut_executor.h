// The executor of our external cut program: runs the records of a cut program on the machine,
// talks to the program through the shared run block and the callback, and says how the run
// ended.
//
// Moves are straight lines of the four wire axes (and the rotary axis) to absolute step targets,
// stepped with a digital differential analyser: the axis with the most steps steps every tick
// of the move's schedule, the others when their accumulated share reaches a whole step, so all
// axes arrive together. The schedule takes the move's length on the longer tower side at the
// record's speed, scaled by the feed override of the run block (128 = 100 %; 0 holds the wire
// where it is until the override rises again). Between steps the executor looks for a stop
// (Esc, a watched input, a signal) and calls the program back at least every 100 ms of machine
// time, and after every heat change.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/cut_block_memory.h"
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

// A J8_HW for the link routines only (the executor never moves through the hardware object).
class ExecHw : public J8_HW {
public:
    explicit ExecHw(const MachineDevices &devices) : J8_HW(devices) {}
    bool MotionOk() override { return true; }
};

class CutExecutor {
public:
    CutExecutor(ExecHw &hw, CutBlockMemory &memory, CutSharedBlock &block);

    // Called before and after every callback: the machine is handed over there. After the call
    // false means the machine did not come back; the run then ends.
    void SetHandOver(std::function<void()> before, std::function<bool()> after) {
        beforeCall_ = std::move(before);
        afterCall_ = std::move(after);
    }
    // A source of operator keys (Esc ends the run); returns -1 when no key is waiting.
    void SetKeySource(std::function<int()> keys) { keys_ = std::move(keys); }

    // Runs the records from `first`; the return value is the exit code.
    int Run(const std::vector<CutRecord> &records, size_t first, float resumeHeat);

    // Where a continued run picks up again, and the heat it had there.
    size_t ResumeIndex() const { return resumeIndex_; }
    float ResumeHeat() const { return heat_; }

    // Switches the heat off: through the program when the callback works, and at the
    // controller in any case. Safe to call more than once.
    void HeatOffEverywhere();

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
bool LoadResumePoint(const std::string &path, const std::vector<uint8_t> &program,
                     ResumePoint &point);
