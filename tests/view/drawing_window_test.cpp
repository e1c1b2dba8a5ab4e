// The drawing window object: construction, destruction, the blink of the picked pair, the
// attaching of a drawing and the kerf attributes of an element.
#include <gtest/gtest.h>

#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/j8stream.h"
#include "document/selection.h"
#include "document/settings.h"
#include "document/temp_dir.h"
#include "document/undo.h"
#include "machine/jog.h"
#include "machine/run_block.h"
#include "platform/gfx/draw.h"
#include "platform/kit/scroll_bar.h"
#include "platform/kit/time.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/clock.h"
#include "ui/grid_dialog.h"
#include "ui/layer_bar.h"
#include "ui/ruler.h"
#include "view/view_flags.h"
#include "view_fixture.h"

using view_test::ViewFixture;

namespace {

// Walks the manager's device list and compares addresses only. The device passed in is not read
// through, so the destruction test can ask about the address of a window it has already deleted.
bool Attached(UI_EVENT_MANAGER &events, UI_DEVICE *device) {
    for (UI_DEVICE *d = events.FirstDevice(); d; d = d->Next())
        if (d == device) return true;
    return false;
}

// Empty is a pattern of markers, not a box of zero size: left and bottom hold the low marker, top
// and right the high one. All four must match, so a box in which even one side was set counts as
// used.
bool IsEmptyBox(const Box &b) {
    return b.left == kBoxEmptyLow && b.bottom == kBoxEmptyLow && b.top == kBoxEmptyHigh &&
           b.right == kBoxEmptyHigh;
}

} // namespace

TEST_F(ViewFixture, ConstructionSetsTheDefaultsAndAttachesTheDevice) {
    // This comes first and stops the test: after a failed load the checks below would only report
    // follow-on errors, while loadError names the cause.
    ASSERT_EQ(window->woStatus & WOS_READ_ERROR, 0) << window->loadError;
    EXPECT_EQ(drawingWindow, window);
    EXPECT_EQ(window->type, E_DRAWING_WINDOW);
    EXPECT_EQ(window->state, EV_DEVICE_ON);
    // The window serves as its own input device. The cast picks its UI_DEVICE base, since a GWIN
    // is both a window object and a device and the two bases need not share an address.
    EXPECT_EQ(window->inputDevice, static_cast<UI_DEVICE *>(window));
    EXPECT_TRUE(Attached(*events, window));
    EXPECT_NE(window->woAdvancedFlags & WOAF_NON_CURRENT, 0);
    EXPECT_EQ(window->toolWord, uint32_t(TW_OBJECT));
    EXPECT_EQ(window->viewScale, 1.0f);
    EXPECT_EQ(window->viewStackTop, 0);
    EXPECT_EQ(window->restoreView, 0);
    for (const ViewState &v : window->viewStack)
        EXPECT_EQ(v.scale, 0.0f);
    EXPECT_EQ(window->objectList, &elementList);
    EXPECT_EQ(window->hitElement, nullptr);
    EXPECT_TRUE(IsEmptyBox(window->pickBox));
    for (const Box &b : window->gripBox)
        EXPECT_TRUE(IsEmptyBox(b));
    EXPECT_EQ(window->toolMarkPoint, (ViewPoint{-1, -1}));
    // The children at -13 and -14 are the rulers, partners and both polled.
    ASSERT_NE(window->horizontalRuler, nullptr);
    ASSERT_NE(window->verticalRuler, nullptr);
    EXPECT_EQ(window->horizontalRuler, window->Get(NUMID_HZ_RULER));
    EXPECT_EQ(window->verticalRuler, window->Get(NUMID_VT_RULER));
    EXPECT_TRUE(window->horizontalRuler->Horizontal());
    EXPECT_EQ(window->horizontalRuler->partner, window->verticalRuler);
    // The state is asked for through UI_DEVICE because the ruler, like the window, is a window
    // object and a device at once; what counts here is that the event manager's side of it is
    // switched on.
    EXPECT_EQ(window->horizontalRuler->UI_DEVICE::state, EV_DEVICE_ON);
    EXPECT_EQ(window->verticalRuler->UI_DEVICE::state, EV_DEVICE_ON);
}

