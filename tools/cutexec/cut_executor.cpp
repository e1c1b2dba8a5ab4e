// The record executor of our external cut program.
#include "tools/cutexec/cut_executor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "machine/cut_bytes.h"
#include "machine/cut_callback.h"
#include "machine/path_timing.h"
#include "machine/port_output.h"
#include "machine/shared_data.h"
#include "platform/pc/tick_clock.h"

// Steps a cut through its records and keeps what is needed to continue a stopped one. Run passes
// the records in order to Move, Wait and SetHeat, and the first result other than EXEC_DONE ends
// the run. Between steps those methods poll CheckStop for a stop and MaybeCallback for the regular
// callback. Callback is where the shared block is written, the machine handed over and the feed
// override read back. The functions at the end store the record index and heat value in a small
// file bound to one program by its size and checksum.
std::atomic<int> CutExecutor::stopSignal{0};

namespace {
constexpr uint64_t kCallbackTicks = kTicksPerSecond / 10; // at least every 100 ms
constexpr uint64_t kPulseTicks = 3;                       // step pulse the drives need
constexpr uint64_t kHoldTicks = kTicksPerSecond / 100;    // re-look while the override is 0
constexpr int kEsc = 0x1B;
constexpr uint16_t kOverrideFull = 128;

// Block order of the positions: XA YA XB YB, or XB YB XA YA when the sides are exchanged.
void PositionsToBlock(const int32_t machine[4], CutSharedBlock &block) {
    // With the sides exchanged, index (i + 2) % 4 takes machine axes 2, 3, 0, 1 in that order.
    bool swapped = block.abSwapped != 0;
    for (int i = 0; i < 4; ++i)
        block.positions[i] = machine[swapped ? (i + 2) % 4 : i];
}

// The watched bits of one input descriptor that are active now.
uint8_t ActiveInputs(PortBus &bus, const CutPortDescriptor &d) {
    // A descriptor without a port or mask reports nothing, and its port is not read.
    if (!d.port || !d.inputMask) return 0;
    uint8_t value = bus.In8(d.port);
    // A bit is active when it equals its bit in activeBits, so XOR gives 0 there and the
    // complement turns that into 1. With value 0101, activeBits 0100 and mask 0011 the result is
    // 0010: bit 1 is low and counts when low, bit 0 is high but also counts when low.
    return static_cast<uint8_t>(~(value ^ d.activeBits) & d.inputMask);
}
} // namespace

double MoveSeconds(const CutSharedBlock &block, uint16_t maxPathSpeed, const int32_t from[4],
                   const CutRecord &record) {
    PathTimeSettings settings;
    settings.stepsPerMmX = block.stepsPerUnit[0];
    settings.stepsPerMmY = block.stepsPerUnit[1];
    settings.faceDistanceA = block.faceDistanceA;
    settings.blockLength = block.blockLength;
    settings.wireGuideDistance = block.wireGuideDistance;
    settings.maxPathSpeed = maxPathSpeed;
    // A block without axis maxima sets no limit (65535 mm/min is the largest it can hold).
    settings.maxSpeedX = block.maxSpeedX ? block.maxSpeedX : 65535;
    settings.maxSpeedY = block.maxSpeedY ? block.maxSpeedY : 65535;
    // Written as a negated comparison so that a NaN is refused too. Move takes the 0.0 as the sign
    // to use the start-stop rate.
    if (!(settings.stepsPerMmX > 0.0f) || !(settings.stepsPerMmY > 0.0f)) return 0.0;
    const AxisSteps start = {from[0], from[1], from[2], from[3]};
    const AxisSteps target = {record.target[0], record.target[1], record.target[2],
                              record.target[3]};
    float speed = std::isfinite(record.speed) && record.speed > 0.0f ? record.speed : 0.0f;
    uint64_t ticks = PathPieceTicks(settings, start, target, speed, record.moveFlags);
    // The path time counts in kPitTicksPerSecond, while Move schedules in kTicksPerSecond; seconds
    // are the unit between the two.
    return static_cast<double>(ticks) / kPitTicksPerSecond;
}

// The maximum path speed must be copied here, because PublishPositions later overwrites
// currentSpeed with the speed of the running move. The three references are kept, so their objects
// must outlive the executor, and the block must be filled before this call.
CutExecutor::CutExecutor(ExecHw &hw, CutBlockMemory &memory, CutSharedBlock &block)
    : hw_(hw), memory_(memory), block_(block), maxPathSpeed_(block.currentSpeed) {
    MachinePositionsFromBlock(block_, position_);
    // The cast undoes the signed storage in PublishPositions: position 40000 is kept as -25536 and
    // reads back as 40000.
    rotary_ = static_cast<uint16_t>(block_.rotaryPosition);
    for (int i = 0; i < 4; ++i)
        sharedData.axisStepCounters[i].store(position_[i]);
}

