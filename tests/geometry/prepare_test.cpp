// Tests of the contour pair preparation.
#include "geometry/prepare.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "document/cut_element.h"
#include "geometry/projection.h"
#include "machine_fixture.h"
#include "shapes.h"
#include "support/message_log.h"

namespace {

// One contour point for the tests; flags default to 0, so a point written as two numbers is not a
// synchronisation point.
struct XY {
    float x, y;
    uint16_t flags = 0;
};

// Fixture for preparing cut elements on a known material, with helpers to build, pair and observe
// them. The preparation works through globals such as currentMaterial, prepareUi and elementList,
// so SetUp puts those the tests depend on into a fixed state before each test.
class PrepareTest : public MachineFixture {
protected:
    void SetUp() override {
        MachineFixture::SetUp();
        currentMaterial.SetField(0, "EPS");
        currentMaterial.SetField(1, "1000"); // speed
        // The four fields from 5 to 8 get the same value, so the expected shift of 0.5 mm does not
        // depend on which of them the kerf calculation reads.
        currentMaterial.SetField(5, "0.5");  // kerf100
        currentMaterial.SetField(6, "0.5");
        currentMaterial.SetField(7, "0.5");
        currentMaterial.SetField(8, "0.5");
        // This counter is global and the tests compare it with exact numbers, so failures left
        // from an earlier test would falsify them.
        travelFailureCount = 0;
        contourDialogChoice = 0;
        // The real hooks are put aside and replaced by empty ones, so the preparation runs without
        // a screen unless a test calls Hooks().
        savedPrepareUi = prepareUi;
        prepareUi = {};
        dialogs = 0;
        statuses.clear();
        pointer = -1202;
    }
    void TearDown() override {
        // The saved hooks must come back before the fixture goes, because the lambdas installed by
        // Hooks() reach into this object.
        prepareUi = savedPrepareUi;
        MachineFixture::TearDown();
    }

    // A closed (first point repeated) or open cut element in the drawing, changed, with the
    // object's cut parameters.
    CutElement *Add(const std::vector<XY> &pts, bool closed, uint16_t flags = OF_KERF_INSIDE) {
        CutElement *e = new CutElement;
        for (const XY &p : pts) {
            e->AddPoint(p.x, p.y);
            // AddPoint takes only coordinates, so the flags are set afterwards on the point just
            // appended.
            e->contour.Last()->flags = p.flags;
        }
        if (closed && !pts.empty()) {
            e->AddPoint(pts[0].x, pts[0].y);
            // The closing point repeats the flags of the first as well, so a synchronisation point
            // at the start also ends the contour.
            e->contour.Last()->flags = pts[0].flags;
        }
        e->Close();
        // The flags are added with OR to keep what the element already carries. OF_CHANGED is
        // needed because an unchanged element is not prepared again and the call answers 0.
        e->flags |= flags | OF_CHANGED;
        e->heat = 1.0f;
        e->speed = 1000;
        elementList.Add(e);
        return e;
    }
    // Takes the outline points as they come, without adding a closing point or synchronisation
    // flags; a caller that needs those flags sets them on the contour afterwards.
    CutElement *AddShape(const std::vector<shapes::Pt> &pts, uint16_t flags = OF_KERF_INSIDE) {
        CutElement *e = new CutElement;
        for (const shapes::Pt &p : pts)
            e->AddPoint(float(p.x), float(p.y));
        e->Close();
        e->flags |= flags | OF_CHANGED;
        e->heat = 1.0f;
        e->speed = 1000;
        elementList.Add(e);
        return e;
    }
    // Links two elements by id in both directions. The order of the arguments matters: only the
    // second becomes the B side, and a call made through the B side answers 1 even when the pair
    // fails.
    static void Pair(CutElement *a, CutElement *b) {
        a->partnerId = b->id;
        b->partnerId = a->id;
        b->flags |= OF_B_SIDE;
    }
    void Hooks() {
        // The lambdas capture nothing and find the fixture through this static pointer. It is set
        // anew on each call, since every test runs in its own fixture object.
        static PrepareTest *self;
        self = this;
        prepareUi.showStatus = [](const char *t) { self->statuses.push_back(t); };
        prepareUi.runContourDialog = [](CutElement *, const char *) { ++self->dialogs; };
        // Answers with the previous image, as the caller needs it to restore the pointer after the
        // dialog.
        prepareUi.setPointerImage = [](int image) {
            int old = self->pointer;
            self->pointer = image;
            return old;
        };
    }

