// The element record at every stored version, partner links, duplication and layer uses.
#include "document/cut_element.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "document/element_list.h"
#include "document/group.h"
#include "document/layer.h"
#include "fixture.h"
#include "platform/dos/file.h"
#include "temp_dir.h"

namespace {

struct RecordOptions {
    int version = 31;
    bool tooNew = false;
    uint16_t flags = OF_COUNTERCLOCKWISE;
    bool withPaths = true;  // kerf points stored (the writer leaves them out under OF_CHANGED)
    int projectedCount = 0; // projected points stored; kept only when equal to the kerf count
};

// The reference element's record, written out by hand from the layout of each version: five
// contour points, two kerf points linking to contour point 4 and to none, the name "ab", one
// lead-in and one lead-out point.
Fixture ElementRecord(const RecordOptions &o) {
    const int v = o.version;
    Fixture f;
    f.f32(0).f32(2).f32(1).f32(0).u32(0x101);
    if (v < 14)
        f.u8(uint8_t(o.flags));
    else
        f.u16(o.flags);
    if (v >= 20 && !o.tooNew) f.u16(1).i16(7).f32(2.5f);
    f.u8(3).i16(2).i16(5).u32(0).u32(0).i16(300).f32(2.5f).i16(10).i16(20);
    const float xy[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 2}};
    for (int i = 0; i < 5; i++) {
        f.f32(xy[i][0]).f32(xy[i][1]);
        uint16_t flags = i == 1 ? 0x0101 : 0;
        if (v < 19)
            f.u8(uint8_t(flags));
        else
            f.u16(flags);
        if (v >= 17) f.u32(i == 2 ? 7 : 0);
    }
    auto path = [&](int count) {
        f.i16(int16_t(count));
        for (int i = 0; i < count; i++) {
            f.f32(0.5f + float(i)).f32(float(i));
            if (v >= 19)
                f.u16(0x4000).i32(i == 0 ? 4 : -1);
            else if (v >= 17)
                f.u8(0x01).u32(99); // no usable link in these versions
        }
    };
    if (v >= 13) {
        path(o.withPaths ? 2 : 0);
        path(o.withPaths ? o.projectedCount : 0);
        f.i16(0);
    }
    if (v >= 15) f.i16(2).cstr("ab");
    if (v >= 18) {
        f.i16(1).f32(-1).f32(0);
        if (v >= 31) f.u16(0x0100);
        f.i16(1).f32(2).f32(2);
        if (v >= 31) f.u16(0);
    }
    return f;
}

// A stream over a header of the version followed by the record.
struct VersionedStream {
    VersionedStream(int version, const Fixture &record) {
        Fixture all = HeaderOfVersion(version);
        all.append(record);
        bytes = all.bytes;
        stream = std::make_unique<j8ifstream>(bytes.data(), bytes.size());
    }
    std::vector<uint8_t> bytes;
    std::unique_ptr<j8ifstream> stream;
};

class CutElementTest : public ::testing::Test {
protected:
    void SetUp() override {
        elementList.Clear();
        layerList.Clear();
    }
    void TearDown() override {
        elementList.Clear();
        layerList.Clear();
    }
};

