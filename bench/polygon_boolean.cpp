// Timing of the polygon engine's union and difference against the Clipper library on the same
// input in the same run: two overlapping airfoil outlines of 64 to 8,192 vertices each, and two
// interleaved combs whose teeth cross many times. Every benchmark times both engines in turn
// and reports "ours_us", "clipper_us" and their ratio "ours/clipper" per size, with "vertices"
// counting both inputs together, and checks that both results cover the same area. The goal is
// a ratio of at most 0.5 for the airfoils, union and difference alike, at every size from 128 to
// 16,384 vertices; the combs are reported, not held to it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "geometry/polygon_boolean.h"
#include "geometry/polygon_set.h"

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

Input Airfoils(int n) {
    // The second profile is shifted along the chord and lifted, so the two outlines cross
    // near the nose of the second and the tail of the first.
    return {Airfoil(n, 0, 0, 100), Airfoil(n, 40, 3, 100)};
}

Input Combs(int n) {
    // The downward teeth sit half a tooth to the right and reach halfway into the upward teeth:
    // every downward tooth crosses an upward one twice.
    return {Comb(n, 0, 0, true), Comb(n, 0.5f, 15, false)};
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

void Run(benchmark::State &state, Input (*make)(int), int op) {
    Input input = make(int(state.range(0)));
    PolygonSet *a = ToSet(input.a);
    PolygonSet *b = ToSet(input.b);
#ifdef J8_HAVE_CLIPPER
    ClipperLib::Path pa = ToPath(input.a);
    ClipperLib::Path pb = ToPath(input.b);
    ClipperLib::ClipType type = op == POLY_UNION ? ClipperLib::ctUnion : ClipperLib::ctDifference;
#endif
    using Clock = std::chrono::steady_clock;
    double ours = 0;
    double theirs = 0;
    int failures = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        PolygonSet *r = nullptr;
        if (PolygonBoolean(a, b, &r, op) != POLY_OK) ++failures;
        benchmark::DoNotOptimize(r);
        PolygonSetFree(&r);
        auto t1 = Clock::now();
        ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
#ifdef J8_HAVE_CLIPPER
        ClipperLib::Clipper clipper;
        clipper.AddPath(pa, ClipperLib::ptSubject, true);
        clipper.AddPath(pb, ClipperLib::ptClip, true);
        ClipperLib::Paths solution;
        clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(solution.data());
        theirs += std::chrono::duration<double, std::micro>(Clock::now() - t1).count();
#endif
    }
#ifdef J8_HAVE_CLIPPER
    // A fast wrong answer is worth nothing: both results must cover the same area, within the
    // coincidence tolerance along the boundary.
    {
        PolygonSet *r = nullptr;
        PolygonBoolean(a, b, &r, op);
        double area = 0;
        double perimeter = 0;
        if (r != nullptr) {
            const PolygonSet *p = r;
            do {
                for (const PLine *c = p->contours; c != nullptr; c = c->next) {
                    area += c->DoubleArea() / 2;
                    const VNode *v = &c->head;
                    do {
                        perimeter += std::hypot(double(v->next->point.x) - v->point.x,
                                                double(v->next->point.y) - v->point.y);
                        v = v->next;
                    } while (v != &c->head);
                }
                p = p->next;
            } while (p != r);
        }
        PolygonSetFree(&r);
        ClipperLib::Clipper clipper;
        clipper.AddPath(pa, ClipperLib::ptSubject, true);
        clipper.AddPath(pb, ClipperLib::ptClip, true);
        ClipperLib::Paths solution;
        clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        double clipperArea = 0;
        for (const ClipperLib::Path &path : solution)
            clipperArea += ClipperLib::Area(path) / (kClipperScale * kClipperScale);
        state.counters["area_diff"] = std::fabs(area - clipperArea);
        if (std::fabs(area - clipperArea) > 0.001 * perimeter)
            state.SkipWithError("the results of the two engines differ in area");
    }
#endif
    double n = double(state.iterations());
    state.counters["vertices"] = double(input.a.size() + input.b.size());
    state.counters["ours_us"] = ours / n;
    if (theirs > 0) {
        state.counters["clipper_us"] = theirs / n;
        state.counters["ours/clipper"] = ours / theirs;
    }
    if (failures > 0) state.SkipWithError("the polygon engine reported a failure");
    PolygonSetFree(&a);
    PolygonSetFree(&b);
}

void BM_AirfoilUnion(benchmark::State &state) {
    Run(state, Airfoils, POLY_UNION);
}
void BM_AirfoilDifference(benchmark::State &state) {
    Run(state, Airfoils, POLY_DIFFERENCE);
}
void BM_CombUnion(benchmark::State &state) {
    Run(state, Combs, POLY_UNION);
}
void BM_CombDifference(benchmark::State &state) {
    Run(state, Combs, POLY_DIFFERENCE);
}

BENCHMARK(BM_AirfoilUnion)->RangeMultiplier(2)->Range(64, 8192)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AirfoilDifference)->RangeMultiplier(2)->Range(64, 8192)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CombUnion)->RangeMultiplier(2)->Range(64, 8192)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CombDifference)->RangeMultiplier(2)->Range(64, 8192)->Unit(benchmark::kMicrosecond);

} // namespace
