// The element list: adding and numbering, lookups, renumbering, groups and their records, the
// "\nELS" and "\nIMP" payloads, and whole drawings through the container.
#include "document/element_list.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <unordered_set>

#include "document/byte_order.h"
#include "document/chunk_table.h"
#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/globals.h"
#include "document/group.h"
#include "document/import_list.h"
#include "document/layer.h"
#include "fixture.h"
#include "support/message_log.h"
#include "temp_dir.h"

namespace {

int refreshes = 0;
// Other notification codes are let through uncounted, so the tests can compare the number of
// refreshes exactly.
void CountRefresh(int16_t code) {
    refreshes += code == EV_REFRESH;
}

// A horizontal line of length 1 from (x, y), its box already computed. The cut number 0 stands for
// "not numbered yet": Add then gives the element a number, while any other value passed here is
// kept.
CutElement *Line(float x, float y, uint8_t layer = 1, int16_t cutNumber = 0) {
    CutElement *e = new CutElement(x, y, layer);
    e->AddPoint(x + 1, y);
    e->RecalcBox();
    e->cutNumber = cutNumber;
    return e;
}

class ElementListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lists are globals shared by all tests, so they are emptied both before and after
        // each one. The counting hook goes in only after the emptying and is taken out after it in
        // TearDown, so no test starts with refreshes left by another.
        elementList.Clear();
        layerList.Clear();
        importList->Destroy();
        messages.Reset();
        refreshes = 0;
        postNotification = CountRefresh;
    }
    void TearDown() override {
        elementList.Clear();
        layerList.Clear();
        importList->Destroy();
        postNotification = nullptr;
    }
    MessageLog messages;
};

TEST_F(ElementListTest, AddNumbersAndNotifiesOnce) {
    // nextCutNumber is raised first and then given out: from 5, the unnumbered element gets 6. An
    // element that brings its own higher number pulls the counter up with it, here to 9, so that
    // later numbers do not collide with it.
    elementList.nextCutNumber = 5;
    CutElement *a = Line(0, 0);
    elementList.Add(a);
    EXPECT_EQ(a->cutNumber, 6);
    CutElement *b = Line(0, 1, 1, 9);
    elementList.Add(b);
    EXPECT_EQ(b->cutNumber, 9);
    EXPECT_EQ(elementList.nextCutNumber, 9);
    // An empty group has no extent of its own. The box checked below must still be that of the two
    // lines, with top 1 from the second one, and three additions must have caused a single
    // refresh.
    elementList.Add(new Gruppe);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(elementList.box.left, 0);
    EXPECT_EQ(elementList.box.top, 1);
}

TEST_F(ElementListTest, FindByIdAndCutNumberAndTheWalk) {
    CutElement *a = Line(0, 0, 1, 4);
    Gruppe *g = new Gruppe;
    Gruppe *empty = new Gruppe;
    CutElement *b = Line(0, 1, 1, 4);
    CutElement *c = Line(0, 2, 1, 5);
    // The empty group comes before b inside g, so the walk from a has to enter g, pass over a
    // child without elements and still arrive at b. From b it has to climb out of g again to reach
    // c.
    g->Add(empty);
    g->Add(b);
    elementList.Add(a);
    elementList.Add(g);
    elementList.Add(c);
    EXPECT_EQ(elementList.FindById(b->id), b);
    EXPECT_EQ(elementList.FindById(g->id), g);
    EXPECT_EQ(elementList.FindById(0), nullptr);
    EXPECT_EQ(elementList.FirstElement(), a);
    EXPECT_EQ(a->NextElement(), b); // the empty group does not end the walk
    EXPECT_EQ(b->NextElement(), c);
    EXPECT_EQ(b->NextInObject(), nullptr);
    EXPECT_EQ(c->NextElement(), nullptr);
    EXPECT_EQ(b->Root(), g);
    EXPECT_EQ(elementList.FindByCutNumber(4), a);
    // a and b share cut number 4, and the search returns the first in drawing order. Once a
    // carries OF_NOT_FOUND the search passes over it and finds b inside the group.
    a->flags |= OF_NOT_FOUND;
    EXPECT_EQ(elementList.FindByCutNumber(4), b);
    EXPECT_EQ(elementList.FindByCutNumber(8), nullptr);
    // Remove reaches into the group although b is no direct member of the list. It does not delete
    // b: the test does that itself, and g keeps only the empty group.
    EXPECT_EQ(elementList.Remove(b), nullptr); // taken out of its group
    EXPECT_EQ(g->Count(), 1);
    delete b;
}

