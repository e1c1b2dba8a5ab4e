// The layer bar and its pop-ups on the headless screen.
#include "app/loader_tables.h"
#include "document/cut_element.h"
#include "document/cut_object.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/layer_colour.h"
#include "platform/gfx/draw.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/storage.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "support/screen_snapshot.h"
#include "ui/compiled_fonts.h"
#include "ui/layer_bar.h"
#include "ui/run_modal.h"
#include "ui/status_line.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Both bits are needed: the left button is down, and it has just changed. That makes the event a
// press and not a move with the button held.
constexpr RAW_CODE leftPress = M_LEFT_CHANGE | M_LEFT;

// No keyboard or mouse device is added here: tests hand events straight to the bar or a pop-up and
// then look at what it put in the queue.
struct LayerBarTest : ::testing::Test {
    HeadlessScreen screen;
    std::unique_ptr<UI_DISPLAY> display;
    std::unique_ptr<UI_EVENT_MANAGER> events;
    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    std::unique_ptr<ZIL_STORAGE> storage;
    ZIL_STORAGE *savedStorage = nullptr;
    SnapshotOnFailure snapshot;
    UIW_WINDOW *window = nullptr;
    CUTEBENEN *bar = nullptr;

    void SetUp() override {
        SetCurrentScreen(&screen);
        // The bar's button repeat then runs on the screen's scripted clock, so a wait in the
        // script passes without real time going by.
        SetProgramClock(&screen.clock);
        InstallLoaderTables();
        display = std::make_unique<UI_DISPLAY>(4);
        FillFontTable(*display);
        events = std::make_unique<UI_EVENT_MANAGER>(display.get());
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        storage = std::make_unique<ZIL_STORAGE>(path.c_str());
        savedStorage = kitResourceStorage;
        kitResourceStorage = storage.get();
        // The painting test compares exact screen colours, which come from these defaults.
        SetDefaultLayerColours();
        screen.exhausted = [] {}; // a run without input ends its loop instead of the test
        FreshLayerState();
    }
    // The windows go first, while the event manager, display and resources they were built with
    // still exist. The layer list is global and is put back here too, so that tests outside this
    // fixture don't find its marks.
    void TearDown() override {
        FreshLayerState();
        windows.reset();
        events.reset();
        display.reset();
        kitResourceStorage = savedStorage;
        SetProgramClock(nullptr);
        SetCurrentScreen(nullptr);
    }
    // The bar shows the layer list's cells: every test starts from those of a program that has
    // just started (every layer free, layer 1 current).
    static void FreshLayerState() {
        layerList.ResetCells();
        layerList.currentLayer = 1;
        // Cleared last, so that a test which looks at the flag sees its own changes and not those
        // of the reset.
        layerList.cellsChanged = 0;
    }
    // A bar of the given height at the left of a window on the screen.
    CUTEBENEN *BarOnScreen(int height) {
        window = new UIW_WINDOW(0, 0, 200, height + 20, 0);
        bar = new CUTEBENEN();
        // Both edges count, so 0 to 29 is a bar 30 pixels wide. The place is set before the window
        // goes on the screen, where the regions used by the tests come from it.
        bar->relative = UI_REGION{0, 0, 29, int16_t(height - 1)};
        window->AddObject(bar);
        windows->Add(window);
        return bar;
    }
    // Reading empties the queue, so tests also call this just to drop events. The cast to int16_t
    // brings back the negative side values, for instance 0xFFFF as -1.
    std::vector<std::pair<EVENT_TYPE, int16_t>> Queued() {
        std::vector<std::pair<EVENT_TYPE, int16_t>> out;
        UI_EVENT e;
        while (events->Get(e, Q_NO_BLOCK | Q_NO_POLL) == KIT_GET_OK)
            out.emplace_back(e.type, int16_t(e.rawCode));
        return out;
    }
    static UI_POSITION Centre(const UI_REGION &r) {
        return UI_POSITION{int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2)};
    }
    // The event goes straight to the target, past the window manager. A modifier such as S_ALT is
    // joined to the press in the same code.
    void Press(UI_WINDOW_OBJECT *target, const UI_REGION &r, RAW_CODE modifiers = 0) {
        target->Event(UI_EVENT(KIT_EVENT_MOUSE, RAW_CODE(leftPress | modifiers), Centre(r)));
    }
    int CountColour(const UI_REGION &r, uint8_t colour) {
        int n = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                n += GfxGetPixel(x, y) == colour;
        return n;
    }
};

