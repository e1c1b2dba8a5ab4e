// The drawing window's services: the repaint of an area, the status text of the selection, the
// edit-menu state and the side-aware primitives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/group.h"
#include "document/message_table.h"
#include "document/selection.h"
#include "document/settings.h"
#include "platform/gfx/draw.h"
#include "platform/kit/language.h"
#include "platform/kit/window_manager.h"
#include "ui/layer_bar.h"
#include "ui/program_window.h"
#include "ui/pull_down_bar.h"
#include "ui/status_line.h"
#include "view/view_flags.h"
#include "view_fixture.h"

using view_test::ViewFixture;

namespace {

// A drawing window that records what it is asked to paint.
class RecordingWindow : public GWIN {
public:
    using GWIN::GWIN;
    // Requests are noted in the order they arrive and then passed on, so the real painting still
    // takes place. Only a region repaint carries a region worth comparing; the other recorded
    // codes get an empty one, and codes outside the condition go through unrecorded.
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override {
        if (ccode == GWIN_REDRAW_REGION || (ccode >= GWIN_DRAW_OVERLAY && ccode <= GWIN_REDRAW_ALL))
            painted.push_back({ccode, ccode == GWIN_REDRAW_REGION ? event.region : UI_REGION{}});
        return GWIN::DrawItem(event, ccode);
    }
    struct Paint {
        EVENT_TYPE code;
        UI_REGION region;
        // The defaulted comparison lets a test check the whole list of paints at once, including
        // their order and number.
        bool operator==(const Paint &) const = default;
    };
    std::vector<Paint> painted;
};

// Three corners and a closing point equal to the first: the contour is a right triangle whose box
// measures side by side, with (x, y) at its lower left. This is why the status texts below count
// three points and not four. The box has to be recalculated after the last point, as sizes and
// repaint areas are taken from it.
CutElement *Square(float x, float y, float side, int16_t cutNumber) {
    CutElement *e = NewCutElement();
    e->AddPoint(x, y);
    e->AddPoint(x + side, y);
    e->AddPoint(x + side, y + side);
    e->AddPoint(x, y);
    e->Close();
    e->RecalcBox();
    e->cutNumber = cutNumber;
    return e;
}

} // namespace

// Swaps the fixture's window for a recording one and points the program's globals at objects of
// the test. The old values are kept and put back in TearDown, before those objects go.
class Services : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The base fixture deletes whatever window points to, so the first window must go here and
        // the recording one takes over the same pointer. recording is a second view of it and is
        // not deleted by itself.
        delete window;
        recording = new RecordingWindow("DRAWING", storage.get(), nullptr, view_test::kObjects);
        window = recording;
        Place(window);
        // World (0, 0) lies at the pixel (100, 350); 2 pixels per mm.
        window->viewScale = 2;
        window->viewOffsetX = 0;
        // World y grows upwards and pixel y downwards, so the offset is the negated world y of the
        // area's top edge. The area starts at pixel 50, and world y 0 comes to 50 + 150 * 2 = 350.
        window->viewOffsetY = -150;
        // The expected texts below are German because the messages are taken from this resource
        // file.
        std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
        resources = std::make_unique<ZIL_STORAGE>(path.c_str());
        texts = std::make_unique<ZIL_LANGUAGE>("MESSAGES", resources.get());
        savedTexts = messageTable;
        messageTable = texts.get();
        savedStatusLine = statusLine;
        statusLine = &line;
        elementList.Clear();
        selection.Clear(0);
        savedView = viewFlags;
        viewFlags = 0;
    }
    void TearDown() override {
        // The selection is emptied before the element list, so it does not go on pointing at
        // elements the list has let go.
        selection.Clear(0);
        elementList.Clear();
        viewFlags = savedView;
        statusLine = savedStatusLine;
        messageTable = savedTexts;
        ViewFixture::TearDown();
    }
    RecordingWindow *recording = nullptr;
    // texts is made from resources and declared after it, so it is destroyed first.
    std::unique_ptr<ZIL_STORAGE> resources;
    std::unique_ptr<ZIL_LANGUAGE> texts;
    ZIL_LANGUAGE *savedTexts = nullptr;
    STB line;
    STB *savedStatusLine = nullptr;
    uint16_t savedView = 0;
};

