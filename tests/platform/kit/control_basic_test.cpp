// The basic controls of a dialog, loaded from the resource file and worked by mouse and
// keyboard on the headless screen: fields with ranges and decimals, check boxes, an option
// group, a list of 50 items with its scroll bar, push buttons, the tab order, and a snapshot of
// the demo dialog.
#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"
#include "platform/kit/bars.h"
#include "platform/kit/button.h"
#include "platform/kit/combo_box.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/frame.h"
#include "platform/kit/geometry.h"
#include "platform/kit/group.h"
#include "platform/kit/hz_list.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/loader.h"
#include "platform/kit/menu.h"
#include "platform/kit/more_fields.h"
#include "platform/kit/notebook.h"
#include "platform/kit/prompt.h"
#include "platform/kit/spin_control.h"
#include "platform/kit/storage.h"
#include "platform/kit/vt_list.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "platform/screen/png.h"
#include "support/kit_classes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What user functions were called with.
struct Call {
    // Borrowed from the dialog, so good for comparing as long as that window lives.
    UI_WINDOW_OBJECT *object;
    // The code handed over as the third argument, not the type of the event.
    EVENT_TYPE code;
};
// Global because a user function is a plain function and gets no pointer to the test. SetUp
// empties it, and tests empty it again just before the step they watch.
std::vector<Call> calls;
// Stands in for a program's user function: it notes who reported and with which code, in order,
// and returns the code unchanged.
EVENT_TYPE Record(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    calls.push_back({object, ccode});
    return ccode;
}

// The high byte is the key's scan code, the low byte its character: Enter is 0x1C with 0x0D, the
// cursor keys have character 0. Tab and Shift+Tab share scan code 0x0F and differ in the
// character.
constexpr RAW_CODE tabKey = 0x0F09, shiftTabKey = 0x0F00, enterKey = 0x1C0D, spaceKey = 0x3920;
constexpr RAW_CODE backspaceKey = 0x0E08, homeKey = 0x4700, endKey = 0x4F00, downKey = 0x5000;
constexpr RAW_CODE pageDownKey = 0x5100;

// Sets up the whole kit on a headless screen for each test. No event loop runs: Key and Click hand
// events straight to the window manager, which has worked them off when the call returns, and
// whatever the controls send in answer waits in the event queue until Queued takes it out.
struct Controls : ::testing::Test {
    HeadlessScreen screen;
    std::unique_ptr<UI_DISPLAY> display;
    std::unique_ptr<UI_EVENT_MANAGER> events;
    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    std::unique_ptr<ZIL_STORAGE> storage;
    // Not owned: a window added to the manager belongs to it and goes with it, unless it is
    // flagged to be kept.
    UIW_WINDOW *dialog = nullptr;

    void SetUp() override {
        // The screen has to be current before the display is made, since the display draws on it.
        SetCurrentScreen(&screen);
        // Gives the screen of 640 by 480 that the pixel and region checks count on.
        display = std::make_unique<UI_DISPLAY>(4);
        events = std::make_unique<UI_EVENT_MANAGER>(display.get());
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
        // A fatal failure in SetUp skips the test body, so a resource file that was not built
        // shows as this one message and not as a crash on a null control.
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is not built";
        storage = std::make_unique<ZIL_STORAGE>(path.c_str());
        calls.clear();
    }
    void TearDown() override {
        // Taken down in the reverse order of building, because the window manager holds pointers
        // to the event manager and the display, and the event manager one to the display. The
        // screen is withdrawn last, before the member itself ends.
        windows.reset();
        events.reset();
        display.reset();
        SetCurrentScreen(nullptr);
    }
    // Builds a window from the resource of that name and puts it in front. A failed load shows in
    // the status bit and loadError rather than as an exception. The check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    UIW_WINDOW *Open(const char *name) {
        auto *w = new UIW_WINDOW(name, storage.get(), nullptr, kitClassTable, nullptr);
        EXPECT_EQ(w->woStatus & WOS_READ_ERROR, 0) << w->loadError;
        windows->Add(w);
        return w;
    }
    // Bypasses the queue, so the effect of a key can be checked in the next statement.
    void Key(RAW_CODE code) {
        UI_EVENT e(KIT_EVENT_KEY, code);
        // Shift+Tab needs the shift state as well as its own code.
        if (code == shiftTabKey) e.modifiers = S_LEFT_SHIFT;
        windows->Event(e);
    }
    void Type(const std::string &text) {
        // The point and the minus get their real scan codes; other characters share scan code
        // 0x02, since the fields go by the character in the low byte. '4' becomes 0x0234. The cast
        // to uint8_t keeps a character above 127 from spreading its sign into the high byte.
        for (char c : text)
            Key(RAW_CODE(c == '.' ? 0x342E : c == '-' ? 0x0C2D : (0x0200 | uint8_t(c))));
    }
    void Click(int x, int y) {
        // A press carries the change flag and the button, the release the change flag alone. Both
        // happen at the same point, so a button counts it as a full click.
        windows->Event(
            UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE | M_LEFT, UI_POSITION{int16_t(x), int16_t(y)}));
        windows->Event(
            UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE, UI_POSITION{int16_t(x), int16_t(y)}));
    }
    void Click(UI_WINDOW_OBJECT *o) {
        // Aims at the middle of the region, so for a window with children the child lying there
        // gets the click.
        Click((o->region.left + o->region.right) / 2, (o->region.top + o->region.bottom) / 2);
    }
    // The events the controls put into the queue.
    std::vector<EVENT_TYPE> Queued() {
        std::vector<EVENT_TYPE> out;
        UI_EVENT e;
        // Takes events until the queue is empty; without Q_NO_BLOCK the last Get would wait for
        // input. Tests also call this just to throw earlier events away before the step they
        // check.
        while (events->Get(e, Q_NO_BLOCK | Q_NO_POLL) == KIT_GET_OK)
            out.push_back(e.type);
        return out;
    }
    UI_WINDOW_OBJECT *Focused(UIW_WINDOW *w) {
        // Follows the current object from window to window down to the control that has the focus.
        // Lists and spin controls are windows too, but the walk stops at them, so that tests see
        // the number of the control and not of an item or inner field. Without a current object
        // the result is null.
        for (UI_WINDOW_OBJECT *o = w->Current(); o;) {
            auto *inner = dynamic_cast<UIW_WINDOW *>(o);
            if (!inner || !inner->Current() || o->IsA(ID_VT_LIST) || o->IsA(ID_SPIN_CONTROL))
                return o;
            o = inner->Current();
        }
        return nullptr;
    }
};

// The casts check that the class table made the right class for each number in the resource, not
// just that some object is there.
TEST_F(Controls, DemoDialogLoadsWithItsFrameAsSupportObjects) {
    dialog = Open("CONTROLS_DEMO");
    EXPECT_EQ(dialog->support.Count(), 3); // border, system button, title
    EXPECT_NE(dynamic_cast<UIW_STRING *>(dialog->Get(10)), nullptr);
    EXPECT_NE(dynamic_cast<UIW_INTEGER *>(dialog->Get(11)), nullptr);
    EXPECT_NE(dynamic_cast<UIW_REAL *>(dialog->Get(12)), nullptr);
    EXPECT_NE(dynamic_cast<UIW_GROUP *>(dialog->Get(30)), nullptr);
    auto *list = dynamic_cast<UIW_VT_LIST *>(dialog->Get(40));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 50);
    // The children sit below the title and inside the border.
    UI_REGION client = dialog->ClientRegion();
    EXPECT_EQ(client.left, dialog->region.left + UIW_BORDER::width);
    // The title is the last support object, so the inside of the window begins right below it.
    auto *title = static_cast<UI_WINDOW_OBJECT *>(dialog->support.Last());
    EXPECT_EQ(client.top, title->region.bottom + 1);
    // Positions in the resource count from the inside of the window, here 14 pixels below its top.
    EXPECT_EQ(dialog->Get(10)->region.top, client.top + 14);
    EXPECT_EQ(static_cast<UIW_REAL *>(dialog->Get(12))->text, "12.50"); // two decimals
    EXPECT_NE(dialog->Get(21)->woStatus & WOS_SELECTED, 0);
}

