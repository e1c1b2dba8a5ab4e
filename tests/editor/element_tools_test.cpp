// Clicks of the element tools through the drawing window's mouse handling: renumbering, the
// cut direction, pairing and synchronisation points; and the marking of the picked pair.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/globals.h"
#include "document/undo.h"
#include "editor/cut_way_windows.h"
#include "editor/editor_fixture.h"
#include "editor/info_dialogs.h"
#include "editor/tool_dialogs.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "support/kit_classes.h"
#include "view/mouse_fixture.h"

using view_test::MouseFixture;
using view_test::Square;

namespace {

std::string Release(int x, int y) {
    return "up " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

} // namespace

class ElementTools : public editor_test::WithEditor<MouseFixture> {
protected:
    void SetUp() override {
        MouseFixture::SetUp();

        // Its windows hold only the kit's controls.
        tables = std::make_unique<KitClassesAsDefaults>();
        InstallToolDialogs();
        pickedElementA = pickedElementB = nullptr;
        pickedPointA = pickedPointB = nullptr;
        documentModified = 0;
    }
    void TearDown() override {
        pickedElementA = pickedElementB = nullptr;
        pickedPointA = pickedPointB = nullptr;
        window->toolWord = TW_OBJECT;
        makeToolPositionWindow = nullptr;
        tables.reset();
        MouseFixture::TearDown();
    }
    std::unique_ptr<KitClassesAsDefaults> tables;
    // A click on the bottom edge of a square placed by Square(x, y, 20), near its lower-right
    // corner, as a painted window shows it.
    void ClickSquare(float x, float y, const char *button = "left") {
        const int16_t px = PixelX(x + 19);
        const int16_t py = PixelY(y);
        // The overlay the last click left goes first, so that the click's own erasing of it
        // keeps the pixel.
        window->DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
        GfxPutPixel(px, py, 0);
        window->Event(Press(px, py, Release(px, py), button));
    }
};

TEST_F(ElementTools, RenumberStepsAndSwaps) {
    CutElement *a = Add(Square(10, 10, 20));
    CutElement *b = Add(Square(40, 10, 20));
    CutElement *c = Add(Square(70, 10, 20));
    a->cutNumber = 1;
    b->cutNumber = 2;
    c->cutNumber = 3;
    elementList.nextCutNumber = 3;
    window->toolWord = TW_RENUMBER;
    ClickSquare(40, 10, "right"); // 2 -> 3: the former 3 takes 2
    EXPECT_EQ(b->cutNumber, 3);
    EXPECT_EQ(c->cutNumber, 2);
    EXPECT_EQ(documentModified, 1);
    ClickSquare(40, 10, "right"); // the highest number goes to 0
    EXPECT_EQ(b->cutNumber, 0);
    ClickSquare(10, 10); // 1 -> 0
    EXPECT_EQ(a->cutNumber, 0);
    // A number no element has is simply given.
    c->cutNumber = 3;
    ClickSquare(70, 10); // 3 -> 2, which nobody holds now
    EXPECT_EQ(c->cutNumber, 2);
    EXPECT_EQ(a->cutNumber, 0);
    EXPECT_EQ(b->cutNumber, 0);
}

// A renumbering run numbers the elements in the order clicked; when the last one has its
// number the run ends and its window closes by itself.
TEST_F(ElementTools, TheEndOfARenumberingRunClosesItsWindow) {
    CutElement *a = Add(Square(10, 10, 20));
    CutElement *b = Add(Square(40, 10, 20));
    a->cutNumber = b->cutNumber = 0;
    auto runWindow = std::make_unique<UIW_WINDOW>(0, 0, 10, 4);
    runWindow->woAdvancedFlags |= WOAF_NO_DESTROY;
    windows->Add(runWindow.get());
    renumberWindow = runWindow.get();
    renumberRunActive = 1;
    renumberNext = 1;
    window->toolWord = TW_RENUMBER;
    ClickSquare(40, 10);
    EXPECT_EQ(b->cutNumber, 1);
    EXPECT_GE(windows->Index(runWindow.get()), 0) << "one element is left";
    ClickSquare(10, 10);
    EXPECT_EQ(a->cutNumber, 2);
    EXPECT_EQ(renumberRunActive, 0);
    EXPECT_LT(windows->Index(runWindow.get()), 0) << "the run's window closed";
    EXPECT_GE(windows->Index(static_cast<UI_WINDOW_OBJECT *>(window)), 0);
    renumberWindow = nullptr;
}

TEST_F(ElementTools, CutDirectionSetsTheStartAtTheNearerCornerWithAnUndoStep) {
    CutElement *e = Add(Square(10, 10, 20)); // (10,10) (30,10) (30,30) (10,30)
    window->toolWord = TW_CUT_DIRECTION;
    const int steps = undoBuffer.StepCount();
    ClickSquare(10, 10);
    EXPECT_FLOAT_EQ(e->contour.First()->x, 30);
    EXPECT_FLOAT_EQ(e->contour.First()->y, 10);
    EXPECT_EQ(undoBuffer.StepCount(), steps + 1);
    EXPECT_EQ(documentModified, 1);
}

TEST_F(ElementTools, PairingTwoContoursLinksThemAsAAndB) {
    CutElement *a = Add(Square(10, 10, 20));
    CutElement *b = Add(Square(40, 10, 20));
    a->heat = 3.5f;
    window->toolWord = TW_PICK_PAIR;
    ClickSquare(10, 10);
    EXPECT_EQ(pickedElementA, a);
    EXPECT_EQ(pickedElementB, nullptr);
    a->flags &= uint16_t(~OF_CHANGED);
    b->flags &= uint16_t(~OF_CHANGED);
    ClickSquare(40, 10);
    EXPECT_EQ(a->partnerId, b->id);
    EXPECT_EQ(b->partnerId, a->id);
    // The cut paths made for each alone are made again for the pair.
    EXPECT_TRUE(a->flags & OF_CHANGED);
    EXPECT_TRUE(b->flags & OF_CHANGED);
    EXPECT_TRUE(b->IsBSide());
    EXPECT_FALSE(a->IsBSide());
    EXPECT_FLOAT_EQ(b->heat, 3.5f);
    EXPECT_EQ(b->cutNumber, a->cutNumber);
    EXPECT_EQ(pickedElementA, nullptr) << "the picks go once the pair is shown";
    EXPECT_EQ(documentModified, 1);
    // A click on the A contour with it picked dissolves the pair.
    ClickSquare(10, 10);
    ClickSquare(10, 10);
    EXPECT_EQ(a->partnerId, 0u);
    EXPECT_EQ(b->partnerId, 0u);
    EXPECT_FALSE(b->IsBSide());
    // So does a click on the picked B contour; both are then prepared alone again.
    ClickSquare(10, 10);
    ClickSquare(40, 10);
    ASSERT_EQ(a->partnerId, b->id);
    ClickSquare(10, 10);
    a->flags &= uint16_t(~OF_CHANGED);
    b->flags &= uint16_t(~OF_CHANGED);
    ClickSquare(40, 10);
    EXPECT_EQ(a->partnerId, 0u);
    EXPECT_EQ(b->partnerId, 0u);
    EXPECT_TRUE(a->flags & OF_CHANGED);
    EXPECT_TRUE(b->flags & OF_CHANGED);
}

TEST_F(ElementTools, SyncPointWithoutAMatchCanBeTakenBackAgain) {
    CutElement *a = Add(Square(10, 10, 20));
    CutElement *b = Add(Square(40, 10, 20));
    a->partnerId = b->id;
    b->partnerId = a->id;
    b->flags |= OF_B_SIDE;
    // B has a sync point already, so that the counts differ after the first pick.
    b->contour.First()->Next()->Next()->flags |= PF_SYNC;
    b->contour.First()->Next()->Next()->flags |= PF_SYNC;
    window->toolWord = TW_KERF_POINT;
    ClickSquare(10, 10);
    ASSERT_EQ(pickedElementA, a);
    gpoint *picked = pickedPointA;
    ASSERT_NE(picked, nullptr);
    EXPECT_TRUE(picked->flags & PF_SYNC);
    ClickSquare(10, 10); // the same point again: the marks go, nothing is left picked
    EXPECT_FALSE(picked->flags & PF_SYNC);
    EXPECT_EQ(pickedElementA, nullptr);
    EXPECT_EQ(pickedPointB, nullptr);
}

TEST_F(ElementTools, ForgettingThePickedPairInThePairToolRepaintsAndClearsBoth) {
    CutElement *a = Add(Square(10, 10, 20));
    CutElement *b = Add(Square(40, 10, 20));
    window->toolWord = TW_PICK_PAIR;
    pickedElementA = a;
    pickedElementB = b;
    window->MarkPickedPair(HIGHLIGHT_PAIR, HIGHLIGHT_PAIR);
    window->MarkPickedPair(0, 0);
    EXPECT_EQ(pickedElementA, nullptr);
    EXPECT_EQ(pickedElementB, nullptr);
    // Outside the pair tool only the picked points go; the elements stay.
    window->toolWord = TW_KERF_POINT;
    pickedElementA = a;
    pickedElementB = b;
    pickedPointA = a->contour.First();
    pickedPointA->flags |= PF_SYNC;
    window->MarkPickedPair(0, 0);
    EXPECT_EQ(pickedPointA, nullptr);
    EXPECT_EQ(pickedElementA, a);
    EXPECT_FALSE(a->contour.First()->flags & PF_SYNC) << "no partner point matches it";
}

// The contour-offset window takes the ordinals of the synchronisation points picked with the
// kerf-point tool: the first into field 382, the second into field 383.
TEST_F(ElementTools, SyncPointsPickedForTheContourOffsetWindowGiveItTheirOrdinals) {
    const std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
    ZIL_STORAGE resources(path.c_str());
    ZIL_STORAGE *saved = kitResourceStorage;
    kitResourceStorage = &resources;
    auto owned = std::make_unique<KOFFSET_WIN>(false);
    KOFFSET_WIN *offset = owned.get();
    kitResourceStorage = saved;
    ASSERT_EQ(offset->woStatus & WOS_READ_ERROR, 0) << path;
    // The window's mode of a shift between synchronisation points.
    offset->Get(389)->woStatus &= uint16_t(~WOS_SELECTED);
    offset->Get(390)->woStatus |= WOS_SELECTED;
    contourOffsetWindow = offset;
    CutElement *a = Add(Square(10, 10, 20)); // (10,10) (30,10) (30,30) (10,30) (10,10)
    CutElement *b = Add(Square(40, 10, 20));
    a->partnerId = b->id;
    b->partnerId = a->id;
    b->flags |= OF_B_SIDE;
    for (int i : {1, 2}) {
        a->contour.Get(i)->flags |= PF_SYNC;
        b->contour.Get(i)->flags |= PF_SYNC;
    }
    window->toolWord = TW_KERF_POINT;
    auto clickPoint = [&](float x, float y) {
        const int16_t px = PixelX(x), py = PixelY(y);
        window->DrawItem(UI_EVENT(GWIN_ERASE_OVERLAY), GWIN_ERASE_OVERLAY);
        GfxPutPixel(px, py, 0);
        window->Event(Press(px, py, Release(px, py)));
    };
    clickPoint(30, 10);
    EXPECT_EQ(offset->pickState, OFFSET_PICK_FIRST);
    EXPECT_EQ(pickedPointA, a->contour.Get(1));
    clickPoint(30, 30);
    EXPECT_EQ(offset->firstOrdinal, 1);
    EXPECT_EQ(offset->secondOrdinal, 2);
    EXPECT_EQ(offset->element, a);
    contourOffsetWindow = nullptr;
}