TEST_F(ViewFixture, ImagesLoadByNameAndMissingOrDamagedOnesStayNull) {
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(window->rotateImage[i], nullptr) << "drehen_" << i + 1;
        EXPECT_EQ(window->rotateImage[i][0], i + 1) << "drehen_" << i + 1;
        // The test pictures are filled with their own number, so two swapped names would show at
        // once. Index 16 * 16 - 1 is the last pixel and proves that the whole picture was read,
        // not just its start.
        EXPECT_EQ(window->rotateImage[i][16 * 16 - 1], i + 1) << "drehen_" << i + 1;
    }
    EXPECT_EQ(window->rotateImage[4], nullptr); // "drehen_5" is not in the storage
    ASSERT_NE(window->refMarkerImage, nullptr);
    EXPECT_EQ(window->refMarkerImage[12 * 12 - 1], 9);
    EXPECT_EQ(window->zeroMarkerImage, nullptr); // "p_null" holds fewer pixels than it says

    // The pointer starts out as a value that is neither null nor usable, so the null below can
    // only come from the call. A failed load thus has to return 0 and also overwrite the caller's
    // pointer.
    BitmapBuffer b = reinterpret_cast<BitmapBuffer>(1);
    EXPECT_EQ(LoadResourceBitmap("none_such", &b), 0);
    EXPECT_EQ(b, nullptr);
}

// The layout puts the rulers along the top and the left of the window's inside and the scroll
// bars, as support objects, at its right and bottom edge; the drawing area is what is left.
TEST_F(ViewFixture, LayoutPlacesRulersAndScrollBarsAroundTheDrawingArea) {
    // The regions here are inclusive pixel corners in the order left, top, right, bottom. Across,
    // the vertical ruler takes 83 to 99 (17 pixels), the drawing area goes up to 499 and the
    // scroll bar takes 500 to 515 (16 pixels). Down, the horizontal ruler takes 33 to 49, and the
    // lower scroll bar 350 to 365.
    EXPECT_EQ(window->region, kWindowRegion);
    EXPECT_EQ(window->drawArea, kDrawArea);
    const Box box = RegionToBox(kDrawArea);
    EXPECT_EQ(window->drawAreaBox.left, box.left);
    EXPECT_EQ(window->drawAreaBox.bottom, box.bottom);
    ASSERT_NE(window->horizontalRuler, nullptr);
    ASSERT_NE(window->verticalRuler, nullptr);
    EXPECT_EQ(window->horizontalRuler->region, (UI_REGION{83, 33, 499, 49}));
    EXPECT_EQ(window->verticalRuler->region, (UI_REGION{83, 50, 99, 349}));
    // Slot 0 is for the horizontal bar and slot 1 for the vertical one. Both start as null, so a
    // bar missing from the support list stops the test at the assertions below instead of being
    // read.
    UIW_SCROLL_BAR *bars[2] = {};
    for (UI_ELEMENT *e = window->support.First(); e; e = e->Next())
        if (auto *bar = dynamic_cast<UIW_SCROLL_BAR *>(e)) bars[bar->Vertical() ? 1 : 0] = bar;
    ASSERT_NE(bars[0], nullptr);
    ASSERT_NE(bars[1], nullptr);
    EXPECT_EQ(bars[1]->region, (UI_REGION{500, 33, 515, 365}));
    EXPECT_EQ(bars[0]->region, (UI_REGION{83, 350, 499, 365}));
    // The client region leaves out the scroll bars but still contains both rulers; the drawing
    // area is smaller by the two ruler strips.
    EXPECT_EQ(window->ClientRegion(), (UI_REGION{83, 33, 499, 349}));
    // A hidden ruler gives its strip to the drawing area.
    window->horizontalRuler->Information(UIW_RULER::RULER_HIDE, nullptr);
    // Hiding is followed by a new layout, which hands out the strips again. The 17 rows from 33 to
    // 49 become free, so the top of the vertical ruler moves from 50 to 33 and the drawing area
    // starts at 33 too.
    window->ComputeRegion();
    EXPECT_EQ(window->drawArea, (UI_REGION{100, 33, 499, 349}));
    EXPECT_EQ(window->verticalRuler->region, (UI_REGION{83, 33, 99, 349}));
}

