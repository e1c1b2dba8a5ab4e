// Contour elements: geometry operations on open and closed contours, layer uses, duplication.
#include "document/element.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/orientation.h"

namespace {

// A plain coordinate pair, so the tables below can spell out points as brace lists without
// building list nodes.
struct XY {
    float x, y;
};

// An element of the given points; closed ones repeat their first point.
Element *Make(const std::vector<XY> &pts, bool closed) {
    // The element is allocated with new and the caller must delete it. For a closed one, pts must
    // hold at least one point, because pts[0] is appended again as the closing point.
    Element *e = new Element;
    for (const XY &p : pts)
        e->AddPoint(p.x, p.y);
    if (closed) e->AddPoint(pts[0].x, pts[0].y);
    e->Close();
    // Hands the element over with OF_CHANGED clear, whatever AddPoint and Close did to that bit;
    // the other flags stay as they were.
    e->flags &= uint16_t(~OF_CHANGED);
    return e;
}

// Copies the list in its stored order, including the repeated last point of a closed contour. A
// closed square therefore reads as five points, and the expected lists must spell out all five.
std::vector<XY> Points(const P_LIST &l) {
    std::vector<XY> out;
    for (gpoint *p = l.First(); p; p = p->Next())
        out.push_back({p->x, p->y});
    return out;
}

// Used for the failure messages. std::to_string prints six decimals, which is enough to show a
// difference at the 1e-5 limit of Near.
std::string Show(const std::vector<XY> &v) {
    std::string s;
    for (const XY &p : v)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

// Geometry is compared within 1e-5 mm: the float results of a rotation by exact sines differ
// from the exact values only in the last bits.
bool Near(const std::vector<XY> &a, const std::vector<XY> &b) {
    // The sizes must be compared first, since the loop indexes b by the length of a.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::fabs(a[i].x - b[i].x) > 1e-5f || std::fabs(a[i].y - b[i].y) > 1e-5f) return false;
    return true;
}

// The four corners without the closing point; Make adds it when closed is true.
const std::vector<XY> kSquareCcw = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
// East, then north: a left turn with three distinct points. It also serves as the expected result
// where an operation must leave the contour alone.
const std::vector<XY> kOpen3 = {{0, 0}, {1, 0}, {1, 1}};

// elementList and layerList are globals shared by the tests, so each test starts from empty ones.
// Elements go before layers, because deleting an element gives back its layer use, as
// LayerUsesStayExact shows. The cells are reset separately, before and after each test.
class ElementTest : public ::testing::Test {
protected:
    void SetUp() override {
        elementList.Clear();
        layerList.Clear();
        layerList.ResetCells();
    }
    void TearDown() override { layerList.ResetCells(); }
};

// Each row builds a fresh element, presets its sense bits, runs one operation and then compares
// points, closedness, result and sense. A new operation needs just a new row.
TEST_F(ElementTest, GeometryCases) {
    struct Case {
        const char *name;
        std::vector<XY> points;
        bool closed;
        // Operations without a result are wrapped as "call, 0" to fit the int signature; their
        // rows leave expectResult at -1, so that 0 is not checked.
        std::function<int(Element &)> op; // result checked when expectResult >= 0
        std::vector<XY> expect;
        bool expectClosed;
        // The defaults let a row stop after expectClosed. Rows are filled by position, so a row
        // that sets the sense fields must give expectResult too, if only as -1.
        int expectResult = -1;
        uint16_t orientationBefore = 0;
        uint16_t orientationAfter = 0;
    };
    // Worked numbers: the mirrors map x to the sum of the two arguments minus x, so MirrorX(1, 1)
    // turns 0 into 2, and MirrorXKeepDirection(0, 4) turns 1 into 3. Rotate takes the sine before
    // the cosine: about (1, 0) with 1 and 0, the point (0, 0) lies at (-1, 0) from the centre,
    // turns to (0, -1) and lands on (1, -1). Scale places the lower left corner at its first two
    // arguments, and the 2 x 2 square becomes 4 wide and 1 high.
    const Case cases[] = {
        {"move open",
         kOpen3,
         false,
         [](Element &e) { return e.Move(1, -2), 0; },
         {{1, -2}, {2, -2}, {2, -1}},
         false},
        {"scale closed: lower left lands on (10, 20)",
         kSquareCcw,
         true,
         [](Element &e) { return e.Scale(10, 20, 2, 0.5f), 0; },
         {{10, 20}, {14, 20}, {14, 21}, {10, 21}, {10, 20}},
         true},
        {"rotate a quarter turn about (1, 0)",
         kOpen3,
         false,
         [](Element &e) { return e.Rotate(1, 0, 1.0, 0.0), 0; },
         {{1, -1}, {1, 0}, {0, 0}},
         false},
        {"mirror x reverses and keeps the sense",
         kSquareCcw,
         true,
         [](Element &e) { return e.MirrorX(1, 1), 0; },
         {{2, 0}, {2, 2}, {0, 2}, {0, 0}, {2, 0}},
         true,
         -1,
         OF_COUNTERCLOCKWISE,
         OF_COUNTERCLOCKWISE},
        {"mirror y reverses and keeps the sense",
         kOpen3,
         false,
         [](Element &e) { return e.MirrorY(0, 0), 0; },
         {{1, -1}, {1, 0}, {0, 0}},
         false,
         -1,
         OF_CLOCKWISE,
         OF_CLOCKWISE},
        {"mirror x keeping the point order turns the sense",
         kOpen3,
         false,
         [](Element &e) { return e.MirrorXKeepDirection(0, 4), 0; },
         {{4, 0}, {3, 0}, {3, 1}},
         false,
         -1,
         OF_COUNTERCLOCKWISE,
         OF_CLOCKWISE},
        {"reverse swaps the sense",
         kOpen3,
         false,
         [](Element &e) { return e.Reverse(); },
         {{1, 1}, {1, 0}, {0, 0}},
         false,
         1,
         OF_COUNTERCLOCKWISE,
         OF_CLOCKWISE},
        {"start point 2 of a closed contour",
         kSquareCcw,
         true,
         [](Element &e) { return e.SetStartPoint(2); },
         {{2, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 2}},
         true,
         1},
        {"start point = point count keeps the start",
         kSquareCcw,
         true,
         [](Element &e) { return e.SetStartPoint(4); },
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}},
         true,
         1},
        {"start point beyond the count fails",
         kSquareCcw,
         true,
         [](Element &e) { return e.SetStartPoint(5); },
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}},
         true,
         0},
        {"start point 1 of an open contour fails", kOpen3, false,
         [](Element &e) { return e.SetStartPoint(1); }, kOpen3, false, 0},
        {"start point at the end of an open contour reverses it",
         kOpen3,
         false,
         [](Element &e) { return e.SetStartPoint(2); },
         {{1, 1}, {1, 0}, {0, 0}},
         false,
         1},
        {"close: a last point 0.0001 away stays open",
         {{0, 0}, {1, 0}, {1, 1}, {0, 0.0001f}},
         false,
         [](Element &e) { return e.Close(), 0; },
         {{0, 0}, {1, 0}, {1, 1}, {0, 0.0001f}},
         false},
        {"close: an exact repeat closes",
         {{0, 0}, {1, 0}, {1, 1}, {0, 0}},
         false,
         [](Element &e) { return e.Close(), 0; },
         {{0, 0}, {1, 0}, {1, 1}, {0, 0}},
         true},
        {"duplicates within 0.001 go, 0.0011 stays",
         {{0, 0}, {0.001f, 0}, {0.0021f, 0}, {3, 3}},
         false,
         [](Element &e) { return e.RemoveDuplicatePoints(), 0; },
         {{0, 0}, {0.0021f, 0}, {3, 3}},
         false},
        {"a closed contour collapsing below 3 points opens",
         {{0, 0}, {0.0005f, 0}, {0, 0.0005f}},
         true,
         [](Element &e) { return e.RemoveDuplicatePoints(), 0; },
         {{0, 0}},
         false},
    };
    for (const Case &c : cases) {
        Element *e = Make(c.points, c.closed);
        // Set after Make, so the operation finds a known sense. Rows that leave both sense fields
        // at 0 check that neither bit is set at the end.
        e->flags |= c.orientationBefore;
        int result = c.op(*e);
        EXPECT_TRUE(Near(Points(e->contour), c.expect))
            << c.name << ": got " << Show(Points(e->contour));
        EXPECT_EQ(e->IsClosed(), c.expectClosed) << c.name;
        // A row with -1 has no result to compare; 0 is a real expectation, meaning the operation
        // refused.
        if (c.expectResult >= 0) {
            EXPECT_EQ(result, c.expectResult) << c.name;
        }
        // Masked to the two sense bits, so other flags that an operation sets do not disturb the
        // comparison.
        EXPECT_EQ(e->flags & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE), c.orientationAfter) << c.name;
        delete e;
    }
}

