// The contour check of the drawing: its result and messages, the handling of objects that
// cannot be paired (ignored, moved to a layer as one undo step, selected), the overlay redraw,
// and the contour-mismatch dialog on the headless screen.
#include "geometry/contour_check.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "document/cut_element.h"
#include "document/group.h"
#include "document/selection.h"
#include "document/undo.h"
#include "geometry/prepare.h"
#include "machine_fixture.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "ui/layer_bar.h"
#include "ui/message.h"
#include "ui/run_modal.h"
#include "ui/status_line.h"
#include "view/drawing_window.h"
#include "view/view_state.h"

namespace {

struct XY {
    float x, y;
    uint16_t flags = 0;
};

const std::vector<XY> kSquare = {{0, 0, PF_SYNC}, {10, 0}, {10, 10}, {0, 10}};

// The tests run the check without real windows: SetUp replaces the hooks in prepareUi and
// contourCheckUi, some by ones that record into the fixture, and TearDown puts the saved hooks and
// layer bar cells back for whatever runs next.
class ContourCheckTest : public MachineFixture {
protected:
    void SetUp() override {
        MachineFixture::SetUp();
        undoBuffer.Open("undo.tmp");
        redoBuffer.Open("redo.tmp");
        undoBuffer.Clear();
        redoBuffer.Clear();
        selection.Clear(0);
        messageSystem->Reset();
        // The check refuses to start without a material, so each test gets one;
        // NoMaterialShowsMessage63AndPreparesNothing clears it again.
        currentMaterial.SetField(0, "EPS");
        currentMaterial.SetField(1, "1000");
        for (int f = 5; f <= 8; ++f)
            currentMaterial.SetField(f, "0.5");
        travelFailureCount = 0;
        contourDialogChoice = 0;
        // The hooks capture nothing and reach the running test through this pointer, so it has to
        // be set before they are called.
        self = this;
        savedPrepareUi = prepareUi;
        prepareUi = {};
        // Returns the previous image, which the check needs to restore the pointer; the list keeps
        // the order of the calls.
        prepareUi.setPointerImage = [](int image) {
            int old = self->pointer;
            self->pointer = image;
            self->pointers.push_back(image);
            return old;
        };
        // Plays the user: notes which object the dialog was opened for and writes the prepared
        // answer where the real dialog leaves its choice.
        prepareUi.runContourDialog = [](CutElement *object, const char *) {
            self->dialogObjects.push_back(object);
            contourDialogChoice = self->answer;
        };
        savedCheckUi = contourCheckUi;
        contourCheckUi = {};
        viewFlags = 0;
        std::copy(std::begin(layerBar->cells), std::end(layerBar->cells), savedCells.begin());
        statusLine = &status;
    }
    void TearDown() override {
        // statusLine points at a member of this fixture, so the global pointer must let go of it
        // before the fixture is destroyed.
        statusLine = nullptr;
        std::copy(savedCells.begin(), savedCells.end(), layerBar->cells);
        viewFlags = 0;
        contourCheckUi = savedCheckUi;
        prepareUi = savedPrepareUi;
        selection.Clear(0);
        undoBuffer.Clear();
        redoBuffer.Clear();
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
        MachineFixture::TearDown();
    }

