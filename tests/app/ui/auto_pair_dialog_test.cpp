// The pairing dialog: its settings, the greyed choices, pairing on OK and the exchange of the
// sides.
#include "ui/auto_pair_dialog.h"

#include <gtest/gtest.h>

#include "document/group.h"
#include "geometry/auto_pair_fixture.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "support/dialog_fixture.h"
#include "ui/run_modal.h"

namespace {

class AutoPairDialog : public DialogFixture<AutoPairTest> {};

TEST_F(AutoPairDialog, OpensFromTheSettingsAndPairsOnOk) {
    auto e = AddNumbered(4);
    static int forgets;
    forgets = 0;
    contourCheckUi.forgetPickedPair = [] { ++forgets; };
    autoAssignFlags = AUTO_PAIR_SELECTED_ONLY | AUTO_PAIR_EVEN_TAKES_PREVIOUS;
    auto *dialog = new AUTO_AB;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    EXPECT_EQ(forgets, 1);
    EXPECT_TRUE(Greyed(dialog, AUTO_AB_SELECTED_ONLY)) << "the selection is empty";
    EXPECT_TRUE(Chosen(dialog, AUTO_AB_EVEN_TAKES_PREVIOUS));
    EXPECT_FALSE(Chosen(dialog, AUTO_AB_ODD_TAKES_NEXT));
    EXPECT_FALSE(Greyed(dialog, AUTO_AB_EVEN_TAKES_PREVIOUS)) << "unpaired elements exist";
    EXPECT_TRUE(Greyed(dialog, AUTO_AB_DISSOLVE)) << "no pairs yet";
    EXPECT_TRUE(Greyed(dialog, AUTO_AB_EXCHANGE));

    // The operator picks "odd takes next".
    dialog->Get(AUTO_AB_EVEN_TAKES_PREVIOUS)->woStatus &= uint16_t(~WOS_SELECTED);
    dialog->Get(AUTO_AB_ODD_TAKES_NEXT)->woStatus |= WOS_SELECTED;
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(autoAssignFlags, 0) << "the greyed box counts as not checked";
    EXPECT_TRUE(Paired(e[0], e[1]));
    EXPECT_TRUE(Paired(e[2], e[3]));

    // Now only pairs exist: the pairing choice is greyed, dissolve is proposed.
    dialog = new AUTO_AB;
    EXPECT_TRUE(Greyed(dialog, AUTO_AB_EVEN_TAKES_PREVIOUS));
    EXPECT_FALSE(Greyed(dialog, AUTO_AB_DISSOLVE));
    EXPECT_TRUE(Chosen(dialog, AUTO_AB_DISSOLVE));
    events->Put(UI_EVENT(CMD_EXCHANGE_SIDES));
    RunModal(nullptr, dialog);
    EXPECT_TRUE(Paired(e[1], e[0]));
    EXPECT_EQ(windows->Index(dialog), -1);

    // With a selection the box is live; checked, dissolve only reaches the selected pair.
    selection.Add(e[2]->parent);
    autoAssignFlags = AUTO_PAIR_SELECTED_ONLY;
    dialog = new AUTO_AB;
    EXPECT_FALSE(Greyed(dialog, AUTO_AB_SELECTED_ONLY));
    EXPECT_TRUE(Chosen(dialog, AUTO_AB_SELECTED_ONLY));
    events->Put(UI_EVENT(CMD_DISSOLVE_PAIRS));
    RunModal(nullptr, dialog);
    EXPECT_TRUE(Paired(e[1], e[0]));
    EXPECT_EQ(e[2]->partnerId, 0u);
    EXPECT_EQ(e[3]->partnerId, 0u);

    // The check box refreshes the counts: the selected group holds no pair any more.
    autoAssignFlags = 0;
    dialog = new AUTO_AB;
    EXPECT_FALSE(Greyed(dialog, AUTO_AB_DISSOLVE)) << "the box is off: the whole drawing counts";
    UI_WINDOW_OBJECT *box = dialog->Get(AUTO_AB_SELECTED_ONLY);
    box->woStatus &= uint16_t(~WOS_SELECTED);
    box->Event(UI_EVENT(KIT_EVENT_SELECT));
    ASSERT_TRUE(box->woStatus & WOS_SELECTED);
    UI_EVENT sent;
    ASSERT_EQ(events->Get(sent, Q_NO_BLOCK), 0);
    EXPECT_EQ(sent.type, CMD_REFRESH_COUNTS) << "the box asks for the refresh";
    dialog->Event(sent);
    EXPECT_TRUE(Greyed(dialog, AUTO_AB_DISSOLVE));
    EXPECT_FALSE(Greyed(dialog, AUTO_AB_ODD_TAKES_NEXT));
    events->Put(UI_EVENT(CMD_CANCEL));
    RunModal(nullptr, dialog);

    // Cancel changes nothing.
    dialog = new AUTO_AB;
    events->Put(UI_EVENT(CMD_CANCEL));
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    EXPECT_EQ(e[2]->partnerId, 0u);
}

} // namespace