// No calculation is called here: area, centroid and the cleared OF_BOX_CHANGED must already be in
// place when Make returns.
TEST_F(ElementTest, AreaAndCentroid) {
    struct Case {
        const char *name;
        std::vector<XY> points;
        bool closed;
        float area, cx, cy;
    };
    // The area carries no sign, so both directions of the square give 4. The triangle has 3 * 3 /
    // 2 = 4.5 and its centroid at a third of each leg, (1, 1). Without an area there is nothing to
    // divide by, so the box centre is used: the open contour spans 4 x 2 and gives (2, 1), whereas
    // the mean of its points would be about (2.67, 0.67).
    const Case cases[] = {
        {"counter-clockwise square", kSquareCcw, true, 4, 1, 1},
        {"clockwise square", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, true, 4, 1, 1},
        {"triangle", {{0, 0}, {3, 0}, {0, 3}}, true, 4.5f, 1, 1},
        {"open contour: box centre", {{0, 0}, {4, 0}, {4, 2}}, false, 0, 2, 1},
        {"closed without area: box centre", {{0, 0}, {2, 0}, {4, 0}}, true, 0, 2, 0},
    };
    for (const Case &c : cases) {
        Element *e = Make(c.points, c.closed);
        EXPECT_EQ(e->IsClosed(), c.closed) << c.name;
        EXPECT_FLOAT_EQ(e->area, c.area) << c.name;
        EXPECT_FLOAT_EQ(e->centroidX, c.cx) << c.name;
        EXPECT_FLOAT_EQ(e->centroidY, c.cy) << c.name;
        EXPECT_FALSE(e->flags & OF_BOX_CHANGED) << c.name;
        delete e;
    }
}

