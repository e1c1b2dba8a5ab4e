// Windows by name with nested children, the read-error rule, lookups, callback names, the
// background picture, and the window manager: close, repaint beneath, temporary and modal
// windows, the exit function and save-under.
#include "platform/gfx/draw.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"
#include "platform/kit/device.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/loader.h"
#include "platform/kit/storage.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "platform/screen/png.h"
#include "support/screen_snapshot.h"

#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A device first and a window second, as the program's devices that are windows are built.
class DEVICE_WINDOW : public UI_DEVICE, public UIW_WINDOW {
public:
    DEVICE_WINDOW(ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object, const ObjectTableEntry *ot,
                  const UserFunctionEntry *ut)
        : UI_DEVICE(60, EV_DEVICE_ON), UIW_WINDOW(nullptr, storage, object, ot, ut) {}
    EVENT_TYPE Event(const UI_EVENT &event) override { return UIW_WINDOW::Event(event); }
    void Poll() override {}
    static UI_WINDOW_OBJECT *New(const char *, ZIL_STORAGE *s, ZIL_STORAGE_OBJECT *o,
                                 const ObjectTableEntry *ot, const UserFunctionEntry *ut) {
        return new DEVICE_WINDOW(s, o, ot, ut);
    }
};

int calls = 0;
EVENT_TYPE Callback(UI_WINDOW_OBJECT *, UI_EVENT &, EVENT_TYPE ccode) {
    ++calls;
    return ccode;
}

const ObjectTableEntry testObjects[] = {
    {1007, UIW_WINDOW::New, "UIW_WINDOW", 0},
    {3507, DEVICE_WINDOW::New, "UIW_WINDOW", 0},
    {-1, nullptr, nullptr, 0},
};
const UserFunctionEntry testFunctions[] = {
    {0, Callback, nullptr, "pagecallback", 0},
    {-1, nullptr, nullptr, nullptr, 0},
};

ZIL_STORED_OBJECT Object(int16_t cls, uint16_t number, const char *name, UI_REGION r,
                         uint16_t unit = 1) {
    ZIL_STORED_OBJECT o;
    o.objectClass = cls;
    o.number = number;
    o.name = name;
    o.left = r.left, o.top = r.top, o.right = r.right, o.bottom = r.bottom;
    o.regionUnit = unit;
    return o;
}

struct Resources {
    ZIL_STORAGE_WRITER writer;
    std::unique_ptr<ZIL_STORAGE> storage;
    void AddWindow(const ZIL_STORED_OBJECT &window) {
        ZIL_STORE_BUFFER buffer;
        window.Store(buffer);
        std::string error;
        ASSERT_TRUE(writer.Add(ZIL_DIRECTORY_WINDOW, window.name, 0, window.objectClass,
                               buffer.Bytes(), &error))
            << error;
    }
    void AddLogo(const char *name, const GfxImage &image) {
        ZIL_STORE_BUFFER buffer;
        buffer.Store(uint16_t(0));
        uint8_t header[GFX_IMAGE_HEADER_SIZE];
        GfxEncodeImageHeader(image, header);
        buffer.Store(header, sizeof header);
        std::vector<uint8_t> padded(image.data);
        padded.resize((image.DataSize() / 2 + 1) * 2, 0);
        buffer.Store(padded.data(), padded.size());
        std::string error;
        ASSERT_TRUE(writer.Add(ZIL_DIRECTORY_LOGO, name, 0, 4000, buffer.Bytes(), &error)) << error;
    }
    ZIL_STORAGE *Open() {
        std::vector<uint8_t> bytes = writer.Build();
        storage = std::make_unique<ZIL_STORAGE>(bytes.data(), bytes.size());
        return storage.get();
    }
};

