// The drawing tools on a drawing window of the headless screen, driven by scripted mouse steps:
// lines and polylines, rectangles, circles and arcs, rounding and chamfer of marked corners,
// closing and joining contours by dragging an end, and cutting a contour at a point; each
// change is one undo step that gives the drawing back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../document/temp_dir.h"
#include "../view/mouse_fixture.h"
#include "document/globals.h"
#include "document/group.h"
#include "document/undo.h"
#include "editor/drawing_editor.h"
#include "editor/drawing_tools.h"
#include "editor/editor_fixture.h"
#include "editor/tool_dialogs.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/storage.h"
#include "support/kit_classes.h"

using view_test::Contour;
using view_test::MouseFixture;
using view_test::Square;

namespace {

using Points = std::vector<std::pair<float, float>>;

// Copies the x and y of each contour point in list order. A closed contour carries its closing
// point as a point of its own, so a square gives five pairs, the last equal to the first. Flags
// and links are left out; tests that need them read the contour itself.
Points PointsOf(const Element *e) {
    Points v;
    for (gpoint *p = e->contour.First(); p; p = p->Next())
        v.emplace_back(p->x, p->y);
    return v;
}

// Compares point by point, order included, so a contour that runs the other way round or starts
// elsewhere fails. The tolerance of 1e-3 absorbs the rounding of computed arc points.
void ExpectNear(const Points &got, const Points &want, const std::string &name) {
    // A fatal assertion leaves just this helper: with unequal sizes the loop below would index
    // past the shorter list. The calling test goes on with its next statement.
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_NEAR(got[i].first, want[i].first, 1e-3) << name << ", point " << i;
        EXPECT_NEAR(got[i].second, want[i].second, 1e-3) << name << ", point " << i;
    }
}

// Gives null for an empty drawing, for more than one object and for a single object of another
// type such as a group, so tests assert on the result before they use it.
CutElement *Only() {
    return elementList.Count() == 1 ? dynamic_cast<CutElement *>(elementList.First()) : nullptr;
}

} // namespace

// World (0, 0) is pixel (200, 250), well inside the drawing area; a millimetre is 2 pixels, y
// grows upwards.
class DrawingTools : public editor_test::WithEditor<MouseFixture> {
protected:
    // The base goes first, as it provides the window whose offsets are set here. These offsets fix
    // the pixel positions that some scripts write out as plain numbers, so a change here has to be
    // carried into those scripts too.
    void SetUp() override {
        MouseFixture::SetUp();
        window->viewOffsetX = 50;
        window->viewOffsetY = -100;
        // Both buffers get files in the test's own temporary directory and are emptied, so
        // StepCount starts at zero and the tests can compare it with absolute numbers.
        undoBuffer.Open(dir.File("undo.tmp").c_str());
        redoBuffer.Open(dir.File("redo.tmp").c_str());
        undoBuffer.Clear();
        redoBuffer.Clear();
        window->toolWord = TW_DRAW;
        // The tools read their options from globals, which would otherwise carry over from one
        // test to the next. Tests that need other values set them after this.
        circleSegments = 100;
        circleStartAngle = circleEndAngle = 0;
        circleClockwise = 1;
        roundingRadius = 5;
        roundingMarkCentre = 0;
        chamferLengthA = chamferLengthB = 5;
        documentModified = 0;
    }
    // Undoes SetUp in reverse: the window lets go of its hit, the buffers are emptied, closed and
    // deleted, and the base comes last because the window belongs to it.
    void TearDown() override {
        window->hitElement = nullptr;
        window->hitPoint = nullptr;
        undoBuffer.Clear();
        redoBuffer.Clear();
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
        MouseFixture::TearDown();
    }
    // Drawn pixels around the world point, so that the pick's pixel test finds something
    // there also under a rubber line.
    void Ink(float x, float y) {
        GfxFillRectangle(PixelX(x) - 1, PixelY(y) - 1, PixelX(x) + 1, PixelY(y) + 1, 0);
    }
    // Writes a world point the way the mouse script takes it, as two pixel numbers. With the
    // offsets from SetUp, (10, 10) becomes "220 230": 20 pixels right of 200 and 20 up from 250.
    std::string At(float x, float y) const {
        return std::to_string(PixelX(x)) + " " + std::to_string(PixelY(y));
    }
    // Moves through the points and releases the button at the last one.
    std::string Steps(const Points &points) const {
        // The list must not be empty, since back() is read at the end. The closing step is a
        // release, which ends a gesture made with the button held down.
        std::string s;
        for (auto [x, y] : points)
            s += "move " + At(x, y) + "\n";
        return s + "up " + At(points.back().first, points.back().second) + "\n";
    }
    // Moves through the points and clicks at the last one.
    std::string Click(const Points &points) const {
        // Differs from Steps in its last step: a press, for gestures that take a second click. No
        // release follows, so a script that goes on after the click has to add its own "up". The
        // list must not be empty here either.
        std::string s;
        for (auto [x, y] : points)
            s += "move " + At(x, y) + "\n";
        return s + "down " + At(points.back().first, points.back().second) + "\n";
    }
    // Hands the press straight to the tool, not through MouseEvent, and returns the tool's answer.
    // The rest of the gesture has to be in the script beforehand, because the tool reads it while
    // the call is running. The mode picks the tool: in the tests below 10302 draws a line, 10303 a
    // polyline, 10304 a circle, 10305 a rectangle, 10306 rounds and 10307 chamfers.
    int Press(int16_t mode, float x, float y, const std::string &steps,
              EVENT_TYPE code = KIT_EVENT_LEFT_DOWN) {
        window->drawMode = mode;
        // The qualifier is needed because this class's own Press hides the one of the base.
        const UI_EVENT press = MouseFixture::Press(PixelX(x), PixelY(y), steps,
                                                   code == KIT_EVENT_RIGHT_DOWN ? "right" : "left");
        return window->DrawingToolMouse(press, code);
    }
    // Drags the end point of the element to the world point and drops it there; the answer.
    int Drag(CutElement *e, gpoint *end, float x, float y, const std::string &then = "") {
        // The hit is set by hand, in place of a pick, and MovePoint works from these two fields.
        // The script comes close first, 3 mm to the side, then moves to the target and drops with
        // a press. Where the drop is refused the drag stays active, so the caller passes a further
        // step that ends it.
        window->hitElement = e;
        window->hitPoint = end;
        Script("move " + At(x + 3, y) + "\nmove " + At(x, y) + "\ndown " + At(x, y) + "\n" + then);
        return window->MovePoint();
    }
    // StepBack answers with a negative number when it fails. The assertion returns from this
    // helper alone, so the checks after the call still run.
    void Undo() { ASSERT_GE(undoBuffer.StepBack(), 0); }
    // An empty drawing and a white screen for the next case; the purge of an undo step takes
    // the layer bar's cells of layers it removed.
    void Fresh() {
        // The hit fields and the selection refer to objects of the drawing, so they are emptied
        // before the list that holds those objects.
        window->hitElement = nullptr;
        window->hitPoint = nullptr;
        window->hitSegmentStart = window->hitSegmentEnd = nullptr;
        selection.Clear(0);
        elementList.Clear();
        undoBuffer.Clear();
        redoBuffer.Clear();
        // Has to follow the clearing of the undo buffer, since that purge is what changes the
        // cells.
        for (uint16_t &cell : layerBar->cells)
            cell = LAYER_SHOWN | LAYER_SIDE_A | LAYER_SIDE_B;
        documentModified = 0;
        White();
    }