TEST_F(ElementListTest, Renumbering) {
    struct Case {
        const char *name;
        std::vector<int16_t> before;
        std::vector<uint16_t> flags;
        int pairA = -1, pairB = -1; // indices of an A/B pair
        std::vector<int16_t> after;
        int16_t next;
    };
    // In the second row the numbers 4, 9, 2 are worked off in ascending order: the element with 2
    // becomes 1, the A contour with 4 becomes 2, and its B contour takes 2 as well instead of
    // using up a number. The next free number is then 3. For the negative row, -5 read as an
    // unsigned 16-bit value is 65531, which sorts behind 2.
    const Case cases[] = {
        {"equal numbers in drawing order, unnumbered last",
         {3, 3, 7, 0},
         {},
         -1,
         -1,
         {1, 2, 3, 4},
         5},
        {"a B contour takes its A contour's number", {4, 9, 2}, {}, 0, 1, {2, 2, 1}, 3},
        {"B before A", {9, 4}, {}, 1, 0, {1, 1}, 2},
        {"a negative number counts as a large one", {-5, 2}, {}, -1, -1, {2, 1}, 3},
        {"an element not found by number goes last", {1, 2}, {OF_NOT_FOUND, 0}, -1, -1, {2, 1}, 3},
    };
    for (const Case &c : cases) {
        elementList.Clear();
        std::vector<CutElement *> els;
        for (size_t i = 0; i < c.before.size(); i++) {
            CutElement *e = Line(0, float(i));
            e->cutNumber = c.before[i];
            if (i < c.flags.size()) e->flags |= c.flags[i];
            // The base class's Add is called on purpose by its qualified name: the list's own Add
            // would give the elements with number 0 a number at once, and the row's starting
            // values would be lost.
            elementList.UI_LIST::Add(e);
            els.push_back(e);
        }
        if (c.pairA >= 0) {
            // A pair needs the ids set in both directions; OF_B_SIDE alone tells which of the two
            // follows the other's number.
            els[size_t(c.pairA)]->partnerId = els[size_t(c.pairB)]->id;
            els[size_t(c.pairB)]->partnerId = els[size_t(c.pairA)]->id;
            els[size_t(c.pairB)]->flags |= OF_B_SIDE;
        }
        documentModified = 0;
        elementList.RenumberCutOrder();
        for (size_t i = 0; i < els.size(); i++)
            EXPECT_EQ(els[i]->cutNumber, c.after[i]) << c.name << ", element " << i;
        EXPECT_EQ(elementList.nextCutNumber, c.next) << c.name;
        EXPECT_EQ(documentModified, 1) << c.name;
    }
}

