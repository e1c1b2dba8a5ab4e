// Growth counters: one benchmark times an operation at every size itself, in one run, and
// reports the time per point at each size ("us_per_point_<size>") and "growth", the largest
// per-point time over the smallest. A linear operation keeps growth near 1.
//
// Every size is timed in rounds that each handle about the same number of points, and the best
// round counts, so that a busy machine disturbs the ratio less.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace growth {

inline const std::vector<int> kSizes = {1000, 3000, 10000, 30000, 100000, 300000};

inline std::string Label(int n) {
    return n % 1000 == 0 ? std::to_string(n / 1000) + "k" : std::to_string(n);
}

struct Point {
    double x, y;
};

// A closed wavy ring of n points (the first repeated last) whose waves are the same at every
// size: 160 points to a wave of 10 mm length and 2 mm amplitude, the ring as large as the waves
// need. Every segment is longer than the tiny segments that the offset merges, so the work
// grows with n; at 300,000 points the ring stays within 3 m of the origin.
inline std::vector<Point> WaveRing(int n, double amplitude = 2.0) {
    constexpr int kPointsPerWave = 160;
    constexpr double kWaveLength = 10.0; // mm
    int waves = std::max(3, n / kPointsPerWave);
    double radius = waves * kWaveLength / (2 * std::numbers::pi);
    std::vector<Point> pts;
    for (int i = 0; i < n - 1; ++i) {
        double a = 2 * std::numbers::pi * i / (n - 1);
        double r = radius + amplitude * std::sin(waves * a);
        // Clockwise, as the contours of the other benchmarks run.
        pts.push_back({r * std::cos(a), -r * std::sin(a)});
    }
    pts.push_back(pts.front());
    return pts;
}

// Runs the growth measurement: setup(n) prepares the input of size n and returns the operation.
inline void Measure(benchmark::State &state, const std::function<std::function<void()>(int)> &setup,
                    const std::vector<int> &sizes = kSizes) {
    using Clock = std::chrono::steady_clock;
    constexpr long kPointsPerRound = 300000;
    constexpr int kRounds = 3;
    for (auto _ : state) {
        double lowest = 0, highest = 0;
        for (int n : sizes) {
            std::function<void()> run = setup(n);
            run(); // warm-up
            long reps = std::max(1L, kPointsPerRound / n);
            double best = 0;
            for (int round = 0; round < kRounds; ++round) {
                Clock::time_point t0 = Clock::now();
                for (long r = 0; r < reps; ++r)
                    run();
                double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
                double perPoint = us / double(reps * n);
                if (round == 0 || perPoint < best) best = perPoint;
            }
            state.counters["us_per_point_" + Label(n)] = best;
            lowest = lowest == 0 ? best : std::min(lowest, best);
            highest = std::max(highest, best);
        }
        state.counters["growth"] = lowest > 0 ? highest / lowest : 0.0;
    }
}

} // namespace growth
