// Writing the cut program "cut.dat" through a temporary file.
#include "machine/cut_program.h"

#include <bit>
#include <cerrno>
#include <system_error>

#include "machine/cut_bytes.h"

using namespace cutbytes;

// Builds the cut program record by record in a temporary file and swaps it in under its final name
// once complete. Open starts a program, the writers append records, and Finish or Abandon ends it.
// A failed write is not reported by the writer; it is remembered and makes Finish refuse the
// program. With no file open, the heat writers act on the simulation, if one is set, while the
// other writers do nothing. The free functions at the end forward to this one program-wide object.
CutProgramFile cutProgram;

CutProgramFile::CutProgramFile(std::filesystem::path directory)
    : directory_(std::move(directory)) {}

CutProgramFile::~CutProgramFile() {
    Abandon();
}

CutFileError CutProgramFile::Open() {
    // A program still open is closed and its temporary file deleted first, so calling Open twice
    // neither leaks the handle nor mixes two programs.
    Abandon();
    shared_ = {};
    writeFailed_ = false;
    lastErrno_ = 0;
    // A temporary file left by an earlier failure is of no use; start afresh.
    std::error_code ignored;
    std::filesystem::remove(TempPath(), ignored);
    // The "x" mode refuses an existing file, so a leftover that could not be removed above ends in
    // CannotCreate instead of being overwritten.
    file_ = std::fopen(TempPath().c_str(), "wbx");
    if (file_ == nullptr) {
        lastErrno_ = errno;
        return CutFileError::CannotCreate;
    }
    return CutFileError::None;
}

void CutProgramFile::WriteBytes(const uint8_t *bytes, size_t size) {
    if (file_ == nullptr) return;
    // Only the first failure stores errno, so the message names the original cause; later records
    // are still attempted, but the flag stays set until the next Open.
    if (std::fwrite(bytes, 1, size, file_) != size && !writeFailed_) {
        writeFailed_ = true;
        lastErrno_ = errno;
    }
}

void CutProgramFile::WriteShared(uint8_t type) {
    PutU8(shared_.data(), CUT_AT_TYPE, type);
    WriteBytes(shared_.data(), shared_.size());
}

void CutProgramFile::WriteTimedShared(uint8_t type, uint32_t bytes1to4, uint16_t milliseconds) {
    PutU32(shared_.data(), CUT_AT_HEAT, bytes1to4);
    PutU16(shared_.data(), CUT_AT_TIME, milliseconds);
    WriteShared(type);
}

void CutProgramFile::WriteMoveRecord(const int32_t target[4], float rotaryValue, uint8_t flags,
                                     float speed) {
    if (file_ == nullptr) return;
    CutRecord r;
    r.type = CUT_MOVE;
    for (int i = 0; i < 4; ++i)
        r.target[i] = target[i];
    r.rotaryValue = rotaryValue;
    r.moveFlags = flags;
    r.speed = speed;
    const CutRecordBytes bytes = EncodeCutRecord(r);
    WriteBytes(bytes.data(), bytes.size());
}

void CutProgramFile::WriteHeatRecord(float heatValue, uint16_t hundredths) {
    if (file_ == nullptr) {
        // In a simulation the start wait only counts while estimating, converted to seconds (250
        // hundredths add 2.5); otherwise the heat is switched on and the wait is not passed on.
        if (simulation_ == nullptr) return;
        if (simulation_->EstimatingOnly())
            simulation_->AddEstimateSeconds(hundredths / 100.0f);
        else
            simulation_->HeatOn(heatValue);
        return;
    }
    // SplitWaitMs returns at least one piece, so pieces[0] exists even for a wait of 0. With 10000
    // hundredths the wait is 100000 ms: the heat record takes 65535 and one wait record the
    // remaining 34465.
    const std::vector<uint16_t> pieces = SplitWaitMs(WaitMsFromHundredths(hundredths));
    WriteTimedShared(CUT_HEAT_ON, std::bit_cast<uint32_t>(heatValue), pieces[0]);
    for (size_t i = 1; i < pieces.size(); ++i)
        WriteTimedShared(CUT_WAIT, 0, pieces[i]);
}

void CutProgramFile::WriteWaitRecord(uint32_t milliseconds) {
    if (file_ == nullptr) return;
    for (uint16_t piece : SplitWaitMs(milliseconds))
        WriteTimedShared(CUT_WAIT, 0, piece);
}

void CutProgramFile::WriteStopRecord() {
    if (file_ != nullptr) WriteShared(CUT_STOP);
}

void CutProgramFile::WriteHeatOffRecord() {
    if (file_ != nullptr)
        WriteShared(CUT_HEAT_OFF);
    else if (simulation_ != nullptr)
        simulation_->HeatOff();
}

CutFileError CutProgramFile::Finish() {
    if (file_ == nullptr) return CutFileError::NotOpen;
    // The external program must find the heat switched off at the end, whatever came before.
    WriteShared(CUT_HEAT_OFF);
    // Records may still sit in the stream's buffer, so a full disk can show up only here or at the
    // close; both results must be checked before the rename.
    const bool flushed = std::fflush(file_) == 0;
    if (!flushed && !writeFailed_) lastErrno_ = errno;
    const bool closed = std::fclose(file_) == 0;
    if (!closed && flushed && !writeFailed_) lastErrno_ = errno;
    // Cleared even if fclose failed, because the stream may not be used again after that call.
    file_ = nullptr;
    std::error_code ignored;
    if (writeFailed_ || !flushed || !closed) {
        std::filesystem::remove(TempPath(), ignored);
        return CutFileError::WriteFailed;
    }
    std::error_code renamed;
    // The rename comes last, after the close, so the final name only ever refers to a completely
    // written file.
    std::filesystem::rename(TempPath(), ProgramPath(), renamed);
    if (renamed) {
        lastErrno_ = renamed.value();
        std::filesystem::remove(TempPath(), ignored);
        return CutFileError::CannotReplace;
    }
    return CutFileError::None;
}

// Does nothing once Finish has run, since file_ is null by then; the destructor can therefore call
// it without touching a finished program.
void CutProgramFile::Abandon() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ignored;
    std::filesystem::remove(TempPath(), ignored);
}

void WriteHeatRecord(float heatValue, uint16_t hundredths) {
    cutProgram.WriteHeatRecord(heatValue, hundredths);
}
void WriteWaitRecord(uint32_t milliseconds) {
    cutProgram.WriteWaitRecord(milliseconds);
}
void WriteStopRecord() {
    cutProgram.WriteStopRecord();
}
void WriteHeatOffRecord() {
    cutProgram.WriteHeatOffRecord();
}
