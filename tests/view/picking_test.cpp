// Picking in the drawing window: the pick window, the pixel test before any object is asked,
// stacked objects and Ctrl+click, rubber-band selection, the handles of the selection frame
// and the zoom window with its view stack.
#include <gtest/gtest.h>

#include <string>

#include "mouse_fixture.h"

using view_test::MouseFixture;
using view_test::Square;

namespace {

// Builds a bare press for calling PickAt directly, with no pointer movement scripted after it.
// Modifier bits are or'ed into the raw code: 0x04 stands for Ctrl in the stacked-objects test.
UI_EVENT Click(int x, int y, RAW_CODE shift = 0) {
    return UI_EVENT(KIT_EVENT_MOUSE, RAW_CODE(0x1100 | shift), UI_POSITION{int16_t(x), int16_t(y)});
}

// Script text for the drag that follows a press: the pointer moves to the end position and the
// button is released there. Without the "up" line a tracking loop would have no release to end on.
std::string Steps(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "move " + at + "\nup " + at + "\n";
}

} // namespace

class Picking : public MouseFixture {};

// The window has a minimum size but the tolerance does not. Distances 2 and 3 both give a
// half-width of 3 pixels, 3 / 2 = 1.5 mm, and distance 10 gives 5 pixels, 2.5 mm. The tolerance is
// the plain distance over the scale: 2 / 2 = 1 mm, 10 / 2 = 5 mm.
TEST_F(Picking, PickWindowFollowsThePickDistance) {
    struct Case {
        uint16_t distance;
        float half; // mm: the pixel half-width divided by the scale of 2
        float tolerance;
    } cases[] = {{3, 1.5f, 1.5f}, {10, 2.5f, 5.0f}, {2, 1.5f, 1.0f}};
    for (const Case &c : cases) {
        pickDistance = c.distance;
        window->SetPickPoint(300, 200);
        const std::string name = "distance " + std::to_string(c.distance);
        EXPECT_FLOAT_EQ(window->pickPoint.x, 100) << name;
        EXPECT_FLOAT_EQ(window->pickPoint.y, 75) << name;
        EXPECT_FLOAT_EQ(window->pickBox.left, 100 - c.half) << name;
        EXPECT_FLOAT_EQ(window->pickBox.right, 100 + c.half) << name;
        // World y grows upwards, so the top of the box is the larger value.
        EXPECT_FLOAT_EQ(window->pickBox.top, 75 + c.half) << name;
        EXPECT_FLOAT_EQ(window->pickBox.bottom, 75 - c.half) << name;
        EXPECT_FLOAT_EQ(window->pickTolerance, c.tolerance) << name;
    }
}

// PickAt answers 0 in every case here, whether the pixel test stopped it or the far square was
// asked and missed. The count of hit tests is what tells the two apart.
TEST_F(Picking, ObjectsAreAskedOnlyWhenAPixelIsDrawnNearTheClick) {
    Add(Square(-40, -40)); // far away: asked, but never hit
    struct Case {
        const char *name;
        uint16_t distance;
        int dx, dy, colour;
        bool asked;
    } cases[] = {
        {"the clicked pixel", 3, 0, 0, 0, true},
        {"grid colour only", 3, 0, 0, 8, false},
        {"background grey only", 3, 0, 0, 7, false},
        {"upper left neighbour", 3, -1, -1, 0, true},
        {"right neighbour", 3, 1, 0, 4, true},
        {"lower neighbour", 3, 0, 1, 0, true},
        {"lower right corner is not read", 3, 1, 1, 0, false},
        {"two pixels away", 3, 2, 0, 0, false},
        {"distance 2: the clicked pixel alone", 2, 1, 0, 0, false},
        {"distance 10: ring 8", 10, 8, 0, 0, true},
        {"distance 10: ring 9 is beyond", 10, 9, 0, 0, false},
    };
    for (const Case &c : cases) {
        White();
        // One pixel on a white screen is the whole input of the pixel test; the square itself lies
        // outside the drawing area and adds none.
        GfxPutPixel(300 + c.dx, 200 + c.dy, uint16_t(c.colour));
        pickDistance = c.distance;
        // The counter runs on across calls, so it is reset before each pick.
        counting->hitTests = 0;
        EXPECT_EQ(window->PickAt(Click(300, 200), KIT_EVENT_LEFT_DOWN, 0), 0) << c.name;
        EXPECT_EQ(counting->hitTests > 0, c.asked) << c.name;
        EXPECT_EQ(window->hitElement, nullptr) << c.name;
    }
}