    // Appends a contour ready for the check: marked changed, counted on its layer and in the
    // drawing. pts lists the corners once; a closed contour gets its first point again with the
    // same flags, so kSquare becomes five points.
    CutElement *Add(const std::vector<XY> &pts, bool closed, uint16_t flags = OF_KERF_INSIDE,
                    uint8_t layer = 1) {
        CutElement *e = new CutElement;
        for (const XY &p : pts) {
            e->AddPoint(p.x, p.y);
            e->contour.Last()->flags = p.flags;
        }
        if (closed) {
            e->AddPoint(pts[0].x, pts[0].y);
            e->contour.Last()->flags = pts[0].flags;
        }
        e->Close();
        e->flags |= flags | OF_CHANGED;
        e->heat = 1.0f;
        e->speed = 1000;
        e->layer = layer;
        // UseLayer counts the element on the layer it has at that moment, so the layer is set
        // first.
        e->UseLayer();
        elementList.Add(e);
        return e;
    }
    // Links the two by id in both directions and marks only b as the B side; a is the A side
    // because it lacks the flag.
    static void Pair(CutElement *a, CutElement *b) {
        a->partnerId = b->id;
        b->partnerId = a->id;
        b->flags |= OF_B_SIDE;
    }
    // A pair whose chains cannot be synchronised: one synchronisation point each, on segments
    // that do not line up. Only its A side reports the failure.
    std::pair<CutElement *, CutElement *> UnsyncablePair(uint8_t layer, float y = 0) {
        // Three segments with the point at the start stand against two with the point in the
        // middle, so the parts before and after it cannot be matched. y sets one pair apart from
        // another.
        CutElement *a = Add({{0, y, PF_SYNC}, {1, y}, {2, y}, {3, y}}, false, OF_AUXILIARY, layer);
        CutElement *b = Add({{0, y + 5}, {3, y + 5, PF_SYNC}, {6, y + 5}}, false, 0, layer);
        Pair(a, b);
        return {a, b};
    }
    // A pair with different numbers of synchronisation points: both sides fail.
    std::pair<CutElement *, CutElement *> SyncCountPair(uint8_t layer) {
        CutElement *a = Add(kSquare, true, OF_KERF_INSIDE, layer);
        std::vector<XY> two = kSquare;
        two[2].flags = PF_SYNC;
        CutElement *b = Add(two, true, OF_KERF_INSIDE, layer);
        Pair(a, b);
        return {a, b};
    }

