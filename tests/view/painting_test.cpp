// The drawing window's paint: the paint codes and the overlay's state, background, grid,
// objects, the repaint of a damaged region, and the exclusive-or overlay that a second drawing
// removes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer_colour.h"
#include "document/settings.h"
#include "machine/hw.h"
#include "machine/shared_data.h"
#include "platform/gfx/draw.h"
#include "platform/kit/window_manager.h"
#include "platform/pc/input_pump.h"
#include "ui/layer_bar.h"
#include "ui/ruler.h"
#include "view/painting.h"
#include "view/view_flags.h"
#include "view_fixture.h"

using view_test::ViewFixture;

namespace {

CutElement *Contour(std::initializer_list<std::pair<float, float>> points, uint16_t flags = 0) {
    CutElement *e = NewCutElement();
    for (auto [x, y] : points)
        e->AddPoint(x, y);
    e->flags |= flags;
    e->Close();
    e->contour.RecalcBox();
    e->RecalcBox();
    e->flags &= uint16_t(~OF_CHANGED);
    return e;
}

CutElement *Square(float x, float y, uint16_t flags = 0) {
    return Contour({{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}}, flags);
}

} // namespace

class Painting : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // World (0, 0) lies at the pixel (100, 350); 2 pixels per mm.
        window->viewScale = 2;
        window->viewOffsetX = 0;
        window->viewOffsetY = -150;
        window->objectList = &elementList;
        elementList.Clear();
        savedView = viewFlags;
        viewFlags = 0;
        savedGrid = gridFlags;
        gridFlags = 0;
        overlayDrawn = 0;
        SetDefaultLayerColours();
        for (uint16_t &cell : layerBar->cells)
            cell = LAYER_SHOWN | LAYER_SIDE_A | LAYER_SIDE_B;
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        windows->Add(window);
        BiosClearKeys();
    }
    void TearDown() override {
        windows->Subtract(window);
        windows.reset();
        elementList.Clear();
        viewFlags = savedView;
        gridFlags = savedGrid;
        overlayDrawn = 0;
        window->toolWord = TW_OBJECT;
        for (uint16_t &cell : layerBar->cells)
            cell = LAYER_UNUSED;
        ViewFixture::TearDown();
    }
    CutElement *Add(CutElement *e) {
        elementList.Add(e);
        return e;
    }
    int Paint(EVENT_TYPE code) { return int(window->DrawItem(UI_EVENT(code), code)); }
    // The pixels of the drawing area grown by 10, row by row.
    std::vector<int> Screen() const {
        std::vector<int> pixels;
        for (int y = 40; y <= 359; ++y)
            for (int x = 90; x <= 509; ++x)
                pixels.push_back(GfxGetPixel(x, y));
        return pixels;
    }
    int Pixel(int x, int y) const { return GfxGetPixel(x, y); }

    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    uint16_t savedView = 0;
    uint16_t savedGrid = 0;
};

TEST_F(Painting, PaintCodesMoveTheOverlayState) {
    Add(Square(10, 10));
    struct Step {
        const char *name;
        uint16_t view;
        EVENT_TYPE code;
        int action;
        int16_t drawnAfter;
    } steps[] = {
        {"erase while off", 0, GWIN_ERASE_OVERLAY, 0, 0},
        {"draw", 0, GWIN_DRAW_OVERLAY, 1, 1},
        {"draw again", 0, GWIN_DRAW_OVERLAY, 0, 1},
        {"repaint all while on", 0, GWIN_REDRAW_ALL, 2, 1},
        {"objects again while on", 0, GWIN_REDRAW, 2, 1},
        {"erase", 0, GWIN_ERASE_OVERLAY, 1, 0},
        {"repaint all while off", 0, GWIN_REDRAW_ALL, 0, 0},
        {"machine view: draw", VIEW_MACHINE, GWIN_DRAW_OVERLAY, 0, 1},
        {"machine view: erase", VIEW_MACHINE, GWIN_ERASE_OVERLAY, 0, 0},
    };
    for (const Step &s : steps) {
        viewFlags = s.view;
        EXPECT_EQ(Paint(s.code), s.action) << s.name;
        EXPECT_EQ(overlayDrawn, s.drawnAfter) << s.name;
    }
}

