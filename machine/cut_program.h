// Writing the cut program "cut.dat" that our external cut program executes.
//
// The program is written to a temporary file beside it and takes the name "cut.dat" only when
// it is complete, so a failed run never leaves a half-written program behind and the external
// program never starts on an old one. The heat, wait, stop and heat-off records share one
// 26-byte buffer: each writer sets the type byte (heat and wait also bytes 1 to 6) and writes
// all 26 bytes, so the bytes a type leaves unused repeat the last heat or wait record. Move
// records are built on their own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "machine/cut_record.h"

// File names in the program's working directory.
inline constexpr const char *kCutProgramName = "cut.dat";
inline constexpr const char *kCutProgramTempName = "cut.tmp";

// Why the cut program could not be written; the numbers go into the operator's message.
enum class CutFileError {
    None = 0,
    CannotCreate = 1,  // the temporary file could not be created
    WriteFailed = 2,   // a record could not be written or the file not closed
    CannotReplace = 3, // the finished program could not take the name "cut.dat"
    NotOpen = 4,       // no program is being written
};

// What the record writers do instead of writing while a simulation runs (no file open).
// The machine object implements it.
class CutSimulation {
public:
    virtual ~CutSimulation() = default;
    // True while the run only estimates its duration.
    virtual bool EstimatingOnly() const = 0;
    virtual void AddEstimateSeconds(float seconds) = 0;
    virtual void HeatOn(float heatValue) = 0;
    virtual void HeatOff() = 0;
};

class CutProgramFile {
public:
    explicit CutProgramFile(std::filesystem::path directory = ".");
    ~CutProgramFile();
    CutProgramFile(const CutProgramFile &) = delete;
    CutProgramFile &operator=(const CutProgramFile &) = delete;

    // Starts a new program in the temporary file; the shared record buffer starts out zero.
    CutFileError Open();
    bool IsOpen() const { return file_ != nullptr; }

    // Writers. Without an open file they write nothing (see CutSimulation for heat).
    void WriteMoveRecord(const int32_t target[4], float rotaryValue, uint8_t flags, float speed);
    // Heat value and the element's start wait in hundredths of a second. A wait that does not
    // fit one record continues in wait records.
    void WriteHeatRecord(float heatValue, uint16_t hundredths);
    // A wait of any length, split over as many records as it needs.
    void WriteWaitRecord(uint32_t milliseconds);
    void WriteStopRecord();
    void WriteHeatOffRecord();

    // Ends the program with a heat-off record, closes it and gives it its name. On any failure
    // the temporary file is removed, an earlier "cut.dat" stays as it was and the run must not
    // start the external program.
    CutFileError Finish();
    // Drops an unfinished program.
    void Abandon();

    // errno of the last failure, for the message.
    int LastErrno() const { return lastErrno_; }
    const CutRecordBytes &SharedBuffer() const { return shared_; }
    std::filesystem::path ProgramPath() const { return directory_ / kCutProgramName; }
    std::filesystem::path TempPath() const { return directory_ / kCutProgramTempName; }
    const std::filesystem::path &Directory() const { return directory_; }

    void SetSimulation(CutSimulation *simulation) { simulation_ = simulation; }

private:
    void WriteShared(uint8_t type);
    void WriteBytes(const uint8_t *bytes, size_t size);
    void WriteTimedShared(uint8_t type, uint32_t bytes1to4, uint16_t milliseconds);

    std::filesystem::path directory_;
    std::FILE *file_ = nullptr;
    bool writeFailed_ = false;
    int lastErrno_ = 0;
    CutRecordBytes shared_{};
    CutSimulation *simulation_ = nullptr;
};

// The program-wide cut program in the working directory. The path moves write their move
// records into it while it is open.
extern CutProgramFile cutProgram;

// The record writers the cut run calls, on the program-wide cut program.
void WriteHeatRecord(float heatValue, uint16_t hundredths);
void WriteWaitRecord(uint32_t milliseconds);
void WriteStopRecord();
void WriteHeatOffRecord();
