// Point reduction: both criteria on small point lists, the whole command on selected objects with
// its undo step, and the dialog on the headless screen.
#include "editor/point_reduction.h"

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/group.h"
#include "document/layer.h"
#include "document/selection.h"
#include "document/temp_dir.h"
#include "document/undo.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "support/kit_session.h"
#include "support/saved_value.h"
#include "ui/run_modal.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks that thinning a contour drops what the chosen criterion finds superfluous and keeps the
// rest. The marking functions run on bare point lists and set PF_SELECTED on points that are to
// go; the command tests put whole objects in the selection, reduce them and compare the remaining
// points and the undo buffer. The command takes criterion, angle and distance from globals, so
// SetUp resets them and a test that needs others sets them before the call. The dialog tests add a
// kit session to the same fixture and change those globals through the window.
struct Pt {
    float x, y;
    uint16_t flags;
};

// Appends to what the list holds; the flags are written separately because the constructor is
// given only the coordinates.
void Fill(P_LIST &list, const std::vector<Pt> &pts) {
    for (const Pt &p : pts) {
        gpoint *g = new gpoint(p.x, p.y);
        g->flags = p.flags;
        list.Add(g);
    }
}

// The indices of the marked points.
std::vector<int> Marked(const P_LIST &list) {
    std::vector<int> marked;
    int i = 0;
    for (gpoint *p = list.First(); p; p = p->Next(), i++)
        if (p->flags & PF_SELECTED) marked.push_back(i);
    return marked;
}

TEST(PointReduction, TheCriteriaMarkWhatGoes) {
    // Directions are compared as plain angles: (0,0), (-1,0.001), (-2,0) runs at about 179.94 and
    // then -179.94 degrees, so the small turn counts as nearly 360 and the point stays. In the
    // reference row the steps run at about 1.15, 2.29, 3.43 and 4.57 degrees, all within 5 of the
    // first, so the three inner points go. Distances count from the last kept point: with 0.1 as
    // minimum, 0.05 goes, 0.2 stays, and 0.25 goes for lying 0.05 behind 0.2.
    struct Case {
        const char *name;
        uint8_t criterion;
        float tolerance;
        std::vector<Pt> points;
        std::vector<int> marked;
    } cases[] = {
        {"collinear, 1 degree",
         REDUCE_BY_DIRECTION,
         1.0f,
         {{0, 0, 0}, {0.01f, 0, 0}, {0.02f, 0, 0}},
         {1}},
        {"collinear, tolerance 0 keeps all",
         REDUCE_BY_DIRECTION,
         0.0f,
         {{0, 0, 0}, {0.01f, 0, 0}, {0.02f, 0, 0}},
         {}},
        {"a right angle stays", REDUCE_BY_DIRECTION, 1.0f, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {}},
        {"a sync point stays on a straight line",
         REDUCE_BY_DIRECTION,
         1.0f,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, PF_SYNC}, {3, 0, 0}, {4, 0, 0}},
         {1, 3}},
        {"directions either side of 180 degrees are not folded",
         REDUCE_BY_DIRECTION,
         1.0f,
         {{0, 0, 0}, {-1, 0.001f, 0}, {-2, 0, 0}},
         {}},
        {"two points: nothing to test", REDUCE_BY_DIRECTION, 90.0f, {{0, 0, 0}, {1, 0, 0}}, {}},
        {"the reference stays while points go",
         REDUCE_BY_DIRECTION,
         5.0f,
         {{0, 0, 0}, {1, 0.02f, 0}, {2, 0.06f, 0}, {3, 0.12f, 0}, {4, 0.2f, 0}},
         {1, 2, 3}},
        {"distance: near points go, the last one too",
         REDUCE_BY_DISTANCE,
         0.1f,
         {{0, 0, 0}, {0.05f, 0, 0}, {0.2f, 0, 0}, {0.25f, 0, 0}},
         {1, 3}},
        {"distance: a sync point stays however near",
         REDUCE_BY_DISTANCE,
         0.1f,
         {{0, 0, 0}, {0.01f, 0, PF_SYNC}, {0.02f, 0, 0}},
         {2}},
        {"distance: exactly the minimum stays",
         REDUCE_BY_DISTANCE,
         0.5f,
         {{0, 0, 0}, {0.5f, 0, 0}},
         {}},
        {"distance: one point", REDUCE_BY_DISTANCE, 0.1f, {{0, 0, 0}}, {}},
    };
    for (const Case &c : cases) {
        P_LIST list;
        Fill(list, c.points);
        bool changed = c.criterion == REDUCE_BY_DIRECTION ? MarkByDirectionChange(list, c.tolerance)
                                                          : MarkByDistance(list, c.tolerance);
        EXPECT_EQ(Marked(list), c.marked) << c.name;
        // The return value has to agree with the marks, because it tells the caller whether there
        // is anything to remove.
        EXPECT_EQ(changed, !c.marked.empty()) << c.name;
    }
    // An empty list must be refused by both functions before they look at a first point.
    P_LIST empty;
    EXPECT_FALSE(MarkByDirectionChange(empty, 1));
    EXPECT_FALSE(MarkByDistance(empty, 1));
}