// However often the window is laid out inside its parent, by the parent or by a geometry event,
// it stays where the parent put it.
TEST_F(ViewFixture, LaidOutAgainInsideItsParentTheWindowStaysInPlace) {
    UIW_WINDOW parent(0, 0, 640, 480, WOF_BORDER);
    window->relative = UI_REGION{10, 20, 441, 352};
    parent.AddObject(window);
    // The parent's border is one pixel wide, so relative (10, 20) lands at (11, 21), and the far
    // corner moves by the same pixel.
    const UI_REGION placed{11, 21, 442, 353};
    EXPECT_EQ(window->region, placed);
    const UI_REGION area = window->drawArea;
    // From the placed region, 17 pixels go to a ruler at the left and top and 16 to a scroll bar
    // at the right and bottom: 11 + 17 = 28, 21 + 17 = 38, 442 - 16 = 426, 353 - 16 = 337.
    EXPECT_EQ(area, (UI_REGION{28, 38, 426, 337}));
    // Several rounds are needed to see a drift. If a layout took the placed region for the
    // relative one, the border would be added again each time and the window would creep one pixel
    // to the right and down per pass.
    for (int i = 0; i < 3; ++i) {
        parent.ComputeRegion();
        window->Event(UI_EVENT(KIT_EVENT_ROOT_CHANGED));
        window->Event(UI_EVENT(KIT_EVENT_SIZE));
    }
    EXPECT_EQ(window->region, placed);
    EXPECT_EQ(window->relative, (UI_REGION{10, 20, 441, 352}));
    EXPECT_EQ(window->drawArea, area);
    // The parent lives on the stack and would destroy its children with it. The window belongs to
    // the fixture, so it has to be taken out before the parent's scope ends.
    parent.SubtractObject(window);
}

TEST_F(ViewFixture, WindowLoadsThroughTheObjectTableByItsClassNumber) {
    const ZIL_STORAGE_ENTRY *entry = storage->Find(ZIL_DIRECTORY_WINDOW, "DRAWING");
    ASSERT_NE(entry, nullptr);
    ZIL_STORAGE_OBJECT object(*storage, *entry);
    ASSERT_FALSE(object.objectError);
    // The storage object stands at the window's class number; the factory reads the body.
    int16_t cls = 0;
    object.Load(&cls);
    UI_WINDOW_OBJECT *made =
        view_test::kObjects[1].New("DRAWING", storage.get(), &object, view_test::kObjects, nullptr);
    auto *second = dynamic_cast<GWIN *>(made);
    ASSERT_NE(second, nullptr);
    // Constructing a window makes it the current drawing window, even while the fixture's own
    // window still exists; the newest one wins.
    EXPECT_EQ(drawingWindow, second);
    EXPECT_NE(second->horizontalRuler, nullptr);
    delete second;
    EXPECT_EQ(drawingWindow, nullptr);
    // Deleting the second window left the global null and did not bring back the earlier one. The
    // fixture's window is still alive, so it is entered again by hand.
    drawingWindow = window;
}

