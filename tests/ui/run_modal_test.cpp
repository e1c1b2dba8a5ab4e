// The modal run on the headless screen: scripted dialogs confirmed with OK, left with Cancel,
// Esc or the close event, with a modal dialog keeping input from the main window, and the
// temporary-window rules around a run.
#include "ui/run_modal.h"

#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/storage.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "support/screen_snapshot.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

UI_PALETTE Colours(uint16_t fg, uint16_t bg) {
    UI_PALETTE p;
    p.colorForeground = fg;
    p.colorBackground = bg;
    return p;
}

// A dialog as the program writes them: Enter acts as its OK button, OK takes the values and
// closes, Cancel and Esc close without them.
class TEST_DIALOG : public UIW_WINDOW {
public:
    TEST_DIALOG(int l, int t, int w, int h, uint16_t colour, uint16_t advanced = 0)
        : UIW_WINDOW(l, t, w, h, 0, advanced) {
        table[0] = {ID_WINDOW, PM_ANY, Colours(0, colour)};
        table[1] = {ID_END, PM_ANY, Colours(0, 0)};
        paletteMapTable = table;
    }
    EVENT_TYPE Event(const UI_EVENT &event) override {
        seen.push_back(event.type);
        if (watch) watchedFlags.push_back(watch->woAdvancedFlags);
        EVENT_TYPE ccode = MapEvent(event);
        switch (ccode) {
        case KIT_EVENT_SELECT:
            eventManager->Put(UI_EVENT(CMD_OK));
            return ccode;
        case CMD_OK:
            ++taken;
            eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
            return ccode;
        case CMD_CANCEL:
        case KIT_EVENT_CANCEL:
            eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
            return ccode;
        default:
            return UIW_WINDOW::Event(event);
        }
    }
    UI_PALETTE_MAP table[2];
    std::vector<EVENT_TYPE> seen;
    int taken = 0;
    UI_WINDOW_OBJECT *watch = nullptr; // records this object's advanced flags at every event
    std::vector<uint16_t> watchedFlags;
};

struct Session : ::testing::Test {
    HeadlessScreen screen;
    SnapshotOnFailure snapshot; // the surface outlives the display, so the picture is there
    UI_DISPLAY *display;
    UI_EVENT_MANAGER *events;
    UI_WINDOW_MANAGER *windows;
    TEST_DIALOG *main;
    void SetUp() override {
        SetCurrentScreen(&screen);
        display = new UI_DISPLAY(4);
        events = new UI_EVENT_MANAGER(display);
        events->Add(new UID_KEYBOARD);
        windows = new UI_WINDOW_MANAGER(display, events);
        main = new TEST_DIALOG(0, 0, 640, 480, 1);
        windows->Add(main);
        screen.exhausted = [] { throw std::runtime_error("script exhausted"); };
    }
    void TearDown() override {
        delete windows;
        delete events;
        delete display;
        SetCurrentScreen(nullptr);
    }
    void Script(const std::string &text) {
        std::string error;
        ASSERT_TRUE(screen.AddScript(text, &error)) << error;
    }
};

TEST_F(Session, OkGivesOneCancelEscAndCloseGiveZero) {
    struct Case {
        const char *name;
        const char *script;
        EVENT_TYPE put; // an event already waiting, 0 for none
        int16_t result;
    } cases[] = {
        {"OK", "key 0x1C0D\n", 0, 1},
        {"Esc", "key 0x011B\n", 0, 0},
        {"Cancel", "", CMD_CANCEL, 0},
        {"close event", "", KIT_EVENT_CLOSE, 0},
    };
    for (const Case &c : cases) {
        auto *dialog = new TEST_DIALOG(200, 150, 200, 100, 2, WOAF_MODAL);
        windows->Add(dialog);
        EXPECT_EQ(GfxGetPixel(250, 200), 2) << c.name;
        Script(c.script);
        if (c.put) events->Put(UI_EVENT(c.put));
        EXPECT_EQ(RunModal(main, dialog), c.result) << c.name;
        EXPECT_EQ(windows->Front(), main) << c.name;
        EXPECT_EQ(GfxGetPixel(250, 200), 1) << c.name << ": the main window was not repainted";
    }
}