TEST(Window, NestedChildrenLoadByName) {
    Resources res;
    ZIL_STORED_OBJECT outer = Object(1007, 0, "OUTER", {10, 10, 209, 159});
    outer.flags = WOF_BORDER;
    outer.userFunctionName = "PageCallBack"; // the case differs from the table's row
    outer.userObjectName = "nothing_like_it";
    ZIL_STORED_OBJECT inner = Object(1007, 20, "INNER", {5, 5, 104, 74});
    ZIL_STORED_OBJECT deep = Object(3507, 21, "DEEP", {1, 2, 30, 20});
    inner.children.push_back(deep);
    outer.children.push_back(inner);
    outer.children.push_back(Object(1007, 30, "SECOND", {110, 5, 150, 40}));
    res.AddWindow(outer);
    UIW_WINDOW window("OUTER", res.Open(), nullptr, testObjects, testFunctions);
    EXPECT_EQ(window.woStatus & WOS_READ_ERROR, 0) << window.loadError;
    EXPECT_EQ(window.Count(), 2);
    UI_WINDOW_OBJECT *d = window.Get(21);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d, window.Get("DEEP"));
    EXPECT_EQ(d->searchID, 3507);
    // The loader hands back the window-object part, which lies behind the device part.
    auto *dw = dynamic_cast<DEVICE_WINDOW *>(d);
    ASSERT_NE(dw, nullptr);
    EXPECT_EQ(static_cast<UI_WINDOW_OBJECT *>(dw), d);
    EXPECT_NE(static_cast<void *>(static_cast<UI_DEVICE *>(dw)), static_cast<void *>(d));
    EXPECT_EQ(d->parent, window.Get(20));
    EXPECT_EQ(window.Get(30)->stringID, "SECOND");
    EXPECT_EQ(window.Get(99), nullptr);
    std::string error;
    EXPECT_EQ(window.Require(99, &error), nullptr);
    EXPECT_EQ(error, "window \"OUTER\" has no control number 99");
    EXPECT_EQ(window.Require("NOPE", &error), nullptr);
    EXPECT_EQ(error, "window \"OUTER\" has no control named \"NOPE\"");
    // Regions: inside the parent's inside (a border takes one pixel).
    window.ComputeRegion();
    EXPECT_EQ(window.Get(20)->region, (UI_REGION{16, 16, 115, 85}));
    EXPECT_EQ(d->region, (UI_REGION{17, 18, 46, 36}));
    EXPECT_EQ(window.userFunction, Callback);
    EXPECT_EQ(window.userObjectName, "nothing_like_it");
    EXPECT_EQ(window.userObject, nullptr);
    EXPECT_EQ(testObjects[1].flags, 1);
}

TEST(Window, UnknownClassSetsTheReadErrorUpToTheTop) {
    Resources res;
    ZIL_STORED_OBJECT outer = Object(1007, 0, "BROKEN", {0, 0, 99, 99});
    ZIL_STORED_OBJECT inner = Object(1007, 20, "INNER", {0, 0, 50, 50});
    inner.children.push_back(Object(1007, 21, "BEFORE", {0, 0, 5, 5}));
    inner.children.push_back(Object(4242, 22, "UNKNOWN", {0, 0, 5, 5}));
    inner.children.push_back(Object(1007, 23, "AFTER", {0, 0, 5, 5}));
    outer.children.push_back(inner);
    outer.children.push_back(Object(1007, 30, "LATER", {60, 60, 70, 70}));
    res.AddWindow(outer);
    UIW_WINDOW window("BROKEN", res.Open(), nullptr, testObjects, testFunctions);
    EXPECT_NE(window.woStatus & WOS_READ_ERROR, 0);
    ASSERT_NE(window.Get(20), nullptr);
    EXPECT_NE(window.Get(20)->woStatus & WOS_READ_ERROR, 0);
    EXPECT_NE(window.Get(21), nullptr);
    EXPECT_EQ(window.Get(23), nullptr);
    EXPECT_EQ(window.Get(30), nullptr);
    EXPECT_EQ(window.loadError, "window \"INNER\": class 4242 is not in the object table");

    UIW_WINDOW missing("NO_SUCH_WINDOW", res.storage.get(), nullptr, testObjects, testFunctions);
    EXPECT_NE(missing.woStatus & WOS_READ_ERROR, 0);
    EXPECT_EQ(missing.loadError, "window \"NO_SUCH_WINDOW\" is not in the resource file");
}