TEST_F(ElementTest, MoveByZeroStillRecomputesTheBox) {
    Element *e = Make(kSquareCcw, true);
    // The first and last points are the same corner of a closed contour, so both must move
    // together or the contour would no longer close.
    e->contour.First()->x = -2; // moved behind the element's back
    e->contour.Last()->x = -2;
    e->Move(0, 0);
    EXPECT_EQ(e->box.left, -2);
    // The changed outline is a trapezoid with parallel sides 4 and 2 and height 2: (4 + 2) / 2 * 2
    // = 6. The square had 4, so a Move that returned early on a zero offset would fail here.
    EXPECT_FLOAT_EQ(e->area, 6);
    delete e;
}

TEST_F(ElementTest, PointClassesOfTheMiddlePoint) {
    struct Case {
        const char *name;
        // Both are seen from the middle point: prev {1, 0} means the contour comes from the east
        // and so runs west into the middle.
        XY prev, next; // relative to the middle point at (0, 0)
        uint16_t classes;
    };
    // The order of the neighbours counts: west then south gives 2, south then west gives 4. Two
    // rows run straight through the middle point and still differ, the diagonal with 0 and the
    // horizontal with 2, so the turning angle alone does not decide the class.
    const Case cases[] = {
        {"east then north", {1, 0}, {0, 1}, 2},
        {"west then south", {-1, 0}, {0, -1}, 2},
        {"north then east", {0, 1}, {1, 0}, 2},
        {"south then west", {0, -1}, {-1, 0}, 4},
        {"north-east diagonal is octant 0, south-west is 4", {1, 1}, {-1, -1}, 0},
        {"north-west diagonal is octant 3", {-1, 1}, {1, 0}, 2},
        {"west then east", {-1, 0}, {1, 0}, 2},
    };
    for (const Case &c : cases) {
        Element *e = Make({c.prev, {0, 0}, c.next}, false);
        // Presets both class bits and PF_SYNC. ClassifyPoints must drop stale class bits, which
        // the row expecting 0 shows most plainly, and must leave PF_SYNC alone.
        e->contour.Get(1)->flags = PF_CLASS_X | PF_CLASS_Y | PF_SYNC;
        e->ClassifyPoints();
        EXPECT_EQ(e->contour.Get(1)->flags, c.classes | PF_SYNC) << c.name;
        delete e;
    }
}