TEST_F(LayerBarTest, TheAreasFollowTheRegionAndTheCellsWrapPastLayer255) {
    // A height of 203 leaves the rows 38 to 187 for the cells. These 150 rows hold the 10 cells
    // the tests below count on.
    CUTEBENEN *b = BarOnScreen(203);
    EXPECT_EQ(layerBar, b);
    const UI_REGION r = b->region;
    EXPECT_EQ(b->infoButton, (UI_REGION{int16_t(r.left + 1), int16_t(r.top + 1),
                                        int16_t(r.right - 1), int16_t(r.top + 9)}));
    EXPECT_EQ(b->backButton.top, r.top + 10);
    EXPECT_EQ(b->sideAButton.right, r.left + 15 - 1);
    EXPECT_EQ(b->sideBButton.left, r.right - 15 + 1);
    EXPECT_EQ(b->forwardButton.bottom, r.bottom - 1);
    EXPECT_EQ(b->cellArea.top, r.top + 38);
    EXPECT_EQ(b->cellArea.bottom, r.bottom - 15);
    ASSERT_EQ(b->visibleCount, 10);
    b->firstLayer = 250;
    std::vector<int> shown;
    // Layer numbers wrap in a byte: 250 + 6 = 256 becomes layer 0, which therefore follows 255.
    for (int k = 0; k < b->visibleCount; ++k)
        shown.push_back(uint8_t(b->firstLayer + k));
    EXPECT_EQ(shown, (std::vector<int>{250, 251, 252, 253, 254, 255, 0, 1, 2, 3}));
    // CellAt() gives the place in the bar, not the layer: place 6 shows layer 0 here. A point
    // outside the cells gives -1.
    EXPECT_EQ(b->CellAt(Centre(b->CellRegion(6))), 6);
    EXPECT_EQ(b->CellAt(Centre(b->infoButton)), -1);
    windows->Subtract(window);
    delete window;
    // Once the bar is gone the global pointer leads to another bar and not to null, so code that
    // uses it needs no check. The old address is compared here but not followed.
    EXPECT_NE(layerBar, nullptr);
    EXPECT_NE(layerBar, b);
}

TEST_F(LayerBarTest, VisibilityNeedsTheShownBitAndTheElementsSide) {
    CUTEBENEN b;
    CutElement e;
    e.layer = 7;
    struct Case {
        const char *name;
        uint16_t cell;
        bool bSide;
        int16_t visible;
    };
    // An element is visible when its layer has the shown bit and the bit of the element's own
    // side. The bit of the other side doesn't help, and both side bits without the shown bit don't
    // either.
    const Case cases[] = {
        {"B side with shown and B", CELL_SHOWN | CELL_SIDE_B, true, 1},
        {"B side without B", CELL_SHOWN | CELL_SIDE_A, true, 0},
        {"B side not shown", CELL_SIDE_A | CELL_SIDE_B, true, 0},
        {"A side with shown and A", CELL_SHOWN | CELL_SIDE_A, false, 1},
        {"A side without A", CELL_SHOWN | CELL_SIDE_B, false, 0},
        {"free", CELL_FREE, false, 0},
    };
    for (const Case &c : cases) {
        b.cells[7] = c.cell;
        e.flags = c.bSide ? OF_B_SIDE : 0;
        EXPECT_EQ(b.ObjectVisible(&e), c.visible) << c.name;
        // Whether the layer is shown depends on the shown bit alone, so it can be 1 while an
        // element on the wrong side stays invisible.
        EXPECT_EQ(b.LayerShown(7) != 0, (c.cell & CELL_SHOWN) != 0) << c.name;
    }
    // No element counts as not visible; the call has to stand a null pointer.
    EXPECT_EQ(b.ObjectVisible(nullptr), 0);
}

