// The workpiece block: corners, regions and the "\nBLK" chunk at its versions.
#include "document/block.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "document/drawing_file.h"
#include "document/j8stream.h"
#include "settings_temp_dir.h"
#include "support/machine_stand_in.h"

namespace {

// Little-endian bytes of a hand-built payload.
struct Bytes {
    // The bytes so far, in file order. Each writer returns the object, so a chain of calls reads
    // like the layout of the chunk.
    std::string s;
    // Writes the bit pattern of the float, not its rounded value; memcpy is the defined way to get
    // at it.
    Bytes &F(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return L(u);
    }
    Bytes &L(uint32_t u) {
        // Lowest byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
        for (int i = 0; i < 4; ++i)
            s += char((u >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes &W(uint16_t w) {
        s += char(w & 0xFF);
        s += char(w >> 8);
        return *this;
    }
};

// A file header with the version text, its two closing bytes and then the bare payload. No chunk
// name follows, because ReadBlockChunk is called directly. The zero is added as a char, since a
// "\0" literal would append nothing.
std::string FileOfVersion(const char *versionText, const std::string &payload) {
    std::string header = std::string("J8TKX V") + versionText + "/V4R6";
    return header + '\x1a' + '\0' + payload;
}

class BlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        hw = std::make_unique<MachineStandIn>();
        Reset();
    }
    void TearDown() override {
        hw.reset();
        Reset();
    }
    // The block is one global object, so everything a test may change is set here. The region
    // count comes last, when face height and gap are in place.
    static void Reset() {
        BLOCK &b = workpieceBlock;
        b.SetFaces(0, 0, 0, 0, 0, 0);
        b.flags = 1;
        b.regionGap = 10;
        b.length = b.faceDistanceA = 0;
        b.clearance = 10;
        b.SetRegionCount(1);
    }
    // Reads one chunk from memory and returns the reader's result. Whether the stream ran out is
    // kept apart in good, which each call overwrites.
    int Load(const std::string &file) {
        j8ifstream in(file.data(), file.size());
        int r = ReadBlockChunk(in);
        good = in.Good();
        return r;
    }
    SettingsTempDir dir;
    std::unique_ptr<MachineStandIn> hw;
    bool good = false;
};

TEST_F(BlockTest, CornersPlainAndCentred) {
    BLOCK &b = workpieceBlock;
    // The arguments are width and height of face A, width and height of face B, then the x and y
    // offset of B.
    b.SetFaces(100, 50, 80, 50, 10, 0);
    struct Case {
        bool centred;
        CornerPoint got, expected;
        const char *what;
    };
    // Sets the flag before asking for the corners, and the cases hold copies, so each list belongs
    // to one setting. When centred, each face is moved by half of its own width and B then by its
    // offset: B runs from -80 / 2 + 10 = -30 to 40 + 10 = 50. The y values do not change.
    auto at = [&](bool centred) {
        b.flags = centred ? BLOCK_CENTRED : 0;
        return std::vector<Case>{
            {centred, b.ALowerLeft(), {centred ? -50.0f : 0.0f, 0}, "A lower left"},
            {centred, b.ALowerRight(), {centred ? 50.0f : 100.0f, 0}, "A lower right"},
            {centred, b.AUpperLeft(), {centred ? -50.0f : 0.0f, 50}, "A upper left"},
            {centred, b.AUpperRight(), {centred ? 50.0f : 100.0f, 50}, "A upper right"},
            {centred, b.BLowerLeft(), {centred ? -30.0f : 10.0f, 0}, "B lower left"},
            {centred, b.BLowerRight(), {centred ? 50.0f : 90.0f, 0}, "B lower right"},
            {centred, b.BUpperRight(), {centred ? 50.0f : 90.0f, 50}, "B upper right"},
        };
    };
    for (bool centred : {false, true})
        for (const Case &c : at(centred)) {
            EXPECT_EQ(c.got.x, c.expected.x) << c.what << (c.centred ? " centred" : "");
            EXPECT_EQ(c.got.y, c.expected.y) << c.what << (c.centred ? " centred" : "");
        }
    CornerPoint a{7, 7}, bp{8, 8};
    // The loop ends with BLOCK_CENTRED set, and the numbers from here on rely on it. There is no
    // edge 4, so both points keep what they held.
    b.Edge(4, a, bp);
    EXPECT_EQ(a.x, 7);
    EXPECT_EQ(bp.y, 8);
    b.Edge(2, a, bp);
    EXPECT_EQ(a.x, 50);
    EXPECT_EQ(bp.x, 50);
    EXPECT_EQ(bp.y, 50);
    // The y axis points up, so the top is the larger number.
    Box box = b.BoxB();
    EXPECT_EQ(box.left, -30);
    EXPECT_EQ(box.top, 50);
    EXPECT_EQ(box.right, 50);
    EXPECT_EQ(box.bottom, 0);
}

TEST_F(BlockTest, DefinedAndInside) {
    BLOCK &b = workpieceBlock;
    b.SetFaces(-100, 50, 80, 50, 0, 0);
    b.length = 300;
    b.clearance = 10;
    EXPECT_TRUE(b.IsDefined()) << "negative sizes count";
    // The length must be greater than 0. NaN belongs here because every ordering comparison with
    // it is false, so a plain test for length <= 0 would let it through.
    for (float length : {-300.0f, -0.001f, 0.0f, std::nanf("")}) {
        b.length = length;
        EXPECT_FALSE(b.IsDefined()) << "length " << length;
    }
    // Made valid again, so that the clearance alone decides the next check.
    b.length = 300;
    b.clearance = 0;
    EXPECT_FALSE(b.IsDefined());
    b.SetFaces(100, 50, 80, 50, 0, 0);
    b.flags = 0;
    // The area reaches 5 beyond the left, right and upper edge, limits included, and has no lower
    // end. The clearance is still 0 here, so the margin does not come from it.
    EXPECT_TRUE(b.InsideA(-5.0f, 55.0f));
    EXPECT_TRUE(b.InsideA(105.0f, -1000.0f));
    EXPECT_FALSE(b.InsideA(-5.01f, 0));
    EXPECT_FALSE(b.InsideA(50, 55.01f));
}

TEST_F(BlockTest, RegionsStackUpwards) {
    BLOCK &b = workpieceBlock;
    b.SetFaces(100, 50, 100, 50, 0, 0);
    b.SetRegionCount(3);
    ASSERT_EQ(b.RegionCount(), 3);
    // Each region starts one height and one gap above the last: 50 + 10 = 60, then 120. The top of
    // the third is 120 + 50 = 170.
    float bottoms[] = {0, 60, 120};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(b.RegionRect(k).bottom, bottoms[k]) << k;
        EXPECT_EQ(b.RegionRect(k).top, bottoms[k] + 50) << k;
        EXPECT_EQ(b.RegionRect(k).right, 100) << k;
    }
    EXPECT_EQ(b.TopOfRegions(), 170);
    // An index past the end gives a null region and an empty box, not an error.
    EXPECT_EQ(b.Region(3), nullptr);
    EXPECT_EQ(b.RegionRect(3).left, kBoxEmptyLow);
    b.SetRegionCount(1);
    EXPECT_EQ(b.TopOfRegions(), 50);
}

// The payload of a version-31 block: A 100 x 50, B 80 x 40 at 10/5, centred, two regions.
Bytes Version31Payload(uint16_t regionCount, int regionsStored) {
    Bytes p;
    // The order is the A size, the B size, length, face distance, wire-guide distance, clearance
    // as a word, and the B offsets.
    p.F(100).F(50).F(80).F(40).F(300).F(20).F(650.5f).W(15).F(10).F(5);
    p.W(7).W(4);
    p.F(1).F(2).F(-1).F(-1).F(3).F(4).F(-1).F(-1);
    // The last two floats are stored in swapped order: 15 belongs to values[4] and 14 to
    // values[3].
    p.F(12.5f).F(11).F(12).W(0x0009).F(13).F(15).F(14);
    // Count and stored regions are separate arguments, so that a test can write a count that does
    // not match the data.
    p.W(regionCount);
    for (int i = 0; i < regionsStored; ++i)
        p.F(float(i * 70)).F(float(i * 70 + 50));
    return p;
}

TEST_F(BlockTest, Version31ChunkReadsAndWritesByteExact) {
    Bytes payload = Version31Payload(2, 2);
    EXPECT_EQ(Load(FileOfVersion("3.1", payload.s)), 0);
    ASSERT_TRUE(good);
    const BLOCK &b = workpieceBlock;
    EXPECT_EQ(b.widthA, 100);
    EXPECT_EQ(b.heightB, 50) << "the B height follows the A face";
    EXPECT_EQ(b.offsetYB, 0);
    EXPECT_EQ(b.offsetXB, 10);
    EXPECT_EQ(b.length, 300);
    EXPECT_EQ(b.faceDistanceA, 20);
    EXPECT_EQ(b.clearance, 15);
    EXPECT_EQ(b.waitSeconds, 4);
    EXPECT_EQ(b.points[2].x, 3);
    EXPECT_EQ(b.regionGap, 12.5f);
    EXPECT_EQ(b.values[3], 14);
    EXPECT_EQ(b.values[4], 15);
    EXPECT_EQ(b.flags, 0x0009);
    ASSERT_EQ(b.RegionCount(), 2);
    // Read from the file, not stacked anew: height 50 plus the gap of 12.5 would put this region
    // at 62.5.
    EXPECT_EQ(b.RegionRect(1).bottom, 70);
    EXPECT_EQ(b.RegionRect(1).top, 120);
    // The machine takes the wire-guide distance, the margin and, centred, the X zero points.
    EXPECT_EQ(hw->wireGuideDistance, 650.5f);
    EXPECT_EQ(hw->blockLowerMargin, 7);
    EXPECT_EQ(hw->centrings, 1) << "a centred block sets the zero points";

    j8ofstream out;
    WriteBlockChunk(out);
    std::string written(out.Bytes().begin(), out.Bytes().end());
    // Written back: the B height now equals the A height and the B y offset is 0.
    Bytes expected;
    // These are the first 38 bytes, up to the B offsets. Everything after them must come back
    // unchanged and is taken from the original payload.
    expected.F(100).F(50).F(80).F(50).F(300).F(20).F(650.5f).W(15).F(10).F(0);
    expected.s += payload.s.substr(expected.s.size());
    EXPECT_EQ(written, expected.s);
}

TEST_F(BlockTest, RegionCountZeroOrTooLargeGivesOneRegion) {
    struct Case {
        uint16_t count;
        int stored;
        float top;
    } cases[] = {{0, 0, 50}, {101, 101, 50}, {0xFFFF, 0, 50}};
    for (const Case &c : cases) {
        // Without this the region left by the case before could pass for the result.
        Reset();
        Load(FileOfVersion("3.1", Version31Payload(c.count, c.stored).s));
        EXPECT_TRUE(good) << c.count << ": no read beyond the payload";
        ASSERT_EQ(workpieceBlock.RegionCount(), 1) << c.count;
        EXPECT_EQ(workpieceBlock.RegionRect(0).bottom, 0) << c.count;
        EXPECT_EQ(workpieceBlock.RegionRect(0).top, c.top) << c.count;
    }
    // A count of 0 with nothing behind it must not read past the end of the payload.
    std::string file = FileOfVersion("3.1", Version31Payload(0, 0).s);
    j8ifstream in(file.data(), file.size());
    // The limit is the exact end of the data, so a single read too many would show in Good.
    in.SetLimit(int32_t(file.size()));
    ReadBlockChunk(in);
    EXPECT_TRUE(in.Good());
}

TEST_F(BlockTest, Version20ChunkHasWholeMillimetres) {
    // Version 20 stores no gap either, so this value must survive the load.
    workpieceBlock.regionGap = 3;
    workpieceBlock.flags = 0x0008; // kept: version 20 has no flags
    Bytes p;
    // Sizes are unsigned words, so 65535 stays 65535, while the offsets are signed and 0xFFFF
    // gives -1. The stored B height 35 and y offset 0x8000 are replaced by the A height and 0.
    p.W(65535).W(40).W(300).W(35).W(1000).W(5).W(700).W(12).W(0xFFFF).W(0x8000);
    p.W(9).W(2);
    p.F(1).F(1).F(2).F(2).F(3).F(3).F(4).F(4);
    EXPECT_EQ(Load(FileOfVersion("2.0", p.s)), 0);
    ASSERT_TRUE(good);
    const BLOCK &b = workpieceBlock;
    EXPECT_EQ(b.widthA, 65535.0f);
    EXPECT_EQ(b.heightA, 40);
    EXPECT_EQ(b.heightB, 40);
    EXPECT_EQ(b.offsetXB, -1.0f);
    EXPECT_EQ(b.offsetYB, 0);
    EXPECT_EQ(b.clearance, 12);
    EXPECT_EQ(b.points[3].y, 4);
    EXPECT_EQ(b.regionGap, 3);
    ASSERT_EQ(b.RegionCount(), 1);
    EXPECT_EQ(b.RegionRect(0).top, 40);
    EXPECT_EQ(b.RegionRect(0).right, 65535.0f);
    EXPECT_EQ(hw->wireGuideDistance, 700.0f);
    EXPECT_EQ(hw->blockLowerMargin, 9);
    EXPECT_EQ(hw->centrings, 1) << "the kept centring flag sets the X zero";
}

TEST_F(BlockTest, OldVersionsReadOnlyTheirRows) {
    Bytes p; // version 15: sizes only
    p.W(10).W(20).W(10).W(20).W(30).W(0).W(600).W(5).W(0).W(0);
    // Neither 3 nor the 8 below occurs in the payload, so finding them afterwards shows that the
    // fields were not read.
    hw->blockLowerMargin = 3;
    workpieceBlock.waitSeconds = 8;
    Load(FileOfVersion("1.5", p.s));
    ASSERT_TRUE(good);
    EXPECT_EQ(workpieceBlock.widthA, 10);
    EXPECT_EQ(workpieceBlock.waitSeconds, 8);
    EXPECT_EQ(hw->blockLowerMargin, 3);
    EXPECT_EQ(hw->wireGuideDistance, 600);
}

TEST_F(BlockTest, TruncatedChunkChangesNothing) {
    workpieceBlock.SetFaces(1, 2, 3, 4, 5, 6);
    hw->wireGuideDistance = 111;
    std::string payload = Version31Payload(2, 2).s;
    // Cuts into the very last float. All values before it can be read, so the block and the
    // machine stay unchanged only if nothing is taken over until the whole chunk has been read.
    payload.resize(payload.size() - 3);
    std::string file = FileOfVersion("3.1", payload);
    j8ifstream in(file.data(), file.size());
    ReadBlockChunk(in);
    EXPECT_FALSE(in.Good());
    EXPECT_EQ(workpieceBlock.widthA, 1);
    EXPECT_EQ(workpieceBlock.heightB, 4);
    EXPECT_EQ(hw->wireGuideDistance, 111);
}

} // namespace

