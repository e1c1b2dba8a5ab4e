// The contour check of the drawing: its result and messages, the handling of objects that
// cannot be paired (ignored, moved to a layer as one undo step, selected), the overlay redraw,
// and the hooks it reaches the screen through.
#include "geometry/contour_check.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "contour_check_fixture.h"
#include "document/cut_element.h"
#include "document/group.h"
#include "document/selection.h"
#include "document/undo.h"
#include "geometry/prepare.h"
#include "ui/layer_bar.h"
#include "ui/message.h"
#include "ui/status_line.h"
#include "view/drawing_window.h"
#include "view/view_state.h"

namespace {

TEST_F(ContourCheckTest, CleanDrawingAnswersOneWithoutMessages) {
    CutElement *e = Add(kSquare, true);
    status.ShowText("old");
    // The suppression bit is set beforehand to show that the check drops it when it ends, while
    // the choice itself stays in the word.
    contourDialogChoice = CONTOUR_CHOICE_IGNORE | CONTOUR_DIALOG_SUPPRESSED;
    EXPECT_EQ(CheckAllContours(), 1);
    EXPECT_TRUE(messageSystem->Transcript().empty());
    EXPECT_FALSE(e->flags & OF_CHANGED);
    // Five points: the four corners and the repeated start point that Add appends to a closed
    // contour.
    EXPECT_EQ(e->kerfPath.Count(), 5);
    // The hook hands back the pointer it replaces, here the fixture's initial -1200, and the check
    // must pass that value in again at the end.
    EXPECT_EQ(pointers, (std::vector<int>{CHECK_POINTER_BUSY, -1200})) << "busy, then restored";
    EXPECT_EQ(status.text, "") << "the status line is cleared";
    EXPECT_EQ(contourDialogChoice, CONTOUR_CHOICE_IGNORE) << "'OK for all' lasts one check";
    EXPECT_EQ(undoBuffer.StepCount(), 0);
}

TEST_F(ContourCheckTest, NoMaterialShowsMessage63AndPreparesNothing) {
    CutElement *e = Add(kSquare, true);
    currentMaterial.Clear();
    EXPECT_EQ(CheckAllContours(), 0);
    EXPECT_EQ(messageSystem->Count(MSG_NO_MATERIAL), 1);
    // The object stays marked as changed, so a later check with a material still prepares it. The
    // empty pointer list shows that the check gives up before it sets the busy pointer.
    EXPECT_TRUE(e->flags & OF_CHANGED);
    EXPECT_EQ(e->kerfPath.Count(), 0);
    EXPECT_TRUE(pointers.empty());
}

TEST_F(ContourCheckTest, PathsOutsideTheTravelAreCountedInMessage58) {
    CutElement *a = Add({{0, 0, PF_SYNC}, {400, 0}, {400, 400}, {0, 400}}, true, 0);
    CutElement *b = Add(kSquare, true, 0);
    Pair(a, b);
    Add(kSquare, true); // a single contour is never projected outside
    EXPECT_EQ(CheckAllContours(), 0);
    ASSERT_EQ(messageSystem->Count(MSG_OUTSIDE_TRAVEL), 1);
    // One pair gives the text "2": both sides count, although b itself is only 10 wide. The single
    // contour adds nothing.
    EXPECT_EQ(messageSystem->Transcript()[0].text, "2");
    EXPECT_EQ(a->projectedPath.Count(), b->projectedPath.Count()) << "the paths are kept";
    EXPECT_GT(a->projectedPath.Count(), 0);
}

TEST_F(ContourCheckTest, MoveToLayerIsOneUndoStepThatRestoresEmptiedLayers) {
    auto [a1, b1] = UnsyncablePair(3);
    auto [a2, b2] = UnsyncablePair(3, 20);
    CutElement *good = Add(kSquare, true, OF_KERF_INSIDE, 2);
    // A value set by hand tells a restored layer from one that is merely created anew under the
    // same number.
    layerList.Find(3)->startAngle = 12.5f;
    // The high byte carries the target layer counted from zero, so 6 << 8 means layer 7; the low
    // bits carry the choice.
    answer = CONTOUR_CHOICE_MOVE | (6 << 8); // layer 7
    int refreshes = layerBarRefreshes;
    EXPECT_EQ(CheckAllContours(), 1);
    EXPECT_EQ(dialogObjects, (std::vector<CutElement *>{a1, a2})) << "once per pair, A side";
    for (CutElement *e : {a1, b1, a2, b2})
        EXPECT_EQ(e->layer, 7);
    EXPECT_EQ(good->layer, 2);
    EXPECT_EQ(layerBarRefreshes, refreshes + 1);
    ASSERT_EQ(undoBuffer.StepCount(), 1);
    EXPECT_EQ(undoBuffer.Last()->type, 1);
    ASSERT_NE(layerList.Find(7), nullptr);
    // Two pairs with two sides each make four uses, although the dialog ran once per pair: the B
    // sides move along with their A sides.
    EXPECT_EQ(layerList.Find(7)->useCount, 4);
    EXPECT_EQ(layerList.Find(3), nullptr) << "layer 3 became empty and was purged";

    EXPECT_EQ(undoBuffer.StepBack(), 1);
    for (CutElement *e : {a1, b1, a2, b2})
        EXPECT_EQ(e->layer, 3);
    ASSERT_NE(layerList.Find(3), nullptr);
    EXPECT_FLOAT_EQ(layerList.Find(3)->startAngle, 12.5f) << "restored with its parameters";
    EXPECT_EQ(layerList.Find(3)->useCount, 4);
    EXPECT_EQ(layerList.Find(7), nullptr);
    // Redo depends on the undo above, which has to fill redoBuffer while it steps back.
    EXPECT_EQ(redoBuffer.StepBack(), 1);
    for (CutElement *e : {a1, b1, a2, b2})
        EXPECT_EQ(e->layer, 7);
    EXPECT_EQ(good->layer, 2);
}

// Both sides of this pair fail, so the move can meet the same objects twice. Undo must still
// return to layer 2, not to the 5 that a record taken after the first move would hold.
TEST_F(ContourCheckTest, PairFailingOnBothSidesIsUndoneToItsOldLayer) {
    auto [a, b] = SyncCountPair(2);
    answer = CONTOUR_CHOICE_MOVE | (4 << 8); // layer 5
    EXPECT_EQ(CheckAllContours(), 1);
    EXPECT_EQ(dialogObjects.size(), 0u) << "different sync counts fail without a dialog";
    EXPECT_EQ(a->layer, 2) << "no dialog answered yet: the choice was 0";

    // The choice is written directly because the dialog hook, which would copy answer into it,
    // never runs for this kind of failure. The check then acts on the choice it finds.
    contourDialogChoice = CONTOUR_CHOICE_MOVE | (4 << 8);
    EXPECT_EQ(CheckAllContours(), 1);
    EXPECT_EQ(a->layer, 5);
    EXPECT_EQ(b->layer, 5);
    ASSERT_EQ(undoBuffer.StepCount(), 1);
    undoBuffer.StepBack();
    EXPECT_EQ(a->layer, 2);
    EXPECT_EQ(b->layer, 2);
}

TEST_F(ContourCheckTest, OkForAllSuppressesTheDialogForTheRestOfThisCheckOnly) {
    auto [a1, b1] = UnsyncablePair(1);
    auto [a2, b2] = UnsyncablePair(1, 20);
    // The answer given for a1 also holds for a2, whose dialog is skipped, so a1 is the one object
    // recorded.
    answer = CONTOUR_CHOICE_IGNORE | CONTOUR_DIALOG_SUPPRESSED;
    EXPECT_EQ(CheckAllContours(), 1);
    EXPECT_EQ(dialogObjects, (std::vector<CutElement *>{a1}));
    EXPECT_TRUE(a2->flags & OF_CHANGED) << "a failed pair is prepared again next time";
    dialogObjects.clear();
    // Without the suppression bit each failing pair asks again. Both pairs come up a second time
    // because a failure leaves them marked as changed.
    answer = CONTOUR_CHOICE_IGNORE;
    EXPECT_EQ(CheckAllContours(), 1);
    EXPECT_EQ(dialogObjects, (std::vector<CutElement *>{a1, a2}));
    EXPECT_EQ(undoBuffer.StepCount(), 0);
    EXPECT_EQ(a1->layer, 1);
}

TEST_F(ContourCheckTest, SelectChoiceReplacesTheSelectionByTheFailingObjects) {
    CutElement *other = Add(kSquare, true);
    selection.Add(other);
    auto [a, b] = UnsyncablePair(1);
    answer = CONTOUR_CHOICE_SELECT;
    EXPECT_EQ(CheckAllContours(), 1);
    // One object, not two: only the A side of such a pair reports the failure, so b is not
    // selected.
    EXPECT_EQ(selection.Count(), 1);
    EXPECT_NE(selection.Find(a), nullptr);
    EXPECT_EQ(selection.Find(other), nullptr);

    // Without a failing object the selection stays as it was.
    a->contour.First()->flags = 0;
    // With a's first point cleared above, this removes the pair's other synchronisation point, and
    // nothing is left that fails to line up.
    b->contour.Get(1)->flags = 0;
    a->flags |= OF_CHANGED;
    selection.Clear(0);
    selection.Add(other);
    // The choice is still "select" here, so it is the absence of a failure that keeps the
    // selection, not a different answer.
    EXPECT_EQ(CheckAllContours(), 1);
    EXPECT_EQ(selection.Count(), 1);
    EXPECT_NE(selection.Find(other), nullptr);
}

TEST_F(ContourCheckTest, OverlayIsTakenOffOnlyForShownChangedObjects) {
    struct Case {
        const char *name;
        uint16_t view;
        uint16_t cell;
        uint16_t objectFlags;
        bool projected; // the object already has a projected path
        int answer;     // of the overlay-off paint
        // The expected paint codes in order. The second one follows only when the first, the
        // overlay-off paint, answers non-zero.
        std::vector<int> paints;
    };
    // A shown object needs both bits, layer and side; the cases below take away one at a time. An
    // element without a partner counts as side A.
    const uint16_t shownA = LAYER_SHOWN | LAYER_SIDE_A;
    const std::vector<Case> cases = {
        {"view shows no paths", 0, shownA, 0, false, 1, {}},
        {"contours shown", VIEW_CONTOUR, shownA, 0, false, 1, {10001, 10000}},
        {"no overlay to take off", VIEW_CONTOUR, shownA, 0, false, 0, {10001}},
        {"layer hidden", VIEW_CONTOUR, LAYER_SIDE_A, 0, false, 1, {}},
        {"side hidden", VIEW_CONTOUR, LAYER_SHOWN | LAYER_SIDE_B, 0, false, 1, {}},
        {"projected view, no path yet", VIEW_PROJECTED, shownA, 0, false, 1, {}},
        {"projected view with a path", VIEW_PROJECTED, shownA, 0, true, 1, {10001, 10000}},
        {"auxiliary cut not shown", VIEW_CONTOUR, shownA, OF_AUXILIARY, false, 1, {}},
        {"auxiliary cuts shown",
         VIEW_CONTOUR | VIEW_AUX_CUTS,
         shownA,
         OF_AUXILIARY,
         false,
         1,
         {10001, 10000}},
    };
    // The hook's lambda captures nothing, so the values it shares with the loop have to be static.
    static std::vector<int> paints;
    static int overlayAnswer;
    contourCheckUi.drawItem = [](int code) {
        paints.push_back(code);
        return code == GWIN_ERASE_OVERLAY ? overlayAnswer : 0;
    };
    for (const Case &c : cases) {
        // The previous case's object has to go, or its paints would mix with those of this case.
        elementList.Clear();
        CutElement *e = Add(kSquare, true, OF_KERF_INSIDE | c.objectFlags, 4);
        // The path must exist before the check runs: in the projected view it is the old path on
        // screen that would need taking off.
        if (c.projected) e->projectedPath.Add(new gpoint(1, 1));
        // The cell index is the layer number given to Add above; the fixture puts the old cells
        // back in TearDown.
        layerBar->cells[4] = c.cell;
        viewFlags = c.view;
        overlayAnswer = c.answer;
        paints.clear();
        CheckAllContours();
        EXPECT_EQ(paints, c.paints) << c.name;
    }
}

TEST_F(ContourCheckTest, MarkAllObjectsChangedReachesGroupedElements) {
    CutElement *top = Add(kSquare, true);
    Gruppe *g = new Gruppe;
    CutElement *inner = new CutElement;
    inner->AddPoint(1, 1);
    g->Add(inner);
    elementList.Add(g);
    // Add marks new elements as changed; without clearing the flag the expectation below would
    // hold even if the call did nothing.
    top->flags &= uint16_t(~OF_CHANGED);
    MarkAllObjectsChanged();
    EXPECT_TRUE(top->flags & OF_CHANGED);
    EXPECT_TRUE(inner->flags & OF_CHANGED);
    EXPECT_FALSE(g->flags & OF_CHANGED) << "groups have no paths";
}

TEST_F(ContourCheckTest, TheSelectionTransformsRunTheCheck) {
    CutElement *e = Add(kSquare, true);
    CheckAllContours();
    // Establishes the starting point: the square is prepared and unmarked before the transform.
    ASSERT_FALSE(e->flags & OF_CHANGED);
    selection.Add(e);
    viewFlags = VIEW_CONTOUR;
    selection.MirrorX();
    EXPECT_FALSE(e->flags & OF_CHANGED) << "the mirrored square was prepared again";
    EXPECT_EQ(e->kerfPath.Count(), 5);
}

} // namespace
