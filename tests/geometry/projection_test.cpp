// Tests of the projection onto the towers and of the travel check.
#include "geometry/projection.h"

#include <cmath>

#include "document/cut_element.h"
#include "document/document_ui.h"
#include "document/layer.h"
#include "machine_fixture.h"
#include "support/message_log.h"

namespace {

// Single-precision arithmetic on values of a few hundred millimetres: 1e-4 mm covers its
// rounding and is far below what the machine can step.
constexpr float kTol = 1e-4f;

// Returns a setup with plane distance b = 100, offset c = 50 from tower A to the first plane and
// tower distance D = 500. It leaves the pulley switch at its default, so the projection follows a
// plain straight line; tests that need a broken setup change a copy of it.
ProjectionSetup Straight() {
    ProjectionSetup s;
    s.b = 100;
    s.c = 50;
    s.D = 500;
    return s;
}

ProjectionSetup WithPulleys() {
    ProjectionSetup s = Straight();
    s.pulleys = true;
    // The DivisionsByZeroAreRefused cases show the roles: entries 0 and 3 are the X guides'
    // distances from towers A and B, entries 1 and 4 the further distances to the Y guides, and
    // entries 2 and 5 the pulley radii. The radii 10 and 12 differ on purpose, because equal ones
    // would hide the y error that RoundTrip expects.
    const float g[6] = {35.5f, 40, 10, 30, 45, 12};
    for (int i = 0; i < 6; ++i)
        s.G[i] = g[i];
    return s;
}

// The wire moves 10 in x over the plane distance of 100, a slope of 0.1. Tower A lies 50 before
// the first plane: 0 - 0.1 * 50 = -5. Tower B lies 500 further on: -5 + 0.1 * 500 = 45. The way
// back divides 50 by 500 and gets the same slope.
TEST(Projection, StraightWireExample) {
    float xA = 0, yA = 0, xB = 10, yB = 0;
    ASSERT_TRUE(ProjectToMachine(xA, yA, xB, yB, Straight()));
    EXPECT_NEAR(xA, -5, kTol);
    EXPECT_NEAR(xB, 45, kTol);
    EXPECT_NEAR(yA, 0, kTol);
    EXPECT_NEAR(yB, 0, kTol);
    ASSERT_TRUE(ProjectFromMachine(xA, yA, xB, yB, Straight()));
    EXPECT_NEAR(xA, 0, kTol);
    EXPECT_NEAR(xB, 10, kTol);
}

// Equal points on both sides mean a wire square to the planes, with slope 0, so neither the
// distances nor the pulleys may shift it. The streamed value tells which of the two setups failed.
TEST(Projection, IdenticalPointsProjectToThemselves) {
    for (const ProjectionSetup &s : {Straight(), WithPulleys()}) {
        float xA = 12, yA = 34, xB = 12, yB = 34;
        ASSERT_TRUE(ProjectToMachine(xA, yA, xB, yB, s));
        EXPECT_NEAR(xA, 12, kTol) << s.pulleys;
        EXPECT_NEAR(yA, 34, kTol) << s.pulleys;
        EXPECT_NEAR(xB, 12, kTol) << s.pulleys;
        EXPECT_NEAR(yB, 34, kTol) << s.pulleys;
    }
}

// Projects to the towers and back in the same four variables, then compares with the case's input.
// The steep case takes yB to 295 - 1.9 * 500 = -655, far beyond the fixture's travel, and still
// succeeds: the projection itself applies no travel limit.
TEST(Projection, RoundTrip) {
    struct Case {
        const char *name;
        ProjectionSetup setup;
        float xA, yA, xB, yB;
        bool yComesBack;
    } cases[] = {
        {"straight", Straight(), 10, 20, 35, -12, true},
        {"straight, steep", Straight(), -40, 200, 60, 10, true},
        {"pulleys, same y", WithPulleys(), 10, 20, 35, 20, true},
        {"pulleys, different y", WithPulleys(), 10, 20, 35, 60, false},
    };
    for (const Case &c : cases) {
        float xA = c.xA, yA = c.yA, xB = c.xB, yB = c.yB;
        ASSERT_TRUE(ProjectToMachine(xA, yA, xB, yB, c.setup)) << c.name;
        ASSERT_TRUE(ProjectFromMachine(xA, yA, xB, yB, c.setup)) << c.name;
        EXPECT_NEAR(xA, c.xA, kTol) << c.name;
        EXPECT_NEAR(xB, c.xB, kTol) << c.name;
        // With pulleys of unequal radius and a wire sloping in y, the way back does not restore y
        // exactly, so only x is compared there.
        if (c.yComesBack) {
            EXPECT_NEAR(yA, c.yA, kTol) << c.name;
            EXPECT_NEAR(yB, c.yB, kTol) << c.name;
        }
    }
    // With equal pulley radii on both towers y comes back as well.
    ProjectionSetup s = WithPulleys();
    s.G[5] = s.G[2];
    float xA = 10, yA = 20, xB = 35, yB = 60;
    ASSERT_TRUE(ProjectToMachine(xA, yA, xB, yB, s));
    ASSERT_TRUE(ProjectFromMachine(xA, yA, xB, yB, s));
    EXPECT_NEAR(yA, 20, kTol);
    EXPECT_NEAR(yB, 60, kTol);
}

// Each direction has its own divisor: the way to the machine divides by the plane distance, the
// way back by the wire length left between the towers or guides. For X that is 500 - 250 - 250 =
// 0; for Y it is 500 - 35.5 - 30 - 200 - 234.5 = 0. One direction can therefore fail while the
// other still works.
TEST(Projection, DivisionsByZeroAreRefused) {
    struct Case {
        const char *name;
        ProjectionSetup setup;
        bool to, from;
    } cases[] = {
        {"plane distance 0",
         [] {
             auto s = Straight();
             s.b = 0;
             return s;
         }(),
         false, true},
        {"tower distance 0",
         [] {
             auto s = Straight();
             s.D = 0;
             return s;
         }(),
         true, false},
        {"no wire between the X guides",
         [] {
             auto s = WithPulleys();
             s.G[0] = 250;
             s.G[3] = 250;
             return s;
         }(),
         true, false},
        {"no wire between the Y guides",
         [] {
             auto s = WithPulleys();
             s.G[1] = 200;
             s.G[4] = 234.5f;
             return s;
         }(),
         true, false},
    };
    for (const Case &c : cases) {
        float xA = 1, yA = 2, xB = 3, yB = 4;
        EXPECT_EQ(ProjectToMachine(xA, yA, xB, yB, c.setup), c.to) << c.name;
        // The way back gets its own fresh values, so its outcome does not depend on whether the
        // first projection changed or refused its arguments.
        float u = 1, v = 2, w = 3, z = 4;
        EXPECT_EQ(ProjectFromMachine(u, v, w, z, c.setup), c.from) << c.name;
        if (!c.from) {
            EXPECT_EQ(u, 1) << c.name << ": values stay on failure";
            EXPECT_EQ(z, 4) << c.name;
        }
        if (!c.to) {
            EXPECT_EQ(xA, 1) << c.name;
            EXPECT_EQ(yB, 4) << c.name;
        }
    }
}

// The comparison has no tolerance: a box equal to the outer one passes, while an overshoot of
// 0.001 on one side already fails.
TEST(BoxInside, EdgesCountAsInside) {
    Box q{0, 10, 10, 0};
    EXPECT_TRUE(BoxInside(Box{0, 10, 10, 0}, q));
    EXPECT_FALSE(BoxInside(Box{-0.001f, 5, 5, 1}, q));
    Box empty;
    BoxSetEmpty(empty);
    EXPECT_TRUE(BoxInside(empty, q)) << "the empty box lies inside any box";
}

// Adds nothing to MachineFixture, whose block and machine give the values the tests below start
// from: plane distance 100, offset 50, tower distance 500 and a travel from -100 to 500.
class TravelTest : public MachineFixture {};

// Without a layer the block's values apply. A layer with its own plane distance replaces the
// block's 100 by 80 and adds its offset to the block's: 50 + 5 = 55.
TEST_F(TravelTest, SetupFollowsBlockLayerAndMachine) {
    ProjectionSetup s;
    ASSERT_TRUE(ProjectionSetupFor(nullptr, s));
    EXPECT_EQ(s.b, 100);
    EXPECT_EQ(s.c, 50);
    EXPECT_EQ(s.D, 500);
    EbenenCfg *layer = layerList.Use(3);
    layer->planeDistance = 80;
    layer->planeOffset = 5;
    ASSERT_TRUE(ProjectionSetupFor(layer, s));
    EXPECT_EQ(s.b, 80);
    EXPECT_EQ(s.c, 55);
    // The plane distance decides for both values: once it is 0, the layer's offset of 5, which is
    // still set, is ignored too and c returns to 50.
    layer->planeDistance = 0;
    ASSERT_TRUE(ProjectionSetupFor(layer, s));
    EXPECT_EQ(s.b, 100) << "a plane distance of 0 keeps the block's";
    EXPECT_EQ(s.c, 50);
    Box a = TravelBox(0);
    EXPECT_EQ(a.left, -100);
    EXPECT_EQ(a.right, 500);
    EXPECT_EQ(a.bottom, -100);
    EXPECT_EQ(a.top, 500);
}

// Builds an element whose projected path is written directly, so a test chooses tower coordinates
// without running a projection. Its contour gets a single point. The caller has to add the element
// to elementList.
CutElement *WithProjectedPath(std::initializer_list<std::pair<float, float>> pts) {
    CutElement *e = new CutElement;
    e->AddPoint(0, 0);
    for (auto [x, y] : pts)
        e->projectedPath.Add(new gpoint(x, y));
    return e;
}

TEST_F(TravelTest, CheckObjectTravelAndTheDrawing) {
    EXPECT_FALSE(CheckObjectTravel(nullptr));
    CutElement *a = WithProjectedPath({{0, 0}, {500, 500}}); // touching the edge
    CutElement *b = WithProjectedPath({{0, 0}, {10, 10}});
    elementList.Add(a);
    elementList.Add(b);
    a->partnerId = b->id;
    b->partnerId = a->id;
    b->flags |= OF_B_SIDE;
    EXPECT_TRUE(CheckObjectTravel(a));
    EXPECT_TRUE(CheckObjectTravel(b)) << "the B side finds its A side";
    // Only B's path leaves the travel, yet the check of A fails: a pair is judged by both of its
    // paths.
    b->projectedPath.Last()->x = 501;
    EXPECT_FALSE(CheckObjectTravel(a));

    layerList.MarkLayerUsed(a->layer); // the pair's layer is in use: shown with both sides
    MessageLog messages;
    EXPECT_EQ(CheckTravelRange(), 0);
    ASSERT_EQ(messages.Count(MSG_OUTSIDE_TRAVEL), 1);
    EXPECT_EQ(messages.Transcript().back().text, "1");
    b->projectedPath.Last()->x = 10;
    // The log has been collecting since its creation, so a count that stays at 1 shows that the
    // successful check sent no further message.
    EXPECT_EQ(CheckTravelRange(), 1);
    EXPECT_EQ(messages.Count(MSG_OUTSIDE_TRAVEL), 1);

    workpieceBlock.length = 0; // nothing can be projected: the pair is outside
    EXPECT_FALSE(CheckObjectTravel(a));
}

// The travel check counts only the pairs the drawing shows: the layer list's cell of the A
// contour's layer decides, with no hook of the screen installed.
TEST_F(TravelTest, OnlyShownPairsAreCheckedWithoutAScreen) {
    // The screen hooks are global, so they are saved here and put back on the last line. The
    // checks in between must stay EXPECT: a failing ASSERT would return early and leave the hooks
    // empty for later tests.
    const DocumentUi savedUi = documentUi;
    documentUi = {};
    CutElement *a = WithProjectedPath({{0, 0}, {10, 10}});
    CutElement *b = WithProjectedPath({{0, 0}, {501, 10}}); // beyond tower B's travel
    elementList.Add(a);
    elementList.Add(b);
    a->partnerId = b->id;
    b->partnerId = a->id;
    b->flags |= OF_B_SIDE;
    a->layer = b->layer = 6;
    struct Case {
        const char *name;
        uint16_t cell;
        int result, messages;
    };
    const Case cases[] = {
        {"shown with both sides", CELL_NEW_IN_USE, 0, 1},
        {"layer hidden", CELL_SIDE_A | CELL_SIDE_B, 1, 0},
        {"side A hidden", CELL_SHOWN | CELL_SIDE_B, 1, 0},
        {"side B hidden", CELL_SHOWN | CELL_SIDE_A, 0, 1},
        {"layer free", CELL_FREE | CELL_SIDE_A | CELL_SIDE_B, 1, 0},
    };
    // Each case overwrites the cell of layer 6 and starts a fresh log, so its message count begins
    // at 0. Hiding side B does not exempt the pair; hiding side A or the whole layer does, and a
    // check with no pair left to judge succeeds.
    for (const Case &c : cases) {
        layerList.cells[6] = c.cell;
        MessageLog messages;
        EXPECT_EQ(CheckTravelRange(), c.result) << c.name;
        EXPECT_EQ(messages.Count(MSG_OUTSIDE_TRAVEL), c.messages) << c.name;
    }
    documentUi = savedUi;
}

// An element with no partner and no projected points has nothing that could leave the travel, in
// line with the empty box in BoxInside.
TEST_F(TravelTest, EmptyProjectedPathIsInside) {
    CutElement *a = WithProjectedPath({});
    elementList.Add(a);
    EXPECT_TRUE(CheckObjectTravel(a));
}

} // namespace
