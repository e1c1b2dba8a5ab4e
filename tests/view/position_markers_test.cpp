// The wire-position markers, the side offsets of the 3-D and machine views, the fit of the view
// and the clicks on the zero and reference marks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/selection.h"
#include "machine/cut_path.h"
#include "machine/hw.h"
#include "machine/shared_data.h"
#include "platform/gfx/draw.h"
#include "platform/kit/window_manager.h"
#include "ui/ruler.h"
#include "view/painting.h"
#include "view/position_markers.h"
#include "view/view_flags.h"
#include "view_fixture.h"

using view_test::ViewFixture;

namespace {

CutElement *Rectangle(float x1, float y1, float x2, float y2) {
    CutElement *e = NewCutElement();
    e->AddPoint(x1, y1);
    e->AddPoint(x2, y1);
    e->AddPoint(x2, y2);
    e->AddPoint(x1, y2);
    e->AddPoint(x1, y1);
    e->Close();
    e->contour.RecalcBox();
    e->RecalcBox();
    return e;
}

} // namespace

class Markers : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        oldDirectory = std::filesystem::current_path();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "j8markers-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        directory = mkdtemp(name.data());
        std::filesystem::current_path(directory);
        ResetSharedData();
        HW::missingSettingsHandler = nullptr;
        hw = std::make_unique<HW>();
        machineObject = hw.get();
        // Zero point 10 mm from the machine origin on every axis; 100 x 50 mm of travel.
        hw->stepsPerUnit[0] = hw->stepsPerUnit[1] = 200;
        for (int32_t &z : hw->zeroPoint)
            z = 2000;
        hw->travel[0] = 100;
        hw->travel[1] = 50;
        hw->wireGuideDistance = 1000;
        for (int k = 0; k < 4; ++k)
            hw->position[k] = hw->zeroPoint[k];
        // World (0, 0) at the pixel (100, 330); 2 pixels per mm.
        window->viewScale = 2;
        window->viewOffsetX = 0;
        window->viewOffsetY = -140;
        window->objectList = &elementList;
        elementList.Clear();
        savedView = viewFlags;
        viewFlags = 0;
        savedOptions = basicOptions;
        basicOptions = 0;
        wireLineHeatState = 0;
        pathMoveState.jogButtonActive = false;
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        windows->Add(window);
        GfxFillRectangle(0, 0, 639, 479, 0);
    }
    void TearDown() override {
        windows->Subtract(window);
        windows.reset();
        selection.Clear(0);
        elementList.Clear();
        workpieceBlock.SetFaces(0, 0, 0, 0, 0, 0);
        workpieceBlock.length = 0;
        workpieceBlock.faceDistanceA = 0;
        viewFlags = savedView;
        basicOptions = savedOptions;
        wireLineHeatState = 0;
        pathMoveState.jogButtonActive = false;
        window->toolWord = TW_OBJECT;
        machineObject = nullptr;
        hw.reset();
        ResetSharedData();
        std::filesystem::current_path(oldDirectory);
        std::filesystem::remove_all(directory);
        ViewFixture::TearDown();
    }
    void DefineBlock() {
        workpieceBlock.SetFaces(100, 50, 100, 50, 0, 0);
        workpieceBlock.length = 300;
        workpieceBlock.faceDistanceA = 200;
        workpieceBlock.clearance = 10;
        ASSERT_TRUE(workpieceBlock.IsDefined());
    }
    std::vector<int> Screen() const {
        std::vector<int> pixels;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                pixels.push_back(GfxGetPixel(x, y));
        return pixels;
    }
    int Changed(const std::vector<int> &before) const {
        const std::vector<int> now = Screen();
        int n = 0;
        for (size_t i = 0; i < now.size(); ++i)
            n += now[i] != before[i];
        return n;
    }

    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    std::unique_ptr<HW> hw;
    std::filesystem::path oldDirectory, directory;
    uint16_t savedView = 0;
    uint16_t savedOptions = 0;
};