    // A member, so the directory is still there when TearDown closes and deletes the two buffer
    // files in it.
    TempDir dir;
};

// The first release lies on the press point and does not end the line; it then follows the pointer
// until the second press, here at (10, 10). In the second gesture both presses fall on (50, 50),
// which would be a line without length: no element, no undo step, and no beep either, as this is a
// way to give up and not an error.
TEST_F(DrawingTools, TheLineToolDrawsOneSegmentAndAClickDrawsNothing) {
    EXPECT_EQ(Press(10302, 0, 0, "up " + At(0, 0) + "\n" + Click({{5, 0}, {10, 10}})), 1);
    CutElement *e = Only();
    ASSERT_NE(e, nullptr);
    ExpectNear(PointsOf(e), {{0, 0}, {10, 10}}, "dragged line");
    EXPECT_FALSE(e->IsClosed());
    EXPECT_EQ(undoBuffer.StepCount(), 1);
    EXPECT_EQ(documentModified, 1);
    Undo();
    EXPECT_EQ(elementList.Count(), 0);

    // Reset by hand, so that the zero checked below speaks for the second gesture alone.
    documentModified = 0;
    EXPECT_EQ(Press(10302, 50, 50, "up " + At(50, 50) + "\ndown " + At(50, 50) + "\n"), 1);
    EXPECT_EQ(elementList.Count(), 0);
    EXPECT_EQ(undoBuffer.StepCount(), 0);
    EXPECT_EQ(documentModified, 0);
    EXPECT_TRUE(screen.beeps.empty());
}