    static inline ContourCheckTest *self = nullptr;
    PrepareUi savedPrepareUi;
    ContourCheckUi savedCheckUi{};
    uint16_t answer = 0; // what the dialog hook chooses
    std::vector<CutElement *> dialogObjects;
    int pointer = -1200;
    std::vector<int> pointers;
    std::array<uint16_t, 256> savedCells{};
    STB status;
};

TEST_F(ContourCheckTest, CleanDrawingAnswersOneWithoutMessages) {
    CutElement *e = Add(kSquare, true);
    status.ShowText("old");
    // This is what an earlier check ended with OK for all would leave. The new check must drop the
    // suppression bit but keep the choice.
    contourDialogChoice = CONTOUR_CHOICE_IGNORE | CONTOUR_DIALOG_SUPPRESSED;
    EXPECT_EQ(CheckAllContours(), 1);
    EXPECT_TRUE(messageSystem->Transcript().empty());
    EXPECT_FALSE(e->flags & OF_CHANGED);
    EXPECT_EQ(e->kerfPath.Count(), 5);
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
    // The element stays marked changed, so a later check with a material still prepares it. The
    // material is tested before the busy pointer is set.
    EXPECT_TRUE(e->flags & OF_CHANGED);
    EXPECT_EQ(e->kerfPath.Count(), 0);
    EXPECT_TRUE(pointers.empty());
}

TEST_F(ContourCheckTest, PathsOutsideTheTravelAreCountedInMessage58) {
    // The side of 400 takes this contour beyond the travel. The 2 expected in the message comes
    // from this pair alone, as the single contour adds nothing.
    CutElement *a = Add({{0, 0, PF_SYNC}, {400, 0}, {400, 400}, {0, 400}}, true, 0);
    CutElement *b = Add(kSquare, true, 0);
    Pair(a, b);
    Add(kSquare, true); // a single contour is never projected outside
    EXPECT_EQ(CheckAllContours(), 0);
    ASSERT_EQ(messageSystem->Count(MSG_OUTSIDE_TRAVEL), 1);
    EXPECT_EQ(messageSystem->Transcript()[0].text, "2");
    EXPECT_EQ(a->projectedPath.Count(), b->projectedPath.Count()) << "the paths are kept";
    EXPECT_GT(a->projectedPath.Count(), 0);
}

TEST_F(ContourCheckTest, MoveToLayerIsOneUndoStepThatRestoresEmptiedLayers) {
    auto [a1, b1] = UnsyncablePair(3);
    auto [a2, b2] = UnsyncablePair(3, 20);
    CutElement *good = Add(kSquare, true, OF_KERF_INSIDE, 2);
    // A distinctive value shows after the undo whether layer 3 came back with its parameters or
    // was created afresh.
    layerList.Find(3)->startAngle = 12.5f;
    // The choice word holds the layer less one in its high byte, so 6 << 8 stands for layer 7.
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
    EXPECT_EQ(layerList.Find(7)->useCount, 4);
    EXPECT_EQ(layerList.Find(3), nullptr) << "layer 3 became empty and was purged";

    // One step back covers all four elements, since the check collected the moves of both pairs in
    // a single step. It also fills the redo buffer used below.
    EXPECT_EQ(undoBuffer.StepBack(), 1);
    for (CutElement *e : {a1, b1, a2, b2})
        EXPECT_EQ(e->layer, 3);
    ASSERT_NE(layerList.Find(3), nullptr);
    EXPECT_FLOAT_EQ(layerList.Find(3)->startAngle, 12.5f) << "restored with its parameters";
    EXPECT_EQ(layerList.Find(3)->useCount, 4);
    EXPECT_EQ(layerList.Find(7), nullptr);
    EXPECT_EQ(redoBuffer.StepBack(), 1);
    for (CutElement *e : {a1, b1, a2, b2})
        EXPECT_EQ(e->layer, 7);
    EXPECT_EQ(good->layer, 2);
}

TEST_F(ContourCheckTest, PairFailingOnBothSidesIsUndoneToItsOldLayer) {
    auto [a, b] = SyncCountPair(2);
    answer = CONTOUR_CHOICE_MOVE | (4 << 8); // layer 5
    // Failures of this kind open no dialog, so answer is not used and the choice word stays 0,
    // which moves nothing.
    EXPECT_EQ(CheckAllContours(), 1);
    EXPECT_EQ(dialogObjects.size(), 0u) << "different sync counts fail without a dialog";
    EXPECT_EQ(a->layer, 2) << "no dialog answered yet: the choice was 0";

    contourDialogChoice = CONTOUR_CHOICE_MOVE | (4 << 8);
    EXPECT_EQ(CheckAllContours(), 1);
    EXPECT_EQ(a->layer, 5);
    EXPECT_EQ(b->layer, 5);
    ASSERT_EQ(undoBuffer.StepCount(), 1);
    // Both sides fail, and the first failure may already have moved the pair. A step that noted
    // the old layer again at the second would bring back layer 5 instead of 2.
    undoBuffer.StepBack();
    EXPECT_EQ(a->layer, 2);
    EXPECT_EQ(b->layer, 2);
}

TEST_F(ContourCheckTest, OkForAllSuppressesTheDialogForTheRestOfThisCheckOnly) {
    auto [a1, b1] = UnsyncablePair(1);
    auto [a2, b2] = UnsyncablePair(1, 20);
    // The suppression bit set in the first dialog spares a2 its dialog. The next check drops the
    // bit, so both pairs ask again.
    answer = CONTOUR_CHOICE_IGNORE | CONTOUR_DIALOG_SUPPRESSED;
    EXPECT_EQ(CheckAllContours(), 1);
    EXPECT_EQ(dialogObjects, (std::vector<CutElement *>{a1}));
    EXPECT_TRUE(a2->flags & OF_CHANGED) << "a failed pair is prepared again next time";
    dialogObjects.clear();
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
    EXPECT_EQ(selection.Count(), 1);
    EXPECT_NE(selection.Find(a), nullptr);
    EXPECT_EQ(selection.Find(other), nullptr);

    // Without a failing object the selection stays as it was.
    a->contour.First()->flags = 0;
    b->contour.Get(1)->flags = 0;
    a->flags |= OF_CHANGED;
    selection.Clear(0);
    selection.Add(other);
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
        std::vector<int> paints;
    };
    const uint16_t shownA = LAYER_SHOWN | LAYER_SIDE_A;
    // In the expected paints 10001 takes the overlay off, and 10000 follows only if the first
    // answered nonzero. An empty list means that the object is not on the screen in this view, so
    // there is nothing to take off.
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
    // Static, so that the hook can use them without capturing anything. They outlive a case, which
    // is why paints is emptied for each.
    static std::vector<int> paints;
    static int overlayAnswer;
    contourCheckUi.drawItem = [](int code) {
        paints.push_back(code);
        return code == GWIN_ERASE_OVERLAY ? overlayAnswer : 0;
    };
    for (const Case &c : cases) {
        elementList.Clear();
        CutElement *e = Add(kSquare, true, OF_KERF_INSIDE | c.objectFlags, 4);
        if (c.projected) e->projectedPath.Add(new gpoint(1, 1));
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
    // Cleared so that the flag seen afterwards can only come from the call.
    top->flags &= uint16_t(~OF_CHANGED);
    MarkAllObjectsChanged();
    EXPECT_TRUE(top->flags & OF_CHANGED);
    EXPECT_TRUE(inner->flags & OF_CHANGED);
    EXPECT_FALSE(g->flags & OF_CHANGED) << "groups have no paths";
}

TEST_F(ContourCheckTest, TheSelectionTransformsRunTheCheck) {
    CutElement *e = Add(kSquare, true);
    CheckAllContours();
    ASSERT_FALSE(e->flags & OF_CHANGED);
    selection.Add(e);
    viewFlags = VIEW_CONTOUR;
    selection.MirrorX();
    EXPECT_FALSE(e->flags & OF_CHANGED) << "the mirrored square was prepared again";
    EXPECT_EQ(e->kerfPath.Count(), 5);
}

TEST(ContourDialogChoice, ControlsGiveTheChoiceWord) {
    struct Case {
        int button, layer;
        bool all;
        uint16_t choice;
    };
    // For a move the word is 2, plus 8 for OK for all, plus the layer less one in the high byte.
    // Layers are held to 1 to 255: 256 gives 254 << 8, and 0 or -3 gives a high byte of 0, which
    // is layer 1.
    const Case cases[] = {
        {KONTUR_IGNORE, 7, false, 1},
        {KONTUR_IGNORE, 7, true, 1 | 8},
        {KONTUR_MOVE, 7, false, 2 | (6 << 8)},
        {KONTUR_MOVE, 1, true, 2 | 8},
        {KONTUR_MOVE, 0, false, 2},                // no layer typed
        {KONTUR_MOVE, 256, false, 2 | (254 << 8)}, // never layer 0
        {KONTUR_MOVE, -3, false, 2},               // never layer 0
        {KONTUR_MOVE, 255, false, 2 | (254 << 8)}, // the last layer
        {KONTUR_SELECT, 7, false, 4},
        {0, 7, false, 4},
    };
    for (const Case &c : cases) {
        uint16_t choice = ContourChoiceFromControls(c.button, c.layer, c.all);
        EXPECT_EQ(choice, c.choice) << c.button << " " << c.layer << " " << c.all;
        if (c.button == KONTUR_MOVE) {
            // Decodes the layer from the word: a high byte of 255 would wrap round to layer 0,
            // which the test rules out.
            int layer = ((choice >> 8) + 1) & 0xFF;
            EXPECT_GE(layer, 1) << c.layer;
        }
        // Button 0 gives the same word as select, so it cannot be recovered from the word and is
        // left out.
        if (c.button) {
            EXPECT_EQ(ContourChoiceButton(choice), c.button);
        }
    }
    EXPECT_EQ(ContourChoiceButton(0), KONTUR_IGNORE);
}

TEST(ContourDialogChoice, ProposedLayer) {
    std::array<uint16_t, 256> saved{};
    std::copy(std::begin(layerBar->cells), std::end(layerBar->cells), saved.begin());
    for (uint16_t &c : layerBar->cells)
        c = LAYER_UNUSED;
    // A previous move wins over the layer bar: 9 in the high byte is layer 10.
    EXPECT_EQ(ContourProposedLayer(2 | (9 << 8)), 10) << "the last choice's layer";
    EXPECT_EQ(ContourProposedLayer(0), 1) << "an empty drawing";
    layerBar->cells[1] = layerBar->cells[4] = LAYER_NEW_IN_USE;
    EXPECT_EQ(ContourProposedLayer(0), 5) << "above the highest layer in use";
    layerBar->cells[255] = LAYER_NEW_IN_USE;
    EXPECT_EQ(ContourProposedLayer(0), 254) << "the highest unused layer";
    for (uint16_t &c : layerBar->cells)
        c = LAYER_NEW_IN_USE;
    EXPECT_EQ(ContourProposedLayer(0), 0) << "every layer in use";
    // The EXPECTs above do not end the test when they fail, so the layer bar is still put back.
    std::copy(saved.begin(), saved.end(), layerBar->cells);
}

class ContourDialogTest : public DialogFixture<ContourCheckTest> {};

// An unknown control number gives an empty text, so a missing control shows up as a failed
// comparison and not as a null access.
std::string Text(UIW_WINDOW *w, uint16_t n) {
    std::string t;
    if (UI_WINDOW_OBJECT *o = w->Get(n)) o->Information(I_GET_TEXT, &t);
    return t;
}

TEST_F(ContourDialogTest, ShowsTheObjectAndTakesTheChoiceOnOk) {
    CutElement *e = Add(kSquare, true);
    e->cutNumber = 12;
    e->RecalcBox();
    // The 2 in the high byte is layer 3, which the dialog must offer again in KONTUR_LAYER.
    contourDialogChoice = CONTOUR_CHOICE_MOVE | (2 << 8);
    auto *dialog = new KONTUR_DIALOG(e, "Kontur 12 (4 Punkte) 4");
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    EXPECT_NE(Text(dialog, KONTUR_OBJECT_PROMPT).find("12"), std::string::npos);
    EXPECT_NE(Text(dialog, KONTUR_SIZE_PROMPT).find("10.0 x 10.0"), std::string::npos);
    EXPECT_EQ(Text(dialog, KONTUR_STATUS), "Kontur 12 (4 Punkte) 4");
    EXPECT_TRUE(dialog->Get(KONTUR_MOVE)->woStatus & WOS_SELECTED);
    EXPECT_FALSE(dialog->Get(KONTUR_IGNORE)->woStatus & WOS_SELECTED);
    int16_t layer = 0;
    dialog->Get(KONTUR_LAYER)->Information(I_GET_VALUE, &layer);
    EXPECT_EQ(layer, 3);

    // Cancel keeps the choice.
    events->Put(UI_EVENT(CMD_CANCEL));
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    EXPECT_EQ(contourDialogChoice, CONTOUR_CHOICE_MOVE | (2 << 8));
    EXPECT_EQ(windows->Index(dialog), -1);

    // OK for all with "select".
    dialog = new KONTUR_DIALOG(e, nullptr);
    // The status bits are written directly and not by a click, so the old button has to be
    // released by hand.
    dialog->Get(KONTUR_MOVE)->woStatus &= uint16_t(~WOS_SELECTED);
    dialog->Get(KONTUR_SELECT)->woStatus |= WOS_SELECTED;
    events->Put(UI_EVENT(CMD_OK_FOR_ALL));
    RunModal(nullptr, dialog);
    EXPECT_EQ(contourDialogChoice, CONTOUR_CHOICE_SELECT | CONTOUR_DIALOG_SUPPRESSED);

    // OK with "move" and a typed layer.
    dialog = new KONTUR_DIALOG(e, nullptr);
    EXPECT_TRUE(dialog->Get(KONTUR_SELECT)->woStatus & WOS_SELECTED);
    dialog->Get(KONTUR_SELECT)->woStatus &= uint16_t(~WOS_SELECTED);
    dialog->Get(KONTUR_MOVE)->woStatus |= WOS_SELECTED;
    int16_t typed = 9;
    dialog->Get(KONTUR_LAYER)->Information(I_SET_VALUE, &typed);
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(contourDialogChoice, CONTOUR_CHOICE_MOVE | (8 << 8));
}

TEST_F(ContourDialogTest, TheCheckRunsTheProgramsDialog) {
    auto [a, b] = UnsyncablePair(1);
    // The program's own dialog takes the place of the recording hook, so this test covers the
    // whole way from a failed pair through the dialog and back to the check.
    prepareUi.runContourDialog = RunContourDialog;
    Add(kSquare, true, OF_KERF_INSIDE, 2); // layer 2 in use: the dialog proposes layer 3
    events->Put(UI_EVENT(CMD_OK));         // with "ignore", the first choice
    EXPECT_EQ(CheckAllContours(), 1);
    EXPECT_EQ(contourDialogChoice, CONTOUR_CHOICE_IGNORE);
    EXPECT_EQ(a->layer, 1);
}

} // namespace