TEST_F(Painting, EmptyDrawingSwitchesTheOverlayOff) {
    overlayDrawn = 1;
    EXPECT_EQ(Paint(GWIN_REDRAW_ALL), 0);
    EXPECT_EQ(overlayDrawn, 0);
}

TEST_F(Painting, MachineViewDrawsNoOverlay) {
    Add(Square(10, 10));
    viewFlags = VIEW_MACHINE | VIEW_POINTS;
    const std::vector<int> before = Screen();
    Paint(GWIN_DRAW_OVERLAY);
    EXPECT_EQ(Screen(), before);
}

TEST_F(Painting, FullRepaintClearsAndObjectRepaintDoesNot) {
    CutElement *e = Add(Contour({{10, 10}, {60, 10}})); // pixels (120, 330) to (220, 330)
    const int colour = LayerPalette(e->layer, 0)->colorForeground;
    GfxFillRectangle(0, 0, 639, 479, 0);
    Paint(GWIN_REDRAW);
    EXPECT_EQ(Pixel(150, 330), colour);
    EXPECT_EQ(Pixel(150, 200), 0); // no background
    Paint(GWIN_REDRAW_ALL);
    EXPECT_EQ(Pixel(150, 330), colour);
    EXPECT_EQ(Pixel(150, 200), 15);
    EXPECT_EQ(Pixel(100, 50), 15); // the corners of the drawing area
    EXPECT_EQ(Pixel(499, 349), 15);
}

TEST_F(Painting, HiddenLayersAreNotPainted) {
    CutElement *e = Add(Contour({{10, 10}, {60, 10}}));
    layerBar->cells[e->layer] = LAYER_SIDE_A | LAYER_SIDE_B;
    Paint(GWIN_REDRAW_ALL);
    for (int x = 120; x <= 220; ++x)
        ASSERT_EQ(Pixel(x, 330), 15) << x;
}

TEST_F(Painting, DamagedRegionIsRepaintedGrownByTwo) {
    GfxFillRectangle(0, 0, 639, 479, 0);
    const UI_REGION damaged{200, 100, 220, 120};
    window->DrawItem(UI_EVENT(GWIN_REDRAW_REGION, 0, damaged), GWIN_REDRAW_REGION);
    EXPECT_EQ(Pixel(198, 98), 15);
    EXPECT_EQ(Pixel(222, 122), 15);
    EXPECT_EQ(Pixel(197, 110), 0);
    EXPECT_EQ(Pixel(223, 110), 0);
    EXPECT_EQ(Pixel(210, 97), 0);
    // A region outside the drawing area paints nothing.
    window->DrawItem(UI_EVENT(GWIN_REDRAW_REGION, 0, UI_REGION{10, 400, 40, 420}),
                     GWIN_REDRAW_REGION);
    EXPECT_EQ(Pixel(20, 410), 0);
}

TEST_F(Painting, GridDotsStandAtSnappedGridPoints) {
    gridFlags = GRID_DRAW;
    gridStepX = gridStepY = 10; // 20 pixels
    Paint(GWIN_REDRAW_ALL);
    int dots = 0;
    for (int y = 51; y < 349; ++y)
        for (int x = 101; x < 499; ++x)
            if (Pixel(x, y) == 7) {
                ++dots;
                EXPECT_EQ((x - 100) % 20, 0) << x << "," << y;
                EXPECT_EQ((350 - y) % 20, 0) << x << "," << y;
            }
    EXPECT_EQ(dots, 19 * 14);
    EXPECT_EQ(Pixel(120, 330), 7);
    EXPECT_EQ(gridFlags, GRID_DRAW); // the snap bit was only borrowed
    // One step 0: no grid.
    gridStepY = 0;
    Paint(GWIN_REDRAW_ALL);
    EXPECT_EQ(Pixel(120, 330), 15);
    gridStepX = gridStepY = 0;
}

