// The drawing window's event handling: the key table (nudges, zoom keys, letters), deleting by
// keyboard with its undo, the scroll bars both ways, the contour walk and the layer events.
#include "editor/gwin_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/selection.h"
#include "document/settings.h"
#include "document/temp_dir.h"
#include "document/undo.h"
#include "editor/drawing_editor.h"
#include "editor/gwin_commands.h"
#include "platform/kit/scroll_bar.h"
#include "view/painting.h"
#include "view/view_fixture.h"
#include "view/view_flags.h"

namespace {

// Builds an element on the heap from at least one point: the constructor takes the first and
// AddPoint the others. The list must not be empty, because begin() is dereferenced at once. With
// one point the loop adds nothing, which gives the single dot of the contour walk test.
CutElement *Polygon(std::initializer_list<std::pair<float, float>> points, bool closed) {
    auto it = points.begin();
    CutElement *e = new CutElement(it->first, it->second, 2);
    for (++it; it != points.end(); ++it)
        e->AddPoint(it->first, it->second);
    // A contour is closed by repeating its first point. The pentagon is therefore built from six
    // positions, yet the delete test below still expects a PointCount() of 5.
    if (closed) e->AddPoint(points.begin()->first, points.begin()->second);
    e->Close();
    e->RecalcBox();
    return e;
}

UI_EVENT Key(RAW_CODE raw, RAW_CODE modifiers = 0) {
    UI_EVENT e(KIT_EVENT_KEY);
    e.rawCode = raw;
    e.modifiers = modifiers;
    return e;
}

// Each test starts with a closed pentagon around the origin and an open line from (20, 0) to (30,
// 0), both in elementList and neither selected. The undo and redo buffers work on files in the
// fixture's own temporary directory.
class Events : public view_test::ViewFixture {
public:
    void SetUp() override {
        ViewFixture::SetUp();
        InstallDrawingEditor(); // the window's events go to the editor's half
        // Both buffers are opened before Reset(), which clears them.
        undoBuffer.Open(dir.File("undo.tmp").c_str());
        redoBuffer.Open(dir.File("redo.tmp").c_str());
        Reset();
        // viewFlags is global, so its value is kept before it is zeroed and put back in
        // TearDown().
        savedFlags = viewFlags;
        viewFlags = 0;
        // The three steps differ by a factor of ten, so a key that used the wrong one would show
        // as a wrong distance: 0.1 with Shift, 1 with Ctrl, 10 for the Alt rows.
        nudgeStepShift = 0.1f;
        nudgeStepCtrl = 1.0f;
        nudgeStep = 10.0f;
        pentagon = Polygon({{0, 0}, {10, 0}, {12, 6}, {5, 10}, {-2, 6}}, true);
        line = Polygon({{20, 0}, {30, 0}}, false);
        elementList.Add(pentagon);
        elementList.Add(line);
        elementList.RecalcBox();
    }
    // Reset() runs while the buffers are still open. The files are closed and deleted here, before
    // the member dir is destroyed along with the fixture.
    void TearDown() override {
        Reset();
        viewFlags = savedFlags;
        menuLockMask = 0;
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
        ViewFixture::TearDown();
    }
    // The selection goes first, so that it does not refer to objects the list has already dropped.
    // After this call the pointers pentagon and line must not be used until they are set again.
    void Reset() {
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        undoBuffer.Clear();
        redoBuffer.Clear();
        screen.beeps.clear();
    }
    TempDir dir;
    uint16_t savedFlags = 0;
    CutElement *pentagon = nullptr, *line = nullptr;
};

TEST_F(Events, NudgeKeysMoveTheSelectionByTheirStep) {
    struct Case {
        const char *name;
        RAW_CODE raw, modifiers;
        float dx, dy;
    };
    const Case cases[] = {
        {"Shift+grey up", 0x48E0, 0x01, 0, 0.1f}, {"Shift+grey down", 0x50E0, 0x02, 0, -0.1f},
        {"Ctrl+grey left", 0x73E0, 0x04, -1, 0},  {"Ctrl+grey right", 0x74E0, 0x04, 1, 0},
        {"Ctrl+grey up", 0x8DE0, 0x04, 0, 1},     {"Alt+right", 0x9D00, 0x08, 10, 0},
        {"Alt+down", 0xA000, 0x08, 0, -10},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        selection.Clear(0);
        selection.Add(line);
        // The start is read anew for each row, because the line keeps the moves of the rows before
        // it: after Alt+right it begins at x = 30, no longer at 20.
        const float x = line->contour.First()->x, y = line->contour.First()->y;
        const int16_t steps = undoBuffer.StepCount();
        EXPECT_EQ(window->Event(Key(k.raw, k.modifiers)), 0);
        EXPECT_NEAR(line->contour.First()->x - x, k.dx, 1e-5);
        EXPECT_NEAR(line->contour.First()->y - y, k.dy, 1e-5);
        // The buffer is not cleared between rows, so the count is compared with the one taken
        // before the key: one key, one undo step.
        EXPECT_EQ(undoBuffer.StepCount(), steps + 1);
    }
}

TEST_F(Events, NudgeDoesNothingLockedIn3DOrWithoutSelection) {
    struct Case {
        const char *name;
        uint16_t lock, view;
        bool select;
    };
    // Each row sets up one obstacle and leaves the other two out, so a failure points at a single
    // condition.
    const Case cases[] = {
        {"edit lock", MENU_LOCK_EDIT, 0, true},
        {"3-D view", 0, VIEW_3D, true},
        {"empty selection", 0, 0, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        menuLockMask = k.lock;
        viewFlags = k.view;
        selection.Clear(0);
        if (k.select) selection.Add(line);
        window->Event(Key(0x9D00));
        EXPECT_FLOAT_EQ(line->contour.First()->x, 20);
        EXPECT_EQ(undoBuffer.StepCount(), 0);
    }
}

TEST_F(Events, KeysOfTheWindowAndKeysLeftToTheMainWindow) {
    // The plus key doubles the scale and the minus key halves it: 2 becomes 4, then 2 again.
    window->viewScale = 2;
    EXPECT_EQ(window->Event(Key(0x4E2B)), 0); // keypad +
    EXPECT_FLOAT_EQ(window->viewScale, 4);
    EXPECT_EQ(window->Event(Key(0x0C2D)), 0); // -
    EXPECT_FLOAT_EQ(window->viewScale, 2);
    EXPECT_EQ(window->Event(Key(0x1970)), 0); // lower-case p
    EXPECT_TRUE(viewFlags & VIEW_POINTS);
    EXPECT_EQ(window->Event(Key(0x1950)), 0); // P
    EXPECT_FALSE(viewFlags & VIEW_POINTS);
    // The fixture does not save this global, so the test keeps the value itself and restores it
    // after the toggle.
    const int16_t numbers = pointNumbersShown;
    EXPECT_EQ(window->Event(Key(0x316E)), 0); // n
    EXPECT_NE(pointNumbersShown, numbers);
    pointNumbersShown = numbers;
    // Grey up nudges when Shift is held, but here it comes without a modifier and has to be passed
    // on with EV_NOT_TAKEN.
    for (RAW_CODE key : {0x2D78, 0x011B, 0x3B00, 0x48E0}) { // x, Esc, F1, grey up alone
        SCOPED_TRACE(key);
        EXPECT_EQ(window->Event(Key(key)), EV_NOT_TAKEN);
    }
}

TEST_F(Events, FitLettersResetTheZoomHistory) {
    for (RAW_CODE key : {0x1E61, 0x1F73, 0x326D, 0x3062}) { // a s m b
        SCOPED_TRACE(key);
        // Set again for every key, so that the zero below is the work of that key and not of an
        // earlier one.
        window->viewStackTop = 3;
        EXPECT_EQ(window->Event(Key(key)), 0);
        EXPECT_EQ(window->viewStackTop, 0);
    }
}

TEST_F(Events, GreyDeleteRemovesObjectsAsOneUndoStep) {
    selection.Add(pentagon);
    selection.Add(line);
    window->toolWord = TW_OBJECT;
    EXPECT_EQ(window->Event(Key(0x53E0)), 0);
    EXPECT_EQ(elementList.Count(), 0);
    EXPECT_EQ(selection.Count(), 0);
    ASSERT_EQ(undoBuffer.StepCount(), 1);
    // Deleting whole objects gives type 12 here and in the next test, where deleting single points
    // gives 19.
    EXPECT_EQ(undoBuffer.Last()->type, 12);
    window->Information(CMD_UNDO, nullptr);
    EXPECT_EQ(elementList.Count(), 2);
}

TEST_F(Events, GreyDeleteInTheDrawingToolDeletesPoints) {
    struct Case {
        const char *name;
        std::vector<int> selected;
        int pointsAfter;  // -1: the object is gone
        int16_t undoType; // 0: no step
        bool beeps;
    };
    // A closed contour must keep three points. Two of five leaves 3 and is done; three of five
    // would leave 2, so the key beeps and records nothing; selecting all five takes the whole
    // object away instead of being refused.
    const Case cases[] = {
        {"two of five", {1, 3}, 3, 19, false},
        {"three of five would leave two", {0, 1, 2}, 5, 0, true},
        {"every point deletes the object", {0, 1, 2, 3, 4}, -1, 12, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Clears the beeps and undo steps of the previous row as well, since both are checked
        // below as absolute values.
        Reset();
        pentagon = Polygon({{0, 0}, {10, 0}, {12, 6}, {5, 10}, {-2, 6}}, true);
        elementList.Add(pentagon);
        for (int i : k.selected)
            pentagon->contour.Get(i)->flags |= PF_SELECTED;
        selection.Add(pentagon);
        window->toolWord = TW_DRAW;
        // The id is noted before the key, as the pointer may no longer be valid after the
        // deletion. The object is looked up by id again after the undo.
        const uint32_t id = pentagon->id;
        EXPECT_EQ(window->Event(Key(0x53E0)), 0);
        EXPECT_EQ(!screen.beeps.empty(), k.beeps);
        CutObject *o = elementList.FindById(id);
        if (k.pointsAfter < 0) {
            EXPECT_EQ(o, nullptr);
        } else {
            ASSERT_NE(o, nullptr);
            auto *e = static_cast<Element *>(o);
            EXPECT_EQ(e->PointCount(), k.pointsAfter);
            EXPECT_TRUE(e->IsClosed());
        }
        if (k.undoType) {
            ASSERT_EQ(undoBuffer.StepCount(), 1);
            EXPECT_EQ(undoBuffer.Last()->type, k.undoType);
            window->Information(CMD_UNDO, nullptr);
            auto *back = static_cast<Element *>(elementList.FindById(id));
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->PointCount(), 5);
        } else {
            EXPECT_EQ(undoBuffer.StepCount(), 0);
        }
    }
}

TEST_F(Events, GreyDeleteIsLeftAloneByOtherToolsAndUnderTheLock) {
    selection.Add(line);
    window->toolWord = TW_POINT;
    EXPECT_EQ(window->Event(Key(0x53E0)), EV_NOT_TAKEN);
    // The previous test shows this key deleting with TW_OBJECT, so here the lock alone accounts
    // for the refusal.
    window->toolWord = TW_OBJECT;
    menuLockMask = MENU_LOCK_EDIT;
    EXPECT_EQ(window->Event(Key(0x53E0)), EV_NOT_TAKEN);
    EXPECT_EQ(elementList.Count(), 2);
}

TEST_F(Events, ScrollBarsFollowTheViewAndMoveIt) {
    // The window's own bars, the support objects its resource gives it.
    UIW_SCROLL_BAR *vertical = nullptr, *horizontal = nullptr;
    for (UI_ELEMENT *e = window->support.First(); e; e = e->Next())
        if (auto *bar = dynamic_cast<UIW_SCROLL_BAR *>(e))
            (bar->Vertical() ? vertical : horizontal) = bar;
    // The rest of the test dereferences both bars, so it stops here if either was not found.
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    elementList.Clear();
    window->viewScale = 2;
    window->viewOffsetX = 0;
    window->viewOffsetY = 0;
    window->Event(UI_EVENT(CMD_ZOOM_BACK));
    const UI_REGION &a = window->drawArea;
    const float left = window->ScreenToWorldX(a.left), right = window->ScreenToWorldX(a.right);
    // The bar works in world units: showing is the visible width, current the centre of the view
    // and delta a tenth of the width. A view from 0 to 200 mm would give 200, 100 and 20.
    EXPECT_NEAR(horizontal->info.showing, right - left, 1e-4);
    EXPECT_NEAR(horizontal->info.current, (left + right) / 2, 1e-4);
    EXPECT_LE(horizontal->info.minimum, left);
    EXPECT_GE(horizontal->info.maximum, right);
    EXPECT_NEAR(horizontal->info.delta, (right - left) / 10, 1e-4);
    // A tracking event that did not move the bar changes nothing.
    window->Event(UI_EVENT(-304, vertical));
    EXPECT_FLOAT_EQ(window->viewOffsetY, 0);
    // Moving the horizontal bar's centre by 5 mm moves the view by 5 mm.
    horizontal->info.current += 5;
    window->Event(UI_EVENT(KIT_EVENT_HSCROLL, horizontal));
    // The signs are opposite: the bar's centre goes up by 5, the offset goes down by 5, and the
    // left edge then shows a world x that is 5 higher.
    EXPECT_NEAR(window->viewOffsetX, -5, 1e-4);
    EXPECT_NEAR(window->ScreenToWorldX(a.left), left + 5, 1e-3);
}

TEST_F(Events, ContourWalkOfOnePointShowsItAndComesBack) {
    CutElement *dot = Polygon({{40, 40}}, false);
    elementList.Add(dot);
    selection.Add(dot);
    window->viewScale = 1;
    window->viewOffsetX = 3;
    window->viewOffsetY = -4;
    // Time is read from the screen's clock, which tells how long the walk lasted. A single point
    // has no segment to follow, so the start pause is the whole walk, and both offsets must return
    // to their old values.
    const int64_t start = screen.TheClock().NowMs();
    EXPECT_EQ(window->Event(Key(0x2500, 0x04)), 0);
    EXPECT_EQ(screen.TheClock().NowMs() - start, kWalkStartMs);
    EXPECT_FLOAT_EQ(window->viewOffsetX, 3);
    EXPECT_FLOAT_EQ(window->viewOffsetY, -4);
}

TEST_F(Events, ContourWalkStepsAlongAndEscStaysWhereItStopped) {
    selection.Add(line); // 10 mm long: with 20 px at 4 px/mm one step is 5 mm
    window->viewScale = 4;
    window->viewOffsetX = 3;
    const int64_t start = screen.TheClock().NowMs();
    window->Event(Key(0x2500, 0x04));
    // One step inside the segment (the second would land on its end).
    EXPECT_EQ(screen.TheClock().NowMs() - start, kWalkStartMs + kWalkStepMs);
    EXPECT_FLOAT_EQ(window->viewOffsetX, 3);
    // Esc before the first step: the view stays centred on the start point.
    screen.PushKey(0x011B);
    window->Event(Key(0x2500, 0x04));
    const float halfWidth = float((window->drawArea.right - window->drawArea.left + 1) / 2);
    // Half the window width in pixels, divided by the scale of 4, is the half width in mm;
    // subtracting the line's start x of 20 puts that point in the middle. A 400 pixel wide area
    // would give 200 / 4 - 20 = 30.
    EXPECT_FLOAT_EQ(window->viewOffsetX, halfWidth / 4 - 20);
}

TEST_F(Events, LayerEventsClearTheSelectionOnlyForAKnownLayer) {
    selection.Add(line);
    UI_EVENT unknown(EV_LAYER_SELECTED);
    unknown.rawCode = 77;
    window->Event(unknown);
    EXPECT_EQ(selection.Count(), 1);
    UI_EVENT side(EV_LAYER_SELECTED);
    side.rawCode = RAW_CODE(-1);
    window->Event(side);
    EXPECT_EQ(selection.Count(), 1);
    // The known layer comes last, because it empties the selection that the two checks above rely
    // on.
    UI_EVENT known(EV_LAYER_SELECTED);
    known.rawCode = 2;
    window->Event(known);
    EXPECT_EQ(selection.Count(), 0);
}

// The window's state holds the code of the last device event. Off is sent first, so that On has a
// change to make.
TEST_F(Events, DeviceStatesSwitchThePoll) {
    window->Event(UI_EVENT(EV_DEVICE_OFF));
    EXPECT_EQ(window->state, EV_DEVICE_OFF);
    window->Event(UI_EVENT(EV_DEVICE_ON));
    EXPECT_EQ(window->state, EV_DEVICE_ON);
}

} // namespace
