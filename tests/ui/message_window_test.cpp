// The message window on the kit and the headless screen: shown in front with its title bar and
// body, answered by a click on a button, by Esc and by Enter; the screen under it comes back,
// the front window keeps its temporary flag, and the error beep sounds.
#include "ui/error_win.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/clock.h"
#include "platform/screen/headless.h"

namespace {

// Looks at the screen the first time the message loop asks for an event: the window is up.
struct WatchingPresenter : KitMessagePresenter {
    // The snapshot is taken before the base hands over an event, so it shows the drawn message
    // before any answer can close it. By the time ReportError returns, the window has left the
    // screen.
    int Get(UI_EVENT &event, uint16_t flags) override {
        if (!looked && window) {
            looked = true;
            region = window->region;
            titlePixel = GfxGetPixel(region.left + 2, region.top + 2);
            bodyPixel = GfxGetPixel(region.left + 2, region.bottom - 2);
            frontFlags = frontWatch ? frontWatch->woAdvancedFlags : 0;
            // One test can look at several messages through the same presenter; without the clear,
            // a second look would hold six regions instead of three.
            buttonRegions.clear();
            for (UI_WINDOW_OBJECT *o = window->First(); o; o = o->Next())
                buttonRegions.push_back(o->region);
        }
        return KitMessagePresenter::Get(event, flags);
    }
    bool looked = false;
    UI_REGION region;
    // -1 matches no expected colour, so a look that never happened fails the pixel checks.
    int titlePixel = -1, bodyPixel = -1;
    UI_WINDOW_OBJECT *frontWatch = nullptr;
    uint16_t frontFlags = 0;
    std::vector<UI_REGION> buttonRegions; // the text field first, then the buttons
};

// Builds a small kit session over a plain main window, with the messages read from the German
// resource file. The main window is handed to the window manager, so TearDown does not delete it
// itself.
struct MessageWindow : ::testing::Test {
    HeadlessScreen screen;
    UI_DISPLAY *display;
    UI_EVENT_MANAGER *events;
    UI_WINDOW_MANAGER *windows;
    UIW_WINDOW *main;
    ZIL_STORAGE storage{J8_BINARY_DIR "/RES_DE.DAT"};
    MY_ERROR_SYSTEM system;
    WatchingPresenter presenter;
    // The main window keeps a pointer to this table, so it has to live as long as that window
    // does.
    UI_PALETTE_MAP mainColours[2];

    void SetUp() override {
        ASSERT_EQ(storage.storageError, ZIL_STORAGE_OK);
        SetCurrentScreen(&screen);
        display = new UI_DISPLAY(4);
        events = new UI_EVENT_MANAGER(display);
        events->Add(new UID_KEYBOARD);
        windows = new UI_WINDOW_MANAGER(display, events);
        main = new UIW_WINDOW(0, 0, 640, 480, 0, 0);
        UI_PALETTE green;
        green.colorBackground = 2;
        mainColours[0] = {ID_WINDOW, PM_ANY, green};
        mainColours[1] = {ID_END, PM_ANY, UI_PALETTE{}};
        main->paletteMapTable = mainColours;
        windows->Add(main);
        // A message still waiting after the scripted input has run out ends the test with an
        // exception instead of waiting forever.
        screen.exhausted = [] { throw std::runtime_error("script exhausted"); };
        system.storage = &storage;
        system.presenter = &presenter;
    }
    void TearDown() override {
        delete windows;
        delete events;
        delete display;
        SetCurrentScreen(nullptr);
    }
};

TEST_F(MessageWindow, ShownInFrontAndAnsweredByEsc) {
    ASSERT_EQ(GfxGetPixel(320, 240), 2);
    // A temporary window would normally go when another comes to the front, so the flag has to be
    // off while the message is up and set again afterwards.
    main->woAdvancedFlags |= WOAF_TEMPORARY;
    presenter.frontWatch = main;
    events->Put(UI_EVENT(KIT_EVENT_KEY, MESSAGE_KEY_ESC));
    EXPECT_EQ(MY_ERROR_SYSTEM::ReportError(&system, 35, int('A')), ANSWER_CANCEL);
    ASSERT_TRUE(presenter.looked);
    EXPECT_EQ(presenter.titlePixel, 1) << "title bar";
    EXPECT_EQ(presenter.bodyPixel, 7) << "body";
    EXPECT_EQ(presenter.frontFlags & WOAF_TEMPORARY, 0) << "the front window stays meanwhile";
    EXPECT_NE(main->woAdvancedFlags & WOAF_TEMPORARY, 0) << "and is temporary again after";
    EXPECT_EQ(windows->Front(), main);
    EXPECT_EQ(windows->Count(), 1);
    EXPECT_EQ(GfxGetPixel(presenter.region.left + 2, presenter.region.top + 2), 2)
        << "the screen under the message came back";
    ASSERT_FALSE(screen.beeps.empty());
    EXPECT_EQ(screen.beeps.front(), std::make_pair(200, 100));
    // Centred on the screen.
    int width = presenter.region.Width();
    // A message 300 wide would ideally start at 170; anything from 162 to 178 passes.
    EXPECT_LE(std::abs(presenter.region.left - (640 - width) / 2), 8);
}

TEST_F(MessageWindow, ClickOnAButtonAnswersItsCode) {
    struct Case {
        int button; // 1 the first button, 2 the second
        int16_t answer;
    };
    for (Case c : {Case{1, ANSWER_YES}, Case{2, ANSWER_NO}}) {
        // A first run finds where the buttons lie; the second clicks there.
        presenter.looked = false;
        events->Put(UI_EVENT(KIT_EVENT_KEY, MESSAGE_KEY_ESC));
        MY_ERROR_SYSTEM::ReportError(&system, 4, "a.dxf");
        // The text field and two buttons, so c.button can index the list directly.
        ASSERT_EQ(presenter.buttonRegions.size(), 3u);
        UI_REGION b = presenter.buttonRegions[size_t(c.button)];
        presenter.looked = false;
        // Only the press is queued, three pixels inside the button's corner; no release is needed
        // for the answer.
        events->Put(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE | M_LEFT,
                             UI_POSITION{int16_t(b.left + 3), int16_t(b.top + 3)}));
        EXPECT_EQ(MY_ERROR_SYSTEM::ReportError(&system, 4, "a.dxf"), c.answer) << c.button;
        EXPECT_EQ(windows->Front(), main);
    }
}

