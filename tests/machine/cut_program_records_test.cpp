// The cut program "cut.dat": record bytes, the shared record buffer, wait splitting, writing
// through a temporary file and the reader.
#include "machine/cut_program.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A fresh directory per test, removed afterwards.
class TempDir {
public:
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string; path_ copies the resulting name before that string goes away.
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cutprgXXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened gives an empty vector, because the iterator of a failed stream
// equals the end iterator at once.
Bytes ReadFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// One 26-byte record from its first bytes; the rest is 0.
Bytes Record(std::initializer_list<uint8_t> head) {
    Bytes r(head);
    // The short heads in these tests leave the unused tail at 0. kMove spells out all 26 bytes:
    // type at 0, the four targets at 1 to 16, the flags at 21 and the speed at 22 to 25, numbers
    // with the low byte first.
    r.resize(kCutRecordSize, 0);
    return r;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Heat record 2.5 (0x40200000) with 1.5 s (1500 ms = 0x05DC).
const Bytes kHeat = Record({1, 0x00, 0x00, 0x20, 0x40, 0xDC, 0x05});
// Move to XA 1000, YA -2, XB 70000, YB 0, flags 0x03, 300 mm/min (0x43960000).
const Bytes kMove =
    Record({0,    0xE8, 0x03, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x96, 0x43});

// Heat, stop, wait and heat-off records share one buffer that is not cleared between them, so a
// record carries leftovers of the one before. The stop keeps 2.5 and 1500 ms from the heat record;
// the wait sets its value bytes to 0 and its time to 2000 ms (0x07D0), and the closing heat-off
// repeats both.
TEST(CutProgramFile, GoldenProgramShowsTheSharedBufferAfterHeatAndWait) {
    TempDir dir;
    CutProgramFile program(dir.path());
    ASSERT_EQ(program.Open(), CutFileError::None);
    // The time is given in hundredths of a second: 150 becomes 1500 ms.
    program.WriteHeatRecord(2.5f, 150);
    const int32_t targets[4] = {1000, -2, 70000, 0};
    program.WriteMoveRecord(targets, 0.0f, 0x03, 300.0f);
    program.WriteStopRecord(); // repeats the heat value and time of the heat record
    program.WriteWaitRecord(2000);
    ASSERT_EQ(program.Finish(), CutFileError::None); // adds the final heat-off

    const Bytes expected = Concat({
        kHeat,
        kMove,
        Record({3, 0x00, 0x00, 0x20, 0x40, 0xDC, 0x05}),
        Record({2, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x07}),
        Record({5, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x07}),
    });
    EXPECT_EQ(ReadFile(dir.path() / "cut.dat"), expected);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "cut.tmp"));

    // A reader that ignores unused bytes sees a plain stop and a plain heat-off.
    const CutProgramReadResult read = ReadCutProgram(expected.data(), expected.size());
    ASSERT_EQ(read.error, CutProgramError::None) << CutProgramErrorText(read);
    ASSERT_EQ(read.records.size(), 5u);
    EXPECT_EQ(read.records[0].heatValue, 2.5f);
    EXPECT_EQ(read.records[0].timeMs, 1500);
    EXPECT_EQ(read.records[1].target[2], 70000);
    EXPECT_EQ(read.records[1].speed, 300.0f);
    EXPECT_EQ(read.records[2].type, CUT_STOP);
    // The bytes of the stop still hold 2.5, but the reader gives 0, since a stop has no use for a
    // heat value.
    EXPECT_EQ(read.records[2].heatValue, 0.0f);
    EXPECT_EQ(read.records[3].timeMs, 2000);
}

TEST(CutProgramFile, SharedBufferAfterAHeatRecord) {
    TempDir dir;
    CutProgramFile program(dir.path());
    ASSERT_EQ(program.Open(), CutFileError::None);
    program.WriteHeatRecord(2.5f, 150);
    const Bytes buffer(program.SharedBuffer().begin(), program.SharedBuffer().end());
    EXPECT_EQ(buffer, kHeat);
    // A move record does not touch the shared buffer.
    const int32_t targets[4] = {1, 2, 3, 4};
    program.WriteMoveRecord(targets, 7.0f, 0x10, 100.0f);
    EXPECT_EQ(Bytes(program.SharedBuffer().begin(), program.SharedBuffer().end()), kHeat);
    program.Abandon();
}