// A group record: box, id, count, then kind and record of each child.
TEST_F(ElementListTest, GroupRecordWithNestedGroups) {
    Gruppe *outer = new Gruppe;
    Gruppe *inner = new Gruppe;
    CutElement *a = Line(0, 0, 2, 1);
    CutElement *b = Line(5, 5, 2, 2);
    inner->Add(b);
    outer->Add(a);
    outer->Add(inner);
    outer->RecalcBox();
    j8ofstream out;
    outer->Save(out, LOAD_FILE);

    // The elements are saved on their own and their bytes pasted into the expected record, so this
    // test fixes only the layout of the group and leaves that of the element open.
    j8ofstream ea, eb;
    a->Save(ea, LOAD_FILE);
    b->Save(eb, LOAD_FILE);
    Fixture expect;
    // The box is stored as left, top, right, bottom, with top the larger y: the lines at (0, 0)
    // and (5, 5) give 0, 5, 6, 0. The group's own kind is not part of its record; whoever holds
    // the group writes it in front, as is seen for the inner group.
    expect.f32(0).f32(5).f32(6).f32(0).u32(outer->id).i16(2).i16(KIND_ELEMENT);
    expect.bytes.insert(expect.bytes.end(), ea.Bytes().begin(), ea.Bytes().end());
    expect.i16(KIND_GROUP).f32(5).f32(5).f32(6).f32(5).u32(inner->id).i16(1).i16(KIND_ELEMENT);
    expect.bytes.insert(expect.bytes.end(), eb.Bytes().begin(), eb.Bytes().end());
    EXPECT_EQ(out.Bytes(), expect.bytes);

    // The ids are copied before the delete because the objects cannot be asked afterwards.
    uint32_t ids[] = {outer->id, a->id, inner->id, b->id};
    delete outer;
    // With the counter at 0, only the load can raise it. It must end at the highest id read,
    // nested objects included, or an object made later could get an id that is already taken.
    objectIdCounter = 0;
    // The stream wants a file header in front even when a single record is read. The kind was not
    // saved by the group and is therefore passed to LoadObjectRecord by hand.
    Fixture file = HeaderOfVersion(31).append(expect);
    j8ifstream in(file.bytes.data(), file.bytes.size());
    Gruppe *loaded = static_cast<Gruppe *>(LoadObjectRecord(in, KIND_GROUP, LOAD_FILE));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(in.Good());
    EXPECT_EQ(loaded->id, ids[0]);
    EXPECT_EQ(loaded->First()->id, ids[1]);
    Gruppe *g2 = static_cast<Gruppe *>(loaded->Last());
    EXPECT_EQ(g2->id, ids[2]);
    EXPECT_EQ(g2->First()->id, ids[3]);
    EXPECT_EQ(g2->First()->parent, g2);
    EXPECT_EQ(objectIdCounter, std::max({ids[0], ids[1], ids[2], ids[3]}));
    delete loaded;
}

TEST_F(ElementListTest, UnknownKindAndDeepNestingAreDamage) {
    struct Case {
        const char *name;
        Fixture payload;
    };
    std::vector<Case> cases;
    {
        Fixture p;
        p.f32(0).f32(0).f32(0).f32(0).i16(2).i16(5); // a kind 5 object, then nothing readable
        cases.push_back({"unknown kind at the top", p});
    }
    {
        Fixture p;
        // The payload starts with the drawing's box and the object count; then the group's kind
        // and record follow. The group itself is sound, and the bad kind 7 belongs to its only
        // child, so the failure has to come up through the group to the chunk.
        p.f32(0).f32(0).f32(0).f32(0).i16(1).i16(KIND_GROUP);
        p.f32(0).f32(0).f32(0).f32(0).u32(1).i16(1).i16(7);
        cases.push_back({"unknown kind in a group", p});
    }
    {
        Fixture p;
        p.f32(0).f32(0).f32(0).f32(0).i16(1);
        // Each group announces one child, which is the next group. Depths 0 to kMaxGroupDepth + 1
        // make kMaxGroupDepth + 2 nested groups.
        for (int depth = 0; depth <= kMaxGroupDepth + 1; depth++)
            p.i16(KIND_GROUP).f32(0).f32(0).f32(0).f32(0).u32(uint32_t(depth + 1)).i16(1);
        cases.push_back({"groups nested too deep", p});
    }
    for (Case &c : cases) {
        elementList.Clear();
        Fixture file = HeaderOfVersion(31);
        // The end offset is the header's 17 bytes, the frame's 9 and the payload.
        file.raw("\nELS").u8(0x10).i32(int32_t(17 + 9 + c.payload.size())).append(c.payload);
        file.raw("\nEND");
        j8ifstream in(file.bytes.data(), file.bytes.size());
        EXPECT_EQ(ReadDrawingChunks(in), 0) << c.name;
    }
}

