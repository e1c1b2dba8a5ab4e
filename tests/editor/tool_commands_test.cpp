// The tool buttons: the double-press test on the program clock, the tool each button chooses
// and takes back, the cut-way tool's menu items and leaving the drawing tools.
#include "editor/tool_commands.h"

#include <gtest/gtest.h>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/group.h"
#include "document/layer.h"
#include "document/selection.h"
#include "document/settings.h"
#include "editor/drawing_editor.h"
#include "platform/kit/button.h"
#include "platform/kit/menu.h"
#include "view/view_fixture.h"
#include "view/view_flags.h"

namespace {

// One button serves all the tool codes, since Press() passes the code separately. The double-click
// time, the view flags and the block length are globals, so SetUp() keeps them and TearDown() puts
// them back.
class Tools : public view_test::ViewFixture {
public:
    void SetUp() override {
        ViewFixture::SetUp();
        InstallDrawingEditor(); // the window's events go to the editor's half
        savedDoubleClick = doubleClickTime;
        savedFlags = viewFlags;
        savedLength = workpieceBlock.length;
        doubleClickTime = 20; // hundredths: presses within 0.4 s count as double
        viewFlags = 0;
        Later(1000); // no press before
        button = new UIW_BUTTON(0, 0, 10, "T", 0);
        window->AddObject(button);
    }
    void TearDown() override {
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        doubleClickTime = savedDoubleClick;
        viewFlags = savedFlags;
        workpieceBlock.length = savedLength;
        ViewFixture::TearDown();
    }
    // Moves the program clock on from its present time, so a test states the gap between two
    // presses directly.
    void Later(int ms) { screen.clock.SleepUntilMs(screen.clock.NowMs() + ms); }
    // The button's selected bit is set or cleared before the command is sent, because most tool
    // commands read from it whether the button went down or came up.
    void Press(int16_t code, bool down = true) {
        if (down)
            button->woStatus |= WOS_SELECTED;
        else
            button->woStatus &= uint16_t(~WOS_SELECTED);
        window->Information(code, button);
    }