// A press on an end of an open contour continues that contour. From the last point the new points
// are appended; from the first they are put in front, so (0, 10) and then (-10, 10) come before
// (0, 0), and the old points keep their order.
TEST_F(DrawingTools, APolylineContinuedFromEitherEndKeepsItsDirection) {
    struct Case {
        const char *name;
        bool fromFirst;
        Points after;
    } cases[] = {
        {"from the last point", false, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"from the first point", true, {{-10, 10}, {0, 10}, {0, 0}, {10, 0}}},
    };
    for (const Case &c : cases) {
        CutElement *e = Add(Contour({{0, 0}, {10, 0}}, false));
        // Both ends are inked so that the press finds a pixel there and picks up the contour;
        // otherwise it would not be continued.
        Ink(0, 0);
        Ink(10, 0);
        const float sx = c.fromFirst ? 0 : 10;
        const float x2 = c.fromFirst ? -10 : 0;
        // Up 10, then a click without a move, then 10 to the side, then the right button.
        const std::string steps = "up " + At(sx, 0) + "\n" + Click({{sx, 5}, {sx, 10}}) + "up " +
                                  At(sx, 10) + "\ndown " + At(sx, 10) + "\nup " + At(sx, 10) +
                                  "\n" + Click({{(sx + x2) / 2, 10}, {x2, 10}}) + "up " +
                                  At(x2, 10) + "\ndown " + At(x2, 10) + " right\n";
        EXPECT_EQ(Press(10303, sx, 0, steps), 1) << c.name;
        // The same element must have grown: a second element beside it, or a replacement for it,
        // fails here.
        ASSERT_EQ(Only(), e) << c.name;
        // Exactly two points are new. The click repeated on the spot and the right button that
        // ends the line add none, and both segments together make one undo step.
        ExpectNear(PointsOf(e), c.after, c.name);
        EXPECT_EQ(undoBuffer.StepCount(), 1) << c.name;
        Undo();
        ExpectNear(PointsOf(e), {{0, 0}, {10, 0}}, c.name);
        Fresh();
    }
}

TEST_F(DrawingTools, RectanglesAndCirclesFromTheRubberBand) {
    // The band from (0, 0) to (10, -6): its pixels are normalised, the corners follow them.
    EXPECT_EQ(Press(10305, 0, 0, Steps({{5, -3}, {10, -6}})), 1);
    CutElement *e = Only();
    ASSERT_NE(e, nullptr);
    ExpectNear(PointsOf(e), {{0, 0}, {10, 0}, {10, -6}, {0, -6}, {0, 0}}, "rectangle");
    EXPECT_TRUE(e->IsClosed());
    // The size is kept with its sign, second corner minus first, so a band drawn downwards gives a
    // height of -6.
    EXPECT_FLOAT_EQ(lastRectWidth, 10);
    EXPECT_FLOAT_EQ(lastRectHeight, -6);
    Undo();
    EXPECT_EQ(elementList.Count(), 0);

    // With four segments the points can be worked out by hand. The band from (0, 0) to (10, -6)
    // has its centre at (5, -3) and radii of 5 and 3; angle 0 lies at (10, -3), and clockwise the
    // next point is the lowest, (5, -6).
    circleSegments = 4;
    EXPECT_EQ(Press(10304, 0, 0, Steps({{5, -3}, {10, -6}})), 1);
    e = Only();
    ASSERT_NE(e, nullptr);
    // Radii are lengths, so the circle runs clockwise as the options say.
    EXPECT_FLOAT_EQ(circleRadiusX, 5);
    EXPECT_FLOAT_EQ(circleRadiusY, 3);
    ExpectNear(PointsOf(e), {{10, -3}, {5, -6}, {0, -3}, {5, 0}, {10, -3}}, "ellipse");
    Undo();

    // Nothing of zero size, and no undo step for it.
    screen.beeps.clear();
    // One figure has no width, the other no vertical radius. Each is refused with a beep, and two
    // refusals make the four entries counted below.
    CreateRectangle(*window, 0, 0, 0, 5);
    CreateCircle(*window, 0, 0, 5, 0);
    EXPECT_EQ(elementList.Count(), 0);
    EXPECT_EQ(undoBuffer.StepCount(), 0);
    EXPECT_EQ(screen.beeps.size(), 4u); // each beep is a tone and its end
}

// A press and release in place starts the band; it follows the pointer to the next click,
// which gives the second corner. The right button or Esc takes it back, and so does a second
// click that leaves a band too small to draw.
TEST_F(DrawingTools, RectanglesAndCirclesTakeTwoClicks) {
    circleSegments = 4;
    // The release in place is followed by a shift of half a millimetre, one pixel, and another
    // release. A hand that trembles on the first click must not set the second corner this way.
    const std::string released =
        "up " + At(0, 0) + "\nmove " + At(0.5f, 0) + "\nup " + At(0.5f, 0) + "\n";
    struct Case {
        const char *name;
        int16_t mode;
        std::string steps;
        Points drawn; // none: nothing is drawn
    } cases[] = {
        {"rectangle",
         10305,
         released + Click({{5, -3}, {10, -6}}),
         {{0, 0}, {10, 0}, {10, -6}, {0, -6}, {0, 0}}},
        {"circle",
         10304,
         released + Click({{5, -3}, {10, -6}}),
         {{10, -3}, {5, -6}, {0, -3}, {5, 0}, {10, -3}}},
        {"rectangle taken back by the right button",
         10305,
         released + "move " + At(5, -3) + "\ndown " + At(10, -6) + " right\n",
         {}},
        {"circle taken back by Esc",
         10304,
         released + "move " + At(5, -3) + "\nmove " + At(10, -6) + "\nkey 0x011B\n",
         {}},
        {"second click on the first", 10305, released + Click({{0, 0}}), {}},
    };
    for (const Case &c : cases) {
        // The screen before the gesture. A band that is taken back has to restore every pixel it
        // was drawn over, so the picture afterwards must equal this one.
        const std::vector<int> before = Pixels();
        EXPECT_EQ(Press(c.mode, 0, 0, c.steps), 1) << c.name;
        if (c.drawn.empty()) {
            EXPECT_EQ(elementList.Count(), 0) << c.name;
            EXPECT_EQ(undoBuffer.StepCount(), 0) << c.name;
            EXPECT_EQ(FirstDifference(before, Pixels()), "none") << c.name << ": band left over";
        } else {
            CutElement *e = Only();
            ASSERT_NE(e, nullptr) << c.name;
            ExpectNear(PointsOf(e), c.drawn, c.name);
            EXPECT_EQ(undoBuffer.StepCount(), 1) << c.name;
        }
        Fresh();
    }
}