TEST_F(ElementListTest, ElementsChunkDropsEmptyElementsAndRenewsRepeatedIds) {
    Fixture p;
    p.f32(0).f32(1).f32(1).f32(0).i16(4);
    // Writes one element record with the given id and number of points. The layer is 1 throughout,
    // which the use count below relies on, and the points lie on y = 0.
    auto element = [&](uint32_t id, int points) {
        p.i16(KIND_ELEMENT).f32(0).f32(0).f32(0).f32(0).u32(id).u16(0).u16(0).i16(5).f32(5);
        p.u8(1).i16(1).i16(int16_t(points)).u32(0).u32(0).i16(0).f32(0).i16(0).i16(0);
        for (int i = 0; i < points; i++)
            p.f32(float(i)).f32(0).u16(0).u32(0);
        p.i16(0).i16(0).i16(0).i16(0).i16(0).i16(0);
    };
    element(40, 2);
    element(41, 0);                                               // no points: dropped
    element(40, 2);                                               // the id of the first again
    p.i16(KIND_GROUP).f32(0).f32(0).f32(0).f32(0).u32(50).i16(0); // an empty group stays
    Fixture file = HeaderOfVersion(31).append(p);
    j8ifstream in(file.bytes.data(), file.bytes.size());
    // The payload stands directly behind the header, with no frame around it, because the chunk's
    // reader is called here without the container.
    ReadElementsChunk(in);
    EXPECT_TRUE(in.Good());
    ASSERT_EQ(elementList.Count(), 3);
    EXPECT_EQ(elementList.First()->id, 40u);
    uint32_t second = elementList.First()->Next()->id;
    // The first holder keeps id 40 and the repeated one gets a new id. Lookup by id must know the
    // new one too, otherwise the element would be in the drawing but not to be found.
    EXPECT_NE(second, 40u);
    EXPECT_EQ(elementList.FindById(second), elementList.First()->Next());
    EXPECT_EQ(elementList.Last()->id, 50u);
    EXPECT_GE(objectIdCounter, 50u);
    // Three elements on layer 1 were read and one was dropped again, so the dropped one must have
    // given its use of the layer back.
    EXPECT_EQ(layerList.Find(1)->useCount, 2);
    // The elements all lie on y = 0, so a box computed from them would have top 0; the 1 can only
    // come from the file.
    EXPECT_EQ(elementList.box.top, 1); // the stored box, as held
}

TEST_F(ElementListTest, ImportRecords) {
    ImportParams p;
    importList->Add("a.dxf", "DXF", p);
    importList->Add("a.dxf", "DXF", p);
    ImportParams other = p;
    // File name, filter and parameters must all agree for an entry to be counted again. A single
    // differing parameter makes a new entry, so the five calls leave four entries, the first used
    // twice.
    other.joinDistance = 0.5f;
    importList->Add("a.dxf", "DXF", other);
    importList->Add(nullptr, "DXF", p);
    importList->Add(nullptr, "DXF", p); // a null name never matches
    ASSERT_EQ(importList->Count(), 4);
    EXPECT_EQ(importList->First()->useCount, 2);

    j8ofstream out;
    WriteImportsChunk(out);
    Fixture expect;
    expect.i16(4);
    auto entry = [&](const char *file, float join, int16_t uses) {
        expect.cstr(file).cstr("DXF").u16(100).u16(100).u16(1).f32(join).f32(0.025f).i16(uses);
    };
    entry("a.dxf", 0, 2);
    entry("a.dxf", 0.5f, 1);
    entry(nullptr, 0, 1);
    entry(nullptr, 0, 1);
    EXPECT_EQ(out.Bytes(), expect.bytes);

    importList->Destroy();
    // Both names are longer than an entry holds: of 100 and 90 characters, 85 and 79 are kept. The
    // rest must still be read from the stream, or the numbers behind the names would be taken from
    // the wrong place; the checks on the scale and the use count would show that.
    std::string file85(100, 'f'), filter79(90, 'g');
    Fixture in;
    in.i16(1).cstr(file85.c_str()).cstr(filter79.c_str());
    in.u16(50).u16(60).u16(0).f32(1).f32(2).i16(7);
    Fixture all = HeaderOfVersion(31).append(in);
    j8ifstream s(all.bytes.data(), all.bytes.size());
    ReadImportsChunk(s);
    EXPECT_TRUE(s.Good());
    ASSERT_EQ(importList->Count(), 1);
    ImportElement *e = importList->First();
    EXPECT_EQ(std::string(e->fileName), std::string(85, 'f'));
    EXPECT_EQ(std::string(e->filterName), std::string(79, 'g'));
    EXPECT_EQ(e->useCount, 7);
    EXPECT_EQ(e->params.yScalePercent, 60);
    EXPECT_EQ(e->params.value14, 0);
}