TEST_F(Markers, TowerOffsetsFollowTheViewAndTheBlock) {
    struct Case {
        const char *name;
        bool block;
        uint16_t view;
        float expected[8]; // tower A, tower B, face A, face B
    } cases[] = {
        {"no block", false, VIEW_3D, {866.025f, -500, 0, 0, 866.025f, -500, 0, 0}},
        {"no block, swapped",
         false,
         VIEW_3D | VIEW_SWAP_AB,
         {0, 0, 866.025f, -500, 0, 0, 866.025f, -500}},
        {"machine view", true, VIEW_MACHINE, {-200, -10, 800, -10, 0, 0, 300, 0}},
        {"machine view, swapped",
         true,
         VIEW_MACHINE | VIEW_SWAP_AB,
         {800, -10, -200, -10, 600, 0, 300, 0}},
        {"3-D view", true, VIEW_3D, {10, 10, 876.025f, -490, 183.205f, -90, 443.013f, -240}},
        {"3-D view, swapped",
         true,
         VIEW_3D | VIEW_SWAP_AB,
         {876.025f, -490, 10, 10, 702.820f, -390, 443.013f, -240}},
    };
    for (const Case &c : cases) {
        if (c.block)
            DefineBlock();
        else
            workpieceBlock.SetFaces(0, 0, 0, 0, 0, 0);
        viewFlags = c.view;
        window->ComputeTowerOffsets();
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR(window->towerOffset[k], c.expected[k], 0.01f) << c.name << " [" << k << "]";
    }
}

TEST_F(Markers, MarkerDrawnTwiceLeavesTheScreenAsBefore) {
    GfxFillRectangle(150, 150, 160, 160, 5);
    const std::vector<int> before = Screen();
    window->DrawPositionMarker(155, 152, MARKER_SIDE_A);
    EXPECT_EQ(Changed(before), 25);
    EXPECT_EQ(GfxGetPixel(153, 150), 5 ^ 3);
    EXPECT_EQ(GfxGetPixel(157, 154), 5 ^ 3);
    EXPECT_EQ(GfxGetPixel(158, 152), 5);
    window->DrawPositionMarker(155, 152, MARKER_SIDE_A);
    EXPECT_EQ(Screen(), before);
    // A hidden marker (negative x) or one below the screen draws nothing.
    window->DrawPositionMarker(-1, 100, MARKER_SIDE_B);
    window->DrawPositionMarker(100, 480, MARKER_SIDE_B);
    EXPECT_EQ(Screen(), before);
}

// A marker at the edge of the drawing area stays inside it (the layer bar and the rulers beside
// it are left alone), and a window in front of the drawing keeps its pixels.
TEST_F(Markers, AMarkerStaysInTheDrawingAreaAndBehindWindowsInFront) {
    const UI_REGION a = window->drawArea;
    ASSERT_LT(a.left + 20, a.right);
    const int y = (a.top + a.bottom) / 2;
    std::vector<int> before = Screen();
    window->DrawPositionMarker(int16_t(a.right + 1), int16_t(y), MARKER_SIDE_A);
    EXPECT_EQ(Changed(before), 10); // the two columns of the box inside the area
    EXPECT_EQ(GfxGetPixel(a.right + 1, y), before[size_t(y * 640 + a.right + 1)]);
    window->DrawPositionMarker(int16_t(a.right + 1), int16_t(y), MARKER_SIDE_A);
    EXPECT_EQ(Screen(), before);
    // A dialog over the middle of the drawing.
    auto *dialog = new UIW_WINDOW(a.left + 10, y - 20, 60, 40);
    windows->Add(dialog);
    before = Screen();
    window->DrawPositionMarker(int16_t(a.left + 10), int16_t(y), MARKER_SIDE_B);
    EXPECT_EQ(Changed(before), 10); // the two columns left of the dialog
    windows->Subtract(dialog);
    delete dialog;
}

TEST_F(Markers, UpdateMovesTheMarkersOnlyByWholePixels) {
    window->ResetPositionMarkers();
    // The zero point: world (0, 0) at (100, 330), on both sides in the plain view.
    EXPECT_EQ(window->wireMarkerPos[0], 100);
    EXPECT_EQ(window->wireMarkerPos[1], 330);
    EXPECT_EQ(window->wireMarkerPos[2], 100);
    EXPECT_EQ(window->wireMarkerPos[3], 330);
    const std::vector<int> blank = Screen();
    // Put the markers on the screen as a paint would.
    window->DrawPositionMarker(100, 330, MARKER_SIDE_B);
    window->DrawPositionMarker(100, 330, MARKER_SIDE_A);
    const std::vector<int> shown = Screen();
    // 20 steps are a tenth of a mm, a fifth of a pixel: nothing moves.
    hw->position[0] += 20;
    window->UpdatePositionMarkers();
    EXPECT_EQ(Screen(), shown);
    // 10 mm along XA and 5 mm up YB.
    hw->position[0] = hw->zeroPoint[0] + 2000;
    hw->position[3] = hw->zeroPoint[3] + 1000;
    window->UpdatePositionMarkers();
    EXPECT_EQ(window->wireMarkerPos[0], 120);
    EXPECT_EQ(window->wireMarkerPos[1], 330);
    EXPECT_EQ(window->wireMarkerPos[2], 100);
    EXPECT_EQ(window->wireMarkerPos[3], 320);
    EXPECT_EQ(GfxGetPixel(120, 330), 3);
    EXPECT_EQ(GfxGetPixel(100, 320), 6);
    EXPECT_EQ(GfxGetPixel(100, 330), 0);
    // Without a trace, taking them off gives the blank screen back.
    window->DrawPositionMarker(120, 330, MARKER_SIDE_A);
    window->DrawPositionMarker(100, 320, MARKER_SIDE_B);
    EXPECT_EQ(Screen(), blank);
}

