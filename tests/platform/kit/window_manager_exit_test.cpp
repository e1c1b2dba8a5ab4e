// The exit key reaches the exit function even when no window takes it: a window closed by the
// window system arrives as that key, also before the program's first window is up.
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"

#include <gtest/gtest.h>

namespace {

int exitCalls = 0;

EVENT_TYPE CountingExit(UI_DISPLAY *, UI_EVENT_MANAGER *, UI_WINDOW_MANAGER *) {
    ++exitCalls;
    return KIT_EVENT_EXIT;
}

TEST(WindowManagerExit, TheExitKeyThatNoWindowTakesAsksTheExitFunction) {
    HeadlessScreen screen;
    SetCurrentScreen(&screen);
    {
        UI_DISPLAY display(4);
        UI_EVENT_MANAGER events(&display);
        UI_WINDOW_MANAGER windows(&display, &events, CountingExit);
        exitCalls = 0;
        const UI_EVENT altF4(KIT_EVENT_KEY, 0x6B00);
        EXPECT_EQ(windows.Event(altF4), KIT_EVENT_EXIT) << "no window on the screen";
        EXPECT_EQ(exitCalls, 1);
        windows.Add(new UIW_WINDOW(10, 10, 100, 80));
        EXPECT_EQ(windows.Event(altF4), KIT_EVENT_EXIT) << "a window that does not take it";
        EXPECT_EQ(exitCalls, 2);
        EXPECT_NE(windows.Event(UI_EVENT(KIT_EVENT_KEY, 0x1E61)), KIT_EVENT_EXIT);
        EXPECT_EQ(exitCalls, 2) << "other keys do not end the program";
    }
    SetCurrentScreen(nullptr);
}

} // namespace