TEST_F(LayerBarTest, MarksChangeOnlyWhatChangesAndIgnoreTheSideButtons) {
    CUTEBENEN *b = BarOnScreen(203);
    Press(b, b->sideAButton); // A hidden: cells keep only B
    EXPECT_EQ(Queued(), (std::vector<std::pair<EVENT_TYPE, int16_t>>{{EV_LAYER_SELECTED, -1}}));
    // The side buttons change free cells too, so layer 9 has lost its A bit before it is in use.
    EXPECT_EQ(b->cells[9], CELL_FREE | CELL_SIDE_B);
    // The flag is cleared by hand so that the checks below see whether the next call sets it.
    b->redrawNeeded = 0;
    b->MarkLayerUsed(9);
    // Marking the layer as used gives it both sides, although side A is switched off at the
    // moment.
    EXPECT_EQ(b->cells[9], CELL_NEW_IN_USE);
    EXPECT_EQ(b->redrawNeeded, 1);
    CutElement e;
    e.layer = 9;
    EXPECT_EQ(b->ObjectVisible(&e), 1) << "visible until the side buttons are used again";
    b->redrawNeeded = 0;
    b->MarkLayerUsed(9);
    // The layer is already in use, so the second call changes nothing and must not ask for another
    // redraw.
    EXPECT_EQ(b->redrawNeeded, 0);
    b->MarkLayerFree(9);
    EXPECT_EQ(b->cells[9], CELL_FREE);
    EXPECT_EQ(b->redrawNeeded, 1);
    b->cells[3] = CELL_SHOWN | CELL_SIDE_A;
    b->ResetCells();
    EXPECT_EQ(b->cells[3], CELL_FREE);
}

TEST_F(LayerBarTest, SideButtonsToggleOrSwitchToTheOtherSide) {
    CUTEBENEN *b = BarOnScreen(203);
    CutElement a;
    a.layer = 2;
    b->MarkLayerUsed(2);
    struct Step {
        const char *name;
        bool sideB;
        int16_t value;
        uint8_t aShown, bShown;
    };
    // The steps build on one another, starting with both sides shown. Pressing the button of the
    // only side shown switches to the other one, so at least one side stays on. The value posted
    // tells these apart: -1 and -3 for a plain change of A and B, -2 and -4 for a switch.
    const Step steps[] = {
        {"B off", true, -3, 1, 0},
        {"A was the only side: B instead", false, -2, 0, 1},
        {"B was the only side: A instead", true, -4, 1, 0},
        {"B on", true, -3, 1, 1},
        {"A off", false, -1, 0, 1},
        {"A on", false, -1, 1, 1},
    };
    for (const Step &s : steps) {
        Press(b, s.sideB ? b->sideBButton : b->sideAButton);
        auto queued = Queued();
        ASSERT_EQ(queued.size(), 1u) << s.name;
        EXPECT_EQ(queued[0], std::make_pair(EV_LAYER_SELECTED, s.value)) << s.name;
        EXPECT_EQ(b->sideAShown, s.aShown) << s.name;
        EXPECT_EQ(b->sideBShown, s.bShown) << s.name;
        // The element has no B flag and so lies on side A: its visibility has to follow that
        // button.
        EXPECT_EQ(b->ObjectVisible(&a), s.aShown) << s.name;
        EXPECT_EQ((b->cells[200] & CELL_SIDE_B) != 0, s.bShown != 0)
            << s.name << ": free cells too";
    }
}