// The painting is bounded for any step it meets, even one no grid can have: at most a dot
// every 10 pixels, none for a step that is not a number or wider than the screen.
TEST_F(Painting, AGridOfAnyStepIsPaintedInBoundedTime) {
    struct Case {
        float step;
        bool dots; // some dots are drawn
    };
    const Case cases[] = {
        {1e-9f, true},
        {-1e-9f, true},
        {1e-30f, true},
        {5e-9f, true},
        {1e20f, false},
        {-1e20f, false},
        {std::numeric_limits<float>::infinity(), false},
        {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case &c : cases) {
        for (uint16_t flags : {uint16_t(GRID_DRAW), uint16_t(GRID_DRAW | GRID_SNAP)}) {
            gridFlags = flags;
            gridStepX = gridStepY = c.step;
            Paint(GWIN_REDRAW_ALL);
            int dots = 0;
            for (int y = 51; y < 349; ++y)
                for (int x = 101; x < 499; ++x)
                    dots += Pixel(x, y) == 7;
            SCOPED_TRACE(std::to_string(c.step) + (flags & GRID_SNAP ? " snapping" : ""));
            EXPECT_LE(dots, 40 * 30);
            if (c.dots) {
                EXPECT_GT(dots, 0);
            }
        }
    }
    gridStepX = gridStepY = 0;
    gridFlags = 0;
}

TEST_F(Painting, FineGridIsThinnedAndDoesNotHang) {
    gridFlags = GRID_DRAW;
    // 1.4 pixels, and small ticks 10 pixels apart: 14 steps make 9.8 pixels, and adding one
    // whole-pixel step after another would never reach 10.
    gridStepX = gridStepY = 0.7f;
    ASSERT_NE(window->horizontalRuler, nullptr);
    ASSERT_NE(window->verticalRuler, nullptr);
    window->horizontalRuler->minor = window->verticalRuler->minor = 10;
    Paint(GWIN_REDRAW_ALL);
    std::vector<int> columns, rows;
    for (int x = 101; x < 499; ++x)
        for (int y = 51; y < 349; ++y)
            if (Pixel(x, y) == 7) {
                columns.push_back(x);
                break;
            }
    for (int y = 51; y < 349; ++y)
        for (int x = 101; x < 499; ++x)
            if (Pixel(x, y) == 7) {
                rows.push_back(y);
                break;
            }
    ASSERT_GT(columns.size(), 10u);
    ASSERT_GT(rows.size(), 10u);
    for (size_t i = 1; i < columns.size(); ++i)
        EXPECT_GE(columns[i] - columns[i - 1], 10) << columns[i];
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i] - rows[i - 1], 10) << rows[i];
    gridStepX = gridStepY = 0;
}

TEST_F(Painting, EscapeEndsTheObjectLoop) {
    Add(Contour({{10, 10}, {60, 10}}));
    // From the machine loops' key queue.
    PumpKey(0x01, 0x1B);
    Paint(GWIN_REDRAW_ALL);
    EXPECT_EQ(Pixel(150, 330), 15);
    EXPECT_EQ(BiosKeyWaiting(), 0); // taken
    Paint(GWIN_REDRAW_ALL);
    EXPECT_NE(Pixel(150, 330), 15);
    // From the screen's keys that the keyboard device has not read yet.
    screen.PushKey(0x011B);
    screen.Pump();
    Paint(GWIN_REDRAW_ALL);
    EXPECT_EQ(Pixel(150, 330), 15);
    uint16_t code = 0;
    EXPECT_FALSE(screen.ReadKey(code));
    // Another key is left for the keyboard and the paint goes on.
    screen.PushKey(0x1E61); // 'a'
    screen.Pump();
    Paint(GWIN_REDRAW_ALL);
    EXPECT_NE(Pixel(150, 330), 15);
    ASSERT_TRUE(screen.ReadKey(code));
    EXPECT_EQ(code, 0x1E61);
}