// A group repainted for a part of its region (a pop-up closed over it) leaves the children
// outside that part as they were: it paints its face only where it paints its children.
TEST_F(Controls, AGroupRepaintedInPartKeepsItsOtherChildren) {
    dialog = Open("CONTROLS_DEMO");
    auto *group = static_cast<UIW_GROUP *>(dialog->Get(30));
    UI_WINDOW_OBJECT *above = dialog->Get(31), *below = dialog->Get(33);
    // The test needs two buttons whose rows do not overlap; otherwise repainting the lower one
    // could rightly touch the upper.
    ASSERT_LT(above->region.bottom, below->region.top);
    auto pixels = [&] {
        std::vector<int> out;
        for (int y = above->region.top; y <= above->region.bottom; ++y)
            for (int x = above->region.left; x <= above->region.right; ++x)
                out.push_back(GfxGetPixel(x, y));
        return out;
    };
    const std::vector<int> before = pixels();
    // If all pixels had one colour the button would not be visible, and the comparison at the end
    // would prove nothing.
    ASSERT_NE(std::count(before.begin(), before.end(), before.front()), int(before.size()))
        << "the button above is not drawn";
    // The event carries the lower button's region as the part to repaint.
    group->DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY, 0, below->region), KIT_EVENT_REDISPLAY);
    EXPECT_EQ(pixels(), before);
}

// The group itself, number 30, is no stop of its own: Tab goes through its buttons 31 to 33 one by
// one.
TEST_F(Controls, TabAndShiftTabWalkTheControlsAndEnterTheGroup) {
    dialog = Open("CONTROLS_DEMO");
    // No control has the focus at first, so the first Tab lands on 10; the last entry shows the
    // step round from the Cancel end to the start.
    const uint16_t order[] = {10, 11, 12, 20, 21, 31, 32, 33, 40, 10001, 10002, 10};
    for (uint16_t number : order) {
        Key(tabKey);
        ASSERT_NE(Focused(dialog), nullptr);
        EXPECT_EQ(Focused(dialog)->numberID, number) << "Tab towards control " << number;
        EXPECT_TRUE(KitHasFocus(Focused(dialog))) << number;
    }
    // The walk forward ended on 10, so the first step back goes round to 10002.
    const uint16_t back[] = {10002, 10001, 40, 33, 32, 31, 21, 20, 12, 11, 10, 10002};
    for (uint16_t number : back) {
        Key(shiftTabKey);
        EXPECT_EQ(Focused(dialog)->numberID, number) << "Shift-Tab towards control " << number;
    }
    // A greyed control is passed over; a click gives the focus directly.
    dialog->Get(11)->woFlags |= WOF_NON_SELECTABLE;
    // A click sets a known starting point; from 10 the next Tab would reach 11 if that were not
    // greyed.
    Click(dialog->Get(10));
    Key(tabKey);
    EXPECT_EQ(Focused(dialog)->numberID, 12);
    Click(dialog->Get(32));
    EXPECT_EQ(Focused(dialog)->numberID, 32);
    // Control 12 had the focus until the click, so this shows that it was taken away there.
    EXPECT_FALSE(KitHasFocus(dialog->Get(12)));
}

TEST_F(Controls, NumberFieldsCheckRangesAndReportToTheirUserFunction) {
    dialog = Open("CONTROLS_DEMO");
    auto *count = static_cast<UIW_INTEGER *>(dialog->Get(11));
    auto *width = static_cast<UIW_REAL *>(dialog->Get(12));
    count->userFunction = Record;
    width->userFunction = Record;
    // The rows build on one another: a refused entry brings back the value the last accepted row
    // left, which is why 150, 0 and "4a" all show 42. The range of the count runs from 1 to 99,
    // both ends allowed.
    struct Case {
        const char *what;
        UIW_STRING *field;
        const char *typed;
        bool accepted;
        const char *shown;
    } cases[] = {
        {"integer inside the range", count, "42", true, "42"},
        {"integer above the range", count, "150", false, "42"},
        {"integer below the range", count, "0", false, "42"},
        {"integer that is no number", count, "4a", false, "42"},
        {"integer at the top of the range", count, "99", true, "99"},
        {"real with the decimals of the field", width, "2.5", true, "2.50"},
        {"real with a decimal comma", width, "7,25", true, "7.25"},
        {"real below the range", width, "0.25", false, "7.25"},
        {"real at the bottom of the range", width, "0.5", true, "0.50"},
    };
    for (const Case &c : cases) {
        Click(c.field);
        // A click places the cursor without marking the text, so the old text has to be removed by
        // hand; eight Backspaces are more than any text here is long.
        Key(endKey);
        for (size_t i = 0; i < 8; ++i)
            Key(backspaceKey);
        Type(c.typed);
        // Counted after the typing, so that only a beep caused by Enter makes a difference.
        size_t beeps = screen.beeps.size();
        calls.clear();
        Key(enterKey);
        EXPECT_EQ(c.field->text, c.shown) << c.what;
        // A refused value beeps once and does not reach the user function; an accepted one is
        // silent and reports once.
        EXPECT_EQ(screen.beeps.size(), beeps + (c.accepted ? 0 : 1)) << c.what;
        if (c.accepted) {
            ASSERT_EQ(calls.size(), 1u) << c.what;
            EXPECT_EQ(calls[0].code, KIT_EVENT_SELECT) << c.what;
        } else {
            EXPECT_TRUE(calls.empty()) << c.what;
        }
    }
    int16_t v = 0;
    // Information writes through the pointer it is given, so the variable must have the field's
    // own type: int16_t here, float for the decimal field.
    count->Information(I_GET_VALUE, &v);
    EXPECT_EQ(v, 99);
    float f = 0;
    width->Information(I_GET_VALUE, &f);
    EXPECT_FLOAT_EQ(f, 0.5f);
    // Leaving a field checks it and reports -13; a refused value comes back.
    Click(count);
    // The 7 joins the 99 already there, and wherever the cursor stands the three digits are above
    // the range, so leaving restores 99.
    Type("7");
    calls.clear();
    Key(tabKey);
    EXPECT_EQ(count->text, "99");
    // The single call is the one for losing the focus; the refused value sends no select.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].object, count);
    EXPECT_EQ(calls[0].code, KIT_EVENT_NON_CURRENT);
    // Spin steps stay inside the range and report 26 and 27.
    calls.clear();
    int32_t step = 5;
    count->Information(I_INCREMENT_VALUE, &step);
    // 99 + 5 would leave the range, so the value stays at its top, yet the step up is still
    // reported.
    EXPECT_EQ(count->value, 99);
    count->Information(I_DECREMENT_VALUE, &step);
    EXPECT_EQ(count->value, 94);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].code, L_VALUE_STEPPED_UP);
    EXPECT_EQ(calls[1].code, L_VALUE_STEPPED_DOWN);
    width->Information(I_INCREMENT_VALUE, &step); // in units of the last decimal
    // The step is still 5 and the field has two decimals, so 0.50 grows by 5 * 0.01.
    EXPECT_EQ(width->text, "0.55");
    float set = 3.14159f;
    width->Information(I_SET_VALUE, &set);
    // A value set from outside is shown with the field's two decimals, so 3.14159 is cut down to
    // 3.14.
    EXPECT_EQ(width->text, "3.14");
}

// Each step works on the text left by the one before, so the order of the keys is part of the
// test.
TEST_F(Controls, StringFieldEditsAtTheCursorUpToItsLength) {
    dialog = Open("CONTROLS_DEMO");
    auto *name = static_cast<UIW_STRING *>(dialog->Get(10));
    Click(name);
    Key(homeKey);
    Type("X");
    EXPECT_EQ(name->text, "XBlock 1");
    Key(0x5300); // Delete
    // Typing moved the cursor behind the X, so Delete takes the B that follows.
    EXPECT_EQ(name->text, "Xlock 1");
    Key(endKey);
    Key(backspaceKey);
    // Backspace takes the 1 before the cursor and leaves the blank, which counts towards the
    // length.
    EXPECT_EQ(name->text, "Xlock ");
    size_t beeps = screen.beeps.size();
    // Six characters stand already and 17 are typed. That would be 23, so the field stops at 20
    // and beeps for the rest.
    Type("abcdefghijklmnopq"); // 20 characters at most
    EXPECT_EQ(name->text.size(), 20u);
    EXPECT_GT(screen.beeps.size(), beeps);
    std::string got;
    name->Information(I_GET_VALUE, &got);
    EXPECT_EQ(got, name->text);
}

