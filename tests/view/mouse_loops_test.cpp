// The drawing window's modal mouse loops, run by scripted mouse steps on the headless screen:
// rotating, moving and stretching by the selection frame, the rubber line, point and marker
// dragging with their undo, and picking a world point. Every loop takes its exclusive-or
// feedback away again, so the drawing area ends as it began.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../document/temp_dir.h"
#include "document/undo.h"
#include "mouse_fixture.h"

using view_test::MouseFixture;
using view_test::Square;

namespace {

// Feeds the window's mouse loops with scripted steps and checks the answer, the resulting geometry
// and the screen. Press empties old input, queues the new steps and returns the button-down event;
// the loop called with that event then reads the remaining steps itself. In these tests 1 means a
// completed action, 0 a pointer that stayed within the small square around the press, and -1 an
// action ended by the right button or Esc. A loop that reads past its script gets an exception
// instead of waiting for ever. Undo and redo are global buffers, opened on temporary files for
// each test.
constexpr double kPi = 3.14159265358979323846;

} // namespace

class MouseLoops : public MouseFixture {
protected:
    // The base SetUp clears the element list and the selection, so the square can only be added
    // after it. Selecting the square makes selection.box its box, 10 to 20 mm on both axes, the
    // starting frame of the tests below.
    void SetUp() override {
        MouseFixture::SetUp();
        undoBuffer.Open(dir.File("undo.tmp").c_str());
        redoBuffer.Open(dir.File("redo.tmp").c_str());
        undoBuffer.Clear();
        redoBuffer.Clear();
        square = Add(Square(10, 10)); // pixels 120..140 x 310..330
        selection.Add(square);
    }
    // The buffers are emptied and their files closed while dir still exists, since dir lives until
    // the fixture itself is destroyed.
    void TearDown() override {
        undoBuffer.Clear();
        redoBuffer.Clear();
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
        MouseFixture::TearDown();
    }
    TempDir dir;
    CutElement *square = nullptr;
};

TEST_F(MouseLoops, RotatingWithShiftTakesFifteenDegreeSteps) {
    window->rotateCentre = {15, 15}; // pixel (130, 320)
    // From the centre (130, 320) the grab point is (10, -10), at -45 degrees, and the end point
    // (12, -8), at -33.69 degrees. The free turn is therefore 11.31 degrees, and with Shift the
    // nearest multiple of 15 is 15.
    struct Case {
        const char *name;
        const char *shift;
        double degrees; // screen sense, y down
    } cases[] = {
        {"free", "0", std::atan2(-8.0, 12.0) * 180 / kPi + 45},
        {"with Shift", "3", 15},
    };
    for (const Case &c : cases) {
        const std::vector<int> before = Pixels();
        // Grabbed at the top-right corner (140, 310), 45 degrees up from the centre; the
        // pointer ends about 10 degrees further round.
        const UI_EVENT press = Press(140, 310,
                                     std::string("shift ") + c.shift +
                                         "\nmove 141 311\nmove 142 312\nup 142 312\nshift 0\n");
        double angle = 0;
        EXPECT_EQ(window->RotateByMouse(press, KIT_EVENT_LEFT_DOWN, 1, selection.box, angle), 1)
            << c.name;
        // The loop returns radians, while the table holds degrees.
        EXPECT_NEAR(angle * 180 / kPi, c.degrees, 0.01) << c.name;
        EXPECT_EQ(FirstDifference(before, Pixels()), "none") << c.name;
        EXPECT_EQ(square->contour.First()->x, 10) << c.name << ": the loop only measures";
    }
}

