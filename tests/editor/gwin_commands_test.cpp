// The drawing window's commands: each command's effect and its undo (the drawing after undo is
// the drawing before), the edit lock, union and subtraction, the quick copy's link repair and
// the zoom history.
#include "editor/gwin_commands.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/group.h"
#include "document/layer.h"
#include "document/selection.h"
#include "document/settings.h"
#include "document/temp_dir.h"
#include "document/undo.h"
#include "editor/editor_fixture.h"
#include "editor/point_reduction.h"
#include "platform/kit/window_manager.h"
#include "support/kit_classes.h"
#include "ui/run_modal.h"
#include "view/view_fixture.h"

namespace {

// A copy by value of what the tests compare. It holds no pointers into the drawing, so it stays
// usable after a command or an undo has removed or rebuilt the objects.
struct ObjectSnap {
    uint32_t id, parentId;
    int16_t kind;
    uint16_t flags;
    int layer;
    std::vector<std::pair<float, float>> points;
};

// Flattens an object into the list. A group's members go in first, by recursion, then the group
// itself with layer 0 and no points. Membership survives in parentId, which is 0 for an object at
// the top level.
void SnapObject(CutObject *o, std::vector<ObjectSnap> &out) {
    ObjectSnap s{o->id, o->parent ? o->parent->id : 0, o->kind, o->flags, 0, {}};
    if (o->IsElement()) {
        Element *e = static_cast<Element *>(o);
        s.layer = e->layer;
        // The walk runs to the end of the list and so takes the closing point too: a square gives
        // five points, not four.
        for (gpoint *p = e->contour.First(); p; p = p->Next())
            s.points.push_back({p->x, p->y});
    } else {
        for (CutObject *c = static_cast<Gruppe *>(o)->First(); c; c = c->Next())
            SnapObject(c, out);
    }
    out.push_back(s);
}

std::vector<ObjectSnap> Snap() {
    std::vector<ObjectSnap> s;
    for (CutObject *o = elementList.First(); o; o = o->Next())
        SnapObject(o, s);
    // Sorting by id lets Differ pair the objects by index, and keeps a mere change of their order
    // in the drawing from counting as a difference.
    std::sort(s.begin(), s.end(), [](auto &a, auto &b) { return a.id < b.id; });
    return s;
}

// Empty when equal; flags of out-of-date derived data and float inverses within 1e-3 mm aside.
std::string Differ(const std::vector<ObjectSnap> &a, const std::vector<ObjectSnap> &b) {
    // The loop below uses one index for both lists, so unequal lengths have to return here.
    if (a.size() != b.size())
        return "object count " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); i++) {
        const ObjectSnap &x = a[i], &y = b[i];
        std::string at = "object " + std::to_string(x.id) + ": ";
        // With both lists sorted, an object replaced by one with a new id shows up here even
        // though the counts agree. Undo and redo therefore have to bring back the ids as well as
        // the shapes.
        if (x.id != y.id) return at + "id " + std::to_string(y.id);
        if (x.parentId != y.parentId) return at + "group";
        const uint16_t mask = uint16_t(~(OF_CHANGED | OF_BOX_CHANGED));
        if ((x.flags & mask) != (y.flags & mask)) return at + "flags";
        if (x.layer != y.layer) return at + "layer";
        if (x.points.size() != y.points.size()) return at + "point count";
        for (size_t j = 0; j < x.points.size(); j++)
            if (std::fabs(x.points[j].first - y.points[j].first) > 1e-3f ||
                std::fabs(x.points[j].second - y.points[j].second) > 1e-3f)
                return at + "point " + std::to_string(j);
    }
    return "";
}

// A closed square with (x, y) as its lower left corner. The points run counterclockwise, which the
// flag set by hand must match, and the start is repeated at the end, so the contour holds five
// points.
CutElement *Square(float x, float y, float side, uint8_t layer) {
    CutElement *e = new CutElement(x, y, layer);
    e->AddPoint(x + side, y);
    e->AddPoint(x + side, y + side);
    e->AddPoint(x, y + side);
    e->AddPoint(x, y);
    e->Close();
    e->flags |= OF_COUNTERCLOCKWISE;
    e->RecalcBox();
    return e;
}

