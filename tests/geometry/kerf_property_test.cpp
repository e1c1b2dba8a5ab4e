// Properties of the kerf offset and the synchronisation on generated outlines: convex,
// concave and dense airfoil-like contours of a few thousand points.
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "document/orientation.h"
#include "geometry/chain.h"
#include "geometry/kerf.h"
#include "geometry/sync.h"
#include "shapes.h"

namespace {

// One tolerance for distances: the shift must be exact up to the rounding of double geometry on
// single-precision points; 1e-4 mm is far below what the wire can show.
constexpr double kDistanceTol = 1e-4;

struct Outline {
    std::string name;
    std::vector<shapes::Pt> pts;
};

std::vector<Outline> Outlines() {
    std::vector<Outline> v = {
        {"ellipse", shapes::Ellipse(400, 60, 30, 100, 50)},
        {"flower", shapes::Flower(1200, 50, 15, 5)},
        {"dense airfoil", shapes::Airfoil(1500, 200)},
        {"star", shapes::Star(7, 20, 60)},
    };
    // The size is taken before the loop because push_back grows v; a test against v.size() would
    // never end. Four outlines become eight, each shape in both running directions.
    size_t n = v.size();
    for (size_t i = 0; i < n; ++i)
        v.push_back({v[i].name + " reversed", shapes::Reversed(v[i].pts)});
    return v;
}

// Cross product of a to b with a to p, divided by the length of a to b: positive on the left. For
// a = (0, 0), b = (10, 0) and p = (3, 2) it is 10 * 2 / 10 = 2. The points a and b must differ, or
// the division is by zero.
double SignedDistance(dpoint p, const gpoint &a, const gpoint &b) {
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    return (dx * (p.y - a.y) - dy * (p.x - a.x)) / std::hypot(dx, dy);
}

// Shoelace sum over the segments, positive for a counterclockwise chain. A 10 by 10 square with a
// corner at the origin adds 0 + 100 + 100 + 0, halved to 100.
double Area(const LINE_CHAIN &chain) {
    double s = 0;
    for (line *l = chain.First(); l; l = l->Next())
        s += l->start.x * l->end.y - l->end.x * l->start.y;
    return s / 2;
}

// The same sum over neighbouring points. No closing edge is added, so the last point must repeat
// the first; an empty list gives 0.
double Area(const P_LIST &list) {
    double s = 0;
    for (gpoint *p = list.First(); p && p->Next(); p = p->Next())
        s += double(p->x) * p->Next()->y - double(p->Next()->x) * p->y;
    return s / 2;
}

// Runs 8 outlines with 2 sides, 2 widths and loops off and on, 64 cases in all. A shifted segment
// is measured against the contour segment it came from, and the enclosed areas are compared as a
// check on the side.
TEST(KerfProperty, EverySourcedSegmentIsParallelAtTheKerfOnTheAskedSide) {
    for (const Outline &o : Outlines()) {
        for (uint16_t side : {OF_KERF_INSIDE, OF_KERF_OUTSIDE}) {
            for (float width : {0.5f, 1.5f}) {
                for (bool loops : {false, true}) {
                    std::string name = o.name +
                                       (side == OF_KERF_INSIDE ? " inside " : " outside ") +
                                       std::to_string(width) + (loops ? " with loops" : "");
                    P_LIST contour;
                    shapes::Fill(contour, o.pts);
                    uint16_t flags = OF_CLOSED | side;
                    // This has to run before SignedKerf, which needs the running direction in
                    // flags to turn width and side into a signed shift. Inside is left of a
                    // counterclockwise contour, so a width of 0.5 gives k = 0.5 there and -0.5 on
                    // a clockwise one.
                    ContourOrientation(contour, flags);
                    float k = SignedKerf(width, flags);
                    std::unordered_map<const gpoint *, int> index;
                    int i = 0;
                    for (gpoint *p = contour.First(); p; p = p->Next())
                        index[p] = i++;

                    LINE_CHAIN chain;
                    BuildChain(contour, chain);
                    for (line *l = chain.First(); l; l = l->Next())
                        l->Offset(k);
                    OffsetLineChain(chain, {.closed = true,
                                            .cornerLoops = loops,
                                            .cornerLoopAngle = 60,
                                            .cornerLoopLength = 0});
                    ASSERT_GT(chain.Count(), 10) << name;

                    int checked = 0, failures = 0;
                    for (line *l = chain.First(); l && failures < 5; l = l->Next()) {
                        if (line *next = l->Next()) {
                            if (Length(next->start - l->end) >= 0.2) {
                                ADD_FAILURE() << name << ": hole after segment " << chain.Index(l);
                                ++failures;
                            }
                        }
                        // A segment without a source has nothing to be measured against, and an
                        // unshifted one has no kerf distance to keep.
                        if (!l->source || l->offset == 0) continue;
                        const gpoint *a = l->source;
                        const gpoint *b = a->Next();
                        ASSERT_NE(b, nullptr) << name;
                        double ds = SignedDistance(l->start, *a, *b);
                        double de = SignedDistance(l->end, *a, *b);
                        dpoint dir{double(b->x) - a->x, double(b->y) - a->y};
                        dpoint d = l->end - l->start;
                        // Both ends must lie at distance k, which also makes the segment parallel
                        // to its source. The dot product rejects a segment that trimming has
                        // turned round.
                        bool ok = std::fabs(ds - k) < kDistanceTol &&
                                  std::fabs(de - k) < kDistanceTol &&
                                  d.x * dir.x + d.y * dir.y >= 0;
                        if (!ok) {
                            ADD_FAILURE()
                                << name << ": segment " << chain.Index(l) << " of source "
                                << index[a] << " at " << ds << ", " << de << " instead of " << k;
                            ++failures;
                        }
                        ++checked;
                    }
                    // Guards against a pass in which nearly all segments were skipped above.
                    EXPECT_GT(checked, chain.Count() / 2) << name;
                    if (loops && o.name == "star" && side == OF_KERF_OUTSIDE) {
                        // Every sharp outer tip of the star gets a loop segment without source.
                        int loopSegments = 0;
                        for (line *l = chain.First(); l; l = l->Next())
                            loopSegments += l->source == nullptr;
                        EXPECT_EQ(loopSegments, 7) << name;
                    }
                    // Absolute values, because the signed area of a clockwise outline is negative.
                    double ac = std::fabs(Area(contour)), ak = std::fabs(Area(chain));
                    if (side == OF_KERF_INSIDE)
                        EXPECT_LT(ak, ac) << name;
                    else
                        EXPECT_GT(ak, ac) << name;
                }
            }
        }
    }
}

// Marks every n-th point of an outline (and its first) as a synchronisation point; n is chosen
// so that both outlines get the same count.
void MarkSync(P_LIST &list, int count) {
    int n = list.Count() - 1; // the closing point repeats the first
    // With n = 517 and count = 6 the marks fall on 0, 86, 172, 258, 344 and 430, as the division
    // rounds down. They stay distinct while count is at most n.
    for (int j = 0; j < count; ++j)
        list.Get(j * n / count)->flags |= PF_SYNC;
}

int SyncSegments(const LINE_CHAIN &chain) {
    int n = 0;
    for (line *l = chain.First(); l; l = l->Next())
        n += (l->flags & LF_SYNC) != 0;
    return n;
}

// Cumulative length fractions of every segment end, section by section.
std::vector<double> Fractions(const LINE_CHAIN &chain) {
    std::vector<double> out;
    line *start = chain.First();
    while (start) {
        // The search begins after start, whose own flag opens this section and would otherwise end
        // it at once. The flagged segment it finds belongs to the next section; if there is none,
        // end is null and the section takes the rest of the chain.
        line *end = start->Next();
        while (end && !(end->flags & LF_SYNC))
            end = end->Next();
        double total = 0;
        for (line *l = start; l != end; l = l->Next())
            total += l->LengthOf();
        double run = 0;
        for (line *l = start; l != end; l = l->Next()) {
            // Segment lengths 2, 3 and 5 give the fractions 0.2, 0.5 and 1.
            run += l->LengthOf();
            out.push_back(run / total);
        }
        start = end;
    }
    return out;
}

struct Pair {
    std::string name;
    std::vector<shapes::Pt> a, b;
    int syncs;
    float kerfA, kerfB; // 0 = synchronise the contours themselves
};

// The marks are set before BuildChain so that the chain can take them over. The kerf is used
// directly as the signed shift, without SignedKerf, so positive is left. The caller keeps contour
// alive as long as the chain, whose segments point back to its points.
void Chain(const std::vector<shapes::Pt> &pts, int syncs, float kerf, P_LIST &contour,
           LINE_CHAIN &chain) {
    shapes::Fill(contour, pts);
    MarkSync(contour, syncs);
    BuildChain(contour, chain);
    if (kerf != 0) {
        for (line *l = chain.First(); l; l = l->Next())
            l->Offset(kerf);
        OffsetLineChain(chain, {.closed = true});
    }
}

TEST(SyncProperty, EqualSyncCountsGiveEqualProportionalChains) {
    std::vector<Pair> pairs = {
        {"ellipses", shapes::Ellipse(300, 60, 30), shapes::Ellipse(517, 40, 25), 6, 0, 0},
        {"flower and ellipse", shapes::Flower(900, 50, 15, 5), shapes::Ellipse(350, 40, 40), 5, 0,
         0},
        {"airfoils", shapes::Airfoil(1500, 200), shapes::Airfoil(1100, 140, 0.02, 0.3, 0.15), 4, 0,
         0},
        {"airfoils with kerf", shapes::Airfoil(1500, 200),
         shapes::Airfoil(1100, 140, 0.02, 0.3, 0.15), 4, 0.8f, 1.1f},
        {"one section", shapes::Ellipse(2000, 60, 30), shapes::Flower(2500, 30, 5, 3), 1, 0, 0},
    };
    for (const Pair &p : pairs) {
        P_LIST ca, cb;
        LINE_CHAIN a, b;
        Chain(p.a, p.syncs, p.kerfA, ca, a);
        Chain(p.b, p.syncs, p.kerfB, cb, b);
        // Both chains need the same number of sections before they can be matched, also after a
        // kerf offset has reworked their segments.
        ASSERT_EQ(SyncSegments(a), SyncSegments(b)) << p.name;
        SyncSections(a, b);
        ASSERT_EQ(a.Count(), b.Count()) << p.name;
        std::vector<double> fa = Fractions(a), fb = Fractions(b);
        ASSERT_EQ(fa.size(), fb.size()) << p.name;
        int bad = 0;
        for (size_t i = 0; i < fa.size() && bad < 5; ++i) {
            if (std::fabs(fa[i] - fb[i]) >= 1e-5) {
                ADD_FAILURE() << p.name << ": fraction " << i << ": " << fa[i] << " vs " << fb[i];
                ++bad;
            }
        }

        // Swapping A and B gives the same chains with their roles swapped.
        P_LIST ca2, cb2;
        LINE_CHAIN a2, b2;
        // SyncSections changed a and b in place, so the swapped run needs fresh chains from the
        // same outlines.
        Chain(p.a, p.syncs, p.kerfA, ca2, a2);
        Chain(p.b, p.syncs, p.kerfB, cb2, b2);
        SyncSections(b2, a2);
        ASSERT_EQ(a2.Count(), a.Count()) << p.name;
        ASSERT_EQ(b2.Count(), b.Count()) << p.name;
        // The comparison is exact: the order of the arguments must not change even the rounding.
        // The counts checked above keep y from running out before x.
        for (line *x = a.First(), *y = a2.First(); x; x = x->Next(), y = y->Next()) {
            ASSERT_EQ(x->start.x, y->start.x) << p.name;
            ASSERT_EQ(x->end.y, y->end.y) << p.name;
        }
        for (line *x = b.First(), *y = b2.First(); x; x = x->Next(), y = y->Next()) {
            ASSERT_EQ(x->start.y, y->start.y) << p.name;
            ASSERT_EQ(x->end.x, y->end.x) << p.name;
        }
    }
}

} // namespace
