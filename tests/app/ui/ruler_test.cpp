// The ruler loaded from the resource window RULER_TEST on the headless screen: zoom steps and
// the scale handed back, origin snapping, layout with and without the corner box, ticks at
// computed pixels, repaints that a mark request leaves out, the pointer mark, the double click
// and the registration with the parent.
#include "ui/ruler.h"

#include "app/loader_tables.h"
#include "document/settings.h"
#include "platform/gfx/font.h"
#include "platform/gfx/surface.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "support/screen_snapshot.h"
#include "ui/mouse_device.h"
#include "view/drawing_window.h" // its own ruler names sit beside the ruler's

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint8_t face = 7, dark = 0;

// A parent that listens for its rulers, as the drawing window does.
class RULER_HOST : public UIW_WINDOW {
public:
    explicit RULER_HOST(ZIL_STORAGE *storage) : UIW_WINDOW("RULER_TEST", storage) {}
    void *Information(int16_t request, void *data, int16_t objectID) override {
        if (request == UIW_RULER::RULER_REGISTER_HORIZONTAL)
            horizontal = static_cast<UIW_RULER *>(data);
        if (request == UIW_RULER::RULER_REGISTER_VERTICAL)
            vertical = static_cast<UIW_RULER *>(data);
        return UIW_WINDOW::Information(request, data, objectID);
    }
    UIW_RULER *horizontal = nullptr;
    UIW_RULER *vertical = nullptr;
};

struct Ruler : ::testing::Test {
    HeadlessScreen screen;
    SnapshotOnFailure snapshot;
    std::unique_ptr<UI_DISPLAY> display;
    std::unique_ptr<UI_EVENT_MANAGER> events;
    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    std::unique_ptr<ZIL_STORAGE> storage;
    RULER_HOST *host = nullptr;
    UIW_RULER *hz = nullptr;
    UIW_RULER *vt = nullptr;

    void SetUp() override {
        SetCurrentScreen(&screen);
        display = std::make_unique<UI_DISPLAY>(4);
        // The compiled-in 4 x 8 font as kit font 3, registered once for the whole run.
        static int font4x8 = GfxRegisterFont(&gfxFont4x8);
        display->fontTable[3] = {int16_t(font4x8), 3, 7, 0, 0};
        events = std::make_unique<UI_EVENT_MANAGER>(display.get());
        events->Add(new UID_MOUSE);
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is not built";
        storage = std::make_unique<ZIL_STORAGE>(path.c_str());
        InstallLoaderTables();
        host = new RULER_HOST(storage.get());
        ASSERT_EQ(host->woStatus & WOS_READ_ERROR, 0) << host->loadError;
        hz = dynamic_cast<UIW_RULER *>(host->Get(NUMID_HZ_RULER));
        vt = dynamic_cast<UIW_RULER *>(host->Get(NUMID_VT_RULER));
        ASSERT_NE(hz, nullptr);
        ASSERT_NE(vt, nullptr);
        windows->Add(host);
    }
    void TearDown() override {
        windows.reset(); // the rulers go with their window, before the event manager
        events.reset();
        display.reset();
        SetCurrentScreen(nullptr);
    }
    static uint8_t Pixel(int x, int y) { return GfxScreen()->Get(x, y); }
};

TEST_F(Ruler, LoadsAsTwoDevicesAndRegistersWithItsParent) {
    EXPECT_EQ(hz->stringID, "NUMID_HZ_RULER");
    EXPECT_EQ(vt->stringID, "NUMID_VT_RULER");
    EXPECT_EQ(hz->type, 75);
    EXPECT_EQ(vt->type, 76);
    EXPECT_EQ(UIW_RULER::rulerCount, 2);
    EXPECT_EQ(hz->command, 12209);
    EXPECT_EQ(hz->font, 3);
    EXPECT_TRUE(hz->IsA(ID_RULER));
    EXPECT_EQ(hz->UI_DEVICE::state, EV_DEVICE_OFF);
    EXPECT_EQ(host->horizontal, hz);
    EXPECT_EQ(host->vertical, vt);
    EXPECT_EQ(hz->pictureWidth, 16);
    EXPECT_EQ(hz->pictureHeight, 16);
    EXPECT_TRUE(vt->picture.empty());
    // Switched on through the event manager by device type.
    events->Event(UI_EVENT(EV_DEVICE_ON), 76);
    EXPECT_EQ(vt->UI_DEVICE::state, EV_DEVICE_ON);
    EXPECT_EQ(hz->UI_DEVICE::state, EV_DEVICE_OFF);
}

