// The mouse device on the headless screen: the mouse events it puts and their raw codes, the
// pointer image and its requests, auto-scrolling at the edges of a clip rectangle, and a screen
// without a mouse driver.
#include "ui/mouse_device.h"

#include "platform/gfx/surface.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/screen/headless.h"
#include "support/screen_snapshot.h"
#include "ui/pointer_images.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A screen whose driver can report several changes between two polls, as a window system
// does with a quick tap.
struct BatchScreen : HeadlessScreen {
    void Deliver(int16_t x, int16_t y, uint8_t buttons) { SetMouse(x, y, buttons); }
};

struct MouseTest : ::testing::Test {
    BatchScreen screen;
    std::unique_ptr<UI_DISPLAY> display;
    std::unique_ptr<UI_EVENT_MANAGER> events;
    UID_MOUSE *mouse = nullptr;

    void SetUp() override {
        SetCurrentScreen(&screen);
        display = std::make_unique<UI_DISPLAY>(4);
        events = std::make_unique<UI_EVENT_MANAGER>(display.get());
    }
    void TearDown() override {
        events.reset();
        display.reset();
        SetCurrentScreen(nullptr);
    }
    void Attach(DEVICE_STATE image = POINTER_NORMAL) {
        mouse = new UID_MOUSE(EV_DEVICE_ON, image);
        events->Add(mouse);
    }
    // Every event the polls put, in order.
    std::vector<UI_EVENT> Drain() {
        std::vector<UI_EVENT> out;
        UI_EVENT e;
        while (events->Get(e, Q_NO_BLOCK | Q_NO_POLL) == KIT_GET_OK)
            out.push_back(e);
        return out;
    }
    // Moves the mouse and polls once at the virtual time now + ms.
    std::vector<UI_EVENT> MoveAndPoll(int16_t x, int16_t y, uint8_t buttons = 0, int64_t ms = 0) {
        screen.clock.Advance(ms);
        screen.PushMouse(x, y, buttons);
        events->Poll();
        return Drain();
    }
};

TEST_F(MouseTest, StartsCentredAndBecomesTheMouseDevice) {
    Attach();
    EXPECT_EQ(mouseDevice, mouse);
    EXPECT_EQ(mouse->x, 320);
    EXPECT_EQ(mouse->y, 240);
    int16_t x, y;
    uint8_t buttons;
    screen.MouseState(x, y, buttons);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    EXPECT_TRUE(screen.PointerVisible());
    delete mouse;
    EXPECT_EQ(mouseDevice, nullptr);
    EXPECT_FALSE(screen.PointerVisible());
}

TEST_F(MouseTest, PutsAnEventWithButtonsAndShiftWhenSomethingChanged) {
    Attach();
    struct Case {
        const char *what;
        int16_t x, y;
        uint8_t buttons, shift;
        bool event;
        RAW_CODE raw;
    };
    const Case cases[] = {
        {"a move", 100, 50, 0, 0, true, 0x0000},
        {"the same place again", 100, 50, 0, 0, false, 0},
        {"left down", 100, 50, MOUSE_LEFT, 0, true, M_LEFT_CHANGE | M_LEFT},
        {"a drag with Ctrl", 110, 55, MOUSE_LEFT, SHIFT_CTRL, true, M_LEFT | S_CTRL},
        {"right down too, Num Lock left out", 110, 55, MOUSE_LEFT | MOUSE_RIGHT,
         SHIFT_NUM_LOCK | SHIFT_LEFT, true, M_RIGHT_CHANGE | M_LEFT | M_RIGHT | S_LEFT_SHIFT},
        {"both up", 110, 55, 0, 0, true, M_LEFT_CHANGE | M_RIGHT_CHANGE},
        {"beyond the screen", 900, -20, 0, 0, true, 0x0000},
    };
    for (const Case &c : cases) {
        // The shift step and the mouse step reach the screen in the same poll.
        ASSERT_TRUE(screen.AddScript("shift " + std::to_string(c.shift) + "\n", nullptr));
        std::vector<UI_EVENT> put = MoveAndPoll(c.x, c.y, c.buttons);
        if (!c.event) {
            EXPECT_TRUE(put.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(put.size(), 1u) << c.what;
        EXPECT_EQ(put[0].type, KIT_EVENT_MOUSE) << c.what;
        EXPECT_EQ(put[0].rawCode, c.raw) << c.what;
    }
    // The position is kept on the screen.
    EXPECT_EQ(mouse->x, 639);
    EXPECT_EQ(mouse->y, 0);
}

TEST_F(MouseTest, RawCodeCarriesTheShiftFlagsOfTheBios) {
    Attach();
    screen.AddScript("shift 0x25\nmove 10 10\n", nullptr); // Num Lock, Ctrl, right Shift
    events->Poll();
    events->Poll();
    std::vector<UI_EVENT> put = Drain();
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].rawCode, RAW_CODE(S_CTRL | S_RIGHT_SHIFT));
    EXPECT_EQ(put[0].position.column, 10);
    EXPECT_EQ(put[0].position.line, 10);
    EXPECT_EQ(put[0].region.right, -1);
}