// The destructor copies the end marker bit of the view flags into bit 0x0010 of the options and
// leaves the other option bits alone: 0x4001 becomes 0x4011 when markers are on, and 0x2013
// becomes 0x2003 when they are off. VIEW_POINTS has no influence.
TEST_F(ViewFixture, DestructionKeepsTheEndMarkerStateAndDetaches) {
    struct Case {
        uint16_t viewBits;
        uint16_t optionsBefore;
        uint16_t optionsAfter;
    } cases[] = {
        {VIEW_END_MARKERS, 0x0000, 0x0010},
        {VIEW_END_MARKERS | VIEW_POINTS, 0x4001, 0x4011},
        {0, 0x0010, 0x0000},
        {VIEW_POINTS, 0x2013, 0x2003},
    };
    const uint16_t savedView = viewFlags, savedOptions = basicOptions;
    for (const Case &c : cases) {
        // The first case uses up the fixture's window; each later case builds its own. The flags
        // are set after this line because it is their value at destruction that counts.
        if (!window) window = new GWIN("DRAWING", storage.get(), nullptr, view_test::kObjects);
        viewFlags = c.viewBits;
        basicOptions = c.optionsBefore;
        GWIN *w = window;
        delete window;
        window = nullptr;
        EXPECT_EQ(basicOptions, c.optionsAfter) << "view flags " << c.viewBits;
        EXPECT_FALSE(Attached(*events, w)) << "view flags " << c.viewBits;
        EXPECT_EQ(drawingWindow, nullptr);
    }
    viewFlags = savedView;
    basicOptions = savedOptions;
}

// The main window lets go of its drawing window before the kit destroys its children: the grid
// dialog's refresh and the machine's marks stop going to a window that is gone all the same.
TEST_F(ViewFixture, TheHandlersGoWithTheWindowAlsoWhenItsOwnerLetGoOfItFirst) {
    ASSERT_NE(drawingWindowEvent, nullptr);
    ASSERT_NE(markerViewSource, nullptr);
    // With the global already null, a destructor that removed the handlers only while
    // drawingWindow still pointed to it would leave both set. The two checks below rule that out.
    drawingWindow = nullptr;
    delete window;
    window = nullptr;
    EXPECT_EQ(drawingWindowEvent, nullptr);
    EXPECT_EQ(markerViewSource, nullptr);
}

// The attaching of a drawing.
class SetDocumentTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        undoBuffer.Open(dir.File("undo.tmp").c_str());
        redoBuffer.Open(dir.File("redo.tmp").c_str());
        undoBuffer.Clear();
        redoBuffer.Clear();
        elementList.Clear();
        selection.Clear(0);
    }
    void TearDown() override {
        // The selection goes first, since its entries point to objects of the element list. Both
        // are globals, so whatever stayed in them would reach the next test.
        selection.Clear(0);
        elementList.Clear();
        undoBuffer.Clear();
        redoBuffer.Clear();
        // The buffers give up their files here, while the temporary directory still exists; dir is
        // a member and is destroyed only after TearDown has run.
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
        ViewFixture::TearDown();
    }
    TempDir dir;
};

TEST_F(SetDocumentTest, ANewDrawingForgetsUndoRedoAndThePickedPair) {
    CutElement *e = NewCutElement();
    e->AddPoint(0, 0);
    elementList.Add(e);
    undoBuffer.Add("one", 1);
    undoBuffer.WriteLong(0);
    redoBuffer.Add("two", 1);
    redoBuffer.WriteLong(0);
    selection.Add(e);
    // These two live on the stack, and SetDocument is expected to reset the globals that point to
    // them. The test reads nothing but the pointers.
    CutElement a, b;
    pickedElementA = &a;
    pickedElementB = &b;
    cutSharedBlock.speedOverride = 40;
    window->hitElement = e;
    ElementListe other;
    layerBar->firstLayer = 30;
    // A null second argument means a whole new drawing, not an object added to the present one.
    // That difference decides whether the undo history and the picked pair are dropped or kept.
    window->SetDocument(&other, nullptr);
    EXPECT_EQ(undoBuffer.Count(), 0);
    EXPECT_EQ(redoBuffer.Count(), 0);
    EXPECT_EQ(pickedElementA, nullptr);
    EXPECT_EQ(pickedElementB, nullptr);
    EXPECT_EQ(cutSharedBlock.speedOverride, 128);
    EXPECT_EQ(window->objectList, &other);
    EXPECT_EQ(layerBar->firstLayer, 1); // the layer bar starts again at its first layer
    EXPECT_EQ(window->hitElement, nullptr);
    EXPECT_EQ(selection.Count(), 0);
    // The other list ends with this test, so the window must point to the global list again before
    // anything else uses it.
    window->objectList = &elementList;
}

