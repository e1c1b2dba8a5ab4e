// The cut-way tool's clicks through the drawing window: a new lead-in from a kerf point of one
// object to another, Esc in the path input, the layer points, the start point and the paths'
// points.
#include <gtest/gtest.h>

#include <string>

#include "document/globals.h"
#include "document/undo.h"
#include "editor/drawing_editor.h"
#include "platform/kit/keyboard.h"
#include "view/cut_way_fixture.h"

using view_test::CutWayFixture;
using view_test::PrepareKerf;
using view_test::Square;

namespace {

constexpr RAW_CODE kLeftPress = 0x1100;
constexpr RAW_CODE kRightPress = 0x2200;
constexpr RAW_CODE kCtrl = 0x04, kAlt = 0x08, kShift = 0x02;

} // namespace

class CutWayTool : public CutWayFixture {
protected:
    void SetUp() override {
        CutWayFixture::SetUp();
        InstallDrawingEditor(); // the window's mouse goes to the editor's half
        events->Add(new UID_KEYBOARD);
        window->viewOffsetX = 40;    // the block's corners lie inside the drawing area
        a = Add(Square(10, 10, 20)); // kerf points (10,10) (30,10) (30,30) (10,30) (10,10)
        b = Add(Square(50, 10, 20));
        PrepareKerf(a);
        PrepareKerf(b);
        a->cutNumber = 1;
        b->cutNumber = 2;
        window->toolWord = TW_CUT_WAY;
        window->DrawCutWay(window->drawArea); // joins the paths, sets the layer points
        documentModified = 0;
    }
    // A press at the world point with the modifiers; what follows runs from the script.
    void Click(float x, float y, RAW_CODE raw, const std::string &then = "") {
        UI_EVENT e;
        while (!screen.ScriptDone() || events->Get(e, Q_NO_BLOCK) == KIT_GET_OK)
            events->Get(e, Q_NO_BLOCK);
        // The press lands on a drawn pixel, as in a painted window.
        window->DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
        GfxPutPixel(PixelX(x), PixelY(y), 0);
        if (!then.empty()) Script(then);
        window->Event(UI_EVENT(KIT_EVENT_MOUSE, raw, UI_POSITION{PixelX(x), PixelY(y)}));
    }
    std::string At(float x, float y) const {
        return std::to_string(PixelX(x)) + " " + std::to_string(PixelY(y));
    }
    CutElement *a = nullptr, *b = nullptr;
};

TEST_F(CutWayTool, APathFromAKerfPointToAnotherObjectBecomesItsLeadIn) {
    Click(30, 10, kLeftPress | kCtrl,
          "move " + At(40, 10) + "\nmove " + At(50, 10) + "\ndown " + At(50, 10) + "\nup " +
              At(50, 10) + "\n");
    ASSERT_EQ(b->leadIn.Count(), 2);
    EXPECT_FLOAT_EQ(b->leadIn.First()->x, 30);
    EXPECT_FLOAT_EQ(b->leadIn.Last()->x, 50);
    EXPECT_EQ(a->contour.Get(1)->link, b->id) << "the cut enters b from a's second point";
    EXPECT_EQ(documentModified, 1);
    // The next paint walks into b from there and keeps the link.
    window->DrawCutWay(window->drawArea);
    EXPECT_EQ(a->contour.Get(1)->link, b->id);
}

TEST_F(CutWayTool, EscInThePathInputChangesNothing) {
    Click(30, 10, kLeftPress | kCtrl, "move " + At(40, 10) + "\nkey 0x011B\n");
    EXPECT_EQ(b->leadIn.Count(), 0);
    EXPECT_EQ(a->contour.Get(1)->link, 0u);
    EXPECT_EQ(documentModified, 0);
}

TEST_F(CutWayTool, APathCannotStartWhereTheContourPointLeadsElsewhereAlready) {
    a->contour.Get(1)->link = b->id;
    const size_t beeps = screen.beeps.size();
    Click(30, 10, kLeftPress | kCtrl);
    EXPECT_GT(screen.beeps.size(), beeps);
    EXPECT_EQ(b->leadIn.Count(), 0);
}

TEST_F(CutWayTool, ShiftClickOnStartAGivesStartBItsPlaceAndCtrlClickTakesItBack) {
    gpoint *r = layer->referencePoints;
    const gpoint startA = r[0];
    Click(startA.x, startA.y, kLeftPress | kShift);
    EXPECT_FLOAT_EQ(r[1].x, startA.x);
    EXPECT_FLOAT_EQ(r[1].y, startA.y);
    EXPECT_EQ(documentModified, 1);
    // Unpaired, the way uses start A only, so the click finds start A and unsets start B.
    Click(startA.x, startA.y, kLeftPress | kCtrl);
    EXPECT_FLOAT_EQ(r[1].x, -1);
    EXPECT_FLOAT_EQ(r[0].x, startA.x);
}