// The segments divide the swept arc, not the full circle. Counter-clockwise from 0 to 90 sweeps 90
// degrees, so four segments give five points 22.5 degrees apart. Clockwise between the same angles
// sweeps the other 270, so three segments step by 90 through (0, -10) and (-10, 0). Equal start
// and end angles mean a full circle, the one case here that is closed.
TEST_F(DrawingTools, CirclesAndArcsEndWhereTheyShould) {
    struct Case {
        const char *name;
        int16_t segments, start, end, clockwise;
        Points points;
        bool closed;
    } cases[] = {
        {"arc counter-clockwise 0 to 90",
         4,
         0,
         90,
         0,
         {{10, 0},
          {10 * std::cos(M_PI / 8), 10 * std::sin(M_PI / 8)},
          {10 * std::cos(M_PI / 4), 10 * std::sin(M_PI / 4)},
          {10 * std::cos(3 * M_PI / 8), 10 * std::sin(3 * M_PI / 8)},
          {0, 10}},
         false},
        {"arc clockwise 0 to 90", 3, 0, 90, 1, {{10, 0}, {0, -10}, {-10, 0}, {0, 10}}, false},
        {"full circle of 4 from 45",
         4,
         45,
         45,
         1,
         {{7.0711f, 7.0711f},
          {7.0711f, -7.0711f},
          {-7.0711f, -7.0711f},
          {-7.0711f, 7.0711f},
          {7.0711f, 7.0711f}},
         true},
    };
    for (const Case &c : cases) {
        circleSegments = c.segments;
        circleStartAngle = c.start;
        circleEndAngle = c.end;
        circleClockwise = c.clockwise;
        CreateCircle(*window, 0, 0, 10, 10);
        CutElement *e = Only();
        ASSERT_NE(e, nullptr) << c.name;
        ExpectNear(PointsOf(e), c.points, c.name);
        EXPECT_EQ(e->IsClosed(), c.closed) << c.name;
        Fresh();
    }
}

// The marked corner gives way to 19 points, the two tangent points and 17 between them, so the
// five points of the square become 23. At a right angle the tangent points lie one radius from the
// corner, which puts the arc's centre at (15, 5).
TEST_F(DrawingTools, RoundingAMarkedCornerOfASquare) {
    CutElement *e = Add(Square(0, 0, 20));
    e->contour.Get(1)->flags |= PF_SELECTED; // the corner (20, 0)
    std::vector<uint32_t> marks;
    // The flag chooses the work: true rounds the marked corners, false chamfers them. The answer
    // says whether anything was changed.
    ASSERT_TRUE(WorkMarkedCorners(*e, true, marks));
    const Points p = PointsOf(e);
    // 0: (0, 0); 1: the tangent point towards (0, 0); 17 arc points; the other tangent point.
    ASSERT_EQ(p.size(), 5u + 18u);
    ExpectNear({p[1]}, {{15, 0}}, "first tangent point");
    ExpectNear({p[19]}, {{20, 5}}, "second tangent point");
    for (size_t i = 2; i < 19; i++)
        EXPECT_NEAR(std::hypot(p[i].first - 15, p[i].second - 5), 5, 1e-4) << i;
    ExpectNear({p[20]}, {{20, 20}}, "next corner");
    // The mark goes with the corner it stood on. No centre mark was asked for, as
    // roundingMarkCentre is 0 from SetUp, so the list stays empty.
    EXPECT_FALSE(e->contour.Get(1)->flags & PF_SELECTED);
    EXPECT_TRUE(marks.empty());
}

