// Undo and redo: every step type through undo and redo, the buffers' menu texts, layers that
// steps empty, failing temporary files, and the selection's recorded transforms.
#include "document/undo.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/group.h"
#include "document/layer.h"
#include "document/message_table.h"
#include "document/selection.h"
#include "platform/dos/file.h"
#include "support/message_log.h"
#include "support/view_stand_in.h"
#include "temp_dir.h"

namespace {

// What a drawing holds, for comparison: objects by id with their group, flags, layer, cut
// number and points; layers in list order with their parameters.
struct PointSnap {
    float x, y;
    uint16_t flags;
};
struct ObjectSnap {
    // parentId is 0 for an object at the top level of the drawing.
    uint32_t id, parentId;
    int16_t kind;
    uint16_t flags;
    int layer, cutNumber;
    std::vector<PointSnap> points;
};
struct LayerSnap {
    int number, uses;
    float startAngle;
    std::string name;
};
struct Snapshot {
    std::vector<ObjectSnap> objects;
    std::vector<LayerSnap> layers;
};

void SnapObject(CutObject *o, Snapshot &s) {
    // The snapshot copies values and keeps no pointers, so it outlives objects that an undo
    // deletes. Layer and cut number stay 0 for a group, which has none of its own here.
    ObjectSnap snap{o->id, o->parent ? o->parent->id : 0, o->kind, o->flags, 0, 0, {}};
    if (o->IsElement()) {
        Element *e = static_cast<Element *>(o);
        snap.layer = e->layer;
        snap.cutNumber = e->cutNumber;
        for (gpoint *p = e->contour.First(); p; p = p->Next())
            snap.points.push_back({p->x, p->y, p->flags});
    } else {
        // The children get entries of their own beside the group's, so the result is a flat list
        // and the nesting survives only in parentId.
        for (CutObject *c = static_cast<Gruppe *>(o)->First(); c; c = c->Next())
            SnapObject(c, s);
    }
    s.objects.push_back(snap);
}

Snapshot Snap() {
    Snapshot s;
    for (CutObject *o = elementList.First(); o; o = o->Next())
        SnapObject(o, s);
    // Sorting by id makes the order within the drawing irrelevant to the comparison. The layers
    // below are not sorted, so a layer record that comes back in another place counts as a
    // difference.
    std::sort(s.objects.begin(), s.objects.end(),
              [](const ObjectSnap &a, const ObjectSnap &b) { return a.id < b.id; });
    for (EbenenCfg *r = layerList.First(); r; r = r->Next())
        s.layers.push_back({r->number, r->useCount, r->startAngle, r->name ? r->name : ""});
    return s;
}

// Differences the steps may leave: objects re-appended at the end (compared by id), the
// selected-point mark 0x10, the object flags 0x80 and 0x100 (derived paths and area go out of
// date), and float inverses within 1e-4 mm.
std::string Differ(const Snapshot &a, const Snapshot &b) {
    // Returns a text for the first difference found, or an empty string when the drawings match.
    // The sizes are compared first because the loop indexes both vectors with the same i.
    if (a.objects.size() != b.objects.size()) return "object count";
    for (size_t i = 0; i < a.objects.size(); i++) {
        const ObjectSnap &x = a.objects[i], &y = b.objects[i];
        std::string at = "object " + std::to_string(x.id) + ": ";
        if (x.id != y.id) return at + "id " + std::to_string(y.id);
        if (x.parentId != y.parentId) return at + "group";
        const uint16_t mask = uint16_t(~(OF_CHANGED | OF_BOX_CHANGED));
        if ((x.flags & mask) != (y.flags & mask)) return at + "flags";
        if (x.layer != y.layer) return at + "layer";
        if (x.cutNumber != y.cutNumber) return at + "cut number";
        if (x.points.size() != y.points.size()) return at + "point count";
        for (size_t j = 0; j < x.points.size(); j++) {
            const PointSnap &p = x.points[j], &q = y.points[j];
            if (std::fabs(p.x - q.x) > 1e-4f || std::fabs(p.y - q.y) > 1e-4f)
                return at + "point " + std::to_string(j);
            if ((p.flags & ~PF_SELECTED) != (q.flags & ~PF_SELECTED)) return at + "point flags";
        }
    }
    if (a.layers.size() != b.layers.size()) return "layer count";
    for (size_t i = 0; i < a.layers.size(); i++) {
        const LayerSnap &x = a.layers[i], &y = b.layers[i];
        // Nothing computes new layer parameters in these steps, so the start angle is compared
        // exactly, without the tolerance the points get.
        if (x.number != y.number || x.uses != y.uses || x.startAngle != y.startAngle ||
            x.name != y.name)
            return "layer " + std::to_string(i);
    }
    return "";
}

// pts must hold at least one point. A closed contour repeats its first point at the end, so the
// square's four corners are passed as four points and a fifth is added; Close() is called for open
// elements as well.
CutElement *MakeElement(std::vector<std::pair<float, float>> pts, uint8_t layer, bool closed) {
    CutElement *e = new CutElement(pts[0].first, pts[0].second, layer);
    for (size_t i = 1; i < pts.size(); i++)
        e->AddPoint(pts[i].first, pts[i].second);
    if (closed) e->AddPoint(pts[0].first, pts[0].second);
    e->Close();
    return e;
}

// The drawing every case starts from: a closed square (layer 2), an open line (layer 3), and a
// group of an element on layer 2 and the only element of layer 7, whose record lies between
// others in the layer list and carries parameters of its own.
struct Drawing {
    CutElement *square, *line, *inGroup, *onSeven;
    Gruppe *group;
};

Drawing BuildDrawing() {
    Drawing d;
    d.square = MakeElement({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 2, true);
    // The flag agrees with the order of the points: (0,0), (2,0), (2,2), (0,2) runs
    // counterclockwise with y upwards.
    d.square->flags |= OF_COUNTERCLOCKWISE;
    d.line = MakeElement({{5, 0}, {6, 1}, {7, 0}}, 3, false);
    d.inGroup = MakeElement({{10, 10}, {12, 10}}, 2, false);
    d.onSeven = MakeElement({{10, 12}, {12, 12}, {12, 14}}, 7, false);
    // Find(7) is dereferenced without a check, so this must come after onSeven has been made:
    // creating an element on a layer is what brings the layer's record into the list.
    layerList.Find(7)->startAngle = 33;
    layerList.Find(7)->SetName("seven");
    d.group = new Gruppe;
    d.group->Add(d.inGroup);
    d.group->Add(d.onSeven);
    // Adding the children comes first, so that the box covers both: x from 10 to 12 and y from 10
    // to 14.
    d.group->RecalcBox();
    elementList.Add(d.square);
    elementList.Add(d.line);
    elementList.Add(d.group);
    layerList.Use(9); // after layer 7 in the list
    return d;
}

// kind is handed on unchanged: the delete step of type 12 passes true, RecordChanged passes false.
void WriteRecord(CutObject *o, bool kind) {
    WriteObjectRecord(undoBuffer, o, kind);
}

// The object leaves the list before it is freed, so the list never holds a dangling pointer.
// Pointers to it in a Drawing are invalid from then on; an undo brings back an object with the
// same id, which has to be looked up again.
void DeleteFromDrawing(CutObject *o) {
    elementList.Remove(o);
    delete o;
}

// Belongs after the deletions of a step, when the layers they emptied are known, and before the
// step creates new elements.
void Purge() {
    PurgeLayersInto(undoBuffer);
}

// Types 20 to 26: e's point moved (changed), line deleted, a new element created.
void RecordChanged(Drawing &d, int16_t type, int text) {
    LayerRecordHold hold;
    undoBuffer.Add(MessageText(text), type);
    undoBuffer.WriteLong(d.square->id);
    // The record is taken before the point moves, because undo needs the old state. The step has
    // three lists, of changed, deleted and created objects, and an id of 0 ends each of them.
    WriteRecord(d.square, false);
    undoBuffer.WriteLong(0);
    d.square->contour.Get(1)->x = 3;
    d.square->RecalcBox();
    undoBuffer.WriteLong(d.line->id);
    WriteRecord(d.line, false);
    undoBuffer.WriteLong(0);
    DeleteFromDrawing(d.line);
    // The line was the only element of layer 3, so its deletion leaves that layer without users.
    Purge();
    // Layer 4 is not used by the starting drawing, so undo has to remove the layer together with
    // the element, and redo has to bring both back.
    CutElement *created = MakeElement({{20, 0}, {21, 0}}, 4, false);
    elementList.Add(created);
    undoBuffer.WriteLong(created->id);
    undoBuffer.WriteLong(0);
}

// The buffers, lists and selection are globals shared by all tests, so the fixture empties them
// before and after each one. The buffers work on files in dir; TearDown closes these before dir, a
// member, is destroyed and removes the directory.
class UndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        undoBuffer.Open(dir.File("undo.tmp").c_str());
        redoBuffer.Open(dir.File("redo.tmp").c_str());
        undoBuffer.Clear();
        redoBuffer.Clear();
        elementList.Clear();
        layerList.Clear();
        selection.Clear(0);
        messages.Reset();
    }
    void TearDown() override {
        // Disarms a fault first, as a test that stops at a failed assertion may leave one set, and
        // it would then hit the writes of later tests.
        DosInjectWriteFault(-1, 0);
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        undoBuffer.Clear();
        redoBuffer.Clear();
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
    }
    ViewStandIn view;
    TempDir dir;
    MessageLog messages;
};