struct ScreenFixture : ::testing::Test {
    SnapshotOnFailure snapshot;
    UI_DISPLAY display{4};
    UI_EVENT_MANAGER events{&display};
    UI_WINDOW_MANAGER windows{&display, &events};
};

UI_PALETTE Colours(uint16_t fg, uint16_t bg) {
    UI_PALETTE p;
    p.colorForeground = fg;
    p.colorBackground = bg;
    return p;
}

struct TestWindow : UIW_WINDOW {
    TestWindow(int l, int t, int w, int h, uint16_t colour, uint16_t advanced = 0)
        : UIW_WINDOW(l, t, w, h, 0, advanced) {
        table[0] = {ID_WINDOW, PM_ANY, Colours(0, colour)};
        table[1] = {ID_END, PM_ANY, Colours(0, 0)};
        paletteMapTable = table;
    }
    EVENT_TYPE Event(const UI_EVENT &event) override {
        seen.push_back(event.type);
        if (event.type == 777) return 777;
        return UIW_WINDOW::Event(event);
    }
    UI_PALETTE_MAP table[2];
    std::vector<EVENT_TYPE> seen;
};

TEST(Window, BackgroundPictureAndItsAbsence) {
    UI_DISPLAY display(4);
    UI_EVENT_MANAGER events(&display);
    UI_WINDOW_MANAGER windows(&display, &events);
    Resources res;
    GfxImage logo;
    logo.width = 4;
    logo.height = 3;
    logo.data.assign(logo.DataSize(), 0xEE); // colour 14
    res.AddLogo("pic", logo);
    ZIL_STORED_OBJECT with = Object(1007, 0, "WITH", {100, 100, 199, 199});
    with.userObjectName = "pic";
    res.AddWindow(with);
    ZIL_STORED_OBJECT without = Object(1007, 0, "WITHOUT", {300, 100, 399, 199});
    without.userObjectName = "nowhere.pcx";
    res.AddWindow(without);
    ZIL_STORAGE *storage = res.Open();
    auto *a = new UIW_WINDOW("WITH", storage, nullptr, testObjects, testFunctions);
    ASSERT_TRUE(a->hasBackground);
    windows.Add(a);
    EXPECT_EQ(GfxGetPixel(100, 100), 14); // the picture's corner sits at the inside's corner
    EXPECT_EQ(GfxGetPixel(103, 102), 14);
    EXPECT_EQ(GfxGetPixel(104, 100), 7); // the window's background beside it
    // With two rectangles in the clip list the picture is drawn once in each, at its corner.
    a->clipList.Destroy();
    a->clipList.Add(a->screenID, UI_REGION{100, 100, 149, 199});
    a->clipList.Add(a->screenID, UI_REGION{150, 120, 199, 199});
    a->Event(UI_EVENT(KIT_EVENT_REDISPLAY, 0, a->region));
    EXPECT_EQ(GfxGetPixel(100, 100), 14);
    EXPECT_EQ(GfxGetPixel(150, 120), 14);
    EXPECT_EQ(GfxGetPixel(153, 122), 14);
    EXPECT_EQ(GfxGetPixel(150, 100), 7); // outside both rectangles: left as it was
    auto *b = new UIW_WINDOW("WITHOUT", storage, nullptr, testObjects, testFunctions);
    EXPECT_FALSE(b->hasBackground);
    windows.Add(b);
    EXPECT_EQ(GfxGetPixel(300, 100), 7); // only the fill shows
}