// A corner that cannot be worked gives the answer false and keeps its points and its mark. At a
// right angle a radius of 5 needs 5 mm on each side, more than the square's 4. The ends of an open
// contour have one side only and so no corner. The bend at (20, 0) is about 2 degrees, too flat to
// round; for it the chamfer is not tested.
TEST_F(DrawingTools, CornersThatAreLeftAsTheyAre) {
    struct Case {
        const char *name;
        CutElement *element;
        int marked;
        float radius;
        bool chamferToo;
    } cases[] = {
        {"sides shorter than the tangent", Square(0, 0, 4), 1, 5, true},
        {"radius 0", Square(0, 0, 20), 1, 0, true},
        {"almost straight", Contour({{0, 0}, {20, 0}, {40, 0.7f}, {40, 20}}, false), 1, 5, false},
        {"first point of an open contour", Contour({{0, 0}, {20, 0}, {20, 20}}, false), 0, 5, true},
        {"last point of an open contour", Contour({{0, 0}, {20, 0}, {20, 20}}, false), 2, 5, true},
    };
    for (const Case &c : cases) {
        roundingRadius = c.radius;
        chamferLengthA = chamferLengthB = c.radius;
        const Points before = PointsOf(c.element);
        c.element->contour.Get(c.marked)->flags |= PF_SELECTED;
        std::vector<uint32_t> marks;
        EXPECT_FALSE(WorkMarkedCorners(*c.element, true, marks)) << c.name;
        if (c.chamferToo) {
            EXPECT_FALSE(WorkMarkedCorners(*c.element, false, marks)) << c.name;
        }
        ExpectNear(PointsOf(c.element), before, c.name);
        EXPECT_TRUE(c.element->contour.Get(c.marked)->flags & PF_SELECTED) << c.name;
        // These elements were not put into the drawing with Add, so the test deletes them itself.
        delete c.element;
    }
}

// On a closed contour the corner (0, 0) is two points, index 0 and index 4. Marking the second
// must work the corner between (0, 20) and (20, 0), and both copies have to move to (0, 5), or the
// contour would come apart. One point is added, six in all.
TEST_F(DrawingTools, AMarkedClosingPointIsTheFirstPoint) {
    CutElement *e = Add(Square(0, 0, 20));
    e->contour.Last()->flags |= PF_SELECTED;
    chamferLengthA = chamferLengthB = 5;
    std::vector<uint32_t> marks;
    ASSERT_TRUE(WorkMarkedCorners(*e, false, marks));
    // The corner (0, 0) goes 5 back towards (0, 20); the new point lies 5 along towards (20, 0).
    ExpectNear(PointsOf(e), {{0, 5}, {5, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 5}}, "chamfer");
    EXPECT_TRUE(e->IsClosed());
}

// Here the corner is picked by the mouse and not marked beforehand. The arc and the centre mark
// are two changes to the drawing, the mark being an element of its own, yet one step back has to
// remove both.
TEST_F(DrawingTools, TheRoundingToolIsOneUndoStepAndAFruitlessChamferNone) {
    CutElement *e = Add(Square(0, 0, 20));
    const Points before = PointsOf(e);
    Ink(20, 0);
    roundingMarkCentre = 1;
    EXPECT_EQ(Press(10306, 20, 0, "up " + At(20, 0) + "\n"), 1);
    EXPECT_EQ(elementList.Count(), 2); // the centre mark
    EXPECT_EQ(e->contour.Count(), 23);
    EXPECT_EQ(undoBuffer.StepCount(), 1);
    Undo();
    EXPECT_EQ(elementList.Count(), 1);
    ExpectNear(PointsOf(e), before, "undone rounding");

    // A chamfer longer than the sides changes nothing and leaves no step behind.
    for (gpoint *p = e->contour.First(); p; p = p->Next())
        p->flags = 0;
    // Longer than the square's sides of 20, so the tool finds nothing it can do. It has to beep
    // and leave the undo buffer without a step, or the next undo would appear to do nothing.
    chamferLengthA = chamferLengthB = 30;
    White();
    Ink(20, 0);
    screen.beeps.clear();
    EXPECT_EQ(Press(10307, 20, 0, "up " + At(20, 0) + "\n"), 1);
    EXPECT_EQ(undoBuffer.StepCount(), 0);
    EXPECT_FALSE(screen.beeps.empty());
    ExpectNear(PointsOf(e), before, "chamfer");
}

// Closing moves the dragged end onto the first point and adds none, so four points become a
// triangle. With three points the result would be a line there and back, and the drop is refused.
TEST_F(DrawingTools, DraggingTheLastPointOntoTheFirstCloses) {
    struct Case {
        const char *name;
        Points points;
        bool closes;
    } cases[] = {
        {"four points", {{0, 0}, {20, 0}, {20, 20}, {3, 3}}, true},
        {"three points", {{0, 0}, {20, 0}, {3, 3}}, false},
    };
    for (const Case &c : cases) {
        CutElement *e = Add(NewCutElement());
        for (auto [x, y] : c.points)
            e->AddPoint(x, y);
        e->RecalcBox();
        Ink(0, 0);
        screen.beeps.clear();
        // A drop that closes ends the drag by itself. After a refused one the drag goes on, and
        // the press of the right button ends it, so editElement must be null in both cases.
        EXPECT_EQ(Drag(e, e->contour.Last(), 0, 0, c.closes ? "" : "down 300 200 right\n"), 1)
            << c.name;
        EXPECT_EQ(e->IsClosed(), c.closes) << c.name;
        EXPECT_EQ(screen.beeps.empty(), c.closes) << c.name;
        EXPECT_EQ(window->editElement, nullptr) << c.name;
        if (c.closes) {
            ExpectNear({PointsOf(e).back()}, {{0, 0}}, c.name);
            EXPECT_FLOAT_EQ(e->box.top, 20) << c.name;
            EXPECT_EQ(documentModified, 1) << c.name;
            Undo();
            EXPECT_FALSE(e->IsClosed()) << c.name;
            ExpectNear(PointsOf(e), c.points, c.name);
        }
        Fresh();
    }
}