TEST_F(LayerBarTest, ClicksShowAndHideLayersInUseAndAltChoosesTheCurrentLayer) {
    CUTEBENEN *b = BarOnScreen(203);
    b->MarkLayerUsed(2);
    // Place 0 shows layer 1, because the bar starts with layer 1 and not with 0.
    const UI_REGION cell1 = b->CellRegion(0), cell2 = b->CellRegion(1);
    Press(b, cell2);
    // Hiding a layer takes away its shown bit but keeps the side bits, so the next press brings it
    // back as it was.
    EXPECT_EQ(b->cells[2], CELL_SIDE_A | CELL_SIDE_B);
    EXPECT_EQ(Queued(), (std::vector<std::pair<EVENT_TYPE, int16_t>>{{EV_LAYER_SELECTED, 2}}));
    Press(b, cell2);
    EXPECT_EQ(b->cells[2], CELL_NEW_IN_USE);
    // Drops the event of the second press, so that the empty queue below speaks for the press on
    // the free layer.
    Queued();
    Press(b, cell1); // layer 1 is not in use
    EXPECT_EQ(b->cells[1], CELL_FREE);
    EXPECT_TRUE(Queued().empty());
    Press(b, cell1, S_ALT); // but it can become the current layer
    EXPECT_EQ(b->currentLayer, 1);
    Press(b, cell2, S_ALT);
    EXPECT_EQ(b->currentLayer, 2);
    // Alt chooses the layer without touching its cell, so it stays shown.
    EXPECT_EQ(b->cells[2], CELL_NEW_IN_USE);
    EXPECT_TRUE(Queued().empty()) << "choosing the current layer posts nothing";
}

// The bar is a view of the layer list: it shows the layers the document marked before it was
// built, and what the operator changes on it is the document's.
TEST_F(LayerBarTest, TheBarShowsAndChangesTheLayerListsState) {
    layerList.MarkLayerUsed(2);
    CUTEBENEN *b = BarOnScreen(203);
    EXPECT_EQ(b->cells[2], CELL_NEW_IN_USE);
    EXPECT_EQ(b->cells[3], CELL_FREE);
    Press(b, b->CellRegion(1)); // layer 2 hidden
    // The list is asked and not the bar: a press on the bar has to change the state the rest of
    // the program reads.
    EXPECT_FALSE(layerList.LayerShown(2));
    Press(b, b->CellRegion(1));
    EXPECT_TRUE(layerList.LayerShown(2));
    Press(b, b->CellRegion(2), S_ALT); // layer 3 current
    EXPECT_EQ(layerList.currentLayer, 3);
    // A new element takes its layer from the list's current layer, which the Alt press on the bar
    // has set to 3. The element belongs to the test and is deleted below.
    CutElement *made = NewCutElementOnCurrentLayer();
    EXPECT_EQ(made->layer, 3);
    delete made;
    Press(b, b->sideAButton); // side A hidden
    CutElement a, bSide;
    a.layer = bSide.layer = 2;
    bSide.flags = OF_B_SIDE;
    EXPECT_FALSE(layerList.ElementShown(a));
    EXPECT_TRUE(layerList.ElementShown(bSide));
    b->Event(UI_EVENT(CMD_LAYERS_ALL_OFF));
    EXPECT_FALSE(layerList.LayerShown(2));
    Queued();
}

TEST_F(LayerBarTest, AllOnAndAllOffLeaveFreeLayersAlone) {
    CUTEBENEN b;
    b.MarkLayerUsed(4);
    // Layer 4 starts hidden and layer 5 shown, so that All on has something to change as well as
    // something to keep.
    b.cells[4] &= uint16_t(~CELL_SHOWN);
    b.MarkLayerUsed(5);
    b.Event(UI_EVENT(CMD_LAYERS_ALL_ON));
    EXPECT_EQ(b.cells[4], CELL_NEW_IN_USE);
    EXPECT_EQ(b.cells[6], CELL_FREE);
    b.Event(UI_EVENT(CMD_LAYERS_ALL_OFF));
    // All off drops just the shown bit. A free layer keeps its value in both directions, or it
    // would look as if it were in use.
    EXPECT_EQ(b.cells[4], CELL_SIDE_A | CELL_SIDE_B);
    EXPECT_EQ(b.cells[5], CELL_SIDE_A | CELL_SIDE_B);
    EXPECT_EQ(b.cells[6], CELL_FREE);
}

