// Vertices hashed by cells of the coincidence tolerance, to find the vertex that coincides with
// a point without walking a whole contour.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/polygon_intersect.h"
#include "geometry/polygon_set.h"

// The vertices of one contour hashed by cells of the coincidence tolerance, so that the vertex
// coinciding with a point is found without walking the contour: coinciding points lie in the
// same or a neighbouring cell.
class VertexGrid {
public:
    explicit VertexGrid(size_t expected) {
        size_t n = 64;
        while (n < 2 * expected)
            n <<= 1;
        // The table of the last grid of this thread serves again, without a new allocation.
        slots_.swap(Spare());
        slots_.assign(n, Slot{});
    }
    ~VertexGrid() {
        if (slots_.capacity() > Spare().capacity()) slots_.swap(Spare());
    }
    VertexGrid(const VertexGrid &) = delete;
    VertexGrid &operator=(const VertexGrid &) = delete;

    // The tag is the caller's: the intersection keeps there the edge a vertex belongs to.
    void Add(VNode *v, int tag = 0) {
        if (2 * (used_ + 1) > slots_.size()) Grow();
        Put({Cell(v->point.x), Cell(v->point.y), v, tag});
    }

    // The nearest vertex that coincides with the point, or null.
    VNode *Find(const PolyPoint &p) const {
        return Find(p, [](const VNode *) { return false; });
    }
    // The same, passing over the vertices for which skip holds.
    template <class F> VNode *Find(const PolyPoint &p, F &&skip, int *tag = nullptr) const {
        int64_t cx = Cell(p.x);
        int64_t cy = Cell(p.y);
        VNode *best = nullptr;
        double bestDistance = 0;
        size_t mask = slots_.size() - 1;
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                for (size_t i = Hash(cx + dx, cy + dy) & mask; slots_[i].v != nullptr;
                     i = (i + 1) & mask) {
                    const Slot &s = slots_[i];
                    if (s.cx != cx + dx || s.cy != cy + dy || !PointsCoincide(s.v->point, p) ||
                        skip(s.v))
                        continue;
                    double d = PolyDistance(s.v->point, p);
                    if (best == nullptr || d < bestDistance) {
                        best = s.v;
                        bestDistance = d;
                        if (tag != nullptr) *tag = s.tag;
                    }
                }
            }
        }
        return best;
    }

private:
    struct Slot {
        int64_t cx = 0;
        int64_t cy = 0;
        VNode *v = nullptr;
        int tag = 0;
    };

    // Clamped so that no coordinate can overflow the cell number; the Boolean operation refuses
    // such coordinates long before.
    static int64_t Cell(float c) {
        double cell = std::floor(double(c) / double(kPolyCoincide));
        if (std::isnan(cell)) cell = 0;
        return int64_t(std::clamp(cell, -1e15, 1e15));
    }
    static size_t Hash(int64_t cx, int64_t cy) {
        // Neighbouring cells must land far apart, or the probes of the linear table cluster.
        uint64_t h = uint64_t(cx) * 0x9E3779B97F4A7C15ull ^ uint64_t(cy);
        h ^= h >> 30;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 27;
        h *= 0x94D049BB133111EBull;
        return size_t(h ^ (h >> 31));
    }
    void Put(const Slot &slot) {
        size_t mask = slots_.size() - 1;
        size_t i = Hash(slot.cx, slot.cy) & mask;
        while (slots_[i].v != nullptr)
            i = (i + 1) & mask;
        slots_[i] = slot;
        ++used_;
    }
    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        used_ = 0;
        for (const Slot &s : old)
            if (s.v != nullptr) Put(s);
    }

    static std::vector<Slot> &Spare() {
        thread_local std::vector<Slot> spare;
        return spare;
    }

    std::vector<Slot> slots_;
    size_t used_ = 0;
};