// An open line rising 1 over a width of 3. Being neither level nor symmetric, it shows a mirroring
// or a quarter turn in its points.
CutElement *Line(float x, float y, uint8_t layer) {
    CutElement *e = new CutElement(x, y, layer);
    e->AddPoint(x + 3, y + 1);
    e->RecalcBox();
    return e;
}

// Runs commands on a small known drawing with real undo and redo buffers. The members are public
// because the case tables' lambdas reach them through a Commands reference, which protected access
// would refuse even inside a derived test.
class Commands : public editor_test::WithEditor<view_test::ViewFixture> {
public:
    void SetUp() override {
        ViewFixture::SetUp();
        // The buffers are opened before Reset, which clears them.
        undoBuffer.Open(dir.File("undo.tmp").c_str());
        redoBuffer.Open(dir.File("redo.tmp").c_str());
        Reset();
        // The hook is a global, so its value is kept for TearDown and the commands here run
        // without it.
        savedCheck = checkAllContours;
        checkAllContours = nullptr;
        // The mirroring case depends on this width of 100: the line's start at x = 30 goes to 100
        // - 30 = 70.
        workpieceBlock.SetFaces(100, 50, 100, 50, 0, 0);
    }
    // Puts the globals back for the tests that follow in the same process. Reset clears the
    // buffers and so comes before they are closed and deleted.
    void TearDown() override {
        Reset();
        checkAllContours = savedCheck;
        menuLockMask = 0;
        geoValues = GeoDialogValues{};
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
        ViewFixture::TearDown();
    }
    // Also runs between the cases of a table, so that no undo step, beep or layer carries over.
    // The selection refers to objects of the drawing and is emptied before them.
    void Reset() {
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        undoBuffer.Clear();
        redoBuffer.Clear();
        screen.beeps.clear();
    }
    // Sends the command through the window's Information call. The address of marker is a token:
    // getting it back means the command was taken, while the commands refused outright under the
    // edit lock give null.
    void *Run(int16_t code) { return window->Information(code, &marker); }
    // Three overlapping squares on layer 2, an open line on layer 3 and a group of a square
    // and a line.
    void Build() {
        // Square a covers 0 to 10 both ways. Square b, from 5 to 15, overlaps its upper right
        // corner, and c, from 8 to 12 across and -2 to 2 up, its lower right one.
        a = Square(0, 0, 10, 2);
        b = Square(5, 5, 10, 2);
        c = Square(8, -2, 4, 2);
        line = Line(30, 0, 3);
        group = new Gruppe;
        group->Add(Square(50, 0, 5, 4));
        group->Add(Line(50, 10, 4));
        group->RecalcBox();
        for (CutObject *o :
             {static_cast<CutObject *>(a), static_cast<CutObject *>(b), static_cast<CutObject *>(c),
              static_cast<CutObject *>(line), static_cast<CutObject *>(group)})
            elementList.Add(o);
        // The drawing now has five objects at the top level, which is what elementList.Count()
        // gives, but seven in a snapshot, where the group's two members count as well.
        elementList.RecalcBox();
    }
    // Replaces the selection and adds the objects in the order given. The subtraction tests name a
    // first, the contour the others are cut from.
    void Select(std::initializer_list<CutObject *> objects) {
        selection.Clear(0);
        for (CutObject *o : objects)
            selection.Add(o);
    }

    TempDir dir;
    int marker = 0;
    void (*savedCheck)() = nullptr;
    CutElement *a = nullptr, *b = nullptr, *c = nullptr, *line = nullptr;
    Gruppe *group = nullptr;
};

