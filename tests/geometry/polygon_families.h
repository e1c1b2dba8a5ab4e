// Families of polygon pairs shared by the polygon engine's oracle tests and its benchmark:
// concentric stars whose long edges all cross, and noisy circles that cross about every other
// vertex, either as drawn (features of the two nearly touching here and there) or kept in
// general position (every gap between features of the two at least a fixed distance).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "geometry/polygon_set.h"

namespace polygon_families {

using Ring = std::vector<std::pair<float, float>>;

struct RingPair {
    Ring a;
    Ring b;
};

// A star of n vertices (n / 2 spikes) around the origin, counter-clockwise, its tips at outer
// and its valleys at inner (mm), the first tip at the angle phase.
inline Ring Star(int n, double inner, double outer, double phase) {
    int spikes = std::max(3, n / 2);
    Ring ring;
    for (int i = 0; i < 2 * spikes; ++i) {
        double a = phase + i * std::numbers::pi / spikes;
        double r = i % 2 == 0 ? outer : inner;
        ring.push_back({float(r * std::cos(a)), float(r * std::sin(a))});
    }
    return ring;
}

// Two concentric stars of n vertices each, the second turned by half a spike: every edge of one
// crosses one edge of the other halfway, n crossings in all.
inline RingPair Stars(int n) {
    int spikes = std::max(3, n / 2);
    return {Star(n, 50, 100, 0), Star(n, 50, 100, std::numbers::pi / spikes)};
}

// Distance of point p from the segment a-b (mm).
inline double SegmentDistance(std::pair<float, float> p, std::pair<float, float> a,
                              std::pair<float, float> b) {
    double dx = double(b.first) - a.first;
    double dy = double(b.second) - a.second;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0
                   ? ((double(p.first) - a.first) * dx + (double(p.second) - a.second) * dy) / len2
                   : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.first + t * dx - p.first, a.second + t * dy - p.second);
}

// Appends the point where the segments a-b and c-d cross, if they do.
inline bool SegmentCrossing(std::pair<float, float> a, std::pair<float, float> b,
                            std::pair<float, float> c, std::pair<float, float> d,
                            std::vector<std::pair<float, float>> &out) {
    double rx = double(b.first) - a.first;
    double ry = double(b.second) - a.second;
    double sx = double(d.first) - c.first;
    double sy = double(d.second) - c.second;
    double det = rx * sy - ry * sx;
    if (det == 0) return false;
    double qx = double(c.first) - a.first;
    double qy = double(c.second) - a.second;
    double t = (qx * sy - qy * sx) / det;
    double u = (qx * ry - qy * rx) / det;
    if (t < 0 || t > 1 || u < 0 || u > 1) return false;
    out.push_back({float(a.first + t * rx), float(a.second + t * ry)});
    return true;
}

constexpr double kNoisyRadius = 100; // mm
constexpr double kNoisyNoise = 0.5;  // mm, largest departure from the radius either way