TEST_F(CutElementTest, LoadsEveryVersion) {
    struct Case {
        int version;
        bool tooNew;
    };
    const Case cases[] = {{12, false}, {13, false}, {14, false}, {15, false},
                          {16, false}, {17, false}, {18, false}, {19, false},
                          {20, false}, {30, false}, {31, false}, {95, true}};
    for (const Case &c : cases) {
        RecordOptions o;
        o.version = c.version;
        o.tooNew = c.tooNew;
        VersionedStream in(c.version, ElementRecord(o));
        ASSERT_EQ(in.stream->FileVersion(), c.version);
        CutElement e;
        e.Load(*in.stream, LOAD_FILE);
        const int v = c.version;
        std::string name = "version " + std::to_string(v);
        EXPECT_TRUE(in.stream->Good()) << name;
        EXPECT_EQ(in.stream->Tell(), int32_t(in.bytes.size())) << name << ": record not consumed";
        EXPECT_EQ(e.id, 0x101u) << name;
        EXPECT_EQ(e.flags, OF_COUNTERCLOCKWISE) << name;
        bool corner = v >= 20 && !c.tooNew;
        EXPECT_EQ(e.cornerLoopOptions, corner ? 1 : 0) << name;
        EXPECT_EQ(e.cornerLoopAngle, corner ? 7 : 5) << name;
        EXPECT_EQ(e.cornerLoopLength, corner ? 2.5f : 5.0f) << name;
        EXPECT_EQ(e.layer, 3) << name;
        EXPECT_EQ(e.cutNumber, 2) << name;
        EXPECT_EQ(e.speed, 300) << name;
        EXPECT_EQ(e.heat, 2.5f) << name;
        EXPECT_EQ(e.startWait, 10) << name;
        EXPECT_EQ(e.endWait, 20) << name;
        ASSERT_EQ(e.contour.Count(), 5) << name;
        EXPECT_EQ(e.contour.Get(1)->flags, v < 19 ? 0x01 : 0x0101) << name;
        EXPECT_EQ(e.contour.Get(2)->link, v >= 17 ? 7u : 0u) << name;
        EXPECT_EQ(e.contour.Get(4)->y, 2) << name;
        ASSERT_EQ(e.kerfPath.Count(), v >= 13 ? 2 : 0) << name;
        if (v >= 13) {
            EXPECT_EQ(e.kerfPath.Get(1)->x, 1.5f) << name;
            EXPECT_EQ(e.kerfPath.First()->flags, v >= 19 ? 0x4000 : v >= 17 ? 0x01 : 0) << name;
            EXPECT_EQ(e.kerfPath.First()->link, v >= 19 ? PointLinkFromIndex(4) : 0u) << name;
            EXPECT_EQ(e.kerfPath.Get(1)->link, 0u) << name;
        }
        EXPECT_EQ(std::string(e.name ? e.name : "-"), v >= 15 ? "ab" : "-") << name;
        EXPECT_EQ(e.leadIn.Count(), v >= 18 ? 1 : 0) << name;
        EXPECT_EQ(e.leadOut.Count(), v >= 18 ? 1 : 0) << name;
        if (v >= 18) {
            EXPECT_EQ(e.leadIn.First()->flags, v >= 31 ? 0x0100 : 0) << name;
        }
        EXPECT_EQ(e.box.top, 2) << name;
        ASSERT_NE(layerList.Find(3), nullptr) << name;
        EXPECT_EQ(layerList.Find(3)->useCount, 1) << name;
    }
    EXPECT_GE(objectIdCounter, 0x101u);
}

TEST_F(CutElementTest, SavesTheCurrentFormByteExact) {
    RecordOptions o;
    Fixture fixture = ElementRecord(o);
    VersionedStream in(31, fixture);
    CutElement e;
    e.Load(*in.stream, LOAD_FILE);
    j8ofstream out;
    e.Save(out, LOAD_FILE);
    EXPECT_EQ(out.Bytes(), fixture.bytes);

    // Flag 0x80: the derived paths are out of date and stored empty.
    e.flags |= OF_CHANGED;
    j8ofstream stale;
    e.Save(stale, LOAD_FILE);
    RecordOptions changed;
    changed.flags = uint16_t(OF_COUNTERCLOCKWISE) | uint16_t(OF_CHANGED);
    changed.withPaths = false;
    EXPECT_EQ(stale.Bytes(), ElementRecord(changed).bytes);
}

TEST_F(CutElementTest, ProjectedPathIsKeptOnlyWithTheKerfCount) {
    for (int m : {1, 2}) {
        RecordOptions o;
        o.projectedCount = m;
        VersionedStream in(31, ElementRecord(o));
        CutElement e;
        e.Load(*in.stream, LOAD_FILE);
        EXPECT_TRUE(in.stream->Good());
        EXPECT_EQ(e.projectedPath.Count(), m == 2 ? 2 : 0) << "m = " << m;
        EXPECT_EQ(e.leadOut.Count(), 1) << "m = " << m;
    }
}

TEST_F(CutElementTest, RecordWithoutName) {
    CutElement e(0, 0, 0);
    EXPECT_EQ(e.layer, 1); // layer 0 becomes 1
    e.AddPoint(1, 0);
    j8ofstream out;
    e.Save(out, LOAD_FILE);
    // Behind the two points and the two empty paths: the 0, then name length 0, empty leads.
    const std::vector<uint8_t> &b = out.Bytes();
    ASSERT_EQ(b.size(), 53u + 2 * 14 + 2 + 2 + 2 + 2 + 2 + 2);
    EXPECT_EQ(std::vector<uint8_t>(b.end() - 8, b.end()), std::vector<uint8_t>(8, 0));
}

