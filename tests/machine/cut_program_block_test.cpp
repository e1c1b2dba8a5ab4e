// The run block shared with the external cut program: golden bytes, reading it back, the input
// descriptors and the preparation of a run.
#include "machine/run_block.h"

#include <bit>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Gives a test its own directory on disk, created on construction and deleted with everything in
// it on destruction. Tests declare it before the CutProgramFile that works inside it, so the
// program object is destroyed first and the directory last.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the trailing six X characters in place, so the pattern has to be a
        // writable string of its own; the returned pointer refers to that buffer and is copied
        // into path_ before the string goes away.
        std::string pattern = (std::filesystem::temp_directory_path() / "cutblkXXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened gives an empty vector, so a missing file shows up as a mismatch in
// the comparison that follows rather than as an error here.
Bytes ReadFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixture is built here from the published offsets, byte by byte, independently of the
// encoder.
void Le(Bytes &b, size_t at, uint32_t v, int width) {
    // Lowest byte first: 0x0378 with width 2 stores 0x78 at the offset and 0x03 after it. The
    // vector must already reach past the last byte, because nothing here grows it.
    for (int i = 0; i < width; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Takes an int so that both -1 and 0xFC00 can be passed. The conversion to unsigned wraps -1 to
// 0xFFFFFFFF, and the two low bytes written are FF FF.
void W16(Bytes &b, size_t at, int v) {
    Le(b, at, static_cast<uint32_t>(v), 2);
}
void W32(Bytes &b, size_t at, int32_t v) {
    Le(b, at, static_cast<uint32_t>(v), 4);
}
// Stores the bit pattern of the float, not a converted number: 100.0f is 0x42C80000 and lands as
// 00 00 C8 42.
void F32(Bytes &b, size_t at, float v) {
    Le(b, at, std::bit_cast<uint32_t>(v), 4);
}

// A machine with a distinct value in every field, shown with A and B exchanged.
CutRunInputs SwappedInputs() {
    CutRunInputs in;
    // The counters include a negative value and one above 65535, so a field that lost its sign or
    // was cut to 16 bits would not match the golden bytes.
    in.axisStepCounters[0] = 111;
    in.axisStepCounters[1] = -222;
    in.axisStepCounters[2] = 333;
    in.axisStepCounters[3] = 70000;
    in.rotaryStepCounter = 4799;
    in.controllerPort = 0x378;
    in.pulseDelayCount = 17;
    in.maxPathSpeed = 500;
    in.maxSpeedX = 1000;
    in.maxSpeedY = 900;
    in.acceleration = 200.0f;
    in.cornerAngle = 45;
    in.startStopRate[0] = 500;
    in.startStopRate[1] = 501;
    in.startStopRate[2] = 502;
    in.stepsPerUnit[0] = 200.0f;
    in.stepsPerUnit[1] = 100.0f;
    in.stepsPerUnit[2] = 4800.0f;
    in.materialWait = 30;
    in.currentFactor = 42.5f;
    in.wireGuideDistance = 500.0f;
    in.zeroPoint[0] = 5000;
    in.zeroPoint[1] = 5001;
    in.zeroPoint[2] = 5002;
    in.zeroPoint[3] = 5003;
    in.switchOptions = 0x0C01; // reference inputs evaluated, not inverted
    in.outputLatch = 0x1234;
    in.stepOutputPort[0] = 0x378;
    in.stepOutputPort[1] = 0x278;
    in.linePolarity = 0x00F0;
    in.directionLines = 0x02AA;
    in.stepLines = 0x0155;
    in.signalLines = 0x03FF;
    in.otherLines = 0xFC00;
    // Mask i has just bit i set, from 0x0001 up to 0x0800, so two masks stored in the wrong order
    // are noticed.
    for (int i = 0; i < 12; ++i)
        in.lineMask[i] = static_cast<uint16_t>(1 << i);
    in.faceDistanceA = 100.0f;
    in.blockLength = 300.0f;
    in.aLowerLeft = {0.0f, 0.0f};
    in.aUpperRight = {120.0f, 50.0f};
    in.bLowerLeft = {10.0f, 0.0f};
    in.bUpperRight = {90.0f, 50.0f};
    in.markersEnabled = true;
    in.viewScale = 2.5f;
    in.viewOffsetX = -10.0f;
    in.viewOffsetY = 4.0f;
    in.viewOriginX = 20;
    in.viewOriginY = 460;
    in.viewWord3 = 620;
    in.viewWord4 = -1;
    // Makes the preparation store counters 2 and 3 ahead of counters 0 and 1 and set abSwapped,
    // which is what reading the block back relies on to undo the exchange.
    in.viewSwapAB = true;
    in.traceWire = false;
    return in;
}

// Starts from zeros, so each offset that is not written below is an expectation too: the byte at
// that place has to be zero, as with the run mode at 0x02.
Bytes SwappedFixture() {
    Bytes b(243, 0);
    W16(b, 0x00, 0x55AA);
    W16(b, 0x04, 0x378);
    W16(b, 0x08, 17);
    W16(b, 0x1C, 500);
    W16(b, 0x1E, 1000);
    W16(b, 0x20, 900);
    F32(b, 0x22, 100.0f);
    F32(b, 0x26, 300.0f);
    F32(b, 0x2A, 500.0f);
    F32(b, 0x2E, 2.5f);
    F32(b, 0x32, -10.0f);
    F32(b, 0x36, 4.0f);
    W16(b, 0x3A, 20);
    W16(b, 0x3C, 460);
    W16(b, 0x3E, 620);
    W16(b, 0x40, -1);
    // The stored flag has the opposite sense of the input: traceWire false becomes 1 here, and
    // true becomes 0.
    b[0x42] = 1; // trace-wire option off
    F32(b, 0x43, 200.0f);
    W16(b, 0x47, 45);
    W16(b, 0x49, 500);
    W16(b, 0x4B, 501);
    W16(b, 0x4D, 502);
    F32(b, 0x4F, 200.0f);
    F32(b, 0x53, 100.0f);
    F32(b, 0x57, 4800.0f);
    W16(b, 0x5B, 30);
    F32(b, 0x5D, 42.5f);
    // Counters 2 and 3 come first, then 0 and 1, because the inputs ask for the exchange. Without
    // it the order would be 111, -222, 333, 70000.
    W32(b, 0x61, 333); // B side first
    W32(b, 0x65, 70000);
    W32(b, 0x69, 111);
    W32(b, 0x6D, -222);
    W16(b, 0x71, 4799);
    W32(b, 0x73, 5000); // the zero point is never exchanged
    W32(b, 0x77, 5001);
    W32(b, 0x7B, 5002);
    W32(b, 0x7F, 5003);
    // The face corners keep their order, A before B, even though the counters are exchanged.
    F32(b, 0x85, 0.0f);
    F32(b, 0x89, 0.0f);
    F32(b, 0x8D, 120.0f);
    F32(b, 0x91, 50.0f);
    F32(b, 0x95, 10.0f);
    F32(b, 0x99, 0.0f);
    F32(b, 0x9D, 90.0f);
    F32(b, 0xA1, 50.0f);
    // The record of the exchange. A decoder accepts 0 or 1 here and refuses 2.
    W16(b, 0xA5, 1);
    W16(b, 0xA7, 0x1234);
    W16(b, 0xA9, 0x378);
    W16(b, 0xAB, 0x278);
    W16(b, 0xAD, 0x00F0);
    W16(b, 0xAF, 0x02AA);
    W16(b, 0xB1, 0x0155);
    W16(b, 0xB3, 0x03FF);
    W16(b, 0xB5, 0xFC00);
    // Twelve consecutive words, the first at 0xB7 and the last at 0xB7 + 22 = 0xCD, which ends
    // right before the status descriptor at 0xCF.
    for (int i = 0; i < 12; ++i)
        W16(b, 0xB7 + 2 * i, 1 << i);
    // Status descriptor: switch inputs 1 and 2 watched, active when their bits are set.
    b[0xCF + 1] = 0x28;
    // 0x28 is 0x08 | 0x20, the status bits of the two switch inputs.
    b[0xCF + 2] = 0x28;
    b[0xCF + 12] = 0x28;
    // The status port is the controller port plus one, so 0x378 gives 0x379.
    W16(b, 0xCF + 13, 0x379);
    // Card descriptor: no card, nothing watched.
    W16(b, 0xEF, 128);
    return b;
}

TEST(RunBlock, GoldenBytesWithSidesExchanged) {
    CutSharedBlock block;
    FillCutSharedBlock(SwappedInputs(), block);
    const CutSharedBlockBytes bytes = EncodeCutSharedBlock(block);
    const Bytes fixture = SwappedFixture();
    // The sizes must agree before the loop, which indexes both sequences by the fixture's length.
    // Comparing byte by byte then names each wrong offset instead of reporting one large
    // difference.
    ASSERT_EQ(bytes.size(), fixture.size());
    for (size_t i = 0; i < fixture.size(); ++i)
        EXPECT_EQ(bytes[i], fixture[i]) << "offset 0x" << std::hex << i;
}

// Runs the whole way round, with and without the exchange: fill, encode, decode, then take the
// positions out. They must come back in machine axis order in both cases, since abSwapped travels
// with the block.
TEST(RunBlock, ReadingBackRestoresTheMachinePositions) {
    for (bool swap : {false, true}) {
        CutRunInputs in = SwappedInputs();
        in.viewSwapAB = swap;
        CutSharedBlock block;
        FillCutSharedBlock(in, block);
        const CutSharedBlockBytes bytes = EncodeCutSharedBlock(block);
        CutSharedBlock back;
        ASSERT_EQ(DecodeCutSharedBlock(bytes.data(), bytes.size(), back), RunBlockError::None);
        EXPECT_EQ(back.abSwapped, swap ? 1 : 0);
        int32_t positions[4];
        MachinePositionsFromBlock(back, positions);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(positions[i], in.axisStepCounters[i]) << "axis " << i << " swap " << swap;
        // Encoding the decoded block again must give identical bytes, which covers the fields that
        // are not compared one by one.
        EXPECT_EQ(EncodeCutSharedBlock(back), bytes) << "swap " << swap;
    }
}

// Each case departs from a good block in a single respect, so the expected error can only come
// from that change.
TEST(RunBlock, DamagedBlocksAreRefusedAndChangeNothing) {
    const Bytes good = SwappedFixture();
    // Returns a changed copy and leaves the good block as it was, so the cases do not affect each
    // other. The magic case turns the stored bytes AA 55 into AB 55.
    auto with = [&](size_t at, uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    struct Case {
        const char *name;
        Bytes bytes;
        RunBlockError error;
    };
    const Case cases[] = {
        {"short", Bytes(good.begin(), good.end() - 1), RunBlockError::WrongSize},
        {"long",
         [&] {
             Bytes b = good;
             b.push_back(0);
             return b;
         }(),
         RunBlockError::WrongSize},
        {"magic", with(0x00, 0xAB), RunBlockError::BadMagic},
        {"run mode 3", with(0x02, 3), RunBlockError::BadValue},
        {"abSwapped 2", with(0xA5, 2), RunBlockError::BadValue},
        {"noWireTrace 7", with(0x42, 7), RunBlockError::BadValue},
    };
    for (const Case &c : cases) {
        CutSharedBlock block;
        // A marker value set before decoding. A decoder that filled in fields before it had
        // finished checking would overwrite it, and the caller would be left with a half-read
        // block.
        block.eventInput = 77;
        EXPECT_EQ(DecodeCutSharedBlock(c.bytes.data(), c.bytes.size(), block), c.error) << c.name;
        EXPECT_EQ(block.eventInput, 77) << c.name;
    }
}

// Switching the markers off clears just the scale; the offsets, the origin and the last view word
// are still copied from the inputs.
TEST(RunBlock, WithoutTheMarkerDisplayTheScaleIsZero) {
    CutRunInputs in = SwappedInputs();
    in.markersEnabled = false;
    in.traceWire = true;
    CutSharedBlock block;
    FillCutSharedBlock(in, block);
    EXPECT_EQ(block.viewScale, 0.0f);
    EXPECT_EQ(block.viewOffsetX, -10.0f);
    EXPECT_EQ(block.viewOriginY, 460);
    EXPECT_EQ(block.viewWord4, -1);
    EXPECT_EQ(block.noWireTrace, 0);
}

// Filling a block that is already in use resets the run mode from continue to new but must leave
// these other fields alone. Clearing the whole block first would therefore break this test.
TEST(RunBlock, PreparationKeepsWhatOthersWrite) {
    CutSharedBlock block;
    block.runMode = RUN_MODE_CONTINUE;
    block.heatValue = 3.0f;
    block.callbackSegment = 0x1234;
    block.speedOverride = 200;
    block.overrideScaleShown = 1;
    block.eventInput = 9;
    FillCutSharedBlock(SwappedInputs(), block);
    EXPECT_EQ(block.runMode, RUN_MODE_NEW);
    EXPECT_EQ(block.heatValue, 3.0f);
    EXPECT_EQ(block.callbackSegment, 0x1234);
    EXPECT_EQ(block.speedOverride, 200);
    EXPECT_EQ(block.overrideScaleShown, 1);
    EXPECT_EQ(block.eventInput, 9);
}

// Groups the three descriptor bytes so that one comparison checks them together; the defaulted
// operator compares member by member.
struct Watched {
    uint8_t mask, active, mask2;
    bool operator==(const Watched &) const = default;
};

// In this table switch option 0x0001 turns on the reference inputs and 0x0002 the limits, 0x0010
// and 0x0020 invert them, and 0x0008 stops the card's own limits from being watched. Mechanics
// type 32 leaves the status inputs unwatched on standard electronics but not on the card.
TEST(RunBlock, InputDescriptorsByElectronicsAndSwitchOptions) {
    struct Case {
        const char *name;
        bool variant;
        uint16_t mechanics;
        uint16_t switches;
        Watched status, card;
    };
    // The active bits are reversed between the two electronics: reference without inversion gives
    // 0x28 on standard and 0 on the card, and inversion swaps these. The card limits use mask 0xF0
    // with active bits 0, meaning active when low.
    const Case cases[] = {
        {"standard, no inputs", false, 0, 0x0C00, {0, 0, 0}, {0, 0, 0}},
        {"standard, reference", false, 0, 0x0001, {0x28, 0x28, 0x28}, {0, 0, 0}},
        {"standard, reference inverted", false, 0, 0x0011, {0x28, 0, 0x28}, {0, 0, 0}},
        {"standard, limits", false, 0, 0x0002, {0x28, 0x28, 0x28}, {0, 0, 0}},
        {"standard, limits inverted", false, 0, 0x0022, {0x28, 0, 0x28}, {0, 0, 0}},
        {"standard, both inverted", false, 0, 0x0033, {0x28, 0, 0x28}, {0, 0, 0}},
        {"standard, shared switches", false, 32, 0x0003, {0, 0, 0}, {0, 0, 0}},
        {"card, card limits", true, 0, 0x0000, {0, 0, 0}, {0xF0, 0, 0xF0}},
        {"card, no card limits", true, 0, 0x0008, {0, 0, 0}, {0, 0, 0}},
        {"card, reference", true, 0, 0x0009, {0x28, 0, 0x28}, {0, 0, 0}},
        {"card, reference inverted", true, 0, 0x0019, {0x28, 0x28, 0x28}, {0, 0, 0}},
        {"card, shared switches", true, 32, 0x0001, {0x28, 0, 0x28}, {0xF0, 0, 0xF0}},
    };
    for (const Case &c : cases) {
        CutRunInputs in;
        in.electronicsVariant = c.variant;
        in.mechanicsType = c.mechanics;
        in.switchOptions = c.switches;
        in.controllerPort = 0x3BC;
        in.ioCardBase = 0xE000;
        CutSharedBlock block;
        // Set to a nonzero value first, so the check for 0 below proves that the preparation
        // clears the state itself.
        block.cardInputs.state = 1;
        FillCutSharedBlock(in, block);
        const CutPortDescriptor &s = block.statusInputs, &k = block.cardInputs;
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        EXPECT_EQ((Watched{s.inputMask, s.activeBits, s.inputMask2}), c.status) << c.name;
        EXPECT_EQ((Watched{k.inputMask, k.activeBits, k.inputMask2}), c.card) << c.name;
        EXPECT_EQ(s.port, 0x3BD) << c.name;
        // The card's address is stored in each case, even for standard electronics where none of
        // its bits are watched.
        EXPECT_EQ(k.port, 0xE000) << c.name;
        EXPECT_EQ(k.state, 0) << c.name;
    }
}

// The switch inputs as the machine reads them: standard electronics input 1 on status bit 0x08
// and input 2 on 0x20, active when set; the I/O-card electronics input 1 on 0x20 and input 2 on
// 0x08, active when clear; option bit 0x10 inverts both. The card's limit switches pull their
// bits low.
bool SwitchInputActive(bool variant, bool inverted, uint8_t status, uint8_t bit) {
    // With the card electronics, inversion and a set bit: set is true, active becomes false, and
    // the inversion makes the result true.
    const bool set = (status & bit) != 0;
    const bool active = variant ? !set : set;
    return inverted ? !active : active;
}

// What the external program makes of a watched bit with the descriptor's active bits.
bool DescriptorSaysActive(const CutPortDescriptor &d, uint8_t port, uint8_t bit) {
    // A bit outside the mask is never active. A watched bit is active when its level equals its
    // level in activeBits, so with activeBits 0 a clear port bit counts as active.
    return (d.inputMask & bit) && ((port & bit) != 0) == ((d.activeBits & bit) != 0);
}

// Checks the descriptors against the separate polarity model above for each electronics, inversion
// and status byte, so a change to either side that is not matched by the other fails.
TEST(RunBlock, InputDescriptorsAgreeWithTheMachinesInputPolarity) {
    for (bool variant : {false, true}) {
        for (bool inverted : {false, true}) {
            CutRunInputs in;
            in.electronicsVariant = variant;
            // Option 0x0001 has to be on, since otherwise the status inputs would not be watched
            // and the descriptor could never report one as active.
            in.switchOptions = static_cast<uint16_t>(0x0001 | (inverted ? 0x0010 : 0));
            CutSharedBlock block;
            FillCutSharedBlock(in, block);
            // The counter is an int because a uint8_t would wrap to 0 after 255 and the loop would
            // not end.
            for (int status = 0; status < 256; ++status) {
                for (uint8_t bit : {uint8_t{0x08}, uint8_t{0x20}}) {
                    const auto port = static_cast<uint8_t>(status);
                    EXPECT_EQ(DescriptorSaysActive(block.statusInputs, port, bit),
                              SwitchInputActive(variant, inverted, port, bit))
                        << "variant " << variant << " inverted " << inverted << " status " << status
                        << " bit " << int{bit};
                }
            }
        }
    }
    CutRunInputs in;
    in.electronicsVariant = true;
    CutSharedBlock block;
    FillCutSharedBlock(in, block);
    for (uint8_t bit : {uint8_t{0x10}, uint8_t{0x20}, uint8_t{0x40}, uint8_t{0x80}}) {
        // Pulls one line low at a time: for bit 0x10 the port reads 0xE0 and that input is active.
        // With 0xF0 all four lines are high and none is.
        EXPECT_TRUE(DescriptorSaysActive(block.cardInputs, 0xF0 & ~bit, bit)) << int{bit};
        EXPECT_FALSE(DescriptorSaysActive(block.cardInputs, 0xF0, bit)) << int{bit};
    }
}

// Preparation writes the encoded block to cut.$$0, where it must equal the golden bytes, and
// leaves the program open for the caller to finish.
TEST(PrepareCutFiles, SavesTheBlockCopyAndOpensTheProgram) {
    TempDir dir;
    CutProgramFile program(dir.path());
    CutSharedBlock block;
    ASSERT_EQ(PrepareCutFiles(SwappedInputs(), block, program), CutFileError::None);
    EXPECT_TRUE(program.IsOpen());
    EXPECT_EQ(ReadFile(dir.path() / "cut.$$0"), SwappedFixture());
    // cut.dat is measured after Finish has succeeded. With nothing added to the program by the
    // test, it holds exactly one record's worth of bytes.
    ASSERT_EQ(program.Finish(), CutFileError::None);
    EXPECT_EQ(ReadFile(dir.path() / "cut.dat").size(), kCutRecordSize);
}

// The subdirectory is never created, so no file can be made in it. The error is reported, the
// program stays closed, and the block has been filled regardless.
TEST(PrepareCutFiles, AnUnwritableDirectoryFailsWithoutAProgram) {
    TempDir dir;
    CutProgramFile program(dir.path() / "missing");
    CutSharedBlock block;
    EXPECT_EQ(PrepareCutFiles(SwappedInputs(), block, program), CutFileError::CannotCreate);
    EXPECT_FALSE(program.IsOpen());
    EXPECT_EQ(block.abSwapped, 1); // the block in memory is still prepared
}

} // namespace