// Two circles of n vertices each around the origin, counter-clockwise, every vertex's radius off
// kNoisyRadius by a uniform amount up to kNoisyNoise; the second circle's vertices lie halfway
// between the first's in angle. Drawn from the seed alone. With gap > 0 every vertex of either
// lies at least gap from the other's outline (a vertex too near is drawn again until none is);
// a crossing then lies at least gap from every vertex and from every other crossing.
inline RingPair NoisyCircles(int n, unsigned seed, double gap = 0) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-kNoisyNoise, kNoisyNoise);
    std::vector<double> radius[2];
    for (std::vector<double> &r : radius) {
        r.resize(size_t(n));
        for (double &x : r)
            x = kNoisyRadius + noise(rng);
    }
    auto point = [n](const std::vector<double> &r, int side, int i) {
        double a = (i + 0.5 * side) * 2 * std::numbers::pi / n;
        size_t k = size_t((i % n + n) % n);
        return std::pair<float, float>{float(r[k] * std::cos(a)), float(r[k] * std::sin(a))};
    };
    // Vertex i of one circle lies between vertices i and i + 1 (first circle) or i - 1 and i
    // (second) of the other in angle: only edges of the other from a few vertices around there
    // can come near it or near its edges.
    using P = std::pair<float, float>;
    auto at = [&](int side, int i) { return point(radius[side], side, i); };
    // Whether the vertex i of the side and its two edges keep the gap from the other circle:
    // the vertex from the other's edges, the other's vertices from its edges, and the crossings
    // of its edges with the other's from each other.
    auto keepsGap = [&](int side, int i) {
        int other = 1 - side;
        int j = side == 0 ? i : i - 1;
        P p = at(side, i);
        std::vector<P> crossings;
        for (int k = j - 2; k <= j + 2; ++k) {
            P c = at(other, k);
            P d = at(other, k + 1);
            if (SegmentDistance(p, c, d) < gap) return false;
            for (int e = i - 1; e <= i; ++e) {
                P a = at(side, e);
                P b = at(side, e + 1);
                if (SegmentDistance(c, a, b) < gap) return false;
                SegmentCrossing(a, b, c, d, crossings);
            }
        }
        for (size_t u = 0; u < crossings.size(); ++u)
            for (size_t v = u + 1; v < crossings.size(); ++v)
                if (std::hypot(double(crossings[u].first) - crossings[v].first,
                               double(crossings[u].second) - crossings[v].second) < gap)
                    return false;
        return true;
    };
    // A vertex is drawn again until it keeps the gap; a few rounds over the whole pair settle
    // the vertices whose neighbours were drawn again after them.
    for (int round = 0; gap > 0 && round < 20; ++round) {
        bool redrawn = false;
        for (int i = 0; i < n; ++i) {
            for (int side = 0; side < 2; ++side) {
                for (int tries = 0; tries < 100 && !keepsGap(side, i); ++tries) {
                    radius[side][size_t(i)] = kNoisyRadius + noise(rng);
                    redrawn = true;
                }
            }
        }
        if (!redrawn) break;
    }
    RingPair pair;
    for (int i = 0; i < n; ++i) {
        pair.a.push_back(point(radius[0], 0, i));
        pair.b.push_back(point(radius[1], 1, i));
    }
    return pair;
}

// The places where the noisy circles of the pair come nearer each other than within: vertices
// of one near the other's outline, and crossings near each other.
inline int NearTouches(const RingPair &pair, double within) {
    const Ring *rings[2] = {&pair.a, &pair.b};
    const int n = int(pair.a.size());
    auto at = [&](int side, int i) { return (*rings[side])[size_t((i % n + n) % n)]; };
    int places = 0;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < n; ++i) {
            int j = side == 0 ? i : i - 1;
            for (int k = j - 2; k <= j + 2; ++k) {
                if (SegmentDistance(at(side, i), at(1 - side, k), at(1 - side, k + 1)) < within) {
                    ++places;
                    break;
                }
            }
        }
    }
    // Crossings of the first circle's edges, in order round the circle.
    std::vector<std::pair<float, float>> crossings;
    for (int i = 0; i < n; ++i)
        for (int k = i - 2; k <= i + 2; ++k)
            SegmentCrossing(at(0, i), at(0, i + 1), at(1, k), at(1, k + 1), crossings);
    for (size_t u = 0; u < crossings.size(); ++u)
        for (size_t v = u + 1; v < crossings.size() && v < u + 8; ++v)
            if (std::hypot(double(crossings[u].first) - crossings[v].first,
                           double(crossings[u].second) - crossings[v].second) < within)
                ++places;
    return places;
}

// Length of the contour's outline (mm).
inline double OutlineLength(const PLine &c) {
    double length = 0;
    const VNode *v = &c.head;
    do {
        length += std::hypot(double(v->next->point.x) - v->point.x,
                             double(v->next->point.y) - v->point.y);
        v = v->next;
    } while (v != &c.head);
    return length;
}

} // namespace polygon_families