// Goes through the three kinds of button in turn: a check box toggles, an option button clears its
// neighbours, a push button sends its number as an event.
TEST_F(Controls, CheckBoxesOptionButtonsAndPushButtons) {
    dialog = Open("CONTROLS_DEMO");
    UI_WINDOW_OBJECT *heat = dialog->Get(20), *a = dialog->Get(31), *b = dialog->Get(32),
                     *both = dialog->Get(33);
    Click(heat);
    EXPECT_NE(heat->woStatus & WOS_SELECTED, 0);
    // The click left the focus on the check box, so Space acts on it and takes the mark off again.
    Key(spaceKey);
    EXPECT_EQ(heat->woStatus & WOS_SELECTED, 0);
    Click(b);
    EXPECT_NE(b->woStatus & WOS_SELECTED, 0);
    // One button of a group is chosen at a time, so choosing b leaves a without the mark.
    EXPECT_EQ(a->woStatus & WOS_SELECTED, 0);
    Key(downKey); // the arrow keys move inside the group
    EXPECT_EQ(Focused(dialog), both);
    // The arrow moved the focus; Space then chooses the button it stands on and releases b.
    Key(spaceKey);
    EXPECT_NE(both->woStatus & WOS_SELECTED, 0);
    EXPECT_EQ(b->woStatus & WOS_SELECTED, 0);
    EXPECT_EQ(static_cast<UIW_GROUP *>(dialog->Get(30))->Selected(), both);
    // Throws away what was queued up to here, so the checks below see the OK button alone.
    Queued();
    // A press that leaves the button before the release does nothing.
    UI_WINDOW_OBJECT *ok = dialog->Get(10001);
    windows->Event(
        UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE | M_LEFT,
                 UI_POSITION{int16_t(ok->region.left + 3), int16_t(ok->region.top + 3)}));
    // The button is held but the change flag is missing, so this is a move and neither a press nor
    // a release.
    windows->Event(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT, UI_POSITION{0, 0}));
    EXPECT_TRUE(Queued().empty());
    Click(ok);
    // The event a push button sends has the button's own number as its type.
    EXPECT_EQ(Queued(), std::vector<EVENT_TYPE>{10001});
    Key(enterKey); // Enter on the focused button presses it
    EXPECT_EQ(Queued(), std::vector<EVENT_TYPE>{10001});
    // A greyed button neither checks nor sends.
    heat->woFlags |= WOF_NON_SELECTABLE;
    Click(heat);
    EXPECT_EQ(heat->woStatus & WOS_SELECTED, 0);
}

TEST_F(Controls, ListOfFiftyItemsScrollsByKeysAndScrollBar) {
    dialog = Open("CONTROLS_DEMO");
    auto *list = static_cast<UIW_VT_LIST *>(dialog->Get(40));
    // The number of lines follows from the height of the list, so the expected positions are
    // worked out from it. The two checks make sure that the list holds more than it shows and can
    // scroll.
    int lines = list->VisibleLines();
    ASSERT_GT(lines, 5);
    ASSERT_LT(lines, 50);
    Click(list->First());
    EXPECT_EQ(list->CurrentIndex(), 0);
    Key(pageDownKey);
    // A page down moves the current item by the number of visible lines, from 0 to the first item
    // below the view. Scrolling by one line is enough to show it, hence topItem 1.
    EXPECT_EQ(list->CurrentIndex(), lines);
    EXPECT_EQ(list->topItem, 1);
    Key(endKey);
    EXPECT_EQ(list->CurrentIndex(), 49);
    // At the end the last item stands on the last line, so the view starts that many lines before
    // 50.
    EXPECT_EQ(list->topItem, 50 - lines);
    EXPECT_NE(list->Current()->woStatus & WOS_SELECTED, 0);
    // The texts count from 1, the indexes from 0.
    EXPECT_EQ(list->Current()->text, "Ebene 50");
    Key(homeKey);
    EXPECT_EQ(list->topItem, 0);
    // The scroll bar's down arrow moves one line, the trough a page; the bar shows the values.
    UI_REGION bar = list->scrollBar.region;
    // Two pixels above the lower end lies inside the down arrow.
    Click((bar.left + bar.right) / 2, bar.bottom - 2);
    EXPECT_EQ(list->topItem, 1);
    // The arrow is as high as the bar is wide, so this point is just above it, in the trough below
    // the thumb.
    Click((bar.left + bar.right) / 2, bar.bottom - bar.Width() - 3);
    // A page by the trough is one line less than the view, so one line stays in sight: from 1 to 1
    // + lines - 1.
    EXPECT_EQ(list->topItem, 1 + lines - 1);
    // The bar's range is that of the first visible line, so its maximum is 50 - lines and not 49.
    EXPECT_EQ(list->scrollBar.info.maximum, 50 - lines);
    EXPECT_EQ(list->scrollBar.info.showing, lines);
    // A click on a line chooses that item; Enter reports it.
    list->userFunction = Record;
    Click(list->ItemArea().left + 5, list->ItemArea().top + 5);
    EXPECT_EQ(list->CurrentIndex(), list->topItem);
    Key(enterKey);
    // One call for the click and Enter together, so choosing by a click alone reports nothing.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, KIT_EVENT_SELECT);
}

TEST_F(Controls, ScrollBarKeepsItsSixValuesAndDragsTheThumb) {
    // Built without a resource. The bar belongs to the window and the window to the manager, so
    // the test deletes neither.
    auto *window = new UIW_WINDOW(100, 100, 200, 200, 0);
    auto *bar = new UIW_SCROLL_BAR(180, 0, 16, 190, 0);
    window->AddObject(bar);
    windows->Add(window);
    EXPECT_TRUE(bar->Vertical());
    // In order: minimum, maximum, current, showing, delta and page. The current value of 80 lies
    // above the maximum on purpose.
    UI_SCROLL_INFORMATION info{-50, 50, 80, 20, 2, 10};
    bar->Event(UI_EVENT(KIT_EVENT_VSCROLL_SET, &info));
    EXPECT_EQ(bar->info.current, 50); // kept in its range
    EXPECT_EQ(bar->info.showing, 20);
    EXPECT_EQ(bar->info.page, 10);
    UI_REGION thumb = bar->Thumb();
    // At the maximum the thumb rests on the lower arrow, a square as high as the bar is wide.
    EXPECT_EQ(thumb.bottom, bar->region.bottom - bar->region.Width());
    // Drag the thumb to the top.
    int x = (thumb.left + thumb.right) / 2;
    windows->Event(
        UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE | M_LEFT, UI_POSITION{int16_t(x), thumb.top}));
    // The drag goes up to the very top of the bar, further than the thumb can follow past the
    // upper arrow; the value stops at the minimum.
    windows->Event(
        UI_EVENT(KIT_EVENT_MOUSE, M_LEFT, UI_POSITION{int16_t(x), int16_t(bar->region.top)}));
    windows->Event(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE,
                            UI_POSITION{int16_t(x), int16_t(bar->region.top)}));
    EXPECT_EQ(bar->info.current, -50);
    // Reading gives back the full set of values, not just the current one.
    UI_SCROLL_INFORMATION got;
    bar->Information(I_GET_VALUE, &got);
    EXPECT_EQ(got.minimum, -50);
    EXPECT_EQ(got.delta, 2);
}

// A scroll bar as a support object takes its strip of the window's edge, so that the window's
// inside lies beside it; an upward bar has its thumb at the top at the maximum, and its upper
// arrow and upper trough raise the value.
TEST_F(Controls, ScrollBarsAsSupportObjectsAndCountingUpward) {
    auto *window = new UIW_WINDOW(100, 100, 200, 150, WOF_BORDER);
    auto *vertical = new UIW_SCROLL_BAR(0, 0, 16, 1, SBF_SUPPORT | SBF_VERTICAL | SBF_UPWARD);
    // As a support object a bar is placed by the window; of the numbers given, its thickness
    // matters, 16 and 12.
    auto *horizontal = new UIW_SCROLL_BAR(0, 0, 1, 12, SBF_SUPPORT | SBF_HORIZONTAL);
    window->AddObject(vertical);
    window->AddObject(horizontal);
    windows->Add(window);
    EXPECT_EQ(window->support.Count(), 2);
    // The window covers 100 to 299 across and 100 to 249 down, and the border leaves 101 to 298
    // and 101 to 248. The vertical bar came first and takes the 16 columns from 283. The
    // horizontal bar takes the 12 rows from 237 and ends at 282 beside it, which leaves 101 to 282
    // and 101 to 236 for the inside.
    EXPECT_EQ(vertical->region, (UI_REGION{283, 101, 298, 248}));
    EXPECT_EQ(horizontal->region, (UI_REGION{101, 237, 282, 248}));
    EXPECT_EQ(window->ClientRegion(), (UI_REGION{101, 101, 282, 236}));

    UI_SCROLL_INFORMATION info{0, 100, 100, 20, 5, 30};
    vertical->Event(UI_EVENT(KIT_EVENT_VSCROLL_SET, &info));
    // The value is at its maximum, so the thumb of an upward bar sits right below the 16 pixels of
    // the upper arrow.
    EXPECT_EQ(vertical->Thumb().top, vertical->region.top + 16);
    // A column inside the vertical bar, which runs from 283 to 298.
    const int16_t x = 290;
    // Each row starts from the value of the one before: 100 - 5 = 95, back up by 5 to 100, then a
    // page of 30 down to 70. Twenty pixels from the bottom is past the arrow and so in the trough.
    struct Step {
        int16_t y;
        double current;
    } steps[] = {
        {int16_t(vertical->region.bottom - 2), 95},  // the lower arrow lowers by the step
        {int16_t(vertical->region.top + 2), 100},    // the upper arrow raises it again
        {int16_t(vertical->region.bottom - 20), 70}, // the trough below the thumb: a page down
    };
    for (const Step &step : steps) {
        windows->Event(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE | M_LEFT, UI_POSITION{x, step.y}));
        windows->Event(UI_EVENT(KIT_EVENT_MOUSE, M_LEFT_CHANGE, UI_POSITION{x, step.y}));
        EXPECT_EQ(vertical->info.current, step.current) << step.y;
    }
}