TEST_F(SetDocumentTest, ANewObjectIsRecordedAsOneStepAndSelected) {
    undoBuffer.Add("before", 1);
    undoBuffer.WriteLong(0);
    CutElement *e = NewCutElement();
    e->AddPoint(1, 1);
    elementList.Add(e);
    CutElement a;
    pickedElementA = &a;
    window->SetDocument(&elementList, e);
    ASSERT_EQ(undoBuffer.Count(), 2);
    EXPECT_EQ(undoBuffer.Last()->type, kUndoAddObject);
    // The step only notes where its data begin in the buffer. The four numbers then have to be
    // read in the order they were written; the second one is the id of the new object.
    undoBuffer.Seek(undoBuffer.Last()->position);
    EXPECT_EQ(undoBuffer.ReadLong(), 0u);
    EXPECT_EQ(undoBuffer.ReadLong(), e->id);
    EXPECT_EQ(undoBuffer.ReadLong(), 0u);
    EXPECT_EQ(undoBuffer.ReadLong(), 0u);
    EXPECT_EQ(pickedElementA, &a); // an added object keeps the picked pair
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection.First()->object, e);
    // The pair survived on purpose, so the global still points to a local element and has to be
    // reset before that element goes out of scope.
    pickedElementA = nullptr;
}

TEST_F(SetDocumentTest, ALoadedViewIsKeptThroughTheRulersOnlyWhenAsked) {
    window->screenID = 1; // on the screen
    for (int keep = 0; keep <= 1; ++keep) {
        // Both rounds start from the same ruler scale; otherwise the scale found by the fit in the
        // first round would carry over into the second.
        window->horizontalRuler->scale = 1.0f;
        window->viewScale = 3.7f;
        window->viewOffsetX = -10.3f;
        window->viewOffsetY = 50.3f;
        window->restoreView = int16_t(keep);
        window->SetDocument(&elementList, nullptr);
        // The request holds for one attach only: it is cleared whether or not the view was kept,
        // so the next drawing is fitted unless its loading asks again.
        EXPECT_EQ(window->restoreView, 0) << keep;
        if (!keep) {
            // Fitted instead: the fitted view is the current entry of the zoom history.
            EXPECT_EQ(window->viewStack[window->viewStackTop].scale, window->viewScale);
            continue;
        }
        // The rulers' nice scale and whole-pixel origins come back into the view: 3.7 pixels
        // per mm give 3.6; -10.3 mm are -37.08 pixels, cut to -37.
        EXPECT_FLOAT_EQ(window->viewScale, 3.6f);
        EXPECT_FLOAT_EQ(window->viewOffsetX, -37 / 3.6f);
        // 50.3 mm at 3.6 pixels per mm are 181.08 pixels, cut to 181, which gives about 50.28 mm.
        // The offset shifts slightly so that the origin falls on a whole pixel.
        EXPECT_FLOAT_EQ(window->viewOffsetY, 181 / 3.6f);
        EXPECT_FLOAT_EQ(window->horizontalRuler->origin, window->viewOffsetX);
        EXPECT_FLOAT_EQ(window->verticalRuler->origin, window->viewOffsetY);
        EXPECT_FLOAT_EQ(window->verticalRuler->scale, 3.6f); // the partner follows the zoom
    }
    window->screenID = ID_NONE;
}