TEST_F(ElementTest, PointCountsAndLength) {
    Element *e = Make(kSquareCcw, true);
    // Five points are stored, but the closing repeat is not counted. The length still includes the
    // edge that leads to it: four sides of 2 make 8.
    EXPECT_EQ(e->PointCount(), 4);
    EXPECT_DOUBLE_EQ(e->ContourLength(false), 8.0);
    EXPECT_DOUBLE_EQ(e->ContourLength(true), 8.0); // no kerf path: the contour
    e->kerfPath.Add(new gpoint(0, 0));
    e->kerfPath.Add(new gpoint(0, 3));
    // Two points are stored and one is reported: the kerf count leaves out the last point, even
    // though this path does not return to its start.
    EXPECT_EQ(e->KerfPointCount(), 1);
    EXPECT_DOUBLE_EQ(e->ContourLength(true), 3.0);
    delete e;
}

TEST_F(ElementTest, KerfLinksFollowTheirPointsWhenTheContourIsReordered) {
    Element *e = Make(kSquareCcw, true);
    for (int i = 0; i < 4; i++) {
        // Moved by 0.5 so a kerf point cannot be mistaken for the contour point it belongs to.
        gpoint *k = new gpoint(e->contour.Get(i)->x + 0.5f, e->contour.Get(i)->y);
        // A link is not used as a bare index: it is encoded here and decoded below with the
        // matching pair of functions.
        k->link = PointLinkFromIndex(i);
        e->kerfPath.Add(k);
    }
    e->Reverse(); // contour (0,0) (0,2) (2,2) (2,0) (0,0)
    // Reverse must turn the kerf path round and renumber its links. The first kerf point is now
    // the one made for index 3; among the five contour points, index 3 moved to 4 - 3 = 1, which
    // is again (0, 2).
    gpoint *linked = e->contour.Get(PointIndexFromLink(e->kerfPath.First()->link));
    EXPECT_EQ(linked->x, 0); // the kerf point of (0, 2) comes first after the reversal
    EXPECT_EQ(linked->y, 2);
    delete e;
}

