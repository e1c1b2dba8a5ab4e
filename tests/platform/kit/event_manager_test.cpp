// The event queue and the event manager: put at either end, a bounded queue, devices by type,
// and a scripted run on the headless screen that polls the keyboard and writes a snapshot.
#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/keyboard.h"
#include "platform/screen/headless.h"
#include "platform/screen/png.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// A device that records the requests it gets and puts one event per poll while it has some.
class ProbeDevice : public UI_DEVICE {
public:
    ProbeDevice(DEVICE_TYPE type, EVENT_TYPE answer)
        : UI_DEVICE(type, EV_DEVICE_ON), answer(answer) {}
    EVENT_TYPE Event(const UI_EVENT &event) override {
        requests.push_back(event.type);
        return answer;
    }
    void Poll() override {
        ++polls;
        if (toPut > 0 && eventManager) eventManager->Put(UI_EVENT(EVENT_TYPE(500 + toPut--)));
    }
    EVENT_TYPE answer;
    std::vector<EVENT_TYPE> requests;
    int polls = 0;
    int toPut = 0;
};

TEST(EventQueue, PutAtEitherEndAndPeek) {
    UI_EVENT_MANAGER manager(nullptr, 100);
    manager.Put(UI_EVENT(1));
    manager.Put(UI_EVENT(2));
    manager.Put(UI_EVENT(-11), Q_BEGIN);
    UI_EVENT e;
    ASSERT_EQ(manager.Get(e, Q_NO_BLOCK | Q_NO_DESTROY), KIT_GET_OK);
    EXPECT_EQ(e.type, -11);
    std::vector<EVENT_TYPE> order;
    while (manager.Get(e, Q_NO_BLOCK) == KIT_GET_OK)
        order.push_back(e.type);
    EXPECT_EQ(order, (std::vector<EVENT_TYPE>{-11, 1, 2}));
    EXPECT_EQ(manager.Get(e, Q_NO_BLOCK), KIT_GET_EMPTY);
}

TEST(EventQueue, HoldsAHundredAndDropsTheRest) {
    UI_EVENT_MANAGER manager;
    EXPECT_EQ(manager.QueueSize(), 100);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(manager.Put(UI_EVENT(EVENT_TYPE(i)))) << i;
    EXPECT_FALSE(manager.Put(UI_EVENT(999)));
    EXPECT_FALSE(manager.Put(UI_EVENT(998), Q_BEGIN));
    EXPECT_EQ(manager.DroppedEvents(), 2);
    UI_EVENT e;
    // The ring wraps: take some, put some at the front, and the order still holds.
    for (int i = 0; i < 10; ++i)
        manager.Get(e, Q_NO_BLOCK);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(manager.Put(UI_EVENT(EVENT_TYPE(-i - 1)), Q_BEGIN));
    manager.Get(e, Q_NO_BLOCK);
    EXPECT_EQ(e.type, -10);
    for (int i = 0; i < 9; ++i)
        manager.Get(e, Q_NO_BLOCK);
    manager.Get(e, Q_NO_BLOCK);
    EXPECT_EQ(e.type, 10);
    EXPECT_EQ(manager.QueueCount(), 89);
}

TEST(EventManager, SendsToDevicesByTypeAndPollsInOrder) {
    UI_EVENT_MANAGER manager;
    auto *mouse = new ProbeDevice(E_MOUSE, -1200);
    auto *other = new ProbeDevice(62, 7);
    manager.Add(mouse);
    manager.Add(other);
    EXPECT_EQ(manager.Event(UI_EVENT(-1221), E_MOUSE), -1200);
    EXPECT_EQ(mouse->requests, (std::vector<EVENT_TYPE>{-1221}));
    EXPECT_TRUE(other->requests.empty());
    EXPECT_EQ(manager.Event(UI_EVENT(EV_DEVICE_OFF)), 7); // all devices; the last answers
    EXPECT_EQ(mouse->requests.size(), 2u);
    EXPECT_EQ(manager.Event(UI_EVENT(1), E_KEY), EV_DEVICE_OFF);
    other->toPut = 2;
    UI_EVENT e;
    ASSERT_EQ(manager.Get(e, Q_NO_BLOCK), KIT_GET_OK);
    EXPECT_EQ(e.type, 502);
    EXPECT_EQ(mouse->polls, 1);
    ASSERT_EQ(manager.Get(e, Q_NO_BLOCK | Q_NO_POLL), KIT_GET_EMPTY);
    manager.Subtract(mouse);
    delete mouse;
    ASSERT_EQ(manager.Get(e, Q_NO_BLOCK), KIT_GET_OK);
    EXPECT_EQ(e.type, 501);
}

