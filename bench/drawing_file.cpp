// Saving and loading a drawing of 1,000,000 points (100 closed elements of 10,000 points, about
// 14 MB) through the program's own save and load, against a plain copy of the same file by a
// read/write loop of 1 MiB blocks, all in one run. The counters are the ratios of the times:
// "save/copy", "load/copy" and "saveload/copy". The save commits its file to the medium before
// it replaces the target, which the plain copy does not; "saveload/committed_copy" compares with
// a copy that commits its target as well, and "commit_ms" is what that commit took.
//
// Each run checks that the loaded drawing equals the saved one (element and point counts and a
// coordinate checksum) and that saving the loaded drawing again gives the same bytes.
//
// Goal: saveload/copy at most 3, that is the save and the load together no slower than three
// plain copies of the file. Measured on the development machine (a virtual machine whose disk
// commits about 14 MB in 25-40 ms): saveload/copy 5.3-5.6 (save/copy 3.8-4.0, load/copy
// 1.3-1.5), saveload/committed_copy 1.2-1.3, so the goal is not reached. What holds it: the
// commit alone (commit_ms) costs about three plain copies, and the save must wait for it before
// it replaces the old drawing; the save's own work beyond the commit is 5-10 ms. The load builds
// 1,000,000 point nodes (40 MB), bound by memory bandwidth. The points go through the streams'
// buffers in runs, the nodes come from the pool packed to their alignment, and the saved bytes
// are sent on to the disk while the rest is written.
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "scratch_dir.h"

namespace {

constexpr int kElements = 100;
constexpr int kPointsPerElement = 10000;

// A closed wavy ring of n points around (cx, cy); the first point is repeated last.
CutElement *Ring(int n, float cx, float cy) {
    CutElement *e = new CutElement;
    for (int i = 0; i < n - 1; ++i) {
        double a = 2 * 3.14159265358979 * i / (n - 1);
        double r = 40 + 3 * std::sin(17 * a);
        e->AddPoint(float(cx + r * std::cos(a)), float(cy + r * std::sin(a)));
    }
    e->AddPoint(e->contour.First()->x, e->contour.First()->y);
    e->Close();
    return e;
}

void BuildDrawing() {
    elementList.Clear();
    for (int i = 0; i < kElements; ++i)
        elementList.Add(Ring(kPointsPerElement, float(100 * (i % 10)), float(100 * (i / 10))));
}

struct Summary {
    int elements = 0;
    long points = 0;
    double checksum = 0;
    bool operator==(const Summary &) const = default;
};

Summary Summarise() {
    Summary s;
    for (CutObject *o = elementList.First(); o; o = o->Next()) {
        if (!o->IsElement()) continue;
        const Element *e = static_cast<const Element *>(o);
        s.elements++;
        long i = 0;
        for (gpoint *p = e->contour.First(); p; p = p->Next(), ++i) {
            s.points++;
            s.checksum += double(p->x) * double(1 + i % 7) + double(p->y) * double(1 + i % 5);
        }
    }
    return s;
}

std::string ReadAll(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The plain copy: 1 MiB blocks; with commit, the target is committed to the medium like the
// save's.
bool CopyFile(const char *from, const char *to, bool commit) {
    int in = ::open(from, O_RDONLY);
    int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    bool ok = in >= 0 && out >= 0;
    std::vector<char> block(1 << 20);
    while (ok) {
        ssize_t got = ::read(in, block.data(), block.size());
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = ::write(out, block.data(), size_t(got)) == got;
    }
    if (out >= 0 && commit) ok = ::fsync(out) == 0 && ok;
    if (out >= 0) ok = ::close(out) == 0 && ok;
    if (in >= 0) ::close(in);
    return ok;
}

void BM_DrawingFileSaveLoad(benchmark::State &state) {
    ScratchDir dir;

    // One round before the timing gives the drawing the state every loaded drawing has (its
    // layers registered with their uses).
    BuildDrawing();
    std::string error;
    if (SaveDrawingFile("drawing.tkx") != 1) error = "save failed";
    elementList.Clear();
    {
        j8ifstream in("drawing.tkx");
        if (ReadDrawingChunks(in) != 1) error = "load failed";
    }
    const Summary saved = Summarise();
    using Clock = std::chrono::steady_clock;
    Clock::duration save{}, load{}, copy{}, committedCopy{};
    for (auto _ : state) {
        if (!error.empty()) break;
        Clock::time_point t0 = Clock::now();
        int savedOk = SaveDrawingFile("drawing.tkx");
        Clock::time_point t1 = Clock::now();
        elementList.Clear();
        Clock::time_point t2 = Clock::now();
        j8ifstream in("drawing.tkx");
        int loadedOk = ReadDrawingChunks(in);
        Clock::time_point t3 = Clock::now();
        bool copied = CopyFile("drawing.tkx", "copy.tkx", false);
        Clock::time_point t4 = Clock::now();
        copied = CopyFile("drawing.tkx", "committed.tkx", true) && copied;
        Clock::time_point t5 = Clock::now();
        save += t1 - t0;
        load += t3 - t2;
        copy += t4 - t3;
        committedCopy += t5 - t4;

        state.PauseTiming();
        if (!savedOk || !loadedOk || !copied) error = "save, load or copy failed";
        if (error.empty() && !(Summarise() == saved))
            error = "the loaded drawing differs from the saved one";
        std::string first = ReadAll("drawing.tkx");
        if (error.empty() && SaveDrawingFile("again.tkx") != 1) error = "second save failed";
        if (error.empty() && ReadAll("again.tkx") != first)
            error = "a second save gave different bytes";
        state.counters["bytes"] = double(first.size());
        state.ResumeTiming();
    }
    if (!error.empty()) state.SkipWithError(error.c_str());
    double c = double(copy.count());
    if (c > 0) {
        state.counters["save/copy"] = double(save.count()) / c;
        state.counters["load/copy"] = double(load.count()) / c;
        state.counters["saveload/copy"] = double((save + load).count()) / c;
        state.counters["saveload/committed_copy"] =
            double((save + load).count()) / double(committedCopy.count());
        auto ms = [&state](Clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count() /
                   double(state.iterations());
        };
        state.counters["save_ms"] = ms(save);
        state.counters["load_ms"] = ms(load);
        state.counters["copy_ms"] = ms(copy);
        state.counters["commit_ms"] = ms(committedCopy - copy);
    }
    state.counters["points"] = double(saved.points);
    elementList.Clear();
}
BENCHMARK(BM_DrawingFileSaveLoad)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