TEST_F(UndoTest, EveryStepTypeUndoesAndRedoes) {
    // One change to the drawing: record makes it and writes its undo step, while type and text are
    // what that step must carry. result is what StepBack must return for undo and redo alike: 0 in
    // the cases that only alter start point, direction or grouping, 1 in those that move, add or
    // remove points or objects.
    struct Case {
        const char *name;
        int16_t type;
        int text;
        int result;
        std::function<void(Drawing &)> record;
    };
    const Case cases[] = {
        {"move", 1, 200, 1,
         [](Drawing &d) {
             // The selection's transforms write their own step, so these cases do not touch
             // undoBuffer.
             selection.Add(d.square);
             selection.Add(d.group);
             selection.Move(5, -2, 0);
         }},
        {"move onto layer 5 empties layer 7", 1, 200, 1,
         [](Drawing &d) {
             // Both elements of the group go to layer 5. Layer 7 loses its only user, while layer
             // 2 is still held by the square; undo must restore layer 7 at its old place with its
             // angle and name.
             selection.Add(d.group);
             selection.Move(1, 1, SEL_ABSOLUTE_LAYER | 5);
         }},
        {"mirror left-right", 2, 201, 1,
         [](Drawing &d) {
             selection.Add(d.square);
             selection.Add(d.line);
             selection.MirrorX();
         }},
        {"mirror top-bottom", 3, 202, 1,
         [](Drawing &d) {
             selection.Add(d.group);
             selection.MirrorY();
         }},
        {"rotate a quarter turn", 4, 203, 1,
         [](Drawing &d) {
             selection.Add(d.square);
             selection.Add(d.group);
             // The last two arguments are the sine and cosine of the angle: 1 and 0 for a quarter
             // turn.
             selection.Rotate(1, 1, 1.0, 0.0);
         }},
        {"resize", 5, 204, 1,
         [](Drawing &d) {
             selection.Add(d.square);
             selection.Add(d.line);
             // The selection spans x from 0 to 7 and y from 0 to 2. The new box is 14 wide and 4
             // high, a factor of 2 in both directions.
             selection.Resize({-1, 4, 13, 0});
         }},
        {"start point of a closed element", 6, 222, 0,
         [](Drawing &d) {
             undoBuffer.Add(MessageText(222), 6);
             undoBuffer.WriteLong(d.square->id);
             undoBuffer.WriteShort(2);
             d.square->SetStartPoint(2);
         }},
        {"start point of an open element", 6, 222, 0,
         [](Drawing &d) {
             undoBuffer.Add(MessageText(222), 6);
             // An open element starts at one of its ends, so the index used is that of the last
             // point: 2 for the line's three points.
             int16_t n = int16_t(d.line->PointCount() - 1);
             undoBuffer.WriteLong(d.line->id);
             undoBuffer.WriteShort(n);
             d.line->SetStartPoint(n);
         }},
        {"reverse", 7, 223, 0,
         [](Drawing &d) {
             undoBuffer.Add(MessageText(223), 7);
             // Ids are enough here, since reversing an element a second time restores it. The
             // casts give the list one element type.
             for (Element *e : {static_cast<Element *>(d.square), static_cast<Element *>(d.line)}) {
                 undoBuffer.WriteLong(e->id);
                 e->Reverse();
             }
             undoBuffer.WriteLong(0);
         }},
        {"copy", 10, 206, 1,
         [](Drawing &d) {
             undoBuffer.Add(MessageText(206), 10);
             CutObject *copy = d.group->Duplicate(0, 20, DuplicateOptions());
             elementList.Add(copy);
             // Ids are written in pairs of original and copy, and a pair of zeros ends the list.
             undoBuffer.WriteLong(d.group->id);
             undoBuffer.WriteLong(copy->id);
             undoBuffer.WriteLong(0);
             undoBuffer.WriteLong(0);
         }},
        {"delete the last users of layer 7", 12, 209, 1,
         [](Drawing &d) {
             undoBuffer.Add(MessageText(209), 12);
             for (CutObject *o :
                  {static_cast<CutObject *>(d.line), static_cast<CutObject *>(d.group)}) {
                 // Id and record are written while the object still exists. The record of the
                 // group has to carry its children too, as they are deleted with it.
                 undoBuffer.WriteLong(o->id);
                 WriteRecord(o, true);
                 DeleteFromDrawing(o);
             }
             undoBuffer.WriteLong(0);
             // The second list keeps the cut numbers of the elements that remain, here just the
             // square, so that undo can restore the numbering.
             for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
                 undoBuffer.WriteLong(e->id);
                 undoBuffer.WriteShort(e->cutNumber);
             }
             undoBuffer.WriteLong(0);
             Purge();
         }},
        {"object added", 13, 205, 1,
         [](Drawing &) {
             undoBuffer.Add(MessageText(205), 13);
             CutElement *e = MakeElement({{30, 0}, {31, 1}}, 8, false);
             elementList.Add(e);
             // The same pairs as for a copy, with 0 in place of the original because the object
             // has none. Only the pair of zeros ends the list, not a single 0.
             undoBuffer.WriteLong(0);
             undoBuffer.WriteLong(e->id);
             undoBuffer.WriteLong(0);
             undoBuffer.WriteLong(0);
         }},
        {"group", 15, 207, 0,
         [](Drawing &d) {
             undoBuffer.Add(MessageText(207), 15);
             Gruppe *g = new Gruppe;
             for (CutObject *o :
                  {static_cast<CutObject *>(d.square), static_cast<CutObject *>(d.line)}) {
                 // The object leaves the top-level list before it enters the group, because it can
                 // be linked into only one list at a time.
                 elementList.Remove(o);
                 g->Add(o);
             }
             g->RecalcBox();
             elementList.Add(g);
             undoBuffer.WriteLong(g->id);
             undoBuffer.WriteLong(0);
         }},
        {"dissolve", 16, 208, 0,
         [](Drawing &d) {
             undoBuffer.Add(MessageText(208), 16);
             undoBuffer.WriteLong(d.group->id);
             // RemoveChild changes the list being walked, so the loop takes the first child until
             // none is left. The children's ids follow the group's id, which tells undo what to
             // put back into it.
             while (CutObject *c = d.group->First()) {
                 d.group->RemoveChild(c);
                 elementList.Add(c);
                 undoBuffer.WriteLong(c->id);
             }
             undoBuffer.WriteLong(0);
             undoBuffer.WriteLong(0);
             DeleteFromDrawing(d.group);
         }},
        {"points moved", 17, 211, 1,
         [](Drawing &d) {
             undoBuffer.Add(MessageText(211), 17);
             undoBuffer.WriteLong(d.onSeven->id);
             // Leaves two bytes for a 16-bit count that is known only after the loop; Patch then
             // fills in n, here 2.
             undoBuffer.Reserve(2);
             int16_t n = 0;
             for (int i : {0, 2}) {
                 gpoint *p = d.onSeven->contour.Get(i);
                 undoBuffer.WriteShort(int16_t(i));
                 // The old coordinates go into the step before the point changes: (10,12) is
                 // recorded and becomes (10.5,11), (12,14) is recorded and becomes (12.5,13).
                 undoBuffer.WriteFloat(p->x);
                 undoBuffer.WriteFloat(p->y);
                 p->x += 0.5f;
                 p->y -= 1;
                 n++;
             }
             undoBuffer.Patch(n);
             undoBuffer.WriteLong(0);
             d.onSeven->RecalcBox();
         }},
        {"point inserted", 18, 212, 1,
         [](Drawing &d) {
             undoBuffer.Add(MessageText(212), 18);
             // Inserting before point 1 gives the new point the index 1, which is what the step
             // records. Undo needs no coordinates to take it out again.
             d.line->contour.AddBefore(new gpoint(5.5f, 3), d.line->contour.Get(1));
             undoBuffer.WriteLong(d.line->id);
             undoBuffer.WriteShort(1);
         }},
        {"contour replaced", 19, 213, 1,
         [](Drawing &d) {
             undoBuffer.Add(MessageText(213), 19);
             undoBuffer.WriteLong(d.line->id);
             // Flags, point count and all points are saved before Destroy discards the contour.
             // The auxiliary flag set at the end checks that undo restores the flags and not just
             // the points.
             undoBuffer.WriteShort(int16_t(d.line->flags));
             undoBuffer.WriteShort(int16_t(d.line->contour.Count()));
             for (gpoint *p = d.line->contour.First(); p; p = p->Next()) {
                 undoBuffer.WriteFloat(p->x);
                 undoBuffer.WriteFloat(p->y);
                 undoBuffer.WriteShort(int16_t(p->flags));
             }
             undoBuffer.WriteLong(0);
             d.line->contour.Destroy();
             d.line->AddPoint(0, 9);
             d.line->AddPoint(9, 9);
             d.line->flags |= OF_AUXILIARY;
         }},
        {"objects changed, created, deleted (20)", 20, 214, 1,
         [](Drawing &d) { RecordChanged(d, 20, 214); }},
        {"as 20 (21)", 21, 215, 1, [](Drawing &d) { RecordChanged(d, 21, 215); }},
        {"as 20 (22)", 22, 216, 1, [](Drawing &d) { RecordChanged(d, 22, 216); }},
        {"objects created", 23, 218, 1,
         [](Drawing &) {
             undoBuffer.Add(MessageText(218), 23);
             CutElement *e = MakeElement({{30, 0}, {31, 1}}, 2, false);
             elementList.Add(e);
             undoBuffer.WriteLong(0);
             undoBuffer.WriteLong(e->id);
             undoBuffer.WriteLong(0);
             undoBuffer.WriteLong(0);
         }},
        {"direction flags", 24, 219, 0,
         [](Drawing &d) {
             undoBuffer.Add(MessageText(219), 24);
             uint16_t before = d.square->flags;
             d.square->Reverse();
             // Flags from before and after the reversal are both stored, so the step describes the
             // change in either direction.
             undoBuffer.WriteLong(d.square->id);
             undoBuffer.WriteShort(int16_t(before));
             undoBuffer.WriteShort(int16_t(d.square->flags));
             undoBuffer.WriteLong(0);
         }},
        {"as 20 (25)", 25, 220, 1, [](Drawing &d) { RecordChanged(d, 25, 220); }},
        {"as 20 (26)", 26, 221, 1, [](Drawing &d) { RecordChanged(d, 26, 221); }},
        {"mirrored within the block", 28, 230, 1,
         [](Drawing &) {
             undoBuffer.Add(MessageText(230), 28);
             MirrorDrawingInBlock();
         }},
    };
    // The block has to be set before the loop, since the mirroring of type 28 refers to it, and it
    // stays the same through undo and redo.
    workpieceBlock.SetFaces(40, 20, 30, 20, 4, 0);
    for (const Case &c : cases) {
        elementList.Clear();
        layerList.Clear();
        selection.Clear(0);
        undoBuffer.Clear();
        redoBuffer.Clear();
        Drawing d = BuildDrawing();
        uint32_t copyId = 0;
        // Differ compares point flags, so the points are classified before the first snapshot;
        // otherwise a later classification could pass for a difference.
        for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
            e->ClassifyPoints();
        Snapshot s0 = Snap();
        {
            // The inner scope releases the hold before the snapshot and the first StepBack.
            LayerRecordHold hold; // as every recorder that may empty a layer holds one
            c.record(d);
        }
        elementList.RecalcBox();
        selection.Clear(0);
        Snapshot s1 = Snap();
        // This one is an assertion because the next lines dereference Last().
        ASSERT_EQ(undoBuffer.Count(), 1) << c.name;
        EXPECT_EQ(undoBuffer.Last()->type, c.type) << c.name;
        EXPECT_EQ(undoBuffer.Last()->text, MessageText(c.text)) << c.name;
        // Guards against an empty test: a record function without effect would let the undo
        // comparison below succeed trivially.
        ASSERT_NE(Differ(s0, s1), "") << c.name << ": the change changed nothing";
        // The copy was added last. Redo has to create it again under the same id, because steps
        // refer to objects by id.
        if (c.type == 10) copyId = elementList.Last()->id;

        // StepBack takes the newest step from its buffer, applies it, and writes the reverse step
        // to the other buffer. Undo and redo are therefore the same call on different buffers.
        EXPECT_EQ(undoBuffer.StepBack(), c.result) << c.name;
        EXPECT_EQ(Differ(Snap(), s0), "") << c.name << ": after undo";
        EXPECT_EQ(redoBuffer.Count(), 1) << c.name;
        selection.Clear(0);

        EXPECT_EQ(redoBuffer.StepBack(), c.result) << c.name;
        EXPECT_EQ(Differ(Snap(), s1), "") << c.name << ": after redo";
        if (c.type == 10) {
            EXPECT_NE(elementList.FindById(copyId), nullptr) << c.name;
        }
        selection.Clear(0);

        // And once more, from the records redo wrote.
        EXPECT_EQ(undoBuffer.StepBack(), c.result) << c.name;
        EXPECT_EQ(Differ(Snap(), s0), "") << c.name << ": after the second undo";
        EXPECT_TRUE(messages.Transcript().empty()) << c.name;
    }
    // The second undo of the last case emptied the buffer, and an empty buffer answers -1.
    EXPECT_EQ(undoBuffer.StepBack(), -1);
}