// The target survives and keeps its direction; the dragged contour is turned round where its ends
// would not fit. The dragged end merges into the target's end, so 2 and 3 points make 4. Last onto
// last, for example: (9, 9) disappears, and (9, 1), (1, 1) follow T's (0, 0).
TEST_F(DrawingTools, JoiningTwoOpenContoursByEveryPairOfEnds) {
    // E runs (1, 1) -> (9, 1) -> (9, 9) at the right; T from (-10, 0) to (0, 0) or the reverse.
    struct Case {
        const char *name;
        bool dragLast; // E's last point dragged, else its first
        bool ontoLast; // dropped on T's last point, else its first
        Points after;
    } cases[] = {
        {"last onto last", true, true, {{-10, 0}, {0, 0}, {9, 1}, {1, 1}}},
        {"first onto last", false, true, {{-10, 0}, {0, 0}, {9, 1}, {9, 9}}},
        {"last onto first", true, false, {{1, 1}, {9, 1}, {0, 0}, {-10, 0}}},
        {"first onto first", false, false, {{9, 9}, {9, 1}, {0, 0}, {-10, 0}}},
    };
    for (const Case &c : cases) {
        CutElement *t = Add(c.ontoLast ? Contour({{-10, 0}, {0, 0}}, false)
                                       : Contour({{0, 0}, {-10, 0}}, false));
        CutElement *e = Add(Contour({{1, 1}, {9, 1}, {9, 9}}, false));
        Ink(0, 0);
        EXPECT_EQ(Drag(e, c.dragLast ? e->contour.Last() : e->contour.First(), 0, 0), 1) << c.name;
        ASSERT_EQ(Only(), t) << c.name;
        ExpectNear(PointsOf(t), c.after, c.name);
        // The dragged point has gone into the target's end, so the window must not go on pointing
        // at it.
        EXPECT_EQ(window->hitPoint, nullptr) << c.name;
        Undo();
        EXPECT_EQ(elementList.Count(), 2) << c.name;
        ExpectNear(PointsOf(t), c.ontoLast ? Points{{-10, 0}, {0, 0}} : Points{{0, 0}, {-10, 0}},
                   c.name);
        Fresh();
    }
}

// Each target has a point at (0, 0), just where the end is dropped, so the refusal comes from the
// layer, the group or the closed state and not from a miss. For the closed square from (-20, -20)
// it is the corner opposite its start.
TEST_F(DrawingTools, JoiningIsRefusedAcrossLayersGroupsAndClosedContours) {
    struct Case {
        const char *name;
        int what; // 0 another layer, 1 another group, 2 closed
    } cases[] = {{"another layer", 0}, {"another group", 1}, {"a closed target", 2}};
    for (const Case &c : cases) {
        CutElement *t = c.what == 2 ? Square(-20, -20, 20) : Contour({{-10, 0}, {0, 0}}, false);
        if (c.what == 0) t->layer = 2;
        if (c.what == 1) {
            auto *g = new Gruppe;
            g->Add(t);
            g->RecalcBox();
            elementList.Add(g);
        } else {
            Add(t);
        }
        CutElement *e = Add(Contour({{1, 1}, {9, 1}, {9, 9}}, false));
        Ink(0, 0);
        screen.beeps.clear();
        EXPECT_EQ(Drag(e, e->contour.First(), 0, 0, "down 300 200 right\n"), 1) << c.name;
        EXPECT_FALSE(screen.beeps.empty()) << c.name;
        // The group counts as one object, so two is right for all three cases.
        EXPECT_EQ(elementList.Count(), 2) << c.name;
        EXPECT_EQ(e->contour.Count(), 3) << c.name;
        EXPECT_EQ(window->editElement, nullptr) << c.name;
        EXPECT_EQ(undoBuffer.StepCount(), 0) << c.name;
        Fresh();
    }
}