void CutExecutor::PublishPositions() {
    PositionsToBlock(position_, block_);
    block_.rotaryPosition = static_cast<int16_t>(rotary_);
    block_.currentSpeed = speed_;
    block_.heatValue = heat_;
}

// The order matters: the block is stored before the machine is handed over, so the program sees
// current positions, heat and speed when it is called. The time is stamped before the call, so
// intervals run from the start of one callback to the start of the next.
int CutExecutor::Callback() {
    lastCallback_ = hw_.Clock().Now();
    PublishPositions();
    memory_.Store(block_);
    // Without a partner the block is still stored and the call counts as done, which lets the heat
    // be switched off after the program was lost.
    if (block_.callbackSegment == 0 || callbackLost_) return EXEC_DONE;
    if (beforeCall_) beforeCall_();
    int status = CallCutProgramCallback(block_.callbackSegment, callbackFunction_, answerBoundMs_,
                                        &stopSignal);
    if (status == CALLBACK_UNKNOWN_FUNCTION && callbackFunction_ == CALLBACK_UPDATE_LIVE) {
        // A program that sends no keep-alives: it is asked the old way from now on.
        callbackFunction_ = CALLBACK_UPDATE;
        status = CallCutProgramCallback(block_.callbackSegment, callbackFunction_, answerBoundMs_,
                                        &stopSignal);
    }
    if (status == CALLBACK_NO_ANSWER || status == CALLBACK_STOPPED) {
        // The program hangs with the machine in its hands, or a stop came while it did not
        // answer: take the machine back as far as it goes, so that the heat can be switched off
        // here, and ask the program nothing more.
        callbackLost_ = true;
        if (afterCall_) afterCall_();
        // This code makes main write a resume point; EXEC_LOST_PROGRAM does not.
        if (status == CALLBACK_STOPPED) return EXEC_INTERRUPTED;
        std::string bound = answerBoundMs_ % 1000 == 0
                                ? std::to_string(answerBoundMs_ / 1000) + " s"
                                : std::to_string(answerBoundMs_) + " ms";
        // The literal is split after the escape because the following c is a hex digit and would
        // be read as part of it.
        failure_ = "Das Programm hat " + bound +
                   " lang nicht auf einen R\xFC"
                   "ckruf\ngeantwortet. Die Heizung wurde abgeschaltet.";
        return EXEC_LOST_PROGRAM;
    }
    // The machine is taken back before a negative status is judged, so that the heat can still be
    // switched off here when the connection is gone.
    if (afterCall_ && !afterCall_()) {
        callbackLost_ = true;
        failure_ = "Die Maschine kam nach einem R\xFC"
                   "ckruf nicht zur\xFC"
                   "ck.";
        return EXEC_FAILED;
    }
    if (status < 0) {
        callbackLost_ = true;
        failure_ = "Die Verbindung zum Programm ist abgerissen.\nDie Heizung wurde abgeschaltet.";
        return EXEC_LOST_PROGRAM;
    }
    // The program may have written the block (the card descriptor's heat bit, the override).
    CutSharedBlock updated = block_;
    // Only these three fields are taken over; positions, speed and heat stay the executor's own.
    // If loading fails, the last values remain in force.
    if (memory_.Load(updated)) {
        block_.cardInputs = updated.cardInputs;
        block_.speedOverride = updated.speedOverride;
        block_.overrideScaleShown = updated.overrideScaleShown;
    }
    return EXEC_DONE;
}

int CutExecutor::MaybeCallback() {
    if (hw_.Clock().Now() - lastCallback_ < kCallbackTicks) return EXEC_DONE;
    return Callback();
}

int CutExecutor::CheckStop() {
    if (stopSignal.load()) return EXEC_INTERRUPTED;
    if (keys_) {
        // Reads until no key is waiting, so an Esc behind other keys is found at once. The other
        // keys are dropped.
        for (int key = keys_(); key >= 0; key = keys_())
            if (key == kEsc) return EXEC_INTERRUPTED;
    }
    // Status inputs fill the low byte and card inputs the high byte: status bit 0x08 with card bit
    // 0x01 gives 0x0108.
    uint16_t event = static_cast<uint16_t>(ActiveInputs(hw_.Bus(), block_.statusInputs) |
                                           (ActiveInputs(hw_.Bus(), block_.cardInputs) << 8));
    if (event) {
        block_.eventInput = event;
        return EXEC_INPUT_EVENT;
    }
    return EXEC_DONE;
}