// A drawing of A/B pairs in groups, on layers, with names, lead paths and import records.
void BuildDrawing() {
    // Use makes the layer record and counts one use, which is given back at the end of this
    // function. In between the record can take its name and material before any element is on the
    // layer.
    layerList.Use(3)->SetName("outer");
    layerList.Find(3)->material.SetField(0, "EPS");
    Gruppe *g = new Gruppe;
    CutElement *a = Line(0, 0, 3);
    CutElement *b = Line(0, 5, 3);
    a->AddPoint(1, 1);
    a->AddPoint(0, 0);
    a->Close();
    b->SetName("B side");
    a->partnerId = b->id;
    b->partnerId = a->id;
    b->flags |= OF_B_SIDE;
    a->leadIn.Add(new gpoint(-1, -1));
    b->leadOut.Add(new gpoint(3, 5));
    gpoint *k = new gpoint(0.1f, 0.1f);
    k->link = PointLinkFromIndex(1);
    a->kerfPath.Add(k);
    a->flags &= uint16_t(~OF_CHANGED);
    g->Add(a);
    // The inner group is put between the two contours of the pair, so partners are not neighbours
    // and have to be found by id.
    Gruppe *inner = new Gruppe;
    inner->Add(Line(7, 7, 4));
    inner->RecalcBox();
    g->Add(inner);
    g->Add(b);
    g->RecalcBox();
    elementList.Add(g);
    elementList.Add(Line(20, 0, 1));
    layerList.Release(3); // the record was used once more above than elements need
    importList->Add("part.dxf", "DXF", ImportParams());
}

TEST_F(ElementListTest, WholeDrawingSavesLoadsAndSavesIdentically) {
    TempDir dir;
    std::string first = dir.File("first.tkx"), second = dir.File("second.tkx");
    BuildDrawing();
    std::vector<uint32_t> ids;
    for (CutObject *o = elementList.First(); o; o = o->Next())
        ids.push_back(o->id);
    // Noted before the lists are emptied: after the load the counter may not be lower than the
    // highest id handed out here.
    uint32_t highest = objectIdCounter;
    ASSERT_EQ(SaveDrawingFile(first.c_str()), 1);

    // Whatever is found after this point can only come from the file.
    elementList.Clear();
    layerList.Clear();
    importList->Destroy();
    {
        j8ifstream in(first.c_str());
        // The header is checked by the caller as a separate step before the chunks are read.
        ASSERT_TRUE(IsDrawingHeader(in.HeaderText()));
        ASSERT_EQ(ReadDrawingChunks(in), 1);
    }
    std::vector<uint32_t> loaded;
    for (CutObject *o = elementList.First(); o; o = o->Next())
        loaded.push_back(o->id);
    EXPECT_EQ(loaded, ids);
    EXPECT_GE(objectIdCounter, highest);
    ASSERT_NE(layerList.Find(3), nullptr);
    EXPECT_EQ(layerList.Find(3)->useCount, 2);
    EXPECT_STREQ(layerList.Find(3)->name, "outer");
    EXPECT_EQ(layerList.Find(4)->useCount, 1);
    Element *a = elementList.FirstElement();
    EXPECT_TRUE(a->IsClosed());
    EXPECT_EQ(static_cast<CutElement *>(a)->Partner()->partnerId, a->id);
    EXPECT_EQ(a->kerfPath.First()->link, PointLinkFromIndex(1));
    EXPECT_EQ(importList->Count(), 1);

    ASSERT_EQ(SaveDrawingFile(second.c_str()), 1);
    // Comparing the bytes also covers the fields that have no check above: what the load lost or
    // changed would come out differently in the second file.
    EXPECT_EQ(ReadAll(first), ReadAll(second));
}