// Each case gets a fresh drawing and is compared twice: undo must give the snapshot taken before
// the command, and redo the one taken after it.
TEST_F(Commands, EachCommandChangesTheDrawingAndUndoRestoresIt) {
    struct Case {
        const char *name;
        int16_t code;
        // Sets the selection and the dialog values before the first snapshot. The check runs
        // between the command and its undo, so it sees the command's result.
        std::function<void(Commands &)> prepare;
        std::function<void(Commands &)> check;
    };
    const Case cases[] = {
        {"group", CMD_GROUP,
         [](Commands &t) {
             t.Select({t.a, t.line});
         },
         [](Commands &) {
             ASSERT_EQ(selection.Count(), 1);
             EXPECT_EQ(selection.First()->object->kind, KIND_GROUP);
             // Five objects less the two grouped, plus the new group, make four.
             EXPECT_EQ(elementList.Count(), 4);
         }},
        {"ungroup", CMD_UNGROUP,
         [](Commands &t) {
             t.Select({t.group, t.a});
         },
         [](Commands &) {
             // The group gives way to its two members: 5 - 1 + 2 = 6. Square a is selected too but
             // is no group, and it simply stays.
             EXPECT_EQ(elementList.Count(), 6);
             EXPECT_EQ(selection.Count(), 0);
         }},
        {"mirror left-right", CMD_FLIP_X,
         [](Commands &t) {
             t.Select({t.a, t.line});
         },
         [](Commands &t) { EXPECT_NE(t.line->contour.First()->x, 30.0f); }},
        {"mirror top-bottom", CMD_FLIP_Y, [](Commands &t) { t.Select({t.line}); },
         [](Commands &t) {
             // The line is mirrored within its own box, so the box stays the same. The change
             // shows only in the points, which the snapshots compare.
             EXPECT_FLOAT_EQ(t.line->box.left, 30);
             EXPECT_FLOAT_EQ(t.line->box.top, 1);
         }},
        {"next layer", CMD_SELECTION_NEXT_LAYER,
         [](Commands &t) {
             t.Select({t.a, t.group});
         },
         [](Commands &t) { EXPECT_EQ(t.a->layer, 3); }},
        {"previous layer", CMD_SELECTION_PREV_LAYER, [](Commands &t) { t.Select({t.line}); },
         [](Commands &t) { EXPECT_EQ(t.line->layer, 2); }},
        {"union", CMD_UNION,
         [](Commands &t) {
             t.Select({t.a, t.b});
         },
         [](Commands &) {
             // One outline replaces the two squares: 5 - 2 + 1 = 4.
             EXPECT_EQ(elementList.Count(), 4);
             ASSERT_EQ(selection.Count(), 1);
             // The outline of the two squares has eight corners, the first repeated at the end.
             Element *e = static_cast<Element *>(selection.First()->object);
             EXPECT_EQ(e->PointCount(), 8);
             EXPECT_EQ(e->contour.Count(), 9);
         }},
        {"subtraction", CMD_SUBTRACT,
         [](Commands &t) {
             // The count stays at five because the result takes the place of a, while b, the
             // contour cut away, remains.
             t.Select({t.a, t.b});
         },
         [](Commands &) { EXPECT_EQ(elementList.Count(), 5); }},
        {"quick copy", CMD_QUICK_COPY,
         [](Commands &t) {
             geoValues.duplicateDx = 100;
             t.Select({t.a, t.group});
         },
         [](Commands &) {
             // Two top-level objects are copied, the group as one, so 5 + 2 = 7. The selection
             // passes to the copies, whose left edge is that of a moved from 0 to 100.
             EXPECT_EQ(elementList.Count(), 7);
             EXPECT_FLOAT_EQ(selection.box.left, 100);
         }},
        {"quick copy to a position", CMD_QUICK_COPY,
         [](Commands &t) {
             geoValues.duplicateDx = 200;
             geoValues.duplicateDy = 100;
             geoValues.duplicateReference = 434; // the centre goes to (200, 100)
             t.Select({t.a});
         },
         [](Commands &) {
             // The square is 10 wide and high, so with its centre at (200, 100) its left edge lies
             // at 200 - 5 = 195 and its bottom at 100 - 5 = 95.
             EXPECT_FLOAT_EQ(selection.box.left, 195);
             EXPECT_FLOAT_EQ(selection.box.bottom, 95);
         }},
        {"quick move", CMD_QUICK_MOVE,
         [](Commands &t) {
             geoValues.moveDx = -4;
             geoValues.moveDy = 7;
             t.Select({t.line});
         },
         [](Commands &t) { EXPECT_FLOAT_EQ(t.line->contour.First()->x, 26); }},
        {"quick move to a position", CMD_QUICK_MOVE,
         [](Commands &t) {
             geoValues.moveDx = 1;
             geoValues.moveDy = 2;
             geoValues.moveMode = 1;
             geoValues.moveReference = 436; // bottom left
             t.Select({t.a});
         },
         [](Commands &t) {
             EXPECT_FLOAT_EQ(t.a->box.left, 1);
             EXPECT_FLOAT_EQ(t.a->box.bottom, 2);
         }},
        {"quick rotate", CMD_QUICK_ROTATE,
         [](Commands &t) {
             geoValues.rotateAngle = 90;
             t.Select({t.line});
         },
         [](Commands &t) {
             // The turn is counterclockwise about the centre of the line's box, (31.5, 0.5). The
             // start (30, 0) lies at (-1.5, -0.5) from it, which turns into (0.5, -1.5) and gives
             // (32, -1).
             EXPECT_NEAR(t.line->contour.First()->x, 32, 1e-4);
             EXPECT_NEAR(t.line->contour.First()->y, -1, 1e-4);
         }},
        {"mirror the drawing", CMD_MIRROR_DRAWING, [](Commands &) { selection.Clear(0); },
         [](Commands &t) { EXPECT_FLOAT_EQ(t.line->contour.First()->x, 70); }},
        {"offset path to element", CMD_OFFSET_TO_ELEMENT,
         [](Commands &t) {
             // Gives the square an offset path by hand, each contour point moved by (-1, -1). The
             // path is closed like the contour and starts at (-1, -1), where the new element must
             // start.
             for (gpoint *p = t.a->contour.First(); p; p = p->Next())
                 t.a->kerfPath.Add(new gpoint(p->x - 1, p->y - 1));
             t.a->flags |= OF_KERF_OUTSIDE;
             t.Select({t.a});
         },
         [](Commands &t) {
             // The source element stays beside the new one, so the count goes from five to six.
             EXPECT_EQ(elementList.Count(), 6);
             ASSERT_EQ(selection.Count(), 1);
             Element *e = static_cast<Element *>(selection.First()->object);
             EXPECT_NE(e, t.a);
             EXPECT_TRUE(e->IsClosed());
             // The path has become a contour of its own and must not inherit the kerf side set on
             // its source.
             EXPECT_EQ(e->flags & (OF_KERF_INSIDE | OF_KERF_OUTSIDE), 0);
             EXPECT_FLOAT_EQ(e->contour.First()->x, -1);
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        Build();
        // Keeps the values of one case out of the next: a reference point left over from a copy
        // would change where a later copy lands.
        geoValues = GeoDialogValues{};
        k.prepare(*this);
        // Taken after prepare, which may itself alter the drawing, as the offset path case does.
        // Undo has to return to this state, not to the one Build made.
        auto before = Snap();
        EXPECT_EQ(Run(k.code), &marker);
        // Without this check a command that did nothing would pass the undo and redo comparisons
        // below.
        EXPECT_NE(Differ(before, Snap()), "") << "the command changed nothing";
        k.check(*this);
        EXPECT_TRUE(screen.beeps.empty());
        auto after = Snap();
        Run(CMD_UNDO);
        EXPECT_EQ(Differ(before, Snap()), "") << "after undo";
        Run(CMD_REDO);
        EXPECT_EQ(Differ(after, Snap()), "") << "after redo";
    }
}

// The commands fall into two sets. The first must answer with null; for the second only the
// unchanged drawing is checked.
TEST_F(Commands, EditLockRefusesTheEditingCommands) {
    Build();
    menuLockMask = MENU_LOCK_EDIT;
    for (int16_t code : {CMD_FLIP_Y, CMD_FLIP_X, CMD_SCALE, CMD_GROUP, CMD_UNGROUP}) {
        SCOPED_TRACE(code);
        Select({a, b, group});
        auto before = Snap();
        EXPECT_EQ(Run(code), nullptr);
        EXPECT_EQ(Differ(before, Snap()), "");
    }
    for (int16_t code : {CMD_OFFSET_TO_ELEMENT, CMD_SELECTION_NEXT_LAYER, CMD_SELECTION_PREV_LAYER,
                         CMD_UNION, CMD_SUBTRACT}) {
        SCOPED_TRACE(code);
        // The group is left out here because a union with a group selected changes nothing even
        // without the lock, which would hide whether the lock works.
        Select({a, b});
        auto before = Snap();
        Run(code);
        EXPECT_EQ(Differ(before, Snap()), "");
    }
    EXPECT_EQ(undoBuffer.StepCount(), 0);
    // Selecting, the quick commands and undo still work.
    selection.Clear(0);
    EXPECT_EQ(Run(CMD_SELECT_ALL), &marker);
    EXPECT_EQ(selection.Count(), 5);
    geoValues.moveDx = 1;
    Run(CMD_QUICK_MOVE);
    EXPECT_FLOAT_EQ(a->box.left, 1);
    Run(CMD_UNDO);
    EXPECT_FLOAT_EQ(a->box.left, 0);
}

TEST_F(Commands, SubtractionReplacesTheFirstContourOrAllWithShift) {
    struct Case {
        const char *name;
        uint8_t shift;
        std::vector<int> left; // which of a, b, c stay
    };
    // The numbers are indices into a, b, c. Without shift only a is replaced by the result; with
    // shift all three are gone.
    const Case cases[] = {{"without shift", 0, {1, 2}}, {"with shift", 0x01, {}}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        Build();
        if (k.shift) {
            // A key step with the shift flags holds them while it is the latest step.
            screen.PushKey(0x1E61, k.shift);
            screen.Pump();
        }
        Select({a, b, c});
        // The command may remove the objects, so their ids are read first and the pointers are not
        // followed afterwards.
        uint32_t ids[3] = {a->id, b->id, c->id};
        Run(CMD_SUBTRACT);
        std::vector<int> left;
        for (int i = 0; i < 3; i++)
            if (elementList.FindById(ids[i])) left.push_back(i);
        EXPECT_EQ(left, k.left);
        // a minus b minus c: one contour with two notches.
        ASSERT_EQ(selection.Count(), 1);
        Element *result = static_cast<Element *>(selection.First()->object);
        EXPECT_TRUE(result->IsClosed());
        // The notches take only the corners. The right edge remains at x = 10 between y = 2 and y
        // = 5, and the top edge at y = 10 from x = 0 to 5, so the box keeps these limits.
        EXPECT_FLOAT_EQ(result->box.right, 10);
        EXPECT_FLOAT_EQ(result->box.top, 10);
    }
}

TEST_F(Commands, UnionUsesTheClosedContoursAndRemovesEverySelected) {
    Build();
    Select({line, a});
    uint32_t lineId = line->id, squareId = a->id;
    Run(CMD_UNION);
    EXPECT_EQ(elementList.FindById(lineId), nullptr);
    EXPECT_EQ(elementList.FindById(squareId), nullptr);
    ASSERT_EQ(selection.Count(), 1);
    // The open line adds nothing to the outline although it is removed with the rest: the result
    // ends at the square's right edge, 10, not at the line's, 33.
    EXPECT_FLOAT_EQ(selection.box.right, 10);
}

TEST_F(Commands, UnionOfAGroupBeepsAndChangesNothing) {
    Build();
    Select({a, group});
    auto before = Snap();
    Run(CMD_UNION);
    EXPECT_EQ(Differ(before, Snap()), "");
    EXPECT_EQ(screen.beeps.size(), 2u); // one beep: tone and silence
    EXPECT_EQ(undoBuffer.StepCount(), 0);
}

TEST_F(Commands, EmptySelectionBeepsOnlyWhereItShould) {
    struct Case {
        int16_t code;
        bool beeps;
    };
    const Case cases[] = {
        {CMD_MOVE, true},         {CMD_ROTATE, true},
        {CMD_GROUP, true},        {CMD_UNGROUP, true},
        {CMD_QUICK_COPY, true},   {CMD_QUICK_MOVE, true},
        {CMD_QUICK_ROTATE, true}, {CMD_FLIP_X, false},
        {CMD_FLIP_Y, false},      {CMD_UNION, false},
        {CMD_SUBTRACT, false},    {CMD_SELECTION_NEXT_LAYER, false},
        {CMD_UNDO, true},         {CMD_OFFSET_TO_ELEMENT, true},
    };
    // One drawing serves all the cases, since none of them may change it. No undo step is recorded
    // either, which is why CMD_UNDO beeps.
    Build();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.code);
        selection.Clear(0);
        screen.beeps.clear();
        auto before = Snap();
        Run(k.code);
        EXPECT_EQ(!screen.beeps.empty(), k.beeps);
        EXPECT_EQ(Differ(before, Snap()), "");
    }
}