TEST_F(UndoTest, MenuTextsThroughThreeStepsAndThreeUndos) {
    Drawing d = BuildDrawing();
    selection.Add(d.square);
    selection.Move(1, 0, 0);
    selection.Move(1, 0, 0);
    selection.Move(1, 0, 0);
    // Keeps a copy of the message text for building the expected menu entries.
    std::string move = MessageText(200);
    EXPECT_EQ(std::string(undoBuffer.MenuText()), "undo #3 : " + move);
    EXPECT_EQ((view.items[650].text), "undo #3 : " + move + " /ALT-BS");
    EXPECT_TRUE(view.items[669].selectable);
    undoBuffer.StepBack();
    undoBuffer.StepBack();
    // Two of the three steps have moved over: one is left to undo and two can be redone. Item 669
    // is enabled and disabled along with the undo entry 650.
    EXPECT_EQ((view.items[650].text), "undo #1 : " + move + " /ALT-BS");
    EXPECT_EQ((view.items[651].text), "redo #2 : " + move + " /^BS");
    undoBuffer.StepBack();
    EXPECT_EQ((view.items[650].text), "undo /ALT-BS");
    EXPECT_FALSE(view.items[650].selectable);
    EXPECT_FALSE(view.items[669].selectable);
    EXPECT_EQ(redoBuffer.StepCount(), 3);
    EXPECT_EQ(d.square->box.left, 0);
}

