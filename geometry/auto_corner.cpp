// Automatic corner and synchronisation points.
#include "geometry/auto_corner.h"

#include <cmath>
#include <numbers>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/selection.h"
#include "document/settings.h"
#include "geometry/contour_check.h"

namespace {

// Both differences are taken in double. Two points at the same place give direction 0, like a
// segment to the right.
double Direction(const gpoint &from, const gpoint &to) {
    return DirectionDegrees(double(to.x) - from.x, double(to.y) - from.y);
}

double Length(const gpoint &from, const gpoint &to) {
    return std::hypot(double(to.x) - from.x, double(to.y) - from.y);
}

// The mark is meaningful only after MarkRelevantPoints has run on the element; every walk below
// relies on that order.
bool Relevant(const gpoint *p) {
    return p->flags & PF_CORNER_WORK;
}

// The next relevant point; past the end of a closed contour the walk goes on after its first
// point, which the last point repeats.
gpoint *NextWrapping(Element *e, gpoint *p) {
    // Wrapping starts behind the first point, because returning the first point itself would give
    // a segment of no length after the closing point.
    gpoint *next = NextRelevantPoint(e, p);
    if (!next && e->IsClosed()) next = NextRelevantPoint(e, e->contour.First());
    return next;
}

int IndexOf(const P_LIST &list, const gpoint *p) {
    return list.Index(p);
}

int SyncCount(const P_LIST &list) {
    int n = 0;
    for (gpoint *p = list.First(); p; p = p->Next())
        n += (p->flags & PF_SYNC) != 0;
    return n;
}

bool Passes(Element *e, bool selectedOnly) {
    return !selectedOnly || selection.Find(e);
}

} // namespace

double DirectionDegrees(double dx, double dy) {
    // atan2 answers from -180 to 180, so the lower half is shifted up: the vector (0, -1) gives
    // -90 and becomes 270.
    double a = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (a < 0) a += 360.0;
    return std::isfinite(a) ? a : 0.0;
}

// Expects directions from 0 to 360. The shorter way round counts: 350 and 10 differ by 340, which
// makes a turn of 20.
double TurnDegrees(double a, double b) {
    double d = std::fabs(a - b);
    return d > 180.0 ? 360.0 - d : d;
}

// Dropped points leave k where it is, so small turns of a gentle arc add up. With equal segments
// at 0, 0.6, 1.2 and 1.8 degrees and a minimum of 1, the first two joints turn by 0.6 and 0.9 and
// are dropped; the third compares the chord at 0.6 with 1.8 and is kept.
void MarkRelevantPoints(Element *e, float minimumTurn) {
    for (gpoint *p = e->contour.First(); p; p = p->Next())
        p->flags |= PF_CORNER_WORK;
    gpoint *k = e->contour.First();
    if (!k) return;
    gpoint *second = k->Next();
    for (gpoint *p = second; p; p = p->Next()) {
        gpoint *q = p->Next();
        if (!q) {
            if (!e->IsClosed()) break;
            q = second; // the closing point turns onto the first segment
        }
        double d = TurnDegrees(Direction(*k, *p), Direction(*p, *q));
        if (d >= minimumTurn)
            k = p;
        else
            p->flags &= uint16_t(~PF_CORNER_WORK);
    }
}

gpoint *NextRelevantPoint(Element *e, gpoint *point) {
    gpoint *p = point ? point->Next() : e->contour.First();
    while (p && !Relevant(p))
        p = p->Next();
    return p;
}