// Without the transform dialogs' maker (a null hook, as before the dialogs' own code set it)
// the transform commands open nothing and change nothing, and with a selection they do not
// beep either.
TEST_F(Commands, WithoutTheDialogsTheTransformCommandsOpenNothing) {
    auto *const saved = makeTransformDialog;
    makeTransformDialog = nullptr;
    UI_WINDOW_MANAGER windows(display.get(), events.get());
    Build();
    for (int16_t code : {CMD_MOVE, CMD_ALIGN, CMD_ROTATE, CMD_SCALE, CMD_DUPLICATE}) {
        SCOPED_TRACE(code);
        Select({a, line});
        screen.beeps.clear();
        auto before = Snap();
        Run(code);
        EXPECT_EQ(Differ(before, Snap()), "");
        EXPECT_TRUE(screen.beeps.empty());
        EXPECT_EQ(undoBuffer.StepCount(), 0);
        // A null front window shows that no dialog was added to the manager.
        EXPECT_EQ(windows.Front(), nullptr);
        EXPECT_EQ(selection.Count(), 2);
    }
    makeTransformDialog = saved;
}

TEST_F(Commands, GroupNeedsTwoGroupableObjects) {
    Build();
    // This leaves b as the only groupable object of the selection, one short of the two needed.
    a->flags |= OF_NOT_GROUPABLE;
    Select({a, b});
    Run(CMD_GROUP);
    EXPECT_FALSE(screen.beeps.empty());
    EXPECT_EQ(elementList.Count(), 5);
    EXPECT_EQ(undoBuffer.StepCount(), 0);
}