TEST_F(Painting, OverlayDrawnAndErasedLeavesTheScreenAsBefore) {
    CutElement *a = Add(Square(10, 10));
    CutElement *b = Add(Square(12, 12, OF_B_SIDE));
    a->partnerId = b->id;
    b->partnerId = a->id;
    a->contour.Get(2)->flags |= PF_SYNC;
    b->contour.Get(2)->flags |= PF_SYNC;
    // A kerf path outside the square.
    a->flags |= OF_KERF_OUTSIDE;
    for (auto [x, y] : {std::pair{9.0f, 9.0f}, {21.0f, 9.0f}, {21.0f, 21.0f}, {9.0f, 21.0f}})
        a->kerfPath.Add(new gpoint(x, y));
    a->projectedPath.Add(new gpoint(5, 5));
    a->projectedPath.Add(new gpoint(40, 30));
    pointNumbersShown = 1;
    struct Case {
        const char *name;
        uint32_t tool;
        uint16_t view;
    } cases[] = {
        {"points and kerf", TW_OBJECT, VIEW_POINTS | VIEW_CONTOUR},
        {"renumbering labels", TW_RENUMBER, VIEW_POINTS},
        {"kerf side labels", TW_OBJECT | TW_KERF, 0},
        {"synchronisation lines", TW_KERF_POINT, VIEW_CONTOUR | VIEW_POINTS},
        {"projected paths", TW_OBJECT, VIEW_PROJECTED | VIEW_POINTS},
    };
    for (const Case &c : cases) {
        window->toolWord = c.tool;
        viewFlags = c.view;
        Paint(GWIN_REDRAW_ALL);
        const std::vector<int> before = Screen();
        EXPECT_EQ(Paint(GWIN_DRAW_OVERLAY), 1) << c.name;
        EXPECT_NE(Screen(), before) << c.name;
        EXPECT_EQ(Paint(GWIN_ERASE_OVERLAY), 1) << c.name;
        EXPECT_EQ(Screen(), before) << c.name;
    }
    pointNumbersShown = 0;
}

TEST_F(Painting, BLabelNearItsPartnersLabelIsLeftOut) {
    // The A label stands at (124, 334), 4 pixels right of and below the A start (120, 330); a B
    // label is left out while its place is less than 10 pixels from the A start both ways.
    struct Case {
        float x, y; // world start of the B contour
        bool drawn;
    } cases[] = {
        {12.5f, 12, false}, // its label at (129, 330): 9 pixels
        {13, 12, true},     // at (130, 330): 10 pixels
        {10, 7.5f, false},  // at (124, 339): 4 and 9 pixels
        {10, 7, true},      // at (124, 340): 10 below
    };
    window->toolWord = TW_RENUMBER;
    for (const Case &c : cases) {
        elementList.Clear();
        CutElement *a = Add(Contour({{10, 10}, {60, 10}}));
        CutElement *b = Add(Contour({{c.x, c.y}, {c.x + 50, c.y}}, OF_B_SIDE));
        a->partnerId = b->id;
        b->partnerId = a->id;
        auto overlay = [&] {
            Paint(GWIN_REDRAW_ALL);
            Paint(GWIN_DRAW_OVERLAY);
            std::vector<int> s = Screen();
            Paint(GWIN_ERASE_OVERLAY);
            return s;
        };
        const std::vector<int> withLabel = overlay();
        b->cutNumber = 0;
        const std::vector<int> without = overlay();
        EXPECT_EQ(withLabel != without, c.drawn) << c.x << "," << c.y;
    }
}

TEST_F(Painting, DirectionMarkFallsOnTheLastPointOfASmallContour) {
    // Every point within 9 pixels of the start (120, 330): the 5-pixel mark goes on the last.
    Add(Contour({{10, 10}, {12, 10}, {12, 12}, {11, 11}})); // last point at (122, 328)
    window->toolWord = TW_CUT_DIRECTION;
    Paint(GWIN_REDRAW_ALL);
    const int corner = Pixel(120, 326), other = Pixel(122, 322);
    Paint(GWIN_DRAW_OVERLAY);
    EXPECT_NE(Pixel(120, 326), corner); // the mark's corner at the last point
    EXPECT_EQ(Pixel(122, 322), other);  // none at (124, 326)
}