TEST_F(CutWayTool, AltClickOnTheFirstPointChangesNothing) {
    const int steps = undoBuffer.StepCount();
    Click(10.5f, 10, kLeftPress | kAlt);
    EXPECT_FLOAT_EQ(a->contour.First()->x, 10);
    EXPECT_EQ(undoBuffer.StepCount(), steps);
    Click(29.5f, 10, kLeftPress | kAlt);
    EXPECT_FLOAT_EQ(a->contour.First()->x, 30);
    EXPECT_EQ(undoBuffer.StepCount(), steps + 1);
}

TEST_F(CutWayTool, RightClickOnTheFirstPointOfALeadInLeavesTwoCopiesOfTheFirstKerfPoint) {
    for (auto [x, y] : {std::pair{-20.0f, 20.0f}, {5.0f, 5.0f}, {10.0f, 10.0f}})
        a->leadIn.Add(new gpoint(x, y));
    window->DrawCutWay(window->drawArea);
    const gpoint start = *a->leadIn.First();
    Click(start.x, start.y, kRightPress);
    ASSERT_EQ(a->leadIn.Count(), 2);
    EXPECT_FLOAT_EQ(a->leadIn.First()->x, 10);
    EXPECT_FLOAT_EQ(a->leadIn.Last()->y, 10);
    EXPECT_EQ(documentModified, 1);
}

TEST_F(CutWayTool, ShiftDragOfALeadInPointMovesAlongTheFirstAxisOnly) {
    for (auto [x, y] : {std::pair{-20.0f, 20.0f}, {-2.0f, 8.0f}, {10.0f, 10.0f}})
        a->leadIn.Add(new gpoint(x, y));
    window->DrawCutWay(window->drawArea);
    gpoint *middle = a->leadIn.Get(1);
    Click(-2, 8, kLeftPress,
          "down " + At(-2, 8) + "\nshift 2\nmove " + At(3, 9) + "\nmove " + At(6, 14) + "\nup " +
              At(6, 14) + "\nshift 0\n");
    EXPECT_FLOAT_EQ(middle->y, 8) << "only x moves";
    EXPECT_FLOAT_EQ(middle->x, 6);
    EXPECT_EQ(documentModified, 1);
}

class CutWayJoint : public CutWayTool {
protected:
    void SetUp() override {
        CutWayTool::SetUp();
        a->leadIn.Add(new gpoint(5, 40));
        a->leadIn.Add(new gpoint(10, 10));
        window->DrawCutWay(window->drawArea);
    }
    // Drags the lead-in's joint from a's first kerf point towards (x, y), then the last step.
    void DragJoint(float x, float y, const std::string &last) {
        Click(10, 10, kLeftPress,
              "down " + At(10, 10) + "\nmove " + At(15, 10) + "\nmove " + At(x, y) + "\n" + last);
    }
};

TEST_F(CutWayJoint, DroppedOnAnotherKerfPointTheContourStartsThere) {
    DragJoint(30, 10, "up " + At(30, 10) + "\n");
    EXPECT_FLOAT_EQ(a->contour.First()->x, 30);
    EXPECT_FLOAT_EQ(a->contour.First()->y, 10);
    EXPECT_EQ(documentModified, 1);
}

TEST_F(CutWayJoint, EscChangesNothing) {
    DragJoint(30, 10, "key 0x011B\nup " + At(30, 10) + "\n");
    EXPECT_FLOAT_EQ(a->contour.First()->x, 10);
    EXPECT_EQ(documentModified, 0);
}

TEST_F(CutWayJoint, FarOutsideTheJointIsHeldToTheKerfPathsCorner) {
    DragJoint(80, 60, "up " + At(80, 60) + "\n");
    EXPECT_FLOAT_EQ(a->contour.First()->x, 30);
    EXPECT_FLOAT_EQ(a->contour.First()->y, 30);
}

TEST_F(CutWayTool, FinishingOnAnObjectWithALowerNumberExchangesTheNumbers) {
    CutElement *c = Add(Square(90, 10, 20));
    PrepareKerf(c);
    c->cutNumber = 1;
    a->cutNumber = 2;
    b->cutNumber = 3;
    window->DrawCutWay(window->drawArea);
    Click(70, 10, kLeftPress | kCtrl,
          "move " + At(60, 10) + "\nmove " + At(30, 10) + "\ndown " + At(30, 10) + "\nup " +
              At(30, 10) + "\n");
    EXPECT_EQ(a->leadIn.Count(), 2);
    EXPECT_EQ(b->contour.Get(1)->link, a->id);
    EXPECT_EQ(a->cutNumber, 3);
    EXPECT_EQ(b->cutNumber, 2);
    // The object with number 1 is never a candidate.
    Click(30, 30, kLeftPress | kCtrl,
          "move " + At(60, 20) + "\nmove " + At(90, 10) + "\ndown " + At(90, 10) + "\nup " +
              At(90, 10) + "\nkey 0x011B\n");
    EXPECT_EQ(c->leadIn.Count(), 0);
}
