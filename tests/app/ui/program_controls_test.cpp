// The program's own controls on the headless screen: loading through the object table, the
// paint of each, dragging a curve point by a scripted mouse run, the progress bar's growing and
// falling paints and the title's lamps.
#include "app/loader_tables.h"
#include "machine/shared_data.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "platform/screen/png.h"
#include "ui/mouse_device.h"
#include "ui/program_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// These tests load one resource window with the program's controls, let the window manager paint
// it on a headless screen and compare single pixels and control fields with computed values. The
// fixture builds the display, then the event manager, then the window manager, and takes them down
// in reverse. A test changes a control's fields and sends it an event to make it paint, or feeds
// mouse input through the queue. The electronics options, the help hook and the title pointer are
// global, so state can pass from one test to the next unless it is reset.
uint16_t lastHelp = 0;
// Installed as controlHelpPage by the lamp test, so that a request for help leaves its context
// number where the test can compare it.
void RecordHelp(uint16_t context) {
    lastHelp = context;
}

struct ProgramControls : ::testing::Test {
    HeadlessScreen screen;
    std::unique_ptr<UI_DISPLAY> display;
    std::unique_ptr<UI_EVENT_MANAGER> events;
    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    std::unique_ptr<ZIL_STORAGE> storage;
    // No test deletes this window: the window manager receives it in SetUp and takes it down.
    UIW_WINDOW *w = nullptr;
    uint8_t savedOptions = 0;

    void SetUp() override {
        SetCurrentScreen(&screen);
        // The tables have to be in place before the window is constructed below, because the
        // loader finds the program's own control classes through them.
        InstallLoaderTables();
        display = std::make_unique<UI_DISPLAY>(4);
        events = std::make_unique<UI_EVENT_MANAGER>(display.get());
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        storage = std::make_unique<ZIL_STORAGE>(path.c_str());
        savedOptions = sharedData.electronicsOptions;
        // Every test starts with the lamp option off; tests that need lamps switch it on
        // themselves, and TearDown restores the saved value.
        sharedData.electronicsOptions = 0;
        w = new UIW_WINDOW("KIT_PROGRAM_CONTROLS", storage.get());
        // A constructor cannot return an error, so a failed load shows only in this status bit.
        // The assertion keeps the test body from running on a half-loaded window.
        ASSERT_EQ(w->woStatus & WOS_READ_ERROR, 0) << w->loadError;
        // Adding the window also paints it, which is why several tests read pixels without sending
        // a redisplay first.
        windows->Add(w);
    }
    void TearDown() override {
        sharedData.electronicsOptions = savedOptions;
        controlHelpPage = nullptr;
        // The window manager was built on pointers to the other two, so it goes first. The screen
        // is detached last, before the fixture's own screen object is destroyed.
        windows.reset();
        events.reset();
        display.reset();
        SetCurrentScreen(nullptr);
    }
    // Finds a control by number and checks its class as well: the cast gives null for an object of
    // another type. The failure is only recorded, since an ASSERT cannot be used in a function
    // that returns a value, so callers may still receive null.
    template <class T> T *Control(uint16_t number) {
        auto *o = dynamic_cast<T *>(w->Get(number));
        EXPECT_NE(o, nullptr) << number;
        return o;
    }
    // Searches the window's support list by type and returns the first title found, or null if
    // there is none.
    MAIN_TITLE *Title() {
        for (UI_ELEMENT *e = w->support.First(); e; e = e->Next())
            if (auto *t = dynamic_cast<MAIN_TITLE *>(e)) return t;
        return nullptr;
    }
    // Empties the queue while listing it, so a second call straight after returns nothing.
    std::vector<EVENT_TYPE> Queued() {
        std::vector<EVENT_TYPE> out;
        UI_EVENT e;
        while (events->Get(e, Q_NO_BLOCK | Q_NO_POLL) == KIT_GET_OK)
            out.push_back(e.type);
        return out;
    }
};