TEST_F(CutElementTest, DuplicatesAreRemovedOnLoadAndLinksFollow) {
    // Contour points 1 and 2 coincide; the kerf point linked to contour point 3 must then link
    // to what has become point 2.
    Fixture f;
    f.f32(0).f32(1).f32(2).f32(0).u32(5).u16(0).u16(0).i16(5).f32(5).u8(1).i16(1).i16(4);
    f.u32(0).u32(0).i16(0).f32(0).i16(0).i16(0);
    const float xy[4][2] = {{0, 0}, {1, 0}, {1.0005f, 0}, {2, 1}};
    for (auto &p : xy)
        f.f32(p[0]).f32(p[1]).u16(0).u32(0);
    f.i16(1).f32(2).f32(1.5f).u16(0x4000).i32(3);
    f.i16(0).i16(0).i16(0).i16(0).i16(0);
    VersionedStream in(31, f);
    CutElement e;
    e.Load(*in.stream, LOAD_FILE);
    ASSERT_TRUE(in.stream->Good());
    ASSERT_EQ(e.contour.Count(), 3);
    EXPECT_EQ(e.kerfPath.First()->link, PointLinkFromIndex(2));
}

TEST_F(CutElementTest, RestoreInPlaceReleasesTheLayerItHeld) {
    CutElement *e = new CutElement(0, 0, 9);
    e->AddPoint(1, 1);
    elementList.Add(e);
    ASSERT_EQ(layerList.Find(9)->useCount, 1);
    RecordOptions o; // the record puts the element on layer 3
    VersionedStream in(31, ElementRecord(o));
    e->Load(*in.stream, LOAD_RESTORE);
    EXPECT_EQ(layerList.Find(9), nullptr);
    ASSERT_NE(layerList.Find(3), nullptr);
    EXPECT_EQ(layerList.Find(3)->useCount, 1);
}

TEST_F(CutElementTest, RestoreRepairsThePartnerLink) {
    CutElement *a = new CutElement(0, 0, 1);
    CutElement *b = new CutElement(0, 0, 1);
    elementList.Add(a);
    elementList.Add(b);
    j8ofstream out;
    a->partnerId = b->id;
    a->Save(out, LOAD_RESTORE);
    std::vector<uint8_t> bytes = HeaderOfVersion(31).bytes;
    bytes.insert(bytes.end(), out.Bytes().begin(), out.Bytes().end());
    j8ifstream in(bytes.data(), bytes.size());
    a->Load(in, LOAD_RESTORE);
    EXPECT_EQ(b->partnerId, a->id);
    EXPECT_TRUE(b->IsBSide());
    EXPECT_EQ(a->Partner(), b);
}

TEST_F(CutElementTest, PartnerSyncPoint) {
    CutElement *a = new CutElement(0, 0, 1);
    CutElement *b = new CutElement(10, 0, 1);
    for (int i = 1; i < 4; i++) {
        a->AddPoint(float(i), 0);
        b->AddPoint(10 + float(i), 0);
    }
    elementList.Add(a);
    elementList.Add(b);
    a->partnerId = b->id;
    b->partnerId = a->id;
    a->contour.Get(2)->flags |= PF_SYNC;
    b->contour.Get(1)->flags |= PF_SYNC;
    EXPECT_EQ(a->PartnerSyncPoint(a->contour.Get(2)), b->contour.Get(1));
    EXPECT_EQ(a->PartnerSyncPoint(a->contour.Get(3)), b->contour.Get(1));
    // Before the first synchronisation point: the partner's first point, when that is none.
    EXPECT_EQ(a->PartnerSyncPoint(a->contour.Get(0)), b->contour.Get(0));
    b->contour.Get(0)->flags |= PF_SYNC;
    a->contour.Get(3)->flags |= PF_SYNC;
    EXPECT_EQ(a->PartnerSyncPoint(a->contour.Get(0)), nullptr);
    b->contour.Get(3)->flags |= PF_SYNC; // counts differ now
    EXPECT_EQ(a->PartnerSyncPoint(a->contour.Get(2)), nullptr);
    elementList.Remove(b);
    delete b;
    EXPECT_EQ(a->PartnerSyncPoint(a->contour.Get(2)), nullptr);
    EXPECT_EQ(a->partnerId, 0u);
}