// Two squares at the same place differ only in drawing order and selection, so the element hit
// shows which rule decided.
TEST_F(Picking, SelectedObjectsWinAndCtrlClickStepsThroughStackedOnes) {
    CutElement *lower = Add(Square(10, 10));
    CutElement *upper = Add(Square(10, 10));
    const int x = PixelX(10), y = PixelY(10); // the shared corner
    // A single dark pixel at the corner, (120, 330), gets the click past the pixel test, so that
    // the objects are asked.
    GfxPutPixel(x, y, 0);

    ASSERT_EQ(window->PickAt(Click(x, y), KIT_EVENT_LEFT_DOWN, 0), 1);
    EXPECT_EQ(window->hitElement, lower) << "nothing selected: the first in drawing order";

    selection.Add(upper);
    ASSERT_EQ(window->PickAt(Click(x, y), KIT_EVENT_LEFT_DOWN, 0), 1);
    EXPECT_EQ(window->hitElement, upper) << "the selected one wins";

    selection.Clear(0);
    selection.Add(lower);
    ASSERT_EQ(window->PickAt(Click(x, y), KIT_EVENT_LEFT_DOWN, 0), 1);
    EXPECT_EQ(window->hitElement, lower);
    ASSERT_EQ(window->PickAt(Click(x, y, 0x04), KIT_EVENT_LEFT_DOWN, 0), 1);
    EXPECT_EQ(window->hitElement, upper) << "Ctrl: the one behind the selected one";
    selection.Clear(0);
    // PickAt reports a hit without selecting it. The test moves the selection itself, because the
    // next Ctrl+click steps on from the selected object.
    selection.Add(upper); // what the click handler makes of the hit
    ASSERT_EQ(window->PickAt(Click(x, y, 0x04), KIT_EVENT_LEFT_DOWN, 0), 1);
    EXPECT_EQ(window->hitElement, lower) << "Ctrl again: round to the first";
}

// The direction of the drag chooses the rule. From 135 to 190 the band holds a's right corners at
// 140 and b's left corners at 180: dragged to the right it selects neither, dragged to the left it
// selects both.
TEST_F(Picking, RubberBandSelectsInsideToTheRightAndTouchingToTheLeft) {
    CutElement *a = Add(Square(10, 10)); // pixels 120..140 x 310..330
    CutElement *b = Add(Square(40, 10)); // pixels 180..200 x 310..330
    CutElement *other = Add(Square(100, 100));
    struct Case {
        const char *name;
        int x1, y1, x2, y2;
        bool shift;
        bool a, b, other;
    } cases[] = {
        {"to the right around a: inside", 110, 300, 150, 340, false, true, false, false},
        {"to the right over a and b: neither wholly inside", 135, 300, 190, 340, false, false,
         false, false},
        {"to the left over a and b: both touched", 190, 340, 135, 300, false, true, true, false},
        {"to the left between the corners: no point inside", 178, 340, 142, 300, false, false,
         false, false},
        {"with Shift the band adds b to the kept selection", 170, 300, 210, 340, true, false, true,
         true},
    };
    for (const Case &c : cases) {
        selection.Clear(0);
        // An object outside all the bands is selected beforehand. It drops out when the band
        // replaces the selection, even with nothing caught, and stays when Shift is held.
        selection.Add(other);
        Script(std::string(c.shift ? "shift 3\n" : "shift 0\n"));
        // The band is drawn over the picture while it is dragged, so the pixels are compared
        // afterwards to show that it was removed completely.
        const std::vector<int> before = Pixels();
        const UI_EVENT press = Press(c.x1, c.y1, Steps(c.x2, c.y2));
        EXPECT_EQ(window->PickAt(press, KIT_EVENT_LEFT_DOWN, 0x01), 1) << c.name;
        Script("shift 0\n");
        EXPECT_EQ(FirstDifference(before, Pixels()), "none") << c.name << ": the band stayed";
        EXPECT_EQ(selection.Find(a) != nullptr, c.a) << c.name;
        EXPECT_EQ(selection.Find(b) != nullptr, c.b) << c.name;
        EXPECT_EQ(selection.Find(other) != nullptr, c.other) << c.name;
    }
}