// The heat value is recorded first because Callback publishes it: with a working callback the new
// value reaches the program that way, and nothing is sent to the controller here.
int CutExecutor::SetHeat(float heatValue) {
    heat_ = heatValue;
    if (block_.callbackSegment == 0 || callbackLost_) {
        // Nobody to ask: the heat is switched here.
        if (heatValue != 0.0f) {
            // The clamp keeps the conversion to a byte in range, and the fraction is cut off: heat
            // 2.5 with factor 50.5 is 126.25 and sends 126, while heat 6 with factor 50 is 300 and
            // sends 255.
            float scaled = std::clamp(heatValue * block_.currentFactor, 0.0f, 255.0f);
            hw_.SendHeatByte(static_cast<uint8_t>(scaled));
            hw_.SendCommand1(CONTROLLER_1);
        } else {
            hw_.HeatOffAtController();
        }
    }
    return Callback();
}

// Clears the value ResumeHeat returns, so a resume point must be saved before this call.
void CutExecutor::HeatOffEverywhere() {
    heat_ = 0.0f;
    speed_ = 0;
    // The machine is in our hands between callbacks: the wire goes cold here first, whether the
    // program answers the callback or not.
    hw_.HeatOffAtController();
    Callback();
    // The program held the machine during the callback, so the controller is told again now that
    // it is back.
    hw_.HeatOffAtController();
}

int CutExecutor::Wait(uint32_t milliseconds) {
    TickClock &clock = hw_.Clock();
    uint64_t end = clock.Now() + uint64_t{milliseconds} * kTicksPerSecond / 1000;
    while (clock.Now() < end) {
        if (int stop = CheckStop()) return stop;
        // Sleeps in slices of at most one callback interval, which bounds how late a stop is
        // noticed. Leaving out callback time, 250 ms becomes slices of 100, 100 and 50 ms.
        clock.WaitUntil(std::min(end, clock.Now() + kCallbackTicks));
        if (int lost = MaybeCallback()) return lost;
    }
    return EXEC_DONE;
}