// A range needs a number on both sides of the two dots, and the low one must not be above the high
// one. Single points and minus signs belong to the numbers, as "-2.5..-1" shows.
TEST(ControlRange, ParsesLowAndHighBounds) {
    struct Case {
        const char *text;
        bool ok;
        double low, high;
    } cases[] = {
        {"1..99", true, 1, 99},       {"-10..10", true, -10, 10}, {"0.5..250", true, 0.5, 250},
        {"-2.5..-1", true, -2.5, -1}, {"5..1", false, 0, 0},      {"10", false, 0, 0},
        {"a..b", false, 0, 0},        {"1..", false, 0, 0},
    };
    for (const Case &c : cases) {
        KitRange r;
        EXPECT_EQ(KitParseRange(c.text, r), c.ok) << c.text;
        // For a refused text the bounds in the table are fillers and are not compared.
        if (c.ok) {
            EXPECT_TRUE(r.present) << c.text;
            EXPECT_EQ(r.low, c.low) << c.text;
            EXPECT_EQ(r.high, c.high) << c.text;
        }
    }
}

TEST_F(Controls, ScriptedKeyboardRunFillsTheDialog) {
    // The keyboard device feeds the script's keys into the event queue, and the manager owns it.
    // Unlike in the other tests, the keys take the way they take in a running program.
    events->Add(new UID_KEYBOARD);
    dialog = Open("CONTROLS_DEMO");
    std::string error;
    // Two Tabs reach the count, End ends the marking, Backspace removes the 5 and a 3 is typed.
    // Two more Tabs lead past the decimal field to the check box 20, where Space checks it. Six
    // further Tabs go over 21, 31, 32, 33 and 40 to the OK button, which Enter presses.
    ASSERT_TRUE(screen.AddScript("key 0x0F09\nkey 0x0F09\nkey 0x4F00\nkey 0x0E08\ntype 3\n"
                                 "key 0x0F09\nkey 0x0F09\nkey 0x3920\nkey 0x0F09\nkey 0x0F09\n"
                                 "key 0x0F09\nkey 0x0F09\nkey 0x0F09\nkey 0x0F09\nkey 0x1C0D\n",
                                 &error))
        << error;
    std::vector<EVENT_TYPE> commands;
    UI_EVENT e;
    // The end of the script is not enough, as events may still wait; Q_NO_DESTROY looks at the
    // next one without taking it out.
    while (!screen.ScriptDone() || events->Get(e, Q_NO_BLOCK | Q_NO_DESTROY) == KIT_GET_OK) {
        // An empty queue in the middle of the script means that its next key has not come in yet,
        // so the loop asks again.
        if (events->Get(e, Q_NO_BLOCK) != KIT_GET_OK) continue;
        // Numbers from 10000 up are what push buttons send. They are noted and still handed on to
        // the windows like any other event.
        if (e.type >= 10000) commands.push_back(e.type);
        windows->Event(e);
    }
    EXPECT_EQ(static_cast<UIW_INTEGER *>(dialog->Get(11))->value, 3);
    EXPECT_NE(dialog->Get(20)->woStatus & WOS_SELECTED, 0);
    EXPECT_EQ(commands, std::vector<EVENT_TYPE>{10001});
}

// The picture is written for viewing and not compared; the test itself rests on the pixel probes
// further down.
TEST_F(Controls, SnapshotOfTheDemoDialog) {
    dialog = Open("CONTROLS_DEMO");
    Key(tabKey); // the name field has the focus
    Click(dialog->Get(32));
    // Chooses a line of the list and puts the focus there, from where one Tab leads to the OK
    // button.
    Click(dialog->Get(40)->region.left + 20, dialog->Get(40)->region.top + 40);
    Key(tabKey); // on to the OK button
    std::filesystem::path dir = std::filesystem::path(J8_BINARY_DIR) / "snapshots";
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(WriteSurfacePng((dir / "controls_demo.png").string(), *GfxScreen(), &error))
        << error;
    EXPECT_EQ(GfxScreenWidth(), 640);
    EXPECT_EQ(GfxScreenHeight(), 480);
    // Pixels at computed points: the blue title, the grey face, the white field with its sunk
    // bevel, the raised OK button.
    auto *title = static_cast<UI_WINDOW_OBJECT *>(dialog->support.Last());
    EXPECT_EQ(GfxGetPixel(title->region.left + 3, title->region.top + 1), KIT_BLUE);
    UI_REGION client = dialog->ClientRegion();
    EXPECT_EQ(GfxGetPixel(client.left + 2, client.bottom - 2), KIT_LIGHT_GREY);
    UI_REGION name = dialog->Get(10)->region;
    // Dark at the upper left and white at the lower right make the field look sunk; the button
    // below has it the other way round, inside the black frame of the focus.
    EXPECT_EQ(GfxGetPixel(name.left, name.top), KIT_DARK_GREY);
    EXPECT_EQ(GfxGetPixel(name.right, name.bottom), KIT_WHITE);
    EXPECT_EQ(GfxGetPixel(name.right - 3, name.top + 3), KIT_WHITE);
    UI_REGION ok = dialog->Get(10001)->region;
    EXPECT_EQ(GfxGetPixel(ok.left, ok.top), KIT_BLACK); // the frame of the focused button
    EXPECT_EQ(GfxGetPixel(ok.left + 1, ok.top + 1), KIT_WHITE);
    EXPECT_EQ(GfxGetPixel(ok.right - 1, ok.bottom - 1), KIT_BLACK);
}

// The frame: menu bar, tool bar and status bar.

constexpr RAW_CODE altD = 0x2000, altA = 0x1E00, escKey = 0x011B, rightKey = 0x4D00;

TEST_F(Controls, FrameLaysOutItsBarsAndFollowsASize) {
    dialog = Open("CONTROLS_FRAME");
    EXPECT_EQ(dialog->support.Count(), 8);
    UI_WINDOW_OBJECT *menuBar = nullptr, *toolBar = nullptr, *statusBar = nullptr;
    // The bars are support objects, so they are looked up by class in that list.
    for (UI_ELEMENT *e = dialog->support.First(); e; e = e->Next()) {
        auto *o = static_cast<UI_WINDOW_OBJECT *>(e);
        if (o->IsA(ID_PULL_DOWN_MENU)) menuBar = o;
        if (o->IsA(ID_TOOL_BAR)) toolBar = o;
        if (o->IsA(ID_STATUS_BAR)) statusBar = o;
    }
    ASSERT_TRUE(menuBar && toolBar && statusBar);
    UI_REGION client = dialog->ClientRegion();
    // From top to bottom the bars and the inside follow without a gap: menu bar, tool bar, inside,
    // status bar.
    EXPECT_EQ(toolBar->region.top, menuBar->region.bottom + 1);
    EXPECT_EQ(client.top, toolBar->region.bottom + 1);
    EXPECT_EQ(client.bottom, statusBar->region.top - 1);
    EXPECT_EQ(statusBar->region.bottom, dialog->region.bottom - UIW_BORDER::width);
    // Tool-bar buttons stand side by side.
    UI_WINDOW_OBJECT *tool1 = dialog->Get(930), *tool2 = dialog->Get(931);
    ASSERT_TRUE(tool1 && tool2);
    // Regions include their last pixel, so a left edge at right + 3 means two free columns between
    // the buttons.
    EXPECT_EQ(tool2->region.left, tool1->region.right + 3);
    EXPECT_EQ(dialog->Get(950)->region.top, client.top + 20);
    // Sized smaller, the bars and the field follow.
    dialog->MoveOrSize(UI_REGION{10, 10, 409, 309});
    EXPECT_EQ(statusBar->region.bottom, 309 - UIW_BORDER::width);
    EXPECT_EQ(statusBar->region.right, 409 - UIW_BORDER::width);
    EXPECT_EQ(menuBar->region.right, 409 - UIW_BORDER::width);
    // The field keeps its distance of 20 from the inside of the window, and the text in the status
    // bar moves along with its bar.
    EXPECT_EQ(dialog->Get(950)->region.top, dialog->ClientRegion().top + 20);
    EXPECT_EQ(dialog->Get(940)->region.top, statusBar->region.top + 4);
}