// In these cases 0x20 and 0x40 are the inside and outside marks, 0x01 a closed contour, 0x04 and
// 0x08 its clockwise and counter-clockwise sense, and 0x80 is added when an attribute really
// changes. Setting a mark that is already there adds nothing.
TEST_F(ViewFixture, KerfAttributesFollowTheDialogsResults) {
    struct Case {
        const char *name;
        uint16_t flags;   // before
        uint16_t options; // basicOptions
        // With mask 0 the side marks stay as they are, whatever sideFlags holds. With mask 1 both
        // marks are replaced by sideFlags, so a 0 there removes them: 0x0060 becomes 0x0080.
        uint16_t mask;
        uint16_t sideFlags;
        uint16_t value1;
        int16_t value2;
        float value3;
        // "inside turns ccw" traced: 0x0009 is closed and counter-clockwise. The inside mark adds
        // 0x20, the change adds 0x80, and turning swaps 0x08 for 0x04, which gives 0x00A5. With
        // the option off the sense stays, and the result is 0x00A9.
        uint16_t flagsAfter;
        bool reversed;
    } cases[] = {
        {"nothing changes", 0x0020, 0, 0, 0, 0, 0, 0, 0x0020, false},
        {"mask 0 leaves the marks", 0x0020, 0, 0, 0x40, 0, 0, 0, 0x0020, false},
        {"inside mark", 0x0040, 0, 1, 0x20, 0, 0, 0, 0x00A0, false},
        {"outside mark", 0x0020, 0, 1, 0x40, 0, 0, 0, 0x00C0, false},
        {"neither clears both", 0x0060, 0, 1, 0, 0, 0, 0, 0x0080, false},
        {"same mark again", 0x0020, 0, 1, 0x20, 0, 0, 0, 0x0020, false},
        {"value1 differs", 0, 0, 0, 0, 1, 0, 0, 0x0080, false},
        {"value2 differs", 0, 0, 0, 0, 0, -3, 0, 0x0080, false},
        {"value3 differs", 0, 0, 0, 0, 0, 0, 0.5f, 0x0080, false},
        {"negative zero equals zero", 0, 0, 0, 0, 0, 0, -0.0f, 0x0000, false},
        // Closed contours turn to the sense the side asks for when the option is on.
        {"inside turns ccw", 0x0009, 0x2000, 1, 0x20, 0, 0, 0, 0x00A5, true},
        {"outside turns cw", 0x0005, 0x2000, 1, 0x40, 0, 0, 0, 0x00C9, true},
        {"inside keeps cw", 0x0005, 0x2000, 1, 0x20, 0, 0, 0, 0x00A5, false},
        {"option off", 0x0009, 0, 1, 0x20, 0, 0, 0, 0x00A9, false},
        {"open contour", 0x0008, 0x2000, 1, 0x20, 0, 0, 0, 0x00A8, false},
    };
    const uint16_t savedOptions = basicOptions;
    for (const Case &c : cases) {
        CutElement e;
        e.AddPoint(0, 0);
        e.AddPoint(10, 0);
        e.AddPoint(10, 10);
        e.AddPoint(0, 0);
        e.flags = c.flags;
        e.cornerLoopOptions = 0;
        e.cornerLoopAngle = 0;
        e.cornerLoopLength = 0;
        basicOptions = c.options;
        window->SetElementAttributes(&e, c.mask, c.sideFlags, c.value1, c.value2, c.value3);
        EXPECT_EQ(e.flags, c.flagsAfter) << c.name;
        // Point 1 starts as (10, 0). Reversing the four points puts (10, 10) there, so its y tells
        // whether the contour was turned. Each case has the same points, so the sense is taken
        // from the flags and not worked out from the geometry.
        EXPECT_EQ(e.contour.Get(1)->y == 10, c.reversed) << c.name;
        EXPECT_EQ(e.cornerLoopOptions, c.value1) << c.name;
        EXPECT_EQ(e.cornerLoopAngle, c.value2) << c.name;
        EXPECT_EQ(e.cornerLoopLength, c.value3) << c.name;
    }
    basicOptions = savedOptions;
    window->SetElementAttributes(nullptr, 1, 0x20, 1, 1, 1); // a null element is left alone
}