// A window inside another with a screen of its own stays whole when the window around it
// paints over its place, and the place is the outer window's again once it is taken out.
TEST_F(ScreenFixture, AnInnerWindowWithItsOwnScreenIsLeftAloneByItsParentsPainting) {
    auto *outer = new TestWindow(50, 50, 300, 200, 1);
    windows.Add(outer);
    auto *inner = new TestWindow(20, 20, 60, 40, 4, WOAF_OWN_SCREEN);
    outer->AddObject(inner);
    outer->Event(UI_EVENT(KIT_EVENT_REDISPLAY, 0, outer->region));
    EXPECT_EQ(GfxGetPixel(90, 90), 4);
    EXPECT_NE(inner->screenID, outer->screenID);
    // The outer window fills its whole inside, as the drawing does on every repaint.
    display.Rectangle(outer->screenID, outer->region, &inner->table[1].palette, 0, true);
    EXPECT_EQ(GfxGetPixel(90, 90), 4);
    EXPECT_EQ(GfxGetPixel(60, 60), 0);
    outer->SubtractObject(inner);
    display.Rectangle(outer->screenID, outer->region, &inner->table[1].palette, 0, true);
    EXPECT_EQ(GfxGetPixel(90, 90), 0);
    delete inner;
}

TEST_F(ScreenFixture, CloseTakesOffTheFrontWindowAndRepaintsBeneath) {
    auto *back = new TestWindow(50, 50, 200, 100, 1);
    auto *front = new TestWindow(100, 80, 100, 100, 4);
    windows.Add(back);
    windows.Add(front);
    EXPECT_EQ(GfxGetPixel(120, 100), 4);
    EXPECT_EQ(GfxGetPixel(60, 60), 1);
    EXPECT_EQ(windows.Front(), front);
    EXPECT_EQ(windows.Event(UI_EVENT(KIT_EVENT_CLOSE)), KIT_EVENT_CLOSE);
    EXPECT_EQ(windows.Index(front), -1); // and deleted
    EXPECT_EQ(GfxGetPixel(120, 100), 1); // what lay beneath is painted again
    EXPECT_EQ(GfxGetPixel(150, 170), 3); // the screen background where no window is
    EXPECT_EQ(windows.Front(), back);
}

TEST_F(ScreenFixture, TemporaryWindowGoesWhenANormalOneComesToTheFront) {
    auto *main = new TestWindow(0, 0, 640, 480, 1);
    windows.Add(main);
    auto *menu = new TestWindow(10, 10, 50, 50, 5, WOAF_TEMPORARY | WOAF_NO_DESTROY);
    windows.Add(menu);
    EXPECT_EQ(windows.Front(), menu);
    auto *temp2 = new TestWindow(30, 30, 50, 50, 6, WOAF_TEMPORARY);
    windows.Add(temp2); // another temporary one does not push the first away
    EXPECT_EQ(windows.Count(), 3);
    auto *dialog = new TestWindow(200, 200, 100, 100, 2);
    windows.Add(dialog);
    EXPECT_EQ(windows.Count(), 2);
    EXPECT_EQ(windows.Index(menu), -1);
    EXPECT_EQ(GfxGetPixel(15, 15), 1);
    delete menu; // kept alive by its flag
}

TEST_F(ScreenFixture, ModalWindowKeepsTheMouseAway) {
    auto *main = new TestWindow(0, 0, 640, 480, 1);
    windows.Add(main);
    auto *dialog = new TestWindow(200, 200, 100, 100, 2, WOAF_MODAL);
    windows.Add(dialog);
    UI_EVENT click(KIT_EVENT_MOUSE, M_LEFT_CHANGE | M_LEFT, UI_POSITION{10, 10});
    main->seen.clear();
    EXPECT_EQ(windows.Event(click), S_UNKNOWN);
    EXPECT_TRUE(main->seen.empty());
    EXPECT_EQ(windows.Front(), dialog);
    windows.Add(main); // nor can it be brought forward
    EXPECT_EQ(windows.Front(), dialog);
    UI_EVENT inside(KIT_EVENT_MOUSE, 0, UI_POSITION{250, 250});
    windows.Event(inside);
    EXPECT_FALSE(dialog->seen.empty());
    // Without the modal dialog a click brings the window under it to the front.
    windows.Event(UI_EVENT(KIT_EVENT_CLOSE));
    auto *other = new TestWindow(300, 300, 50, 50, 6);
    windows.Add(other);
    windows.Event(click);
    EXPECT_EQ(windows.Front(), main);
}

