// The drawing window's mouse handling: the selection tool's click cycle (select, rotate handles,
// stretch handles), Shift clicks, the mirror of a right click, the measuring line and the armed
// zoom window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/editor_fixture.h"
#include "view/mouse_fixture.h"

using view_test::Contour;
using view_test::MouseFixture;
using view_test::Square;

namespace {

UI_EVENT ShiftClick(int x, int y) {
    return UI_EVENT(KIT_EVENT_MOUSE, RAW_CODE(0x1100 | 0x02), UI_POSITION{int16_t(x), int16_t(y)});
}

std::string Release(int x, int y) {
    return "up " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// Whether the contour has a point at (x, y); the mirrors are told apart by the corner each moves.
bool Has(CutElement *e, float x, float y) {
    for (gpoint *p = e->contour.First(); p; p = p->Next())
        if (p->x == x && p->y == y) return true;
    return false;
}

} // namespace

class GwinMouse : public editor_test::WithEditor<MouseFixture> {
protected:
    // A click on a drawn pixel of the left edge of a square, as a painted window would show it.
    void ClickAt(int x, int y, const std::string &then, const char *button = "left") {
        GfxPutPixel(x, y, 0);
        const UI_EVENT press = Press(x, y, then, button);
        window->Event(press);
    }
};

TEST_F(GwinMouse, ClicksWithoutMovementCycleTheHandles) {
    CutElement *e = Add(Square(10, 10, 40)); // pixels 120..200 x 250..330
    ClickAt(120, 300, Release(120, 300));
    ASSERT_TRUE(selection.Find(e)) << "the first click selects";
    EXPECT_FALSE(window->toolWord & TW_ROTATE_HANDLES) << "first click: stretch handles";
    EXPECT_FLOAT_EQ(window->rotateCentre.x, 30);
    EXPECT_FLOAT_EQ(window->rotateCentre.y, 30);
    ClickAt(120, 300, Release(120, 300));
    EXPECT_TRUE(window->toolWord & TW_ROTATE_HANDLES) << "second click: rotate handles";
    ClickAt(120, 300, Release(120, 300));
    EXPECT_FALSE(window->toolWord & TW_ROTATE_HANDLES) << "third click: stretch handles";
    EXPECT_TRUE(selection.Find(e));
    EXPECT_FLOAT_EQ(selection.box.left, 10) << "nothing moved";
}

TEST_F(GwinMouse, ShiftClickAddsAndRemoves) {
    CutElement *a = Add(Square(10, 10)); // pixels 120..140 x 310..330
    CutElement *b = Add(Square(40, 10)); // pixels 180..200 x 310..330
    selection.Add(a);
    GfxPutPixel(180, 320, 0);
    window->Event(ShiftClick(180, 320));
    EXPECT_TRUE(selection.Find(a)) << "Shift keeps the others";
    EXPECT_TRUE(selection.Find(b)) << "Shift adds";
    window->Event(ShiftClick(180, 320));
    EXPECT_FALSE(selection.Find(b)) << "Shift on a selected one removes it";
    EXPECT_TRUE(selection.Find(a));
}

TEST_F(GwinMouse, RightClickMirrorsAcrossTheNearerEdge) {
    struct Case {
        const char *name;
        int x, y;       // the click, on a contour point
        bool leftRight; // else top-bottom
    } cases[] = {
        // A triangle of (10, 20), (50, 10), (40, 30): box 10..50 x 10..30.
        {"near the left edge: left-right", 120, 310, true},
        {"on the corner, as far from both: top-bottom", 200, 330, false},
    };
    for (const Case &c : cases) {
        selection.Clear(0);
        elementList.Clear();
        CutElement *e = Add(Contour({{10, 20}, {50, 10}, {40, 30}}, false));
        selection.Add(e);
        window->toolWord = TW_OBJECT;
        ClickAt(c.x, c.y,
                Release(c.x, c.y) + "up " + std::to_string(c.x) + " " + std::to_string(c.y) +
                    " right\n",
                "right");
        EXPECT_EQ(Has(e, 50, 20), c.leftRight) << c.name;
        EXPECT_EQ(Has(e, 50, 30), !c.leftRight) << c.name;
        EXPECT_TRUE(selection.Find(e)) << c.name;
    }
}

TEST_F(GwinMouse, MeasuringStraightUpShowsNinetyDegrees) {
    window->toolWord = TW_POINT;
    const UI_EVENT press = Press(200, 200, "up 200 200\nmove 200 180\ndown 200 180\nup 200 180\n");
    window->Event(press);
    EXPECT_FLOAT_EQ(window->measureStart.x, 50);
    EXPECT_FLOAT_EQ(window->measureStart.y, 75);
    EXPECT_FLOAT_EQ(window->measureEnd.y, 85);
    EXPECT_NE(std::strstr(statusTextBuffer, "len=10.000 w=90.0"), nullptr) << statusTextBuffer;
    EXPECT_EQ(std::strncmp(statusTextBuffer, "p1x=50.000 p1y=75.000 dx=0.000 dy=10.000", 40), 0)
        << statusTextBuffer;
}

TEST_F(GwinMouse, ArmedZoomWindowZoomsInsteadOfSelecting) {
    Add(Square(10, 10, 40));
    window->toolWord = TW_ZOOM_WINDOW;
    ClickAt(120, 300, "move 160 320\nmove 200 330\nup 200 330\n");
    EXPECT_EQ(selection.Count(), 0);
    EXPECT_GT(window->viewScale, 2) << "the view zoomed into the rectangle";
}