TEST_F(ElementListTest, OverflowingDrawingIsRefusedAndTheOldFileStays) {
    TempDir dir;
    std::string name = dir.File("d.tkx");
    WriteAll(name, {'O', 'L', 'D'});
    CutElement *e = Line(0, 0);
    // A name of 300 characters makes the save fail with message 8; it is not cut to fit, and the
    // file already there is left as it was.
    e->SetName(std::string(300, 'x').c_str());
    elementList.Add(e);
    EXPECT_EQ(SaveDrawingFile(name.c_str()), 0);
    EXPECT_EQ(messages.Count(8), 1);
    EXPECT_EQ(ReadAll(name), std::vector<uint8_t>({'O', 'L', 'D'}));
}

// The chunks of a drawing file as written: where each frame starts and ends.
struct Frame {
    std::string tag;
    size_t start = 0, payload = 0, end = 0;
};
// Follows the end offsets from frame to frame, starting behind the 17-byte header, and stops at
// the end mark, which gets no entry. The offsets are taken as they stand, so the function is meant
// for files that were just saved.
std::vector<Frame> Frames(const std::vector<uint8_t> &file) {
    std::vector<Frame> frames;
    size_t at = 17;
    while (at + 4 <= file.size()) {
        Frame f;
        f.tag.assign(file.begin() + long(at), file.begin() + long(at) + 4);
        f.start = at;
        if (f.tag == "\nEND") break;
        f.payload = at + 9;
        f.end = GetLE32(&file[at + 5]);
        frames.push_back(f);
        at = f.end;
    }
    return frames;
}
const Frame &FrameOf(const std::vector<Frame> &frames, const char *tag) {
    for (const Frame &f : frames)
        if (f.tag == tag) return f;
    // The function returns a reference, so a missing tag needs an object that outlives the call.
    // ADD_FAILURE marks the test as failed but lets it run on.
    static Frame none;
    ADD_FAILURE() << "no chunk " << tag;
    return none;
}

// One element of many points, saved; the bytes of the file.
std::vector<uint8_t> SavedDrawingOfManyPoints(const TempDir &dir) {
    // The constructor sets the first point and the loop adds 199, so the points have the indices 0
    // to 199.
    CutElement *e = new CutElement(0, 0, 1);
    for (int i = 1; i < 200; i++)
        e->AddPoint(float(i), float(i % 7));
    e->RecalcBox();
    elementList.Add(e);
    std::string name = dir.File("many.tkx");
    EXPECT_EQ(SaveDrawingFile(name.c_str()), 1);
    elementList.Clear();
    layerList.Clear();
    return ReadAll(name);
}

// Empties elements and layers first, since a load adds to what is already there; the import list
// is left alone.
int Load(const std::vector<uint8_t> &file) {
    elementList.Clear();
    layerList.Clear();
    j8ifstream in(file.data(), file.size());
    return ReadDrawingChunks(in);
}

void PutFloatAt(std::vector<uint8_t> &file, size_t at, float v) {
    PutLE32(&file[at], FloatBits(v));
}

