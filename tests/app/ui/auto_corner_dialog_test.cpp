// The corner-point dialog: the limits and the selected-only box on OK, and the removal of the
// synchronisation points.
#include "ui/auto_corner_dialog.h"

#include <gtest/gtest.h>

#include "geometry/auto_corner_fixture.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "support/dialog_fixture.h"
#include "ui/run_modal.h"

namespace {

class AutoCornerDialog : public DialogFixture<AutoCornerTest> {};

TEST_F(AutoCornerDialog, TakesTheLimitsOnOkAndRemovesOnRequest) {
    CutElement *a = Add(kRectangle);
    CutElement *b = Add(kRectangle);
    Pair(a, b);
    selection.Add(b);
    autoAssignFlags = AUTO_CORNER_SELECTED_ONLY;
    autoAssignValues[0] = 30;
    auto *dialog = new AUTO_KP;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    ASSERT_NE(dialog->angleField, nullptr);
    float v = 0;
    dialog->angleField->Information(I_GET_VALUE, &v);
    EXPECT_FLOAT_EQ(v, 30);
    dialog->lengthField->Information(I_GET_VALUE, &v);
    EXPECT_FLOAT_EQ(v, 50);
    EXPECT_TRUE(dialog->Get(AUTO_KP_SELECTED_ONLY)->woStatus & WOS_SELECTED);

    // Limits above 90 and 180 degrees see neither corners nor bends in a rectangle.
    float typed = 100, noBend = 180;
    dialog->angleField->Information(I_SET_VALUE, &typed);
    dialog->bendField->Information(I_SET_VALUE, &noBend);
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_FLOAT_EQ(autoAssignValues[0], 100);
    EXPECT_FLOAT_EQ(autoAssignValues[1], 180);
    EXPECT_TRUE(Flagged(b, PF_SYNC).empty());

    dialog = new AUTO_KP;
    typed = 45;
    dialog->angleField->Information(I_SET_VALUE, &typed);
    events->Put(UI_EVENT(CMD_OK));
    RunModal(nullptr, dialog);
    EXPECT_EQ(Flagged(b, PF_SYNC).size(), 4u);

    // Removal with the box checked: only the selected B side loses its points.
    dialog = new AUTO_KP;
    events->Put(UI_EVENT(CMD_REMOVE_SYNC_POINTS));
    RunModal(nullptr, dialog);
    EXPECT_TRUE(Flagged(b, PF_SYNC).empty());
    EXPECT_EQ(Flagged(a, PF_SYNC).size(), 4u);
    EXPECT_EQ(windows->Index(dialog), -1);
}

} // namespace