TEST_F(Commands, QuickRotateWithoutAngleBeeps) {
    Build();
    // With the line selected, the beep can only come from the missing angle, not from an empty
    // selection.
    Select({line});
    auto before = Snap();
    Run(CMD_QUICK_ROTATE);
    EXPECT_FALSE(screen.beeps.empty());
    EXPECT_EQ(Differ(before, Snap()), "");
}

TEST_F(Commands, QuickCopyOfAPairLinksTheCopies) {
    Build();
    CutElement *bSide = Square(0, 0, 10, 2);
    bSide->flags |= OF_B_SIDE;
    elementList.Add(bSide);
    a->partnerId = bSide->id;
    bSide->partnerId = a->id;
    a->contour.First()->link = line->id;          // outside the copied set
    a->contour.First()->Next()->link = bSide->id; // inside it
    geoValues.duplicateDx = 50;
    Select({a, bSide});
    Run(CMD_QUICK_COPY);
    ASSERT_EQ(selection.Count(), 2);
    auto *copyA = static_cast<CutElement *>(selection.First()->object);
    // The copies stand in the selection in the order of their originals, so the second one is the
    // copy of bSide.
    auto *copyB = static_cast<CutElement *>(selection.First()->Next()->object);
    EXPECT_NE(copyA, a);
    EXPECT_EQ(copyA->partnerId, copyB->id);
    EXPECT_EQ(copyB->partnerId, copyA->id);
    EXPECT_EQ(a->partnerId, bSide->id);
    // A link out of the copied set is cleared, while one within it is moved from the original's id
    // to the copy's. The originals stay paired with each other.
    EXPECT_EQ(copyA->contour.First()->link, 0u);
    EXPECT_EQ(copyA->contour.First()->Next()->link, copyB->id);
}