// Needs at least one point, as the first goes to the constructor. A closed contour repeats that
// point at its end, so it has one point more than pts.
CutElement *MakeElement(const std::vector<std::pair<float, float>> &pts, bool closed) {
    CutElement *e = new CutElement(pts[0].first, pts[0].second, 1);
    for (size_t i = 1; i < pts.size(); i++)
        e->AddPoint(pts[i].first, pts[i].second);
    if (closed) e->AddPoint(pts[0].first, pts[0].second);
    e->Close();
    return e;
}

// A closed square of side 9 traced with ten points per side.
CutElement *TracedSquare(float x0) {
    std::vector<std::pair<float, float>> pts;
    const float corners[4][2] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
    for (int side = 0; side < 4; side++) {
        // The remainder leads the fourth side back to the first corner.
        const float *a = corners[side], *b = corners[(side + 1) % 4];
        // Nine steps, not ten: the corner that ends a side is added as the start of the next. That
        // gives 4 * 9 = 36 points, and the closing one makes 37.
        for (int i = 0; i < 9; i++)
            pts.push_back({x0 + a[0] + (b[0] - a[0]) * i / 9.0f, a[1] + (b[1] - a[1]) * i / 9.0f});
    }
    return MakeElement(pts, true);
}

// A copy of a point by value, which stays usable after the point has been removed from its
// contour. The comparison is exact because reducing may drop points but must not shift those it
// keeps.
struct PointSnap {
    float x, y;
    uint16_t flags;
    bool operator==(const PointSnap &o) const { return x == o.x && y == o.y && flags == o.flags; }
};

std::vector<PointSnap> Points(const Element *e) {
    std::vector<PointSnap> s;
    for (gpoint *p = e->contour.First(); p; p = p->Next())
        s.push_back({p->x, p->y, p->flags});
    return s;
}

// Gives each test empty undo and redo buffers on files in a directory of its own, with an empty
// drawing and known settings. The directory is a member and so outlives TearDown, where the
// buffers close and delete their files.
class ReduceCommand : public ::testing::Test {
protected:
    // The step buffers mark the drawing as changed; what a test changed stays its own.
    SavedValue<int16_t> savedModified{documentModified};
    void SetUp() override {
        undoBuffer.Open(dir.File("undo.tmp").c_str());
        redoBuffer.Open(dir.File("redo.tmp").c_str());
        undoBuffer.Clear();
        redoBuffer.Clear();
        elementList.Clear();
        layerList.Clear();
        selection.Clear(0);
        reductionCriterion = REDUCE_BY_DIRECTION;
        reductionAngle = 1.0f;
        reductionDistance = 0.1f;
    }
    void TearDown() override {
        // The selection is emptied before the list whose elements it was given.
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        undoBuffer.Clear();
        redoBuffer.Clear();
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
    }
    TempDir dir;
};