TEST_F(Session, ABuiltWindowThatWasNotReadWholeIsDeletedUnshown) {
    struct Watched : TEST_DIALOG {
        Watched(bool *gone) : TEST_DIALOG(200, 150, 200, 100, 2, WOAF_MODAL), gone(gone) {}
        ~Watched() override { *gone = true; }
        bool *gone;
    };
    bool gone = false;
    auto *damaged = new Watched(&gone);
    damaged->woStatus |= WOS_READ_ERROR;
    EXPECT_EQ(RunBuiltWindow(main, damaged), 0);
    EXPECT_TRUE(gone);
    EXPECT_EQ(windows->Front(), main);
    EXPECT_EQ(GfxGetPixel(250, 200), 1);

    auto *whole = new TEST_DIALOG(200, 150, 200, 100, 2, WOAF_MODAL);
    Script("key 0x1C0D\n");
    EXPECT_EQ(RunBuiltWindow(main, whole), 1) << "added and run until its OK";
    EXPECT_EQ(windows->Front(), main);
}

TEST_F(Session, ModalDialogKeepsInputFromTheMainWindow) {
    auto *dialog = new TEST_DIALOG(200, 150, 200, 100, 2, WOAF_MODAL);
    windows->Add(dialog);
    main->seen.clear();
    Script("click 20 20\nmove 30 30\nkey 0x1C0D\n");
    EXPECT_EQ(RunModal(main, dialog), 1);
    for (EVENT_TYPE t : main->seen)
        EXPECT_NE(t, KIT_EVENT_MOUSE) << "a mouse event reached the main window";
    EXPECT_EQ(main->seen.size(), 1u); // only the redisplay after the dialog went
}

TEST_F(Session, TwoDialogsTemporaryWindowsAndTheOwnersFlag) {
    // A temporary window (a menu) goes when a normal dialog comes to the front.
    auto *menu = new TEST_DIALOG(10, 10, 80, 80, 5, WOAF_TEMPORARY);
    windows->Add(menu);
    EXPECT_EQ(GfxGetPixel(20, 20), 5);
    auto *first = new TEST_DIALOG(100, 100, 200, 150, 2, WOAF_MODAL);
    windows->Add(first);
    EXPECT_EQ(windows->Index(menu), -1);
    EXPECT_EQ(GfxGetPixel(20, 20), 1);

    // A temporary owner stays while its modal dialog (a temporary window too, as dialogs are)
    // runs, does not count as temporary meanwhile, and is temporary again afterwards.
    first->woAdvancedFlags |= WOAF_TEMPORARY;
    auto *second =
        new TEST_DIALOG(150, 150, 100, 50, 6, WOAF_MODAL | WOAF_TEMPORARY | WOAF_NO_DESTROY);
    second->watch = first;
    windows->Add(second);
    EXPECT_EQ(windows->Index(first), 1);
    Script("key 0x011B\n");
    second->watchedFlags.clear();
    EXPECT_EQ(RunModal(first, second), 0);
    ASSERT_FALSE(second->watchedFlags.empty());
    for (uint16_t flags : second->watchedFlags)
        EXPECT_EQ(flags & WOAF_TEMPORARY, 0);
    delete second;
    EXPECT_EQ(windows->Front(), first);
    EXPECT_NE(first->woAdvancedFlags & WOAF_TEMPORARY, 0);
    EXPECT_EQ(GfxGetPixel(160, 160), 2); // the first dialog shows again where the second was

    // A normal owner is not made temporary.
    first->woAdvancedFlags &= uint16_t(~WOAF_TEMPORARY);
    auto *third = new TEST_DIALOG(400, 300, 100, 50, 7, WOAF_MODAL);
    third->watch = first;
    windows->Add(third);
    Script("key 0x1C0D\n");
    EXPECT_EQ(RunModal(first, third), 1);
    EXPECT_EQ(first->woAdvancedFlags & WOAF_TEMPORARY, 0);
}