TEST_F(Commands, MirrorDrawingMirrorsOnTheBlockAndKeepsUnsetLayerPoints) {
    Build();
    workpieceBlock.SetFaces(100, 50, 80, 50, 5, 0);
    EbenenCfg *layer = layerList.Find(2);
    ASSERT_NE(layer, nullptr);
    layer->referencePoints[0].x = 10;
    layer->referencePoints[1].x = -1.0f;
    // The corners are read before the command, because mirroring changes the block as well as the
    // drawing.
    const float left = workpieceBlock.ALowerLeft().x, right = workpieceBlock.ALowerRight().x;
    Run(CMD_MIRROR_DRAWING);
    // Side A is 100 wide and side B 80, set in by 5 on the left. Mirrored, B is set in by what was
    // free on its right: 100 - 80 - 5 = 15.
    EXPECT_FLOAT_EQ(workpieceBlock.offsetXB, 15);
    EXPECT_FLOAT_EQ(line->contour.First()->x, left + right - 30);
    // The point's distance from the block's left edge becomes its distance from the right edge.
    // The other point's x of -1 stands for unset and must not be mirrored.
    EXPECT_FLOAT_EQ(layer->referencePoints[0].x, right - (10 - left));
    EXPECT_FLOAT_EQ(layer->referencePoints[1].x, -1.0f);
    EXPECT_EQ(undoBuffer.StepCount(), 1);
}