    UIW_BUTTON *button = nullptr;
    uint16_t savedDoubleClick = 0, savedFlags = 0;
    float savedLength = 0;
};

TEST_F(Tools, DoublePressIsTwoPressesWithinTwiceTheDoubleClickTime) {
    EXPECT_FALSE(IsToolDoubleClick());
    // The limit is 2 * 20 hundredths, or 400 ms, so 390 ms still counts. The first call was no
    // double press because SetUp() had let 1000 ms pass.
    Later(390);
    EXPECT_TRUE(IsToolDoubleClick());
    Later(100);
    // This is 490 ms after the first press but 100 ms after the second, so it counts only if the
    // second press stored its time too.
    EXPECT_TRUE(IsToolDoubleClick()); // the time is stored on every press
    // Exactly 400 ms is already too late: the gap has to be shorter than the limit.
    Later(400);
    EXPECT_FALSE(IsToolDoubleClick());
    // Far beyond the limit, so that the Ctrl key below is the one thing that can make the answer
    // true.
    Later(5000);
    // A key step with Ctrl holds the flag while it is the latest step.
    screen.PushKey(0x1E01, 0x04);
    screen.Pump();
    EXPECT_TRUE(IsToolDoubleClick());
}

TEST_F(Tools, EachButtonChoosesItsToolAndReleasingTakesItBack) {
    struct Case {
        const char *name;
        int16_t code;
        uint32_t tool;
    };
    const Case cases[] = {
        {"object", TOOL_OBJECT_INFO, TW_OBJECT},
        {"cut direction", TOOL_CUT_DIRECTION, TW_CUT_DIRECTION},
        {"go to position", TOOL_GOTO_POSITION, TW_GOTO_POSITION},
        {"kerf", TOOL_KERF, TW_KERF_TOOL},
        {"pick pair", TOOL_PICK_PAIR, TW_PICK_PAIR},
        {"kerf point", TOOL_KERF_POINT, TW_KERF_POINT},
        {"point", TOOL_POINT, TW_POINT},
        {"renumber", TOOL_RENUMBER, TW_RENUMBER},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The waits of 1000 ms before the press and the release keep either from being taken for
        // the second half of a double press.
        Later(1000);
        window->toolWord = TW_OBJECT;
        Press(k.code);
        EXPECT_EQ(window->toolWord, k.tool);
        Later(1000);
        Press(k.code, false);
        // The release leaves no tool at all; it does not bring back the TW_OBJECT that was set
        // before the press.
        EXPECT_EQ(window->toolWord, 0u);
    }
}

// A menu item, which is never pressed as a button is, chooses the tool every time.
TEST_F(Tools, AMenuItemChoosesTheTool) {
    // The cut-way tool refuses to start without a block, so one is defined before its item is
    // tried.
    workpieceBlock.SetFaces(100, 50, 100, 50, 0, 0);
    workpieceBlock.length = 500;
    auto *item = new UIW_POP_UP_ITEM("&Weg schneiden", 0, TOOL_CUT_WAY);
    window->AddObject(item);
    for (auto [code, tool] : {std::pair{TOOL_CUT_WAY, uint32_t(TW_CUT_WAY)},
                              {TOOL_CUT_DIRECTION, uint32_t(TW_CUT_DIRECTION)},
                              {TOOL_GOTO_POSITION, uint32_t(TW_GOTO_POSITION)}}) {
        // None of the three expected tools is TW_OBJECT, so each command has to change the word
        // itself. The item's selected bit is left alone throughout.
        window->toolWord = TW_OBJECT;
        Later(1000);
        window->Information(code, item);
        EXPECT_EQ(window->toolWord, tool) << code;
    }
}

TEST_F(Tools, ElementInfoIsChosenByEveryPress) {
    window->toolWord = TW_OBJECT;
    Press(TOOL_ELEMENT_INFO, false); // the button's state is not looked at
    EXPECT_EQ(window->toolWord, TW_ELEMENT_INFO);
    Later(1000);
    Press(TOOL_ELEMENT_INFO);
    EXPECT_EQ(window->toolWord, TW_ELEMENT_INFO);
}

TEST_F(Tools, PointToolForgetsTheMeasuringLine) {
    // Both ends get ordinary coordinates first, so that a press which left them untouched would
    // fail the checks.
    window->measureStart = {1, 2};
    window->measureEnd = {3, 4};
    Press(TOOL_POINT);
    EXPECT_EQ(window->measureStart.x, 3.37e38f);
    EXPECT_EQ(window->measureEnd.x, 3.37e38f);
}

TEST_F(Tools, CutWayNeedsABlock) {
    // With a length of 0 the press is refused, and the tool chosen before stays.
    workpieceBlock.length = 0;
    window->toolWord = TW_OBJECT;
    Press(TOOL_CUT_WAY);
    EXPECT_EQ(window->toolWord, TW_OBJECT);
}

// Pressing the button checks both items whatever their state, and releasing it returns each to the
// state it had before. The two rows start from opposite states, so a release that simply cleared
// or set both would fail one of them.
TEST_F(Tools, CutWayForcesItsMenuItemsAndGivesThemBack) {
    struct Case {
        const char *name;
        bool contourChecked, auxChecked;
    };
    const Case cases[] = {{"both unchecked", false, false}, {"both checked", true, true}};
    workpieceBlock.SetFaces(100, 50, 100, 50, 0, 0);
    workpieceBlock.length = 500;
    ASSERT_TRUE(workpieceBlock.IsDefined());
    auto *contour = new UIW_BUTTON(0, 0, 10, "K", 0);
    contour->stringID = "MENU_SHOW_KONTUR";
    auto *aux = new UIW_BUTTON(0, 0, 10, "H", 0);
    aux->stringID = "MENU_SHOW_HILFSSCHNITTE";
    window->AddObject(contour);
    window->AddObject(aux);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        viewFlags = 0;
        // The starting states are written directly into the items, without a command, and are what
        // the release has to restore.
        contour->woStatus = k.contourChecked ? WOS_SELECTED : 0;
        aux->woStatus = k.auxChecked ? WOS_SELECTED : 0;
        Later(1000);
        Press(TOOL_CUT_WAY);
        EXPECT_EQ(window->toolWord, TW_CUT_WAY);
        EXPECT_TRUE(contour->woStatus & WOS_SELECTED);
        EXPECT_TRUE(aux->woStatus & WOS_SELECTED);
        EXPECT_TRUE(aux->woFlags & WOF_NON_SELECTABLE);
        EXPECT_TRUE(viewFlags & VIEW_CONTOUR);
        Later(1000);
        Press(TOOL_CUT_WAY, false);
        EXPECT_EQ(window->toolWord, 0u);
        EXPECT_EQ((contour->woStatus & WOS_SELECTED) != 0, k.contourChecked);
        EXPECT_EQ((aux->woStatus & WOS_SELECTED) != 0, k.auxChecked);
        EXPECT_FALSE(aux->woFlags & WOF_NON_SELECTABLE);
        // The two view flags are treated differently on release. In the unchecked row VIEW_CONTOUR
        // stays on although its item is unchecked again, while VIEW_AUX_CUTS goes off with its
        // item.
        EXPECT_TRUE(viewFlags & VIEW_CONTOUR); // kept
        EXPECT_EQ((viewFlags & VIEW_AUX_CUTS) != 0, k.auxChecked);
    }
}

TEST_F(Tools, LeavingTheDrawingToolsSelectsTheTopLevelObject) {
    auto *group = new Gruppe;
    auto *e = new CutElement(0, 0, 1);
    e->AddPoint(5, 5);
    group->Add(e);
    group->RecalcBox();
    // Only the group is in the list; the element is reached through it. Selecting the inner
    // element, as the drawing tools allow, must end with the group selected in its place.
    elementList.Add(group);
    selection.Add(e);
    window->toolWord = TW_DRAW;
    Press(TOOL_LEAVE, false);
    EXPECT_EQ(window->toolWord, 0u);
    // Stops the test if the selection is empty, since First() is dereferenced next.
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection.First()->object, group);
    // A pressed draw button chooses the drawing tools.
    Press(TOOL_LEAVE);
    EXPECT_EQ(window->toolWord, TW_DRAW);
}

TEST_F(Tools, ZoomWindowButtonArmsOrOnDoublePressFits) {
    window->toolWord = TW_OBJECT;
    window->viewStackTop = 2;
    Press(12207);
    // The first press adds the bit 0x4 and keeps TW_OBJECT beneath it. The second comes 100 ms
    // later, within the 400 ms limit, so it takes the bit away again and empties the zoom history,
    // from 2 to 0.
    EXPECT_EQ(window->toolWord, TW_OBJECT | 0x4u);
    Later(100);
    Press(12207);
    EXPECT_EQ(window->toolWord, TW_OBJECT);
    EXPECT_EQ(window->viewStackTop, 0);
}

} // namespace
