// Layer records, the layer list and the "\nEBE" payload.
#include "document/layer.h"

#include <gtest/gtest.h>
#include <string>

#include "document/chunk_table.h"
#include "document/element_list.h"
#include "fixture.h"
#include "platform/dos/file.h"
#include "temp_dir.h"

namespace {

// The layer list, the element list and the undo handle are globals shared by the tests, so they
// are put back to an empty state around each one.
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        elementList.Clear();
        layerList.Clear();
        layerList.ResetCells();
        activeUndoStream = 0;
    }
    void TearDown() override {
        layerList.Clear();
        layerList.ResetCells();
    }
};

// A layer record in the current form, with the material named "Foam" and the layer "cut".
Fixture LayerRecord(uint8_t number, float rotarySpeed) {
    Fixture f;
    f.u8(number).f32(350).f32(10).f32(5).f32(90).f32(rotarySpeed).u16(0x0002);
    const char *material[11] = {"Foam", "300", "2.5", "", "",    "0.5",
                                "0.6",  "0.7", "0.8", "", "note"};
    for (const char *m : material)
        f.cstr(m);
    f.f32(0).f32(0).f32(-1).f32(-1).f32(1).f32(2).f32(-1).f32(-1);
    f.f32(800).f32(12.5f).cstr("cut");
    return f;
}

// Use() makes the record at the first call and counts the later ones. Release() counts down, and
// the call that reaches 0 deletes the record and frees its cell.
TEST_F(LayerTest, UseAndReleaseKeepTheBarInStep) {
    layerList.Use(4);
    layerList.Use(4);
    EXPECT_EQ(layerList.cells[4], CELL_NEW_IN_USE);
    layerList.Release(4);
    ASSERT_NE(layerList.Find(4), nullptr);
    EXPECT_EQ(layerList.cells[4], CELL_NEW_IN_USE) << "one use left";
    layerList.Release(4);
    EXPECT_EQ(layerList.Find(4), nullptr);
    EXPECT_EQ(layerList.cells[4], CELL_FREE);
    layerList.Release(4); // no record: nothing happens
    EXPECT_EQ(layerList.Count(), 0);
}

TEST_F(LayerTest, RecordIsByteExactAndCorrectsTheRotarySpeed) {
    // Without a machine the machine's default of 20 turns/min holds.
    struct Case {
        const char *name;
        float stored, loaded;
    };
    // A stored speed outside the range is replaced by the default, not cut to the nearest bound:
    // both 0 and 25 load as 20, while 12 stays.
    const Case cases[] = {{"within range", 12, 12}, {"0 is raised", 0, 20}, {"too fast", 25, 20}};
    for (const Case &c : cases) {
        Fixture f = HeaderOfVersion(31).append(LayerRecord(7, c.stored));
        j8ifstream in(f.bytes.data(), f.bytes.size());
        EbenenCfg r(0);
        r.Load(in);
        EXPECT_TRUE(in.Good()) << c.name;
        EXPECT_EQ(in.Tell(), int32_t(f.size())) << c.name;
        EXPECT_EQ(r.number, 7) << c.name;
        EXPECT_EQ(r.rotarySpeed, c.loaded) << c.name;
        EXPECT_EQ(r.material.FieldText(0), "Foam") << c.name;
        // The points are stored as x, y pairs: (0, 0), (-1, -1), (1, 2), (-1, -1). Index 2 is the
        // third pair.
        EXPECT_EQ(r.referencePoints[2].y, 2) << c.name;
        EXPECT_STREQ(r.name, "cut") << c.name;
        EXPECT_EQ(r.planeOffset, 12.5f) << c.name;
        // A corrected speed is saved as 20, so only a record whose speed was left alone can match
        // its input byte for byte.
        if (c.stored == c.loaded) {
            j8ofstream out;
            r.Save(out);
            EXPECT_EQ(out.Bytes(), LayerRecord(7, c.stored).bytes) << c.name;
        }
    }
}

TEST_F(LayerTest, LayersChunkWithAndWithoutMarker) {
    struct Case {
        const char *name;
        int version;
        bool marker;
        int16_t first, last, count;
    };
    const Case cases[] = {
        {"with the marker", 31, true, 3, 5, 2},
        {"without the marker", 31, false, 1, 1, 0},
        {"version 23: records keep their defaults", 23, true, 3, 5, 2},
    };
    for (const Case &c : cases) {
        layerList.Clear();
        Fixture payload;
        payload.i16(2);
        if (c.version >= 24) {
            payload.append(LayerRecord(7, 12)).append(LayerRecord(0, 12));
        } else {
            payload.u8(7).u8(0); // only the numbers are stored
        }
        // The stored position points behind itself and the marker byte, hence the 5: four bytes
        // for the number and one for the marker. The payload must be complete up to here, because
        // its size goes into the sum.
        int32_t behind = int32_t(HeaderOfVersion(c.version).size() + payload.size() + 5);
        payload.i32(behind).u8(c.marker ? 'Q' : 'X');
        // Only the marker 'Q' is followed by the three repeat values. With another byte they are
        // 1, 1 and 0, although the case before this one had left 3, 5 and 2.
        if (c.marker) payload.i16(3).i16(5).i16(2);
        Fixture f = HeaderOfVersion(c.version).append(payload);
        j8ifstream in(f.bytes.data(), f.bytes.size());
        ReadLayersChunk(in);
        EXPECT_TRUE(in.Good()) << c.name;
        ASSERT_EQ(layerList.Count(), 1) << c.name << ": the record numbered 0 is dropped";
        EbenenCfg *r = layerList.First();
        // Loading makes the record without counting a use, but marks its cell as in use all the
        // same.
        EXPECT_EQ(r->useCount, 0) << c.name;
        EXPECT_EQ(r->startAngle, c.version >= 24 ? 350 : 0) << c.name;
        EXPECT_EQ(layerList.repeatFirstLayer, c.first) << c.name;
        EXPECT_EQ(layerList.repeatLastLayer, c.last) << c.name;
        EXPECT_EQ(layerList.repeatCount, c.count) << c.name;
        EXPECT_EQ(layerList.cells[7], CELL_NEW_IN_USE) << c.name;
        EXPECT_EQ(layerList.cells[0], CELL_FREE) << c.name << ": the dropped record marks nothing";
    }
}

