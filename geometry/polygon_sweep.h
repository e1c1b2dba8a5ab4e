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

namespace sweep_detail {
inline bool ByLeft(const SweepBox &p, const SweepBox &q) {
    return p.minX < q.minX || (p.minX == q.minX && p.index < q.index);
}
// Drops the boxes that end left of x and reports the overlaps of the rest with box.
template <class F>
void TestActive(std::vector<const SweepBox *> &active, const SweepBox &box, F &&report,
                bool boxFirst) {
    size_t i = 0;
    while (i < active.size()) {
        const SweepBox *other = active[i];
        if (other->maxX < box.minX) {
            active[i] = active.back();
            active.pop_back();
            continue;
        }
        if (other->minY <= box.maxY && box.minY <= other->maxY) {
            if (boxFirst)
                report(box.index, other->index);
            else
                report(other->index, box.index);
        }
        ++i;
    }
}
} // namespace sweep_detail

// report(i, j) for every box i of a and j of b that overlap.
template <class F> void SweepPairs(std::vector<SweepBox> &a, std::vector<SweepBox> &b, F &&report) {
    std::sort(a.begin(), a.end(), sweep_detail::ByLeft);
    std::sort(b.begin(), b.end(), sweep_detail::ByLeft);
    std::vector<const SweepBox *> activeA;
    std::vector<const SweepBox *> activeB;
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size()) {
        bool takeA = j >= b.size() || (i < a.size() && a[i].minX <= b[j].minX);
        if (takeA) {
            sweep_detail::TestActive(activeB, a[i], report, true);
            activeA.push_back(&a[i++]);
        } else {
            sweep_detail::TestActive(activeA, b[j], report, false);
            activeB.push_back(&b[j++]);
        }
    }
}

// report(i, j) for every pair of overlapping boxes of one list, each pair once.
template <class F> void SweepSelfPairs(std::vector<SweepBox> &boxes, F &&report) {
    std::sort(boxes.begin(), boxes.end(), sweep_detail::ByLeft);
    std::vector<const SweepBox *> active;
    for (const SweepBox &box : boxes) {
        sweep_detail::TestActive(active, box, report, false);
        active.push_back(&box);
    }
}