TEST_F(MouseLoops, MovingTheFrame) {
    const Box start = selection.box;
    // At 2 pixels per mm the free row moves by 20 and -10 pixels, so left goes from 10 to 20 and
    // bottom from 10 to 15. Seven pixels are 3.5 mm: left would be 13.5, which the 5 mm grid turns
    // into 15 and Shift leaves alone. The Ctrl row ends 20 pixels away on both axes, but x led at
    // the first step and only x counts.
    struct Case {
        const char *name;
        std::string steps;
        int answer;
        float left, bottom;
        float gridStep;
    } cases[] = {
        {"inside the 3-pixel square", "move 132 322\nmove 133 323\nup 133 323\n", 0, 10, 10, 0},
        {"free", "move 140 320\nmove 150 310\nup 150 310\n", 1, 20, 15, 0},
        {"on the grid", "move 134 320\nmove 137 320\nup 137 320\n", 1, 15, 10, 5},
        {"Shift moves freely over the grid",
         "shift 3\nmove 134 320\nmove 137 320\nup 137 320\nshift 0\n", 1, 13.5f, 10, 5},
        {"Ctrl keeps the axis moved further",
         "shift 4\nmove 150 322\nmove 150 300\nup 150 300\n"
         "shift 0\n",
         1, 20, 10, 0},
    };
    for (const Case &c : cases) {
        gridStepX = gridStepY = c.gridStep;
        gridFlags = c.gridStep ? 0x0002 : 0;
        const std::vector<int> before = Pixels();
        // The loop writes its result into frame, so each case begins with a new copy of the start.
        Box frame = start;
        const UI_EVENT press = Press(130, 320, c.steps);
        EXPECT_EQ(window->MoveByMouse(press, KIT_EVENT_LEFT_DOWN, frame), c.answer) << c.name;
        EXPECT_FLOAT_EQ(frame.left, c.left) << c.name;
        EXPECT_FLOAT_EQ(frame.bottom, c.bottom) << c.name;
        // A move keeps the size, so checking left and bottom is enough to place the whole frame.
        EXPECT_FLOAT_EQ(frame.right - frame.left, 10) << c.name;
        EXPECT_EQ(FirstDifference(before, Pixels()), "none") << c.name;
    }
    // The base TearDown restores gridFlags but not the steps, so they are put back here.
    gridStepX = gridStepY = 0;
}

TEST_F(MouseLoops, ProgramCommandsReachTheWindowManagerDuringAMove) {
    // Counts one made-up event type and still passes every event on to the base class, so it
    // otherwise behaves as an ordinary window.
    struct Recorder : UIW_WINDOW {
        Recorder() : UIW_WINDOW(0, 0, 10, 10, 0) {}
        EVENT_TYPE Event(const UI_EVENT &event) override {
            if (event.type == 12345) ++seen;
            return UIW_WINDOW::Event(event);
        }
        int seen = 0;
    };
    auto *recorder = new Recorder;
    windows->Add(recorder);
    Box frame = selection.box;
    const UI_EVENT press = Press(130, 320, "move 140 320\nmove 150 320\nup 150 320\n");
    // Queued after Press, which drains the queue and would have swallowed an earlier event. The
    // loop is then the one to meet it and has to hand it on.
    events->Put(UI_EVENT(12345));
    EXPECT_EQ(window->MoveByMouse(press, KIT_EVENT_LEFT_DOWN, frame), 1);
    EXPECT_EQ(recorder->seen, 1);
    // Taken out of the manager before it is deleted, so the manager keeps no pointer to a dead
    // window.
    windows->Subtract(recorder);
    delete recorder;
}

TEST_F(MouseLoops, StretchingByCornersAndEdges) {
    // The pointer starts on the lower-right corner (20, 10). Going 11 pixels out makes the side
    // 15.5 mm, a factor of 1.55, which Shift brings to 1.5 and so to 15 mm. Without Shift the
    // larger movement, 5.5 mm against 2.5, sets both sides. The right edge stops one pixel, 0.5
    // mm, from the left one. The top edge goes to the pointer itself: row 300 is y = 25.
    struct Case {
        const char *name;
        int handle;
        std::string steps;
        float left, top, right, bottom;
    } cases[] = {
        {"corner with Shift: quarter steps", 2, "shift 3\nmove 151 341\nup 151 341\nshift 0\n", 10,
         20, 25, 5},
        {"corner keeps the proportions", 2, "move 151 335\nup 151 335\n", 10, 20, 25.5f, 4.5f},
        {"right edge: never below a pixel", 6, "move 105 320\nup 105 320\n", 10, 20, 10.5f, 10},
        {"top edge", 5, "move 130 300\nup 130 300\n", 10, 25, 20, 10},
    };
    for (const Case &c : cases) {
        const std::vector<int> before = Pixels();
        Box frame = selection.box;
        const UI_EVENT press = Press(140, 330, c.steps);
        EXPECT_EQ(window->StretchByMouse(press, KIT_EVENT_LEFT_DOWN, c.handle, frame), 1) << c.name;
        EXPECT_FLOAT_EQ(frame.left, c.left) << c.name;
        EXPECT_FLOAT_EQ(frame.top, c.top) << c.name;
        EXPECT_FLOAT_EQ(frame.right, c.right) << c.name;
        EXPECT_FLOAT_EQ(frame.bottom, c.bottom) << c.name;
        EXPECT_EQ(FirstDifference(before, Pixels()), "none") << c.name;
    }
}