// A menu is a window of its own that lies in front while it is open. It takes keys first, and
// choosing closes it and puts the item's value into the event queue.
TEST_F(Controls, MenusOpenByHotKeyAndMouseAndSendTheirValues) {
    dialog = Open("CONTROLS_FRAME");
    auto *file = dynamic_cast<UIW_PULL_DOWN_ITEM *>(dialog->Get(900));
    auto *view = dynamic_cast<UIW_PULL_DOWN_ITEM *>(dialog->Get(910));
    ASSERT_TRUE(file && view);
    ASSERT_NE(dialog->Get(904), nullptr); // items are found in the window by number
    EXPECT_EQ(dialog->Get("MENU_GRID"), dialog->Get(911));
    // Opening the window may leave events behind; from here on the queue holds the menus' values
    // alone.
    Queued();
    // Alt+D drops the file menu below its item; the arrows pass over the greyed item and the
    // separator; Enter chooses.
    Key(altD);
    ASSERT_TRUE(file->menu.Shown());
    // In front of the dialog the menu gets the following arrow keys and Enter.
    EXPECT_EQ(windows->Front(), &file->menu);
    EXPECT_EQ(file->menu.region.top, file->region.bottom + 2);
    EXPECT_EQ(file->menu.Current(), dialog->Get(901));
    Key(downKey);
    Key(downKey);
    // Two steps lead from 901 to 904, because what cannot be chosen is no stop.
    EXPECT_EQ(file->menu.Current(), dialog->Get(904));
    Key(enterKey);
    EXPECT_FALSE(file->menu.Shown());
    EXPECT_EQ(Queued(), std::vector<EVENT_TYPE>{10104});
    // A letter chooses in an open menu; Esc closes without a value.
    Key(altD);
    Key(0x1F73); // 's': greyed, nothing
    // A greyed item's letter neither chooses nor closes, so the menu is still open for the next
    // key.
    EXPECT_TRUE(file->menu.Shown());
    Key(0x3166); // 'f' of "Öffnen"
    EXPECT_EQ(Queued(), std::vector<EVENT_TYPE>{10102});
    Key(altD);
    Key(escKey);
    EXPECT_FALSE(file->menu.Shown());
    EXPECT_TRUE(Queued().empty());
    // Right goes to the next menu; a check item toggles before it sends.
    Key(altD);
    Key(rightKey);
    // Moving to the neighbouring menu closes the first one, so one menu is open at a time.
    EXPECT_FALSE(file->menu.Shown());
    ASSERT_TRUE(view->menu.Shown());
    UI_WINDOW_OBJECT *grid = dialog->Get(911);
    Click(grid);
    EXPECT_NE(grid->woStatus & WOS_SELECTED, 0);
    EXPECT_EQ(Queued(), std::vector<EVENT_TYPE>{10111});
    // By mouse: a press on the bar item opens its menu; a menu without items sends directly.
    Click(view);
    ASSERT_TRUE(view->menu.Shown());
    Click(dialog->Get(912));
    EXPECT_EQ(dialog->Get(912)->woStatus & WOS_SELECTED, 0);
    EXPECT_EQ(Queued(), std::vector<EVENT_TYPE>{10112});
    Key(0x2300); // Alt+H
    // This bar item has no menu below it, so its hot key sends the value at once and nothing has
    // to be closed.
    EXPECT_EQ(Queued(), std::vector<EVENT_TYPE>{10120});
    // The hot keys reach the bar while a field has the focus.
    Click(dialog->Get(950));
    Key(altA);
    EXPECT_TRUE(view->menu.Shown());
    Key(escKey);
}

TEST_F(Controls, ToolBarAndStatusBarWorkByMouse) {
    dialog = Open("CONTROLS_FRAME");
    Queued();
    Click(dialog->Get(931));
    // The tool button sends the same value as the menu item for opening, so a program handles both
    // in one place.
    EXPECT_EQ(Queued(), std::vector<EVENT_TYPE>{10102});
    UI_WINDOW_OBJECT *grid = dialog->Get(932); // a check button: it stays pressed
    Click(grid);
    EXPECT_NE(grid->woStatus & WOS_SELECTED, 0);
    EXPECT_EQ(Queued(), std::vector<EVENT_TYPE>{10111});
    auto *status = static_cast<UIW_STRING *>(dialog->Get(940));
    // Information takes a pointer without const for reading and writing alike, hence the cast; the
    // text is read here and not changed.
    status->Information(I_SET_TEXT, const_cast<char *>("Raster an"));
    EXPECT_EQ(status->text, "Raster an");
    // The focus never goes to the bars.
    for (int i = 0; i < 3; ++i) {
        // The field 950 is the one stop of this window, so each Tab comes back to it.
        Key(tabKey);
        EXPECT_EQ(Focused(dialog)->numberID, 950);
    }
}

TEST_F(Controls, SnapshotOfTheFrameWithAnOpenMenu) {
    dialog = Open("CONTROLS_FRAME");
    Key(altA);
    std::filesystem::path dir = std::filesystem::path(J8_BINARY_DIR) / "snapshots";
    std::filesystem::create_directories(dir);
    std::string error;
    ASSERT_TRUE(WriteSurfacePng((dir / "controls_frame.png").string(), *GfxScreen(), &error))
        << error;
    auto *view = static_cast<UIW_PULL_DOWN_ITEM *>(dialog->Get(910));
    // The bar item stays blue while its menu is open, and so does the menu's first item, which is
    // the current one.
    EXPECT_EQ(GfxGetPixel(view->region.left + 1, view->region.top + 1), KIT_BLUE);
    UI_WINDOW_OBJECT *grid = dialog->Get(911);
    EXPECT_EQ(GfxGetPixel(grid->region.right - 2, grid->region.top + 1), KIT_BLUE);
    EXPECT_EQ(GfxGetPixel(view->menu.region.left, view->menu.region.top), KIT_BLACK);
}

// Combo box, spin control and notebook.

TEST_F(Controls, ComboBoxStepsByKeysAndDropsItsListForTheMouse) {
    dialog = Open("CONTROLS_MORE");
    auto *combo = dynamic_cast<UIW_COMBO_BOX *>(dialog->Get(60));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->text, "Styropor");
    // The list starts with its second item chosen, so one step down has somewhere to go.
    EXPECT_EQ(combo->CurrentIndex(), 1);
    combo->userFunction = Record;
    Key(tabKey);
    EXPECT_EQ(Focused(dialog), combo);
    // With the list closed the arrow key steps through the items directly and reports each choice.
    Key(downKey);
    EXPECT_EQ(combo->text, "XPS");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().code, KIT_EVENT_SELECT);
    // Drawn as the current object it reports -204.
    calls.clear();
    // The box still has the focus, so drawing it again makes the user function see the code for a
    // current object.
    KitRedisplay(combo);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().code, KIT_EVENT_DRAW_CURRENT);
    // The button drops the list below the box; a click on an item chooses it.
    Click(combo->Button().left + 3, combo->Button().top + 3);
    ASSERT_TRUE(combo->IsOpen());
    // The dropped list is part of the combo box but lies in front as a window of its own, so it
    // gets the mouse and the keys first.
    EXPECT_EQ(windows->Front(), &combo->list);
    EXPECT_EQ(combo->list.region.top, combo->region.bottom + 1);
    EXPECT_EQ(combo->list.VisibleLines(), 3);
    UI_REGION items = combo->list.ItemArea();
    int line = KitLineHeight(combo) + 2;
    // A line is the text height plus 2, so this point is 3 pixels into the second line.
    Click(items.left + 4, items.top + line + 3); // the second line shown
    EXPECT_FALSE(combo->IsOpen());
    // Compared with the list's own current item and not with a fixed text, since the second line
    // shown depends on how far the list had scrolled.
    EXPECT_EQ(combo->text, combo->list.Current()->text);
    // Starts at a value that is no index, so the comparison fails if Information writes nothing.
    int16_t index = -1;
    combo->Information(I_GET_VALUE, &index);
    EXPECT_EQ(index, combo->CurrentIndex());
    // Esc closes the list without a change.
    Click(combo->Button().left + 3, combo->Button().top + 3);
    Key(downKey);
    Key(0x011B);
    EXPECT_FALSE(combo->IsOpen());
}