TEST_F(Markers, TraceIsDrawnOnlyWhenNoJogButtonDrives) {
    struct Case {
        const char *name;
        uint16_t options;
        bool jog;
        bool trace;
    } cases[] = {
        {"trace option", OPT_TRACE_WIRE, false, true},
        {"trace option, jog button", OPT_TRACE_WIRE, true, false},
        {"no trace option", 0, false, false},
    };
    for (const Case &c : cases) {
        GfxFillRectangle(0, 0, 639, 479, 0);
        for (int k = 0; k < 4; ++k)
            hw->position[k] = hw->zeroPoint[k];
        window->ResetPositionMarkers();
        basicOptions = c.options;
        pathMoveState.jogButtonActive = c.jog;
        hw->position[0] = hw->zeroPoint[0] + 8000; // 40 mm: pixel x 180
        window->UpdatePositionMarkers();
        EXPECT_EQ(GfxGetPixel(140, 330) == 12, c.trace) << c.name;
    }
}

TEST_F(Markers, MachineViewLineFollowsHeatAndPosition) {
    DefineBlock();
    viewFlags = VIEW_MACHINE;
    window->ComputeTowerOffsets();
    window->viewOffsetX = 250; // tower A at x 100 + 2 * (0 - 200 + 250) = 200
    window->ResetPositionMarkers();
    const std::vector<int> blank = Screen();
    // A call without a change of position or heat draws nothing.
    window->UpdatePositionMarkers();
    EXPECT_EQ(Screen(), blank);
    sharedData.runState.fetch_or(RUN_HEAT_ON);
    window->UpdatePositionMarkers();
    EXPECT_EQ(wireLineHeatState, 1);
    EXPECT_GT(Changed(blank), 0); // the grey line drawn again, the red one on
    sharedData.runState.fetch_and(uint16_t(~RUN_HEAT_ON));
    window->UpdatePositionMarkers();
    EXPECT_EQ(wireLineHeatState, 0);
    EXPECT_EQ(Screen(), blank);
}

TEST_F(Markers, FitViewCentresTheBoxItShows) {
    struct Case {
        const char *name;
        uint16_t view;
        int16_t kind;
        bool block;
        bool select;
        float left, bottom, right, top; // the world box expected
    } cases[] = {
        {"plain: drawing", 0, 0, false, false, 10, 10, 110, 60},
        {"plain: selection", 0, 0, false, true, 50, 20, 70, 30},
        {"plain, kind 3: travel", 0, 3, false, false, -10, -10, 90, 40},
        {"3-D, kind 2 without selection: block", VIEW_3D, 2, true, false, 183.205f, -240, 543.013f,
         -40},
        {"machine view", VIEW_MACHINE, 0, true, false, -200, -10, 800, 90},
    };
    for (const Case &c : cases) {
        elementList.Clear();
        selection.Clear(0);
        elementList.Add(Rectangle(10, 10, 110, 60));
        CutElement *small = Rectangle(50, 20, 70, 30);
        elementList.Add(small);
        if (c.select) {
            selection.Add(small);
            selection.RecalcBox();
        }
        if (c.block)
            DefineBlock();
        else
            workpieceBlock.SetFaces(0, 0, 0, 0, 0, 0);
        viewFlags = c.view;
        window->viewStackTop = 1;
        window->FitView(c.kind);
        const float w = c.right - c.left, h = c.top - c.bottom;
        const float fit = std::min(399 / (w * 1.05f), 299 / (h * 1.05f));
        // The ruler takes the largest scale it can label at or below the fit, and the view
        // draws with that one, so that the ruler's ticks and the drawing agree.
        ASSERT_NE(window->horizontalRuler, nullptr);
        EXPECT_EQ(window->viewScale, window->horizontalRuler->scale) << c.name;
        EXPECT_LE(window->viewScale, fit) << c.name;
        EXPECT_GT(window->viewScale, fit * 0.8f) << c.name;
        // The ruler's ticks stand as far apart as the drawing's millimetres do, within a pixel
        // across the whole area.
        if (!(c.view & (VIEW_3D | VIEW_MACHINE))) {
            const int16_t l = window->drawArea.left, r = window->drawArea.right;
            const UIW_RULER &ruler = *window->horizontalRuler;
            EXPECT_NEAR(ruler.ValueAt(r) - ruler.ValueAt(l),
                        window->ScreenToWorldX(r) - window->ScreenToWorldX(l),
                        1 / window->viewScale)
                << c.name;
        }
        // The box's centre lies at the centre of the drawing area (the rulers round the origin).
        EXPECT_NEAR(window->WorldToScreenXF(c.left + w / 2), 100 + 399 / 2.0f, 1.5f) << c.name;
        EXPECT_NEAR(window->WorldToScreenYF(c.bottom + h / 2), 50 + 299 / 2.0f, 1.5f) << c.name;
        EXPECT_EQ(window->viewStack[1].scale, window->viewScale) << c.name;
        EXPECT_EQ(window->viewStack[1].offsetX, window->viewOffsetX) << c.name;
    }
}