TEST_F(ProgramControls, EveryControlLoadsThroughTheTableAsADisplayObject) {
    std::vector<UI_WINDOW_OBJECT *> all = {Control<SHOW_RAMPE>(71), Control<KENNLINIE>(72),
                                           Control<PREVIEW>(73),    Control<SHOW_BAR>(74),
                                           Control<LED>(75),        Title()};
    for (UI_WINDOW_OBJECT *o : all) {
        ASSERT_NE(o, nullptr);
        EXPECT_NE(o->woStatus & WOS_DISPLAY_OBJECT, 0) << o->searchID;
        EXPECT_EQ(o->woStatus & WOS_REDISPLAY, 0) << o->searchID << " painted";
    }
    EXPECT_EQ(ioStatusTitle, static_cast<IoStatusTitle *>(Title()));
    EXPECT_EQ(Control<LED>(75)->userFlags & LED::LED_ROUND, LED::LED_ROUND);
    EXPECT_EQ(Control<LED>(75)->colour, 8);
    // Closing the window has to withdraw the title's registration, or ioStatusTitle would keep
    // pointing at a title that is gone.
    windows->Close(w);
    w = nullptr;
    EXPECT_EQ(ioStatusTitle, nullptr);
}

TEST_F(ProgramControls, ANewCurveIsAStraightLineFromTenToAHundredPercent) {
    auto *curve = Control<KENNLINIE>(72);
    // The values run 10, 20 and so on up to 100. Each is a point's horizontal place in percent of
    // the plot's width, while its height follows from its index.
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(curve->values[i], 10.0f * float(i + 1)) << i;
    int step = (curve->plotBottom - curve->plotTop) / 10;
    EXPECT_EQ(curve->PointX(9), curve->plotRight);
    EXPECT_EQ(curve->PointY(0), curve->plotBottom - step);
    EXPECT_EQ(curve->PointX(0), curve->plotLeft + (curve->plotRight - curve->plotLeft) / 10);
    // The squares of the points in colour 14, the curve between them in colour 12, the axes in
    // colour 10.
    EXPECT_EQ(GfxGetPixel(curve->PointX(3) - 2, curve->PointY(3) - 2), 14);
    // Halfway between the points at 40 and 50 percent, clear of both squares, so only the
    // connecting line can colour this pixel.
    int midX = (curve->PointX(3) + curve->PointX(4)) / 2,
        midY = (curve->PointY(3) + curve->PointY(4)) / 2;
    EXPECT_EQ(GfxGetPixel(midX, midY), 12);
    EXPECT_EQ(GfxGetPixel(curve->plotLeft + 3, curve->plotBottom), 10);
    // The raised bevel on the outermost pixels, the face inside.
    EXPECT_EQ(GfxGetPixel(curve->region.left, curve->region.top), KIT_WHITE);
    EXPECT_EQ(GfxGetPixel(curve->region.right, curve->region.bottom), KIT_DARK_GREY);
    EXPECT_EQ(GfxGetPixel(curve->region.left + 2, curve->region.top + 2), KIT_LIGHT_GREY);
}