namespace {

TEST_F(BlockTest, LoadingADrawingSetsTheMachine) {
    BLOCK &b = workpieceBlock;
    b.SetFaces(120, 60, 100, 60, 10, 0);
    b.length = 400;
    b.flags = BLOCK_CENTRED;
    b.SetRegionCount(2);
    // The wire-guide distance and the margin belong to the machine, not to the block; saving takes
    // them from there.
    hw->wireGuideDistance = 720.0f;
    hw->blockLowerMargin = 6;
    ASSERT_EQ(SaveDrawingFile("block.tkx"), 1);

    Reset();
    // Different from the saved values, so that only the load can bring back 720 and 6.
    hw->wireGuideDistance = 500.0f;
    hw->blockLowerMargin = 3;
    j8ifstream in("block.tkx");
    ASSERT_EQ(ReadDrawingChunks(in), 1);
    EXPECT_EQ(b.widthA, 120);
    EXPECT_EQ(b.length, 400);
    EXPECT_EQ(b.RegionCount(), 2);
    EXPECT_EQ(hw->wireGuideDistance, 720.0f);
    EXPECT_EQ(hw->blockLowerMargin, 6);
    // Counted over saving and loading together: only the load sets the zero points, and does so
    // once.
    EXPECT_EQ(hw->centrings, 1);
}

} // namespace
