// Generated outlines for the geometry tests and benchmarks: convex, concave and airfoil-like.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "document/point.h"

namespace shapes {

struct Pt {
    double x, y;
};

// Closed outlines repeat their first point as the last one; all run counter-clockwise.
inline std::vector<Pt> Ellipse(int n, double a, double b, double cx = 0, double cy = 0) {
    std::vector<Pt> pts;
    for (int i = 0; i <= n; ++i) {
        double t = 2 * std::numbers::pi * (i % n) / n;
        pts.push_back({cx + a * std::cos(t), cy + b * std::sin(t)});
    }
    return pts;
}

// A flower: radius r0 + r1 cos(k t), concave between its petals.
inline std::vector<Pt> Flower(int n, double r0, double r1, int k) {
    std::vector<Pt> pts;
    for (int i = 0; i <= n; ++i) {
        double t = 2 * std::numbers::pi * (i % n) / n;
        double r = r0 + r1 * std::cos(k * t);
        pts.push_back({r * std::cos(t), r * std::sin(t)});
    }
    return pts;
}

// A star of k sharp points between radii r0 (inner) and r1 (outer).
inline std::vector<Pt> Star(int k, double r0, double r1) {
    std::vector<Pt> pts;
    for (int i = 0; i <= 2 * k; ++i) {
        double t = std::numbers::pi * (i % (2 * k)) / k;
        double r = i % 2 ? r0 : r1;
        pts.push_back({r * std::cos(t), r * std::sin(t)});
    }
    return pts;
}

// A cambered four-digit airfoil of the given chord with a closed trailing edge, digitised with
// n points per side, densely at the leading edge (cosine spacing). Runs from the trailing edge
// over the lower side to the leading edge and back over the upper side: counter-clockwise.
inline std::vector<Pt> Airfoil(int n, double chord, double camber = 0.04, double at = 0.4,
                               double thickness = 0.12) {
    auto yt = [&](double x) {
        return 5 * thickness *
               (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                0.1015 * x * x * x * x);
    };
    auto yc = [&](double x) {
        return x < at ? camber / (at * at) * (2 * at * x - x * x)
                      : camber / ((1 - at) * (1 - at)) * ((1 - 2 * at) + 2 * at * x - x * x);
    };
    std::vector<Pt> lower, upper;
    for (int i = 0; i <= n; ++i) {
        double x = 0.5 * (1 - std::cos(std::numbers::pi * i / n));
        lower.push_back({x * chord, (yc(x) - yt(x)) * chord});
        upper.push_back({x * chord, (yc(x) + yt(x)) * chord});
    }
    std::vector<Pt> pts;
    for (int i = n; i >= 0; --i)
        pts.push_back(lower[i]);
    for (int i = 1; i <= n; ++i)
        pts.push_back(upper[i]);
    pts.back() = pts.front(); // the trailing edge closes exactly
    return pts;
}

inline std::vector<Pt> Reversed(std::vector<Pt> pts) {
    return {pts.rbegin(), pts.rend()};
}

inline void Fill(P_LIST &list, const std::vector<Pt> &pts) {
    for (const Pt &p : pts)
        list.Add(new gpoint(float(p.x), float(p.y)));
}

} // namespace shapes