TEST_F(UndoTest, DropOnEmptyAndOneStepBuffers) {
    undoBuffer.Drop();
    EXPECT_EQ(undoBuffer.Count(), 0);
    Drawing d = BuildDrawing();
    selection.Add(d.square);
    // The file position before the step; Drop must return to it, so that the space of the dropped
    // step is used again.
    int32_t start = undoBuffer.Tell();
    selection.Move(1, 0, 0);
    undoBuffer.Drop();
    EXPECT_EQ(undoBuffer.Count(), 0);
    EXPECT_EQ(undoBuffer.StepCount(), 0);
    EXPECT_EQ(undoBuffer.Tell(), start);
    EXPECT_EQ((view.items[650].text), "undo /ALT-BS");
}

TEST_F(UndoTest, NewStepKeepsTheRedoStepAndItsPlaceIsReused) {
    Drawing d = BuildDrawing();
    selection.Add(d.square);
    selection.Move(4, 0, 0);
    // Both moves select one element, so the second step fits into the space of the first and may
    // not end beyond this position.
    int32_t end = undoBuffer.Tell();
    undoBuffer.StepBack();
    EXPECT_EQ(undoBuffer.Tell(), 0); // the next step overwrites the undone one
    selection.Clear(0);
    selection.Add(d.line);
    selection.Move(0, 3, 0);
    EXPECT_LE(undoBuffer.Tell(), end);
    EXPECT_EQ(redoBuffer.Count(), 1);
    EXPECT_EQ(redoBuffer.StepBack(), 1); // applied to the drawing as it is now
    // The redo moves the square from 0 to 4 and leaves the line's later move by 3 alone. Its
    // reverse step joins the line's step in the undo buffer, which makes two.
    EXPECT_EQ(d.square->box.left, 4);
    EXPECT_EQ(d.line->box.bottom, 3);
    EXPECT_EQ(undoBuffer.Count(), 2);
}

