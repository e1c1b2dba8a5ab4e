// Timing of the polygon engine's union and difference against the Clipper library on the same
// input in the same run, for five families of input pairs at 128 to 16,384 vertices per
// polygon: two overlapping airfoil outlines; two interleaved combs whose teeth cross many times
// along two long edges; two concentric stars, the second turned by half a spike, whose long
// edges all cross; and two noisy circles crossing about every other vertex, once kept in general
// position (every gap between features of the two at least 0.005 mm) and once as drawn, where
// features of the two come within the engine's coincidence tolerance here and there. The noisy
// families take 20 draws of fixed seeds per size, the others one pair. Every benchmark times
// both engines in turn on every pair and reports "ours_us", "clipper_us" and their ratio
// "ours/clipper" per size, with "vertices" counting both inputs of a pair together, and
// "refused" counting the pairs the engine did not combine. Every result the engine gives is
// checked against Clipper's area, within the strip that the engine's tolerance and Clipper's
// integer grid leave along the outlines. The goal: a ratio of at most 0.5 for every family,
// union and difference alike, at every size, and no refusal.
//
// Reached on the loaded virtual machine of the last run (medians of three repetitions): no
// refusal in any family; airfoils 0.27 to 0.53; combs 0.007 to 0.52; stars 0.22 to 0.65, above
// 0.5 for the union at 128 to 512 vertices and for the difference at 128 to 4,096, where the
// sweep of edge boxes along x hands the long edges about n squared candidate pairs and keeps
// about a third of all edges in its active list (pruning the pairs by the edges' extents along
// the diagonals, a scan without branches, and active lists split into rows of y were each
// measured and none was faster at these sizes); noisy circles in general position 0.28 to
// 0.93, the union at or below 0.5 from 8,192 vertices on, the time spread over the validity
// test of both inputs, the linked vertex lists of the working copies and their allocation, the
// walks and the sorts; noisy circles as drawn 0.72 to 2.6: a draw whose features come within
// the tolerance is combined a second time after its near features are merged (at 16,384
// vertices most draws need a second round of merging), which costs 2.1 to 2.6 times Clipper's
// time for the differences from 4,096 vertices on.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "geometry/polygon_boolean.h"
#include "geometry/polygon_intersect.h"
#include "geometry/polygon_set.h"
#include "tests/geometry/polygon_families.h"

#ifdef J8_HAVE_CLIPPER
#include <polyclipping/clipper.hpp>
#endif

namespace {

struct Pt {
    float x, y;
};

// A cambered airfoil of n vertices, counter-clockwise, chord along x (mm).
std::vector<Pt> Airfoil(int n, float x0, float y0, float chord) {
    int side = n / 2;
    auto thickness = [](double x) {
        return 0.6 * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                      0.1036 * x * x * x * x);
    };
    auto camber = [](double x) { return 0.08 * x * (1 - x); };
    std::vector<Pt> pts;
    // Lower side from the trailing edge to the nose, then the upper side back, the points
    // denser at the nose (half evenly spaced, half cosine spaced, so that no two lie closer
    // than the engine's coincidence tolerance even at 8,192 points).
    auto spacing = [](double t) { return 0.5 * t + 0.25 * (1 - std::cos(std::numbers::pi * t)); };
    for (int i = 0; i < side; ++i) {
        double x = spacing(1 - double(i) / side);
        pts.push_back({float(x0 + chord * x), float(y0 + chord * (camber(x) - thickness(x)))});
    }
    for (int i = 0; i < n - side; ++i) {
        double x = spacing(double(i) / (n - side));
        pts.push_back({float(x0 + chord * x), float(y0 + chord * (camber(x) + thickness(x)))});
    }
    return pts;
}

