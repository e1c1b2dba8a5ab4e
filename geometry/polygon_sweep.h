// Candidate pairs of contour edges by a sweep over their boxes along x.
//
// The boxes are sorted by their left side; a box enters the active list of its side when the
// sweep reaches it and leaves once the sweep passes its right side. Every new box is tested
// against the active boxes of the other side (or of its own side for the self test) for overlap
// in y. Pairs whose boxes overlap or touch are reported; callers widen the boxes by their
// tolerance first. For contours whose edges are short against the drawing this costs
// n log n plus the pairs reported instead of n squared.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "geometry/polygon_set.h"

struct SweepBox {
    float minX;
    float maxX;
    float minY;
    float maxY;
    int index; // edge number of the caller
};

// Box of the edge from v to v.next, widened by margin on every side.
inline SweepBox SweepEdgeBox(const VNode *v, int index, float margin) {
    const PolyPoint &a = v->point;
    const PolyPoint &b = v->next->point;
    return {std::min(a.x, b.x) - margin, std::max(a.x, b.x) + margin, std::min(a.y, b.y) - margin,
            std::max(a.y, b.y) + margin, index};
}

// Working storage of one place in the engine that keeps its capacity from call to call, so that
// the engine's fixed cost per call is not spent on allocation; each thread has its own. The
// place names itself by its tag and must not be entered again while it holds the storage.
template <class T, int Tag> std::vector<T> &Scratch(bool clear = true) {
    thread_local std::vector<T> storage;
    if (clear) storage.clear();
    return storage;
}

// The tags of the engine's scratch storage.
enum ScratchTag : int {
    kScratchActiveA,
    kScratchActiveB,
    kScratchSelfActive,
    kScratchHits,
    kScratchNear,
    kScratchFound,
    kScratchOrder,
    kScratchWalkOrder,
    kScratchWalkMarked,
    kScratchWalkStack,
    kScratchRuns,
    kScratchMerged,
    kScratchMergeBuffer,
    kScratchContourEdges,
    kScratchLoops,
    kScratchSortKeys,
    kScratchEdgeStarts,
    kScratchRadix,
};

namespace sweep_detail {
// A lambda, so that the sort inlines it.
inline constexpr auto ByLeft = [](const SweepBox &p, const SweepBox &q) {
    return p.minX < q.minX || (p.minX == q.minX && p.index < q.index);
};
// Sorts the keys by their high 32 bits, stably, in four passes of eight bits: keys of equal
// high halves keep their order.
inline void RadixSortHigh(std::vector<uint64_t> &keys) {
    std::vector<uint64_t> &other = Scratch<uint64_t, kScratchRadix>();
    other.resize(keys.size());
    for (int shift = 32; shift < 64; shift += 8) {
        size_t count[257] = {};
        for (uint64_t key : keys)
            ++count[((key >> shift) & 0xFF) + 1];
        for (size_t b = 1; b < 257; ++b)
            count[b] += count[b - 1];
        for (uint64_t key : keys)
            other[count[(key >> shift) & 0xFF]++] = key;
        keys.swap(other);
    }
}

// Sorts by left side. The edges of a contour come in long runs of rising or falling x, so the
// runs are found, the falling ones reversed, and the runs merged pairwise: linear time for an
// airfoil, n log n at worst.
inline void SortByLeft(std::vector<SweepBox> &boxes) {
    std::vector<size_t> &runs = Scratch<size_t, kScratchRuns>();
    runs.push_back(0);
    size_t n = boxes.size();
    size_t i = 0;
    while (i < n) {
        size_t j = i + 1;
        if (j < n && ByLeft(boxes[j], boxes[i])) {
            while (j < n && ByLeft(boxes[j], boxes[j - 1]))
                ++j;
            std::reverse(boxes.begin() + std::ptrdiff_t(i), boxes.begin() + std::ptrdiff_t(j));
        } else {
            while (j < n && !ByLeft(boxes[j], boxes[j - 1]))
                ++j;
        }
        runs.push_back(j);
        i = j;
    }
    if (runs.size() > 64) {
        // Short runs everywhere: a plain sort does better than many merges. It sorts keys of
        // eight bytes, the left side made an unsigned number of the same order in the high half
        // and the position in the low half, and then moves the boxes once.
        std::vector<uint64_t> &keys = Scratch<uint64_t, kScratchSortKeys>();
        keys.reserve(n);
        for (size_t k = 0; k < n; ++k) {
            uint32_t bits = std::bit_cast<uint32_t>(boxes[k].minX);
            bits = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
            keys.push_back(uint64_t(bits) << 32 | uint64_t(k));
        }
        RadixSortHigh(keys);
        std::vector<SweepBox> &sorted = Scratch<SweepBox, kScratchMergeBuffer>();
        sorted.reserve(n);
        for (uint64_t key : keys)
            sorted.push_back(boxes[size_t(key & 0xFFFFFFFFu)]);
        boxes.swap(sorted);
        return;
    }
    // Pairs of runs are merged into a buffer that then takes the place of the boxes.
    std::vector<size_t> &merged = Scratch<size_t, kScratchMerged>();
    // Every element of the buffer is written before it is read: what it held stays.
    std::vector<SweepBox> &buffer = Scratch<SweepBox, kScratchMergeBuffer>(false);
    while (runs.size() > 2) {
        merged.clear();
        merged.push_back(0);
        buffer.resize(n);
        size_t k = 2;
        for (; k < runs.size(); k += 2) {
            std::merge(boxes.begin() + std::ptrdiff_t(runs[k - 2]),
                       boxes.begin() + std::ptrdiff_t(runs[k - 1]),
                       boxes.begin() + std::ptrdiff_t(runs[k - 1]),
                       boxes.begin() + std::ptrdiff_t(runs[k]),
                       buffer.begin() + std::ptrdiff_t(runs[k - 2]), ByLeft);
            merged.push_back(runs[k]);
        }
        if (runs.size() % 2 == 0) {
            // An odd run at the end is carried over as it is.
            std::copy(boxes.begin() + std::ptrdiff_t(runs[runs.size() - 2]), boxes.end(),
                      buffer.begin() + std::ptrdiff_t(runs[runs.size() - 2]));
            merged.push_back(runs.back());
        }
        boxes.swap(buffer);
        runs.swap(merged);
    }
}

// A box in an active list: what the scan of the list reads, held by value so that the scan runs
// through one block of memory.
struct ActiveBox {
    float maxX;
    float minY;
    float maxY;
    int index;
};

inline ActiveBox Active(const SweepBox &box) {
    return {box.maxX, box.minY, box.maxY, box.index};
}

// Drops the boxes that end left of x and reports the overlaps of the rest with box.
template <class F>
void TestActive(std::vector<ActiveBox> &active, const SweepBox &box, F &&report, bool boxFirst) {
    // The list is read through locals: the report cannot reach it.
    ActiveBox *list = active.data();
    size_t n = active.size();
    size_t i = 0;
    const float minX = box.minX;
    const float minY = box.minY;
    const float maxY = box.maxY;
    while (i < n) {
        const ActiveBox &other = list[i];
        if (other.maxX < minX) {
            list[i] = list[--n];
            continue;
        }
        if (other.minY <= maxY && minY <= other.maxY) {
            if (boxFirst)
                report(box.index, other.index);
            else
                report(other.index, box.index);
        }
        ++i;
    }
    active.resize(n);
}
} // namespace sweep_detail