TEST_F(UndoTest, AStepWhoseObjectIsGoneStaysInStep) {
    Drawing d = BuildDrawing();
    RecordChanged(d, 20, 214);
    // The changed object disappears before the undo: its record is read and dropped, and the
    // rest of the step still applies.
    uint32_t squareId = d.square->id;
    elementList.Remove(d.square);
    delete d.square;
    EXPECT_EQ(undoBuffer.StepBack(), 1);
    EXPECT_EQ(elementList.FindById(squareId), nullptr);
    EXPECT_NE(elementList.FindById(d.group->id), nullptr);
    // d.line was freed by RecordChanged and the restored line is a new object, so it is found by
    // its layer: 3 holds no other element.
    int lines = 0;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
        lines += e->layer == 3;
    EXPECT_EQ(lines, 1);                   // the deleted line is back
    EXPECT_EQ(layerList.Find(4), nullptr); // the created element is gone with its layer
}

TEST_F(UndoTest, AFailedWriteDropsTheStepAndIsReported) {
    Drawing d = BuildDrawing();
    selection.Add(d.square);
    // The fault hits while the move is being recorded. A partly written step cannot be undone, so
    // the whole step must go, with a single message; -1 switches the fault off again.
    DosInjectWriteFault(6, ENOSPC);
    selection.Move(2, 0, 0);
    DosInjectWriteFault(-1, 0);
    EXPECT_EQ(d.square->box.left, 2); // the drawing keeps the change
    EXPECT_EQ(undoBuffer.Count(), 0);
    EXPECT_EQ(messages.Count(kMsgTempFileError), 1);
    EXPECT_EQ(undoBuffer.StepBack(), -1);
}