TEST_F(ScreenFixture, AddCentredPutsTheWindowInTheMiddle) {
    auto *w = new TestWindow(0, 0, 100, 50, 2);
    windows.AddCentred(w);
    EXPECT_EQ(w->region, (UI_REGION{270, 215, 369, 264}));
    EXPECT_EQ(GfxGetPixel(320, 240), 2);
}

TEST_F(ScreenFixture, CloseRequestAndTheExitFunction) {
    auto *w = new TestWindow(0, 0, 100, 100, 1);
    windows.Add(w);
    EXPECT_EQ(windows.Event(UI_EVENT(777)), 777); // to the front window
    windows.Event(UI_EVENT(KIT_EVENT_WINDOW_CLOSE_REQUEST));
    EXPECT_EQ(windows.Count(), 0);
    EXPECT_EQ(windows.Event(UI_EVENT(KIT_EVENT_EXIT_FUNCTION)), KIT_EVENT_EXIT); // no function: end
    static int asked;
    static EVENT_TYPE answer;
    asked = 0;
    windows.exitFunction = [](UI_DISPLAY *, UI_EVENT_MANAGER *, UI_WINDOW_MANAGER *) -> EVENT_TYPE {
        ++asked;
        return answer;
    };
    answer = 0;
    EXPECT_EQ(windows.Event(UI_EVENT(KIT_EVENT_EXIT_FUNCTION)), 0);
    answer = KIT_EVENT_EXIT;
    EXPECT_EQ(windows.Event(UI_EVENT(KIT_EVENT_EXIT_FUNCTION)), KIT_EVENT_EXIT);
    EXPECT_EQ(asked, 2);
}

TEST_F(ScreenFixture, RemovedWindowSendsDeinitialise) {
    auto *w = new TestWindow(0, 0, 100, 100, 1, WOAF_NO_DESTROY);
    windows.Add(w);
    windows.Subtract(w);
    ASSERT_FALSE(w->seen.empty());
    EXPECT_EQ(w->seen.back(), KIT_EVENT_DEINITIALISE);
    delete w;
}

// Records the pointer requests the window manager sends to the mouse.
class MouseStandIn : public UI_DEVICE {
public:
    MouseStandIn() : UI_DEVICE(E_MOUSE, EV_DEVICE_ON) {}
    EVENT_TYPE Event(const UI_EVENT &event) override {
        requests.push_back(event.type);
        return event.type;
    }
    void Poll() override {}
    std::vector<EVENT_TYPE> requests;
};