TEST_F(LayerTest, WrittenChunkCarriesThePositionBehindTheMarker) {
    EbenenCfg *r = layerList.Use(9);
    layerList.repeatFirstLayer = 2;
    j8ofstream out;
    WriteLayersChunk(out);
    Fixture expect;
    expect.i16(1);
    Fixture record;
    record.u8(9).f32(0).f32(0).f32(0).f32(0).f32(20).u16(0);
    for (int i = 0; i < 11; i++)
        record.cstr("");
    // The closing u8(0) stands where LayerRecord has its name: a layer that was never named stores
    // a lone zero byte there.
    record.f32(0).f32(0).f32(-1).f32(-1).f32(0).f32(0).f32(-1).f32(-1).f32(0).f32(0).u8(0);
    expect.append(record);
    // The stream was given no header, so positions count from the layer count: 2 bytes for it, the
    // record, then 5 for the position and the marker.
    expect.i32(int32_t(2 + record.size() + 5)).u8('Q').i16(2).i16(1).i16(0);
    EXPECT_EQ(out.Bytes(), expect.bytes);
    (void)r;
}

TEST_F(LayerTest, FieldTexts) {
    EbenenCfg r(12);
    // From 350 to 10 the angle runs through 0, so the span is 20 degrees and steps of 5 give the 4
    // in column 4.
    r.startAngle = 350;
    r.endAngle = 10;
    r.angleStep = 5;
    r.mode = 2 | LAYER_SWITCHED_OFF;
    r.pathAngle = 45;
    r.SetName("top");
    layerList.repeatCount = 2;
    layerList.repeatFirstLayer = 10;
    layerList.repeatLastLayer = 12;
    struct Case {
        int column;
        std::string text;
    };
    const Case cases[] = {{0, " 12..."}, {2, "350.00"}, {4, " 4 / 5.00\xF8"},
                          {6, "45.0"},   {10, "top"},   {11, "???"}};
    for (const Case &c : cases) {
        char text[64];
        r.FieldText(c.column, text, sizeof text);
        EXPECT_EQ(std::string(text), c.text) << "column " << c.column;
    }
    r.angleStep = 0; // no steps, and no division by zero
    char text[64];
    r.FieldText(4, text, sizeof text);
    EXPECT_EQ(std::string(text), " 0 / 0.00\xF8");
    // The range 10 to 12 is still set, but a repeat count of 0 switches the repeat off and the
    // dots behind the layer number go away.
    layerList.repeatCount = 0;
    r.FieldText(0, text, sizeof text);
    EXPECT_EQ(std::string(text), " 12");
}

// While activeUndoStream holds a handle, PurgeUnused() writes an entry for the layer it removes
// and ends with four zero bytes, even when it removes nothing.
TEST_F(LayerTest, PurgeDuringAnUndoStepRecordsTheLayers) {
    TempDir dir;
    std::string name = dir.File("undo.tmp");
    int h = DosCreate(name.c_str());
    ASSERT_GE(h, 0);
    activeUndoStream = h;
    layerList.PurgeUnused(); // nothing unused: only the closing 0
    EXPECT_EQ(DosTell(h), 4);
    layerList.Use(3);
    // The count is set to 0 by hand because Release() would delete the record at once and leave
    // the purge nothing to find.
    layerList.Use(6)->useCount = 0;
    layerList.PurgeUnused();
    // Cleared before the handle is closed, so that no later purge writes to a closed file.
    activeUndoStream = 0;
    EXPECT_EQ(layerList.Count(), 1);
    DosClose(h);
    std::vector<uint8_t> b = ReadAll(name);
    ASSERT_GE(b.size(), 4u + 8u + 4u);
    // Starts at 4, behind the zeros of the first purge. The entry opens with 0x12345678 and the
    // layer number 6; layer 3 is in use and gets no entry.
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 4, b.begin() + 12),
              Fixture().u32(0x12345678).i16(6).i16(1).bytes);
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 4, b.end()), std::vector<uint8_t>(4, 0));
}

} // namespace