// A closed contour cut once stays one element and becomes open, with its start and end on the same
// spot; being closed is thus a state of its own and not a matter of equal coordinates. An open
// contour falls into two, and both parts keep the point of the cut.
TEST_F(DrawingTools, CuttingContoursAtAPoint) {
    struct Case {
        const char *name;
        bool closed;
        int point; // index of the hit point; -1 the segment 1-2 at its middle
        std::vector<Points> after;
    } cases[] = {
        {"closed at its first point", true, 0, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}},
        {"closed at its closing point", true, 4, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}},
        {"closed at a side's middle",
         true,
         -1,
         {{{10, 5}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 5}}}},
        {"open at an inner point", false, 2, {{{0, 0}, {10, 0}, {10, 10}}, {{10, 10}, {0, 10}}}},
    };
    for (const Case &c : cases) {
        CutElement *e =
            Add(c.closed ? Square(0, 0) : Contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false));
        // The hit is set by hand. With a hit point the cut goes through it and the coordinates
        // given to InsertPoint play no part; without one they become a new point between the
        // segment's two ends, here halfway from (10, 0) to (10, 10).
        window->hitElement = e;
        window->hitPoint = c.point >= 0 ? e->contour.Get(c.point) : nullptr;
        window->hitSegmentStart = e->contour.Get(1);
        window->hitSegmentEnd = e->contour.Get(2);
        EXPECT_EQ(window->InsertPoint(10, 5), 0) << c.name;
        ASSERT_EQ(elementList.Count(), int(c.after.size())) << c.name;
        CutObject *o = elementList.First();
        for (const Points &want : c.after) {
            auto *part = static_cast<CutElement *>(o);
            ExpectNear(PointsOf(part), want, c.name);
            EXPECT_FALSE(part->IsClosed()) << c.name;
            o = o->Next();
        }
        EXPECT_EQ(window->hitPoint, nullptr) << c.name;
        EXPECT_EQ(documentModified, 1) << c.name;
        Undo();
        ASSERT_EQ(elementList.Count(), 1) << c.name;
        EXPECT_EQ(static_cast<CutElement *>(elementList.First())->IsClosed(), c.closed) << c.name;
        EXPECT_EQ(static_cast<CutElement *>(elementList.First())->contour.Count(), c.closed ? 5 : 4)
            << c.name;
        Fresh();
    }
}

// The point dialog of a right click, from the program's resource file; the test answers it
// with the code of the button the operator would press.
class PointDialogTools : public DrawingTools {
protected:
    void SetUp() override {
        DrawingTools::SetUp();
        // Its windows hold only the kit's controls.
        tables = std::make_unique<KitClassesAsDefaults>();
        InstallToolDialogs();
        resources =
            std::make_unique<ZIL_STORAGE>((std::string(J8_BINARY_DIR) + "/RES_DE.DAT").c_str());
        // The kit's resource storage is a global pointer; the old value is kept so that TearDown
        // can put it back.
        saved = kitResourceStorage;
        kitResourceStorage = resources.get();
        events->Add(new UID_KEYBOARD);
    }
    void TearDown() override {
        // Restored while the test's own storage still exists, as that is destroyed with the
        // fixture after TearDown. The global pointer is never left on a storage that is gone.
        kitResourceStorage = saved;
        makeToolPositionWindow = nullptr;
        tables.reset();
        DrawingTools::TearDown();
    }
    // In the rectangle tool, which picks points and segments alike.
    int RightClick(float x, float y, EVENT_TYPE answer) {
        window->drawMode = 10305;
        const UI_EVENT press = MouseFixture::Press(PixelX(x), PixelY(y), "", "right");
        // The answer is queued before the press is handled, because the dialog is run inside
        // DrawingToolMouse and takes the answer from the queue. Of the codes used below, 12075
        // deletes the point and 12076 cuts the contour.
        events->Put(UI_EVENT(answer));
        return window->DrawingToolMouse(press, KIT_EVENT_RIGHT_DOWN);
    }
    std::unique_ptr<ZIL_STORAGE> resources;
    ZIL_STORAGE *saved = nullptr;
    std::unique_ptr<KitClassesAsDefaults> tables;
};

// The corner (0, 0) is both first and closing point, so both copies have to go. The next point,
// (10, 0), becomes the start and is repeated at the end, which leaves four points.
TEST_F(PointDialogTools, DeletingTheFirstPointOfAClosedContourKeepsItClosed) {
    CutElement *e = Add(Square(0, 0));
    Ink(0, 0);
    EXPECT_EQ(RightClick(0, 0, 12075), 1);
    EXPECT_TRUE(e->IsClosed());
    ExpectNear(PointsOf(e), {{10, 0}, {10, 10}, {0, 10}, {10, 0}}, "deleted");
    EXPECT_EQ(window->hitPoint, nullptr);
    Undo();
    ExpectNear(PointsOf(e), {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, "undone");
}

TEST_F(PointDialogTools, AFreshRectangleIsCutWhereTheRightClickFallsOnItsSide) {
    CreateRectangle(*window, 0, 0, 10, 10);
    ASSERT_EQ(elementList.Count(), 1);
    // Creating the rectangle leaves no hit behind, so the cut below depends on the right click
    // finding the side itself. (10, 5) is the middle of a side, far from any corner, and so
    // becomes a new point.
    EXPECT_EQ(window->hitElement, nullptr);
    Ink(10, 5);
    EXPECT_EQ(RightClick(10, 5, 12076), 1);
    CutElement *e = Only();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->IsClosed());
    ExpectNear(PointsOf(e), {{10, 5}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 5}}, "cut");
}