TEST_F(MouseLoops, DraggedPointsComeBackWithUndo) {
    // The pixel (160, 320) is world (30, 15). With Shift the end (160, 325) is 20 pixels across
    // and 5 up, so only x changes. The right button answers -1, yet the points keep their new
    // place and the move can be undone like a finished one. Without a hit point the marked point
    // moves by the pointer's travel, 5 mm right and 10 mm up.
    struct Case {
        const char *name;
        bool grabbed;
        std::string steps;
        int answer;
        float x, y; // where the marked point ends
    } cases[] = {
        {"by the hit point", true, "move 145 330\nmove 160 320\nup 160 320\n", 1, 30, 15},
        {"with Shift along one axis", true,
         "shift 3\nmove 145 330\nmove 160 325\nup 160 325\nshift 0\n", 1, 30, 10},
        {"ended by the right button: the points stay", true,
         "move 145 330\nmove 150 330\ndown 150 330 right\nup 150 330 right\nup 150 330\n", -1, 25,
         10},
        {"without a hit point", false, "move 145 330\nmove 150 310\nup 150 310\n", 1, 25, 20},
        {"not beyond 3 pixels", true, "move 142 331\nup 142 331\n", 0, 20, 10},
    };
    gpoint *moved = square->contour.Get(1); // (20, 10), pixel (140, 330)
    for (const Case &c : cases) {
        // Marks are cleared on the whole contour first, so that exactly one point is selected,
        // whichever case ran before.
        for (gpoint *p = square->contour.First(); p; p = p->Next())
            p->flags &= uint16_t(~PF_SELECTED);
        moved->flags |= PF_SELECTED;
        window->hitElement = square;
        window->hitPoint = c.grabbed ? moved : nullptr;
        const UI_EVENT press = Press(140, 330, c.steps);
        EXPECT_EQ(window->DragPoints(press), c.answer) << c.name;
        EXPECT_FLOAT_EQ(moved->x, c.x) << c.name;
        EXPECT_FLOAT_EQ(moved->y, c.y) << c.name;
        EXPECT_FLOAT_EQ(square->contour.Get(2)->x, 20) << c.name << ": an unmarked point";
        // With the answer 0 nothing was moved, so there is no step to take back.
        if (c.answer == 0) continue;
        // Point 2 stays at x = 20, so the right edge is 20 or the dragged point, whichever is
        // further: 30 in the first case.
        EXPECT_FLOAT_EQ(square->box.right, std::max(20.0f, c.x)) << c.name;
        EXPECT_EQ(undoBuffer.StepBack(), 1) << c.name;
        // Read through the same pointer as before, so undo has to restore the point in place. It
        // also returns the square to its starting shape for the next case.
        EXPECT_FLOAT_EQ(moved->x, 20) << c.name << ": undone";
        EXPECT_FLOAT_EQ(moved->y, 10) << c.name << ": undone";
        // Emptied so that StepBack in the next case can only find that case's own step.
        undoBuffer.Clear();
        redoBuffer.Clear();
    }
}

TEST_F(MouseLoops, TheClosingPointMovesWithAMarkedFirstPoint) {
    gpoint *first = square->contour.First();
    first->flags |= PF_SELECTED;
    window->hitElement = square;
    window->hitPoint = first;
    const UI_EVENT press = Press(120, 330, "move 125 330\nmove 130 330\nup 130 330\n");
    ASSERT_EQ(window->DragPoints(press), 1);
    EXPECT_FLOAT_EQ(first->x, 15);
    // The last point lies on the first and is not marked itself. It has to follow by the same 5
    // mm, or the contour would come apart.
    EXPECT_FLOAT_EQ(square->contour.Last()->x, 15);
}

TEST_F(MouseLoops, RubberLineAndMarkerLeaveTheScreenAsBefore) {
    const std::vector<int> before = Pixels();
    // The first step releases the button, so the line follows a free pointer until the next press
    // or Esc. In the last row that press comes one pixel away, still inside the square.
    struct Case {
        const char *name;
        std::string steps;
        int answer;
    } cases[] = {
        {"drawn, ended by the next click", "up 200 200\nmove 220 210\ndown 220 210\n", 1},
        {"cancelled by the right button", "up 200 200\nmove 220 210\ndown 220 210 right\n", -1},
        {"cancelled by Esc", "up 200 200\nmove 220 210\nkey 0x011B\n", -1},
        {"ended before it left the square", "up 200 200\nmove 201 201\ndown 201 201\n", 0},
    };
    for (const Case &c : cases) {
        const UI_EVENT press = Press(200, 200, c.steps);
        EXPECT_EQ(window->TrackLine(press, 1), c.answer) << c.name;
        EXPECT_EQ(FirstDifference(before, Pixels()), "none") << c.name;
    }

    ViewPoint marker{50, 50}; // pixel (200, 250)
    UI_EVENT press = Press(200, 250, "move 205 250\nmove 210 250\nup 210 250\n");
    // Ten pixels to the right are 5 mm, so x goes from 50 to 55.
    EXPECT_EQ(window->DragMarker(press, KIT_EVENT_LEFT_DOWN, marker, 0), 1);
    EXPECT_FLOAT_EQ(marker.x, 55);
    EXPECT_FLOAT_EQ(marker.y, 50);
    EXPECT_EQ(FirstDifference(before, Pixels()), "none");
    // Pressed where the marker now stands and moved by only 2 and 1 pixels, which leaves it in
    // place.
    press = Press(210, 250, "move 212 251\nup 212 251\n");
    EXPECT_EQ(window->DragMarker(press, KIT_EVENT_LEFT_DOWN, marker, 0), 0);
    EXPECT_FLOAT_EQ(marker.x, 55);
}