using Paint = RecordingWindow::Paint;

TEST_F(Services, RedrawWithoutBoxOrSelectionRepaintsTheWholeWindow) {
    window->RedrawArea(nullptr, 0);
    EXPECT_EQ(recording->painted, (std::vector<Paint>{{GWIN_REDRAW_ALL, {}}}));
}

TEST_F(Services, RedrawOfABoxRepaintsItsPixelsGrownByFour) {
    // The order is left, top, right, bottom, with the top as the larger y: 20 mm gives pixel 350 -
    // 2 * 20 = 310. Growing by 4 makes that 306.
    const Box box{10, 20, 30, 5}; // pixels 120..160 wide, 310..340 high
    window->RedrawArea(&box, 0);
    EXPECT_EQ(recording->painted, (std::vector<Paint>{{GWIN_REDRAW_REGION, {116, 306, 164, 344}}}));
}

TEST_F(Services, RedrawOfBoxesBeyondTheViewStaysWithinTheArea) {
    // The drawing area 100..499 by 50..349 becomes 96..503 by 46..353.
    const UI_REGION limit = GrowRegion(window->drawArea, 4);
    // The values of 1e30 lie far beyond an int, and converting such a float is undefined in C++,
    // so the box has to be limited before it is turned into pixels.
    const Box cases[] = {
        {5000, 6000, 7000, 5500},       // far right and above
        {-1e30f, 1e30f, 1e30f, -1e30f}, // around everything
        {-9000, -9000, -8000, -9999},   // far left and below
        {0, 150, 10, 140},              // beyond the top edge only
    };
    for (const Box &b : cases) {
        recording->painted.clear();
        window->RedrawArea(&b, 0);
        // One paint is expected even for a box wholly outside the view. The check must stop the
        // test on failure, because the next line reads the first entry.
        ASSERT_EQ(recording->painted.size(), 1u) << b.left;
        const UI_REGION r = recording->painted[0].region;
        EXPECT_GE(r.left, limit.left) << b.left;
        EXPECT_GE(r.top, limit.top) << b.left;
        EXPECT_LE(r.right, limit.right) << b.left;
        EXPECT_LE(r.bottom, limit.bottom) << b.left;
    }
}

TEST_F(Services, RedrawTakesTheSelectionAlongAndDrawsItsOverlay) {
    CutElement *e = Square(10, 5, 10, 1); // pixels 120..140, 320..340
    elementList.Add(e);
    selection.Add(e);
    // Pixels 130..180 and 330..350; the bottom lies beyond the area and becomes its edge.
    const Box overlapping{15, 10, 40, 0};
    // The two boxes overlap and are merged into one repaint: 120..180 by 320..349, then grown by
    // 4. The bottom is cut to 349 before growing, which gives 353.
    window->RedrawArea(&overlapping, 0);
    EXPECT_EQ(recording->painted, (std::vector<Paint>{{GWIN_REDRAW_REGION, {116, 316, 184, 353}},
                                                      {GWIN_DRAW_OVERLAY, {}}}));
    recording->painted.clear();
    const Box apart{100, 100, 110, 90}; // pixels 300..320, 150..170
    // Boxes that lie apart are repainted one after the other, the given box first. The second
    // argument 1 leaves out the overlay paint that follows with 0.
    window->RedrawArea(&apart, 1);      // the overlay stays as it is
    EXPECT_EQ(recording->painted, (std::vector<Paint>{{GWIN_REDRAW_REGION, {296, 146, 324, 174}},
                                                      {GWIN_REDRAW_REGION, {116, 316, 144, 344}}}));
    recording->painted.clear();
    window->RedrawArea(nullptr, 0);
    EXPECT_EQ(recording->painted, (std::vector<Paint>{{GWIN_REDRAW_REGION, {116, 316, 144, 344}},
                                                      {GWIN_DRAW_OVERLAY, {}}}));
    // The test does not call UpdateStatusText itself; the text reaches the line in the course of
    // the calls above. X and Y are the lower left corner of the selection's box.
    EXPECT_EQ(line.text, "Kontur 1  X 10.00  Y 5.00  B 10.00  H 10.00");
}