TEST_F(ElementListTest, ImpossibleValuesMakeTheDrawingDamaged) {
    TempDir dir;
    const std::vector<uint8_t> good = SavedDrawingOfManyPoints(dir);
    ASSERT_EQ(Load(good), 1);
    ASSERT_EQ(elementList.ElementCount(), 1);
    // The result is copied because the vector it refers into is a temporary that ends with this
    // statement.
    const Frame els = FrameOf(Frames(good), "\nELS");
    // The element record: kind, box, id, flags, corner loop (options, angle, length), layer,
    // cut number, count, reserved, partner, speed, heat, waits; then the points.
    const size_t record = els.payload + 16 + 2 + 2;
    // Adds up the field sizes in the order given above: heat lies 45 bytes into the record and the
    // points 53. A point takes 14 bytes, x at 0 and y at 4.
    const size_t heat = record + 16 + 4 + 2 + 2 + 2 + 4 + 1 + 2 + 2 + 4 + 4 + 2;
    const size_t points = heat + 4 + 2 + 2;
    struct Case {
        const char *name;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> f = good;
        // Starts inside the y of point 100 and runs 16 bytes, to offset 20. That covers all of the
        // next point's x, at 14 to 17, and four bytes of 0xFF are not a number when read as a
        // float.
        size_t middle = points + 100 * 14 + 5;
        for (size_t i = 0; i < 16; i++)
            f[middle + i] = 0xFF;
        cases.push_back({"16 bytes of 0xFF amid the points", f});
    }
    {
        std::vector<uint8_t> f = good;
        PutFloatAt(f, points + 3 * 14, std::numeric_limits<float>::infinity());
        cases.push_back({"an infinite x", f});
    }
    {
        std::vector<uint8_t> f = good;
        PutFloatAt(f, points + 199 * 14 + 4, -std::numeric_limits<float>::infinity());
        cases.push_back({"an infinite y of the last point", f});
    }
    {
        std::vector<uint8_t> f = good;
        PutFloatAt(f, heat, std::numeric_limits<float>::quiet_NaN());
        cases.push_back({"a heat that is not a number", f});
    }
    {
        std::vector<uint8_t> f = good;
        PutFloatAt(f, record + 4, std::numeric_limits<float>::quiet_NaN());
        cases.push_back({"an element box that is not a number", f});
    }
    {
        std::vector<uint8_t> f = good;
        PutFloatAt(f, els.payload + 8, std::numeric_limits<float>::quiet_NaN());
        cases.push_back({"a drawing box that is not a number", f});
    }
    for (const Case &c : cases)
        EXPECT_EQ(Load(c.file), 0) << c.name;
}

TEST_F(ElementListTest, AFileWithoutADrawingIsNoEmptyDrawing) {
    TempDir dir;
    const std::vector<uint8_t> good = SavedDrawingOfManyPoints(dir);
    const std::vector<Frame> frames = Frames(good);
    const Frame els = FrameOf(frames, "\nELS");
    const size_t count = els.payload + 16;
    struct Case {
        const char *name;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> f = good;
        // With an unknown tag the chunk is skipped like any other, and so is the one of another
        // version below. The load gets to the end mark without trouble and must still fail,
        // because no element chunk was read.
        f[els.start + 3] = 'Z';
        cases.push_back({"a damaged element chunk tag", f});
    }
    {
        std::vector<uint8_t> f = good;
        f[els.start + 4] = 0x11;
        cases.push_back({"an element chunk of another version", f});
    }
    // The count is overwritten while the element's record stays in place. Count 0 must fail too:
    // the payload then holds more than it announces, which tells it from a drawing that is really
    // empty.
    for (int16_t n : {int16_t(-1), int16_t(-32768), int16_t(0)}) {
        std::vector<uint8_t> f = good;
        PutLE16(&f[count], uint16_t(n));
        cases.push_back({n == 0    ? "count 0 with an element behind it"
                         : n == -1 ? "count -1"
                                   : "count -32768",
                         f});
    }
    {
        std::vector<uint8_t> f(good.begin(), good.begin() + 17);
        f.insert(f.end(), {'\n', 'E', 'N', 'D'});
        cases.push_back({"no chunks at all", f});
    }
    for (const Case &c : cases)
        EXPECT_EQ(Load(c.file), 0) << c.name;

    // An empty drawing is a drawing: its element chunk counts no objects.
    std::string empty = dir.File("empty.tkx");
    // The lists are empty at this point because the last case above had no chunks and Load clears
    // before it reads.
    ASSERT_EQ(SaveDrawingFile(empty.c_str()), 1);
    EXPECT_EQ(Load(ReadAll(empty)), 1);
    EXPECT_EQ(elementList.Count(), 0);
}