TEST_F(LayerBarTest, ASelectedLayerScrollsIntoViewAndKeysScroll) {
    CUTEBENEN *b = BarOnScreen(203);
    ASSERT_EQ(b->visibleCount, 10);
    b->firstLayer = 20;
    b->woStatus &= uint16_t(~WOS_REDISPLAY);
    struct Case {
        const char *name;
        int16_t layer;
        int first;
    };
    // The cases build on one another. From 20 the bar shows 20 to 29, so 29 moves nothing while 30
    // becomes the first layer. Negative numbers are side values and no layers, so -2 leaves the
    // bar at 3.
    const Case cases[] = {
        {"first cell", 20, 20},     {"last cell", 29, 20},   {"one past the last", 30, 30},
        {"before the first", 3, 3}, {"a side value", -2, 3},
    };
    for (const Case &c : cases) {
        b->Event(UI_EVENT(EV_LAYER_SELECTED, RAW_CODE(c.layer)));
        EXPECT_EQ(b->firstLayer, c.first) << c.name;
    }
    struct Key {
        const char *name;
        RAW_CODE code;
        int first;
    };
    b->firstLayer = 1;
    // Down and PgDn go to lower numbers. PgDn from 1 gives 1 - 10 = -9, which is 247 in a byte.
    // The codes ending in E0 are those of the separate cursor keys and have to work like the ones
    // ending in 00.
    const Key keys[] = {
        {"Down wraps", 0x5000, 0}, {"Up", 0x48E0, 1},           {"PgUp", 0x4900, 11},
        {"PgDn", 0x51E0, 1},       {"PgDn wraps", 0x5100, 247},
    };
    for (const Key &k : keys) {
        b->Event(UI_EVENT(KIT_EVENT_KEY, k.code));
        EXPECT_EQ(b->firstLayer, k.first) << k.name;
    }
}

TEST_F(LayerBarTest, PageButtonsStepWhileHeldAndOnceForAShortClick) {
    CUTEBENEN *b = BarOnScreen(203);
    const UI_POSITION fwd = Centre(b->forwardButton);
    // A short click: one step at the release.
    screen.PushMouse(fwd.column, fwd.line, 0);
    b->firstLayer = 1;
    b->Event(UI_EVENT(KIT_EVENT_MOUSE, leftPress, fwd));
    // A page is as many layers as there are cells: 1 + 10 = 11.
    EXPECT_EQ(b->firstLayer, 11);
    EXPECT_EQ(b->forwardPressed, 0);
    // Held for a while: a step every twice the key-repeat interval, none more at the release.
    screen.PushMouse(fwd.column, fwd.line, MOUSE_LEFT);
    screen.PushWait(500);
    screen.PushMouse(fwd.column, fwd.line, 0);
    b->firstLayer = 1;
    const UI_POSITION back = Centre(b->backButton);
    b->Event(UI_EVENT(KIT_EVENT_MOUSE, leftPress, fwd));
    // A step is 10 layers, so four steps from 1 give 41, and 40 / 10 = 4. The range of 3 to 5
    // allows for where the interval falls within the wait.
    const int steps = uint8_t(b->firstLayer - 1) / 10;
    EXPECT_GE(steps, 3);
    EXPECT_LE(steps, 5);
    // Let go off the button: no step.
    screen.PushMouse(back.column, back.line, 0);
    b->firstLayer = 1;
    b->Event(UI_EVENT(KIT_EVENT_MOUSE, leftPress, fwd));
    EXPECT_EQ(b->firstLayer, 1);
}