TEST_F(Services, StatusTextDescribesTheSelection) {
    CutElement *a = Square(0, 0, 10, 3);
    CutElement *b = Square(20, 0, 5, 4);
    CutElement *single = NewCutElement();
    single->AddPoint(1, 1);
    single->cutNumber = 9;
    auto *group = new Gruppe();
    // The three boxes reach from 40 to 65, hence the group's width of 25 and height of 5. The last
    // one also sets the drawing's width of 65.
    for (float x : {40.0f, 50.0f, 60.0f})
        group->Add(Square(x, 0, 5, 0));
    group->RecalcBox();
    for (CutObject *o : {static_cast<CutObject *>(a), static_cast<CutObject *>(b),
                         static_cast<CutObject *>(single), static_cast<CutObject *>(group)})
        elementList.Add(o);
    elementList.RecalcBox();
    // Points 0 and 3 coincide, so this contour counts as one marked point; with two on the next
    // contour that makes "3 Punkte markiert in 2 Objekten". The marks stay set in all cases, and
    // the object tool's texts ignore them.
    a->contour.Get(0)->flags |= PF_SELECTED;
    a->contour.Get(3)->flags |= PF_SELECTED; // the closing point is not counted
    b->contour.Get(1)->flags |= PF_SELECTED;
    b->contour.Get(2)->flags |= PF_SELECTED;
    // The tool word chooses between sizes and points, and under TW_DRAW the draw mode chooses the
    // wording. Singular and plural are covered for both points and objects.
    struct Case {
        const char *name;
        std::vector<CutObject *> selected;
        uint32_t tool;
        int16_t drawMode;
        const char *text;
    } cases[] = {
        {"nothing selected", {}, TW_OBJECT, 0, "Zeichnung: B 65.00  H 10.00 mm"},
        {"one contour", {a}, TW_OBJECT, 0, "Kontur 3  X 0.00  Y 0.00  B 10.00  H 10.00"},
        {"two objects", {a, b}, TW_OBJECT, 0, "2 Objekte  X 0.00  Y 0.00  B 25.00  H 10.00"},
        {"group of three",
         {group},
         TW_OBJECT,
         0,
         "Gruppe mit 3 Objekten  X 40.00  Y 0.00  B 25.00  H 5.00"},
        {"marked points", {a, b}, TW_DRAW, 10301, "3 Punkte markiert in 2 Objekten"},
        {"one marked point", {a}, TW_DRAW, 10301, "1 Punkt markiert in 1 Objekt"},
        {"marked points of one object", {b}, TW_DRAW, 10301, "2 Punkte markiert in 1 Objekt"},
        {"line tool", {b}, TW_DRAW, 10302, "Kontur 4 (geschlossen): 2 von 3 Punkten markiert"},
        {"one point", {single}, TW_DRAW, 10304, "Kontur 9"},
    };
    for (const Case &c : cases) {
        selection.Clear(0);
        for (CutObject *o : c.selected)
            selection.Add(o);
        window->toolWord = c.tool;
        window->drawMode = c.drawMode;
        // The old text shows whether the line was touched: argument 0 only fills statusTextBuffer,
        // argument 1 also puts the text on the line.
        line.ShowText("old");
        window->UpdateStatusText(0);
        EXPECT_STREQ(statusTextBuffer, c.text) << c.name;
        EXPECT_EQ(line.text, "old") << c.name;
        window->UpdateStatusText(1);
        EXPECT_EQ(line.text, c.text) << c.name;
    }
    selection.Clear(0);
    // An empty drawing gives an empty line, not a drawing of size zero.
    elementList.Clear();
    window->UpdateStatusText(1);
    EXPECT_EQ(line.text, "");
}