TEST_F(ElementTest, LayerUsesStayExact) {
    Element *a = Make(kOpen3, false);
    Element *b = Make(kOpen3, false);
    EXPECT_EQ(layerList.Find(1), nullptr); // a plain element has not registered
    a->SetLayer(5);
    // Two elements on one layer share a single entry with a use count of 2.
    b->SetLayer(5);
    ASSERT_NE(layerList.Find(5), nullptr);
    EXPECT_EQ(layerList.Find(5)->useCount, 2);
    // An arbitrary value that can be recognised again on layer 7.
    layerList.Find(5)->startAngle = 12;
    a->SetLayer(7); // a new layer takes the old one's parameters
    ASSERT_NE(layerList.Find(7), nullptr);
    EXPECT_EQ(layerList.Find(7)->startAngle, 12);
    // Element b still uses layer 5, so the entry survives with one use when a leaves it.
    EXPECT_EQ(layerList.Find(5)->useCount, 1);
    EXPECT_EQ(layerList.cells[7], CELL_NEW_IN_USE);
    delete b;
    // Deleting the last user removes the layer entry and frees its cell as well; the list and the
    // cells must stay in step.
    EXPECT_EQ(layerList.Find(5), nullptr);
    EXPECT_EQ(layerList.cells[5], CELL_FREE);
    delete a;
    EXPECT_EQ(layerList.Count(), 0);
    Element *never = Make(kOpen3, false);
    // Unlike a plain Element, a CutElement registers its layer on construction. It lives on the
    // stack, so it gives its use back when the test body ends, before TearDown resets the cells.
    CutElement holder(0, 0, 1);
    delete never; // took no use, so it releases none of layer 1's
    ASSERT_NE(layerList.Find(1), nullptr);
    EXPECT_EQ(layerList.Find(1)->useCount, 1);
}

TEST_F(ElementTest, DuplicateLayers) {
    struct Case {
        const char *name;
        uint8_t source;
        // The low byte carries the target layer or a signed offset, and the DUP_ bit says which:
        // uint8_t(-5) is 251 and is read back as -5.
        uint16_t options;
        uint8_t layer;
    };
    // Layers run from 1 to 255 and wrap without touching 0, so one round is 255 steps, not 256:
    // 250 + 10 = 260 gives 260 - 255 = 5, and 3 - 5 = -2 gives -2 + 255 = 253.
    const Case cases[] = {
        {"source layer", 9, 0, 9},
        {"to layer 7", 9, DUP_TO_LAYER | 7, 7},
        {"+10 from 250 wraps to 5", 250, DUP_LAYER_OFFSET | 10, 5},
        {"-5 from 3 wraps to 253", 3, DUP_LAYER_OFFSET | uint8_t(-5), 253},
        {"+1 from 255 gives 1", 255, DUP_LAYER_OFFSET | 1, 1},
        {"-1 from 1 gives 255", 1, DUP_LAYER_OFFSET | 0xFF, 255},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DuplicateLayer(c.source, c.options), c.layer) << c.name;
}

TEST_F(ElementTest, DuplicateCopiesTheContourOntoItsLayer) {
    // The constructor's coordinates are the first contour point, so the element has three points
    // after the two AddPoint calls.
    CutElement *e = new CutElement(0, 0, 250);
    e->AddPoint(1, 0);
    e->AddPoint(1, 1);
    // These three settings tell apart what a copy takes over, what it changes and what it leaves
    // behind.
    e->cornerLoopOptions = 1;
    e->cutNumber = 7;
    e->kerfPath.Add(new gpoint(5, 5));
    // The caller owns the copy. Its layer follows from the options: 250 + 10 wraps to 5.
    CutElement *copy = static_cast<CutElement *>(e->Duplicate(10, 0, {DUP_LAYER_OFFSET | 10}));
    EXPECT_TRUE(Near(Points(copy->contour), {{10, 0}, {11, 0}, {11, 1}}));
    EXPECT_EQ(copy->layer, 5);
    ASSERT_NE(layerList.Find(5), nullptr);
    EXPECT_EQ(layerList.Find(5)->useCount, 1);
    EXPECT_NE(copy->id, e->id);
    // The copy has its own id and remembers the source's in oldId.
    EXPECT_EQ(copy->oldId, e->id);
    EXPECT_EQ(copy->cornerLoopOptions, 1);
    // The kerf path stays with the source; the copy starts without one.
    EXPECT_EQ(copy->kerfPath.Count(), 0);
    // The copy's cut number is the source's less 1000: 7 - 1000 = -993.
    EXPECT_EQ(copy->cutNumber, -993);
    delete copy;
    delete e;
    EXPECT_EQ(layerList.Count(), 0);
}