TEST_F(ProgramControls, ScriptedDragMovesAPointSidewaysToThePlotsLimits) {
    // This test needs a mouse device to turn the screen's script into events; the other tests hand
    // their mouse events over directly.
    events->Add(new UID_MOUSE);
    auto *curve = Control<KENNLINIE>(72);
    int width = curve->plotRight - curve->plotLeft;
    struct Case {
        const char *what;
        int point;
        int toX;       // where the pointer goes
        int expectedX; // where the point ends
        int stride;    // pixels per mouse step
    } cases[] = {
        {"within the plot", 4, 0, 0, 10},
        {"past the right end", 2, 630, curve->plotRight + 1, 10},
        // A move that would take the square off the plot is undone, so the point comes to
        // the edge only when the mouse goes there pixel by pixel.
        {"past the left end", 6, 5, curve->plotLeft - 2, 1},
    };
    // The first target depends on the loaded plot's width, so it is filled in here, a third of the
    // way across.
    cases[0].toX = cases[0].expectedX = curve->plotLeft + width / 3;
    for (const Case &c : cases) {
        int x = curve->PointX(c.point), y = curve->PointY(c.point);
        // Copied anew for each case, because points moved by earlier cases stay where they were
        // put.
        float before[10];
        std::copy(curve->values, curve->values + 10, before);
        // The press lands one pixel right of the centre, yet the point must end exactly at the
        // pointer: no grab offset is kept.
        std::string script = "down " + std::to_string(x + 1) + " " + std::to_string(y) + "\n";
        // The last move is cut short to land on the target. From 100 to 125 with a stride of 10
        // the script moves to 110, 120 and 125.
        for (int step = x; step != c.toX;) {
            step =
                c.toX > step ? std::min(step + c.stride, c.toX) : std::max(step - c.stride, c.toX);
            script += "move " + std::to_string(step) + " " + std::to_string(y) + "\n";
        }
        script += "up " + std::to_string(c.toX) + " " + std::to_string(y) + "\n";
        std::string error;
        ASSERT_TRUE(screen.AddScript(script, &error)) << error;
        std::vector<EVENT_TYPE> seen;
        UI_EVENT e;
        // The loop runs until the script is done and the queue is empty. The second Get only
        // peeks, leaving the event for the Get in the body.
        while (!screen.ScriptDone() || events->Get(e, Q_NO_BLOCK | Q_NO_DESTROY) == KIT_GET_OK) {
            if (events->Get(e, Q_NO_BLOCK) != KIT_GET_OK) continue;
            // The limit drops the mouse events and keeps the control's own message.
            if (e.type >= 10000) seen.push_back(e.type);
            windows->Event(e);
        }
        // The inverse of PointX: with a plot 200 pixels wide, a point 66 pixels from the left edge
        // has the value 33.
        float expected = float(c.expectedX - curve->plotLeft) * 100.0f / float(width);
        EXPECT_FLOAT_EQ(curve->values[c.point], expected) << c.what;
        // One message for the whole drag, not one for each move.
        EXPECT_EQ(seen, std::vector<EVENT_TYPE>{EV_SET_TEXT}) << c.what;
        for (int i = 0; i < 10; ++i)
            if (i != c.point) {
                // Compared exactly, without the tolerance used above, because an untouched value
                // must not have been recalculated.
                EXPECT_EQ(curve->values[i], before[i]) << c.what << " point " << i;
            }
        // The control was painted again with the point in its new place.
        EXPECT_EQ(GfxGetPixel(c.expectedX - 2, y - 2), 14) << c.what;
    }
    // The edge positions lie just outside the plot, so the values leave the range 0 to 100. With a
    // width of 200, one pixel past the right gives 100.5 and two past the left give -1.
    EXPECT_GT(curve->values[2], 100.0f);
    EXPECT_LT(curve->values[6], 0.0f);
}

TEST_F(ProgramControls, APressBesideEveryPointGoesNowhere) {
    auto *curve = Control<KENNLINIE>(72);
    // Level with the first point but 20 pixels to its right, where no square lies; the second
    // point sits a tenth of the plot higher.
    UI_POSITION p{int16_t(curve->PointX(0) + 20), int16_t(curve->PointY(0) + 1)};
    // Queued before the press is sent, because a drag reads the queue from inside the press's own
    // handling. A drag begun by mistake would find its end here and take this event away.
    events->Put(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE, p)); // would end a drag
    windows->Event(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE | M_LEFT, p));
    EXPECT_FLOAT_EQ(curve->values[0], 10.0f);
    EXPECT_EQ(Queued().size(), 1u) << "the release is still there: no drag took it";
}

