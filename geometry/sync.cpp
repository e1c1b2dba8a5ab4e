// Synchronisation of two chains by proportional arc length.
//
// A section of chain A and the corresponding section of chain B are walked together. When the
// current segments cover the same share of what remains of their sections, both advance. The
// shares are compared through the ratios remaining length / segment length, which agree within
// 1e-5, relative to the ratio once it exceeds 1: early in a long section the ratios are large,
// and an absolute test would split every segment of a merely scaled copy (whose float lengths
// are proportional only to 1e-7) into a segment and a sliver. Otherwise the proportionally
// longer one is split where it reaches the share of the other, and the walk goes on with the
// rest of it. The remaining lengths come from suffix
// sums over the section's original segments, formed once from the end, so they carry no
// drift however long the section is, and a pair of last segments always matches.
// Every step advances at least one side past a segment, so the walk ends on any input; a step
// that cannot compare its ratios (NaN coordinates) ends the section's synchronisation, and the
// caller then finds different segment counts.
#include "geometry/sync.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "document/element.h"
#include "geometry/chain.h"

namespace {

constexpr double kSameRatio = 1e-5;

// Lengths of the segments after each one of a section: tail[i] = sum of |s_j| for j > i.
std::vector<double> Tails(line *start, line *end) {
    std::vector<double> lengths;
    for (line *l = start; l && l != end; l = l->Next())
        lengths.push_back(l->LengthOf());
    std::vector<double> tail(lengths.size() + 1, 0.0);
    for (size_t i = lengths.size(); i-- > 0;)
        tail[i] = tail[i + 1] + (i + 1 < lengths.size() ? lengths[i + 1] : 0.0);
    return tail;
}

// Splits segment at distance from its start; the rest becomes a new segment after it.
line *Split(LINE_CHAIN &chain, line *segment, double distance) {
    double len = segment->LengthOf();
    double t = len > 0 ? distance / len : 0;
    dpoint p = segment->start + dpoint{(segment->end.x - segment->start.x) * t,
                                       (segment->end.y - segment->start.y) * t};
    line *rest = new line(p, segment->end, 0, nullptr);
    chain.AddBefore(rest, segment->Next());
    segment->end = p;
    return rest;
}

int SyncCount(const LINE_CHAIN &chain) {
    int n = 0;
    for (line *l = chain.First(); l; l = l->Next())
        if (l->flags & LF_SYNC) ++n;
    return n;
}

// The first segment after start that carries the synchronisation bit (null at the end), and the
// number of segments passed on the way.
line *SectionEnd(line *start, int &passed) {
    passed = 0;
    line *l = start->Next();
    while (l && !(l->flags & LF_SYNC)) {
        ++passed;
        l = l->Next();
    }
    return l;
}

void ChainToPoints(const LINE_CHAIN &chain, P_LIST &list) {
    list.Destroy();
    for (line *l = chain.First(); l; l = l->Next()) {
        gpoint *p = new gpoint(float(l->start.x), float(l->start.y));
        p->flags = l->flags & PF_STOP;
        list.Add(p);
    }
    if (line *last = chain.Last()) list.Add(new gpoint(float(last->end.x), float(last->end.y)));
}

} // namespace

void SyncLineChains(LINE_CHAIN &a, LINE_CHAIN &b, line *startA, line *endA, line *startB,
                    line *endB) {
    std::vector<double> tailA = Tails(startA, endA);
    std::vector<double> tailB = Tails(startB, endB);
    size_t iA = 0, iB = 0; // the original segment that curA and curB are (a rest of)
    line *curA = startA, *curB = startB;
    while (curA && curA != endA && curB && curB != endB) {
        double lenA = curA->LengthOf(), lenB = curB->LengthOf();
        double la = lenA + tailA[iA], lb = lenB + tailB[iB];
        bool lastA = curA->Next() == endA, lastB = curB->Next() == endB;
        double rA = la / lenA, rB = lb / lenB;
        // A last segment covers all that remains of its section, so it matches only the other
        // side's last segment; the other side is split instead. In exact arithmetic this is what
        // the ratios say; with rounding it keeps slivers from being left over.
        bool splitA, splitB;
        if (lastA || lastB) {
            splitA = !lastB;
            splitB = !lastA;
        } else if (std::fabs(rA - rB) < kSameRatio * std::fmax(1.0, std::fmin(rA, rB))) {
            splitA = splitB = false;
        } else if (rA < rB) {
            splitA = true;
            splitB = false;
        } else if (rA > rB) {
            splitA = false;
            splitB = true;
        } else {
            return; // ratios that do not compare
        }
        if (!splitA && !splitB) {
            curA = curA->Next();
            curB = curB->Next();
            ++iA;
            ++iB;
        } else if (splitA) {
            curA = Split(a, curA, lenB * la / lb);
            curB = curB->Next();
            ++iB;
        } else {
            curB = Split(b, curB, lenA * lb / la);
            curA = curA->Next();
            ++iA;
        }
    }
}

void SyncSections(LINE_CHAIN &a, LINE_CHAIN &b) {
    if (!a.First() || !b.First()) return;
    RemoveTinySegments(a);
    RemoveTinySegments(b);
    if (!a.First() || !b.First()) return;
    if (SyncCount(a) != SyncCount(b)) return;
    line *startA = a.First(), *startB = b.First();
    for (;;) {
        int nA = 0, nB = 0;
        line *endA = SectionEnd(startA, nA);
        line *endB = SectionEnd(startB, nB);
        if (nA != 0 || nB != 0) SyncLineChains(a, b, startA, endA, startB, endB);
        if (!endA || !endB) break;
        startA = endA;
        startB = endB;
    }
}

void SyncContourPair(P_LIST &a, P_LIST &b) {
    if (a.Count() == b.Count()) return;
    LINE_CHAIN chainA, chainB;
    BuildChain(a, chainA);
    BuildChain(b, chainB);
    if (!chainA.First() || !chainB.First()) return;
    SyncSections(chainA, chainB);
    if (chainA.Count() != chainB.Count()) return;
    ChainToPoints(chainA, a);
    ChainToPoints(chainB, b);
}

void WriteChainToPath(P_LIST &path, LINE_CHAIN &chain, const P_LIST &contour, bool closed) {
    std::unordered_map<const gpoint *, int> index;
    index.reserve(size_t(contour.Count()));
    int i = 0;
    for (const gpoint *p = contour.First(); p; p = p->Next())
        index.emplace(p, i++);
    auto link = [&index](const gpoint *p) {
        auto it = index.find(p);
        return it == index.end() ? 0u : PointLinkFromIndex(it->second);
    };
    uint32_t lastLink = PointLinkFromIndex(contour.Count() - 1);

    path.Destroy();
    for (line *l = chain.First(); l; l = l->Next()) {
        l->flags |= LF_KERF;
        gpoint *p = new gpoint(float(l->start.x), float(l->start.y));
        p->flags = l->flags;
        p->link = link(l->source);
        path.Add(p);
    }
    gpoint *end = nullptr;
    if (closed && path.First()) {
        end = new gpoint(path.First()->x, path.First()->y);
    } else if (!closed && chain.Last()) {
        end = new gpoint(float(chain.Last()->end.x), float(chain.Last()->end.y));
    }
    if (end) {
        end->flags = PF_KERF;
        end->link = lastLink;
        path.Add(end);
    }
}

void WriteChainToContour(Element &element, LINE_CHAIN &chain) {
    WriteChainToPath(element.kerfPath, chain, element.contour, element.IsClosed());
}