TEST_F(Controls, SpinControlStepsItsFieldByKeysAndArrows) {
    dialog = Open("CONTROLS_MORE");
    auto *spin = dynamic_cast<UIW_SPIN_CONTROL *>(dialog->Get(61));
    ASSERT_NE(spin, nullptr);
    auto *field = static_cast<UIW_INTEGER *>(dialog->Get(62));
    ASSERT_EQ(spin->Field(), field);
    field->userFunction = Record;
    Click(field);
    // Focused stops at the spin control, though the focus itself is with the field inside it, as
    // the next check shows.
    EXPECT_EQ(Focused(dialog), spin);
    EXPECT_TRUE(KitHasFocus(field));
    // The rows go to and fro from the starting value of 50 in steps of 5, so each one needs the
    // row before it. Keys and arrows have to give the same values and the same codes.
    const struct {
        const char *what;
        bool key;
        bool up;
        int16_t value;
        EVENT_TYPE code;
    } steps[] = {
        {"Up key", true, true, 55, L_VALUE_STEPPED_UP},
        {"Down key", true, false, 50, L_VALUE_STEPPED_DOWN},
        {"upper arrow", false, true, 55, L_VALUE_STEPPED_UP},
        {"lower arrow", false, false, 50, L_VALUE_STEPPED_DOWN},
    };
    for (const auto &s : steps) {
        calls.clear();
        // One region holds both arrows, so a click near its top meets the upper one and a click
        // near its bottom the lower.
        UI_REGION a = spin->Arrows();
        if (s.key)
            Key(s.up ? 0x4800 : downKey);
        else
            Click((a.left + a.right) / 2, s.up ? a.top + 2 : a.bottom - 2);
        EXPECT_EQ(field->value, s.value) << s.what;
        ASSERT_EQ(calls.size(), 1u) << s.what;
        EXPECT_EQ(calls[0].code, s.code) << s.what;
    }
    // Thirty steps of 5 would reach 200 from 50, far beyond the range, so the value has to stop at
    // 100.
    for (int i = 0; i < 30; ++i)
        Key(0x4800);
    EXPECT_EQ(field->value, 100); // the top of the range
    Key(endKey);
    // Three Backspaces for the three digits of 100.
    Key(backspaceKey);
    Key(backspaceKey);
    Key(backspaceKey);
    Type("20");
    Key(enterKey);
    EXPECT_EQ(field->value, 20);
}

TEST_F(Controls, NotebookTurnsPagesAndTabsThroughTheShownPage) {
    dialog = Open("CONTROLS_MORE");
    auto *book = dynamic_cast<UIW_NOTEBOOK *>(dialog->Get(70));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->PageIndex(), 0);
    // Tab order: combo, spin, the first page's controls, round again.
    const uint16_t order[] = {60, 61, 72, 73, 60};
    for (uint16_t number : order) {
        Key(tabKey);
        EXPECT_EQ(Focused(dialog)->numberID, number) << "Tab towards " << number;
    }
    UI_REGION tab = book->Tab(1);
    Click(tab.left + 4, tab.top + 4);
    EXPECT_EQ(book->PageIndex(), 1);
    // Turning the page by its tab moves the focus to the first control of the new page, so it does
    // not stay on a hidden one.
    EXPECT_EQ(Focused(dialog)->numberID, 76);
    Key(shiftTabKey);
    // Back from the second page the focus goes straight to the spin control and not to 73 on the
    // hidden page.
    EXPECT_EQ(Focused(dialog)->numberID, 61);
    Key(tabKey);
    EXPECT_EQ(Focused(dialog)->numberID, 76);
    Key(0x8400); // Ctrl+PgUp
    EXPECT_EQ(book->PageIndex(), 0);
    // Only the shown page's controls take the mouse.
    UI_WINDOW_OBJECT *heat = dialog->Get(73);
    Click(heat);
    EXPECT_NE(heat->woStatus & WOS_SELECTED, 0);
    Key(0x7600); // Ctrl+PgDn
    Click(heat);
    // The check box is now on the hidden page. The click at its old place does not reach it, or it
    // would have lost the mark set before.
    EXPECT_NE(heat->woStatus & WOS_SELECTED, 0);
    std::filesystem::path dir = std::filesystem::path(J8_BINARY_DIR) / "snapshots";
    std::filesystem::create_directories(dir);
    std::string error;
    // Back to the first page, which is the one the picture shows.
    Key(0x8400);
    ASSERT_TRUE(WriteSurfacePng((dir / "controls_more.png").string(), *GfxScreen(), &error))
        << error;
}

// Text, big-number, date and time fields; attachments.

TEST_F(Controls, FurtherFieldsCheckTheirValues) {
    dialog = Open("CONTROLS_FIELDS");
    auto *notes = dynamic_cast<UIW_TEXT *>(dialog->Get(80));
    auto *total = dynamic_cast<UIW_BIGNUM *>(dialog->Get(81));
    auto *day = dynamic_cast<UIW_DATE *>(dialog->Get(82));
    auto *hour = dynamic_cast<UIW_TIME *>(dialog->Get(83));
    ASSERT_TRUE(notes && total && day && hour);
    EXPECT_EQ(notes->text, "Zeile 1\nZeile 2");
    Click(notes);
    Key(endKey);
    // In a text of several lines Enter belongs to the editing, while in the single-line fields
    // below it hands over the value.
    Key(enterKey); // a new line, not a value
    Type("3");
    EXPECT_EQ(notes->text, "Zeile 1\nZeile 2\n3");
    double big = 0;
    total->Information(I_GET_VALUE, &big);
    EXPECT_EQ(big, 12345678.25); // a float would lose the quarter
    EXPECT_EQ(day->value.day, 29);
    // A refused row shows the value of the last good one, so the order counts. 2028 can be divided
    // by 4 and has a 29 February, 2027 has none; the hours end at 23.
    struct Case {
        const char *what;
        UIW_STRING *field;
        const char *typed;
        const char *shown;
    } cases[] = {
        {"a leap day", day, "29.02.2028", "29.02.2028"},
        {"no leap day", day, "29.02.2027", "29.02.2028"},
        {"a month too many", day, "01.13.2027", "29.02.2028"},
        {"a time with seconds", hour, "23:59:59", "23:59:59"},
        {"an hour too many", hour, "24:00", "23:59:59"},
        {"a big number out of range", total, "-1", "12345678.25"},
        {"a big number", total, "99999999999.5", "99999999999.50"},
    };
    for (const Case &c : cases) {
        Click(c.field);
        Key(endKey);
        // Sixteen Backspaces empty even the longest text in the table.
        for (int i = 0; i < 16; ++i)
            Key(backspaceKey);
        Type(c.typed);
        Key(enterKey);
        EXPECT_EQ(c.field->text, c.shown) << c.what;
    }
    KitTime t{7, 5, 0};
    hour->Information(I_SET_VALUE, &t);
    EXPECT_EQ(hour->text, "07:05:00");
    KitDate bad{2027, 2, 30};
    // A date that does not exist is refused when set by the program too: null comes back and the
    // old date stays. The parts are given as year, month and day.
    EXPECT_EQ(day->Information(I_SET_VALUE, &bad), nullptr);
    EXPECT_EQ(day->text, "29.02.2028");
}

TEST_F(Controls, AttachmentsKeepControlsAtTheEdgesWhenTheWindowIsSized) {
    dialog = Open("CONTROLS_FIELDS");
    UI_WINDOW_OBJECT *ok = dialog->Get(10001), *notes = dialog->Get(80);
    // One narrow and one wide window, each checked against its own inside, so that the positions
    // cannot come from the first layout.
    for (UI_REGION size : {UI_REGION{40, 40, 439, 339}, UI_REGION{0, 0, 599, 449}}) {
        dialog->MoveOrSize(size);
        UI_REGION client = dialog->ClientRegion();
        EXPECT_EQ(ok->region.right, client.right - 10) << size.right;
        EXPECT_EQ(ok->region.bottom, client.bottom - 10) << size.right;
        // The button is tied to the right and bottom edges and keeps its width, whereas the text
        // field is tied to both sides and stretches.
        EXPECT_EQ(ok->region.Width(), 80) << size.right;
        EXPECT_EQ(notes->region.left, client.left + 10) << size.right;
        EXPECT_EQ(notes->region.right, client.right - 10) << size.right;
    }
}