TEST_F(LayerBarTest, CellsArePaintedSunkWhenShownWithTheirSideColoursAndTheCurrentMark) {
    CUTEBENEN *b = BarOnScreen(203);
    b->MarkLayerUsed(1);
    b->MarkLayerUsed(2);
    b->MarkLayerUsed(3);
    // Layer 3 stays in use but is hidden and without side B, which gives the raised cell and the
    // missing mark. The cast is needed because ~ works on an int.
    b->cells[3] &= uint16_t(~(CELL_SHOWN | CELL_SIDE_B));
    // Layer 5 is free and shows in place 4, so the current mark is seen on a cell without other
    // signs.
    b->currentLayer = 5;
    b->Event(UI_EVENT(EV_REFRESH));
    EXPECT_EQ(b->redrawNeeded, 0);
    const UI_REGION shown = b->CellRegion(1), hidden = b->CellRegion(2), current = b->CellRegion(4);
    EXPECT_EQ(GfxGetPixel(shown.left, shown.top), KIT_DARK_GREY) << "sunk";
    EXPECT_EQ(GfxGetPixel(hidden.left, hidden.top), KIT_WHITE) << "raised";
    // The side marks in the screen colours the layers' contours are drawn in, with the default
    // colours: layer 1 light blue (9) and blue (1), layer 2 light green (10) and green (2),
    // layer 3 light cyan (11) on side A only.
    struct Mark {
        int cell;
        uint8_t a, b; // screen colours; 0 for a side not shown
    };
    for (const Mark &m : {Mark{0, 9, 1}, Mark{1, 10, 2}, Mark{2, 11, 0}}) {
        const UI_REGION cell = b->CellRegion(m.cell);
        // The cell's interior is 2 pixels in; each mark is 1 pixel inside its half of the
        // interior's lowest 5 rows.
        const int l = cell.left + 2, r = cell.right - 2, bottom = cell.bottom - 2;
        const int w = r - l + 1;
        const UI_REGION sideA{int16_t(l + 1), int16_t(bottom - 3), int16_t(l + w / 2 - 2),
                              int16_t(bottom - 1)};
        const UI_REGION sideB{int16_t(r - w / 2 + 2), int16_t(bottom - 3), int16_t(r - 1),
                              int16_t(bottom - 1)};
        // Both marks are w / 2 - 2 pixels wide and 3 high, so one area serves for both. Comparing
        // with the full area shows that a mark is filled and not just outlined.
        const int area = sideA.Width() * sideA.Height();
        EXPECT_EQ(CountColour(sideA, m.a), area) << "cell " << m.cell;
        if (m.b) {
            EXPECT_EQ(CountColour(sideB, m.b), area) << "cell " << m.cell;
        } else {
            // Colour 3 is what the B mark of layer 3 would have, going by the pairs 9 and 1, 10
            // and 2. None of it may be found.
            EXPECT_EQ(CountColour(sideB, 3), 0) << "cell " << m.cell;
        }
    }
    // The current layer's number in colour 14, with its A colour (light magenta, 13) as a line
    // below.
    EXPECT_GT(CountColour(current, 14), 0);
    EXPECT_GT(CountColour(current, 13), 0);
    EXPECT_EQ(CountColour(b->CellRegion(5), 14), 0);
}

