// The contour offset tool.
//
// The contour becomes a chain of segments; the segments of the stretch are shifted, the others
// keep their place. Where a shifted run begins or ends, its first (last) segment is joined to
// the untouched neighbour when their lines meet close by (nearer than twice the shift from the
// neighbour's end); otherwise a connecting segment bridges the step. Then the whole chain is
// joined, collapsed and tiny segments are dropped as in the kerf offset, and the chain is
// written back as the contour. Every contour point's own link value is carried along with the
// segment that starts at it, so links of inner contours survive the edit.
#include "geometry/contour_offset.h"

#include <cmath>

#include "document/element.h"
#include "geometry/chain.h"
#include "geometry/line.h"

namespace {

constexpr float kFarAway = 5000.0f; // mm

bool Near(dpoint p) {
    return std::fabs(float(p.x)) < kFarAway && std::fabs(float(p.y)) < kFarAway;
}

// True when segment and the last segment of the chain meet close to the latter's end.
bool JoinsNear(const line &segment, const line &last, float distance) {
    uint8_t f = 0;
    dpoint s = IntersectLinesExtended(segment.start, segment.end, last.start, last.end, &f);
    return f != 0 && std::fabs(2.0 * distance) > Length(s - last.end);
}

void AppendConnector(LINE_CHAIN &chain, const line &segment, uint16_t flags) {
    line *c = new line(chain.Last()->end, segment.start, flags, nullptr);
    c->Offset(0);
    chain.Add(c);
}

} // namespace

void OffsetContour(P_LIST &contour, bool closed, float distance, int16_t from, int16_t to) {
    bool ordinal = from != 0 && to != 0;
    if (!ordinal && contour.First() && (contour.First()->flags & kOffsetMark))
        contour.Last()->flags |= kOffsetMark;

    LINE_CHAIN chain;
    int sync = 0;
    bool active = false, inRun = false;
    for (gpoint *p = contour.First(); p && p->Next(); p = p->Next()) {
        gpoint *q = p->Next();
        line *segment = new line(p->x, p->y, q->x, q->y, uint16_t(p->flags & ~kOffsetMark), p);
        if (ordinal) {
            if (p->flags & PF_SYNC) {
                ++sync;
                active = from <= sync && sync < to;
            } else if (sync == to) {
                active = false;
            }
        } else {
            active = (p->flags & kOffsetMark) && (q->flags & kOffsetMark);
        }
        if (active) {
            segment->Offset(distance);
            if (!ordinal) segment->flags |= kOffsetMark;
            if (!inRun && chain.Last() && !JoinsNear(*segment, *chain.Last(), distance))
                AppendConnector(chain, *segment, 0);
            inRun = true;
        } else {
            segment->Offset(0);
            if (inRun) {
                if (!JoinsNear(*segment, *chain.Last(), distance)) {
                    AppendConnector(chain, *segment, ordinal ? 0 : kOffsetMark);
                } else if (!ordinal) {
                    segment->flags |= kOffsetMark;
                }
            }
            inRun = false;
        }
        chain.Add(segment);
    }

    // Join every segment with its successor where their lines meet.
    for (line *cur = chain.First(); cur; cur = cur->Next()) {
        line *next = cur->Next() ? cur->Next() : (closed ? chain.First() : nullptr);
        if (!next || next == cur) break;
        uint8_t f = 0;
        dpoint s = IntersectLinesExtended(cur->start, cur->end, next->start, next->end, &f);
        if (f && Near(s)) {
            cur->end = s;
            next->start = s;
        }
    }
    RemoveCollapsedSegments(chain, closed);
    RejoinChain(chain, closed);
    RemoveTinySegments(chain);

    // The sources point into the old contour: the new points are made before it goes.
    P_LIST points;
    for (line *l = chain.First(); l; l = l->Next()) {
        gpoint *p = new gpoint(float(l->start.x), float(l->start.y));
        p->flags = l->flags;
        p->link = l->source ? l->source->link : 0;
        points.Add(p);
    }
    if (closed && points.First()) {
        points.Add(new gpoint(points.First()->x, points.First()->y));
    } else if (!closed && chain.Last()) {
        points.Add(new gpoint(float(chain.Last()->end.x), float(chain.Last()->end.y)));
    }
    contour.Destroy();
    while (gpoint *p = points.First()) {
        points.Remove(p);
        contour.Add(p);
    }
}

void OffsetContour(Element &element, float distance, int16_t from, int16_t to) {
    OffsetContour(element.contour, element.IsClosed(), distance, from, to);
    element.flags |= OF_CHANGED;
    element.RecalcBox();
}