// With nothing under the pointer the right click fills the position window instead: fields 380 and
// 381 receive the world x and y of the press.
TEST_F(PointDialogTools, ARightClickBesideTheDrawingGivesTheLineItsStart) {
    toolPositionWindow = dynamic_cast<UIW_WINDOW *>(MakeToolPositionWindow("L_RES"));
    ASSERT_NE(toolPositionWindow, nullptr);
    ASSERT_EQ(toolPositionWindow->woStatus & WOS_READ_ERROR, 0);
    window->drawMode = 10302;
    const UI_EVENT press = MouseFixture::Press(PixelX(20), PixelY(30), "", "right");
    EXPECT_EQ(window->DrawingToolMouse(press, KIT_EVENT_RIGHT_DOWN), 1);
    float x = 0, y = 0;
    toolPositionWindow->Get(380)->Information(I_GET_VALUE, &x);
    toolPositionWindow->Get(381)->Information(I_GET_VALUE, &y);
    EXPECT_NEAR(x, 20, 0.01f);
    EXPECT_NEAR(y, 30, 0.01f);
    // The test made this window itself and stored it in a global, so it deletes the window and
    // clears the pointer for the tests that follow.
    delete toolPositionWindow;
    toolPositionWindow = nullptr;
}

// The first and the closing point are one corner to the operator, so a new x typed for one must
// reach both, and as a single undo step. The clicks are fixed pixels of the dialog, so they have
// to be adapted when its layout or the screen size changes.
TEST_F(PointDialogTools, MovingTheFirstPointOfAClosedContourMovesItsLastPoint) {
    CutElement *e = Add(Square(0, 0));
    Ink(0, 0);
    window->drawMode = 10305;
    // The dialog stands in the middle of the screen: x is typed, then OK.
    std::string steps = "up 200 250 right\nclick 268 283\nkey 0x4FE0\n";
    for (int i = 0; i < 8; i++)
        steps += "key 0x0E08\n";
    steps += "type -5\nclick 250 253\n";
    const UI_EVENT press = MouseFixture::Press(PixelX(0), PixelY(0), steps, "right");
    EXPECT_EQ(window->DrawingToolMouse(press, KIT_EVENT_RIGHT_DOWN), 1);
    ExpectNear(PointsOf(e), {{-5, 0}, {10, 0}, {10, 10}, {0, 10}, {-5, 0}}, "moved");
    EXPECT_EQ(undoBuffer.StepCount(), 1);
    Undo();
    ExpectNear(PointsOf(e), {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, "undone");
}

// Each kerf point names a contour point by its index, and a cut renumbers the contour. The links
// therefore have to be rewritten with it: a cut between points 1 and 2 turns the indices 0, 1, 2,
// 3 into 3, 4, 1, 2. The kerf points' own coordinates do not matter here and stay zero.
TEST_F(DrawingTools, TheKerfPathsLinksFollowTheirPointsThroughACut) {
    CutElement *e = Add(Square(0, 0));
    for (int i = 0; i < 4; i++) {
        auto *k = new gpoint(0, 0);
        k->link = PointLinkFromIndex(i);
        e->kerfPath.Add(k);
    }
    window->hitElement = e;
    window->hitPoint = nullptr;
    window->hitSegmentStart = e->contour.Get(1);
    window->hitSegmentEnd = e->contour.Get(2);
    window->InsertPoint(10, 5);
    // The contour now starts at (10, 5): (0, 0) is point 3, (10, 0) 4, (10, 10) 1, (0, 10) 2.
    std::vector<int> links;
    for (gpoint *k = e->kerfPath.First(); k; k = k->Next())
        links.push_back(PointIndexFromLink(k->link));
    EXPECT_EQ(links, (std::vector<int>{3, 4, 1, 2}));
}

TEST_F(DrawingTools, APressTheToolsDoNotUseIsAPickAsUsual) {
    CutElement *e = Add(Square(0, 0));
    Ink(10, 5);
    // The pointer mode has nothing for the left button: the press selects what it hits.
    window->drawMode = 10301;
    UI_EVENT press = MouseFixture::Press(PixelX(10), PixelY(5), "up " + At(10, 5) + "\n");
    // Goes through MouseEvent and not the tool function, since the point is what the window does
    // with a press the tool declines. Selecting changes nothing in the drawing, so no undo step
    // may appear.
    window->MouseEvent(press, KIT_EVENT_LEFT_DOWN);
    EXPECT_TRUE(selection.Find(e));
    EXPECT_EQ(undoBuffer.StepCount(), 0);
}