TEST(EventManager, ScriptedHeadlessRunPutsEventsPollsDevicesAndWritesAPng) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("j8_kit_run_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string png = (dir / "after.png").string();
    HeadlessScreen screen;
    SetCurrentScreen(&screen);
    UI_DISPLAY display(4);
    ASSERT_TRUE(display.installed);
    UI_EVENT_MANAGER manager(&display);
    manager.Add(new UID_KEYBOARD);
    std::string error;
    ASSERT_TRUE(screen.AddScript(
        "key 0x1E61\nwait 250\nkey 0x011B 2\nwait 40\nsnapshot " + png + "\n", &error));
    int64_t start = screen.clock.NowMs();

    UI_EVENT e;
    ASSERT_EQ(manager.Get(e), KIT_GET_OK);
    EXPECT_EQ(e.type, KIT_EVENT_KEY);
    EXPECT_EQ(e.rawCode, 0x1E61);
    GfxFillRectangle(0, 0, 9, 9, 12); // the program draws between the events
    ASSERT_EQ(manager.Get(e), KIT_GET_OK);
    EXPECT_EQ(e.rawCode, 0x011B);
    EXPECT_EQ(e.modifiers, 0x02);
    EXPECT_EQ(screen.clock.NowMs() - start, 250);
    // The program waits again: the clock runs on to the snapshot, then the script is exhausted.
    bool exhausted = false;
    screen.exhausted = [&] { exhausted = true; };
    EXPECT_EQ(manager.Get(e), KIT_GET_NO_INPUT);
    EXPECT_TRUE(exhausted);
    EXPECT_EQ(screen.clock.NowMs() - start, 290);
    ASSERT_TRUE(screen.snapshotErrors.empty());
    int w, h;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ReadPngRgb(png, w, h, rgb, &error)) << error;
    EXPECT_EQ(w, 640);
    EXPECT_EQ(rgb[(5 * 640 + 5) * 3], 255); // light red (colour 12)
    EXPECT_EQ(rgb[(5 * 640 + 5) * 3 + 1], 85);
    EXPECT_EQ(rgb[(5 * 640 + 20) * 3], 0);
    SetCurrentScreen(nullptr);
    std::filesystem::remove_all(dir);
}

// A blocking Get that waits long for input calls the wait service as often as it asks, and
// still hands out the input that ends the wait; without one it waits in one go.
TEST(EventManager, ABlockingWaitCallsTheWaitServiceAsOftenAsItAsks) {
    HeadlessScreen screen;
    SetCurrentScreen(&screen);
    UI_EVENT_MANAGER manager;
    manager.Add(new UID_KEYBOARD);
    static int calls;
    calls = 0;
    UI_EVENT_MANAGER::waitService = []() -> int64_t {
        ++calls;
        return 100;
    };
    std::string error;
    ASSERT_TRUE(screen.AddScript("wait 2000\nkey 0x1E61\n", &error)) << error;
    const int64_t start = screen.clock.NowMs();
    UI_EVENT e;
    ASSERT_EQ(manager.Get(e), KIT_GET_OK);
    EXPECT_EQ(e.rawCode, 0x1E61);
    EXPECT_EQ(screen.clock.NowMs() - start, 2000);
    // Once at the start and once after every 100 ms of the 2 s.
    EXPECT_GE(calls, 20);

    // A service that asks for nothing more leaves the wait as it was.
    calls = 0;
    UI_EVENT_MANAGER::waitService = []() -> int64_t {
        ++calls;
        return -1;
    };
    ASSERT_TRUE(screen.AddScript("wait 2000\nkey 0x1E62\n", &error)) << error;
    ASSERT_EQ(manager.Get(e), KIT_GET_OK);
    EXPECT_EQ(e.rawCode, 0x1E62);
    EXPECT_LE(calls, 3);

    // A script that has ended ends the wait as before, though the service asks to be called.
    UI_EVENT_MANAGER::waitService = []() -> int64_t { return 100; };
    bool exhausted = false;
    screen.exhausted = [&] { exhausted = true; };
    EXPECT_EQ(manager.Get(e), KIT_GET_NO_INPUT);
    EXPECT_TRUE(exhausted);
    UI_EVENT_MANAGER::waitService = nullptr;
    SetCurrentScreen(nullptr);
}

TEST(Keyboard, CtrlCFollowsTheBreakEvent) {
    HeadlessScreen screen;
    SetCurrentScreen(&screen);
    UI_EVENT_MANAGER manager;
    manager.Add(new UID_KEYBOARD);
    UI_EVENT e;
    screen.PushKey(0x2E03);
    ASSERT_EQ(manager.Get(e, Q_NO_BLOCK), KIT_GET_OK);
    EXPECT_EQ(e.type, KIT_EVENT_EXIT);
    kitBreakEvent = 0;
    screen.PushKey(0x2E03);
    ASSERT_EQ(manager.Get(e, Q_NO_BLOCK), KIT_GET_OK);
    EXPECT_EQ(e.type, KIT_EVENT_KEY);
    EXPECT_EQ(e.rawCode, 0x2E03);
    kitBreakEvent = KIT_EVENT_EXIT;
    int breaks = 0;
    auto saved = kitBreakHandler;
    static int *counter;
    counter = &breaks;
    kitBreakHandler = [] { ++*counter; };
    std::string error;
    ASSERT_TRUE(screen.AddScript("break\n", &error)) << error;
    EXPECT_EQ(manager.Get(e, Q_NO_BLOCK), KIT_GET_EMPTY);
    EXPECT_EQ(breaks, 1);
    kitBreakHandler = saved;
    // A keyboard that is off leaves keys waiting.
    manager.Event(UI_EVENT(EV_DEVICE_OFF), E_KEY);
    screen.PushKey(0x1E61);
    EXPECT_EQ(manager.Get(e, Q_NO_BLOCK), KIT_GET_EMPTY);
    manager.Event(UI_EVENT(EV_DEVICE_ON), E_KEY);
    ASSERT_EQ(manager.Get(e, Q_NO_BLOCK), KIT_GET_OK);
    EXPECT_EQ(e.rawCode, 0x1E61);
    SetCurrentScreen(nullptr);
}

} // namespace