TEST_F(Session, RunEndsWhenNoInputCanCome) {
    auto *dialog = new TEST_DIALOG(200, 150, 200, 100, 2);
    windows->Add(dialog);
    screen.exhausted = [] {};
    EXPECT_EQ(RunModal(main, dialog), 0);
    EXPECT_EQ(windows->Front(), main);
}

} // namespace

namespace {

int exitQuestions = 0;
EVENT_TYPE AgreeToExit(UI_DISPLAY *, UI_EVENT_MANAGER *, UI_WINDOW_MANAGER *) {
    ++exitQuestions;
    return KIT_EVENT_EXIT;
}

// A dialog whose OK opens a second modal dialog over it, as a dialog's option dialog does.
// The inner run's result, kept outside the dialog, which its run deletes.
int16_t innerResult = -1;

class OUTER_DIALOG : public TEST_DIALOG {
public:
    OUTER_DIALOG() : TEST_DIALOG(100, 100, 300, 200, 3) {}
    EVENT_TYPE Event(const UI_EVENT &event) override {
        if (event.type == CMD_OK) {
            auto *inner = new TEST_DIALOG(150, 150, 100, 50, 4);
            windowManager->Add(inner);
            innerResult = RunModal(this, inner);
            return CMD_OK;
        }
        return TEST_DIALOG::Event(event);
    }
};

// Alt+F4 in a dialog that runs over another: the exit is asked once, both runs end and the exit
// reaches the loop around them.
TEST_F(Session, TheExitEndsEveryModalRunOnTheWay) {
    exitQuestions = 0;
    innerResult = -1;
    windows->exitFunction = AgreeToExit;
    auto *outer = new OUTER_DIALOG;
    windows->Add(outer);
    events->Put(UI_EVENT(CMD_OK));
    Script("key 0x6B00\n");
    EXPECT_EQ(RunModal(main, outer), 0);
    EXPECT_EQ(innerResult, 0);
    EXPECT_EQ(exitQuestions, 1);
    EXPECT_EQ(windows->Front(), main);
    UI_EVENT left;
    ASSERT_EQ(events->Get(left, Q_NO_BLOCK), KIT_GET_OK);
    EXPECT_EQ(left.type, KIT_EVENT_EXIT_AGREED);
    EXPECT_EQ(windows->Event(left), KIT_EVENT_EXIT) << "the main loop ends";
    EXPECT_EQ(exitQuestions, 1) << "the agreed exit is not asked again";
    windows->exitFunction = nullptr;
}

// A loop of its own ends on the exit as a modal run does, and on nothing else.
TEST_F(Session, AnOwnLoopEndsOnTheExitOnly) {
    auto *dialog = new TEST_DIALOG(200, 150, 200, 100, 2, WOAF_NO_DESTROY);
    windows->Add(dialog);
    EXPECT_FALSE(ModalLoopEndsForExit(dialog, CMD_OK));
    EXPECT_FALSE(ModalLoopEndsForExit(dialog, S_UNKNOWN));
    EXPECT_EQ(windows->Front(), dialog);
    EXPECT_TRUE(ModalLoopEndsForExit(dialog, KIT_EVENT_EXIT));
    EXPECT_EQ(windows->Front(), main) << "the kept window left the screen";
    UI_EVENT left;
    ASSERT_EQ(events->Get(left, Q_NO_BLOCK), KIT_GET_OK);
    EXPECT_EQ(left.type, KIT_EVENT_EXIT_AGREED);
    delete dialog;
}

// An exit the exit function refuses leaves the dialog running.
TEST_F(Session, ARefusedExitKeepsTheDialog) {
    windows->exitFunction = [](UI_DISPLAY *, UI_EVENT_MANAGER *, UI_WINDOW_MANAGER *) {
        return EVENT_TYPE(0);
    };
    auto *dialog = new TEST_DIALOG(200, 150, 200, 100, 2);
    windows->Add(dialog);
    Script("key 0x6B00\nkey 0x1C0D\n");
    EXPECT_EQ(RunModal(main, dialog), 1);
    windows->exitFunction = nullptr;
}

} // namespace