TEST_F(CutElementTest, DuplicateNumberingAndLeads) {
    struct Case {
        const char *name;
        int16_t cutNumber;
        int16_t numbering;
        int16_t copyNumber;
        int leadIn;
    };
    const Case cases[] = {
        {"cut number 7, default numbering", 7, 1, -993, 1},
        {"cut number 7, numbering cleared", 7, 0, 1007, 1},
        {"cut number 1 gets no lead-in", 1, 1, -999, 0},
    };
    for (const Case &c : cases) {
        CutElement e(0, 0, 2);
        e.AddPoint(1, 0);
        e.cutNumber = c.cutNumber;
        e.SetName("part");
        e.heat = 3.5f;
        e.leadIn.Add(new gpoint(-1, 0));
        e.leadIn.First()->flags = 0x0100;
        e.leadOut.Add(new gpoint(2, 0));
        e.cornerLoopAngle = 30;
        DuplicateOptions options;
        options.numberDown = c.numbering != 0;
        CutElement *copy = static_cast<CutElement *>(e.Duplicate(0, 5, options));
        EXPECT_EQ(copy->cutNumber, c.copyNumber) << c.name;
        EXPECT_EQ(copy->leadIn.Count(), c.leadIn) << c.name;
        if (c.leadIn) {
            EXPECT_EQ(copy->leadIn.First()->y, 5) << c.name;
            EXPECT_EQ(copy->leadIn.First()->flags, 0) << c.name;
        }
        EXPECT_EQ(copy->leadOut.First()->y, 5) << c.name;
        EXPECT_STREQ(copy->name, "part") << c.name;
        EXPECT_NE(copy->name, e.name) << c.name;
        EXPECT_EQ(copy->heat, 3.5f) << c.name;
        EXPECT_EQ(copy->cornerLoopAngle, 5) << c.name; // the reset default, not copied
        EXPECT_EQ(copy->partnerId, 0u) << c.name;
        delete copy;
    }
}

TEST_F(CutElementTest, DuplicateOntoANewLayerTakesTheSourceLayersParameters) {
    CutElement e(0, 0, 2);
    e.AddPoint(1, 0);
    EbenenCfg *source = layerList.Find(2);
    source->planeDistance = 42;
    source->material.SetField(0, "Styro");
    CutElement *copy = static_cast<CutElement *>(e.Duplicate(0, 0, {DUP_TO_LAYER | 8}));
    ASSERT_NE(layerList.Find(8), nullptr);
    EXPECT_EQ(layerList.Find(8)->planeDistance, 42);
    EXPECT_EQ(layerList.Find(8)->material.FieldText(0), "Styro");
    delete copy;
}

TEST_F(CutElementTest, OverlongRecordsAreNotWritten) {
    CutElement e(0, 0, 1);
    std::string longName(255, 'n');
    e.SetName(longName.c_str());
    EXPECT_FALSE(CutElementStorable(e));
    j8ofstream out;
    e.Save(out, LOAD_FILE);
    EXPECT_TRUE(out.Bad());
    EXPECT_TRUE(out.Bytes().empty());
    e.SetName(std::string(254, 'n').c_str());
    EXPECT_TRUE(CutElementStorable(e));
}

} // namespace