// Each piece must fit the 16-bit time field, so full pieces of 65,535 ms come first and the
// remainder last. 65,536 gives 65,535 and 1, while an exact multiple such as 131,070 gets no
// trailing 0. A wait of 0 still yields one piece.
TEST(SplitWaitMs, PiecesKeepTheLength) {
    struct Case {
        uint32_t ms;
        std::vector<uint16_t> pieces;
    };
    const Case cases[] = {
        {0, {0}},
        {1500, {1500}},
        {65535, {65535}},
        {65536, {65535, 1}},
        {131070, {65535, 65535}},
        {WaitMsFromSeconds(100), {65535, 34465}},
        // The longest element wait, 655.35 s, fills exactly ten records.
        {WaitMsFromHundredths(65535), std::vector<uint16_t>(10, 65535)},
        {WaitMsFromSeconds(65535), std::vector<uint16_t>(1000, 65535)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SplitWaitMs(c.ms), c.pieces) << c.ms << " ms";
}

TEST(CutProgramFile, LongWaitsContinueInWaitRecords) {
    TempDir dir;
    CutProgramFile program(dir.path());
    ASSERT_EQ(program.Open(), CutFileError::None);
    // 655.4 s of start wait: one heat record with 65,535 ms and a wait for the last 5 ms.
    program.WriteHeatRecord(3.0f, 6554);
    // The block wait of 70 s, in milliseconds.
    program.WriteWaitRecord(WaitMsFromSeconds(70));
    ASSERT_EQ(program.Finish(), CutFileError::None);

    const Bytes bytes = ReadFile(dir.path() / "cut.dat");
    const CutProgramReadResult read = ReadCutProgram(bytes.data(), bytes.size());
    ASSERT_EQ(read.error, CutProgramError::None) << CutProgramErrorText(read);
    struct Expected {
        uint8_t type;
        uint16_t ms;
    };
    // 70 s are 70,000 ms, or 65,535 + 4,465. The heat-off lists the 4,465 left in the shared
    // buffer by the last wait, but the loop below does not compare it, since a heat-off has no
    // time of its own.
    const Expected expected[] = {
        {CUT_HEAT_ON, 65535}, {CUT_WAIT, 5},        {CUT_WAIT, 65535},
        {CUT_WAIT, 4465},     {CUT_HEAT_OFF, 4465},
    };
    ASSERT_EQ(read.records.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(read.records[i].type, expected[i].type) << "record " << i;
        if (expected[i].type != CUT_HEAT_OFF) {
            EXPECT_EQ(read.records[i].timeMs, expected[i].ms) << "record " << i;
        }
    }
    EXPECT_EQ(read.records[0].heatValue, 3.0f);
}

TEST(CutProgramFile, OldProgramSurvivesUntilTheNewOneIsComplete) {
    TempDir dir;
    const Bytes old = Concat({kHeat, Record({5})});
    WriteFile(dir.path() / "cut.dat", old);

    CutProgramFile program(dir.path());
    ASSERT_EQ(program.Open(), CutFileError::None);
    program.WriteHeatRecord(1.0f, 0);
    EXPECT_EQ(ReadFile(dir.path() / "cut.dat"), old);
    program.Abandon();
    EXPECT_EQ(ReadFile(dir.path() / "cut.dat"), old);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "cut.tmp"));

    // The same object can be opened again after Abandon. The stop written now has zeros after its
    // type, so the heat value 1.0 of the abandoned program is no longer in the shared buffer.
    ASSERT_EQ(program.Open(), CutFileError::None);
    program.WriteStopRecord();
    ASSERT_EQ(program.Finish(), CutFileError::None);
    EXPECT_EQ(ReadFile(dir.path() / "cut.dat"), Concat({Record({3}), Record({5})}));
}

TEST(CutProgramFile, FailuresAreReportedAndWriteNothing) {
    TempDir dir;
    {
        // The program cannot take its name: a directory stands in the way.
        std::filesystem::create_directory(dir.path() / "cut.dat");
        CutProgramFile program(dir.path());
        // Open only creates cut.tmp, so the directory under the final name does no harm until
        // Finish tries to replace it.
        ASSERT_EQ(program.Open(), CutFileError::None);
        program.WriteStopRecord();
        EXPECT_EQ(program.Finish(), CutFileError::CannotReplace);
        EXPECT_NE(program.LastErrno(), 0);
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "cut.dat"));
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "cut.tmp"));
        EXPECT_FALSE(program.IsOpen());
    }
    {
        // The parent directory does not exist and Open does not create it. With no file and no
        // simulation the writers have no effect, and Finish reports NotOpen instead of adding the
        // heat-off record.
        CutProgramFile program(dir.path() / "missing");
        EXPECT_EQ(program.Open(), CutFileError::CannotCreate);
        EXPECT_FALSE(program.IsOpen());
        program.WriteHeatRecord(2.0f, 10); // nothing to write to
        program.WriteHeatOffRecord();
        EXPECT_EQ(program.Finish(), CutFileError::NotOpen);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
    }
}