// Twice the signed area of a closed contour: positive when it runs counter-clockwise.
double SignedArea(const P_LIST &l) {
    // Sums x1 * y2 - x2 * y1 over neighbouring points. The closing point must be stored, or the
    // last edge is missing from the sum. For kSquareCcw the edges give 0 + 4 + 4 + 0 = 8, twice
    // the area of 4. An empty list gives 0.
    double s = 0;
    for (gpoint *p = l.First(); p && p->Next(); p = p->Next())
        s += double(p->x) * p->Next()->y - double(p->Next()->x) * p->y;
    return s;
}

// Whatever a transform does to the points, the sense flags afterwards tell how the contour
// really runs, so the kerf lands on the side the element asks for.
TEST_F(ElementTest, SenseFlagsFollowEveryTransform) {
    struct Op {
        const char *name;
        std::function<void(Element &)> apply;
    };
    // A mirror that keeps the point order, or a scale with one negative factor, turns the sense.
    // Two negative factors amount to a half turn and leave it as it was.
    const Op ops[] = {
        {"mirror x", [](Element &e) { e.MirrorX(-3, 7); }},
        {"mirror y", [](Element &e) { e.MirrorY(2, 5); }},
        {"mirror x keeping the point order", [](Element &e) { e.MirrorXKeepDirection(0, 40); }},
        {"rotate", [](Element &e) { e.Rotate(3, -2, std::sin(0.7), std::cos(0.7)); }},
        {"scale", [](Element &e) { e.Scale(1, 2, 1.5f, 0.75f); }},
        {"scale with negative x", [](Element &e) { e.Scale(1, 2, -2, 1); }},
        {"scale with negative y", [](Element &e) { e.Scale(0, 0, 1, -0.5f); }},
        {"scale with both negative", [](Element &e) { e.Scale(5, 5, -1, -1.25f); }},
    };
    const int nOps = int(std::size(ops));
    unsigned seed = 12345;
    // A fixed seed gives the same shapes and steps on each run, so a failure can be repeated. The
    // upper bits are taken because the low bits of such a generator repeat after short periods.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int shape = 0; shape < 40; ++shape) {
        // A star-shaped outline around the origin, so it never crosses itself.
        std::vector<XY> pts;
        // Gives 3 to 11 corners. With three, neighbours are 120 degrees apart, still less than a
        // half turn, so the origin stays inside and the area cannot be zero.
        int n = 3 + int(next() % 9);
        bool clockwise = shape % 2;
        for (int i = 0; i < n; ++i) {
            double angle = 2 * 3.14159265358979 * i / n * (clockwise ? -1 : 1);
            double r = 5 + next() % 20;
            pts.push_back({float(r * std::cos(angle)), float(r * std::sin(angle))});
        }
        Element *e = Make(pts, true);
        // Sets the sense once from the points; from here on the transforms themselves have to keep
        // it right.
        ContourOrientation(*e);
        // Collects the history of this shape, so a failure names the steps that led to it.
        std::string done = "shape " + std::to_string(shape);
        for (int step = 0; step < 12; ++step) {
            const Op &op = ops[next() % nOps];
            op.apply(*e);
            done += std::string(", ") + op.name;
            double a = SignedArea(e->contour);
            ASSERT_NE(a, 0) << done;
            // The expected sense comes from the points alone, independent of the flags under test.
            uint16_t want = a > 0 ? OF_COUNTERCLOCKWISE : OF_CLOCKWISE;
            ASSERT_EQ(e->flags & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE), want) << done;
            // Second check: with the sense bits removed, ContourOrientation must find the same
            // sense from the points as the flags carried through the transforms.
            uint16_t recomputed = uint16_t(e->flags & ~(OF_CLOCKWISE | OF_COUNTERCLOCKWISE));
            ContourOrientation(e->contour, recomputed);
            ASSERT_EQ(recomputed & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE), want) << done;
        }
        delete e;
    }
}

} // namespace