TEST_F(UndoTest, AFailedWriteWhileUndoingDropsTheRedoStep) {
    Drawing d = BuildDrawing();
    selection.Add(d.square);
    selection.Move(2, 0, 0);
    // Undo reads its own file and writes only the redo step, so a failing write costs the redo but
    // not the undo, which still returns 1.
    DosInjectWriteFault(0, ENOSPC);
    EXPECT_EQ(undoBuffer.StepBack(), 1);
    DosInjectWriteFault(-1, 0);
    EXPECT_EQ(d.square->box.left, 0); // the undo itself is whole
    EXPECT_EQ(redoBuffer.Count(), 0);
    EXPECT_EQ(messages.Count(kMsgTempFileError), 1);
}

TEST_F(UndoTest, ACreatedObjectInsideAGroupLeavesItsOwnGroup) {
    Drawing d = BuildDrawing();
    Gruppe *inner = new Gruppe;
    d.group->Add(inner);
    {
        LayerRecordHold hold;
        undoBuffer.Add(MessageText(216), 22);
        undoBuffer.WriteLong(0); // nothing changed
        undoBuffer.WriteLong(0); // nothing deleted
        // Keeps the layer part at its place between the deleted and the created objects, even
        // though nothing was deleted.
        Purge();
        CutElement *created = MakeElement({{11, 11}, {11, 13}}, 6, false);
        // The element sits two levels deep. Undo must unlink it from inner, its direct parent, and
        // not from the outer group, whose three children are inGroup, onSeven and inner.
        inner->Add(created);
        undoBuffer.WriteLong(created->id);
        undoBuffer.WriteLong(0);
    }
    EXPECT_EQ(undoBuffer.StepBack(), 1);
    EXPECT_EQ(inner->Count(), 0);
    EXPECT_EQ(d.group->Count(), 3); // its own children are all still there
    EXPECT_EQ(d.group->First(), d.inGroup);
    EXPECT_EQ(layerList.Find(6), nullptr);
}