// The edit menus: child 901 of the main window with two item lists. A plain window stands in
// for the main window.
class EditMenus : public Services {
protected:
    void SetUp() override {
        Services::SetUp();
        frame = std::make_unique<UIW_WINDOW>(0, 0, 640, 480, 0);
        savedProgramWindow = programWindow;
        programWindow = frame.get();
        auto *holder = new UIW_WINDOW(0, 0, 100, 100, 0);
        holder->numberID = 901;
        // Both lists get the same items, so a state change that reached only the first list would
        // be noticed.
        for (auto &list : lists) {
            list = new UIW_WINDOW(0, 0, 100, 100, 0);
            for (uint16_t n : kItems) {
                auto *item = new UI_WINDOW_OBJECT(0, 0, 10, 10);
                item->numberID = n;
                list->AddObject(item);
            }
            holder->AddObject(list);
        }
        frame->AddObject(holder);
        savedLock = menuLockMask;
        menuLockMask = 0;
        renumberRunActive = 0;
    }
    void TearDown() override {
        menuLockMask = savedLock;
        renumberRunActive = 0;
        // The global is put back before the frame is destroyed, so it does not point at a dead
        // window.
        programWindow = savedProgramWindow;
        frame.reset();
        Services::TearDown();
    }
    // Items that are on, in the order of kItems, for one list.
    std::string On(int list) {
        // Character i stands for kItems[i]: 0 to 2 are the box items, 3 and 4 are 646 and 647, 5
        // to 8 undo and redo, 9 to 12 those left alone when disabling, 13 the ordinary item.
        std::string s;
        for (UI_WINDOW_OBJECT *o = lists[list]->First(); o; o = o->Next())
            s += (o->woFlags & WOF_NON_SELECTABLE) ? '-' : '+';
        return s;
    }
    // Starting from all on or all off tells an item that was set from one that was left alone,
    // which a single starting state could not do.
    void SetAll(bool on) {
        for (UIW_WINDOW *l : lists)
            for (UI_WINDOW_OBJECT *o = l->First(); o; o = o->Next())
                o->woFlags = on ? uint16_t(o->woFlags & ~WOF_NON_SELECTABLE)
                                : uint16_t(o->woFlags | WOF_NON_SELECTABLE);
    }
    // Box items, 646, 647, the four undo and redo items, the four left alone when disabling,
    // and an ordinary item.
    static constexpr uint16_t kItems[] = {642, 654, 671, 646, 647, 650, 651,
                                          669, 670, 649, 652, 655, 656, 700};
    std::unique_ptr<UIW_WINDOW> frame;
    UIW_WINDOW *savedProgramWindow = nullptr;
    UIW_WINDOW *lists[2] = {};
    uint16_t savedLock = 0;
};

