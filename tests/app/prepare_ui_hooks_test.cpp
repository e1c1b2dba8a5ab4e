// The preparation's hooks as start-up installs them: the status line shows its text, the mouse
// shows its pointer.
#include <gtest/gtest.h>

#include "geometry/prepare.h"
#include "ui/mouse_device.h"
#include "ui/prepare_ui.h"

namespace {

TEST(PrepareUiHooks, ThePreparationUsesThemByDefault) {
    PrepareUi defaults;
    EXPECT_EQ(defaults.showStatus, nullptr) << "a fresh record has no hooks";
    EXPECT_EQ(prepareUi.showStatus, ShowPreparationStatus);
    EXPECT_EQ(prepareUi.setPointerImage, SetMousePointer);
    EXPECT_NE(prepareUi.messageText, nullptr);
    EXPECT_NE(prepareUi.runContourDialog, nullptr);
}

} // namespace
