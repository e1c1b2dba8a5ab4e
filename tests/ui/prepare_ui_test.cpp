// The preparation's hooks in the program: the mouse pointer goes busy and back, the status line
// shows the text.
#include "ui/prepare_ui.h"

#include <memory>

#include <gtest/gtest.h>

#include "geometry/prepare.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/screen/headless.h"
#include "ui/mouse_device.h"
#include "ui/status_line.h"

namespace {

TEST(PrepareUiHooks, PointerImagesGoToTheMouseAndBack) {
    // The first check needs the global device pointer to be empty, so no earlier test may leave a
    // mouse behind.
    ASSERT_EQ(mouseDevice, nullptr);
    EXPECT_EQ(SetMousePointer(-1202), -1202) << "without a mouse";
    HeadlessScreen screen;
    SetCurrentScreen(&screen);
    {
        auto display = std::make_unique<UI_DISPLAY>(4);
        auto events = std::make_unique<UI_EVENT_MANAGER>(display.get());
        auto *mouse = new UID_MOUSE(EV_DEVICE_ON, -1200);
        events->Add(mouse);
        ASSERT_EQ(mouseDevice, mouse);
        // The call returns the image it replaces, which the caller keeps and passes back to
        // restore the pointer.
        int previous = SetMousePointer(-1202);
        EXPECT_EQ(previous, -1200);
        EXPECT_EQ(mouse->image, -1202);
        EXPECT_EQ(SetMousePointer(previous), -1202);
        EXPECT_EQ(mouse->image, -1200);
        EXPECT_EQ(SetMousePointer(12), 12) << "no pointer image: the mouse is not asked";
        EXPECT_EQ(mouse->image, -1200);

        STB line;
        // The global points at a local object, so it is cleared again before the block ends.
        statusLine = &line;
        // No window manager is made here, so the shared event manager pointer is set by hand.
        UI_WINDOW_OBJECT::eventManager = events.get();
        ShowPreparationStatus("Kontur 3 (4 Punkte) 2");
        EXPECT_EQ(line.text, "Kontur 3 (4 Punkte) 2");
        statusLine = nullptr;
    }
    SetCurrentScreen(nullptr);
    // Deleting the event manager took the mouse with it, which cleared the global pointer.
    EXPECT_EQ(mouseDevice, nullptr);
}

} // namespace