TEST_F(ReduceCommand, ATracedSquareKeepsItsCornersAndTheClosingPoint) {
    CutElement *square = TracedSquare(0);
    elementList.Add(square);
    selection.Add(square);
    ASSERT_EQ(square->contour.Count(), 37);
    EXPECT_TRUE(ReduceSelectedContours());
    // Four corners turn by 90 degrees and stay; the eight points between each two of them go. The
    // closing point repeats the first and must survive, or the square would be open.
    std::vector<PointSnap> expected = {{0, 0, 0}, {9, 0, 0}, {9, 9, 0}, {0, 9, 0}, {0, 0, 0}};
    EXPECT_EQ(Points(square), expected);
    EXPECT_TRUE(square->flags & OF_CHANGED);
    EXPECT_EQ(undoBuffer.StepCount(), 1);
}

TEST_F(ReduceCommand, ADroppedClosingPointLeavesTheContourClosed) {
    reductionCriterion = REDUCE_BY_DISTANCE;
    CutElement *e = MakeElement({{0, 0}, {5, 0}, {5, 5}, {0.02f, 0.04f}}, true);
    elementList.Add(e);
    selection.Add(e);
    EXPECT_TRUE(ReduceSelectedContours());
    // The closing point lay 0.05 from the last kept point; that point now closes the contour.
    std::vector<PointSnap> expected = {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 0, 0}};
    EXPECT_EQ(Points(e), expected);
    EXPECT_TRUE(e->IsClosed());
    // The box still reaches to 5 after the points have changed.
    EXPECT_FLOAT_EQ(e->box.right, 5);
}

TEST_F(ReduceCommand, TwoGroupsAreReducedInOneStepThatUndoPutsBack) {
    Gruppe *first = new Gruppe, *second = new Gruppe;
    CutElement *a = TracedSquare(0), *b = TracedSquare(20);
    // The last step turns by only about 0.06 degrees, so point 2 would go as point 1 does if it
    // were not a sync point. Three of the four points are left.
    CutElement *line = MakeElement({{0, 30}, {1, 30}, {2, 30}, {3, 30.001f}}, false);
    // A second flag beside PF_SYNC shows that undo restores the whole flag word.
    line->contour.Get(2)->flags = PF_SYNC | PF_CLASS_X;
    first->Add(a);
    first->Add(line);
    second->Add(b);
    first->RecalcBox();
    second->RecalcBox();
    elementList.Add(first);
    elementList.Add(second);
    selection.Add(first);
    selection.Add(second);
    // Copied before the command, since the same contours are compared again after the undo.
    std::vector<PointSnap> beforeA = Points(a), beforeB = Points(b), beforeLine = Points(line);
    uint16_t flagsA = a->flags;

    EXPECT_TRUE(ReduceSelectedContours());
    // Two groups with three contours between them still make one step, so a single undo must
    // restore them all.
    EXPECT_EQ(undoBuffer.StepCount(), 1);
    EXPECT_EQ(a->contour.Count(), 5);
    EXPECT_EQ(b->contour.Count(), 5);
    EXPECT_EQ(line->contour.Count(), 3) << "the sync point stays";
    EXPECT_FLOAT_EQ(second->box.left, 20);

    ASSERT_EQ(undoBuffer.StepBack(), 1);
    // Every point comes back with its flags; the removal marks are part of what was recorded.
    auto unmarked = [](std::vector<PointSnap> v) {
        for (PointSnap &p : v)
            p.flags &= uint16_t(~PF_SELECTED);
        return v;
    };
    EXPECT_EQ(unmarked(Points(a)), beforeA);
    EXPECT_EQ(unmarked(Points(b)), beforeB);
    EXPECT_EQ(unmarked(Points(line)), beforeLine);
    // Both change marks are masked out, as they may differ after an undo; the other flags must
    // match.
    EXPECT_EQ(a->flags & ~(OF_CHANGED | OF_BOX_CHANGED), flagsA & ~(OF_CHANGED | OF_BOX_CHANGED));
}