TEST_F(UndoTest, SelectionFindAddAndSides) {
    Drawing d = BuildDrawing();
    // With one child on the B side and the other left on the A side, selecting the group must
    // report both sides.
    d.onSeven->flags |= OF_B_SIDE;
    SelItem *g = selection.Add(d.group);
    EXPECT_EQ(selection.Add(d.inGroup), g); // an element of a selected group
    EXPECT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection.sides, SIDE_A | SIDE_B);
    selection.Add(d.square);
    // Adding an object a second time makes no second entry, so the count stays at 2 with the
    // group.
    selection.Add(d.square);
    EXPECT_EQ(selection.Count(), 2);
    EXPECT_EQ(selection.box.left, 0);
    EXPECT_EQ(selection.box.top, 14);
    selection.Remove(d.group);
    // Without the group, whose top is 14, the box shrinks to that of the square, whose top is 2.
    EXPECT_EQ(selection.box.top, 2);
    selection.Clear(1);
    selection.RecalcBox();
    EXPECT_EQ(selection.box.left, kBoxEmptyLow);
}

TEST_F(UndoTest, SelectionMoveLayerCodes) {
    // The low byte of code is the layer or the step, the high byte the mode: 1 absolute, 0 up, 2
    // down. Relative sums wrap at 256, so 254 + 3 = 257 gives 1 and 9 + 0xFF = 264 gives 8. A sum
    // that wraps to 0 is moved on in the direction of travel: 253 + 3 gives 1, 1 + 0xFF gives 255.
    struct Case {
        const char *name;
        int layer;
        int16_t code;
        int expect;
    };
    const Case cases[] = {
        {"absolute 0x0105", 2, 0x0105, 5},
        {"relative +3 from 254 wraps to 1", 254, 0x0003, 1},
        {"relative +3 from 253 gives 0: up to 1", 253, 0x0003, 1},
        {"one down from layer 1 gives 0: down to 255", 1, 0x02FF, 255},
        {"one down from layer 9", 9, 0x02FF, 8},
    };
    for (const Case &c : cases) {
        elementList.Clear();
        layerList.Clear();
        selection.Clear(0);
        CutElement *e = MakeElement({{0, 0}, {1, 1}}, uint8_t(c.layer), false);
        elementList.Add(e);
        selection.Add(e);
        selection.Move(0, 0, c.code);
        EXPECT_EQ(e->layer, c.expect) << c.name;
        // The element was the only user of its old layer, so that record must be gone and only the
        // new one left.
        EXPECT_EQ(layerList.Count(), 1) << c.name;
        undoBuffer.StepBack();
        EXPECT_EQ(e->layer, c.layer) << c.name;
    }
    undoBuffer.Clear();
    selection.Move(0, 0, 0); // nothing to record
    EXPECT_EQ(undoBuffer.Count(), 0);
}