namespace {

TEST_F(CutElementTest, LeadPathsFollowTheTransforms) {
    struct Case {
        const char *name;
        std::function<void(CutElement &)> op;
        float inX, inY, outX, outY; // lead-in and lead-out point afterwards
    };
    // The element runs from (0, 0) to (2, 0); lead-in at (-1, 1), lead-out at (3, 1).
    const Case cases[] = {
        {"move", [](CutElement &e) { e.Move(1, 2); }, 0, 3, 4, 3},
        {"scale about (0, 0): the lead-in only", [](CutElement &e) { e.Scale(0, 0, 2, 2); }, -2, 2,
         3, 1},
        {"rotate: the lead-in only", [](CutElement &e) { e.Rotate(0, 0, 1.0, 0.0); }, -1, -1, 3, 1},
        {"mirror y: both", [](CutElement &e) { e.MirrorY(0, 0); }, -1, -1, 3, -1},
        {"mirror x keeping the direction: both",
         [](CutElement &e) { e.MirrorXKeepDirection(0, 2); }, 3, 1, -1, 1},
        {"mirror x: neither", [](CutElement &e) { e.MirrorX(0, 2); }, -1, 1, 3, 1},
    };
    for (const Case &c : cases) {
        CutElement e(0, 0, 1);
        e.AddPoint(2, 0);
        e.RecalcBox();
        e.leadIn.Add(new gpoint(-1, 1));
        e.leadOut.Add(new gpoint(3, 1));
        c.op(e);
        EXPECT_NEAR(e.leadIn.First()->x, c.inX, 1e-5) << c.name;
        EXPECT_NEAR(e.leadIn.First()->y, c.inY, 1e-5) << c.name;
        EXPECT_NEAR(e.leadOut.First()->x, c.outX, 1e-5) << c.name;
        EXPECT_NEAR(e.leadOut.First()->y, c.outY, 1e-5) << c.name;
    }
}

TEST_F(CutElementTest, ReversingAClosedElementKeepsTheProjectedStart) {
    CutElement e(0, 0, 1);
    e.AddPoint(2, 0);
    e.AddPoint(2, 2);
    e.AddPoint(0, 0);
    e.Close();
    for (float x : {10.0f, 12.0f, 12.5f, 10.0f})
        e.projectedPath.Add(new gpoint(x, 0));
    e.Reverse();
    std::vector<float> xs;
    for (gpoint *p = e.projectedPath.First(); p; p = p->Next())
        xs.push_back(p->x);
    EXPECT_EQ(xs, std::vector<float>({10, 12.5f, 12, 10}));
}

TEST_F(CutElementTest, LayerElementsInCutOrder) {
    CutElement *a = new CutElement(0, 0, 4);
    CutElement *b = new CutElement(1, 0, 4);
    CutElement *other = new CutElement(2, 0, 5);
    a->cutNumber = 7;
    b->cutNumber = 3;
    other->cutNumber = 1;
    elementList.Add(a);
    elementList.Add(b);
    elementList.Add(other);
    EbenenCfg *layer = layerList.Find(4);
    EXPECT_EQ(layer->FirstElement(), b);
    EXPECT_EQ(layer->NextElement(4), a);
    a->flags |= OF_CUT_DONE;
    EXPECT_EQ(layer->NextElement(0), b);
    b->flags |= OF_CUT_DONE;
    EXPECT_EQ(layer->NextElement(0), nullptr);
    // A B contour stands for its A contour.
    b->flags = OF_B_SIDE;
    b->partnerId = other->id;
    EXPECT_EQ(layer->FirstElement(), other);
    layer->mode |= LAYER_SWITCHED_OFF;
    EXPECT_EQ(layer->FirstElement(), nullptr);
}

} // namespace