TEST_F(Ruler, ZoomFindsTheNiceScaleAtOrBelowTheRequest) {
    struct Case {
        float zoom;
        int16_t minor, major, decimals;
        float scale;
    };
    const Case cases[] = {
        {0.01f, 5, 50, 0, 0.05f}, {20000.0f, 5, 50, 3, 10000.0f}, {3.7f, 18, 180, 0, 3.6f},
        {10.0f, 5, 50, 0, 10.0f}, {1000.0f, 5, 50, 2, 1000.0f},   {1.0f, 5, 50, 0, 1.0f},
        {0.5f, 5, 50, 0, 0.5f},   {47.0f, 8, 80, 0, 40.0f},       {250.0f, 12, 120, 1, 240.0f},
    };
    for (const Case &c : cases) {
        float z = c.zoom;
        hz->Information(UIW_RULER::RULER_SET_ZOOM, &z);
        EXPECT_EQ(hz->minor, c.minor) << c.zoom;
        EXPECT_EQ(hz->mid, 5 * c.minor) << c.zoom;
        EXPECT_EQ(hz->major, c.major) << c.zoom;
        EXPECT_EQ(hz->decimals, c.decimals) << c.zoom;
        EXPECT_FLOAT_EQ(hz->scale, c.scale) << c.zoom;
        EXPECT_FLOAT_EQ(z, c.scale) << c.zoom << ": the scale goes back to the caller";
    }
    // The zoom-only request leaves the caller's value and copies the ticks to the partner.
    hz->partner = vt;
    float z = 3.7f;
    hz->Information(UIW_RULER::RULER_SET_ZOOM_ONLY, &z);
    EXPECT_FLOAT_EQ(z, 3.7f);
    EXPECT_EQ(vt->minor, 18);
    EXPECT_EQ(vt->major, 180);
    EXPECT_FLOAT_EQ(vt->scale, 3.6f);
}

TEST_F(Ruler, OriginSnapsToWholePixelsAndMovesThePhase) {
    float z = 3.7f;
    hz->Information(UIW_RULER::RULER_SET_ZOOM, &z);
    float o = 12.34f;
    hz->Information(UIW_RULER::RULER_SET_ORIGIN, &o);
    EXPECT_FLOAT_EQ(o, 44 / 3.6f);
    EXPECT_FLOAT_EQ(hz->origin, 44 / 3.6f);
    // The value 0 lies 44 pixels right of the scale's left edge.
    int zero = hz->scaleArea.left + 44;
    EXPECT_EQ(hz->ZeroPosition(), zero);
    EXPECT_EQ(hz->phase, zero - 180 * int(std::lround(zero / 180.0)));
    EXPECT_NEAR(hz->ValueAt(zero), 0.0, 1e-4);
    EXPECT_NEAR(hz->ValueAt(zero + 180), 50.0, 1e-4);
    // A vertical ruler counts down the screen.
    float one = 1.0f;
    vt->Information(UIW_RULER::RULER_SET_ZOOM, &one);
    float ten = 10.0f;
    vt->Information(UIW_RULER::RULER_SET_ORIGIN, &ten);
    EXPECT_EQ(vt->ZeroPosition(), vt->scaleArea.top - 10);
    EXPECT_NEAR(vt->ValueAt(vt->scaleArea.top + 40), -50.0, 1e-4);
}

TEST_F(Ruler, LayoutAndTicksAtTheirPixels) {
    // Horizontal with the corner box: 17 pixels high, ticks from 17 pixels right of its left.
    EXPECT_EQ(hz->region.Height(), 17);
    EXPECT_EQ(hz->scaleArea.left, hz->region.left + 17);
    EXPECT_EQ(hz->scaleArea.top, hz->region.top + 1);
    EXPECT_EQ(vt->region.Width(), 17);
    EXPECT_EQ(vt->scaleArea.left, vt->region.left + 1);

    const int L = hz->scaleArea.left, T = hz->scaleArea.top, B = hz->scaleArea.bottom;
    EXPECT_EQ(hz->phase, L - 40 * int(std::lround(L / 40.0)));
    EXPECT_EQ(Pixel(L, T + 8), dark) << "major tick";
    EXPECT_EQ(Pixel(L, T + 6), face);
    EXPECT_EQ(Pixel(L + 40, T + 8), dark) << "next major tick";
    EXPECT_EQ(Pixel(L + 20, B - 5), dark) << "mid tick";
    EXPECT_EQ(Pixel(L + 20, B - 6), face);
    EXPECT_EQ(Pixel(L + 4, B - 2), dark) << "minor tick";
    EXPECT_EQ(Pixel(L + 4, B - 3), face);
    EXPECT_EQ(Pixel(L + 2, B - 1), face) << "between ticks";
    // The label "0" in the 4 x 8 font right of the first tick.
    bool ink = false;
    for (int y = T + 2; y < T + 10; ++y)
        for (int x = L + 3; x < L + 7; ++x)
            ink = ink || Pixel(x, y) == dark;
    EXPECT_TRUE(ink) << "label at the first tick";
    // The corner picture's dots.
    EXPECT_EQ(Pixel(hz->region.left + 3, hz->region.top), 15) << "light corner edge";
    EXPECT_EQ(Pixel(hz->region.left + 1, hz->region.top + 1), dark) << "grid dot";

    // The vertical ruler: ticks reach to the right edge.
    const int VL = vt->scaleArea.left, VR = vt->scaleArea.right, VT = vt->scaleArea.top;
    int first = vt->phase;
    while (first < VT)
        first += 40;
    EXPECT_EQ(Pixel(VL + 8, first), dark) << "vertical major tick";
    EXPECT_EQ(Pixel(VL + 6, first), face);
    EXPECT_EQ(Pixel(VR - 5, first + 20), dark) << "vertical mid tick";
    EXPECT_EQ(Pixel(VR - 6, first + 20), face);
}