TEST_F(UndoTest, ResizeOfAZeroWidthSelectionKeepsItsWidth) {
    CutElement *e = MakeElement({{3, 0}, {3, 4}}, 1, false);
    elementList.Add(e);
    selection.Add(e);
    // The width is 0 and cannot be scaled to the requested 10, so x only shifts from 3 to the new
    // left edge, 10. The height doubles from 4 to 8, which puts y 0 at 10 and y 4 at 18.
    selection.Resize({10, 18, 20, 10});
    EXPECT_EQ(e->box.left, 10);
    EXPECT_EQ(e->box.right, 10);
    EXPECT_EQ(e->box.bottom, 10);
    EXPECT_EQ(e->box.top, 18);
    EXPECT_EQ(undoBuffer.Last()->type, 5);
    undoBuffer.StepBack();
    EXPECT_EQ(e->box.left, 3);
    EXPECT_EQ(e->box.top, 4);
}

TEST_F(UndoTest, TransformsRunTheContourCheckWhenContoursAreShown) {
    // Static because the lambda is stored in a plain function pointer and so cannot capture a
    // local counter.
    static int checks = 0;
    void (*check)() = checkAllContours;
    checkAllContours = [] { checks++; };
    Drawing d = BuildDrawing();
    selection.Add(d.square);
    view.paths = 0;
    selection.MirrorX();
    EXPECT_EQ(checks, 0);
    view.paths = SHOWN_PROJECTED_PATHS;
    selection.MirrorY();
    // Sine 0 and cosine 1 turn nothing, yet the check still runs, so it depends on the call and
    // not on an actual change.
    selection.Rotate(0, 0, 0, 1);
    EXPECT_EQ(checks, 2);
    selection.Move(1, 1, 0); // the move does not check
    EXPECT_EQ(checks, 2);
    view.paths = SHOWN_AUXILIARY_CUTS; // auxiliary cuts alone are no paths
    selection.MirrorX();
    EXPECT_EQ(checks, 2);
    view.paths = SHOWN_KERF_PATHS;
    selection.MirrorX();
    EXPECT_EQ(checks, 3);
    // The hook is global, so the previous function is put back for the tests that follow.
    checkAllContours = check;
}

} // namespace

namespace {

TEST_F(UndoTest, DroppingObjectsClearsTheirPointMarksWhenShown) {
    Drawing d = BuildDrawing();
    d.square->contour.First()->flags |= PF_SELECTED;
    d.line->contour.First()->flags |= PF_SELECTED;
    selection.Add(d.square);
    selection.Add(d.line);
    // Taken after both Add calls, so only the Remove and the Clear below are counted, one
    // notification each.
    int updates = view.selectionChanges;
    view.pointMarks = true;
    selection.Remove(d.square);
    EXPECT_FALSE(d.square->contour.First()->flags & PF_SELECTED);
    view.pointMarks = false;
    selection.Clear(1);
    EXPECT_TRUE(d.line->contour.First()->flags & PF_SELECTED); // marks not shown: kept
    EXPECT_EQ(view.selectionChanges, updates + 2);
}

} // namespace
