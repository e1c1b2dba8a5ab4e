// Timing of the contour pair preparation (kerf per section, offset, synchronisation, projection)
// on a tapered wing core of two 10,000-point airfoils, and its growth from 1,000 to 300,000
// points a side on wavy rings whose segments survive the merge of tiny segments (goal: "growth"
// at most 1.5).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/program_hooks.h"
#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/material.h"
#include "geometry/prepare.h"
#include "growth.h"
#include "machine/hw.h"
#include "machine/shared_data.h"
#include "scratch_dir.h"

namespace {

CutElement *Airfoil(int n, double chord, double camber, double thickness, double shift) {
    int side = n / 2;
    auto yt = [&](double x) {
        return 5 * thickness *
               (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                0.1015 * x * x * x * x);
    };
    auto yc = [&](double x) { return camber * 4 * x * (1 - x); };
    CutElement *e = new CutElement;
    for (int i = side; i >= 0; --i) {
        double x = 0.5 * (1 - std::cos(std::numbers::pi * i / side));
        e->AddPoint(float(shift + x * chord), float((yc(x) - yt(x)) * chord));
    }
    for (int i = 1; i < side; ++i) {
        double x = 0.5 * (1 - std::cos(std::numbers::pi * i / side));
        e->AddPoint(float(shift + x * chord), float((yc(x) + yt(x)) * chord));
    }
    e->AddPoint(e->contour.First()->x, e->contour.First()->y);
    e->Close();
    e->contour.First()->flags |= PF_SYNC;
    e->contour.Get(side)->flags |= PF_SYNC; // the leading edge
    e->flags |= OF_KERF_INSIDE;
    e->heat = 1.0f;
    e->speed = 800;
    return e;
}

// A cut element of the given points (the first repeated last), closed, with its kerf inside
// and synchronisation points at the start and at the given index.
CutElement *Contour(const std::vector<growth::Point> &pts, int secondSync) {
    CutElement *e = new CutElement;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        e->AddPoint(float(pts[i].x), float(pts[i].y));
    e->AddPoint(e->contour.First()->x, e->contour.First()->y);
    e->Close();
    e->contour.First()->flags |= PF_SYNC;
    e->contour.Get(secondSync)->flags |= PF_SYNC;
    e->flags |= OF_KERF_INSIDE;
    e->heat = 1.0f;
    e->speed = 800;
    return e;
}

// The machine, block and material that the preparation reads, in a scratch folder (the machine
// object reads and writes its settings file in the current directory).
class Workshop {
public:
    Workshop() {
        ResetSharedData();
        // The program's hooks: the geometry reads the machine's settings through them.
        InstallLayerHooks();
        HW::missingSettingsHandler = nullptr;
        hw = new HW;
        machineObject = hw;
        workpieceBlock.length = 800;
        workpieceBlock.faceDistanceA = 100;
        hw->wireGuideDistance = 1000;
        currentMaterial.SetField(0, "EPS");
        currentMaterial.SetField(1, "1000");
        for (int f = 5; f <= 8; ++f)
            currentMaterial.SetField(f, "0.6");
    }
    ~Workshop() {
        elementList.Clear();
        delete hw;
        machineObject = nullptr;
    }
    Workshop(const Workshop &) = delete;
    Workshop &operator=(const Workshop &) = delete;

    // Puts a and b into the drawing as a pair.
    static void Pair(CutElement *a, CutElement *b) {
        elementList.Add(a);
        elementList.Add(b);
        a->partnerId = b->id;
        b->partnerId = a->id;
        b->flags |= OF_B_SIDE;
    }
    static int Prepare(CutElement *a, CutElement *b) {
        a->flags |= OF_CHANGED;
        b->flags |= OF_CHANGED;
        return PrepareObjectContour(a, 0);
    }

private:
    ScratchDir dir;
    HW *hw = nullptr;
};

void BM_PrepareObjectContour(benchmark::State &state) {
    Workshop workshop;
    int n = int(state.range(0));
    CutElement *a = Airfoil(n, 300, 0.04, 0.12, 0);
    CutElement *b = Airfoil(n, 180, 0.03, 0.14, 60);
    Workshop::Pair(a, b);
    int result = 0;
    for (auto _ : state) {
        result = Workshop::Prepare(a, b);
        benchmark::DoNotOptimize(result);
    }
    state.counters["kerf points"] = double(a->kerfPath.Count());
    state.counters["result"] = result;
}
BENCHMARK(BM_PrepareObjectContour)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PrepareObjectContourGrowth(benchmark::State &state) {
    Workshop workshop;
    CutElement *a = nullptr, *b = nullptr;
    bool failed = false;
    growth::Measure(state, [&](int n) {
        elementList.Clear();
        a = Contour(growth::WaveRing(n), n / 2);
        b = Contour(growth::WaveRing(n, 1.5), n / 3);
        Workshop::Pair(a, b);
        return [&] {
            if (Workshop::Prepare(a, b) != 1 || a->kerfPath.Count() != b->kerfPath.Count())
                failed = true;
        };
    });
    if (failed) state.SkipWithError("a pair was not prepared");
}
BENCHMARK(BM_PrepareObjectContourGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
