// Oracle test of the polygon engine: randomised polygons, both grid-snapped rectilinear and
// general, combined by the engine and by the Clipper library; the two must agree on the area and
// on the numbers of outer contours and holes, and every result of the engine must be valid.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include "geometry/polygon_boolean.h"
#include "polygon_families.h"
#include "polygon_fixtures.h"

namespace {

// Clipper works on integers: millimetres times this. Grid coordinates stay exact.
constexpr double kClipperScale = 1e5;

// The engine's coincidence tolerance (mm). Results may differ by a strip of this width along
// their boundary, and pieces no wider than it lie below what the engine resolves, so they are
// not counted on either side.
constexpr double kTolerance = 0.001;

bool Counted(double area, double perimeter) {
    return std::fabs(area) > kTolerance * perimeter;
}

// Our counts of outer contours and holes, leaving out slivers.
void CountOurs(const PolygonSet *set, int &outers, int &holes) {
    outers = holes = 0;
    if (set == nullptr) return;
    const PolygonSet *p = set;
    do {
        for (const PLine *c = p->contours; c != nullptr; c = c->next) {
            double perimeter = polygon_families::OutlineLength(*c);
            if (Counted(c->DoubleArea() / 2, perimeter)) (c == p->contours ? outers : holes)++;
        }
        p = p->next;
    } while (p != set);
}

// A star-shaped polygon around a random centre: one vertex in each of n equal sectors at a random
// radius. No gap between neighbouring angles reaches a half turn, so it is simple.
Ring StarRing(std::mt19937 &rng, float cx, float cy, float rMin, float rMax, int nMin) {
    std::uniform_real_distribution<float> radius(rMin, rMax);
    std::uniform_real_distribution<double> within(0, 0.9);
    std::uniform_int_distribution<int> count(nMin, 30);
    int n = count(rng);
    Ring ring;
    for (int i = 0; i < n; ++i) {
        double a = (i + within(rng)) * 2 * std::numbers::pi / n;
        float r = radius(rng);
        ring.push_back({cx + r * float(std::cos(a)), cy + r * float(std::sin(a))});
    }
    return ring;
}

Shape RandomStar(std::mt19937 &rng) {
    std::uniform_real_distribution<float> centre(0, 10);
    float cx = centre(rng);
    float cy = centre(rng);
    return {StarRing(rng, cx, cy, 1, 5, 4)};
}

// A star with a star-shaped hole around the same centre, the hole running clockwise. With eight
// or more sectors no edge of the outer star comes nearer the centre than 3 cos 45° > 1.5, so the
// hole stays inside.
Shape RandomHoledStar(std::mt19937 &rng) {
    std::uniform_real_distribution<float> centre(0, 10);
    float cx = centre(rng);
    float cy = centre(rng);
    Ring outer = StarRing(rng, cx, cy, 3, 5, 8);
    Ring hole = StarRing(rng, cx, cy, 0.5f, 1.5f, 4);
    return {outer, Ring(hole.rbegin(), hole.rend())};
}

// A rectilinear polygon on the unit grid: columns of random bottom and top heights, walked along
// the bottoms and back along the tops. Bottoms lie below every top, so it is simple.
Ring SkylineRing(std::mt19937 &rng) {
    std::uniform_int_distribution<int> columns(1, 6);
    std::uniform_int_distribution<int> offset(-3, 3);
    std::uniform_int_distribution<int> bottom(0, 3);
    std::uniform_int_distribution<int> top(4, 7);
    int n = columns(rng);
    int x0 = offset(rng);
    int y0 = offset(rng);
    std::vector<int> bottoms(static_cast<size_t>(n));
    std::vector<int> tops(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        bottoms[size_t(i)] = bottom(rng);
        tops[size_t(i)] = top(rng);
    }
    Ring ring;
    for (int i = 0; i < n; ++i) {
        ring.push_back({float(x0 + i), float(y0 + bottoms[size_t(i)])});
        ring.push_back({float(x0 + i + 1), float(y0 + bottoms[size_t(i)])});
    }
    for (int i = n - 1; i >= 0; --i) {
        ring.push_back({float(x0 + i + 1), float(y0 + tops[size_t(i)])});
        ring.push_back({float(x0 + i), float(y0 + tops[size_t(i)])});
    }
    return ring;
}

ClipperLib::Path ToPath(const Ring &ring) {
    ClipperLib::Path path;
    for (auto [x, y] : ring)
        path.push_back({ClipperLib::cInt(std::llround(x * kClipperScale)),
                        ClipperLib::cInt(std::llround(y * kClipperScale))});
    return path;
}

ClipperLib::Paths ToPaths(const Shape &shape) {
    ClipperLib::Paths paths;
    for (const Ring &ring : shape)
        paths.push_back(ToPath(ring));
    return paths;
}

Summary ClipperSummary(const Shape &a, const Shape &b, int op) {
    if (op == POLY_XOR) {
        // The engine gives the two differences as separate polygons meeting at the crossings,
        // where Clipper gives the union with the intersection as holes: compare like with like.
        Summary ab = ClipperSummary(a, b, POLY_DIFFERENCE);
        Summary ba = ClipperSummary(b, a, POLY_DIFFERENCE);
        return {ab.area + ba.area, ab.outers + ba.outers, ab.holes + ba.holes, true,
                ab.perimeter + ba.perimeter};
    }
    static const ClipperLib::ClipType types[] = {ClipperLib::ctUnion, ClipperLib::ctIntersection,
                                                 ClipperLib::ctDifference, ClipperLib::ctXor};
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    clipper.AddPaths(ToPaths(a), ClipperLib::ptSubject, true);
    clipper.AddPaths(ToPaths(b), ClipperLib::ptClip, true);
    ClipperLib::Paths paths;
    clipper.Execute(types[op], paths, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    // Clipper may join two pieces that touch along a line by a bridge of no width; a second,
    // plain union of its own result separates them again.
    ClipperLib::Clipper again;
    again.StrictlySimple(true);
    again.AddPaths(paths, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    again.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    Summary s;
    for (ClipperLib::PolyNode *node = tree.GetFirst(); node != nullptr; node = node->GetNext()) {
        const ClipperLib::Path &path = node->Contour;
        double area = ClipperLib::Area(path) / (kClipperScale * kClipperScale);
        double perimeter = 0;
        for (size_t i = 0; i < path.size(); ++i) {
            const ClipperLib::IntPoint &p = path[i];
            const ClipperLib::IntPoint &q = path[(i + 1) % path.size()];
            perimeter += std::hypot(double(q.X - p.X), double(q.Y - p.Y)) / kClipperScale;
        }
        s.area += area;
        s.perimeter += perimeter;
        if (Counted(area, perimeter)) (node->IsHole() ? s.holes : s.outers)++;
    }
    return s;
}

// Whether a vertex of one shape lies within two tolerances of the other's outline. There the
// engine sees a touch where Clipper, at its finer integer grid, may see a crossing by a hair,
// and the two count contours differently although both are right within the tolerance. Such
// rounds of general polygons are not in general position and are left out (they must stay
// few). Grid polygons touch exactly, which both engines see alike, so they are all kept.
bool NearlyTouching(const Shape &a, const Shape &b) {
    for (int pass = 0; pass < 2; ++pass) {
        const Shape &p = pass == 0 ? a : b;
        const Shape &q = pass == 0 ? b : a;
        for (const Ring &rp : p)
            for (auto v : rp)
                for (const Ring &rq : q)
                    for (size_t i = 0; i < rq.size(); ++i)
                        if (polygon_families::SegmentDistance(v, rq[i], rq[(i + 1) % rq.size()]) <
                            2 * kTolerance)
                            return true;
    }
    return false;
}

// Rounds whose polygons put two meeting points closer than the tolerance may end in a reported
// link conflict instead of a result; that is a clean failure, but it must stay rare.
void CompareWithClipper(const char *kind, Shape (*make)(std::mt19937 &), int rounds, bool general) {
    static const char *names[] = {"union", "intersection", "difference", "xor"};
    int failures = 0;
    int conflicts = 0;
    int skipped = 0;
    for (int round = 0; round < rounds && failures < 10; ++round) {
        std::mt19937 rng(static_cast<unsigned>(round));
        Shape ra = make(rng);
        Shape rb = make(rng);
        if (general && NearlyTouching(ra, rb)) {
            ++skipped;
            continue;
        }
        PolygonSet *a = MakeSet({ra});
        PolygonSet *b = MakeSet({rb});
        for (int op = POLY_UNION; op <= POLY_XOR; ++op) {
            std::string name =
                std::string(kind) + " seed " + std::to_string(round) + " " + names[op];
            WithinTimeout(name, [&] {
                PolygonSet *r = nullptr;
                int rc = PolygonBoolean(a, b, &r, op);
                if (rc == POLY_ERR_LINK && r == nullptr) {
                    ++conflicts;
                    return;
                }
                Summary ours = Summarise(r);
                CountOurs(r, ours.outers, ours.holes);
                Summary theirs = ClipperSummary(ra, rb, op);
                double perimeter = std::max(ours.perimeter, theirs.perimeter);
                bool ok = rc == POLY_OK && ours.valid &&
                          std::fabs(ours.area - theirs.area) <= kTolerance * perimeter &&
                          ours.outers == theirs.outers && ours.holes == theirs.holes;
                if (!ok) ++failures;
                EXPECT_TRUE(ok) << name << ": rc " << rc << ", valid " << ours.valid << ", area "
                                << ours.area << " vs " << theirs.area << ", outers " << ours.outers
                                << " vs " << theirs.outers << ", holes " << ours.holes << " vs "
                                << theirs.holes;
                PolygonSetFree(&r);
            });
        }
        PolygonSetFree(&a);
        PolygonSetFree(&b);
    }
    EXPECT_LE(skipped, rounds / 10) << kind << ": " << skipped << " rounds nearly touching";
    EXPECT_LE(conflicts, rounds * 4 / 100)
        << kind << ": link conflicts in " << conflicts << " of " << rounds * 4 << " operations";
}

Shape RandomSkyline(std::mt19937 &rng) {
    return {SkylineRing(rng)};
}

TEST(PolygonOracle, GeneralPolygonsAgreeWithClipper) {
    CompareWithClipper("star", RandomStar, 1000, true);
}

TEST(PolygonOracle, PolygonsWithHolesAgreeWithClipper) {
    CompareWithClipper("holed star", RandomHoledStar, 1000, true);
}

TEST(PolygonOracle, GridRectilinearPolygonsAgreeWithClipper) {
    CompareWithClipper("skyline", RandomSkyline, 1000, false);
}

// Large pairs of one family, every operation: no failure, a valid result, the area and the
// numbers of outer contours and holes of Clipper's.
// Where two pieces of a result meet through a neck narrower than the tolerance, the engine may
// give them as two pieces touching at a point and Clipper as one, or the other way round; both
// are right within the tolerance. Each place where the inputs nearly touch may thus change the
// number of outer contours by one: up to slack of them.
void CompareFamily(const std::string &name, const polygon_families::RingPair &pair, int slack = 0) {
    static const char *names[] = {"union", "intersection", "difference", "xor"};
    PolygonSet *a = MakeSet({{pair.a}});
    PolygonSet *b = MakeSet({{pair.b}});
    for (int op = POLY_UNION; op <= POLY_XOR; ++op) {
        std::string what = name + " " + names[op];
        WithinTimeout(what, [&] {
            PolygonSet *r = nullptr;
            int rc = PolygonBoolean(a, b, &r, op);
            Summary ours = Summarise(r);
            CountOurs(r, ours.outers, ours.holes);
            Summary theirs = ClipperSummary({pair.a}, {pair.b}, op);
            double perimeter = std::max(ours.perimeter, theirs.perimeter);
            EXPECT_EQ(rc, POLY_OK) << what;
            EXPECT_TRUE(ours.valid) << what;
            EXPECT_NEAR(ours.area, theirs.area, kTolerance * perimeter) << what;
            EXPECT_LE(std::abs(ours.outers - theirs.outers), slack) << what;
            EXPECT_EQ(ours.holes, theirs.holes) << what;
            PolygonSetFree(&r);
        });
    }
    PolygonSetFree(&a);
    PolygonSetFree(&b);
}

TEST(PolygonOracle, ConcentricStarsAgreeWithClipper) {
    for (int n : {8, 128, 1024, 4096})
        CompareFamily("stars of " + std::to_string(n), polygon_families::Stars(n));
}

// Noisy circles in general position: every crossing, vertex and edge of one at least 0.005 mm
// from those of the other.
TEST(PolygonOracle, NoisyCirclesAgreeWithClipper) {
    for (int n : {128, 1024, 4096})
        for (unsigned seed = 1; seed <= 3; ++seed)
            CompareFamily("noisy circles of " + std::to_string(n) + " seed " + std::to_string(seed),
                          polygon_families::NoisyCircles(n, seed, 0.005));
}

// Noisy circles as drawn: here and there a vertex, an edge or a crossing of one comes within the
// coincidence tolerance of the other's. These draws used to be refused with a link conflict;
// they are valid input, and the result is right within the tolerance.
// Twenty draws of nearly touching noisy circles at a size where most of them come within the
// tolerance somewhere: union and difference take every one and give a valid result.
TEST(PolygonOracle, NearlyTouchingNoisyCirclesAreNeverRefused) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        polygon_families::RingPair pair = polygon_families::NoisyCircles(8192, seed);
        PolygonSet *a = MakeSet({{pair.a}});
        PolygonSet *b = MakeSet({{pair.b}});
        for (int op : {POLY_UNION, POLY_DIFFERENCE}) {
            std::string what = "seed " + std::to_string(seed) + " op " + std::to_string(op);
            WithinTimeout(what, [&] {
                PolygonSet *r = nullptr;
                EXPECT_EQ(PolygonBoolean(a, b, &r, op), POLY_OK) << what;
                EXPECT_TRUE(Summarise(r).valid) << what;
                PolygonSetFree(&r);
            });
        }
        PolygonSetFree(&a);
        PolygonSetFree(&b);
    }
}

TEST(PolygonOracle, NearlyTouchingNoisyCirclesAgreeWithClipper) {
    for (int n : {1024, 4096, 8192})
        for (unsigned seed = 1; seed <= (n < 8192 ? 4u : 1u); ++seed) {
            polygon_families::RingPair pair = polygon_families::NoisyCircles(n, seed);
            CompareFamily("raw noisy circles of " + std::to_string(n) + " seed " +
                              std::to_string(seed),
                          pair, polygon_families::NearTouches(pair, 2 * kTolerance));
        }
}

} // namespace
