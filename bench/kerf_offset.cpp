// Timing of the kerf offset and the A/B synchronisation on airfoil outlines of 1,000 to 100,000
// points, with the complexity fit printed at the end; the offset is compared with the miter
// offset of the Clipper library on the same polygon, both growing it by the kerf (the
// "ours/clipper" counter, with both areas and point counts; a run whose areas differ by more
// than 0.1 % is an error).
//
// The growth benchmarks time every size from 1,000 to 300,000 points in one run on wavy rings
// whose segments survive the merge of tiny segments; goal: "growth" at most 1.5.
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "geometry/chain.h"
#include "geometry/sync.h"
#include "growth.h"

#ifdef J8_HAVE_CLIPPER
#include <polyclipping/clipper.hpp>
#endif

namespace {

struct Pt {
    double x, y;
};

// A cambered airfoil with a closed trailing edge: n points in all, the first repeated last.
std::vector<Pt> Airfoil(int n, double chord, double camber, double thickness) {
    int side = n / 2;
    auto yt = [&](double x) {
        return 5 * thickness *
               (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                0.1015 * x * x * x * x);
    };
    auto yc = [&](double x) { return camber * 4 * x * (1 - x); };
    std::vector<Pt> pts;
    for (int i = side; i >= 0; --i) {
        double x = 0.5 * (1 - std::cos(std::numbers::pi * i / side));
        pts.push_back({x * chord, (yc(x) - yt(x)) * chord});
    }
    for (int i = 1; i <= side; ++i) {
        double x = 0.5 * (1 - std::cos(std::numbers::pi * i / side));
        pts.push_back({x * chord, (yc(x) + yt(x)) * chord});
    }
    pts.back() = pts.front();
    return pts;
}

template <class Points> void Fill(P_LIST &list, const Points &pts, int syncs) {
    for (const auto &p : pts)
        list.Add(new gpoint(float(p.x), float(p.y)));
    int n = list.Count() - 1;
    for (int j = 0; j < syncs; ++j)
        list.Get(j * n / syncs)->flags |= PF_SYNC;
}

void Offset(const P_LIST &contour, float kerf, P_LIST &path) {
    LINE_CHAIN chain;
    BuildChain(contour, chain);
    for (line *l = chain.First(); l; l = l->Next())
        l->Offset(kerf);
    OffsetLineChain(chain, {.closed = true});
    WriteChainToPath(path, chain, contour, true);
    benchmark::DoNotOptimize(path.Count());
}

void Offset(const P_LIST &contour, float kerf) {
    P_LIST path;
    Offset(contour, kerf, path);
}

// Shoelace area of a closed point list (the first point repeated last), positive
// counter-clockwise.
double Area(const P_LIST &path) {
    double twice = 0;
    for (gpoint *p = path.First(); p && p->Next(); p = p->Next())
        twice += double(p->x) * double(p->Next()->y) - double(p->Next()->x) * double(p->y);
    return twice / 2;
}

void BM_KerfOffsetGrowth(benchmark::State &state) {
    P_LIST contour;
    growth::Measure(state, [&contour](int n) {
        contour.Destroy();
        Fill(contour, growth::WaveRing(n), 1);
        return [&contour] { Offset(contour, 0.8f); };
    });
}
BENCHMARK(BM_KerfOffsetGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SyncSectionsGrowth(benchmark::State &state) {
    P_LIST a, b;
    growth::Measure(state, [&a, &b](int n) {
        a.Destroy();
        b.Destroy();
        Fill(a, growth::WaveRing(n), 4);
        Fill(b, growth::WaveRing(n * 7 / 10, 1.5), 4);
        return [&a, &b] {
            LINE_CHAIN ca, cb;
            BuildChain(a, ca);
            BuildChain(b, cb);
            SyncSections(ca, cb);
            benchmark::DoNotOptimize(ca.Count());
        };
    });
}
BENCHMARK(BM_SyncSectionsGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_KerfOffset(benchmark::State &state) {
    P_LIST contour;
    Fill(contour, Airfoil(int(state.range(0)), 1000, 0.04, 0.12), 1);
    for (auto _ : state)
        Offset(contour, 0.8f);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_KerfOffset)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

void BM_SyncSections(benchmark::State &state) {
    int n = int(state.range(0));
    P_LIST a, b;
    Fill(a, Airfoil(n, 1000, 0.04, 0.12), 4);
    Fill(b, Airfoil(n * 7 / 10, 700, 0.02, 0.15), 4);
    for (auto _ : state) {
        LINE_CHAIN ca, cb;
        BuildChain(a, ca);
        BuildChain(b, cb);
        SyncSections(ca, cb);
        benchmark::DoNotOptimize(ca.Count());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_SyncSections)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

#ifdef J8_HAVE_CLIPPER
// Both offsets of the same polygon in one loop, both growing the clockwise contour by the kerf
// (ours shifts to the left of the direction, Clipper grows outer polygons by a positive delta);
// the counter is the ratio of their times.
void BM_KerfOffsetVsClipper(benchmark::State &state) {
    std::vector<Pt> pts = Airfoil(int(state.range(0)), 1000, 0.04, 0.12);
    P_LIST contour;
    Fill(contour, pts, 1);
    constexpr double kScale = 1e4; // Clipper works on integers: 0.1 um
    constexpr double kKerf = 0.8;
    ClipperLib::Path path;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        path.push_back({ClipperLib::cInt(std::llround(pts[i].x * kScale)),
                        ClipperLib::cInt(std::llround(pts[i].y * kScale))});
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    P_LIST oursResult;
    ClipperLib::Paths theirsResult;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        Offset(contour, float(kKerf), oursResult);
        Clock::time_point t1 = Clock::now();
        ClipperLib::ClipperOffset offset(4.0);
        offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        theirsResult.clear();
        offset.Execute(theirsResult, kKerf * kScale);
        benchmark::DoNotOptimize(theirsResult.size());
        Clock::time_point t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    double before = std::fabs(Area(contour));
    double oursArea = std::fabs(Area(oursResult));
    double theirsArea = 0;
    size_t theirsPoints = 0;
    for (const ClipperLib::Path &p : theirsResult) {
        theirsArea += ClipperLib::Area(p) / (kScale * kScale);
        theirsPoints += p.size();
    }
    theirsArea = std::fabs(theirsArea);
    state.counters["area_before"] = before;
    state.counters["area_ours"] = oursArea;
    state.counters["area_clipper"] = theirsArea;
    state.counters["points_ours"] = double(oursResult.Count());
    state.counters["points_clipper"] = double(theirsPoints);
    state.counters["ours/clipper"] =
        theirs.count() > 0 ? double(ours.count()) / double(theirs.count()) : 0.0;
    if (!(oursArea > before) || std::fabs(oursArea - theirsArea) > 0.001 * theirsArea)
        state.SkipWithError("the two offsets do not agree in area");
}
BENCHMARK(BM_KerfOffsetVsClipper)->RangeMultiplier(10)->Range(1000, 100000);
#endif

} // namespace