TEST_F(SetDocumentTest, ASavedViewComesBackWhenTheOptionAsksForIt) {
    const std::string name = dir.File("view.tkx");
    window->screenID = 1; // on the screen
    window->viewScale = 2.0f;
    window->viewOffsetX = -10.0f;
    window->viewOffsetY = 50.0f;
    ASSERT_EQ(SaveDrawingFile(name.c_str()), 1);
    const uint16_t saved = basicOptions;
    for (uint16_t options : {uint16_t(0x4000), uint16_t(0)}) {
        basicOptions = options;
        // The view is moved away from the saved one first, so the values checked below can only
        // come from the file.
        window->viewScale = 1.0f;
        window->viewOffsetX = window->viewOffsetY = 0;
        j8ifstream in(name.c_str());
        // Reading sets restoreView when the option asks for it, and SetDocument uses it up
        // afterwards. In the other order the stored view would be replaced by the fit.
        ASSERT_EQ(ReadDrawingChunks(in), 1);
        EXPECT_EQ(window->restoreView, options ? 1 : 0);
        window->SetDocument(&elementList, nullptr);
        // With the option the stored view stands (the rulers keep 2.0 and whole pixels);
        // without it the fit decides.
        if (options) {
            // Exact comparison works because this view needs no rounding: 2.0 is kept as a scale,
            // and -10 mm and 50 mm are -20 and 100 whole pixels.
            EXPECT_EQ(window->horizontalRuler->scale, 2.0f);
            EXPECT_EQ(window->viewScale, 2.0f);
            EXPECT_EQ(window->viewOffsetX, -10.0f);
            EXPECT_EQ(window->viewOffsetY, 50.0f);
        }
        window->horizontalRuler->scale = 1.0f;
    }
    basicOptions = saved;
    window->screenID = ID_NONE;
}

// The view alone: a plain GWIN edits nothing. The editor's commands (their numbers stand here,
// since the view knows no editor), its keys and a click in the drawing get the kit window's
// answer and leave the drawing, the selection, the tool and the view as they were.
class ViewAlone : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // Two open contours of three points, from (0, 0) and (30, 0): 10 mm right, then 10 mm
        // up; the first is selected, and the view shows 2 pixels a millimetre.
        for (CutElement **e : {&first, &second}) {
            // The loop runs over the addresses of the two members, so each new element is stored
            // in its member and the address also tells which starting x to use.
            const float x = e == &first ? 0.0f : 30.0f;
            *e = NewCutElement();
            (*e)->AddPoint(x, 0);
            (*e)->AddPoint(x + 10, 0);
            (*e)->AddPoint(x + 10, 10);
            (*e)->RecalcBox();
            elementList.Add(*e);
        }
        elementList.RecalcBox();
        selection.Add(first);
        window->viewScale = 2;
        window->viewOffsetX = -5;
        window->viewOffsetY = -40;
    }
    void TearDown() override {
        selection.Clear(0);
        elementList.Clear();
        ViewFixture::TearDown();
    }
    // What the editor would change.
    struct State {
        int elements, selected;
        // The count alone would miss an inverted selection: with one of two elements selected, it
        // is 1 before and after. Asking for the first element itself shows the difference.
        bool firstSelected;
        float firstX, firstY, secondX;
        uint32_t tool;
        float scale, offsetX, offsetY;
        bool operator==(const State &) const = default;
    };
    // Coordinates and view values are copied and later compared exactly, which is right here
    // because no command may touch them, not even by a rounding.
    State Now() const {
        return {
            elementList.Count(),       selection.Count(),         selection.Find(first) != nullptr,
            first->contour.First()->x, first->contour.First()->y, second->contour.First()->x,
            window->toolWord,          window->viewScale,         window->viewOffsetX,
            window->viewOffsetY};
    }
    static UI_EVENT Key(RAW_CODE raw, RAW_CODE modifiers = 0) {
        UI_EVENT e(KIT_EVENT_KEY);
        e.rawCode = raw;
        e.modifiers = modifiers;
        return e;
    }
    CutElement *first = nullptr, *second = nullptr;
};