// A comb of about n vertices, counter-clockwise: a spine along x with teeth pointing up
// (up = true) or down from y0, each tooth 1 mm wide at a pitch of 2 mm and 10 mm long.
std::vector<Pt> Comb(int n, float x0, float y0, bool up) {
    int teeth = std::max(1, (n - 2) / 4);
    const float width = 1;
    const float length = 10;
    const float spine = 1;
    float xEnd = x0 + 2 * width * float(teeth - 1) + width;
    std::vector<Pt> pts;
    if (up) {
        pts.push_back({x0, y0 - spine});
        pts.push_back({xEnd, y0 - spine});
        for (int k = teeth - 1; k >= 0; --k) {
            float x = x0 + 2 * width * float(k);
            pts.push_back({x + width, y0});
            pts.push_back({x + width, y0 + length});
            pts.push_back({x, y0 + length});
            pts.push_back({x, y0});
        }
        return pts;
    }
    pts.push_back({xEnd, y0 + spine});
    pts.push_back({x0, y0 + spine});
    for (int k = 0; k < teeth; ++k) {
        float x = x0 + 2 * width * float(k);
        pts.push_back({x, y0});
        pts.push_back({x, y0 - length});
        pts.push_back({x + width, y0 - length});
        pts.push_back({x + width, y0});
    }
    return pts;
}

PolygonSet *ToSet(const std::vector<Pt> &pts) {
    PLine *c = PLineCreate({pts[0].x, pts[0].y, 0});
    for (size_t i = 1; i < pts.size(); ++i)
        c->InsertVertex(c->head.prev, VNodeCreate({pts[i].x, pts[i].y, 0}));
    c->PreContour();
    if (c->orient == ORIENT_CW) c->Invert();
    PolygonSet *set = nullptr;
    PolygonSet *node = PolygonNew();
    PolygonAddContour(node, c);
    PolygonSetAppend(&set, node);
    return set;
}

struct Input {
    std::vector<Pt> a;
    std::vector<Pt> b;
};

Input Airfoils(int n, unsigned) {
    // The second profile is shifted along the chord and lifted, so the two outlines cross
    // near the nose of the second and the tail of the first.
    return {Airfoil(n, 0, 0, 100), Airfoil(n, 40, 3, 100)};
}

Input Combs(int n, unsigned) {
    // The downward teeth sit half a tooth to the right and reach halfway into the upward teeth:
    // every downward tooth crosses an upward one twice.
    return {Comb(n, 0, 0, true), Comb(n, 0.5f, 15, false)};
}

Input FromFamily(const polygon_families::RingPair &pair) {
    Input input;
    for (auto [x, y] : pair.a)
        input.a.push_back({x, y});
    for (auto [x, y] : pair.b)
        input.b.push_back({x, y});
    return input;
}

Input Stars(int n, unsigned) {
    return FromFamily(polygon_families::Stars(n));
}

Input NoisyGeneral(int n, unsigned seed) {
    return FromFamily(polygon_families::NoisyCircles(n, seed, 0.005));
}

Input NoisyRaw(int n, unsigned seed) {
    return FromFamily(polygon_families::NoisyCircles(n, seed));
}

#ifdef J8_HAVE_CLIPPER
constexpr double kClipperScale = 1e4; // Clipper's integer units per mm

ClipperLib::Path ToPath(const std::vector<Pt> &pts) {
    ClipperLib::Path path;
    path.reserve(pts.size());
    for (const Pt &p : pts)
        path.push_back({ClipperLib::cInt(std::llround(p.x * kClipperScale)),
                        ClipperLib::cInt(std::llround(p.y * kClipperScale))});
    return path;
}
#endif

// Area and outline length of the engine's result (mm², mm).
void Measure(const PolygonSet *r, double &area, double &perimeter) {
    area = perimeter = 0;
    if (r == nullptr) return;
    const PolygonSet *p = r;
    do {
        for (const PLine *c = p->contours; c != nullptr; c = c->next) {
            area += c->DoubleArea() / 2;
            perimeter += polygon_families::OutlineLength(*c);
        }
        p = p->next;
    } while (p != r);
}

struct Case {
    Input input;
    PolygonSet *a = nullptr;
    PolygonSet *b = nullptr;
#ifdef J8_HAVE_CLIPPER
    ClipperLib::Path pa;
    ClipperLib::Path pb;
#endif
};

