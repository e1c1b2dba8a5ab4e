// Timing of the kerf offset and the A/B synchronisation on airfoil outlines of 1,000 to 100,000
// points, with the complexity fit printed at the end; the offset is compared with the miter
// offset of the Clipper library on the same polygon (the "ours/clipper" counter).
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "geometry/chain.h"
#include "geometry/sync.h"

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

void Fill(P_LIST &list, const std::vector<Pt> &pts, int syncs) {
    for (const Pt &p : pts)
        list.Add(new gpoint(float(p.x), float(p.y)));
    int n = list.Count() - 1;
    for (int j = 0; j < syncs; ++j)
        list.Get(j * n / syncs)->flags |= PF_SYNC;
}

void Offset(const P_LIST &contour, float kerf) {
    LINE_CHAIN chain;
    BuildChain(contour, chain);
    for (line *l = chain.First(); l; l = l->Next())
        l->Offset(kerf);
    OffsetLineChain(chain, {.closed = true});
    P_LIST path;
    WriteChainToPath(path, chain, contour, true);
    benchmark::DoNotOptimize(path.Count());
}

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
// Both offsets of the same polygon in one loop; the counter is the ratio of their times.
void BM_KerfOffsetVsClipper(benchmark::State &state) {
    std::vector<Pt> pts = Airfoil(int(state.range(0)), 1000, 0.04, 0.12);
    P_LIST contour;
    Fill(contour, pts, 1);
    constexpr double kScale = 1e4; // Clipper works on integers: 0.1 um
    ClipperLib::Path path;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        path.push_back({ClipperLib::cInt(std::llround(pts[i].x * kScale)),
                        ClipperLib::cInt(std::llround(pts[i].y * kScale))});
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        Offset(contour, 0.8f);
        Clock::time_point t1 = Clock::now();
        ClipperLib::ClipperOffset offset(4.0);
        offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths result;
        offset.Execute(result, -0.8 * kScale);
        benchmark::DoNotOptimize(result.size());
        Clock::time_point t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    state.counters["ours/clipper"] =
        theirs.count() > 0 ? double(ours.count()) / double(theirs.count()) : 0.0;
}
BENCHMARK(BM_KerfOffsetVsClipper)->RangeMultiplier(10)->Range(1000, 100000);
#endif

} // namespace