int CutExecutor::Move(const CutRecord &record) {
    int32_t delta[5];
    for (int i = 0; i < 4; ++i)
        delta[i] = record.target[i] - position_[i];
    delta[4] = 0;
    // The modulus is used as a divisor below, so 0 must not get through.
    uint16_t modulus = sharedData.rotaryModulus ? sharedData.rotaryModulus : 1;
    if (record.moveFlags & MOVE_ROTARY) {
        int32_t target = static_cast<int32_t>(std::lround(record.rotaryValue)) % modulus;
        if (target < 0) target += modulus;
        // The difference is brought to within half a turn. With modulus 3600, going from 3500 to
        // 100 gives -3400, which becomes 200 steps forward. Exactly half a turn keeps its sign.
        delta[4] = target - rotary_;
        // The short way round.
        if (delta[4] > modulus / 2) delta[4] -= modulus;
        if (delta[4] < -modulus / 2) delta[4] += modulus;
    } else if (record.moveFlags & MOVE_ROTARY_SHARE) {
        // Here the value is a signed step count rather than a position, so it is not reduced to
        // the short way.
        delta[4] = static_cast<int32_t>(std::lround(record.rotaryValue));
    }
    int64_t steps = 0;
    for (int32_t d : delta)
        steps = std::max<int64_t>(steps, std::llabs(d));
    // Must come before the timing, which divides by the step count.
    if (steps == 0) return EXEC_DONE;

    double seconds = MoveSeconds(block_, maxPathSpeed_, position_, record);
    // A rotary-only move counts its steps at the start-stop rate, and no move steps faster
    // than 20,000 steps a second.
    uint16_t rate = block_.startStopRate[0] ? block_.startStopRate[0] : 500;
    if (seconds <= 0.0) seconds = static_cast<double>(steps) / rate;
    // Stretches the whole move, so the axes keep their proportions: 30,000 steps planned for 1
    // second take 1.5 seconds.
    seconds = std::max(seconds, static_cast<double>(steps) / 20000.0);
    double ticksPerStep = seconds * kTicksPerSecond / static_cast<double>(steps);
    bool given = std::isfinite(record.speed) && record.speed > 0.0f;
    float speed = given ? record.speed : static_cast<float>(maxPathSpeed_);
    speed_ = static_cast<uint16_t>(std::min(speed, 65535.0f));

    static constexpr uint16_t kStep[5] = {SIG_STEP_XA, SIG_STEP_YA, SIG_STEP_XB, SIG_STEP_YB,
                                          SIG_STEP_R};
    static constexpr uint16_t kDir[5] = {SIG_DIR_XA, SIG_DIR_YA, SIG_DIR_XB, SIG_DIR_YB, SIG_DIR_R};
    int64_t accumulator[5] = {};
    TickClock &clock = hw_.Clock();
    // The schedule is an absolute time with fractions, so rounding does not add up: at 10.4 ticks
    // a step the waits end 10, 20 and 31 ticks after the start.
    double due = static_cast<double>(clock.Now());
    for (int64_t n = 0; n < steps; ++n) {
        if (int stop = CheckStop()) return stop;
        // The override is read as the program left it at the last callback.
        uint16_t override = block_.speedOverride;
        // Only a callback brings in a new override, so the hold has to keep calling back. Leaving
        // the loop also guarantees a divisor other than 0 below.
        while (override == 0) {
            speed_ = 0;
            clock.Wait(kHoldTicks);
            if (int stop = CheckStop()) return stop;
            if (int lost = MaybeCallback()) return lost;
            override = block_.speedOverride;
            // Restarts the schedule, otherwise the steps missed during the hold would be made up
            // in a burst.
            due = static_cast<double>(clock.Now());
        }
        // An override of 64 doubles the time between steps, and 256 halves it.
        due += ticksPerStep * kOverrideFull / override;
        clock.WaitUntil(static_cast<uint64_t>(due));
        uint16_t signal = 0;
        for (int axis = 0; axis < 5; ++axis) {
            // With deltas 4 and -2 there are 4 ticks: the first axis steps on each, the second
            // reaches 4 on ticks 2 and 4 and steps backwards there. After the last tick each axis
            // has made exactly its own number of steps.
            accumulator[axis] += std::llabs(delta[axis]);
            if (accumulator[axis] >= steps) {
                accumulator[axis] -= steps;
                signal |= kStep[axis];
                if (delta[axis] < 0) signal |= kDir[axis];
            }
        }
        LptOutput(signal);
        clock.Wait(kPulseTicks);
        LptPulseEnd();
        CountSteps(signal);
        // Counted per pulse and before the next callback, so the published position matches the
        // steps given. A wire move stopped midway can be run again, since its delta is taken from
        // here to the absolute target.
        for (int axis = 0; axis < 4; ++axis) {
            if (signal & kStep[axis]) position_[axis] += (signal & kDir[axis]) ? -1 : 1;
        }
        if (signal & SIG_STEP_R) {
            rotary_ += (signal & SIG_DIR_R) ? -1 : 1;
            if (rotary_ < 0) rotary_ += modulus;
            if (rotary_ >= modulus) rotary_ -= modulus;
        }
        if (int lost = MaybeCallback()) return lost;
    }
    speed_ = 0;
    return EXEC_DONE;
}

// The opening callback comes before any heat or motion, so a program that does not answer ends the
// run there, and the first move already has the current override.
int CutExecutor::Run(const std::vector<CutRecord> &records, size_t first, float resumeHeat) {
    lastCallback_ = hw_.Clock().Now();
    if (int lost = Callback()) return lost;
    if (resumeHeat != 0.0f) {
        // Back into the cut: the wire must be hot again before it moves.
        if (int lost = SetHeat(resumeHeat)) return lost;
        // materialWait is in tenths of a second: 15 gives 1500 ms.
        if (int stop = Wait(uint32_t{block_.materialWait} * 100)) {
            resumeIndex_ = first;
            return stop;
        }
    }
    for (size_t i = first; i < records.size(); ++i) {
        // Set before the record runs, so by default a stopped record is run again on continuing.
        resumeIndex_ = i;
        const CutRecord &record = records[i];
        int result = EXEC_DONE;
        switch (record.type) {
        case CUT_MOVE:
            result = Move(record);
            break;
        case CUT_HEAT_ON:
            result = SetHeat(record.heatValue);
            if (result == EXEC_DONE) result = Wait(record.timeMs);
            // The heat-up wait is part of the record: an interrupted wait starts over.
            break;
        case CUT_WAIT:
            result = Wait(record.timeMs);
            // Unlike the heat-up wait, a plain wait that was cut short is not repeated.
            if (result != EXEC_DONE) resumeIndex_ = i + 1;
            break;
        case CUT_STOP:
            // Points past the stop record, or a continued run would stop at it again at once.
            resumeIndex_ = i + 1;
            return EXEC_STOP_POINT;
        case CUT_HEAT_OFF:
            result = SetHeat(0.0f);
            break;
        default:
            break;
        }
        if (result != EXEC_DONE) return result;
    }
    resumeIndex_ = records.size();
    return EXEC_DONE;
}