TEST_F(MouseTest, ImageRequestsAnswerThePreviousImageAndHandThePictureToTheScreen) {
    Attach(POINTER_BUSY);
    EXPECT_EQ(mouse->Event(UI_EVENT(EV_DEVICE_QUERY)), POINTER_BUSY);
    EXPECT_EQ(mouse->Event(UI_EVENT(POINTER_TEXT)), POINTER_BUSY);
    EXPECT_EQ(mouse->image, POINTER_TEXT);
    EXPECT_EQ(screen.Pointer().width, 7);
    EXPECT_EQ(screen.Pointer().hotX, 3);
    EXPECT_EQ(screen.Pointer().hotY, 7);
    EXPECT_EQ(mouse->hotX, 3);
    // The window manager's requests reach it through the event manager.
    EXPECT_EQ(events->Event(UI_EVENT(POINTER_NORMAL), E_MOUSE), POINTER_TEXT);
    EXPECT_EQ(screen.Pointer().hotX, 0);

    // Off: image requests are ignored, the query answers off; on again takes them.
    EXPECT_EQ(mouse->Event(UI_EVENT(EV_DEVICE_OFF)), EV_DEVICE_OFF);
    EXPECT_EQ(mouse->Event(UI_EVENT(POINTER_ZOOM)), POINTER_NORMAL);
    EXPECT_EQ(mouse->image, POINTER_NORMAL);
    EXPECT_EQ(mouse->Event(UI_EVENT(EV_DEVICE_QUERY)), EV_DEVICE_OFF);
    mouse->Event(UI_EVENT(EV_DEVICE_ON));
    EXPECT_EQ(mouse->Event(UI_EVENT(POINTER_ZOOM)), POINTER_NORMAL);
    EXPECT_EQ(mouse->Event(UI_EVENT(EV_DEVICE_QUERY)), POINTER_ZOOM);

    // Hidden: showing keeps it hidden, the next image request brings it back.
    mouse->Event(UI_EVENT(EV_DEVICE_HIDE));
    EXPECT_FALSE(screen.PointerVisible());
    EXPECT_EQ(mouse->Event(UI_EVENT(EV_DEVICE_ON)), EV_DEVICE_HIDE);
    EXPECT_FALSE(screen.PointerVisible());
    mouse->Event(UI_EVENT(POINTER_MOVE));
    EXPECT_EQ(mouse->state, EV_DEVICE_ON);
    EXPECT_TRUE(screen.PointerVisible());

    // The rest: the device type, positions, anything else answered with itself.
    EXPECT_EQ(mouse->Event(UI_EVENT(0)), E_MOUSE);
    UI_EVENT move(KIT_EVENT_POSITION, 0, UI_POSITION{200, 100});
    mouse->Event(move);
    EXPECT_EQ(screen.PointerX(), 200);
    EXPECT_EQ(screen.PointerY(), 100);
    int16_t x, y;
    uint8_t buttons;
    screen.MouseState(x, y, buttons);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(mouse->Event(UI_EVENT(1234)), 1234);
    // An identifier between the kit's two ranges is no image.
    EXPECT_EQ(mouse->Event(UI_EVENT(-1215)), -1215);
    EXPECT_EQ(mouse->image, POINTER_MOVE);
}

TEST_F(MouseTest, EveryImageOfTheSetFitsItsRecord) {
    const PointerImageSet *set = MousePointerImages();
    for (int id = -1224; id <= -1200; ++id) {
        const std::vector<uint8_t> *r = set->Find(EVENT_TYPE(id));
        if (id > -1220 && id < -1213) {
            EXPECT_EQ(r, nullptr) << id;
            continue;
        }
        ASSERT_NE(r, nullptr) << id;
        ASSERT_GE(r->size(), 4u) << id;
        EXPECT_EQ(r->size(), 4u + size_t((*r)[2]) * (*r)[3]) << id;
        EXPECT_LT((*r)[0], (*r)[2]) << id;
        EXPECT_LT((*r)[1], (*r)[3]) << id;
    }
}

