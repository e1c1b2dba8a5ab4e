// Timing of the contour pair preparation (kerf per section, offset, synchronisation, projection)
// on a tapered wing core of two 10,000-point airfoils.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/material.h"
#include "geometry/prepare.h"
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

void BM_PrepareObjectContour(benchmark::State &state) {
    // The machine object reads and writes its settings file in the current directory.
    ScratchDir dir;
    ResetSharedData();
    HW::missingSettingsHandler = nullptr;
    HW *hw = new HW;
    machineObject = hw;
    workpieceBlock.length = 800;
    workpieceBlock.faceDistanceA = 100;
    hw->wireGuideDistance = 1000;
    currentMaterial.SetField(0, "EPS");
    currentMaterial.SetField(1, "1000");
    for (int f = 5; f <= 8; ++f)
        currentMaterial.SetField(f, "0.6");

    int n = int(state.range(0));
    CutElement *a = Airfoil(n, 300, 0.04, 0.12, 0);
    CutElement *b = Airfoil(n, 180, 0.03, 0.14, 60);
    elementList.Add(a);
    elementList.Add(b);
    a->partnerId = b->id;
    b->partnerId = a->id;
    b->flags |= OF_B_SIDE;
    int result = 0;
    for (auto _ : state) {
        a->flags |= OF_CHANGED;
        b->flags |= OF_CHANGED;
        result = PrepareObjectContour(a, 0);
        benchmark::DoNotOptimize(result);
    }
    state.counters["kerf points"] = double(a->kerfPath.Count());
    state.counters["result"] = result;
    elementList.Clear();
    delete hw;
    machineObject = nullptr;
}
BENCHMARK(BM_PrepareObjectContour)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
