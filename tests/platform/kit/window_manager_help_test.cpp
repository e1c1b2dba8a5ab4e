// F1 and the help buttons that no window takes open the help of the front window's current
// object through the window manager's help function.
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"

#include <gtest/gtest.h>

namespace {

// Holds the objects in the order in which help was asked for. It outlives the test, so the test
// empties it before use.
std::vector<UI_WINDOW_OBJECT *> asked;

void RecordHelp(UI_WINDOW_OBJECT *object) {
    asked.push_back(object);
}

constexpr EVENT_TYPE kHelpButton = 10003;

TEST(WindowManagerHelp, F1AndAnUntakenHelpButtonAskForTheCurrentObjectsHelp) {
    HeadlessScreen screen;
    SetCurrentScreen(&screen);
    {
        UI_DISPLAY display(4);
        UI_EVENT_MANAGER events(&display);
        UI_WINDOW_MANAGER windows(&display, &events);
        auto *window = new UIW_WINDOW(10, 10, 200, 120);
        auto *field = new UIW_STRING(5, 5, 80, "", 20);
        window->Add(field);
        windows.Add(window);
        // The upper byte is the key's scan code and the lower one its character, which is 0 for
        // function keys.
        const UI_EVENT f1(KIT_EVENT_KEY, 0x3B00);

        asked.clear();
        windows.Event(f1);
        EXPECT_TRUE(asked.empty()) << "no help function: F1 is a key like any other";

        windows.helpFunction = RecordHelp;
        windows.helpCommand = kHelpButton;
        EXPECT_EQ(windows.Event(f1), KIT_EVENT_HELP);
        ASSERT_EQ(asked.size(), 1u);
        // Current may return null; the window itself is then the object whose help is expected.
        EXPECT_EQ(asked[0], window->Current() ? window->Current() : window);
        EXPECT_EQ(windows.Event(UI_EVENT(KIT_EVENT_HELP)), KIT_EVENT_HELP);
        windows.Event(UI_EVENT(kHelpButton));
        // The three are the F1 key, the logical help event and the button's event, which counts
        // because helpCommand names it.
        EXPECT_EQ(asked.size(), 3u) << "the logical event and the untaken help button";
        windows.Event(UI_EVENT(KIT_EVENT_KEY, 0x3C00)); // F2
        EXPECT_EQ(asked.size(), 3u);
        // The manager has to let go of the window before it is deleted, as the next event looks
        // for a front window.
        windows.Subtract(window);
        delete window;
        EXPECT_EQ(windows.Event(f1), S_UNKNOWN) << "no window, no help";
        EXPECT_EQ(asked.size(), 3u);
    }
    // The inner block has ended by now, so the display and both managers were destroyed while
    // their screen was still current.
    SetCurrentScreen(nullptr);
}

} // namespace