TEST_F(ProgramControls, ProgressBarAddsWhileGrowingAndRepaintsWhenItFalls) {
    auto *bar = Control<SHOW_BAR>(74);
    UI_REGION area{int16_t(bar->region.left + 3), int16_t(bar->region.top + 3),
                   int16_t(bar->region.right - 3), int16_t(bar->region.bottom - 3)};
    int width = area.right - area.left;
    // The column a percentage reaches, with the fraction cut off. For a width of 150, 17 percent
    // is 25.5 and gives column 25.
    auto end = [&](int percent) { return area.left + int(width * percent / 100.0); };
    // A marker inside the bevel, which only a whole repaint covers.
    int markX = bar->region.left + 1, markY = bar->region.top + 2;
    GfxPutPixel(markX, markY, 5);
    bar->Event(ShowBarEvent(10));
    bar->Event(ShowBarEvent(20));
    EXPECT_EQ(GfxGetPixel(markX, markY), 5) << "growing only adds to the bar";
    // 17 percent lies between the later 15 and the present 20, so this pixel must be black now and
    // bare after the fall, while 14 percent stays black. The bottom row keeps clear of the text.
    EXPECT_EQ(GfxGetPixel(end(17), area.bottom), KIT_BLACK);
    bar->Event(ShowBarEvent(15));
    EXPECT_EQ(GfxGetPixel(markX, markY), KIT_LIGHT_GREY) << "falling repaints the whole bar";
    EXPECT_EQ(GfxGetPixel(end(17), area.bottom), KIT_LIGHT_GREY);
    EXPECT_EQ(GfxGetPixel(end(14), area.bottom), KIT_BLACK);
    // The sunk bevel: dark on top, light at the bottom.
    EXPECT_EQ(GfxGetPixel(bar->region.left + 4, bar->region.top), KIT_DARK_GREY);
    EXPECT_EQ(GfxGetPixel(bar->region.left + 4, bar->region.bottom), KIT_WHITE);
    // The percent is right-aligned in three places with its sign.
    struct Case {
        int16_t percent;
        const char *text;
    } cases[] = {{0, "  0%"}, {5, "  5%"}, {42, " 42%"}, {100, "100%"}};
    // The first case falls from 15 to 0 and the others grow, so the text is checked after both
    // kinds of paint.
    for (const Case &c : cases) {
        bar->Event(ShowBarEvent(c.percent));
        EXPECT_EQ(bar->ShownText(), c.text) << c.percent;
    }
    // At 0 percent nothing of the bar is left black outside the text.
    bar->Event(ShowBarEvent(0));
    EXPECT_EQ(GfxGetPixel(area.left, area.bottom), KIT_LIGHT_GREY);
}