TEST_F(ElementListTest, TwoElementChunksKeepTheirPairsWhole) {
    TempDir dir;
    CutElement *a = Line(0, 0);
    CutElement *b = Line(0, 5);
    a->partnerId = b->id;
    b->partnerId = a->id;
    b->flags |= OF_B_SIDE;
    elementList.Add(a);
    elementList.Add(b);
    std::string name = dir.File("pair.tkx");
    ASSERT_EQ(SaveDrawingFile(name.c_str()), 1);
    std::vector<uint8_t> file = ReadAll(name);
    const Frame els = FrameOf(Frames(file), "\nELS");
    // The element chunk a second time right behind the first, its end offset moved with it.
    std::vector<uint8_t> again(file.begin() + long(els.start), file.begin() + long(els.end));
    // The copy's own end offset sits 5 bytes into its frame. It moves by the copy's length, as do
    // those of all frames behind it.
    PutLE32(&again[5], uint32_t(els.end + again.size()));
    std::vector<uint8_t> twice(file.begin(), file.begin() + long(els.end));
    twice.insert(twice.end(), again.begin(), again.end());
    std::vector<uint8_t> rest(file.begin() + long(els.end), file.end());
    // The frames behind it move by the copy's length.
    for (const Frame &f : Frames(file))
        if (f.start >= els.end)
            PutLE32(&rest[f.start - els.end + 5], uint32_t(f.end + again.size()));
    twice.insert(twice.end(), rest.begin(), rest.end());

    ASSERT_EQ(Load(twice), 1);
    ASSERT_EQ(elementList.ElementCount(), 4);
    // The copy repeats both ids, so its elements get new ones and their partner ids have to
    // follow. Otherwise the copied contours would point at the first pair, whose links lead back
    // to each other. Four different partners show that each contour has one to itself.
    std::unordered_set<uint32_t> partners;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        auto *ce = static_cast<CutElement *>(e);
        CutElement *partner = ce->Partner();
        ASSERT_NE(partner, nullptr);
        EXPECT_NE(partner, ce);
        EXPECT_EQ(partner->partnerId, ce->id) << "a one-sided link";
        EXPECT_NE(partner->IsBSide(), ce->IsBSide());
        partners.insert(partner->id);
    }
    EXPECT_EQ(partners.size(), 4u);
}

} // namespace

namespace {

// The fuzzer's seed drawing, written by hand, loads whole: imports, layers, nested groups.
TEST_F(ElementListTest, FuzzSeedDrawingLoads) {
    std::filesystem::path seed =
        std::filesystem::path(J8_TEST_DATA).parent_path() / "fuzz/corpus/chunks/drawing";
    j8ifstream in(seed.string().c_str());
    ASSERT_TRUE(in.Good());
    EXPECT_EQ(ReadDrawingChunks(in), 1);
    // Count takes only the objects at the top level, while ElementCount goes down into the groups.
    EXPECT_EQ(elementList.Count(), 3);
    EXPECT_EQ(elementList.ElementCount(), 4);
    EXPECT_EQ(importList->Count(), 1);
    EXPECT_EQ(layerList.Count(), 2);
    EXPECT_EQ(elementList.FirstElement()->kerfPath.Count(), 2);
    EXPECT_EQ(static_cast<Element *>(elementList.Last())->PointCount(), 2); // duplicate removed
}

} // namespace