    int dialogs = 0;
    PrepareUi savedPrepareUi;
    int pointer = 0;
    std::vector<std::string> statuses;
};

const std::vector<XY> kSquare = {{0, 0, PF_SYNC}, {10, 0}, {10, 10}, {0, 10}};

TEST_F(PrepareTest, SingleClosedSquareShrinksByTheKerf) {
    CutElement *e = Add(kSquare, true);
    Hooks();
    EXPECT_EQ(PrepareObjectContour(e, 0), 1);
    // Each side moves inwards by 0.5 mm, so the corner (10, 0) becomes (9.5, 0.5). The fifth point
    // repeats the first and closes the path.
    const float expect[5][2] = {
        {0.5f, 0.5f}, {9.5f, 0.5f}, {9.5f, 9.5f}, {0.5f, 9.5f}, {0.5f, 0.5f}};
    ASSERT_EQ(e->kerfPath.Count(), 5);
    ASSERT_EQ(e->projectedPath.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        gpoint *k = e->kerfPath.Get(i), *p = e->projectedPath.Get(i);
        EXPECT_NEAR(k->x, expect[i][0], 1e-5) << i;
        EXPECT_NEAR(k->y, expect[i][1], 1e-5) << i;
        EXPECT_TRUE(k->flags & PF_KERF) << i;
        // A lone element has the same shape at both ends of the wire, so projection leaves the
        // coordinates as they are. Only the mark changes, from PF_KERF to PF_PROJECTED.
        EXPECT_EQ(p->x, k->x) << i;
        EXPECT_EQ(p->flags, uint16_t((k->flags & ~PF_KERF) | PF_PROJECTED)) << i;
        EXPECT_EQ(p->link, k->link) << i;
    }
    EXPECT_FALSE(e->flags & OF_CHANGED);
    EXPECT_TRUE(e->flags & OF_COUNTERCLOCKWISE);
    ASSERT_EQ(statuses.size(), 1u);
    // The message counts 4 points although 5 are stored, because the closing repetition is left
    // out.
    EXPECT_EQ(statuses[0], "Kontur " + std::to_string(e->cutNumber) + " (4 Punkte) 1");

    EXPECT_EQ(PrepareObjectContour(e, 0), 0) << "nothing changed since";
}

// An outside kerf of 1 mm makes a 20 mm square's wire path 22 mm wide, however the square
// was mirrored, rotated or scaled before.
TEST_F(PrepareTest, OutsideKerfStaysOutsideAfterEveryTransform) {
    for (int field = 5; field <= 8; ++field)
        currentMaterial.SetField(field, "1.0");
    struct Case {
        const char *name;
        std::function<void(CutElement &)> apply;
        float width; // of the square after the transform
    };
    const Case cases[] = {
        {"untouched", [](CutElement &) {}, 20},
        {"mirror x keeping the point order", [](CutElement &e) { e.MirrorXKeepDirection(0, 300); },
         20},
        {"mirror x", [](CutElement &e) { e.MirrorX(0, 20); }, 20},
        {"mirror y", [](CutElement &e) { e.MirrorY(0, 20); }, 20},
        {"a quarter turn", [](CutElement &e) { e.Rotate(0, 0, 1.0, 0.0); }, 20},
        {"scale -1, 1", [](CutElement &e) { e.Scale(0, 0, -1, 1); }, 20},
        {"scale 1, -1", [](CutElement &e) { e.Scale(0, 0, 1, -1); }, 20},
        {"scale -0.5, -0.5", [](CutElement &e) { e.Scale(0, 0, -0.5f, -0.5f); }, 10},
    };
    for (const Case &c : cases) {
        elementList.Clear();
        CutElement *e = Add({{0, 0, PF_SYNC}, {20, 0}, {20, 20}, {0, 20}}, true, OF_KERF_OUTSIDE);
        // The first run leaves an orientation flag on the element before the transform is applied.
        // A mirror turns the point order around, so relying on the old direction would shift the
        // path inwards and give a width of 18 instead of 22.
        ASSERT_EQ(PrepareObjectContour(e, 0), 1) << c.name;
        c.apply(*e);
        // Set by hand so that the second run really recalculates, whatever the transform does to
        // the flag.
        e->flags |= OF_CHANGED;
        ASSERT_EQ(PrepareObjectContour(e, 0), 1) << c.name;
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (gpoint *p = e->kerfPath.First(); p; p = p->Next()) {
            left = std::min(left, p->x), right = std::max(right, p->x);
            bottom = std::min(bottom, p->y), top = std::max(top, p->y);
        }
        // One millimetre is added on both sides after the transform, and the kerf itself is not
        // scaled: the square halved to 10 mm gets a path 12 mm wide.
        EXPECT_NEAR(right - left, c.width + 2, 1e-4) << c.name;
        EXPECT_NEAR(top - bottom, c.width + 2, 1e-4) << c.name;
    }
}

TEST_F(PrepareTest, LowHeatMeansNoKerf) {
    CutElement *e = Add(kSquare, true);
    // With so little heat the shift is left out, but the kerf path is still built, point for point
    // equal to the contour.
    e->heat = 0.1f;
    EXPECT_EQ(PrepareObjectContour(e, 0), 1);
    ASSERT_EQ(e->kerfPath.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(e->kerfPath.Get(i)->x, e->contour.Get(i)->x) << i;
        EXPECT_EQ(e->kerfPath.Get(i)->y, e->contour.Get(i)->y) << i;
    }
}

TEST_F(PrepareTest, DifferentSyncCountsFailWithoutDialog) {
    CutElement *a = Add(kSquare, true);
    std::vector<XY> two = kSquare;
    // The second contour now has one synchronisation point more than the first, so their sections
    // cannot be matched.
    two[2].flags = PF_SYNC;
    CutElement *b = Add(two, true);
    Pair(a, b);
    Hooks();
    EXPECT_EQ(PrepareObjectContour(a, 1), -1);
    // The second argument is 1, yet no dialog opens: unequal counts are refused silently, unlike
    // the mismatch in FailedSyncShowsTheDialogUnlessSuppressed.
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(statuses.empty());
}

TEST_F(PrepareTest, OnePointAgainstFourPoints) {
    CutElement *a = Add({{5, 5}}, false, 0);
    CutElement *b = Add({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false, 0);
    Pair(a, b);
    EXPECT_EQ(PrepareObjectContour(a, 0), 1);
    ASSERT_EQ(a->kerfPath.Count(), 4);
    ASSERT_EQ(b->kerfPath.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        // The single point is repeated for each of the four opposite points, so the wire pivots
        // about (5, 5). The links show this: on A all four lead back to point 0, on B to their own
        // index.
        EXPECT_EQ(a->kerfPath.Get(i)->x, 5) << i;
        EXPECT_EQ(a->kerfPath.Get(i)->link, PointLinkFromIndex(0)) << i;
        EXPECT_EQ(b->kerfPath.Get(i)->link, PointLinkFromIndex(i)) << i;
        // PF_KERF marks a point of the kerf path, not a shift; it is set here although no kerf
        // side was chosen.
        EXPECT_TRUE(b->kerfPath.Get(i)->flags & PF_KERF) << i;
    }
    EXPECT_EQ(a->projectedPath.Count(), 4);
    EXPECT_EQ(b->projectedPath.Count(), 4);
}

// Without a machine (no source of its settings) and without any screen hook the preparation
// still builds the kerf paths; nothing is projected onto the towers and nothing is told.
TEST_F(PrepareTest, WithoutAMachineNothingIsProjected) {
    machineSetupSource = nullptr;
    MachineSetup untouched;
    // A recognisable value, to show that a failed query leaves the caller's structure untouched.
    untouched.wireGuideDistance = 123;
    EXPECT_FALSE(CurrentMachineSetup(untouched));
    EXPECT_EQ(untouched.wireGuideDistance, 123);
    MessageLog messages;
    CutElement *a = Add({{5, 5}}, false, 0);
    CutElement *b = Add({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false, 0);
    Pair(a, b);
    // A missing projection is no failure: the call still answers 1 and only the projected paths
    // stay empty.
    EXPECT_EQ(PrepareObjectContour(a, 0), 1);
    EXPECT_EQ(a->kerfPath.Count(), 4);
    EXPECT_EQ(b->kerfPath.Count(), 4);
    EXPECT_EQ(a->projectedPath.Count(), 0);
    EXPECT_EQ(b->projectedPath.Count(), 0);
    EXPECT_TRUE(messages.Transcript().empty());
}

TEST_F(PrepareTest, ContourWithoutPointsFailsCleanly) {
    CutElement *a = Add({}, false, 0);
    EXPECT_EQ(PrepareObjectContour(a, 0), -1);
    CutElement *c = Add({}, false, 0);
    CutElement *d = Add({{0, 0}, {1, 0}, {1, 1}}, false, 0);
    Pair(c, d);
    EXPECT_EQ(PrepareObjectContour(c, 0), -1);
    // Even after a failure both sides must hold equally many points, since the two paths are
    // followed in step.
    EXPECT_EQ(c->kerfPath.Count(), d->kerfPath.Count());
    EXPECT_EQ(PrepareObjectContour(nullptr, 0), -1);
}

TEST_F(PrepareTest, AuxiliaryPairIsSynchronisedWithoutShift) {
    // One auxiliary side is enough to suppress the shift for the pair: both contours ask for an
    // inside kerf, yet their y values stay at 0 and 10.
    CutElement *a = Add({{0, 0, PF_SYNC}, {4, 0}}, false, OF_KERF_INSIDE | OF_AUXILIARY);
    CutElement *b = Add({{0, 10, PF_SYNC}, {1, 10}, {4, 10}}, false, OF_KERF_INSIDE);
    Pair(a, b);
    EXPECT_EQ(PrepareObjectContour(a, 0), 1);
    ASSERT_EQ(a->kerfPath.Count(), 3);
    ASSERT_EQ(b->kerfPath.Count(), 3);
    // The middle point of B lies at a quarter of its length, 1 of 4, so A receives an additional
    // point at the same fraction, x = 1.
    EXPECT_FLOAT_EQ(a->kerfPath.Get(1)->x, 1);
    EXPECT_FLOAT_EQ(a->kerfPath.Get(1)->y, 0);
    EXPECT_FLOAT_EQ(b->kerfPath.Get(1)->y, 10);
    EXPECT_EQ(a->projectedPath.Count(), 3);
}

TEST_F(PrepareTest, PairPartlyOutsideTheTravelStillSucceeds) {
    std::vector<XY> big = {{0, 0, PF_SYNC}, {400, 0}, {400, 400}, {0, 400}};
    CutElement *a = Add(big, true, 0);
    CutElement *b = Add(kSquare, true, 0);
    Pair(a, b);
    EXPECT_EQ(PrepareObjectContour(b, 0), 1) << "a B side answers 1";
    // The wire from the large A face to the small B face leaves the travel on both towers.
    EXPECT_EQ(travelFailureCount, 2);
    // Leaving the travel is counted but does not put the two sides out of step, so point n of A
    // still belongs to point n of B.
    EXPECT_EQ(a->kerfPath.Count(), b->kerfPath.Count());
    EXPECT_EQ(a->projectedPath.Count(), b->projectedPath.Count());
}

TEST_F(PrepareTest, UnprojectablePairGetsNoProjectedPaths) {
    // With no length between the two faces the wire has no direction that could be extended to the
    // towers.
    workpieceBlock.length = 0;
    CutElement *a = Add(kSquare, true, 0);
    CutElement *b = Add(kSquare, true, 0);
    Pair(a, b);
    // The kerf paths do not need the projection, so the call still succeeds. The failure is
    // counted once for the pair, and the travel check then fails for want of projected points.
    EXPECT_EQ(PrepareObjectContour(a, 0), 1);
    EXPECT_EQ(a->projectedPath.Count(), 0);
    EXPECT_EQ(b->projectedPath.Count(), 0);
    EXPECT_EQ(travelFailureCount, 1);
    EXPECT_FALSE(CheckObjectTravel(a));
}

TEST_F(PrepareTest, ZeroLengthSegmentAtASectionStartKeepsTheKerf) {
    // A repeated point at a synchronisation point makes a section start with length 0.
    std::vector<XY> pts = {{0, 0, PF_SYNC}, {10, 0, PF_SYNC}, {10, 0}, {10, 10}, {0, 10}};
    CutElement *a = Add(pts, true);
    CutElement *b = Add(pts, true);
    Pair(a, b);
    EXPECT_EQ(PrepareObjectContour(a, 0), 1);
    ASSERT_EQ(a->kerfPath.Count(), b->kerfPath.Count());
    // The path is searched for the corner instead of reading a fixed index, as synchronising may
    // change the number of points. Had the empty segment cancelled the kerf of its section, the
    // corner would still be at (10, 10).
    bool shiftedCorner = false;
    for (gpoint *p = a->kerfPath.First(); p; p = p->Next())
        shiftedCorner |= std::fabs(p->x - 9.5f) < 1e-4f && std::fabs(p->y - 9.5f) < 1e-4f;
    EXPECT_TRUE(shiftedCorner) << "the far corner is kerf-compensated too";
}

TEST_F(PrepareTest, FailedSyncShowsTheDialogUnlessSuppressed) {
    // Same sync counts, but the first segment carries the only sync point on A and not on B:
    // the sections do not line up and the chains end with different counts.
    CutElement *a = Add({{0, 0, PF_SYNC}, {1, 0}, {2, 0}, {3, 0}}, false, OF_AUXILIARY);
    CutElement *b = Add({{0, 5}, {3, 5, PF_SYNC}, {6, 5}}, false, 0);
    Pair(a, b);
    Hooks();
    EXPECT_EQ(PrepareObjectContour(a, 1), -1);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(pointer, -1202) << "the pointer image is restored";
    // Both paths are emptied after the failure, so no half-matched pair remains.
    EXPECT_EQ(a->kerfPath.Count(), 0);
    EXPECT_EQ(b->kerfPath.Count(), 0);
    // The element stays marked as changed, so the next call tries again instead of answering 0.
    EXPECT_TRUE(a->flags & OF_CHANGED);
    EXPECT_EQ(PrepareObjectContour(b, 1), 1) << "the B side reports no failure";
    // The call through the B side opened no dialog, so the count is still 1.
    EXPECT_EQ(dialogs, 1);
    contourDialogChoice = CONTOUR_DIALOG_SUPPRESSED;
    // Suppressing the dialog hides only the question; the failure is still returned.
    EXPECT_EQ(PrepareObjectContour(a, 1), -1);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(PrepareTest, TaperedWingCore) {
    // Two airfoils of different chords and point counts; after preparation every straight wire
    // between a pair of projected points passes through both kerf-path points at their planes.
    std::vector<shapes::Pt> root = shapes::Airfoil(400, 200);
    std::vector<shapes::Pt> tip = shapes::Airfoil(250, 120, 0.02, 0.3, 0.14);
    // Moves the tip section back by 40 mm, so the wing is swept as well as tapered and the wire
    // runs at a slant.
    for (auto &p : tip)
        p.x += 40;
    CutElement *a = AddShape(root);
    CutElement *b = AddShape(tip);
    // Synchronised at the trailing edge (the start) and at the leading edge.
    a->contour.First()->flags |= PF_SYNC;
    // With two marks on each contour the pair is matched in sections, start to leading edge and
    // onwards, although the sections hold different numbers of points.
    a->contour.Get(400)->flags |= PF_SYNC;
    b->contour.First()->flags |= PF_SYNC;
    b->contour.Get(250)->flags |= PF_SYNC;
    Pair(a, b);
    ASSERT_EQ(PrepareObjectContour(a, 0), 1);
    ASSERT_GT(a->kerfPath.Count(), 500);
    ASSERT_EQ(a->kerfPath.Count(), b->kerfPath.Count());
    ASSERT_EQ(a->projectedPath.Count(), a->kerfPath.Count());
    ASSERT_EQ(b->projectedPath.Count(), b->kerfPath.Count());
    // Distance from the A tower to the A face, length of the block and distance between the
    // towers; they have to agree with the machine and block set up by the fixture. The faces lie
    // at 50/500 = 0.1 and 150/500 = 0.3 of the wire: from x = 0 to x = 100 it must pass the faces
    // at 10 and 30.
    const float c = 50, bLen = 100, D = 500;
    // Single-precision projection of values up to a few hundred millimetres, extrapolated by a
    // factor of five to the towers: its rounding stays well below 1e-3 mm.
    int bad = 0;
    // Four lists are followed in step, but only the first is tested for its end; the equal counts
    // asserted above make that enough. The loop stops after five bad pairs to keep the output
    // short.
    for (gpoint *pa = a->projectedPath.First(), *pb = b->projectedPath.First(),
                *ka = a->kerfPath.First(), *kb = b->kerfPath.First();
         pa && bad < 5; pa = pa->Next(), pb = pb->Next(), ka = ka->Next(), kb = kb->Next()) {
        float xa = pa->x + (pb->x - pa->x) * c / D, ya = pa->y + (pb->y - pa->y) * c / D;
        float xb = pa->x + (pb->x - pa->x) * (c + bLen) / D;
        float yb = pa->y + (pb->y - pa->y) * (c + bLen) / D;
        if (std::fabs(xa - ka->x) > 1e-3f || std::fabs(ya - ka->y) > 1e-3f ||
            std::fabs(xb - kb->x) > 1e-3f || std::fabs(yb - kb->y) > 1e-3f) {
            ADD_FAILURE() << "pair " << a->projectedPath.Index(pa);
            ++bad;
        }
    }
    EXPECT_EQ(travelFailureCount, 0);
}

} // namespace
