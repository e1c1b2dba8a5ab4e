// Helpers of the polygon engine tests: building sets from coordinate lists, summing up results.
#pragma once

#include <pthread.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "geometry/polygon_boolean.h"
#include "geometry/polygon_set.h"

using Ring = std::vector<std::pair<float, float>>;
// A polygon: outer ring first, then its holes.
using Shape = std::vector<Ring>;

inline PLine *MakeContour(const Ring &ring) {
    PLine *c = PLineCreate({ring[0].first, ring[0].second, 0});
    for (size_t i = 1; i < ring.size(); ++i)
        c->InsertVertex(c->head.prev, VNodeCreate({ring[i].first, ring[i].second, 0}));
    c->PreContour();
    return c;
}

// A set of the given polygons. The contours are prepared but not reoriented, so a ring given the
// wrong way round stays wrong.
inline PolygonSet *MakeSet(const std::vector<Shape> &shapes) {
    PolygonSet *set = nullptr;
    for (const Shape &shape : shapes) {
        PolygonSet *node = PolygonNew();
        PLine **tail = &node->contours;
        for (const Ring &ring : shape) {
            *tail = MakeContour(ring);
            tail = &(*tail)->next;
        }
        PolygonSetAppend(&set, node);
    }
    return set;
}

inline Ring Rect(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
inline Ring Reversed(Ring r) {
    return Ring(r.rbegin(), r.rend());
}

struct Summary {
    double area = 0; // mm², holes subtracted
    int outers = 0;
    int holes = 0;
    bool valid = true; // every polygon passes PolygonValid
    double perimeter = 0;
};

inline Summary Summarise(const PolygonSet *set) {
    Summary s;
    if (set == nullptr) return s;
    const PolygonSet *p = set;
    do {
        s.valid = s.valid && PolygonValid(p);
        for (const PLine *c = p->contours; c != nullptr; c = c->next) {
            s.area += c->DoubleArea() / 2;
            (c == p->contours ? s.outers : s.holes)++;
            const VNode *v = &c->head;
            do {
                double dx = double(v->next->point.x) - v->point.x;
                double dy = double(v->next->point.y) - v->point.y;
                s.perimeter += std::sqrt(dx * dx + dy * dy);
                v = v->next;
            } while (v != &c->head);
        }
        p = p->next;
    } while (p != set);
    return s;
}

// Runs the work on its own thread and gives up the whole test program when it does not end in
// time: a hanging walk must show as a failure, not as a stuck test run. A hanging walk spins, so
// the limit is on the processor time the worker has used: on a loaded machine the worker may wait
// long for the processor without being slow itself. A worker that blocks without spinning is
// caught by a far larger limit on the time that has passed.
inline void WithinTimeout(const std::string &name, const std::function<void()> &work) {
    constexpr double kCpuSeconds = 20.0;
    constexpr auto kPassed = std::chrono::minutes(10);
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    clockid_t cpuClock;
    const bool haveCpuClock = pthread_getcpuclockid(worker.native_handle(), &cpuClock) == 0;
    const auto start = std::chrono::steady_clock::now();
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        double used = 0.0;
        timespec t{};
        if (haveCpuClock && clock_gettime(cpuClock, &t) == 0) used = t.tv_sec + t.tv_nsec * 1e-9;
        const bool spun = haveCpuClock ? used > kCpuSeconds
                                       : std::chrono::steady_clock::now() - start >
                                             std::chrono::duration<double>(kCpuSeconds);
        if (spun || std::chrono::steady_clock::now() - start > kPassed) {
            std::fprintf(stderr, "case \"%s\" did not finish: the engine hangs\n", name.c_str());
            std::_Exit(1);
        }
    }
    worker.join();
    done.get();
}