TEST_F(Ruler, MarkRequestsRepaintOnlyWhenZeroMovesByAPixel) {
    float z = 2.0f;
    hz->Information(UIW_RULER::RULER_SET_ZOOM, &z);
    float o = 0.0f;
    hz->Information(UIW_RULER::RULER_SET_ORIGIN, &o);
    const int x = hz->scaleArea.left + 2, y = hz->scaleArea.top + 1;
    struct Case {
        float origin;
        bool repaints;
    };
    // At 2 pixels per unit, 0.2 units are 0.4 pixels: zero stays; 0.3 units round to 1 pixel.
    const Case cases[] = {{0.2f, false}, {0.3f, true}, {0.45f, false}, {-0.2f, true}};
    for (const Case &c : cases) {
        GfxScreen()->Set(x, y, 12); // a stray pixel that a repaint covers
        float value = c.origin;
        hz->Information(UIW_RULER::RULER_SET_MARK, &value);
        EXPECT_FLOAT_EQ(hz->origin, c.origin);
        EXPECT_EQ(Pixel(x, y) != 12, c.repaints) << c.origin;
    }
}

TEST_F(Ruler, PointerMarkFollowsTheMouseInsideTheParent) {
    events->Event(UI_EVENT(EV_DEVICE_ON), hz->type);
    const int x = hz->scaleArea.left + 31, y = hz->scaleArea.top + 2;
    ASSERT_EQ(Pixel(x, y), face);
    const uint8_t above = Pixel(x, hz->region.top);
    screen.PushMouse(int16_t(x), 150, 0);
    events->Poll();
    EXPECT_EQ(hz->mark, x);
    EXPECT_EQ(Pixel(x, y), face ^ 15) << "mark drawn by exclusive-or";
    EXPECT_EQ(Pixel(x, hz->region.top), above) << "the mark stays inside the scale";
    screen.PushMouse(int16_t(x + 10), 150, 0);
    events->Poll();
    EXPECT_EQ(hz->mark, x + 10);
    EXPECT_EQ(Pixel(x, y), face);
    // Outside the parent window: no mark.
    screen.PushMouse(int16_t(x), int16_t(host->region.bottom + 20), 0);
    events->Poll();
    EXPECT_EQ(hz->mark, 0);
    EXPECT_EQ(Pixel(x + 10, y), face);
    // A repaint keeps a mark that is set.
    screen.PushMouse(int16_t(x), 150, 0);
    events->Poll();
    hz->Event(UI_EVENT(KIT_EVENT_REDISPLAY, 0, hz->region));
    EXPECT_EQ(Pixel(x, y), face ^ 15);
    // Switched off, it no longer follows.
    events->Event(UI_EVENT(EV_DEVICE_OFF), hz->type);
    screen.PushMouse(int16_t(x + 5), 150, 0);
    events->Poll();
    EXPECT_EQ(hz->mark, x);
}

TEST_F(Ruler, DoubleClickPostsTheCommand) {
    doubleClickTime = 25;
    const int x = hz->scaleArea.left + 50, y = hz->scaleArea.top + 5;
    const std::string click = "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
    struct Step {
        const char *what;
        const char *before; // script before the click
        bool posts;
    };
    const Step steps[] = {
        {"first press stores its time", "", false},
        {"second within the time", "wait 100\n", true},
        {"third within the time of the first", "wait 100\n", true},
        {"fourth beyond it stores anew", "wait 200\n", false},
        {"fifth 30 hundredths later", "wait 300\n", false},
        {"with Ctrl at once", "wait 1000\nshift 4\n", true},
    };
    for (const Step &s : steps) {
        std::string error;
        ASSERT_TRUE(screen.AddScript(std::string(s.before) + click + "shift 0\n", &error)) << error;
        int posted = 0;
        for (;;) {
            UI_EVENT e;
            if (events->Get(e, Q_NO_BLOCK) == KIT_GET_OK) {
                if (e.type == 12209) ++posted;
                windows->Event(e);
            } else if (screen.ScriptDone()) {
                break;
            } else {
                screen.Wait(-1);
            }
        }
        EXPECT_EQ(posted, s.posts ? 1 : 0) << s.what;
    }
}

TEST_F(Ruler, HiddenRulerCollapses) {
    hz->Information(UIW_RULER::RULER_HIDE, nullptr);
    EXPECT_EQ(hz->visible, 0);
    EXPECT_EQ(hz->region.bottom, hz->region.top - 1);
    vt->Information(UIW_RULER::RULER_HIDE, nullptr);
    EXPECT_EQ(vt->region.right, vt->region.left - 1);
    hz->Information(UIW_RULER::RULER_SHOW, nullptr);
    EXPECT_EQ(hz->region.Height(), 17);
}

} // namespace
