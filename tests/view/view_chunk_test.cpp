// The view chunk "\nLAN": its payload byte for byte, the restore option, damaged payloads and
// the round trip through the program's chunk table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "document/drawing_file.h"
#include "document/fixture.h"
#include "document/globals.h"
#include "document/j8stream.h"
#include "document/temp_dir.h"
#include "view_fixture.h"

using view_test::ViewFixture;

namespace {

// The payload readers read behind a drawing-file header.
std::vector<uint8_t> WithHeader(const Fixture &payload) {
    // The header goes in front even of an empty payload, so the "nothing" case below still gives
    // the stream a header to start from.
    Fixture f = HeaderOfVersion(31);
    f.append(payload);
    return f.bytes;
}

} // namespace

TEST_F(ViewFixture, SavedPayloadIsThreeLittleEndianFloats) {
    window->viewScale = 2.5f;
    window->viewOffsetX = -10.0f;
    window->viewOffsetY = 7.25f;
    j8ofstream out;
    GWIN::SaveView(out);
    // 2.5 = 0x40200000, -10 = 0xC1200000, 7.25 = 0x40E80000.
    const std::vector<uint8_t> expected = {0x00, 0x00, 0x20, 0x40, 0x00, 0x00,
                                           0x20, 0xC1, 0x00, 0x00, 0xE8, 0x40};
    // Comparing whole vectors checks the length too: the payload is twelve bytes, with no tag,
    // version or length of its own.
    EXPECT_EQ(out.Bytes(), expected);
}

TEST_F(ViewFixture, LoadedPayloadSetsTheViewAndTheRestoreFlagByTheOption) {
    const uint16_t saved = basicOptions;
    // 0x4000 alone and its complement 0xBFFF show that this one bit decides: with the other
    // fifteen bits set the flag still stays 0.
    for (uint16_t options : {uint16_t(0x0000), uint16_t(0x4000), uint16_t(0xBFFF)}) {
        // The pass with 0x4000 leaves a 1 here, which would spoil the pass with 0xBFFF after it.
        window->restoreView = 0;
        basicOptions = options;
        std::vector<uint8_t> bytes = WithHeader(Fixture().f32(2.0f).f32(-10.0f).f32(50.0f));
        j8ifstream in(bytes.data(), bytes.size());
        EXPECT_EQ(GWIN::LoadView(in), 0) << options;
        EXPECT_EQ(window->viewScale, 2.0f) << options;
        EXPECT_EQ(window->viewOffsetX, -10.0f) << options;
        EXPECT_EQ(window->viewOffsetY, 50.0f) << options;
        EXPECT_EQ(window->restoreView, (options & 0x4000) ? 1 : 0) << options;
    }
    basicOptions = saved;
}

// Both kinds of damage return -1, but only a payload that ends too early puts the stream in error.
// A number that can be read but not used, such as a scale of zero or an infinite offset, leaves
// the stream good.
TEST_F(ViewFixture, DamagedPayloadChangesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *name;
        Fixture payload;
        bool readError;
    } cases[] = {
        {"eight bytes", Fixture().f32(2.0f).f32(1.0f), true},
        {"nothing", Fixture(), true},
        {"zero scale", Fixture().f32(0.0f).f32(1.0f).f32(1.0f), false},
        {"negative scale", Fixture().f32(-2.0f).f32(1.0f).f32(1.0f), false},
        {"scale not a number", Fixture().f32(nan).f32(1.0f).f32(1.0f), false},
        {"infinite scale", Fixture().f32(inf).f32(1.0f).f32(1.0f), false},
        {"offset not a number", Fixture().f32(2.0f).f32(nan).f32(1.0f), false},
        {"infinite offset", Fixture().f32(2.0f).f32(1.0f).f32(-inf), false},
    };
    const uint16_t saved = basicOptions;
    // With the option on, a LoadView that set the restore flag before it had checked the values
    // would be noticed.
    basicOptions = 0x4000;
    for (const Case &c : cases) {
        // These values occur in no payload above. The infinite offset comes last, behind a valid
        // scale and X offset, so storing the floats one by one as they are read would fail here.
        window->viewScale = 3.0f;
        window->viewOffsetX = 4.0f;
        window->viewOffsetY = 5.0f;
        window->restoreView = 0;
        std::vector<uint8_t> bytes = WithHeader(c.payload);
        j8ifstream in(bytes.data(), bytes.size());
        EXPECT_EQ(GWIN::LoadView(in), -1) << c.name;
        EXPECT_EQ(!in.Good(), c.readError) << c.name;
        EXPECT_EQ(window->viewScale, 3.0f) << c.name;
        EXPECT_EQ(window->viewOffsetX, 4.0f) << c.name;
        EXPECT_EQ(window->viewOffsetY, 5.0f) << c.name;
        EXPECT_EQ(window->restoreView, 0) << c.name;
    }
    basicOptions = saved;
}

// This test uses no fixture, so no window exists. Dropping the loaded view counts as success: the
// result is 0, not the -1 of a damaged payload.
TEST(ViewChunk, WithoutADrawingWindowTheDefaultViewIsWrittenAndALoadedOneDropped) {
    ASSERT_EQ(drawingWindow, nullptr);
    j8ofstream out;
    GWIN::SaveView(out);
    EXPECT_EQ(out.Bytes(), Fixture().f32(1.0f).f32(0.0f).f32(0.0f).bytes);
    std::vector<uint8_t> bytes = WithHeader(Fixture().f32(2.0f).f32(1.0f).f32(1.0f));
    j8ifstream in(bytes.data(), bytes.size());
    EXPECT_EQ(GWIN::LoadView(in), 0);
}

TEST_F(ViewFixture, ProgramTableRoundTripsTheView) {
    TempDir dir;
    std::string name = dir.File("view.tkx");
    window->viewScale = 2.5f;
    window->viewOffsetX = -10.0f;
    window->viewOffsetY = 7.25f;
    ASSERT_EQ(SaveDrawingFile(name.c_str()), 1);
    // The view is moved away from the saved one, so the values checked below can only come from
    // the file.
    window->viewScale = 1.0f;
    window->viewOffsetX = window->viewOffsetY = 0;
    j8ifstream in(name.c_str());
    EXPECT_EQ(ReadDrawingChunks(in), 1);
    EXPECT_EQ(window->viewScale, 2.5f);
    EXPECT_EQ(window->viewOffsetX, -10.0f);
    EXPECT_EQ(window->viewOffsetY, 7.25f);
}

TEST_F(ViewFixture, ShortViewChunkEndsTheLoadAsDamaged) {
    // A "\nLAN" frame whose payload holds two floats instead of three.
    Fixture file = HeaderOfVersion(31);
    file.raw("\nLAN").u8(kChunkVersion);
    // The frame's end is a position in the file, not a length: the bytes so far, plus 4 for this
    // field itself, plus 8 for the two floats.
    const int32_t end = int32_t(file.size() + 4 + 8);
    file.i32(end).f32(9.0f).f32(9.0f).raw("\nEND");
    window->viewScale = 3.0f;
    j8ifstream in(file.bytes.data(), file.bytes.size());
    // The bytes of "\nEND" stand where the third float would be and would read as a finite number
    // of about 825. The load fails only because reading stops at the frame's end.
    EXPECT_EQ(ReadDrawingChunks(in), 0);
    EXPECT_EQ(window->viewScale, 3.0f);
    EXPECT_EQ(window->viewOffsetX, 0.0f);
}