void Run(benchmark::State &state, Input (*make)(int, unsigned), int op, unsigned draws) {
    std::vector<Case> cases(draws);
    for (unsigned k = 0; k < draws; ++k) {
        Case &c = cases[k];
        c.input = make(int(state.range(0)), k + 1);
        c.a = ToSet(c.input.a);
        c.b = ToSet(c.input.b);
#ifdef J8_HAVE_CLIPPER
        c.pa = ToPath(c.input.a);
        c.pb = ToPath(c.input.b);
#endif
    }
#ifdef J8_HAVE_CLIPPER
    ClipperLib::ClipType type = op == POLY_UNION ? ClipperLib::ctUnion : ClipperLib::ctDifference;
    auto clip = [type](const Case &c, ClipperLib::Paths &solution) {
        ClipperLib::Clipper clipper;
        clipper.AddPath(c.pa, ClipperLib::ptSubject, true);
        clipper.AddPath(c.pb, ClipperLib::ptClip, true);
        clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    };
#endif
    using Clock = std::chrono::steady_clock;
    double ours = 0;
    double theirs = 0;
    for (auto _ : state) {
        for (const Case &c : cases) {
            auto t0 = Clock::now();
            PolygonSet *r = nullptr;
            PolygonBoolean(c.a, c.b, &r, op);
            benchmark::DoNotOptimize(r);
            PolygonSetFree(&r);
            auto t1 = Clock::now();
            ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
#ifdef J8_HAVE_CLIPPER
            ClipperLib::Paths solution;
            clip(c, solution);
            benchmark::DoNotOptimize(solution.data());
            theirs += std::chrono::duration<double, std::micro>(Clock::now() - t1).count();
#endif
        }
    }
    // A fast wrong answer is worth nothing: every result must cover Clipper's area, within the
    // engine's tolerance and the spacing of Clipper's grid along the outlines.
    int refused = 0;
    double worst = 0;
    bool differ = false;
    for (const Case &c : cases) {
        PolygonSet *r = nullptr;
        if (PolygonBoolean(c.a, c.b, &r, op) != POLY_OK) {
            ++refused;
            continue;
        }
        double area = 0;
        double perimeter = 0;
        Measure(r, area, perimeter);
        PolygonSetFree(&r);
#ifdef J8_HAVE_CLIPPER
        ClipperLib::Paths solution;
        clip(c, solution);
        double clipperArea = 0;
        for (const ClipperLib::Path &path : solution)
            clipperArea += ClipperLib::Area(path) / (kClipperScale * kClipperScale);
        double diff = std::fabs(area - clipperArea);
        worst = std::max(worst, diff);
        if (diff > (kPolyCoincide + 1 / kClipperScale) * perimeter) differ = true;
#endif
    }
    double n = double(state.iterations()) * draws;
    state.counters["vertices"] = double(cases[0].input.a.size() + cases[0].input.b.size());
    state.counters["ours_us"] = ours / n;
    state.counters["refused"] = refused;
    state.counters["area_diff"] = worst;
    if (theirs > 0) {
        state.counters["clipper_us"] = theirs / n;
        state.counters["ours/clipper"] = ours / theirs;
    }
    if (differ) state.SkipWithError("the results of the two engines differ in area");
    for (Case &c : cases) {
        PolygonSetFree(&c.a);
        PolygonSetFree(&c.b);
    }
}

// Pairs per size of the noisy families.
constexpr unsigned kDraws = 20;

// Every size from 128 to 16,384 vertices per polygon; the median of three repetitions stands.
void Sizes(benchmark::internal::Benchmark *b) {
    b->RangeMultiplier(2)->Range(128, 16384)->Unit(benchmark::kMicrosecond)->Repetitions(3);
    b->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(Run, AirfoilUnion, Airfoils, POLY_UNION, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(Run, AirfoilDifference, Airfoils, POLY_DIFFERENCE, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(Run, CombUnion, Combs, POLY_UNION, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(Run, CombDifference, Combs, POLY_DIFFERENCE, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(Run, StarUnion, Stars, POLY_UNION, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(Run, StarDifference, Stars, POLY_DIFFERENCE, 1)->Apply(Sizes);
BENCHMARK_CAPTURE(Run, NoisyGeneralUnion, NoisyGeneral, POLY_UNION, kDraws)->Apply(Sizes);
BENCHMARK_CAPTURE(Run, NoisyGeneralDifference, NoisyGeneral, POLY_DIFFERENCE, kDraws)->Apply(Sizes);
BENCHMARK_CAPTURE(Run, NoisyRawUnion, NoisyRaw, POLY_UNION, kDraws)->Apply(Sizes);
BENCHMARK_CAPTURE(Run, NoisyRawDifference, NoisyRaw, POLY_DIFFERENCE, kDraws)->Apply(Sizes);

} // namespace