// Needs the marks of MarkRelevantPoints. Earlier PF_SELECTED marks on the points are cleared
// first, so the result depends on this run alone.
int MarkCornerPoints(Element *e, float angleLimit, float bendLimit, float bendLength) {
    for (gpoint *p = e->contour.First(); p; p = p->Next())
        p->flags &= uint16_t(~PF_SELECTED);
    int count = 0;

    // Sharp corners.
    for (gpoint *p0 = NextRelevantPoint(e, nullptr); p0;) {
        gpoint *p1 = NextRelevantPoint(e, p0);
        if (!p1) break;
        gpoint *p2 = NextWrapping(e, p1);
        // At the last point of an open contour there is no way out to compare, so its ends never
        // count as sharp corners. On a closed contour the corner at the seam is marked on the
        // later point, not on the first.
        if (!p2) break;
        if (TurnDegrees(Direction(*p0, *p1), Direction(*p1, *p2)) > angleLimit) {
            p1->flags |= PF_SELECTED;
            ++count;
        }
        p0 = p1;
    }

    // Gradual bends: from each point that is no corner yet, walk on while the way is shorter
    // than the bend length; a bend is found where the direction has turned by more than the bend
    // limit against the way into the point, and it ends where the turn stops growing. The walk
    // goes round a closed contour at most once.
    const int points = e->contour.Count();
    // k supplies the way into p. On an empty contour both are null and the loop does not start.
    gpoint *k = NextRelevantPoint(e, nullptr);
    for (gpoint *p = NextRelevantPoint(e, k); p;) {
        gpoint *stand = p;
        if (!(p->flags & PF_SELECTED)) {
            // Alpha stays fixed during the walk. With segments at 10, 20, 30 and 30 degrees to it
            // and a limit of 25, the third segment finds the bend and the fourth ends it; p and
            // the start of the fourth segment are marked, and the outer walk resumes from that
            // segment's end.
            double alpha = Direction(*k, *p);
            gpoint *s = p, *lastStart = nullptr, *lastEnd = nullptr;
            double length = 0, largest = 0;
            bool found = false;
            // The length is tested before a segment is added, so the one that crosses the limit
            // still counts: with a bend length of 5, segments of 3 and 4 are both examined.
            for (int steps = 0; length < bendLength && steps < points; ++steps) {
                gpoint *t = e->IsClosed() ? NextWrapping(e, s) : NextRelevantPoint(e, s);
                // A corner already marked stops the walk, so a bend never runs across it.
                if (!t || (t->flags & PF_SELECTED)) break;
                length += Length(*s, *t);
                double d = TurnDegrees(alpha, Direction(*s, *t));
                // Set before the test below, so that the break leaves them on the segment where
                // the turn stopped growing.
                lastStart = s;
                lastEnd = t;
                if (d > bendLimit) {
                    if (found && d <= largest) break;
                    found = true;
                    largest = d;
                }
                s = t;
            }
            if (found) {
                p->flags |= PF_SELECTED;
                lastStart->flags |= PF_SELECTED;
                // Without this test the outer walk would jump back to the start of the contour and
                // could circle without end.
                count += 2;
                // Past the end of a closed contour the outer walk has nothing left to do.
                if (IndexOf(e->contour, lastEnd) <= IndexOf(e->contour, p)) break;
                stand = lastEnd;
            }
        }
        k = stand;
        p = NextRelevantPoint(e, stand);
    }
    return count;
}

bool AutoCornerPoints(int redraw) {
    bool selectedOnly = autoAssignFlags & AUTO_CORNER_SELECTED_ONLY;
    float angle = autoAssignValues[0], bend = autoAssignValues[1], length = autoAssignValues[2];
    bool changed = false;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        // Entering by the B side handles a pair once. With selectedOnly it is the B side's
        // selection that decides.
        if (!(e->flags & OF_B_SIDE) || !Passes(e, selectedOnly)) continue;
        CutElement *a = static_cast<CutElement *>(e)->Partner();
        if (!a) continue;
        MarkRelevantPoints(a, kRelevantTurn);
        MarkRelevantPoints(e, kRelevantTurn);
        int nA = MarkCornerPoints(a, angle, bend, length);
        int nB = MarkCornerPoints(e, angle, bend, length);
        // Unequal counts, such as 4 corners against 5, leave both contours without new
        // synchronisation points.
        if (nA == nB && SyncCount(a->contour) == SyncCount(e->contour)) {
            for (Element *side : {static_cast<Element *>(a), e})
                for (gpoint *p = side->contour.First(); p; p = p->Next())
                    if ((p->flags & PF_SELECTED) && !(p->flags & PF_SYNC)) {
                        p->flags |= PF_SYNC;
                        changed = true;
                    }
        }
        e->flags |= OF_CHANGED;
    }
    if (changed) documentModified = 1;
    if (changed && redraw) RepaintDrawing();
    return changed;
}

bool RemoveSyncPoints(bool selectedOnly) {
    bool changed = false;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        if (!Passes(e, selectedOnly)) continue;
        for (gpoint *p = e->contour.First(); p; p = p->Next())
            if (p->flags & PF_SYNC) {
                p->flags &= uint16_t(~PF_SYNC);
                changed = true;
            }
        e->flags |= OF_CHANGED;
    }
    if (changed) {
        documentModified = 1;
        RepaintDrawing();
    }
    return changed;
}