TEST_F(EditMenus, ItemsFollowTheSelection) {
    CutElement *a = Square(0, 0, 10, 1);
    CutElement *b = Square(20, 0, 10, 2);
    // A single point has a box without extent, so the box items stay off although something is
    // selected.
    CutElement *dot = NewCutElement();
    dot->AddPoint(5, 5);
    dot->RecalcBox();
    auto *group = new Gruppe();
    group->Add(Square(40, 0, 5, 0));
    group->RecalcBox();
    for (CutObject *o : {static_cast<CutObject *>(a), static_cast<CutObject *>(b),
                         static_cast<CutObject *>(dot), static_cast<CutObject *>(group)})
        elementList.Add(o);
    // 646 comes on with two objects and 647 once a group is among them. Undo and redo keep their
    // starting state, "----" or "++++", until a renumbering run switches them off. With nothing
    // selected, the edit lock or the 3D view, the first five and the ordinary item go off.
    struct Case {
        const char *name;
        std::vector<CutObject *> selected;
        uint16_t lock;
        uint16_t view;
        int16_t renumbering;
        bool startOn;
        const char *on; // per kItems
    } cases[] = {
        {"one contour", {a}, 0, 0, 0, false, "+++------+++++"},
        {"two contours", {a, b}, 0, 0, 0, false, "++++-----+++++"},
        {"undo items kept", {a, b}, 0, 0, 0, true, "++++-+++++++++"},
        {"a group", {a, group}, 0, 0, 0, false, "+++++----+++++"},
        {"a point", {dot}, 0, 0, 0, false, "---------+++++"},
        {"renumbering", {a, b}, 0, 0, 1, true, "++++-----+++++"},
        {"nothing selected", {}, 0, 0, 0, true, "-----++++++++-"},
        {"edit lock", {a, b}, 0x0020, 0, 0, true, "-----++++++++-"},
        {"3D view", {a, b}, 0, VIEW_3D, 0, true, "-----++++++++-"},
        {"nothing, renumbering", {}, 0, 0, 1, true, "---------++++-"},
    };
    for (const Case &c : cases) {
        selection.Clear(0);
        for (CutObject *o : c.selected)
            selection.Add(o);
        menuLockMask = c.lock;
        viewFlags = c.view;
        renumberRunActive = c.renumbering;
        // The starting state must be set anew for each case, as UpdateMenuState leaves some items
        // as it finds them.
        SetAll(c.startOn);
        window->UpdateMenuState();
        EXPECT_EQ(On(0), c.on) << c.name;
        EXPECT_EQ(On(1), c.on) << c.name;
    }
}

TEST_F(Services, SidesOfThePrimitivesByView) {
    // In the 3D view a side B line (flags 2) is not visible in place but asks for its copy, and
    // with side B hidden it gets neither. The copy itself (flags 5) is visible there even with
    // both sides switched off.
    struct Case {
        const char *name;
        uint16_t view;
        uint8_t a, b;
        int16_t flags;
        bool visible, both;
    } cases[] = {
        {"plain A", 0, 1, 1, 1, true, false},
        {"plain B", 0, 1, 1, 2, true, false},
        {"B hidden", VIEW_MACHINE, 1, 0, 2, false, false},
        {"machine B in place", VIEW_MACHINE, 1, 1, 2, true, false},
        {"3D B only as its copy", VIEW_3D, 1, 1, 2, false, true},
        {"3D copy at the face", VIEW_3D, 0, 0, 5, true, false},
        {"copy outside 3D", VIEW_MACHINE, 1, 0, 5, true, false},
        {"A hidden", 0, 0, 1, 1, false, false},
        {"3D B hidden", VIEW_3D, 1, 0, 2, false, false},
    };
    auto *bar = dynamic_cast<CUTEBENEN *>(layerBar);
    ASSERT_NE(bar, nullptr);
    for (const Case &c : cases) {
        viewFlags = c.view;
        bar->sideAShown = c.a;
        bar->sideBShown = c.b;
        EXPECT_EQ(GWIN::SideVisible(c.flags), c.visible) << c.name;
        EXPECT_EQ(GWIN::DrawBothSides(c.flags), c.both) << c.name;
    }
    // The layer bar is left with both sides shown, since the last case hides side B.
    bar->sideAShown = bar->sideBShown = 1;
}