// Both end pixels count: a move of (2, 2) spans 3 x 3 and is accepted, (1, 1) spans 2 x 2 and (5,
// 1) spans 6 x 2, and both are refused. One short side is enough to refuse the band.
TEST_F(Picking, BandBelowThreeByThreePixelsSelectsNothing) {
    CutElement *kept = Add(Square(10, 10));
    selection.Add(kept);
    struct Case {
        int dx, dy, answer;
    } cases[] = {{1, 1, 0}, {2, 2, 1}, {5, 1, 0}};
    for (const Case &c : cases) {
        UI_REGION band{};
        const UI_EVENT press = Press(300, 200, Steps(300 + c.dx, 200 + c.dy));
        EXPECT_EQ(window->TrackRubberBand(press, KIT_EVENT_LEFT_DOWN, band, 0), c.answer)
            << c.dx << " x " << c.dy;
        // The band's corners are filled in even when the answer is 0, so a caller has to go by the
        // answer and not by the region.
        EXPECT_EQ(band, (UI_REGION{300, 200, int16_t(300 + c.dx), int16_t(200 + c.dy)}));
    }
    const UI_EVENT press = Press(300, 200, Steps(301, 201));
    // A refused band differs from a valid one that catches nothing: that one answers 1 and clears
    // the selection.
    EXPECT_EQ(window->PickAt(press, KIT_EVENT_LEFT_DOWN, 0x01), 0);
    EXPECT_NE(selection.Find(kept), nullptr) << "a band too small keeps the selection";
}

TEST_F(Picking, PointerToolMarksThePointsInTheBand) {
    CutElement *a = Add(Square(10, 10));
    window->toolWord = TW_DRAW;
    window->drawMode = 10301;
    // The band covers x 110 to 125 and y 320 to 340. Of the square's corners just (120, 330) lies
    // inside; the others have x 140 or y 310. The square is selected all the same, although a drag
    // to the right needs the whole object with the object tool.
    const UI_EVENT press = Press(110, 320, Steps(125, 340)); // around point 0
    ASSERT_EQ(window->PickAt(press, KIT_EVENT_LEFT_DOWN, 0x01), 1);
    EXPECT_NE(selection.Find(a), nullptr);
    int marked[5];
    for (int i = 0; i < 5; ++i)
        marked[i] = (a->contour.Get(i)->flags & PF_SELECTED) != 0;
    EXPECT_EQ(marked[0], 1);
    EXPECT_EQ(marked[1], 0);
    EXPECT_EQ(marked[2], 0);
    EXPECT_EQ(marked[3], 0);
    EXPECT_EQ(marked[4], 0) << "the closing repeat is not examined";
}