namespace {
constexpr char kResumeMagic[4] = {'J', '8', 'R', 'S'};

// The hash relies on unsigned 32-bit wrap-around. Changing it would make existing resume points
// count as belonging to another program.
uint32_t Fnv1a(const std::vector<uint8_t> &bytes) {
    uint32_t hash = 2166136261u;
    for (uint8_t b : bytes) {
        hash ^= b;
        hash *= 16777619u;
    }
    return hash;
}
} // namespace

bool SaveResumePoint(const std::string &path, const ResumePoint &point,
                     const std::vector<uint8_t> &program) {
    uint8_t bytes[kResumePointSize];
    std::memcpy(bytes, kResumeMagic, 4);
    cutbytes::PutU32(bytes, 4, point.index);
    cutbytes::PutF32(bytes, 8, point.heatValue);
    cutbytes::PutU32(bytes, 12, static_cast<uint32_t>(program.size()));
    cutbytes::PutU32(bytes, 16, Fnv1a(program));
    // Written under a second name and renamed only when complete, so a failed write leaves an
    // earlier resume point as it was.
    std::string temp = path + ".tmp";
    std::FILE *file = std::fopen(temp.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
    // Buffered bytes may be written only on closing, so an error here counts as a failed write.
    if (std::fclose(file) != 0) ok = false;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

ResumePointError ReadResumePoint(const std::string &path, const std::vector<uint8_t> &program,
                                 size_t recordCount, ResumePoint &point) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return ResumePointError::Missing;
    // One byte more than the format needs, so that a file that is too long shows up as 21 bytes
    // read instead of 20.
    uint8_t bytes[kResumePointSize + 1];
    size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (got != kResumePointSize || std::memcmp(bytes, kResumeMagic, 4) != 0)
        return ResumePointError::Missing;
    if (cutbytes::GetU32(bytes, 12) != program.size() ||
        cutbytes::GetU32(bytes, 16) != Fnv1a(program)) {
        return ResumePointError::Foreign;
    }
    // The values are handed out before they are checked, because ResumePointErrorText names them.
    // After Missing or Foreign the point is unchanged.
    point.index = cutbytes::GetU32(bytes, 4);
    point.heatValue = cutbytes::GetF32(bytes, 8);
    // An index equal to recordCount is valid: a run stopped in a final wait leaves it, and the
    // continued run then has no records left.
    if (point.index > recordCount) return ResumePointError::BadIndex;
    // False for a NaN too.
    if (!(point.heatValue >= 0.0f && point.heatValue <= kResumeHeatMax))
        return ResumePointError::BadHeat;
    return ResumePointError::None;
}

bool LoadResumePoint(const std::string &path, const std::vector<uint8_t> &program,
                     ResumePoint &point) {
    // No 32-bit index exceeds SIZE_MAX here, which switches the index check off.
    return ReadResumePoint(path, program, SIZE_MAX, point) == ResumePointError::None;
}

std::string ResumePointErrorText(ResumePointError error, const ResumePoint &point,
                                 size_t recordCount) {
    char text[200];
    switch (error) {
    case ResumePointError::None:
        return "";
    case ResumePointError::Missing:
        return "Der Wiederaufsetzpunkt cut.$$1 fehlt oder ist besch\xE4"
               "digt.";
    case ResumePointError::Foreign:
        return "Der Wiederaufsetzpunkt cut.$$1 geh\xF6"
               "rt zu einem anderen\nSchnittprogramm.";
    case ResumePointError::BadIndex:
        std::snprintf(text, sizeof text,
                      "Der Wiederaufsetzpunkt cut.$$1 nennt den Datensatz %u von %zu.",
                      static_cast<unsigned>(point.index), recordCount);
        return text;
    case ResumePointError::BadHeat:
        std::snprintf(text, sizeof text,
                      "Der Wiederaufsetzpunkt cut.$$1 nennt den Heizwert %g\n(erlaubt 0 bis %g).",
                      static_cast<double>(point.heatValue), static_cast<double>(kResumeHeatMax));
        return text;
    }
    return "";
}