TEST(CutProgramFile, StaleTemporaryFileIsReplaced) {
    TempDir dir;
    WriteFile(dir.path() / "cut.tmp", Bytes(7, 0xEE));
    CutProgramFile program(dir.path());
    ASSERT_EQ(program.Open(), CutFileError::None);
    ASSERT_EQ(program.Finish(), CutFileError::None);
    EXPECT_EQ(ReadFile(dir.path() / "cut.dat"), Record({5}));
}

class RecordingSimulation : public CutSimulation {
public:
    bool estimating = false;
    float seconds = 0.0f;
    std::vector<float> heatOn;
    int heatOff = 0;
    bool EstimatingOnly() const override { return estimating; }
    void AddEstimateSeconds(float s) override { seconds += s; }
    void HeatOn(float v) override { heatOn.push_back(v); }
    void HeatOff() override { ++heatOff; }
};

// Open is not called, so there is no file and the writers turn to the simulation. While it is not
// estimating, heat calls go through and the wait of 2.5 s adds nothing to the seconds.
TEST(CutProgramFile, WithoutAFileTheWritersActOnTheSimulation) {
    CutProgramFile program("/nonexistent");
    RecordingSimulation sim;
    program.SetSimulation(&sim);
    program.WriteHeatRecord(4.0f, 250);
    program.WriteHeatOffRecord();
    EXPECT_EQ(sim.heatOn, std::vector<float>{4.0f});
    EXPECT_EQ(sim.heatOff, 1);
    EXPECT_EQ(sim.seconds, 0.0f);

    sim.estimating = true;
    program.WriteHeatRecord(4.0f, 250);
    program.WriteHeatRecord(4.0f, 50);
    // 250 and 50 hundredths add up to 3.0 s. In this mode the heat value is not passed on, so
    // heatOn still has the one entry from before.
    EXPECT_FLOAT_EQ(sim.seconds, 3.0f);
    EXPECT_EQ(sim.heatOn.size(), 1u);
}

// The record number in each case counts from 0 and names the record at fault. With NoFinalHeatOff
// it is the last record present.
TEST(ReadCutProgram, DamagedProgramsAreRefused) {
    const Bytes heatOff = Record({5});
    Bytes badType = Concat({kMove, Record({4}), heatOff});
    Bytes truncated = Concat({kMove, heatOff});
    // 51 of 52 bytes remain: record 0 is whole and record 1 lacks its last byte.
    truncated.pop_back();
    Bytes zeroSpeed = Concat({kMove, heatOff});
    std::fill(zeroSpeed.begin() + 22, zeroSpeed.begin() + 26, 0);
    Bytes nanSpeed = Concat({kMove, heatOff});
    // With the two zero bytes before them these give 0x7FC00000, a quiet NaN. A check written only
    // as "speed <= 0" would not catch it, because comparisons with NaN are false.
    nanSpeed[24] = 0xC0;
    nanSpeed[25] = 0x7F;
    const Bytes hotHeat = Concat({Record({1, 0x00, 0x00, 0xE0, 0x40}), heatOff}); // 7.0
    const Bytes noHeatOff = Concat({kHeat, kMove});

    struct Case {
        const char *name;
        Bytes bytes;
        CutProgramError error;
        size_t record;
    };
    const Case cases[] = {
        {"empty", {}, CutProgramError::Empty, 0},
        {"truncated", truncated, CutProgramError::Truncated, 1},
        {"type 4", badType, CutProgramError::UnknownType, 1},
        {"zero speed", zeroSpeed, CutProgramError::BadValue, 0},
        {"NaN speed", nanSpeed, CutProgramError::BadValue, 0},
        {"heat 7.0", hotHeat, CutProgramError::BadValue, 0},
        {"no heat off", noHeatOff, CutProgramError::NoFinalHeatOff, 1},
    };
    for (const Case &c : cases) {
        const CutProgramReadResult r = ReadCutProgram(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.recordIndex, c.record) << c.name;
        // An error in a later record also discards the good ones before it: in the type 4 case the
        // move at index 0 is valid and still not returned.
        EXPECT_TRUE(r.records.empty()) << c.name;
    }
}

// Encoding and decoding are each checked against kMove, not against each other, so an error made
// the same way in both cannot cancel out.
TEST(CutRecord, EncodeDecodeMoveMatchesTheFixture) {
    CutRecord move;
    move.type = CUT_MOVE;
    move.target[0] = 1000;
    move.target[1] = -2;
    move.target[2] = 70000;
    move.target[3] = 0;
    move.moveFlags = 0x03;
    move.speed = 300.0f;
    const CutRecordBytes bytes = EncodeCutRecord(move);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), kMove);
    const CutRecord back = DecodeCutRecord(kMove.data());
    EXPECT_EQ(back.target[1], -2);
    EXPECT_EQ(back.moveFlags, 0x03);
    EXPECT_EQ(back.speed, 300.0f);
}

} // namespace