TEST_F(Picking, HandlesOfTheSelectionFrame) {
    CutElement *e = Add(Square(10, 10));
    selection.Add(e);
    // HitSelectionHandle works from the boxes stored here, so they must be computed again whenever
    // the frame changes.
    window->ComputeGripBoxes(selection.box);
    // The frame runs from (120, 310) to (140, 330); corner handles stand 5 pixels outside.
    EXPECT_EQ(window->HitSelectionHandle({115, 305}, 0), 0);
    // Corners are numbered 0 to 3 clockwise from the upper left; 4 to 7 are the left, top, right
    // and bottom edges.
    EXPECT_EQ(window->HitSelectionHandle({145, 335}, 0), 2);
    EXPECT_EQ(window->HitSelectionHandle({115, 320}, 0), 4);
    EXPECT_EQ(window->HitSelectionHandle({130, 335}, 0), 7);
    EXPECT_EQ(window->HitSelectionHandle({130, 320}, 0), -1);
    window->toolWord = TW_OBJECT | TW_ROTATE_HANDLES;
    window->rotateCentre = {15, 15};
    // Handle 8 is the rotation centre. World (15, 15) lies at pixel (130, 320), so this point is 4
    // pixels off it both ways and still hits.
    EXPECT_EQ(window->HitSelectionHandle({134, 316}, 0), 8);
    EXPECT_EQ(window->HitSelectionHandle({115, 320}, 0), -1) << "no edge handles while rotating";

    window->toolWord = TW_OBJECT;
    // A side without extent cannot be stretched: a narrow box keeps just the top and bottom
    // handles, 5 and 7, a flat one just the left and right, 4 and 6. Corners need both extents.
    struct Case {
        const char *name;
        Box box;
        uint16_t locks;
        uint8_t disabled[8];
    } cases[] = {
        {"wide and high", {10, 20, 20, 10}, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"too narrow", {10, 20, 10.0005f, 10}, 0, {1, 1, 1, 1, 1, 0, 1, 0}},
        {"too flat", {10, 10, 20, 10}, 0, {1, 1, 1, 1, 0, 1, 0, 1}},
        {"locked", {10, 20, 20, 10}, 0x04, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    // The lock mask is global and outlives the test, so it is put back after the cases.
    const uint16_t savedLocks = menuLockMask;
    for (const Case &c : cases) {
        menuLockMask = c.locks;
        window->ComputeGripBoxes(c.box);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(window->gripDisabled[i], c.disabled[i]) << c.name << ", handle " << i;
    }
    menuLockMask = savedLocks;
    // Boxes far off the screen, where a pixel more changes nothing, still get their handles.
    window->ComputeGripBoxes(EmptyBox());
    // Nothing is asserted here; the call has to return. At 1e30 a float does not change when 1 is
    // added, so spreading the boxes pixel by pixel would not end.
    window->ComputeGripBoxes({-1e30f, 1e30f, 1e30f, -1e30f});
}

// A single point has a box of no width and no height, so all eight handles are disabled. Their
// boxes are still pushed at least 16 pixels apart, evenly about the point.
TEST_F(Picking, APointSelectionHasNoHandlesButItsFrameIsSpread) {
    CutElement *p = Add(view_test::Contour({{50, 50}}, false));
    selection.Add(p);
    window->ComputeGripBoxes(selection.box);
    const Box *g = window->gripBox;
    EXPECT_GE(g[1].left - g[0].right, 16.0f);
    EXPECT_GE(g[3].top - g[0].bottom, 16.0f);
    EXPECT_FLOAT_EQ((g[0].left + g[1].right) / 2, float(PixelX(50)));
    for (int i = 0; i < 8; ++i) {
        const Box &h = g[i];
        // The centre of each handle box is tried, so the -1 comes from the handle being disabled
        // and not from a miss.
        EXPECT_EQ(window->HitSelectionHandle({(h.left + h.right) / 2, (h.top + h.bottom) / 2}, 0),
                  -1)
            << "handle " << i;
    }
}

// A square drawing area makes the two zoom ratios depend on the band's shape alone.
class ZoomWindow : public MouseFixture {
protected:
    void SetUp() override {
        MouseFixture::SetUp();
        // A window 100 pixels taller: the drawing area is 400 x 400.
        window->MoveOrSize({83, 33, 515, 465});
    }
    int Zoom(int x1, int y1, int x2, int y2) {
        const UI_EVENT press = Press(x1, y1, Steps(x2, y2));
        return window->ZoomToRubberBand(press, KIT_EVENT_LEFT_DOWN);
    }
};

TEST_F(ZoomWindow, BandFitsIntoTheAreaWithItsCentreInTheMiddle) {
    // The world point under the band's centre, (150 + 349) / 2 = 249.5 and (100 + 199) / 2 =
    // 149.5, has to be taken before the zoom changes the scale and offsets.
    const float cx = window->ScreenToWorldXF(249.5f), cy = window->ScreenToWorldYF(149.5f);
    const std::vector<int> before = Pixels();
    ASSERT_NE(Zoom(150, 100, 349, 199), 0); // 200 x 100 pixels
    EXPECT_EQ(FirstDifference(before, Pixels()), "none");
    // 400 / 200 = 2 across and 400 / 100 = 4 down. The smaller ratio keeps the whole band visible,
    // and 2 times the old scale of 2 gives 4.
    EXPECT_FLOAT_EQ(window->viewScale, 4.0f) << "the smaller of the ratios 2 and 4";
    EXPECT_NEAR(window->WorldToScreenXF(cx), 300.0f, 1.0f);
    EXPECT_NEAR(window->WorldToScreenYF(cy), 250.0f, 1.0f);
    EXPECT_EQ(window->viewStackTop, 1);
    EXPECT_FLOAT_EQ(window->viewStack[1].scale, 4.0f);
    EXPECT_EQ(window->toolWord & TW_ZOOM_WINDOW, 0u);
}

TEST_F(ZoomWindow, TooSmallABandDoesNotZoom) {
    // The bit is set by hand so that its clearing can be seen even when the zoom is refused.
    window->toolWord |= TW_ZOOM_WINDOW;
    EXPECT_EQ(Zoom(200, 200, 201, 201), 0);
    EXPECT_FLOAT_EQ(window->viewScale, 2.0f);
    EXPECT_EQ(window->viewStackTop, 0);
    EXPECT_EQ(window->toolWord & TW_ZOOM_WINDOW, 0u) << "the zoom bit goes with the band";
}

// Each band is 200 x 200 pixels and asks for twice the scale. The tenth zoom still takes effect
// with the stack full: the top stays at 9 and that entry is overwritten with the current view.
TEST_F(ZoomWindow, ViewStackStopsAtNine) {
    for (int i = 0; i < 10; ++i)
        ASSERT_NE(Zoom(200, 150, 399, 349), 0) << "zoom " << i;
    EXPECT_EQ(window->viewStackTop, 9);
    EXPECT_FLOAT_EQ(window->viewStack[9].scale, window->viewScale);
    EXPECT_FLOAT_EQ(window->viewStack[9].offsetX, window->viewOffsetX);
}
