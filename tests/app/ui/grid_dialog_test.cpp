// The grid dialog run modally on the headless screen with the program's mouse and keyboard
// devices: scripted clicks and keys, then the grid values and the refresh the drawing window got.
#include "ui/grid_dialog.h"

#include "app/loader_tables.h"
#include "document/settings.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "support/screen_snapshot.h"
#include "ui/mouse_device.h"
#include "ui/run_modal.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The manager, the event queue and the display are built on one another, so TearDown releases them
// by hand in reverse order. storage is left to the fixture's own destruction, which comes after
// TearDown, so the resource file outlives the windows.
struct GridDialog : ::testing::Test {
    HeadlessScreen screen;
    SnapshotOnFailure snapshot;
    std::unique_ptr<UI_DISPLAY> display;
    std::unique_ptr<UI_EVENT_MANAGER> events;
    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    std::unique_ptr<ZIL_STORAGE> storage;
    // Holds the global handler while a test runs with none; TearDown puts it back so that later
    // tests find it unchanged.
    EVENT_TYPE (*savedDrawingWindowEvent)(const UI_EVENT &) = nullptr;

    void SetUp() override {
        // No drawing window takes the refreshes: they wait in the queue.
        savedDrawingWindowEvent = drawingWindowEvent;
        drawingWindowEvent = nullptr;
        SetCurrentScreen(&screen);
        display = std::make_unique<UI_DISPLAY>(4);
        events = std::make_unique<UI_EVENT_MANAGER>(display.get());
        events->Add(new UID_KEYBOARD);
        events->Add(new UID_MOUSE);
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
        // A failed assertion here ends SetUp and skips the test body, but googletest still runs
        // TearDown; resetting the pointers that are still null does no harm.
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is not built";
        storage = std::make_unique<ZIL_STORAGE>(path.c_str());
        InstallLoaderTables();
        // Throwing turns a dialog that still waits for input after the last scripted key into a
        // test failure instead of an endless loop.
        screen.exhausted = [] { throw std::runtime_error("script exhausted"); };
    }
    void TearDown() override {
        windows.reset();
        events.reset();
        display.reset();
        SetCurrentScreen(nullptr);
        drawingWindowEvent = savedDrawingWindowEvent;
    }
    // Aims at the middle of the control's region. The division drops the half: left 50 and right
    // 89 give x 69.
    static std::string ClickOn(const UI_WINDOW_OBJECT *o) {
        int x = (o->region.left + o->region.right) / 2, y = (o->region.top + o->region.bottom) / 2;
        return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
};

TEST_F(GridDialog, OpensAtItsPositionWithTheGridValues) {
    gridStepX = 2.5f;
    gridStepY = 0.0f;
    gridFlags = GRID_SNAP;
    // The low word 0x0032 is the left edge and the high word 0x0064 the top; 0x00280028 in the
    // next test is 40, 40 by the same rule.
    CONFIG_GITTER dialog(0x00640032, storage.get()); // x 50, y 100
    ASSERT_EQ(dialog.woStatus & WOS_READ_ERROR, 0) << dialog.loadError;
    EXPECT_EQ(dialog.relative.left, 50);
    EXPECT_EQ(dialog.relative.top, 100);
    EXPECT_EQ(dialog.relative.Width(), 280);
    EXPECT_EQ(dialog.relative.Height(), 180);
    // Both start away from the expected 2.5 and 0, so a field that writes nothing back fails the
    // test.
    float x = 0, y = 1;
    dialog.Get(GRID_FIELD_STEP_X)->Information(I_GET_VALUE, &x);
    dialog.Get(GRID_FIELD_STEP_Y)->Information(I_GET_VALUE, &y);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_EQ(dialog.Get(GRID_CHECK_SHOW)->woStatus & WOS_SELECTED, 0);
    EXPECT_NE(dialog.Get(GRID_CHECK_SNAP)->woStatus & WOS_SELECTED, 0);
}

TEST_F(GridDialog, OkTakesTheValuesAndRefreshesOnlyWhenTheViewChanges) {
    struct Case {
        const char *what;
        std::vector<uint16_t> clicks; // controls clicked before OK
        const char *typed;            // typed into the x step after selecting its text, or null
        bool ok;                      // OK, else Esc
        float stepX;
        uint16_t flags;
        size_t refreshes;
    };
    // Each row starts with steps of 1 and GRID_DRAW alone, so a click on the show box switches it
    // off: clicking show and snap leaves just GRID_SNAP. Snap by itself changes no picture and
    // asks for no refresh; two changes together still ask for one.
    const Case cases[] = {
        {"no change", {}, nullptr, true, 1.0f, GRID_DRAW, 0},
        {"snap only", {GRID_CHECK_SNAP}, nullptr, true, 1.0f, GRID_DRAW | GRID_SNAP, 0},
        {"show off", {GRID_CHECK_SHOW}, nullptr, true, 1.0f, 0, 1},
        {"show and snap", {GRID_CHECK_SHOW, GRID_CHECK_SNAP}, nullptr, true, 1.0f, GRID_SNAP, 1},
        {"a step", {}, "2.5", true, 2.5f, GRID_DRAW, 1},
        {"Esc leaves everything",
         {GRID_CHECK_SHOW, GRID_CHECK_SNAP},
         "7",
         false,
         1.0f,
         GRID_DRAW,
         0},
    };
    for (const Case &c : cases) {
        // The grid settings are globals that OK overwrites, so every row has to set them afresh.
        gridStepX = gridStepY = 1.0f;
        gridFlags = GRID_DRAW;
        auto *dialog = new CONFIG_GITTER(0x00280028, storage.get());
        dialog->woAdvancedFlags |= WOAF_MODAL;
        windows->Add(dialog);
        std::string script;
        for (uint16_t number : c.clicks)
            script += ClickOn(dialog->Get(number));
        // The six backspaces clear at most six characters, enough for the short step text. In the
        // Esc row the 7 has already been taken by the field through Tab, and the global step must
        // still stay 1.
        if (c.typed) {
            script += ClickOn(dialog->Get(GRID_FIELD_STEP_X));
            script += "key 0x4F00\n"; // End, then rub out what stands there
            for (int i = 0; i < 6; ++i)
                script += "key 0x0E08\n";
            script += std::string("type ") + c.typed + "\nkey 0x0F09\n"; // Tab takes it
        }
        script += c.ok ? ClickOn(dialog->Get(CMD_OK)) : "key 0x011B\n";
        std::string error;
        // The whole script is queued beforehand, because RunModal returns only once the dialog has
        // ended.
        ASSERT_TRUE(screen.AddScript(script, &error)) << error;
        int16_t result = RunModal(nullptr, dialog);
        EXPECT_EQ(result, c.ok ? 1 : 0) << c.what;
        EXPECT_FLOAT_EQ(gridStepX, c.stepX) << c.what;
        EXPECT_FLOAT_EQ(gridStepY, 1.0f) << c.what;
        EXPECT_EQ(gridFlags, c.flags) << c.what;
        // Without a drawing window the refresh is left in the queue for the main window.
        size_t refreshes = 0;
        UI_EVENT e;
        // Q_NO_BLOCK ends the loop when the queue is empty. Draining it also keeps one row's
        // refresh from being counted in the next.
        while (events->Get(e, Q_NO_BLOCK | Q_NO_POLL) == KIT_GET_OK)
            refreshes += e.type == CMD_REFRESH_VIEW;
        EXPECT_EQ(refreshes, c.refreshes) << c.what;
        // Input left over would mean that the dialog closed before the last scripted click or key.
        EXPECT_TRUE(screen.ScriptDone()) << c.what;
        EXPECT_EQ(windows->Front(), nullptr) << c.what;
    }
}

// A step between 0 and 0.01 mm is no grid: OK refuses it, shows the old step again and the
// dialog stays; 0 and 0.01 are taken.
TEST_F(GridDialog, OkRefusesAStepNoGridCanHave) {
    struct Case {
        float x, y;
        bool taken;
        float shownX = 0, shownY = 0; // the fields after a refusal: the old step where refused
    };
    // In the third row only x is refused: its field goes back to 1 while y still shows 2, yet
    // neither global step changes. Accepted rows leave the shown values at 0, as they are not
    // checked.
    const Case cases[] = {
        {1e-9f, 1.0f, false, 1.0f, 1.0f},
        {1.0f, 0.005f, false, 1.0f, 1.0f},
        {0.0099f, 2.0f, false, 1.0f, 2.0f},
        {0.0f, 0.01f, true},
        {1000.0f, 3.0f, true},
    };
    for (const Case &c : cases) {
        gridStepX = gridStepY = 1.0f;
        gridFlags = GRID_DRAW;
        auto *dialog = new CONFIG_GITTER(0, storage.get());
        windows->Add(dialog);
        dialog->Get(GRID_FIELD_STEP_X)->Information(I_SET_VALUE, const_cast<float *>(&c.x));
        dialog->Get(GRID_FIELD_STEP_Y)->Information(I_SET_VALUE, const_cast<float *>(&c.y));
        // The event goes straight to the dialog, not through a modal loop, so whatever OK queues
        // stays there to be examined.
        dialog->Event(UI_EVENT(CMD_OK));
        // to_string prints six decimals, so the step 1e-9 appears as 0.000000 in a failure
        // message.
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // Compared exactly, not approximately: an accepted step must pass through the field
        // without rounding.
        EXPECT_EQ(gridStepX, c.taken ? c.x : 1.0f);
        EXPECT_EQ(gridStepY, c.taken ? c.y : 1.0f);
        bool closing = false;
        UI_EVENT e;
        while (events->Get(e, Q_NO_BLOCK | Q_NO_POLL) == KIT_GET_OK)
            closing = closing || e.type == KIT_EVENT_CLOSE;
        EXPECT_EQ(closing, c.taken);
        if (!c.taken) {
            float x = 0, y = 0;
            dialog->Get(GRID_FIELD_STEP_X)->Information(I_GET_VALUE, &x);
            dialog->Get(GRID_FIELD_STEP_Y)->Information(I_GET_VALUE, &y);
            EXPECT_EQ(x, c.shownX);
            EXPECT_EQ(y, c.shownY);
        }
        // The loop above has swallowed any close event, so the dialog is still on the screen,
        // accepted or not, and has to be closed here.
        windows->Close(dialog);
    }
}

TEST_F(GridDialog, TheRefreshComesAfterTheClose) {
    gridFlags = 0;
    auto *dialog = new CONFIG_GITTER(0, storage.get());
    windows->Add(dialog);
    // Sets the box's status bit directly, without a click. Going from no flags to GRID_DRAW
    // changes the view, which is what makes OK queue a refresh.
    dialog->Get(GRID_CHECK_SHOW)->woStatus |= WOS_SELECTED;
    dialog->Event(UI_EVENT(CMD_OK));
    UI_EVENT first, second;
    // Both reads are assertions, so a missing event stops the test before the types are compared.
    ASSERT_EQ(events->Get(first, Q_NO_BLOCK | Q_NO_POLL), KIT_GET_OK);
    ASSERT_EQ(events->Get(second, Q_NO_BLOCK | Q_NO_POLL), KIT_GET_OK);
    EXPECT_EQ(first.type, KIT_EVENT_CLOSE);
    EXPECT_EQ(second.type, CMD_REFRESH_VIEW);
    EXPECT_EQ(gridFlags, GRID_DRAW);
    windows->Close(dialog);
}

} // namespace