TEST_F(Commands, SelectAllAndInvert) {
    Build();
    Select({a, group});
    Run(CMD_INVERT_SELECTION);
    EXPECT_EQ(selection.Count(), 3);
    EXPECT_EQ(selection.Find(a), nullptr);
    EXPECT_EQ(selection.Find(group), nullptr);
    Run(CMD_SELECT_ALL);
    EXPECT_EQ(selection.Count(), 5);
}

TEST_F(Commands, ZoomInKeepsTheCentreAndZoomBackSteps) {
    window->viewScale = 2;
    window->viewOffsetX = 10;
    window->viewOffsetY = -20;
    const UI_REGION &r = window->drawArea;
    // The region's edges are inclusive, hence the + 1: from 100 to 499 is 400 pixels, and the
    // centre is 100 + 200 = 300.
    const int16_t cx = int16_t(r.left + (r.right - r.left + 1) / 2);
    const int16_t cy = int16_t(r.top + (r.bottom - r.top + 1) / 2);
    const float wx = window->ScreenToWorldX(cx), wy = window->ScreenToWorldY(cy);
    Run(CMD_ZOOM_IN);
    EXPECT_FLOAT_EQ(window->viewScale, 4);
    EXPECT_NEAR(window->ScreenToWorldX(cx), wx, 1e-3);
    EXPECT_NEAR(window->ScreenToWorldY(cy), wy, 1e-3);
    // Zooming in stores no view, so the zoom back below finds the history empty.
    EXPECT_EQ(window->viewStackTop, 0);
    // With an empty history zoom back zooms out and the index stays 0.
    Run(CMD_ZOOM_BACK);
    EXPECT_FLOAT_EQ(window->viewScale, 2);
    EXPECT_EQ(window->viewStackTop, 0);
    EXPECT_NEAR(window->ScreenToWorldX(cx), wx, 1e-3);
    // With a history it steps back one entry.
    window->viewStack[0] = {8, 1, 2};
    // The index is the number of stored views, so the one to return to is entry 0. Its values are
    // the scale and the two offsets.
    window->viewStackTop = 1;
    Run(CMD_ZOOM_BACK);
    EXPECT_FLOAT_EQ(window->viewScale, 8);
    EXPECT_FLOAT_EQ(window->viewOffsetX, 1);
    EXPECT_EQ(window->viewStackTop, 0);
    // The zoom-window tool arms the rectangle.
    window->toolWord = TW_OBJECT;
    Run(TOOL_ZOOM_WINDOW);
    EXPECT_EQ(window->toolWord, TW_OBJECT | TW_ZOOM_WINDOW);
    // Fitting the view also disarms the rectangle: the zoom bit goes and the tool beneath it
    // stays.
    Run(CMD_ZOOM_FIT);
    EXPECT_EQ(window->toolWord, TW_OBJECT);
}