TEST_F(LayerBarTest, TheGridPopupTogglesLayersAndSendsItsCommands) {
    CUTEBENEN b;
    b.MarkLayerUsed(1);
    b.MarkLayerUsed(0);
    auto *popup = new EBENENANZEIGE(&b);
    ASSERT_EQ(popup->woStatus & WOS_READ_ERROR, 0) << popup->loadError;
    windows->Add(popup);
    // The grid starts with layer 1 and ends with layer 0: place k stands for layer k + 1, wrapped
    // in a byte.
    EXPECT_EQ(popup->LayerAt(Centre(popup->GridCell(0))), 1);
    EXPECT_EQ(popup->LayerAt(Centre(popup->GridCell(255))), 0);
    // A row of the grid holds 20 cells, so place 20 lies below place 0, one row height of 20
    // pixels down. The columns are 26 pixels apart.
    EXPECT_EQ(popup->GridCell(20).top, popup->GridCell(0).top + 20);
    EXPECT_EQ(popup->GridCell(1).left, popup->GridCell(0).left + 26);
    Press(popup, popup->GridCell(255));
    EXPECT_EQ(b.cells[0], CELL_SIDE_A | CELL_SIDE_B);
    Press(popup, popup->GridCell(2)); // layer 3, free
    // Layer 3 is free, so it is not shown or hidden, but with Alt it can still become the current
    // layer.
    Press(popup, popup->GridCell(2), S_ALT);
    EXPECT_EQ(b.currentLayer, 3);
    popup->Event(UI_EVENT(CMD_POPUP_ALL_ON));
    popup->Event(UI_EVENT(CMD_OK));
    auto queued = Queued();
    ASSERT_EQ(queued.size(), 4u);
    // OK was sent last, yet its close event stands first, so the pop-up closes before the events
    // already waiting are handled.
    EXPECT_EQ(queued[0].first, KIT_EVENT_CLOSE) << "at the front";
    EXPECT_EQ(queued[1], std::make_pair(EV_LAYER_SELECTED, int16_t(0)));
    EXPECT_EQ(queued[2], std::make_pair(EV_LAYER_SELECTED, int16_t(3)));
    EXPECT_EQ(queued[3].first, CMD_LAYERS_ALL_ON);
    // The command comes back to the front window, the pop-up, which has the bar apply it.
    popup->Event(UI_EVENT(CMD_LAYERS_ALL_ON));
    EXPECT_EQ(b.cells[0], CELL_NEW_IN_USE);
    // Once taken from the window manager the pop-up belongs to the test, which has to delete it.
    windows->Subtract(popup);
    delete popup;
}

TEST_F(LayerBarTest, TheCountPopupIsWidenedAndRunsModallyFromTheInfoButton) {
    CUTEBENEN *b = BarOnScreen(203);
    EBENENCNTANZEIGE counts(b);
    EXPECT_GE(counts.region.Width(), 574);
    // This grid has 16 cells in a row, so place 16 starts the second row, 17 pixels down.
    EXPECT_EQ(counts.GridCell(16).top, counts.GridCell(0).top + 17);
    EXPECT_EQ(counts.GridCell(1).left, counts.GridCell(0).left + 36);
    // The info button runs the pop-up until Esc.
    bool ranDry = false;
    // The handler runs when the input is used up. If it is called, the pop-up was still waiting
    // and Esc had not closed it.
    screen.exhausted = [&ranDry] { ranDry = true; };
    // Esc is queued first, because the press below returns only when the pop-up's own loop has
    // ended.
    events->Put(UI_EVENT(KIT_EVENT_KEY, RAW_CODE(0x011B)));
    Press(b, b->infoButton, S_CTRL);
    EXPECT_FALSE(ranDry) << "Esc closed it";
    EXPECT_EQ(b->popupOpen, 0);
    EXPECT_EQ(windows->Front(), window);
}

TEST_F(LayerBarTest, TheFrameBuildsTheBarThroughTheObjectTable) {
    auto *w = new UIW_WINDOW("LAYER_FRAME", storage.get());
    ASSERT_EQ(w->woStatus & WOS_READ_ERROR, 0) << w->loadError;
    windows->Add(w);
    // The cast proves that the frame's resource entry was built as the bar's own class and not as
    // a plain object.
    auto *b = dynamic_cast<CUTEBENEN *>(w->Get("EBENEN"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(layerBar, b);
    EXPECT_EQ(b->font, 3);
    EXPECT_EQ(b->currentLayer, 1);
    EXPECT_EQ(b->firstLayer, 1);
    EXPECT_EQ(b->cells[17], CELL_FREE);
    // A status line of the test's own, made without a topic table, so that moving the mouse over
    // the bar finds no text to show.
    STB line;
    b->Event(UI_EVENT(KIT_EVENT_MOUSE_MOVE));
    EXPECT_EQ(line.currentId, 0) << "no table: nothing shown";
    windows->Subtract(w);
    delete w;
    EXPECT_NE(layerBar, b);
}

} // namespace