TEST_F(Services, ThreeDViewDrawsASideBLineOnceAtTheBFace) {
    UI_WINDOW_MANAGER windows(display.get(), events.get());
    windows.Add(window);
    GfxFillRectangle(0, 0, 639, 479, 0); // the window painted its white drawing on being added
    window->towerOffset[6] = 10;         // 20 pixels right
    window->towerOffset[7] = 5;          // 10 pixels up
    UI_PALETTE white;
    white.colorForeground = white.colorBackground = 15;
    // With the offset of 20 right and 10 up the copy covers (220, 190) to (260, 230). Pixel (230,
    // 190) lies only on the copy's outline and (210, 200) only on the original's.
    const ViewPoint quad[4] = {{200, 200}, {240, 200}, {240, 240}, {200, 240}};
    auto lit = [](int x, int y) { return GfxGetPixel(x, y) == 15; };
    viewFlags = VIEW_3D;
    window->DrawQuad(window->screenID, quad, 2, &white, 1, false, window->drawArea);
    EXPECT_TRUE(lit(230, 190));  // the copy's top edge
    EXPECT_FALSE(lit(210, 200)); // not in place
    // The screen is not cleared in between: (210, 200) was dark a moment ago, so it can only have
    // been lit by this second call.
    viewFlags = VIEW_MACHINE;
    window->DrawQuad(window->screenID, quad, 2, &white, 1, false, window->drawArea);
    EXPECT_TRUE(lit(210, 200));
    // A box narrower than two pixels grows by two on each side.
    window->DrawBox(window->screenID, Box{300, 300, 300.5f, 300.5f}, 1, &white, 1, true, false,
                    window->drawArea);
    EXPECT_TRUE(lit(298, 298));
    EXPECT_TRUE(lit(302, 302));
    EXPECT_FALSE(lit(304, 300));
    // The manager ends with this test while TearDown deletes the window, so the window is taken
    // out first.
    windows.Subtract(window);
    viewFlags = 0;
}

namespace {
// Collects the layouts asked for, failed ones included; its size tells whether a step made a new
// window or kept the old one.
std::vector<std::string> made;
UI_WINDOW_OBJECT *MakeLayout(const char *name) {
    made.push_back(name);
    auto *w = new UIW_WINDOW(10, 10, 100, 50, 0);
    w->stringID = name;
    if (std::string(name) == "C_RES") w->woStatus |= WOS_READ_ERROR; // a layout that failed
    return w;
}
} // namespace

// Builds on EditMenus because the coordinate window becomes a child of the program window, here
// the plain frame.
TEST_F(EditMenus, CoordinateWindowFollowsTheDrawingTool) {
    makeToolPositionWindow = MakeLayout;
    made.clear();
    // The second 10302 makes nothing new. 10304 raises the count to 3 but ends without a window,
    // since its layout reports a read error. Returning to 10305 makes R_RES again, and 10301 asks
    // for no layout, so the count stays at 4.
    struct Step {
        int16_t drawMode;
        const char *open; // null: none
        size_t made;
    } steps[] = {
        {10302, "L_RES", 1}, {10302, "L_RES", 1}, // the same tool keeps its window
        {10305, "R_RES", 2}, {10304, nullptr, 3}, // a failed layout leaves none
        {10305, "R_RES", 4}, {10301, nullptr, 4},
    };
    for (const Step &s : steps) {
        window->drawMode = s.drawMode;
        window->ShowToolPositionWindow();
        EXPECT_EQ(made.size(), s.made) << s.drawMode;
        if (!s.open) {
            EXPECT_EQ(toolPositionWindow, nullptr) << s.drawMode;
            continue;
        }
        ASSERT_NE(toolPositionWindow, nullptr) << s.drawMode;
        EXPECT_EQ(toolPositionWindow->stringID, s.open);
        EXPECT_EQ(toolPositionWindow->parent, frame.get());
    }
    // The last step has left no coordinate window open, so nothing points into the frame when
    // TearDown destroys it; the hook is cleared so that later tests do not reach MakeLayout.
    makeToolPositionWindow = nullptr;
}