// What the test of whether two edges lie far apart reads of an edge, kept beside its box so that
// the test does not go to the vertices: the ends, the unit normal and the offset of its line,
// and the parts of the margin of the test that come from it (see SegmentsFarApart).
struct EdgeLine {
    float ax, ay, bx, by; // the ends
    double nx, ny;        // unit normal of the line, zero for an edge of no length
    double offset;        // the normal times the first end
    double margin;        // tolerance and rounding of this edge as the line
    double spread;        // |dx| + |dy| of this edge as the other one
};

// The edges of one contour in ring order from head, edge k starting at the k-th vertex, and
// their boxes sorted by left side. One list serves both the self test of the contour and its
// intersection with the contours of the other set, as long as no vertex is inserted.
struct ContourEdges {
    std::vector<VNode *> edges;
    std::vector<SweepBox> boxes; // sorted by left side
    std::vector<EdgeLine> lines; // edge k's line, in edge order
    bool current = false;        // built from the contour as it is now
    // Known to have no two edges that are not neighbours within twice the coincidence tolerance
    // of each other (the self test found none), so that no point of an edge coincides with a
    // vertex other than the edge's ends.
    bool apart = false;
};

// report(i, j) for every box i of a and j of b that overlap; both lists sorted by left side.
template <class F>
void SweepSortedPairs(const std::vector<SweepBox> &a, const std::vector<SweepBox> &b, F &&report) {
    std::vector<sweep_detail::ActiveBox> &activeA =
        Scratch<sweep_detail::ActiveBox, kScratchActiveA>();
    std::vector<sweep_detail::ActiveBox> &activeB =
        Scratch<sweep_detail::ActiveBox, kScratchActiveB>();
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size()) {
        bool takeA = j >= b.size() || (i < a.size() && a[i].minX <= b[j].minX);
        if (takeA) {
            sweep_detail::TestActive(activeB, a[i], report, true);
            activeA.push_back(sweep_detail::Active(a[i++]));
        } else {
            sweep_detail::TestActive(activeA, b[j], report, false);
            activeB.push_back(sweep_detail::Active(b[j++]));
        }
    }
}

// report(i, j) for every pair of overlapping boxes of one list sorted by left side, each pair
// once.
template <class F> void SweepSortedSelfPairs(const std::vector<SweepBox> &boxes, F &&report) {
    std::vector<sweep_detail::ActiveBox> &active =
        Scratch<sweep_detail::ActiveBox, kScratchSelfActive>();
    for (const SweepBox &box : boxes) {
        sweep_detail::TestActive(active, box, report, false);
        active.push_back(sweep_detail::Active(box));
    }
}
