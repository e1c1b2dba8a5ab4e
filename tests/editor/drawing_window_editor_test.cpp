// The drawing window with its editor's half: the events it takes from the machine and the grid
// dialog, and the blink of the picked pair that the device's switching ends.
#include <gtest/gtest.h>

#include "../view/view_fixture.h"
#include "document/cut_element.h"
#include "document/globals.h"
#include "document/settings.h"
#include "editor/editor_fixture.h"
#include "machine/jog.h"
#include "platform/gfx/draw.h"
#include "platform/kit/time.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/clock.h"
#include "ui/grid_dialog.h"
#include "view/view_flags.h"

namespace {

// The drawing window as the program builds it: the view's window with the editor's half.
class EditorHalf : public editor_test::WithEditor<view_test::ViewFixture> {};

} // namespace

TEST_F(EditorHalf, TheMachineAndTheGridDialogReachTheWindowWhileItExists) {
    ASSERT_NE(markerViewSource, nullptr);
    ASSERT_NE(drawingWindowEvent, nullptr);
    window->viewScale = 2.5f;
    window->viewOffsetX = -3;
    window->viewOffsetY = 4;
    const uint16_t saved = viewFlags;
    viewFlags = VIEW_MACHINE;
    MarkerView v{};
    ASSERT_TRUE(markerViewSource(v));
    EXPECT_EQ(v.scale, 2.5f);
    EXPECT_EQ(v.offsetX, -3.0f);
    EXPECT_EQ(v.offsetY, 4.0f);
    EXPECT_EQ(v.left, 100);
    EXPECT_EQ(v.top, 50);
    EXPECT_EQ(v.right, 499);
    EXPECT_EQ(v.bottom, 349);
    EXPECT_EQ(v.viewFlags, VIEW_MACHINE);
    viewFlags = saved;
    EXPECT_EQ(drawingWindowEvent(UI_EVENT(EV_DEVICE_OFF)), EV_DEVICE_OFF);
    EXPECT_EQ(window->state, EV_DEVICE_OFF);
    {
        // The grid dialog's refresh repaints the drawing area of the window on the screen.
        UI_WINDOW_MANAGER windows(display.get(), events.get());
        windows.Add(window);
        window->viewScale = 1;
        GfxPutPixel(300, 200, 4);
        EXPECT_EQ(drawingWindowEvent(UI_EVENT(CMD_REFRESH_VIEW)), CMD_REFRESH_VIEW);
        EXPECT_NE(GfxGetPixel(300, 200), 4);
        windows.Subtract(window);
    }
    delete window;
    window = nullptr;
    EXPECT_EQ(markerViewSource, nullptr);
    EXPECT_EQ(drawingWindowEvent, nullptr);
}

class PickedPairBlink : public EditorHalf {
protected:
    void SetUp() override {
        SetProgramClock(&clock);
        EditorHalf::SetUp();
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        windows->Add(window);
        savedDoubleClick = doubleClickTime;
        doubleClickTime = 50; // a blink every 25 hundredths
        element.AddPoint(10, 20);
        element.AddPoint(30, 40);
        // World (10, 20) lies at the pixel (100 + 10, 50 + 150 - 20) = (110, 180).
        window->viewScale = 1;
        window->viewOffsetX = 0;
        window->viewOffsetY = -150;
        pickedElementA = &element;
        pickedPointA = element.contour.First();
        pickedElementB = nullptr;
        pickedPointB = nullptr;
        window->toolWord = TW_KERF_POINT;
    }
    void TearDown() override {
        pickedElementA = nullptr;
        pickedPointA = nullptr;
        doubleClickTime = savedDoubleClick;
        windows->Subtract(window);
        // The window manager goes before the display it paints on.
        windows.reset();
        EditorHalf::TearDown();
        SetProgramClock(nullptr);
    }
    // The outline's corner and the square's centre.
    int Corner() { return GfxGetPixel(108, 178); }
    int Centre() { return GfxGetPixel(110, 180); }

    VirtualClock clock;
    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    CutElement element;
    uint16_t savedDoubleClick = 0;
};

TEST_F(PickedPairBlink, PickedPointBlinksWithHalfTheDoubleClickTime) {
    const int corner = Corner(), centre = Centre();
    window->Poll(); // no time has passed since the last blink
    EXPECT_EQ(Corner(), corner);
    clock.Advance(250); // exactly half the double-click time: not yet
    window->Poll();
    EXPECT_EQ(Corner(), corner);
    clock.Advance(10);
    window->Poll();
    EXPECT_NE(Corner(), corner);
    EXPECT_EQ(Centre(), centre); // an outline, not a filled square
    window->Poll();              // the blink just happened
    EXPECT_NE(Corner(), corner);
    clock.Advance(260);
    window->Poll();
    EXPECT_EQ(Corner(), corner); // two blinks restore the picture
}

TEST_F(PickedPairBlink, LeavingTheToolOrSwitchingTheDeviceOffStopsTheBlink) {
    const int corner = Corner();
    window->toolWord = TW_OBJECT;
    clock.Advance(300);
    window->Poll();
    EXPECT_EQ(Corner(), corner);
    window->toolWord = TW_KERF_POINT;
    window->Event(UI_EVENT(EV_DEVICE_OFF));
    clock.Advance(300);
    window->Poll();
    EXPECT_EQ(Corner(), corner);
    window->Event(UI_EVENT(EV_DEVICE_ON));
    window->Poll();
    EXPECT_NE(Corner(), corner);
}