TEST_F(ViewAlone, TheEditorsCommandsGoToTheKit) {
    struct Case {
        const char *name;
        int16_t request;
    } cases[] = {
        {"select all", 10213},  {"invert selection", 10214},  {"flip x", 10205},
        {"flip y", 10204},      {"move dialog", 10201},       {"quick copy", 12201},
        {"zoom in", 12208},     {"zoom back", CMD_ZOOM_BACK}, {"zoom fit", 12210},
        {"zoom window", 12207}, {"kerf tool", 12217},         {"drawing tool", 12227},
        {"point tool", 12224},
    };
    const State before = Now();
    int data = 0;
    for (const Case &c : cases) {
        // The qualified call goes past GWIN's own override and gets the plain kit window's answer.
        // The window must return the same pointer, which shows that it passed the request on.
        void *kit = window->UIW_WINDOW::Information(c.request, &data);
        EXPECT_EQ(window->Information(c.request, &data), kit) << c.name;
        EXPECT_TRUE(Now() == before) << c.name;
    }
}

TEST_F(ViewAlone, KeysAndClicksEditNothing) {
    struct Case {
        const char *name;
        UI_EVENT event;
    } cases[] = {
        {"grey Delete", Key(0x53E0)},
        {"Alt+right nudge", Key(0x9D00, 0x08)},
        {"Shift+grey up nudge", Key(0x48E0, 0x01)},
        {"left press on the selected element",
         UI_EVENT(KIT_EVENT_MOUSE, RAW_CODE(0x1100),
                  UI_POSITION{window->WorldToScreenX(10), window->WorldToScreenY(0)})},
        {"right press on the other element",
         UI_EVENT(KIT_EVENT_MOUSE, RAW_CODE(0x2200),
                  UI_POSITION{window->WorldToScreenX(40), window->WorldToScreenY(0)})},
    };
    // Taken once before the loop, so the state has to hold through the whole series; two events
    // that undid each other would still be caught in between.
    const State before = Now();
    for (const Case &c : cases) {
        const EVENT_TYPE kit = window->UIW_WINDOW::Event(c.event);
        EXPECT_EQ(window->Event(c.event), kit) << c.name;
        EXPECT_TRUE(Now() == before) << c.name;
    }
    // Row 3 is the left press on the selected element at (10, 0), a corner of the first contour.
    // The index depends on the order of the table, so a row put in before it must be counted here.
    const UI_EVENT press = cases[3].event;
    // A press that the view does not use comes back as the same event type, while the two tool
    // functions below answer 0 for not handled.
    EXPECT_EQ(window->MouseEvent(press, KIT_EVENT_LEFT_DOWN), KIT_EVENT_LEFT_DOWN);
    window->toolWord = TW_DRAW;
    window->drawMode = 10302;
    EXPECT_EQ(window->DrawingToolMouse(press, KIT_EVENT_LEFT_DOWN), 0);
    window->drawMode = 10301;
    EXPECT_EQ(window->MultiPointInput(press, KIT_EVENT_RIGHT_DOWN), 0);
    // The tool is part of the compared state, so it has to be back at its first value before the
    // last check; drawMode is not compared.
    window->toolWord = TW_OBJECT;
    EXPECT_TRUE(Now() == before);
}

TEST_F(ViewAlone, TheRulersRegisterAndTheDeviceSwitches) {
    for (uint16_t number : {NUMID_HZ_RULER, NUMID_VT_RULER}) {
        // A reference to the window's own pointer, so setting it to null really empties the field.
        // The ruler must then enter itself again when it gets the initialise event.
        UIW_RULER *&held =
            number == NUMID_HZ_RULER ? window->horizontalRuler : window->verticalRuler;
        UI_WINDOW_OBJECT *ruler = window->Get(number);
        ASSERT_NE(ruler, nullptr);
        held = nullptr;
        ruler->Event(UI_EVENT(KIT_EVENT_INITIALISE));
        // The ruler numbers are negative values held in an unsigned type; the cast makes the
        // message show -13 or -14.
        EXPECT_EQ(held, ruler) << "ruler " << int16_t(number);
    }
    // Construction leaves the device on, so it is switched off first; asking for on straight away
    // would pass without any effect.
    window->Event(UI_EVENT(EV_DEVICE_OFF));
    EXPECT_EQ(window->state, EV_DEVICE_OFF);
    window->Event(UI_EVENT(EV_DEVICE_ON));
    EXPECT_EQ(window->state, EV_DEVICE_ON);
}