TEST_F(MouseTest, ThePointerIsAnOverlayAndLeavesTheSurfaceAlone) {
    Attach();
    GfxSurface *surface = GfxScreen();
    ASSERT_NE(surface, nullptr);
    int top, bottom;
    surface->TakeDamage(top, bottom);
    MoveAndPoll(10, 10);
    MoveAndPoll(300, 200, MOUSE_LEFT);
    EXPECT_FALSE(surface->TakeDamage(top, bottom));
    for (int y = 195; y < 220; ++y)
        for (int x = 295; x < 320; ++x)
            ASSERT_EQ(surface->Get(x, y), 0) << x << "," << y;
    EXPECT_EQ(screen.PointerX(), 300);
    EXPECT_EQ(screen.PointerY(), 200);
}

TEST_F(MouseTest, BeyondTheRightLimitScrollsAtMostEveryTenHundredths) {
    SnapshotOnFailure snapshot;
    Attach();
    mouse->Event(UI_EVENT(EV_MOUSE_CLIP, 0, UI_REGION{100, 50, 400, 300}));
    screen.clock.Advance(200);
    struct Step {
        int64_t ms; // virtual time since the last step
        bool scrolls;
    };
    // A scroll may follow when more than 10 hundredths passed since the last time stamp; the
    // stamp is taken whenever that is so, scroll or not.
    const Step steps[] = {{0, true}, {50, false}, {60, true}, {100, false}, {10, true}, {5, false}};
    int scrolls = 0;
    for (const Step &s : steps) {
        std::vector<UI_EVENT> put = MoveAndPoll(500, 200, 0, s.ms);
        std::vector<UI_EVENT> scroll;
        for (const UI_EVENT &e : put)
            if (e.type == EV_AUTO_SCROLL) scroll.push_back(e);
        ASSERT_EQ(scroll.size(), s.scrolls ? 1u : 0u) << "step " << scrolls;
        if (s.scrolls) {
            EXPECT_EQ(scroll[0].position.column, -50);
            EXPECT_EQ(scroll[0].position.line, 0);
            EXPECT_EQ(put.front().type, EV_AUTO_SCROLL); // before the mouse event
        }
        ++scrolls;
        EXPECT_EQ(mouse->x, 350);
        EXPECT_EQ(screen.PointerX(), 350);
    }
    // The driver still has the pointer beyond the edge.
    int16_t x, y;
    uint8_t buttons;
    screen.MouseState(x, y, buttons);
    EXPECT_EQ(x, 500);
}

TEST_F(MouseTest, OnlyTheLimitsThatAreSetScroll) {
    Attach();
    struct Case {
        const char *what;
        UI_REGION clip;
        int16_t x, y;
        int16_t dx, dy; // 0, 0: no scroll
        int16_t shownX, shownY;
    };
    const Case cases[] = {
        {"left only, pointer at the right", {100, 0, 0, 0}, 600, 200, 0, 0, 600, 200},
        {"left only, pointer at the left", {100, 0, 0, 0}, 20, 200, 50, 0, 150, 200},
        {"top and bottom: bottom first", {0, 100, 0, 300}, 200, 400, 0, -50, 200, 250},
        {"top", {0, 100, 0, 300}, 200, 40, 0, 50, 200, 150},
        {"a corner scrolls both", {100, 100, 400, 300}, 500, 20, -50, 50, 350, 150},
        {"inside", {100, 100, 400, 300}, 200, 200, 0, 0, 200, 200},
        {"no clip", {0, 0, 0, 0}, 630, 470, 0, 0, 630, 470},
    };
    for (const Case &c : cases) {
        mouse->Event(UI_EVENT(EV_MOUSE_CLIP, 0, c.clip));
        std::vector<UI_EVENT> put = MoveAndPoll(c.x, c.y, 0, 500);
        const UI_EVENT *scroll = nullptr;
        for (const UI_EVENT &e : put)
            if (e.type == EV_AUTO_SCROLL) scroll = &e;
        if (c.dx == 0 && c.dy == 0) {
            EXPECT_EQ(scroll, nullptr) << c.what;
        } else {
            ASSERT_NE(scroll, nullptr) << c.what;
            EXPECT_EQ(scroll->position.column, c.dx) << c.what;
            EXPECT_EQ(scroll->position.line, c.dy) << c.what;
        }
        EXPECT_EQ(mouse->x, c.shownX) << c.what;
        EXPECT_EQ(mouse->y, c.shownY) << c.what;
    }
    mouse->Event(UI_EVENT(EV_MOUSE_UNCLIP));
    EXPECT_EQ(mouseClipRegion.left, 0);
    EXPECT_EQ(mouseClipRegion.bottom, 0);
}

