// The kerf offset of a chain of segments.
//
// Every segment of the chain has been shifted sideways by its kerf (line::Offset) before the
// chain comes here. The offset then runs four passes:
//  1. Neighbours are joined at the intersection of their lines. Where the kerf changes between
//     two segments (a pair of contours gets a kerf per section), both are cut at the bisector of
//     the unshifted corner and joined by a short connector. With corner loops, a sharp outer
//     corner gets both segments extended past the corner and a connector between them, so that
//     the wire leaves the corner sharp.
//  2. A segment whose direction turned by more than a right angle has been shifted past its own
//     length (a short segment inside a concave bend); it is removed, and its neighbours are
//     joined directly. The walk then looks at the predecessor again, which may have collapsed
//     in turn.
//  3. Neighbours are joined once more, since pass 2 moved ends.
//  4. Tiny segments (both coordinate differences at most 0.05 mm) are merged.
// Coordinates are millimetres in double precision. Intersections farther than 5000 mm from the
// origin are ignored: they come from nearly parallel neighbours and lie outside any machine.
// Every pass walks the chain once, removing or advancing at every step, so it ends on any input,
// NaN coordinates and zero-length segments included.
#include "geometry/chain.h"

#include <cmath>
#include <numbers>

#include "document/cut_element.h"
#include "geometry/machine_setup.h"
#include "platform/dos/math_error.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kFarAway = 5000.0f;      // mm
constexpr float kTiny = 0.05f;           // mm
constexpr double kBisectorLength = 10.0; // mm; only a direction, the length does not matter

// Direction with the almost -pi directions turned to +pi, as the segment shift does.
double ShiftAngle(dpoint v) {
    double a = Angle(v);
    if (a + kPi < 0.001) a = kPi;
    return a;
}

bool Near(dpoint p) {
    return std::fabs(float(p.x)) < kFarAway && std::fabs(float(p.y)) < kFarAway;
}

line *Successor(const LINE_CHAIN &chain, const line *segment, bool closed) {
    if (segment->Next()) return segment->Next();
    return closed ? chain.First() : nullptr;
}

// Puts segment between cur and its successor next. Between the last and the first segment of a
// closed chain it goes to the end, so that the chain keeps its start.
void InsertBetween(LINE_CHAIN &chain, line *segment, line &cur, line &next) {
    if (cur.Next() == &next)
        chain.AddBefore(segment, &next);
    else
        chain.Add(segment);
}

// An unshifted copy of a segment.
line Unshifted(const line &segment) {
    line copy(segment.start, segment.end, 0, nullptr);
    copy.Offset(-segment.offset);
    return copy;
}

// Kerf change between cur and next: both are cut where they cross the bisector of the unshifted
// corner, and a connector without source joins the two cuts. Returns the connector.
line *JoinKerfChange(LINE_CHAIN &chain, line &cur, line &next) {
    line s = Unshifted(cur);
    line t = Unshifted(next);
    double a1 = ShiftAngle(s.start - s.end);
    double a2 = ShiftAngle(t.end - t.start);
    double b = a1 - (a1 - a2) / 2.0;
    dpoint pb = s.end;
    dpoint q = pb + dpoint{kBisectorLength * std::cos(b), kBisectorLength * std::sin(b)};
    uint8_t f1 = 0, f2 = 0;
    dpoint x1 = IntersectLines(cur.start, cur.end, pb, q, &f1);
    dpoint x2 = IntersectLines(next.end, next.start, pb, q, &f2);
    // A segment running along the bisector (the contour turns straight back) has no cut: it
    // keeps its end and the connector bridges the gap.
    if (f1 && Near(x1)) cur.end = x1;
    if (f2 && Near(x2)) next.start = x2;
    line *n = new line(cur.end, next.start, 0, nullptr);
    n->Offset(0);
    InsertBetween(chain, n, cur, next);
    if (std::fabs(cur.offset) > std::fabs(next.offset)) {
        n->flags |= next.flags & LF_SYNC;
        next.flags &= uint16_t(~LF_SYNC);
    }
    return n;
}