TEST_F(MouseLoops, PickingAPoint) {
    float x = 0, y = 0;
    // A left click takes the pointer's world position.
    UI_EVENT press = Press(200, 200, "up 200 200\nmove 230 210\ndown 231 211\nup 231 211\n");
    window->PickPoint(press, x, y);
    // The place of the click counts, not that of the last move: (231 - 100) / 2 is 65.5 and (350 -
    // 211) / 2 is 69.5.
    EXPECT_FLOAT_EQ(x, 65.5f);
    EXPECT_FLOAT_EQ(y, 69.5f);

    // A right click on empty space beeps; one on a drawn contour point takes the point itself.
    GfxPutPixel(140, 330, 0); // the square's point (20, 10)
    // Emptied so that a beep found at the end belongs to the second pick.
    screen.beeps.clear();
    press = Press(200, 200,
                  "up 200 200\ndown 300 300 right\nup 300 300 right\n"
                  "move 141 331\ndown 141 331 right\nup 141 331 right\n");
    // The click is one pixel off the point, at world (20.5, 9.5). Getting exactly (20, 10) shows
    // that the contour point was taken and not the pointer's position.
    window->PickPoint(press, x, y);
    EXPECT_FLOAT_EQ(x, 20);
    EXPECT_FLOAT_EQ(y, 10);
    EXPECT_FALSE(screen.beeps.empty()) << "the click on empty space beeps";
}

// A pointer held beyond an edge of the drawing area scrolls the view on and on; it stops where
// the middle of the view would leave the drawing (the square from 10 to 20 mm), on each of the
// four sides (give or take the two pixels the view's redraw rounds to).
TEST_F(MouseLoops, AutoScrollStopsAtTheDrawingsExtent) {
    selection.Clear(0);
    const UI_REGION &a = window->drawArea;
    // The size of the view in mm, since the offsets set below are in world units.
    const float width = float(a.right - a.left) / window->viewScale;
    const float height = float(a.bottom - a.top) / window->viewScale;
    struct Case {
        int16_t dx, dy;
    } cases[] = {{-50, 0}, {50, 0}, {0, -50}, {0, 50}};
    for (const Case &c : cases) {
        // The square in the middle of the view.
        window->viewOffsetX = -(15 - width / 2);
        // The negated offset is the world y of the upper edge, so the middle lies half a height
        // below it, at 15. In x the negated offset is the left edge.
        window->viewOffsetY = -(15 + height / 2);
        // Without a limit 200 steps of 50 pixels would carry the view 5000 mm away, so the loop is
        // sure to run into the stop.
        for (int i = 0; i < 200; ++i)
            window->AutoScroll(UI_EVENT(EV_AUTO_SCROLL, 0, UI_POSITION{c.dx, c.dy}));
        const float middleX = -window->viewOffsetX + width / 2,
                    middleY = -window->viewOffsetY - height / 2;
        // The square's 10 to 20 mm, widened by 1 mm, which is two pixels at this scale.
        EXPECT_LE(middleX, 21) << c.dx << " " << c.dy;
        EXPECT_GE(middleX, 9) << c.dx << " " << c.dy;
        EXPECT_GE(middleY, 9) << c.dx << " " << c.dy;
        EXPECT_LE(middleY, 21) << c.dx << " " << c.dy;
    }
    // Towards the drawing a step scrolls by its whole 50 pixels (25 mm at this zoom).
    window->viewOffsetX = 0;
    window->viewOffsetY = -150;
    window->AutoScroll(UI_EVENT(EV_AUTO_SCROLL, 0, UI_POSITION{0, -50}));
    // The upper edge starts at y = 150, far above the square, and one step brings it down by 25 mm
    // to 125.
    EXPECT_FLOAT_EQ(-window->viewOffsetY, 125);
}