TEST_F(Controls, MaximizeAndMinimizeButtonsChangeTheWindowAndGiveItBack) {
    dialog = Open("CONTROLS_FRAME");
    // A place of its own, different from the full screen, so that giving it back can be seen.
    dialog->MoveOrSize(UI_REGION{50, 40, 449, 339});
    UIW_WINDOW_SIZE_BUTTON *max = nullptr, *min = nullptr;
    UI_WINDOW_OBJECT *title = nullptr;
    for (UI_ELEMENT *e = dialog->support.First(); e; e = e->Next()) {
        auto *o = static_cast<UI_WINDOW_OBJECT *>(e);
        if (o->IsA(ID_MAXIMIZE_BUTTON)) max = static_cast<UIW_WINDOW_SIZE_BUTTON *>(o);
        if (o->IsA(ID_MINIMIZE_BUTTON)) min = static_cast<UIW_WINDOW_SIZE_BUTTON *>(o);
        if (o->IsA(ID_TITLE)) title = o;
    }
    ASSERT_TRUE(max && min && title);
    // The buttons take their strips from the right, first maximize, then minimize, and the title
    // gets what is left. Each ends one pixel before its neighbour begins.
    EXPECT_EQ(max->region.right, 449 - UIW_BORDER::width);
    EXPECT_EQ(min->region.right, max->region.left - 1);
    EXPECT_EQ(title->region.right, min->region.left - 1);
    Click(max);
    EXPECT_EQ(dialog->region, (UI_REGION{0, 0, 639, 479}));
    // The same button undoes itself: the window remembers where it stood before it was enlarged.
    Click(max);
    EXPECT_EQ(dialog->region, (UI_REGION{50, 40, 449, 339}));
    Click(min);
    // Minimized, the window shrinks in height and keeps its upper edge.
    EXPECT_LT(dialog->region.Height(), 100);
    EXPECT_EQ(dialog->region.top, 40);
    Click(min);
    EXPECT_EQ(dialog->region, (UI_REGION{50, 40, 449, 339}));
}

TEST_F(Controls, HorizontalListChoosesAndScrollsSideways) {
    dialog = Open("CONTROLS_FIELDS");
    auto *list = dynamic_cast<UIW_HZ_LIST *>(dialog->Get(84));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 5);
    EXPECT_EQ(list->VisibleCells(), 3);
    Click(list->region.left + 70, list->region.top + 5); // the second cell
    EXPECT_EQ(list->CurrentIndex(), 1);
    Key(endKey);
    EXPECT_EQ(list->CurrentIndex(), 4);
    // With three cells shown, the last item 4 is in view when item 2 is the first.
    EXPECT_EQ(list->firstItem, 2);
    Key(0x4B00); // Left
    Key(0x4B00);
    Key(0x4B00);
    EXPECT_EQ(list->CurrentIndex(), 1);
    // Three steps left go from 4 to 1. The first shown item was 2, so the list scrolls by one,
    // just far enough to show the current item.
    EXPECT_EQ(list->firstItem, 1);
    EXPECT_NE(list->Current()->woStatus & WOS_SELECTED, 0);
}

// The horizontal and the vertical list choose by a click only the item drawn under it: the
// cells shown whole from the first one on. The strip after the last whole cell, where no item
// is drawn, and the sunk bevel around the items choose nothing.
TEST_F(Controls, ListsChooseByAClickOnlyTheItemsTheyShow) {
    struct Subject {
        const char *dialog;
        int id;
        bool horizontal;
    } subjects[] = {{"CONTROLS_FIELDS", 84, true}, {"CONTROLS_DEMO", 40, false}};
    for (const Subject &subject : subjects) {
        SCOPED_TRACE(subject.dialog);
        dialog = Open(subject.dialog);
        UI_WINDOW_OBJECT *object = dialog->Get(subject.id);
        // One of the two pointers is null in each round, and hz then decides which way the axes
        // run; from there on both lists share the same code.
        auto *hz = dynamic_cast<UIW_HZ_LIST *>(object);
        auto *vt = dynamic_cast<UIW_VT_LIST *>(object);
        ASSERT_TRUE(subject.horizontal ? hz != nullptr : vt != nullptr);
        auto *list = static_cast<UIW_WINDOW *>(object);
        // The inside of the horizontal list is its region without the two pixels of bevel on each
        // side.
        UI_REGION area =
            hz ? UI_REGION{int16_t(hz->region.left + 2), int16_t(hz->region.top + 2),
                           int16_t(hz->region.right - 2), int16_t(hz->region.bottom - 2)}
               : vt->ItemArea();
        int cell = hz ? hz->cellWidth : KitLineHeight(vt) + 2;
        int shown = hz ? hz->VisibleCells() : vt->VisibleLines();
        int start = hz ? area.left : area.top;
        // What is left over when the area is divided into whole cells.
        int strip = (hz ? area.Width() : area.Height()) - shown * cell;
        int end = start + shown * cell; // just after the last whole cell
        int middle = hz ? (area.top + area.bottom) / 2 : (area.left + area.right) / 2;
        int bevel = (hz ? area.top : area.left) - 1;
        // With more items than whole cells there is an item that would belong to the strip, so a
        // click there could choose it by mistake.
        ASSERT_GT(list->Count(), shown);
        ASSERT_GT(shown, 2);
        ASSERT_GT(strip, 0) << "the area has a strip after its last whole cell";
        Click(list->First());
        ASSERT_EQ(list->Index(list->Current()), 0);

        // The first row moves the current item away from 0, so that the four clicks on bevel and
        // strip show by an unchanged shown - 1 that they chose nothing. The last two rows test the
        // edges: the first pixel belongs to cell 0, and end - 1 still to the last whole cell.
        const struct {
            const char *what;
            int along;  // pixel along the axis
            int across; // pixel across it
            int chosen; // the current item afterwards
        } clicks[] = {
            {"the middle of the last whole cell", end - cell / 2, middle, shown - 1},
            {"the bevel before the first cell", start - 1, middle, shown - 1},
            {"the strip after the last whole cell", end + strip / 2, middle, shown - 1},
            {"the bevel beside the second cell", start + cell + cell / 2, bevel, shown - 1},
            {"the first pixel of the first cell", start, middle, 0},
            {"the last pixel of the last whole cell", end - 1, middle, shown - 1},
        };
        for (const auto &click : clicks) {
            // Turns the pair into x and y: along the axis is x for the horizontal list and y for
            // the vertical one.
            Click(hz ? click.along : click.across, hz ? click.across : click.along);
            EXPECT_EQ(list->Index(list->Current()), click.chosen) << click.what;
        }
        // The window is destroyed here, so the pointers into it end with the round.
        windows->Close(dialog);
    }
}

TEST_F(Controls, FormattedStringTakesOnlyWhatItsMaskAllows) {
    dialog = Open("CONTROLS_FIELDS");
    auto *part = dynamic_cast<UIW_FORMATTED_STRING *>(dialog->Get(85));
    ASSERT_NE(part, nullptr);
    Click(part);
    size_t beeps = screen.beeps.size();
    Type("K1"); // the digit does not fit the second letter's place
    EXPECT_EQ(part->text, "K");
    // The refused digit beeps once and leaves the place open, so the W typed next still fits.
    EXPECT_EQ(screen.beeps.size(), beeps + 1);
    Type("W12");
    EXPECT_EQ(part->text, "KW-12"); // the dash comes by itself
    Key(enterKey);                  // incomplete: refused, the last good value comes back
    EXPECT_EQ(part->text, "");
    Key(homeKey);
    Type("KW1234");
    Key(enterKey);
    EXPECT_EQ(part->text, "KW-1234");
    std::string value;
    part->Information(I_GET_VALUE, &value);
    // The value includes the dash that the mask put in, just as it is shown.
    EXPECT_EQ(value, "KW-1234");
}

TEST_F(Controls, TabMarksTheTextOfTheFieldItEntersAndTypingReplacesIt) {
    dialog = Open("CONTROLS_DEMO");
    auto *name = static_cast<UIW_STRING *>(dialog->Get(10));
    auto *count = static_cast<UIW_STRING *>(dialog->Get(11));
    auto *width = static_cast<UIW_STRING *>(dialog->Get(12));
    Click(name);
    EXPECT_FALSE(name->marked) << "a click places the cursor";
    // The steps run on one another's state. Text that is typed but not yet handed over is shown as
    // it is: 670 stands in the count although it is above the range, and 3.5 has one decimal,
    // because nothing has checked them yet.
    struct Step {
        const char *what;
        RAW_CODE key; // then the text is typed
        const char *typed;
        UIW_STRING *field;
        const char *shown;
    } steps[] = {
        {"Tab into the count replaces its 5", tabKey, "60", count, "60"},
        {"Shift+Tab back replaces the name", shiftTabKey, "Blk", name, "Blk"},
        {"Tab, then a cursor move keeps the text", tabKey, "", count, "60"},
        {"a grey key neither types nor ends the mark", 0x49E0, "", count, "60"},
        {"the move ends the mark", 0x4B00, "7", count, "670"},
        {"Backspace on a marked text empties it", tabKey, "", width, "12.50"},
        {"", backspaceKey, "", width, ""},
        {"and typing after it starts afresh", 0, "3.5", width, "3.5"},
    };
    for (const Step &s : steps) {
        // A key of 0 means that this step only types.
        if (s.key) Key(s.key);
        Type(s.typed);
        EXPECT_EQ(s.field->text, s.shown) << s.what;
        // Emptying or typing over a text leaves the focus where it is.
        EXPECT_TRUE(KitHasFocus(s.field)) << s.what;
    }
}