// Extends cur and next past their corner when it is sharper than the shape's limit, and puts a
// connector between the two extended ends. Returns the connector, or null.
line *CornerLoop(LINE_CHAIN &chain, line &cur, line &next, const ChainShape &shape) {
    dpoint dA = cur.end - cur.start;
    dpoint dB = next.start - next.end;
    double lengths = Length(dA) * Length(dB);
    // Without length there is no corner to measure.
    if (!(lengths > 0)) return nullptr;
    double c = (dA.x * dB.x + dA.y * dB.y) / lengths;
    c = std::fmax(-1.0, std::fmin(1.0, c));
    double alpha = std::fabs(CheckedAcos(c));
    if (!(shape.cornerLoopAngle * kPi / 180.0 > alpha)) return nullptr;
    // The loop reaches past the corner, whatever side the kerf lies on.
    double e = shape.cornerLoopLength != 0 ? shape.cornerLoopLength : std::fabs(cur.offset);
    double e2 = shape.cornerLoopLength != 0 ? shape.cornerLoopLength : std::fabs(next.offset);
    double aA = ShiftAngle(dA), aB = ShiftAngle(dB);
    double lA = Length(dA) + e, lB = Length(dB) + e2;
    cur.end = cur.start + dpoint{lA * std::cos(aA), lA * std::sin(aA)};
    next.start = next.end + dpoint{lB * std::cos(aB), lB * std::sin(aB)};
    line *m = new line(cur.end, next.start, 0, nullptr);
    m->Offset(0);
    InsertBetween(chain, m, cur, next);
    return m;
}

bool PointLinked(const gpoint *p) {
    return p && p->link != 0;
}

} // namespace

void BuildChain(const P_LIST &contour, LINE_CHAIN &chain) {
    for (gpoint *p = contour.First(); p && p->Next(); p = p->Next()) {
        gpoint *q = p->Next();
        chain.Add(new line(p->x, p->y, q->x, q->y, p->flags, p));
    }
}

bool TinySegment(const line &segment) {
    float dx = float(segment.end.x) - float(segment.start.x);
    float dy = float(segment.end.y) - float(segment.start.y);
    return std::fabs(dx) <= kTiny && std::fabs(dy) <= kTiny;
}

void RemoveTinySegments(LINE_CHAIN &chain) {
    line *l = chain.First();
    while (l) {
        if (!TinySegment(*l)) {
            l = l->Next();
            continue;
        }
        // Take the following tiny segments into l while l stays tiny, so that a densely
        // digitised stretch becomes a few chords instead of a hole.
        bool merged = false;
        while (TinySegment(*l) && l->Next() && TinySegment(*l->Next())) {
            line *n = l->Next();
            l->end = n->end;
            l->flags |= n->flags & LF_SYNC;
            if (!PointLinked(l->source) && PointLinked(n->source)) l->source = n->source;
            chain.Remove(n);
            delete n;
            merged = true;
        }
        if (!TinySegment(*l)) {
            // The chord of several segments is no shifted copy of any of them: it keeps a source
            // only to carry a link value on.
            if (merged) {
                l->offset = 0;
                if (!PointLinked(l->source)) l->source = nullptr;
            }
            l = l->Next();
            continue;
        }
        line *next = l->Next();
        if (next) {
            next->flags |= l->flags & LF_SYNC;
            if (PointLinked(l->source)) next->source = l->source;
        } else if (l->Previous()) {
            l->Previous()->flags |= l->flags & LF_SYNC;
        }
        chain.Remove(l);
        delete l;
        l = next;
    }
}

uint8_t JoinSegments(line &a, line &b) {
    uint8_t f = 0;
    dpoint x = IntersectLines(a.start, a.end, b.start, b.end, &f);
    if (!f || !Near(x)) return 0;
    a.end = x;
    b.start = x;
    return f;
}

