// The screen's windows with every hook at its default, as a test or a tool without the program
// has them: the mouse field shows no position without a drawing window to ask, a lamp opens no
// help page without the help system, and a change of the machine's position reaches no wire
// marks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "machine/broadcast.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "ui/drawing_window_ui.h"
#include "ui/grid_dialog.h"
#include "ui/machine_position_display.h"
#include "ui/mouse_device.h"
#include "ui/program_controls.h"
#include "ui/status_fields.h"

namespace {

class UiWithoutHooks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(statusPointerPosition, nullptr);
        ASSERT_EQ(controlHelpPage, nullptr);
        ASSERT_EQ(drawingWindowEvent, nullptr);
        ASSERT_EQ(drawingWindowUi.updatePositionMarkers, nullptr);
        SetCurrentScreen(&screen);
        display = std::make_unique<UI_DISPLAY>(4);
        events = std::make_unique<UI_EVENT_MANAGER>(display.get());
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        window = new UIW_WINDOW(0, 400, 400, 40, 0);
    }
    void TearDown() override {
        windows.reset();
        events.reset();
        display.reset();
        SetCurrentScreen(nullptr);
    }

    HeadlessScreen screen;
    std::unique_ptr<UI_DISPLAY> display;
    std::unique_ptr<UI_EVENT_MANAGER> events;
    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    UIW_WINDOW *window = nullptr;
};

TEST_F(UiWithoutHooks, EachPartGoesOnWithItsDefault) {
    auto *field = new MOUSESTB(0, 0, 150, 20);
    auto *lamp = new LED(200, 0, 20, 20);
    window->AddObject(field);
    window->AddObject(lamp);
    windows->Add(window);
    events->Subtract(field);
    events->Add(new UID_MOUSE()); // polled before the field, as start-up attaches them
    events->Add(field);
    struct Case {
        const char *name;
        std::function<long()> run;
        long expected;
    } cases[] = {
        {"the mouse field shows no position",
         [&] {
             screen.PushMouse(101, 20, 0);
             events->Poll();
             return long(field->text.size());
         },
         0},
        {"a lamp's right button takes the press and opens nothing",
         [&] { return long(lamp->Event(UI_EVENT(KIT_EVENT_RIGHT_DOWN))); }, KIT_EVENT_RIGHT_DOWN},
        {"a change of the machine's position reaches no wire marks",
         [&] {
             const PositionChangeHook before = SetPositionChangeHook(nullptr);
             InstallMachineBroadcast(); // the display's and the jog window's broadcast
             BroadcastPositionChange();
             SetPositionChangeHook(before);
             return 1L;
         },
         1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.name;
}

} // namespace