TEST_F(MessageWindow, EnterAnswersTheFirstButtonAndARecordlessNumberShowsNothing) {
    events->Put(UI_EVENT(KIT_EVENT_KEY, 0x1C0D));
    EXPECT_EQ(MY_ERROR_SYSTEM::ReportError(&system, 66), ANSWER_OK);
    // No input is queued for this call, so a message that did open would run into the exhausted
    // script and throw.
    EXPECT_EQ(MY_ERROR_SYSTEM::ReportError(&system, 9999), ANSWER_NONE);
    EXPECT_EQ(windows->Count(), 1);
}

TEST_F(MessageWindow, AButtonsMarkedLetterAnswersAloneOrWithAlt) {
    struct Case {
        const char *what;
        // Keyboard code with the scan code in the high byte and the character in the low one:
        // 0x316E is key 0x31 with 'n'. With Alt the character is 0, so 0x3100 can be matched by
        // its scan code alone.
        RAW_CODE key;
        int16_t answer;
    } cases[] = {
        {"N", 0x316E, ANSWER_NO},
        {"Shift+N", 0x314E, ANSWER_NO},
        {"Alt+N", 0x3100, ANSWER_NO},
        {"J", 0x246A, ANSWER_YES},
        {"Alt+A", 0x1E00, ANSWER_CANCEL},
        {"a letter no button has, then Esc", 0x1F73, ANSWER_CANCEL},
    };
    for (const Case &c : cases) {
        events->Put(UI_EVENT(KIT_EVENT_KEY, c.key));
        // Esc comes a moment later, and answers only when the letter did not.
        screen.PushWait(100);
        screen.PushKey(MESSAGE_KEY_ESC);
        EXPECT_EQ(MY_ERROR_SYSTEM::ReportError(&system, 2, "a.dxf"), c.answer) << c.what;
        EXPECT_EQ(windows->Count(), 1) << c.what;
        // When the letter answered, the scripted Esc is still to come. Moving past its 100 ms wait
        // and emptying the queue keeps it from answering the next case.
        screen.clock.Advance(200);
        UI_EVENT left;
        while (events->Get(left, Q_NO_BLOCK) == KIT_GET_OK) {}
    }
}

TEST_F(MessageWindow, SelfClosingMessageGoesAfterFiveSecondsOfVirtualTime) {
    // Counted in hundredths of a second: 500 gives the 5000 ms checked below.
    messageTimeout = 500;
    int64_t start = ProgramClock().NowMs();
    // The flag travels in the message number itself, and running out of time gives the same answer
    // as Esc.
    EXPECT_EQ(MY_ERROR_SYSTEM::ReportError(&system, 51 | MESSAGE_SELF_CLOSING), ANSWER_CANCEL);
    int64_t took = ProgramClock().NowMs() - start;
    EXPECT_GT(took, 5000);
    EXPECT_LT(took, 5100);
    EXPECT_EQ(windows->Front(), main);
    EXPECT_EQ(windows->Count(), 1);
}

} // namespace