TEST_F(ProgramControls, PictureFrameShowsThePictureOrACross) {
    auto *frame = Control<PREVIEW>(73);
    UI_REGION in{int16_t(frame->region.left + 1), int16_t(frame->region.top + 1),
                 int16_t(frame->region.right - 1), int16_t(frame->region.bottom - 1)};
    // With no picture the cross runs through all four inner corners; the pixel at 10, 3 lies off
    // both diagonals.
    EXPECT_EQ(GfxGetPixel(in.left, in.top), KIT_BLACK);
    EXPECT_EQ(GfxGetPixel(in.right, in.bottom), KIT_BLACK);
    EXPECT_EQ(GfxGetPixel(in.left, in.bottom), KIT_BLACK);
    EXPECT_EQ(GfxGetPixel(in.right, in.top), KIT_BLACK);
    EXPECT_EQ(GfxGetPixel(in.left + 10, in.top + 3), KIT_LIGHT_GREY);
    GfxImage *picture = GfxNewImage(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            picture->SetPixel(x, y, 5);
    frame->picture = picture;
    frame->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
    EXPECT_EQ(GfxGetPixel(in.left, in.top), 5);
    // A picture smaller than the frame is drawn unscaled from the inner top-left corner: 19, 9 is
    // its last pixel and 20, 10 the first beyond it.
    EXPECT_EQ(GfxGetPixel(in.left + 19, in.top + 9), 5);
    EXPECT_EQ(GfxGetPixel(in.left + 20, in.top + 10), KIT_LIGHT_GREY);
    EXPECT_EQ(GfxGetPixel(frame->region.left, frame->region.top), KIT_WHITE);
    // Taken out of the frame before it is freed, so the control never holds a dead image.
    frame->picture = nullptr;
    GfxFreeImage(picture);
}

TEST_F(ProgramControls, APictureLargerThanTheFrameIsShrunkToShowWhole) {
    // A drawing's stored preview is captured larger than the file dialog's frame: its far
    // corner must still show, not only its top-left part.
    auto *frame = Control<PREVIEW>(73);
    UI_REGION in{int16_t(frame->region.left + 1), int16_t(frame->region.top + 1),
                 int16_t(frame->region.right - 1), int16_t(frame->region.bottom - 1)};
    // At twice the frame's size, a picture that was merely cut off would show its top-left
    // quarter, which is all colour 5. Colours 12 and 14 can appear only if the whole picture is
    // scaled down.
    int w = in.Width() * 2, h = in.Height() * 2;
    GfxImage *picture = GfxNewImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture->SetPixel(x, y, x < w / 2 ? 5 : y < h / 2 ? 12 : 14);
    frame->picture = picture;
    frame->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
    EXPECT_EQ(GfxGetPixel(in.left, in.top), 5);
    EXPECT_EQ(GfxGetPixel(in.right - 1, in.top + 1), 12);
    EXPECT_EQ(GfxGetPixel(in.right - 1, in.bottom - 1), 14) << "the picture's far corner";
    EXPECT_EQ(GfxGetPixel(frame->region.left, frame->region.top), KIT_WHITE);
    frame->picture = nullptr;
    GfxFreeImage(picture);
}

TEST_F(ProgramControls, LampsShowTheirColourAndAskForHelpOnTheRightButton) {
    auto *round = Control<LED>(75);
    auto *square = Control<LED>(76);
    round->colour = 10;
    square->colour = 12;
    // Setting the colour field paints nothing by itself; the lamp shows it at its next redisplay.
    round->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
    square->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
    int cx = round->region.left + round->region.Width() / 2,
        cy = round->region.top + round->region.Height() / 2;
    EXPECT_EQ(GfxGetPixel(cx, cy), 10);
    // The circle does not reach the corner of its region, so the face shows there. The square lamp
    // has a black frame at that place and its colour starts one pixel further in.
    EXPECT_EQ(GfxGetPixel(round->region.left, round->region.top), KIT_LIGHT_GREY) << "round";
    EXPECT_EQ(GfxGetPixel(square->region.left, square->region.top), KIT_BLACK);
    EXPECT_EQ(GfxGetPixel(square->region.left + 1, square->region.top + 1), 12);
    controlHelpPage = RecordHelp;
    // The variable outlives a single test, so an earlier value must not pass for this result.
    lastHelp = 0;
    UI_POSITION p{int16_t(cx), int16_t(cy)};
    windows->Event(UI_EVENT(KIT_EVENT_MOUSE, M_RIGHT_CHANGE | M_RIGHT, p));
    EXPECT_EQ(lastHelp, 77);
}

TEST_F(ProgramControls, RampPaintsItsAxesAndCurveAndASmallOneDrawsNoCurve) {
    auto *ramp = Control<SHOW_RAMPE>(71);
    UI_REGION in{int16_t(ramp->region.left + 1), int16_t(ramp->region.top + 1),
                 int16_t(ramp->region.right - 1), int16_t(ramp->region.bottom - 1)};
    EXPECT_EQ(GfxGetPixel(in.right - 6, in.bottom - 5), 10) << "time axis";
    EXPECT_EQ(GfxGetPixel(in.left + 5, in.top + 6), 10) << "speed axis";
    // The grid is dotted: every other pixel of a line in colour 2, the face between them.
    EXPECT_EQ(GfxGetPixel(in.left + 15, in.top + 5 + 14), 2);
    EXPECT_EQ(GfxGetPixel(in.left + 15, in.top + 5 + 13), KIT_LIGHT_GREY);
    // The curve climbs to nearly the top at its right end.
    int w = in.Width() - 10, h = in.Height() - 10;
    int x = in.left + 5 + w - 1;
    // The curve is 1 - exp(-t / T) with T a fifth of the width, so it ends about five time
    // constants in. For w = 100 and h = 50 the exponent is -99 / 20, the factor 0.993 and the
    // height 49 pixels.
    int y = in.bottom - 5 - int((1.0 - std::exp(-double(w - 1) / (w / 5))) * h);
    EXPECT_EQ(GfxGetPixel(x, y), 12);
    EXPECT_LT(y, in.top + 8);
    // Inside 14 pixels there is no time scale: the ramp paints without a curve.
    auto *small = new SHOW_RAMPE(400, 300, 16, 16);
    w = 0;
    // The local w hides the fixture's window, hence this->. For the small ramp, 14 inner pixels
    // less 10 of margin leave 4, and 4 / 5 is 0 in whole numbers, so there is no time constant to
    // divide by.
    this->w->AddObject(small);
    small->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
    for (int px = small->region.left + 1; px < small->region.right; ++px)
        for (int py = small->region.top + 1; py < small->region.bottom; ++py)
            EXPECT_NE(GfxGetPixel(px, py), 12) << px << "," << py;
}

TEST_F(ProgramControls, TitleLampsFollowTheStateWordsOnlyWhileTheOptionIsOn) {
    MAIN_TITLE *title = Title();
    ASSERT_NE(title, nullptr);
    // The middle rows of the two lamp lines: the upper line shows outputWord, the lower one
    // inputWord.
    int upper = title->region.top + 3 + 3, lower = title->region.top + 10 + 3;
    // The option off: the title is a plain title and the words are never read.
    title->inputWord = 0x3FF;
    title->RedrawLamps();
    title->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
    // Still zero although ten input bits are set, which shows that neither call took the word
    // over.
    EXPECT_EQ(title->previousWord1, 0);
    EXPECT_EQ(GfxGetPixel(MAIN_TITLE::LampLeft(0) + 3, lower), KIT_BLUE);
    // The option on: a full paint shows every lamp.
    sharedData.electronicsOptions = ELE_SHOW_IO_LAMPS;
    // Bit n belongs to lamp n: 0x0001 lights lamp 0 in the lower line, 0x0200 is bit 9 and lights
    // lamp 9 in the upper.
    title->inputWord = 0x0001;
    title->outputWord = 0x0200;
    title->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
    EXPECT_EQ(GfxGetPixel(MAIN_TITLE::LampLeft(0) + 3, lower), 10);
    EXPECT_EQ(GfxGetPixel(MAIN_TITLE::LampLeft(1) + 3, lower), KIT_DARK_GREY);
    EXPECT_EQ(GfxGetPixel(MAIN_TITLE::LampLeft(9) + 3, upper), 12);
    EXPECT_EQ(GfxGetPixel(MAIN_TITLE::LampLeft(0) + 3, upper), KIT_DARK_GREY);
    EXPECT_EQ(GfxGetPixel(540, title->region.top), KIT_WHITE) << "the panel's raised bevel";
    // A full paint also records the word it showed; RedrawLamps later compares against it.
    EXPECT_EQ(title->previousWord1, 0x0001);
    // Groups of 2, 4 and 4.
    EXPECT_EQ(MAIN_TITLE::LampLeft(1) - MAIN_TITLE::LampLeft(0), 8);
    EXPECT_EQ(MAIN_TITLE::LampLeft(2) - MAIN_TITLE::LampLeft(1), 12);
    EXPECT_EQ(MAIN_TITLE::LampLeft(6) - MAIN_TITLE::LampLeft(5), 12);
    // The lamps' paint repaints only the lamps whose bit changed.
    GfxPutPixel(MAIN_TITLE::LampLeft(4) + 3, lower, 5);
    // From 0x0001 to 0x0003 only bit 1 changes, so lamp 1 is painted and the stray pixel on lamp 4
    // survives.
    title->inputWord = 0x0003;
    title->RedrawLamps();
    EXPECT_EQ(GfxGetPixel(MAIN_TITLE::LampLeft(1) + 3, lower), 10);
    EXPECT_EQ(GfxGetPixel(MAIN_TITLE::LampLeft(4) + 3, lower), 5) << "an unchanged lamp";
}

// Writes a picture for viewing and compares no stored image; apart from the write itself, only one
// lamp pixel is checked.
TEST_F(ProgramControls, SnapshotOfTheControls) {
    sharedData.electronicsOptions = ELE_SHOW_IO_LAMPS;
    // The two words hold alternating bits, 0, 2, 4, 6, 8 and 1, 3, 5, 7, 9, so each column has
    // exactly one lamp lit.
    Title()->inputWord = 0x0155;
    Title()->outputWord = 0x02AA;
    // 55 lies beyond the next point's 50, so the curve bends back on itself in the picture.
    Control<KENNLINIE>(72)->values[3] = 55.0f;
    // The size 11 admits ten characters and the terminating null; a longer label would be cut.
    std::snprintf(Control<KENNLINIE>(72)->xLabel, 11, "%s", "Temp");
    std::snprintf(Control<KENNLINIE>(72)->yLabel, 11, "%s", "Leistung");
    Control<LED>(75)->colour = 10;
    Control<LED>(76)->colour = 12;
    w->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
    Control<SHOW_BAR>(74)->Event(ShowBarEvent(30));
    Control<SHOW_BAR>(74)->Event(ShowBarEvent(64));
    std::filesystem::path dir = std::filesystem::path(J8_BINARY_DIR) / "snapshots";
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(WriteSurfacePng((dir / "program_controls.png").string(), *GfxScreen(), &error))
        << error;
    EXPECT_EQ(GfxGetPixel(MAIN_TITLE::LampLeft(0) + 3, Title()->region.top + 13), 10);
}

} // namespace