TEST_F(Controls, AWindowThatOpensOnAFieldMarksItsTextAsTabWould) {
    // The focus lists give the way from the window inwards: {70, 71, 72} is the notebook, its page
    // and the field on it, while a spin control finds its field by itself.
    struct Case {
        const char *what;
        const char *window;
        std::vector<uint16_t> focus; // made current before the window opens, outer to inner
        const char *typed;
        uint16_t field;
        const char *shown;
    } cases[] = {
        {"a text field", "CONTROLS_DEMO", {10}, "Blk", 10, "Blk"},
        {"a number field", "CONTROLS_DEMO", {11}, "60", 11, "60"},
        {"a decimal field", "CONTROLS_DEMO", {12}, "3.5", 12, "3.5"},
        {"the field of a spin control", "CONTROLS_MORE", {61}, "25", 62, "25"},
        {"a field on a notebook's page", "CONTROLS_MORE", {70, 71, 72}, "7", 72, "7"},
        {"a text of several lines is written in",
         "CONTROLS_FIELDS",
         {80},
         "x",
         80,
         "xZeile 1\nZeile 2"},
        {"no focus: typing goes nowhere", "CONTROLS_DEMO", {}, "9", 11, "5"},
    };
    for (const Case &c : cases) {
        // Not through Open, because the current object has to be set before the window is added.
        auto *w = new UIW_WINDOW(c.window, storage.get(), nullptr, kitClassTable, nullptr);
        ASSERT_EQ(w->woStatus & WOS_READ_ERROR, 0) << w->loadError;
        UIW_WINDOW *holder = w;
        for (uint16_t number : c.focus) {
            UI_WINDOW_OBJECT *o = w->Get(number);
            ASSERT_NE(o, nullptr) << c.what;
            KitSetCurrent(holder, o);
            // An object that is a window itself holds the next one, so its own current object is
            // set in the next round.
            if (auto *inner = dynamic_cast<UIW_WINDOW *>(o)) holder = inner;
        }
        windows->Add(w);
        Type(c.typed);
        auto *field = static_cast<UIW_STRING *>(w->Get(c.field));
        EXPECT_EQ(field->text, c.shown) << c.what;
        // Destroys the window, so each case loads its texts afresh from the resource.
        windows->Close(w);
    }
}

TEST_F(Controls, AWindowOpenedAgainMarksItsFieldAgain) {
    auto *w = new UIW_WINDOW("CONTROLS_DEMO", storage.get(), nullptr, kitClassTable, nullptr);
    // With this flag the manager does not delete the window when it is taken out, so the test has
    // to do so at the end.
    w->woAdvancedFlags |= WOAF_NO_DESTROY; // kept between openings, as the file dialog is
    auto *name = static_cast<UIW_STRING *>(w->Get(10));
    KitSetCurrent(w, name);
    windows->Add(w);
    Type("A1");
    windows->Subtract(w);
    windows->Add(w);
    Type("B2");
    // The second opening marked "A1" again, so the typed text replaces it instead of following it.
    EXPECT_EQ(name->text, "B2");
    // Brought to the front from behind another window, it leaves the text as it stands.
    dialog = Open("CONTROLS_FIELDS");
    Key(endKey);
    windows->Add(w);
    Type("3");
    // The cursor still stands behind "B2" and nothing is marked, so the 3 is added at the end.
    EXPECT_EQ(name->text, "B23");
    // Taken out first, so that the manager keeps no pointer to a window that no longer exists.
    windows->Subtract(w);
    delete w;
}

TEST_F(Controls, EnterTakesTheDefaultButtonWhereTheFocusDoesNotUseIt) {
    dialog = Open("CONTROLS_DEMO");
    auto *count = static_cast<UIW_INTEGER *>(dialog->Get(11));
    auto *heat = dialog->Get(20);
    // The second row types 420 over the 42 the first one set. It is refused, nothing is queued,
    // and the check after the loop finds 42 again.
    struct Case {
        const char *what;
        UI_WINDOW_OBJECT *focus;
        const char *typed;
        std::vector<EVENT_TYPE> queued;
    } cases[] = {
        {"a field takes its value, then OK", count, "42", {10001}},
        {"a refused value keeps the dialog open", count, "420", {}},
        {"a check box stays as it is", heat, "", {10001}},
        {"a push button is pressed itself", dialog->Get(10002), "", {10002}},
        {"the OK button once", dialog->Get(10001), "", {10001}},
    };
    for (const Case &c : cases) {
        Click(c.focus);
        // Clicking a push button already sends its number, and that event must not count for
        // Enter.
        Queued();
        // Read after the click, which toggles the check box itself in its own row; Enter must
        // leave that state alone.
        uint16_t checked = uint16_t(heat->woStatus & WOS_SELECTED);
        if (*c.typed) {
            Key(endKey);
            for (int i = 0; i < 4; ++i)
                Key(backspaceKey);
            Type(c.typed);
        }
        Key(enterKey);
        EXPECT_EQ(Queued(), c.queued) << c.what;
        EXPECT_TRUE(KitHasFocus(c.focus)) << c.what << ": the focus stays";
        EXPECT_EQ(heat->woStatus & WOS_SELECTED, checked) << c.what;
    }
    EXPECT_EQ(count->value, 42);
}

} // namespace

namespace {

// The texts drawn since the trace began, as the trace gives them.
std::vector<std::string> TracedTexts(const std::string &file) {
    std::vector<std::string> texts;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // True unless the line starts with "text ", so other kinds of trace lines are passed over.
        if (line.rfind("text ", 0) != 0) continue;
        // text MS X Y WIDTH HEIGHT FONT COLOUR TEXT
        size_t at = 0;
        // Eight blanks stand before the text, one after the word and one after each of the seven
        // values. The rest of the line is taken whole, so blanks inside the text are kept. A line
        // with fewer blanks still counts, with an empty text.
        for (int i = 0; i < 8 && at != std::string::npos; ++i)
            at = line.find(' ', at + 1);
        texts.push_back(at == std::string::npos ? "" : line.substr(at + 1));
    }
    return texts;
}

} // namespace

// A number field narrower than its text shows the text from its first character, or, with the
// caret, scrolled as far as the caret needs; where the text is cut a mark stands, so that no
// fragment reads as another number.
TEST_F(Controls, ANumberLongerThanItsFieldShowsNoOtherNumber) {
    const std::string trace =
        ::testing::TempDir() + std::to_string(::getpid()) + "_field_trace.txt";
    // Left over from an earlier run with the same process number, the file would add texts that
    // this test did not draw.
    std::filesystem::remove(trace);
    std::string error;
    ASSERT_TRUE(screen.OpenTextTrace(trace, &error)) << error;
    dialog = new UIW_WINDOW(0, 0, 300, 80, 0, 0);
    // Room for five digits.
    auto *field = new UIW_REAL(10, 10, 5 * 8 + 16, 0.0f, "-99999..99999", 2);
    auto *other = new UIW_REAL(100, 10, 80, 0.0f, "-99999..99999", 2);
    dialog->Add(field);
    dialog->Add(other);
    windows->Add(dialog);
    // The marks are the angle quotes « and » in UTF-8, two bytes each but one character on the
    // screen.
    const std::string left = "\xC2\xAB", right = "\xC2\xBB";
    // -165.00 has seven characters for five places: with the caret at its end the mark and the
    // last four remain, without it the first four and the mark. 1.50 fits and gets no mark either
    // way.
    struct Case {
        float value;
        bool current;
        std::string shown;
    } cases[] = {
        {-165.0f, true, left + "5.00"}, {-165.0f, false, "-165" + right},
        {206.16f, true, left + "6.16"}, {1.5f, true, "1.50"},
        {1.5f, false, "1.50"},
    };
    for (const Case &c : cases) {
        field->Information(I_SET_VALUE, const_cast<float *>(&c.value));
        // The click gives the field the caret or, on the other field, takes it away.
        Click(c.current ? static_cast<UI_WINDOW_OBJECT *>(field) : other);
        // The caret at the end of the text.
        if (c.current) Key(endKey);
        // The trace also holds what the click and the key drew. Counting first and asking for more
        // afterwards makes sure that the last text comes from this repaint.
        const size_t before = TracedTexts(trace).size();
        KitRedisplay(field);
        std::vector<std::string> texts = TracedTexts(trace);
        ASSERT_GT(texts.size(), before) << c.value;
        EXPECT_EQ(texts.back(), c.shown) << c.value << (c.current ? " with the caret" : "");
    }
    windows->Close(dialog);
    // The window was destroyed by Close, so no pointer to it is kept.
    dialog = nullptr;
    std::filesystem::remove(trace);
}