TEST_F(Markers, FitOfASinglePointKeepsTheZoom) {
    CutElement *e = NewCutElement();
    e->AddPoint(20, 30);
    e->RecalcBox();
    elementList.Add(e);
    window->viewScale = 3;
    window->FitView(0);
    EXPECT_EQ(window->viewScale, 3);
    EXPECT_NEAR(window->WorldToScreenXF(20), 299.5f, 0.6f);
    EXPECT_NEAR(window->WorldToScreenYF(30), 199.5f, 0.6f);
}

TEST_F(Markers, ClickOnTheMarksWithThePointTool) {
    auto click = [&](int x, int y) {
        UI_EVENT event(KIT_EVENT_LEFT_DOWN);
        event.position = UI_POSITION{int16_t(x), int16_t(y)};
        return window->MarkerClick(event);
    };
    window->toolWord = TW_POINT;
    // The reference point: world (-10, -10) lies outside the view; move the view to show it.
    window->viewOffsetX = 20;
    window->viewOffsetY = -130; // world (0, 0) at (140, 310), (-10, -10) at (120, 330)
    EXPECT_EQ(click(143, 307), 1);
    EXPECT_EQ(window->markerPoint, (ViewPoint{0, 0}));
    EXPECT_EQ(click(118, 332), 1);
    EXPECT_EQ(window->markerPoint, (ViewPoint{-10, -10}));
    EXPECT_EQ(click(130, 320), 0); // between the marks
    // Zero and reference point in one place: the zero point wins.
    for (int32_t &z : hw->zeroPoint)
        z = 0;
    window->markerPoint = ViewPoint{5, 5};
    EXPECT_EQ(click(140, 310), 1);
    EXPECT_EQ(window->markerPoint, (ViewPoint{0, 0}));
    // Other tools do not look at the marks.
    window->toolWord = TW_CUT_WAY;
    EXPECT_EQ(click(140, 310), 0);
}

TEST_F(Markers, ZeroPointMovesOnlyWithinTheTravel) {
    struct Case {
        const char *name;
        float dx, dy;
        int taken;
        int32_t x, y;
    } cases[] = {
        {"inside", 5.5f, -2.0f, 1, 3100, 1600},
        {"to the far X end", 90, 0, 1, 20000, 2000},
        {"beyond the X travel", 90.01f, 0, 0, 2000, 2000},
        {"below Y zero", 0, -10.01f, 0, 2000, 2000},
    };
    for (const Case &c : cases) {
        for (int32_t &z : hw->zeroPoint)
            z = 2000;
        hw->storedZeroX[0] = hw->storedZeroX[1] = 2000;
        EXPECT_EQ(MoveZeroPoint(*hw, c.dx, c.dy), c.taken) << c.name;
        EXPECT_EQ(hw->zeroPoint[0], c.x) << c.name;
        EXPECT_EQ(hw->zeroPoint[2], c.x) << c.name;
        EXPECT_EQ(hw->zeroPoint[1], c.y) << c.name;
        EXPECT_EQ(hw->zeroPoint[3], c.y) << c.name;
        EXPECT_EQ(hw->storedZeroX[1], c.x) << c.name;
    }
}