TEST_F(Painting, BlockOutlineIsDotted) {
    workpieceBlock.SetFaces(50, 40, 50, 40, 0, 0);
    workpieceBlock.length = 100;
    Paint(GWIN_REDRAW_ALL);
    // The A face from (0, 0) to (50, 40): its bottom edge at y 350 lies beyond the area; its
    // left edge runs up x = 100, its top edge along y = 270.
    int lit = 0;
    for (int x = 110; x < 190; ++x)
        lit += Pixel(x, 270) == 7;
    EXPECT_EQ(lit, 40);
    workpieceBlock.SetFaces(0, 0, 0, 0, 0, 0);
    workpieceBlock.length = 0;
}

class MachinePainting : public Painting {
protected:
    void SetUp() override {
        Painting::SetUp();
        // The machine object keeps its settings file in the current directory: a fresh one.
        oldDirectory = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "j8paint-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        directory = mkdtemp(name.data());
        std::filesystem::current_path(directory);
        ResetSharedData();
        HW::missingSettingsHandler = nullptr;
        hw = std::make_unique<HW>();
        machineObject = hw.get();
        // The A tower's origin at world (10, 10), pixel (120, 330); 100 x 50 mm of travel.
        hw->stepsPerUnit[0] = hw->stepsPerUnit[1] = 200;
        for (int32_t &z : hw->zeroPoint)
            z = -2000;
        hw->travel[0] = 100;
        hw->travel[1] = 50;
        hw->position[0] = hw->position[2] = 0;
    }
    void TearDown() override {
        machineObject = nullptr;
        hw.reset();
        ResetSharedData();
        std::filesystem::current_path(oldDirectory);
        std::filesystem::remove_all(directory);
        Painting::TearDown();
    }
    std::unique_ptr<HW> hw;
    std::filesystem::path oldDirectory, directory;
};

TEST_F(MachinePainting, TowerFrameIsTwoPixelsWide) {
    Paint(GWIN_REDRAW_ALL);
    // Left edge x = 120 from y 230 to 330, drawn two wide to its right; top edge at y = 230.
    EXPECT_EQ(Pixel(120, 280), 7);
    EXPECT_EQ(Pixel(121, 280), 7);
    EXPECT_EQ(Pixel(122, 280), 15);
    EXPECT_EQ(Pixel(119, 280), 15);
    EXPECT_EQ(Pixel(200, 230), 7);
    EXPECT_EQ(Pixel(200, 330), 7);
    EXPECT_EQ(Pixel(320, 280), 7);
    EXPECT_EQ(Pixel(200, 280), 15);
}

TEST_F(MachinePainting, WireLineFollowsTheHeatWithoutAStaleCopy) {
    Add(Square(10, 10));
    viewFlags = VIEW_MACHINE;
    // The towers 10 and 110 mm to the right: the wire runs from (120, 330) to (320, 330).
    window->towerOffset[0] = 10;
    window->towerOffset[2] = 110;
    Paint(GWIN_REDRAW_ALL);
    const std::vector<int> cold = Screen();
    Paint(GWIN_REDRAW); // the line comes off and goes back on
    EXPECT_EQ(Screen(), cold);
    RunStateSet(RUN_HEAT_ON);
    Paint(GWIN_REDRAW);
    const std::vector<int> heated = Screen();
    EXPECT_NE(heated, cold);
    Paint(GWIN_REDRAW_ALL);
    EXPECT_EQ(Screen(), heated);
    RunStateClear(RUN_HEAT_ON);
}

