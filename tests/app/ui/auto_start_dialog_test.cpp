// The start-point dialog: the secondary rule stays on the other axis of the primary one, OK
// takes the rules, cancel leaves them.
#include "ui/auto_start_dialog.h"

#include <gtest/gtest.h>

#include "geometry/auto_start_fixture.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "support/dialog_fixture.h"
#include "ui/run_modal.h"

namespace {

class AutoStartDialog : public DialogFixture<AutoStartTest> {
protected:
    static void Pick(UIW_WINDOW *w, uint16_t base, int rule) {
        for (int r = 0; r < 4; ++r)
            if (r == rule)
                w->Get(uint16_t(base + r))->woStatus |= WOS_SELECTED;
            else
                w->Get(uint16_t(base + r))->woStatus &= uint16_t(~WOS_SELECTED);
    }
};

TEST_F(AutoStartDialog, TheSecondaryRuleStaysOnTheOtherAxis) {
    CutElement *square = Add({{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}});
    // Stored: primary "left", secondary "left" (impossible): the first allowed one is taken.
    autoAssignFlags = uint16_t(AUTO_START_SELECTED_ONLY | START_SMALLEST_X << 4 | 0 << 6);
    auto *dialog = new AUTO_SE;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    EXPECT_TRUE(Greyed(dialog, AUTO_SE_SELECTED_ONLY)) << "the selection is empty";
    EXPECT_TRUE(Chosen(dialog, AUTO_SE_PRIMARY + 0));
    EXPECT_TRUE(Greyed(dialog, AUTO_SE_SECONDARY + 0));
    EXPECT_TRUE(Greyed(dialog, AUTO_SE_SECONDARY + 2));
    EXPECT_FALSE(Greyed(dialog, AUTO_SE_SECONDARY + 1));
    EXPECT_FALSE(Chosen(dialog, AUTO_SE_SECONDARY + 0));
    EXPECT_TRUE(Chosen(dialog, AUTO_SE_SECONDARY + 1));
    EXPECT_EQ(dialog->secondary, 1);
    EXPECT_EQ(dialog->enabledSecondary, 0x0A);

    // "top" as secondary, then "right" as primary: the secondary stays.
    Pick(dialog, AUTO_SE_SECONDARY, 3);
    dialog->Event(UI_EVENT(CMD_START_SECONDARY + 3));
    EXPECT_EQ(dialog->secondary, 3);
    Pick(dialog, AUTO_SE_PRIMARY, 2);
    dialog->Event(UI_EVENT(CMD_START_PRIMARY + 2));
    EXPECT_EQ(dialog->primary, 2);
    EXPECT_EQ(dialog->secondary, 3);
    // "bottom" as primary moves the secondary to the x axis, its first enabled button.
    Pick(dialog, AUTO_SE_PRIMARY, 1);
    dialog->Event(UI_EVENT(CMD_START_PRIMARY + 1));
    EXPECT_EQ(dialog->secondary, 0);
    EXPECT_TRUE(Chosen(dialog, AUTO_SE_SECONDARY + 0));
    EXPECT_FALSE(Chosen(dialog, AUTO_SE_SECONDARY + 3));
    EXPECT_TRUE(Greyed(dialog, AUTO_SE_SECONDARY + 3));
    // An event from a button that is not selected changes nothing.
    dialog->Event(UI_EVENT(CMD_START_PRIMARY + 3));
    EXPECT_EQ(dialog->primary, 1);

    // OK: bottom, then right.
    Pick(dialog, AUTO_SE_SECONDARY, 2);
    dialog->Event(UI_EVENT(CMD_START_SECONDARY + 2));
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(autoAssignFlags, uint16_t(1 << 4 | 2 << 6)) << "the greyed box is not checked";
    EXPECT_EQ(square->contour.First()->x, 10);
    EXPECT_EQ(square->contour.First()->y, 0);

    // Cancel leaves the option word.
    dialog = new AUTO_SE;
    EXPECT_TRUE(Chosen(dialog, AUTO_SE_PRIMARY + 1));
    EXPECT_TRUE(Chosen(dialog, AUTO_SE_SECONDARY + 2));
    Pick(dialog, AUTO_SE_PRIMARY, 3);
    dialog->Event(UI_EVENT(CMD_START_PRIMARY + 3));
    events->Put(UI_EVENT(CMD_CANCEL));
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    EXPECT_EQ(autoAssignFlags, uint16_t(1 << 4 | 2 << 6));
}

} // namespace