TEST_F(ScreenFixture, SaveUnderPutsBackWhatWasThere) {
    auto *mouse = new MouseStandIn;
    events.Add(mouse);
    GfxFillRectangle(0, 0, 639, 479, 9); // what the screen showed before
    auto *w = new TestWindow(100, 100, 50, 50, 4, WOAF_TEMPORARY | WOAF_NO_DESTROY);
    w->woStatus |= WOS_SAVE_UNDER;
    windows.Add(w);
    ASSERT_NE(w->savedUnder, nullptr);
    EXPECT_NE(w->woAdvancedFlags & WOAF_NO_SIZE, 0);
    EXPECT_EQ(mouse->requests.front(), POINTER_TRACK_IMAGE);
    EXPECT_EQ(GfxGetPixel(120, 120), 4);
    GfxPutPixel(120, 120, 11); // drawn meanwhile; the saved copy overwrites it
    windows.Subtract(w);
    EXPECT_EQ(GfxGetPixel(120, 120), 9);
    EXPECT_EQ(GfxGetPixel(100, 100), 9);
    EXPECT_EQ(w->savedUnder, nullptr);
    EXPECT_NE(w->woStatus & WOS_SAVE_UNDER, 0); // it asks again next time
    // Shown again, it saves again; moved, the old place shows what was there before it came.
    GfxFillRectangle(0, 0, 639, 479, 10);
    windows.Add(w);
    ASSERT_NE(w->savedUnder, nullptr);
    w->MoveOrSize(UI_REGION{300, 300, 349, 349});
    EXPECT_EQ(GfxGetPixel(120, 120), 10);
    EXPECT_EQ(GfxGetPixel(320, 320), 4);
    windows.Subtract(w);
    EXPECT_EQ(GfxGetPixel(320, 320), 10);
    // A window that is not temporary never saves.
    auto *normal = new TestWindow(100, 100, 50, 50, 4);
    normal->woStatus |= WOS_SAVE_UNDER;
    windows.Add(normal);
    EXPECT_EQ(normal->savedUnder, nullptr);
    delete w;
}

} // namespace

namespace {

// Mouse events from the screen's mouse state, as the program's mouse device makes them.
class ScriptMouse : public UI_DEVICE {
public:
    ScriptMouse() : UI_DEVICE(E_MOUSE, EV_DEVICE_ON) {}
    EVENT_TYPE Event(const UI_EVENT &event) override { return event.type; }
    void Poll() override {
        int16_t x, y;
        uint8_t buttons;
        CurrentScreen()->MouseState(x, y, buttons);
        if (x == lastX && y == lastY && buttons == lastButtons) return;
        RAW_CODE raw = RAW_CODE((((buttons ^ lastButtons) << 4) | buttons) << 8);
        eventManager->Put(UI_EVENT(KIT_EVENT_MOUSE, raw, UI_POSITION{x, y}));
        lastX = x, lastY = y, lastButtons = buttons;
    }
    int16_t lastX = -1, lastY = -1;
    uint8_t lastButtons = 0;
};

TEST(Window, DraggedByItsBorderWithAnOutlineInColourEleven) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("j8_kit_drag_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string shot = (dir / "drag.png").string();
    HeadlessScreen screen;
    SetCurrentScreen(&screen);
    {
        UI_DISPLAY display(4);
        UI_EVENT_MANAGER events(&display);
        events.Add(new ScriptMouse);
        UI_WINDOW_MANAGER windows(&display, &events);
        auto *w = new UIW_WINDOW(100, 100, 100, 100, WOF_BORDER);
        windows.Add(w);
        std::string error;
        ASSERT_TRUE(screen.AddScript(
            "down 100 150\nmove 150 170\nsnapshot " + shot + "\nup 150 170\n", &error));
        UI_EVENT e;
        ASSERT_EQ(events.Get(e, Q_NO_BLOCK), KIT_GET_OK);
        windows.Event(e); // the press starts the drag, which reads the rest itself
        EXPECT_EQ(w->region, (UI_REGION{150, 120, 249, 219}));
        EXPECT_EQ(kitXorPalette, &kitDefaultXorPalette);
        EXPECT_EQ(GfxGetPixel(120, 110), 3); // the old place shows the screen background
        EXPECT_EQ(GfxGetPixel(160, 130), 7); // the window at its new place
        EXPECT_EQ(GfxGetPixel(150, 120), 0); // its border, no outline left over
        int width, height;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(ReadPngRgb(shot, width, height, rgb, &error)) << error;
        // Mid-drag the outline lay on the untouched black screen by exclusive-or: colour 11.
        size_t at = (size_t(219) * 640 + 180) * 3;
        EXPECT_EQ(rgb[at], 85);
        EXPECT_EQ(rgb[at + 1], 255);
        EXPECT_EQ(rgb[at + 2], 255);
    }
    SetCurrentScreen(nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace
