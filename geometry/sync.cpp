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

// Turns the lengths of a section's segments into tail[i] = sum of |s_j| for j > i, in place from
// the end, with a 0 behind the last.
void SuffixSums(std::vector<double> &tail) {
    tail.push_back(0.0);
    double sum = 0.0;
    for (size_t i = tail.size() - 1; i-- > 0;) {
        double length = tail[i];
        tail[i] = sum;
        sum += length;
    }
}

std::vector<double> Tails(line *start, line *end) {
    std::vector<double> tail;
    for (line *l = start; l && l != end; l = l->Next())
        tail.push_back(l->LengthOf());
    SuffixSums(tail);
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

// The first segment after start that carries the synchronisation bit (null at the end); tail
// receives the tails of the section from start to there, and the result of the walk is the
// number of segments passed on the way.
line *SectionEnd(line *start, std::vector<double> &tail, int &passed) {
    tail.clear();
    tail.push_back(start->LengthOf());
    line *l = start->Next();
    while (l && !(l->flags & LF_SYNC)) {
        tail.push_back(l->LengthOf());
        l = l->Next();
    }
    passed = int(tail.size()) - 1;
    SuffixSums(tail);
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

namespace {

void SyncWithTails(LINE_CHAIN &a, LINE_CHAIN &b, line *startA, line *endA, line *startB, line *endB,
                   const std::vector<double> &tailA, const std::vector<double> &tailB) {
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

} // namespace

void SyncLineChains(LINE_CHAIN &a, LINE_CHAIN &b, line *startA, line *endA, line *startB,
                    line *endB) {
    SyncWithTails(a, b, startA, endA, startB, endB, Tails(startA, endA), Tails(startB, endB));
}

void SyncSections(LINE_CHAIN &a, LINE_CHAIN &b) {
    if (!a.First() || !b.First()) return;
    RemoveTinySegments(a);
    RemoveTinySegments(b);
    if (!a.First() || !b.First()) return;
    if (SyncCount(a) != SyncCount(b)) return;
    line *startA = a.First(), *startB = b.First();
    std::vector<double> tailA, tailB;
    for (;;) {
        int nA = 0, nB = 0;
        line *endA = SectionEnd(startA, tailA, nA);
        line *endB = SectionEnd(startB, tailB, nB);
        if (nA != 0 || nB != 0) SyncWithTails(a, b, startA, endA, startB, endB, tailA, tailB);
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

namespace {

// Contour indices of the segments' sources. The sources follow the contour's order almost
// everywhere, so a cursor that walks on from the last one found meets most of them within a few
// steps; the others are looked up in a table of all contour points, made when first needed.
class SourceIndex {
public:
    explicit SourceIndex(const P_LIST &contour) : contour(contour), cursor(contour.First()) {}

    // The link value of a source: 1 + its index in the contour, 0 for none or a stranger.
    uint32_t Link(const gpoint *p) {
        if (!p) return 0;
        const gpoint *c = cursor;
        int i = cursorIndex;
        for (int step = 0; c && step < kSteps; ++step, c = c->Next(), ++i)
            if (c == p) return Found(c, i);
        if (!tableMade) {
            table.reserve(size_t(contour.Count()));
            int k = 0;
            for (const gpoint *q = contour.First(); q; q = q->Next())
                table.emplace(q, k++);
            tableMade = true;
        }
        auto it = table.find(p);
        return it == table.end() ? 0u : Found(p, it->second);
    }

private:
    static constexpr int kSteps = 4;
    uint32_t Found(const gpoint *p, int index) {
        cursor = p;
        cursorIndex = index;
        return PointLinkFromIndex(index);
    }

    const P_LIST &contour;
    const gpoint *cursor;
    int cursorIndex = 0;
    bool tableMade = false;
    std::unordered_map<const gpoint *, int> table;
};

} // namespace

void WriteChainToPath(P_LIST &path, LINE_CHAIN &chain, const P_LIST &contour, bool closed) {
    SourceIndex sources(contour);
    uint32_t lastLink = PointLinkFromIndex(contour.Count() - 1);

    path.Destroy();
    for (line *l = chain.First(); l; l = l->Next()) {
        l->flags |= LF_KERF;
        gpoint *p = new gpoint(float(l->start.x), float(l->start.y));
        p->flags = l->flags;
        p->link = sources.Link(l->source);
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