TEST_F(ReduceCommand, NothingToRemoveWritesNoStep) {
    CutElement *e = MakeElement({{0, 0}, {1, 0}, {1, 1}}, false);
    elementList.Add(e);
    // First nothing is selected, then a contour whose only inner point is a right angle. Neither
    // may leave a step in the buffer, or undo would have a step without effect.
    EXPECT_FALSE(ReduceSelectedContours()) << "empty selection";
    selection.Add(e);
    EXPECT_FALSE(ReduceSelectedContours());
    EXPECT_EQ(undoBuffer.StepCount(), 0);
    EXPECT_EQ(e->contour.Count(), 3);
}

// The dialog, loaded from the program's resource file and worked by keyboard.
class ReduceDialog : public ReduceCommand {
protected:
    // As a member the session exists before the inherited SetUp runs, so this class needs none of
    // its own.
    KitSession kit;
};

TEST_F(ReduceDialog, OpensWithTheSettingsAndTakesThemOnlyOnOk) {
    reductionCriterion = REDUCE_BY_DISTANCE;
    reductionAngle = 2.5f;
    reductionDistance = 0.25f;
    auto *dialog = new REDUZIEREN;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    EXPECT_TRUE(dialog->woStatus & WOS_SAVE_UNDER);
    // Button 381 stands for the distance and 380 for the direction; exactly one of them may be
    // selected.
    EXPECT_TRUE(dialog->Get(381)->woStatus & WOS_SELECTED);
    EXPECT_FALSE(dialog->Get(380)->woStatus & WOS_SELECTED);
    float angle = 0, distance = 0;
    dialog->Get(260)->Information(I_GET_VALUE, &angle);
    dialog->Get(225)->Information(I_GET_VALUE, &distance);
    EXPECT_FLOAT_EQ(angle, 2.5f);
    EXPECT_FLOAT_EQ(distance, 0.25f);

    // Esc leaves the settings alone.
    kit.Script("key 0x011B\n");
    // RunModal gives 0 when the dialog is left with Esc and 1 when it is accepted.
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    EXPECT_EQ(reductionCriterion, REDUCE_BY_DISTANCE);
    EXPECT_FLOAT_EQ(reductionDistance, 0.25f);

    // OK takes the chosen option and the typed value.
    dialog = new REDUZIEREN;
    // Writing the status bits directly does not touch the neighbouring option, so both have to be
    // set to form a valid choice.
    dialog->Get(380)->woStatus |= WOS_SELECTED;
    dialog->Get(381)->woStatus &= uint16_t(~WOS_SELECTED);
    float typed = 4.0f;
    dialog->Get(260)->Information(I_SET_VALUE, &typed);
    kit.events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(reductionCriterion, REDUCE_BY_DIRECTION);
    EXPECT_FLOAT_EQ(reductionAngle, 4.0f);
    // An index of -1 means that the window is no longer on the manager's list.
    EXPECT_EQ(kit.windows->Index(dialog), -1);
}

TEST_F(ReduceDialog, TheCommandReducesOnlyWhenTheDialogIsAccepted) {
    CutElement *square = TracedSquare(0);
    elementList.Add(square);
    selection.Add(square);
    selection.RecalcBox();
    // A lambda without captures can count in a static variable but not in an ordinary local one.
    // It is set to 0 separately because a static keeps its value when the test is repeated.
    static int redraws;
    redraws = 0;
    auto redraw = [](const Box &) { ++redraws; };
    // Queued beforehand, because the command opens its dialog and returns only when that has
    // ended.
    kit.Script("key 0x011B\n");
    EXPECT_FALSE(ReducePointsCommand(nullptr, redraw));
    EXPECT_EQ(square->contour.Count(), 37);
    kit.events->Put(UI_EVENT(CMD_OK));
    EXPECT_TRUE(ReducePointsCommand(nullptr, redraw));
    EXPECT_EQ(square->contour.Count(), 5);
    // Only the accepted run redraws; the cancelled one before it must not have counted.
    EXPECT_EQ(redraws, 1);
}

} // namespace