TEST_F(Painting, CutWayFilterPassesOnlyThePickInTheCutWayTool) {
    gpoint a, b, c, other;
    struct Case {
        const char *name;
        uint32_t tool;
        void *hit;
        gpoint *start, *end;
        const gpoint *point;
        bool passes;
    } cases[] = {
        {"another tool", TW_OBJECT, &a, nullptr, nullptr, &other, true},
        {"nothing picked", TW_CUT_WAY, nullptr, nullptr, nullptr, &other, true},
        {"picked point", TW_CUT_WAY, &a, nullptr, nullptr, &a, true},
        {"other point", TW_CUT_WAY, &a, nullptr, nullptr, &other, false},
        {"segment start", TW_CUT_WAY, nullptr, &b, &c, &b, true},
        {"segment end", TW_CUT_WAY, nullptr, &b, &c, &c, true},
        {"beside the segment", TW_CUT_WAY, nullptr, &b, &c, &other, false},
        {"no point", TW_CUT_WAY, &a, nullptr, nullptr, nullptr, false},
    };
    for (const Case &k : cases) {
        window->toolWord = k.tool;
        window->hitPoint = k.hit;
        window->hitSegmentStart = k.start;
        window->hitSegmentEnd = k.end;
        EXPECT_EQ(window->CutWayFilter(k.point), k.passes) << k.name;
    }
    window->hitPoint = nullptr;
    window->hitSegmentStart = window->hitSegmentEnd = nullptr;
}

TEST_F(Painting, HighlightModeFollowsTheTool) {
    CutElement *a = Add(Contour({{10, 10}, {60, 10}}));            // y = 330
    CutElement *b = Add(Contour({{10, 30}, {60, 30}}, OF_B_SIDE)); // y = 290
    CutElement *single = Add(Contour({{10, 50}, {60, 50}}));       // y = 250
    a->partnerId = b->id;
    b->partnerId = a->id;
    auto rows = [&](CutElement *e, int y) {
        const int colour = LayerPalette(e->layer, int16_t(e->flags & OF_B_SIDE))->colorForeground;
        int lit = 0;
        for (int row = y; row <= y + 2; ++row)
            for (int x = 130; x < 210; ++x)
                lit += Pixel(x, row) == colour;
        return lit;
    };
    struct Case {
        const char *name;
        uint32_t tool;
        bool picked;
        int16_t renumbering;
        int a, b, single; // lit pixels of each line, three rows
    } cases[] = {
        {"plain", TW_OBJECT, false, 0, 80, 80, 80},
        {"pairs being picked: paired dotted", TW_PICK_PAIR, false, 0, 40, 40, 80},
        {"picked pair bold", TW_PICK_PAIR, true, 0, 240, 240, 80},
        {"renumbering run: numbered bold", TW_RENUMBER, false, 1, 240, 240, 80},
        {"renumbering tool without a run", TW_RENUMBER, false, 0, 80, 80, 80},
    };
    for (const Case &c : cases) {
        single->cutNumber = 0;
        window->toolWord = c.tool;
        pickedElementA = c.picked ? a : nullptr;
        pickedElementB = c.picked ? b : nullptr;
        renumberRunActive = c.renumbering;
        Paint(GWIN_REDRAW_ALL);
        EXPECT_EQ(rows(a, 330), c.a) << c.name;
        EXPECT_EQ(rows(b, 290), c.b) << c.name;
        EXPECT_EQ(rows(single, 250), c.single) << c.name;
    }
    pickedElementA = pickedElementB = nullptr;
    renumberRunActive = 0;
}

TEST_F(Painting, MachineViewDrawsAContourAsItsWayAcrossTheBlock) {
    Add(Contour({{10, 10}, {60, 10}}));
    Add(Contour({{10, 40}, {60, 40}}, OF_B_SIDE)); // unpaired B: not drawn in this view
    viewFlags = VIEW_MACHINE;
    window->towerOffset[4] = 10; // the A face at 10 mm: pixel 120
    window->towerOffset[6] = 60; // the B face at 60 mm: pixel 220
    Paint(GWIN_REDRAW_ALL);
    // x from 10 to 60 mm runs down the screen from y = 230 to y = 330 at both faces.
    const int colour = LayerPalette(1, 0)->colorForeground;
    EXPECT_EQ(Pixel(120, 280), colour);
    EXPECT_EQ(Pixel(220, 280), colour);
    EXPECT_EQ(Pixel(170, 230), colour);
    EXPECT_EQ(Pixel(170, 330), colour);
    EXPECT_EQ(Pixel(170, 280), 15);
    EXPECT_EQ(Pixel(170, 270), 15); // the B contour's row in the plain view
}
