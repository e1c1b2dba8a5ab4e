// The contour-mismatch dialog on the headless screen: the choice its controls give, the layer
// it proposes, what it shows and takes, and the check running it.
#include "editor/contour_dialog.h"

#include <algorithm>
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "support/dialog_fixture.h"
#include "tests/app/ui/contour_check/contour_check_fixture.h"
#include "ui/layer_bar.h"
#include "ui/run_modal.h"

namespace {

// The choice word holds the action in its low bits (1 ignore, 2 move, 4 select), 8 for "all", and
// for a move the layer minus 1 in the high byte. The test goes from controls to word and back to
// the button.
TEST(ContourDialogChoice, ControlsGiveTheChoiceWord) {
    struct Case {
        int button, layer;
        bool all;
        uint16_t choice;
    };
    // Layer 7 is stored as 6 << 8. Layers below 1 are stored as 0, which reads back as layer 1,
    // and 256 is limited to 255 and stored as 254 << 8.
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
            // Decoding adds 1 and keeps eight bits, so a stored 255 would wrap to layer 0. That is
            // why 254 is the highest value a move may store.
            int layer = ((choice >> 8) + 1) & 0xFF;
            EXPECT_GE(layer, 1) << c.layer;
        }
        // Button 0 has no way back: it gives the word for select, which maps to KONTUR_SELECT and
        // not to 0.
        if (c.button) {
            EXPECT_EQ(ContourChoiceButton(choice), c.button);
        }
    }
    // A word without any action bit, as before a first choice, selects "ignore".
    EXPECT_EQ(ContourChoiceButton(0), KONTUR_IGNORE);
}

TEST(ContourDialogChoice, ProposedLayer) {
    // The layer bar is global, so its cells are copied here and put back at the end. The checks in
    // between are EXPECTs, which do not leave the test early, so the restore is reached even when
    // one fails.
    std::array<uint16_t, 256> saved{};
    std::copy(std::begin(layerBar->cells), std::end(layerBar->cells), saved.begin());
    for (uint16_t &c : layerBar->cells)
        c = LAYER_UNUSED;
    EXPECT_EQ(ContourProposedLayer(2 | (9 << 8)), 10) << "the last choice's layer";
    EXPECT_EQ(ContourProposedLayer(0), 1) << "an empty drawing";
    // The index is the layer number: with 1 and 4 in use the proposal is 4 + 1 = 5, and the free
    // layers 2 and 3 are passed over.
    layerBar->cells[1] = layerBar->cells[4] = LAYER_NEW_IN_USE;
    EXPECT_EQ(ContourProposedLayer(0), 5) << "above the highest layer in use";
    // With 255 in use there is no layer above the highest, so the search turns to the unused ones
    // and finds 254.
    layerBar->cells[255] = LAYER_NEW_IN_USE;
    EXPECT_EQ(ContourProposedLayer(0), 254) << "the highest unused layer";
    for (uint16_t &c : layerBar->cells)
        c = LAYER_NEW_IN_USE;
    EXPECT_EQ(ContourProposedLayer(0), 0) << "every layer in use";
    std::copy(saved.begin(), saved.end(), layerBar->cells);
}

class ContourDialogTest : public DialogFixture<ContourCheckTest> {};

// Returns an empty string when the window has no such object, so a missing prompt fails the
// comparison instead of crashing the test.
std::string Text(UIW_WINDOW *w, uint16_t n) {
    std::string t;
    if (UI_WINDOW_OBJECT *o = w->Get(n)) o->Information(I_GET_TEXT, &t);
    return t;
}

TEST_F(ContourDialogTest, ShowsTheObjectAndTakesTheChoiceOnOk) {
    CutElement *e = Add(kSquare, true);
    e->cutNumber = 12;
    e->RecalcBox();
    // The high byte 2 means layer 3, which the layer field is expected to show below.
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
    // The status bits are written directly, so the test has to clear the old button itself as well
    // as set the new one.
    dialog->Get(KONTUR_MOVE)->woStatus &= uint16_t(~WOS_SELECTED);
    dialog->Get(KONTUR_SELECT)->woStatus |= WOS_SELECTED;
    events->Put(UI_EVENT(CMD_OK_FOR_ALL));
    RunModal(nullptr, dialog);
    // Equality on the whole word also shows that the layer byte of the earlier move is gone.
    EXPECT_EQ(contourDialogChoice, CONTOUR_CHOICE_SELECT | CONTOUR_DIALOG_SUPPRESSED);

    // OK with "move" and a typed layer.
    dialog = new KONTUR_DIALOG(e, nullptr);
    // The new dialog starts from the word the last one stored, so "select" is already on.
    EXPECT_TRUE(dialog->Get(KONTUR_SELECT)->woStatus & WOS_SELECTED);
    dialog->Get(KONTUR_SELECT)->woStatus &= uint16_t(~WOS_SELECTED);
    dialog->Get(KONTUR_MOVE)->woStatus |= WOS_SELECTED;
    int16_t typed = 9;
    dialog->Get(KONTUR_LAYER)->Information(I_SET_VALUE, &typed);
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    // The typed 9 is stored as 8, and plain OK drops the "for all" bit left by the previous run.
    EXPECT_EQ(contourDialogChoice, CONTOUR_CHOICE_MOVE | (8 << 8));
}

TEST_F(ContourDialogTest, TheCheckRunsTheProgramsDialog) {
    auto [a, b] = UnsyncablePair(1);
    // The check reaches the dialog through this hook, so the real modal run takes part in the
    // test.
    prepareUi.runContourDialog = RunContourDialog;
    Add(kSquare, true, OF_KERF_INSIDE, 2); // layer 2 in use: the dialog proposes layer 3
    // Queued before the check starts, because CheckAllContours does not return until the dialog
    // has been answered.
    events->Put(UI_EVENT(CMD_OK));         // with "ignore", the first choice
    EXPECT_EQ(CheckAllContours(), 1);
    EXPECT_EQ(contourDialogChoice, CONTOUR_CHOICE_IGNORE);
    // The proposed layer has no effect under "ignore": the element stays on layer 1.
    EXPECT_EQ(a->layer, 1);
}

} // namespace