TEST_F(MouseTest, WithoutADriverThereIsNoMouse) {
    screen.SetMouseDriverPresent(false);
    Attach();
    EXPECT_EQ(mouseDevice, nullptr);
    EXPECT_FALSE(mouse->installed);
    for (EVENT_TYPE request : {EVENT_TYPE(0), POINTER_TEXT, EV_DEVICE_QUERY, EV_DEVICE_ON,
                               KIT_EVENT_INITIALISE, EV_MOUSE_CLIP, EVENT_TYPE(1234)})
        EXPECT_EQ(mouse->Event(UI_EVENT(request)), EV_DEVICE_OFF) << request;
    EXPECT_TRUE(MoveAndPoll(100, 100, MOUSE_LEFT).empty());
    EXPECT_FALSE(screen.PointerVisible());
}

TEST_F(MouseTest, AnOffDeviceIsNotPolled) {
    Attach();
    mouse->Event(UI_EVENT(EV_DEVICE_OFF));
    EXPECT_TRUE(MoveAndPoll(100, 100, MOUSE_LEFT).empty());
    mouse->Event(UI_EVENT(EV_DEVICE_ON));
    std::vector<UI_EVENT> put = MoveAndPoll(100, 100, MOUSE_LEFT);
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].rawCode, RAW_CODE(M_LEFT_CHANGE | M_LEFT));
}

} // namespace

TEST_F(MouseTest, APressAndItsReleaseBetweenTwoPollsAreTwoEvents) {
    Attach();
    MoveAndPoll(40, 40);
    // A double tap arrives whole before the next poll; the pointer has gone on meanwhile.
    screen.Deliver(50, 60, MOUSE_LEFT);
    screen.Deliver(50, 60, 0);
    screen.Deliver(51, 60, MOUSE_LEFT);
    screen.Deliver(51, 60, 0);
    screen.Deliver(90, 90, 0);
    const RAW_CODE expected[] = {M_LEFT_CHANGE | M_LEFT, M_LEFT_CHANGE, M_LEFT_CHANGE | M_LEFT,
                                 M_LEFT_CHANGE};
    const int16_t columns[] = {50, 50, 51, 51};
    for (int i = 0; i < 4; ++i) {
        events->Poll();
        std::vector<UI_EVENT> put = Drain();
        ASSERT_EQ(put.size(), 1u) << i;
        EXPECT_EQ(put[0].rawCode, expected[i]) << i;
        EXPECT_EQ(put[0].position.column, columns[i]) << i;
        EXPECT_EQ(put[0].position.line, 60) << i;
    }
    // Then the live position, with no button change.
    events->Poll();
    std::vector<UI_EVENT> put = Drain();
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].rawCode, RAW_CODE(0));
    EXPECT_EQ(put[0].position.column, 90);
    events->Poll();
    EXPECT_TRUE(Drain().empty());
}

TEST_F(MouseTest, ALoopThatFollowedTheLiveStateLeavesNoStaleClicks) {
    Attach();
    MoveAndPoll(40, 40);
    screen.Deliver(50, 60, MOUSE_LEFT);
    screen.Deliver(50, 60, 0);
    int16_t x, y;
    uint8_t buttons;
    screen.MouseState(x, y, buttons); // a modal loop saw the button up again
    events->Poll();
    std::vector<UI_EVENT> put = Drain();
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].rawCode, RAW_CODE(0));
}

namespace {
std::vector<uint8_t> busyAtStart;
// Runs after the destructors of the statics made since it was registered.
void CheckPointerImagesAtExit() {
    const std::vector<uint8_t> *busy = MousePointerImages()->Find(POINTER_BUSY);
    std::_Exit(busy && *busy == busyAtStart ? 0 : 7);
}
} // namespace

// The exit handlers show messages (the warning that the wire may still be hot) and with them the
// pointer: the images are still there after the statics made during the run are gone.
TEST(PointerImagesAtExit, AreStillThereForTheExitHandlers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(CheckPointerImagesAtExit);
            busyAtStart = *MousePointerImages()->Find(POINTER_BUSY);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}