namespace {

// True when the segment's direction turned by more than a right angle since its last
// line::Offset.
bool Collapsed(const line &l) {
    float a = float(Angle(l.end - l.start));
    if (a + float(kPi) < 0.001f) a = float(kPi);
    return std::fabs(NormalizeAngle(l.angle - a)) > kPi / 2;
}

// One walk of RemoveCollapsedSegments; answers whether it removed a segment.
bool RemoveCollapsedOnce(LINE_CHAIN &chain, bool closed) {
    bool removed = false;
    line *l = chain.First();
    while (l) {
        if (!Collapsed(*l)) {
            l = l->Next();
            continue;
        }
        line *prev = l->Previous();
        gpoint *source = l->source;
        uint16_t sync = l->flags & LF_SYNC;
        chain.Remove(l);
        delete l;
        removed = true;
        if (!prev) {
            // The first segment went: the new first one takes its place, and on a closed chain
            // the last one closes up to it.
            line *first = chain.First();
            if (!first) return removed;
            if (PointLinked(source)) first->source = source;
            first->flags |= sync;
            if (closed && chain.Last() != first) JoinSegments(*chain.Last(), *first);
            l = first;
            continue;
        }
        line *nxt = Successor(chain, prev, closed);
        if (!nxt) {
            // The last segment of an open chain went: its synchronisation point moves back.
            prev->flags |= sync;
            return removed;
        }
        if (PointLinked(source)) nxt->source = source;
        nxt->flags |= sync;
        if (nxt != prev) JoinSegments(*prev, *nxt);
        l = prev;
    }
    return removed;
}

} // namespace

void RemoveCollapsedSegments(LINE_CHAIN &chain, bool closed) {
    RemoveCollapsedOnce(chain, closed);
    if (!closed) return;
    // On a closed chain the join behind the last segment moves the start of the first one,
    // which the walk had passed: the seam is looked at again until both its sides hold. Every
    // round removes a segment, so this ends.
    while (chain.First() && chain.First() != chain.Last()) {
        line *first = chain.First(), *last = chain.Last();
        if (Collapsed(*first)) {
            line *heir = first->Next();
            if (PointLinked(first->source)) heir->source = first->source;
            heir->flags |= first->flags & LF_SYNC;
            chain.Remove(first);
            delete first;
            if (heir != last) JoinSegments(*last, *heir);
        } else if (Collapsed(*last)) {
            line *prev = last->Previous();
            if (PointLinked(last->source)) first->source = last->source;
            first->flags |= last->flags & LF_SYNC;
            chain.Remove(last);
            delete last;
            if (prev != first) JoinSegments(*prev, *first);
        } else {
            break;
        }
    }
}

void RejoinChain(LINE_CHAIN &chain, bool closed) {
    for (line *cur = chain.First(); cur; cur = cur->Next()) {
        line *next = Successor(chain, cur, closed);
        if (!next || next == cur) break;
        JoinSegments(*cur, *next);
    }
}

int OffsetLineChain(LINE_CHAIN &chain, const ChainShape &shape) {
    line *first = chain.First();
    if (!first) return 1;
    first->flags &= uint16_t(~LF_SYNC);

    // Pass 1: joining.
    for (line *cur = first; cur;) {
        bool last = cur == chain.Last();
        line *next = Successor(chain, cur, shape.closed);
        if (!next || next == cur) break;
        if (cur->offset != 0 && cur->offset != next->offset) {
            JoinKerfChange(chain, *cur, *next);
        } else {
            uint8_t f = JoinSegments(*cur, *next);
            if (shape.cornerLoops && f == IL_CROSS) CornerLoop(chain, *cur, *next, shape);
        }
        if (last) break;
        cur = next;
    }

    // Pass 2: collapsed segments.
    RemoveCollapsedSegments(chain, shape.closed);

    // Pass 3: rejoining; corner loops stay as pass 1 made them.
    if (!shape.cornerLoops) RejoinChain(chain, shape.closed);

    // Pass 4: tiny segments.
    RemoveTinySegments(chain);
    return 1;
}

ChainShape ChainShapeOf(const Element &element, uint16_t mechanicsType) {
    ChainShape shape;
    shape.closed = element.IsClosed();
    shape.cornerLoops =
        mechanicsType == kCornerLoopMechanics && (element.cornerLoopOptions & 0x0001);
    if (const CutElement *cut = dynamic_cast<const CutElement *>(&element)) {
        shape.cornerLoopAngle = cut->cornerLoopAngle;
        shape.cornerLoopLength = cut->cornerLoopLength;
    }
    return shape;
}

int OffsetLineChain(LINE_CHAIN &chain, Element &element) {
    // Without a machine object there is no mechanics that runs loops.
    MachineSetup machine;
    CurrentMachineSetup(machine);
    return OffsetLineChain(chain, ChainShapeOf(element, machine.mechanicsType));
}