// Point reduction is one of the window's commands: its dialog comes from the program's resource
// file, and only an accepted dialog thins the selection, as one undo step.
TEST_F(Commands, ReducePointsAsksForTheCriterionAndThinsTheSelection) {
    ZIL_STORAGE resources((std::string(J8_BINARY_DIR) + "/RES_DE.DAT").c_str());
    kitResourceStorage = &resources;
    KitClassesAsDefaults tables;
    UI_WINDOW_MANAGER windows(display.get(), events.get());
    // Along a side the direction does not change, so by this criterion only the corners have to
    // stay.
    reductionCriterion = REDUCE_BY_DIRECTION;
    reductionAngle = 1.0f;
    // A 10 mm square traced with a point every millimetre.
    CutElement *traced = new CutElement(0, 0, 2);
    for (int side = 0; side < 4; side++)
        for (int i = 1; i <= 10; i++) {
            const float t = float(i);
            // The side selects the column: bottom, right, top, left. With the start point this
            // makes 1 + 4 * 10 = 41 points, the last one back at (0, 0).
            const float x[] = {t, 10, 10 - t, 0}, y[] = {0, t, 10, 10 - t};
            traced->AddPoint(x[side], y[side]);
        }
    traced->Close();
    traced->RecalcBox();
    elementList.Add(traced);
    Select({traced});
    selection.RecalcBox();
    ASSERT_EQ(traced->contour.Count(), 41);

    // Cancelled, nothing changes.
    events->Put(UI_EVENT(CMD_CANCEL));
    EXPECT_EQ(Run(CMD_REDUCE_POINTS), &marker);
    EXPECT_EQ(traced->contour.Count(), 41);
    EXPECT_EQ(undoBuffer.StepCount(), 0);
    EXPECT_EQ(windows.Front(), nullptr);

    events->Put(UI_EVENT(CMD_OK));
    documentModified = 0;
    EXPECT_EQ(Run(CMD_REDUCE_POINTS), &marker);
    EXPECT_EQ(traced->contour.Count(), 5); // the corners and the closing point
    EXPECT_EQ(undoBuffer.StepCount(), 1);
    EXPECT_EQ(documentModified, 1);
    EXPECT_EQ(windows.Front(), nullptr);

    // Under the edit lock the command does nothing.
    Run(CMD_UNDO);
    EXPECT_EQ(traced->contour.Count(), 41);
    menuLockMask = MENU_LOCK_EDIT;
    events->Put(UI_EVENT(CMD_OK));
    Run(CMD_REDUCE_POINTS);
    EXPECT_EQ(traced->contour.Count(), 41);
    UI_EVENT left;
    // No dialog opened, so the OK is still queued and is taken out here. Q_NO_BLOCK keeps the test
    // from waiting should the queue be empty.
    events->Get(left, Q_NO_BLOCK);
    // The resource file and the window manager are locals of this test, so the globals must not
    // refer to them once it ends.
    kitResourceStorage = storage.get();
    UI_WINDOW_OBJECT::windowManager = nullptr;
}

// The offsets are measured from the box's lower left corner. The ids run in rows from the top
// left, so 434 is the centre, (20, 10), and 436 the bottom left, (0, 0).
TEST(ReferenceOffset, NinePointsOfTheBox) {
    const Box box{10, 30, 50, 10}; // 40 wide, 20 high
    const float rx[9] = {0, 20, 40, 0, 20, 40, 0, 20, 40};
    const float ry[9] = {20, 20, 20, 10, 10, 10, 0, 0, 0};
    for (int i = 0; i < 9; i++) {
        ViewPoint p = ReferenceOffset(box, uint16_t(430 + i));
        EXPECT_EQ(p.x, rx[i]) << 430 + i;
        EXPECT_EQ(p.y, ry[i]) << 430 + i;
    }
    // An id that names none of the nine points gives no offset, the same result as the bottom left
    // corner.
    EXPECT_EQ(ReferenceOffset(box, 0), (ViewPoint{0, 0}));
}

} // namespace