namespace {

// Point records of the contour and the kerf path, as the element holds them.
struct PointRecord {
    float x, y;
    uint16_t flags;
    uint32_t link;
    bool operator==(const PointRecord &) const = default;
};

std::vector<PointRecord> Records(const P_LIST &list) {
    std::vector<PointRecord> r;
    for (gpoint *p = list.First(); p; p = p->Next())
        r.push_back({p->x, p->y, p->flags, p->link});
    return r;
}

// An element whose record is several times the size of a file stream's buffer: a ring of n
// points with flags and kept links, and a kerf and projected path of n points linking to the
// contour (every seventh to none, every eleventh past its end).
CutElement *LargeElement(int n) {
    CutElement *e = new CutElement;
    e->flags = OF_CLOSED | OF_COUNTERCLOCKWISE;
    for (int i = 0; i < n; i++) {
        double a = 6.283185307179586 * i / n;
        gpoint *p = new gpoint(float(100 * std::cos(a)), float(100 * std::sin(a)));
        p->flags = uint16_t(i % 3 == 0 ? PF_SELECTED | PF_STOP : PF_CLASS_X);
        p->link = uint32_t(i * 2654435761u);
        e->contour.Add(p);
        for (P_LIST *path : {&e->kerfPath, &e->projectedPath}) {
            gpoint *k = new gpoint(p->x * 1.01f, p->y * 1.01f);
            k->flags = PF_KERF;
            k->link = i % 7 == 0 ? 0 : PointLinkFromIndex(i % 11 == 0 ? n + i : i);
            path->Add(k);
        }
    }
    return e;
}

// Runs of point records go straight through the streams' buffers, crossing their edges: the
// bytes and the loaded element are the same as field by field in memory.
TEST_F(CutElementTest, LargeRecordsAreTheSameThroughFilesHandlesAndMemory) {
    TempDir dir;
    constexpr int kPoints = 30000; // three paths of 14-byte records: about 1.2 MB
    std::unique_ptr<CutElement> source(LargeElement(kPoints));
    j8ofstream memory;
    source->Save(memory, LOAD_FILE);
    const std::vector<uint8_t> &record = memory.Bytes();

    std::string named = dir.File("large.tkx");
    {
        j8ofstream out(named.c_str(), "J8TKX V3.1/V4R6");
        source->Save(out, LOAD_FILE);
        ASSERT_TRUE(out.Close());
    }
    std::vector<uint8_t> file = ReadAll(named);
    ASSERT_EQ(file.size(), 17 + record.size());
    EXPECT_TRUE(std::equal(record.begin(), record.end(), file.begin() + 17));

    std::string attached = dir.File("attached.tmp");
    int h = DosCreate(attached.c_str());
    ASSERT_GE(h, 0);
    {
        char buffer[100]; // less room than a record at most of its edges
        j8ofstream out(h, buffer, 100);
        source->Save(out, LOAD_FILE);
        ASSERT_TRUE(out.Flush());
    }
    DosClose(h);
    EXPECT_EQ(ReadAll(attached), record);

    // What the loaded element must hold: the selection marks dropped, the kerf links past the
    // contour's end gone.
    std::vector<PointRecord> contour = Records(source->contour);
    for (PointRecord &p : contour)
        p.flags &= uint16_t(~PF_SELECTED);
    std::vector<PointRecord> kerf = Records(source->kerfPath);
    for (PointRecord &p : kerf)
        if (PointIndexFromLink(p.link) >= kPoints) p.link = 0;

    auto check = [&](j8ifstream &in, const char *what) {
        CutElement e;
        e.Load(in, LOAD_FILE);
        EXPECT_TRUE(in.Good()) << what;
        EXPECT_TRUE(Records(e.contour) == contour) << what;
        EXPECT_TRUE(Records(e.kerfPath) == kerf) << what;
        EXPECT_TRUE(Records(e.projectedPath) == kerf) << what;
        EXPECT_EQ(e.box.right, source->contour.First()->x) << what;
    };
    j8ifstream fromFile(named.c_str());
    check(fromFile, "named file");
    h = DosOpen(attached.c_str(), DOS_OPEN_READ);
    ASSERT_GE(h, 0);
    {
        j8ifstream fromHandle(h);
        check(fromHandle, "attached handle");
    }
    DosClose(h);
    VersionedStream fromMemory(31, Fixture{record});
    check(*fromMemory.stream, "memory");
}

// A record cut inside its points (by a chunk's end or the file's): the points before the cut
// are read whole, the one it cuts keeps the fields before it, and the load fails.
TEST_F(CutElementTest, ACutInsideThePointsKeepsWhatCameBefore) {
    std::unique_ptr<CutElement> source(LargeElement(3000));
    j8ofstream memory;
    source->Save(memory, LOAD_FILE);
    const std::vector<uint8_t> &record = memory.Bytes();
    const std::vector<PointRecord> points = Records(source->contour);
    constexpr size_t kPointsStart = 53; // behind the record's fixed fields
    const size_t header = HeaderOfVersion(31).size();
    for (size_t cut : {size_t(0), size_t(6), size_t(14 * 1000 + 4), size_t(14 * 2999 + 13)}) {
        VersionedStream in(31, Fixture{record});
        in.stream->SetLimit(int32_t(header + kPointsStart + cut));
        CutElement e;
        e.Load(*in.stream, LOAD_RESTORE);
        EXPECT_FALSE(in.stream->Good()) << cut;
        std::vector<PointRecord> loaded = Records(e.contour);
        size_t whole = cut / 14;
        ASSERT_EQ(loaded.size(), whole + 1) << cut;
        EXPECT_TRUE(std::equal(points.begin(), points.begin() + long(whole), loaded.begin()))
            << cut;
        // The point the cut falls into keeps x and y when their bytes came before the cut.
        EXPECT_EQ(loaded[whole].x, cut % 14 >= 4 ? points[whole].x : 0.0f) << cut;
        EXPECT_EQ(loaded[whole].y, cut % 14 >= 8 ? points[whole].y : 0.0f) << cut;
        EXPECT_EQ(e.kerfPath.Count(), 0) << cut;
    }
}

} // namespace
