// Boolean operation of the polygon engine.
//
// The operation works on copies of its two inputs in five phases. Preparation: every contour is
// cleaned of repeated points and oriented, degenerate contours are dropped, and every polygon
// must then be valid. Intersection: every meeting point of the two sets becomes a pair of
// cross-linked vertices. Labelling: the edge after and the edge before each intersection vertex
// are classified against the other set (inside, outside, or shared with an edge of it) by the
// corner test at the partner vertex; contours that meet nothing are inside or outside as a
// whole. Collection: walks start on unused edges that the operation keeps, follow their
// contour, and at intersection vertices jump to the other set where the operation's rule says
// so, until they come back to their start point; whole contours are copied or left out by their
// status. Holes last: clockwise result contours go into the innermost result polygon around
// them.
//
// Outer contours run counter-clockwise and holes clockwise, so the left side of every edge is
// the material side; the rules rely on that. Every walk is bounded by the total vertex count of
// both working copies, and where features came near each other the result is checked for
// validity before it is handed out, so inconsistent labels from near-degenerate input end in a
// reported failure instead of a hang or a corrupt result. Valid input on which that happens
// (outlines that touch or nearly touch, closer than the tolerance can tell apart) is tried
// again after its near features are merged (polygon_snap.h).
#include "geometry/polygon_boolean.h"

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/polygon_grid.h"
#include "geometry/polygon_intersect.h"
#include "geometry/polygon_snap.h"
#include "geometry/polygon_sweep.h"

namespace {

// Walk direction.
enum Direction { FORWARD, BACKWARD };

// Code used for the second set of a difference: its inside parts are walked backwards.
constexpr int kCodeSubtrahend = -2;

template <class F> void ForEachVertex(PLine *c, F &&f) {
    VNode *v = &c->head;
    do {
        VNode *n = v->next;
        f(v);
        v = n;
    } while (v != &c->head);
}

bool PointUsable(const PolyPoint &p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kPolyCoordinateLimit &&
           std::fabs(p.y) <= kPolyCoordinateLimit;
}

// Removes the polygon from the ring and frees it.
void PolygonUnlinkFree(PolygonSet **set, PolygonSet *p) {
    if (p->next == p) {
        *set = nullptr;
    } else {
        if (*set == p) *set = p->next;
        p->prev->next = p->next;
        p->next->prev = p->prev;
    }
    PolygonFreeContours(p);
    delete p;
}

bool TooShort(const PLine *c) {
    return c->VertexCount(3) < 3;
}

// Encloses no area: a point, a line, or a contour folded onto itself. The area that Measure
// summed serves where the ring has not changed since (the same sum in the same order).
bool Degenerate(const PLine *c, bool measured) {
    return TooShort(c) || (measured ? c->measuredArea : c->DoubleArea()) == 0;
}

// Removes the contours for which drop holds; a polygon whose outer contour goes goes whole.
template <class F> void DropContours(PolygonSet **set, F &&drop) {
    if (*set == nullptr) return;
    // The ring changes under the walk: its length and each next link are taken first.
    size_t polygons = PolygonSetCount(*set);
    PolygonSet *next = *set;
    for (size_t k = 0; k < polygons; ++k) {
        PolygonSet *q = next;
        next = q->next;
        if (q->contours == nullptr || drop(q->contours)) {
            PolygonUnlinkFree(set, q);
            continue;
        }
        PLine *prev = q->contours;
        while (prev->next != nullptr) {
            PLine *h = prev->next;
            if (drop(h)) {
                prev->next = h->next;
                delete h;
            } else {
                prev = h;
            }
        }
    }
}

void ClearWorkingFields(PolygonSet *set) {
    ForEachContour(set, [](PLine *c) {
        c->flags = 0;
        ForEachVertex(c, [](VNode *v) {
            v->flags = 0;
            v->mark = 0;
            v->cross = nullptr;
        });
    });
}

bool SameWay(const VNode *v) {
    return v->cross != nullptr && v->next->cross != nullptr && v->next->cross == v->cross->next;
}

bool OppositeWay(const VNode *v) {
    return v->cross != nullptr && v->next->cross != nullptr && v->next->cross == v->cross->prev;
}

// Start rule: whether a walk starts on the edge (v, v.next), and in which direction.
bool StartRule(int code, const VNode *v, Direction &dir) {
    switch (code) {
    case POLY_UNION:
        dir = FORWARD;
        return v->flags == LABEL_OUTSIDE || (v->flags == LABEL_SHARED && SameWay(v));
    case POLY_INTERSECTION:
        dir = FORWARD;
        return v->flags == LABEL_INSIDE || (v->flags == LABEL_SHARED && SameWay(v));
    case POLY_DIFFERENCE:
        dir = FORWARD;
        return v->flags == LABEL_OUTSIDE || (v->flags == LABEL_SHARED && OppositeWay(v));
    case kCodeSubtrahend:
        dir = BACKWARD;
        return v->flags == LABEL_INSIDE;
    default:
        return false;
    }
}

// Jump rule at a vertex u with a cross link: whether the walk goes over to u's partner.
bool JumpRule(int code, const VNode *u, Direction &dir) {
    switch (code) {
    case POLY_UNION:
        return u->flags != LABEL_OUTSIDE && u->cross->flags == LABEL_OUTSIDE;
    case POLY_INTERSECTION:
        return u->cross->flags == LABEL_INSIDE;
    default:
        // Difference and exclusive-or: the walk turns round on the other set.
        if (dir == FORWARD) {
            if (u->cross->prev->flags == LABEL_INSIDE) {
                dir = BACKWARD;
                return true;
            }
            return false;
        }
        if (u->cross->flags == LABEL_OUTSIDE || u->cross->flags == LABEL_SHARED) {
            dir = FORWARD;
            return true;
        }
        return false;
    }
}

// The edge a walk traverses when it leaves pos in the direction.
VNode *NextEdge(VNode *pos, Direction dir) {
    return dir == FORWARD ? pos : pos->prev;
}

// Whether the operation keeps the edge when a walk traverses it in the direction.
bool EdgeKept(int code, const VNode *edge, Direction dir) {
    if (dir == BACKWARD) return edge->flags == LABEL_INSIDE;
    bool shared = edge->flags == LABEL_SHARED;
    switch (code) {
    case POLY_UNION:
        return edge->flags == LABEL_OUTSIDE || (shared && SameWay(edge));
    case POLY_INTERSECTION:
        return edge->flags == LABEL_INSIDE || (shared && SameWay(edge));
    default:
        return edge->flags == LABEL_OUTSIDE || (shared && OppositeWay(edge));
    }
}

// At a vertex with a cross link the jump rule decides. Where the boundary of the result touches
// itself there, both ways out are kept edges; when the one the rule picks was collected already,
// the walk takes the other, so that no stretch of boundary is collected twice.
void ChooseAtCross(int code, VNode *&cur, Direction &dir) {
    Direction jumpDir = dir;
    bool jump = JumpRule(code, cur, jumpDir);
    VNode *pos = jump ? cur->cross : cur;
    Direction posDir = jump ? jumpDir : dir;
    if (NextEdge(pos, posDir)->mark != 0) {
        VNode *alt = jump ? cur : cur->cross;
        Direction altDir = dir;
        if (!jump && code != POLY_UNION && code != POLY_INTERSECTION)
            altDir = dir == FORWARD ? BACKWARD : FORWARD; // the other set runs the other way
        VNode *altEdge = NextEdge(alt, altDir);
        if (altEdge->mark == 0 && EdgeKept(code, altEdge, altDir)) {
            pos = alt;
            posDir = altDir;
        }
    }
    cur = pos;
    dir = posDir;
}

// Walks from start until the walk comes back to the start point, and returns the contour of the
// points passed, prepared. Null when it takes more than limit vertices.
PLine *GatherContour(VNode *start, Direction dir, int code, size_t limit) {
    PLine *c = PLineCreate(start->point);
    c->head.mark = start->cross != nullptr ? 1 : 0;
    size_t vertices = 1;
    VNode *cur = start;
    for (;;) {
        VNode *edge = NextEdge(cur, dir);
        edge->mark = 1;
        if (edge->flags == LABEL_SHARED && SameWay(edge)) edge->cross->mark = 1;
        cur = dir == FORWARD ? cur->next : cur->prev;
        if (cur->cross != nullptr) ChooseAtCross(code, cur, dir);
        if (!PointsDiffer(cur->point, start->point)) {
            c->FinishPoints();
            return c;
        }
        if (++vertices > limit) {
            delete c;
            return nullptr;
        }
        // A crossing is marked: the result may touch itself there.
        if (VNode *n = c->AppendPoint(cur->point)) n->mark = cur->cross != nullptr ? 1 : 0;
    }
}

// New prepared contour through the points of the vertices, in order.
PLine *ContourThrough(const std::vector<VNode *> &vertices, size_t from, size_t to) {
    PLine *c = PLineCreate(vertices[from]->point);
    for (size_t i = from + 1; i < to; ++i)
        c->AppendPoint(vertices[i]->point);
    c->FinishPoints();
    return c;
}

// Splits a contour that passes a point more than once into simple loops, each closing at that
// point: the outer contour of a result and a hole touching it at one vertex come out as two
// contours, and a spike going out and back comes out as a two-vertex loop (dropped later). Each
// loop starts after the touching point, so that the containment test of its first vertex is
// not made on the other loop's boundary.
void SplitAtTouchingPoints(PLine *c, std::vector<PLine *> &loops) {
    // Only crossings (mark 1 from the walk) can be visited twice: everywhere else the walk
    // follows one contour of a valid input. Unless two of them coincide, the contour stays
    // whole; the crossings are found first, and the walk through every vertex below is made
    // only when it may split.
    std::vector<VNode *> &marked = Scratch<VNode *, kScratchWalkMarked>();
    size_t vertices = 0;
    VNode *v = &c->head;
    do {
        if (v->mark != 0) marked.push_back(v);
        ++vertices;
        v = v->next;
    } while (v != &c->head);
    const size_t crossings = marked.size();
    bool twice = false;
    if (vertices >= 4 && crossings >= 2 && crossings <= 8) {
        // A piece between a few crossings, as most pieces of a difference are: the pairs are
        // fewer than the cells of a grid.
        for (size_t i = 0; i < crossings && !twice; ++i)
            for (size_t k = i + 1; k < crossings && !twice; ++k)
                twice = PointsCoincide(marked[i]->point, marked[k]->point);
    } else if (vertices >= 4 && crossings >= 2) {
        VertexGrid seen(crossings);
        for (VNode *w : marked) {
            if (seen.Find(w->point) != nullptr) {
                twice = true;
                break;
            }
            seen.Add(w);
        }
    }
    if (!twice) {
        for (VNode *w : marked)
            w->mark = 0;
        loops.push_back(c);
        return;
    }
    std::vector<VNode *> &order = Scratch<VNode *, kScratchWalkOrder>();
    order.reserve(vertices);
    v = &c->head;
    do {
        order.push_back(v);
        v = v->next;
    } while (v != &c->head);
    constexpr uint16_t kTaken = 2; // mark of a crossing moved into a loop already
    VertexGrid grid(crossings);
    std::vector<VNode *> &stack = Scratch<VNode *, kScratchWalkStack>();
    bool split = false;
    for (VNode *w : order) {
        VNode *same = nullptr;
        if (w->mark != 0)
            same = grid.Find(w->point, [](const VNode *x) { return x->mark == kTaken; });
        if (same == nullptr) {
            stack.push_back(w);
            if (w->mark != 0) grid.Add(w);
            continue;
        }
        size_t j = stack.size();
        while (j > 0 && stack[j - 1] != same)
            --j;
        // stack[j - 1] is the touching point; the loop runs from stack[j] back to it.
        std::vector<VNode *> loop(stack.begin() + std::ptrdiff_t(j), stack.end());
        loop.push_back(same);
        for (size_t k = j; k < stack.size(); ++k)
            if (stack[k]->mark != 0) stack[k]->mark = kTaken;
        stack.resize(j);
        loops.push_back(ContourThrough(loop, 0, loop.size()));
        split = true;
    }
    if (!split) {
        for (VNode *w : order)
            w->mark = 0;
        loops.push_back(c);
        return;
    }
    loops.push_back(ContourThrough(stack, 0, stack.size()));
    delete c;
}

// Puts a prepared contour into the result: counter-clockwise ones as new polygons, clockwise
// ones into the hole list. Contours that enclose no area are dropped. Measured: the ring is as
// Measure last saw it.
void ResultPutContour(PLine *c, PolygonSet **result, PolyHoleList &holes, bool measured) {
    c->next = nullptr;
    if (Degenerate(c, measured)) {
        delete c;
        return;
    }
    if (c->orient == ORIENT_CCW) {
        PolygonSet *node = PolygonNew();
        node->contours = c;
        PolygonSetAppend(result, node);
        return;
    }
    if (holes.last == nullptr)
        holes.first = c;
    else
        holes.last->next = c;
    holes.last = c;
}

bool CollectCrossedContour(PLine *contour, PolygonSet **result, PolyHoleList &holes, int code,
                           size_t limit) {
    VNode *v = &contour->head;
    do {
        Direction dir = FORWARD;
        if (v->mark == 0 && StartRule(code, v, dir)) {
            PLine *c = GatherContour(dir == FORWARD ? v : v->next, dir, code, limit);
            if (c == nullptr) return false;
            std::vector<PLine *> &loops = Scratch<PLine *, kScratchLoops>();
            SplitAtTouchingPoints(c, loops);
            for (PLine *loop : loops)
                ResultPutContour(loop, result, holes, true);
        }
        v = v->next;
    } while (v != &contour->head);
    return true;
}

void FreeHoles(PolyHoleList &holes) {
    while (holes.first != nullptr) {
        PLine *h = holes.first;
        holes.first = h->next;
        delete h;
    }
    holes.last = nullptr;
}

} // namespace

bool CopyPreparedPolygonSet(const PolygonSet *source, PolygonSet **set) {
    *set = nullptr;
    if (source == nullptr) return true;
    const PolygonSet *p = source;
    do {
        PolygonSet *node = PolygonNew();
        PolygonSetAppend(set, node);
        PLine **tail = &node->contours;
        for (const PLine *c = p->contours; c != nullptr; c = c->next) {
            *tail = PLineCopyPrepared(c, kPolyCoordinateLimit);
            if (*tail == nullptr) {
                PolygonSetFree(set);
                return false;
            }
            tail = &(*tail)->next;
        }
        p = p->next;
    } while (p != source);
    DropContours(set, TooShort);
    return true;
}

bool PreparePolygonSet(PolygonSet **set) {
    bool usable = true;
    ForEachContour(*set, [&](PLine *c) {
        ForEachVertex(c, [&](VNode *v) {
            if (!PointUsable(v->point)) usable = false;
        });
        if (!usable) return;
        c->PreContour();
        c->flags = STATUS_UNCOMPARED;
        ForEachVertex(c, [](VNode *v) {
            v->mark = 0;
            v->flags = LABEL_UNDECIDED;
            v->cross = nullptr;
        });
    });
    if (!usable || *set == nullptr) return usable;

    // Points and lines take no part: they add nothing to a union and take nothing from a
    // difference.
    DropContours(set, TooShort);
    return true;
}

void LabelPolygonSet(PolygonSet *set, const PolygonSet *other) {
    ForEachContour(set, [&](PLine *c) {
        if (c->flags != STATUS_CROSSED) {
            c->flags = ContourInPolygonSet(c, other) ? STATUS_INSIDE : STATUS_OUTSIDE;
            return;
        }
        ForEachVertex(c, [](VNode *v) {
            if (v->flags != LABEL_OUTSIDE && v->flags != LABEL_UNDECIDED) return;
            VNode *cv = v->cross;
            VNode *cn = v->next->cross;
            if (cv != nullptr && cn != nullptr && (cv->next == cn || cn->next == cv))
                v->flags = LABEL_SHARED;
            else if (cv != nullptr)
                v->flags = VertexWedgeContains(cv, v->next->point) ? LABEL_INSIDE : LABEL_OUTSIDE;
            else if (cn != nullptr)
                v->flags = VertexWedgeContains(cn, v->point) ? LABEL_INSIDE : LABEL_OUTSIDE;
        });
    });
}

bool CollectPolygonSet(PolygonSet *set, PolygonSet **result, PolyHoleList &holes, int code,
                       size_t walkLimit) {
    bool ok = true;
    ForEachContour(set, [&](PLine *c) {
        if (!ok) return;
        if (c->flags == STATUS_CROSSED) {
            if (code == POLY_XOR) {
                ok = CollectCrossedContour(c, result, holes, kCodeSubtrahend, walkLimit) &&
                     CollectCrossedContour(c, result, holes, POLY_DIFFERENCE, walkLimit);
            } else {
                ok = CollectCrossedContour(c, result, holes, code, walkLimit);
            }
            return;
        }
        bool outside = c->flags == STATUS_OUTSIDE;
        bool copy = false;
        bool invert = false;
        switch (code) {
        case POLY_UNION:
        case POLY_DIFFERENCE:
            copy = outside;
            break;
        case POLY_INTERSECTION:
            copy = !outside;
            break;
        case kCodeSubtrahend:
            copy = invert = !outside;
            break;
        case POLY_XOR:
            copy = true;
            invert = !outside;
            break;
        }
        if (!copy) return;
        PLine *k = nullptr;
        if (!PLineCopy(&k, c)) {
            PLineFree(&k);
            return;
        }
        k->PreContour();
        if (invert) k->Invert();
        ResultPutContour(k, result, holes, !invert);
    });
    return ok;
}

void InsertHoles(PolygonSet **result, PolyHoleList &holes) {
    while (holes.first != nullptr) {
        PLine *h = holes.first;
        holes.first = h->next;
        h->next = nullptr;
        PolygonSet *choice = PolygonSetInnermostContaining(*result, *h);
        if (choice == nullptr || !PolygonAddContour(choice, h)) delete h;
    }
    holes.last = nullptr;
}

namespace {

// Whether every polygon of the two working copies is valid; leaves the edge lists of their
// contours in edges (those of a first) and their number in listed.
bool ValidWorkingSets(PolygonSet *wa, PolygonSet *wb, std::vector<ContourEdges> &edges,
                      size_t &listed) {
    listed = 0;
    bool valid = true;
    for (PolygonSet *set : {wa, wb}) {
        if (set == nullptr) continue;
        PolygonSet *p = set;
        do {
            valid = valid && PolygonValid(p, edges, listed);
            p = p->next;
        } while (p != set && valid);
    }
    return valid;
}

// The edge lists of the contours of both working copies, as ValidWorkingSets leaves them but
// without the test.
void ListWorkingSets(PolygonSet *wa, PolygonSet *wb, std::vector<ContourEdges> &edges,
                     size_t &listed) {
    listed = 0;
    for (PolygonSet *set : {wa, wb}) {
        ForEachContour(set, [&](PLine *c) {
            if (edges.size() <= listed) edges.resize(listed + 1);
            CollectContourEdges(*c, edges[listed++]);
        });
    }
}

// Intersection, labelling, collection and holes of two valid, non-empty working copies, whose
// edge lists the validity test left in edges. The copies are used up but not freed. The result
// is checked where features came near each other, and always when check is set.
int CombineWorkingSets(PolygonSet *wa, PolygonSet *wb, std::vector<ContourEdges> &edges,
                       size_t listed, PolygonSet **result, int op, bool check = false) {
    // A walk that is sound visits every vertex of the two copies at most once: those the
    // validity test listed and those the intersection inserts.
    size_t limit = 0;
    for (size_t k = 0; k < listed; ++k)
        limit += edges[k].edges.size();
    bool apart = true;
    if (IntersectPolygonSets(wa, wb, edges, limit, &apart) < 0) return POLY_ERR_LINK;
    LabelPolygonSet(wa, wb);
    LabelPolygonSet(wb, wa);

    PolyHoleList holes;
    if (!CollectPolygonSet(wa, result, holes, op, limit) ||
        !CollectPolygonSet(wb, result, holes, op == POLY_DIFFERENCE ? kCodeSubtrahend : op,
                           limit)) {
        FreeHoles(holes);
        PolygonSetFree(result);
        return POLY_ERR_WALK;
    }
    InsertHoles(result, holes);
    // Where every crossing lies apart from every vertex and every other crossing, the labels
    // cannot contradict each other and the walks put together simple contours: the check of the
    // result is needed only where features came near each other.
    if (*result != nullptr && (!apart || check)) {
        bool valid = true;
        PolygonSet *p = *result;
        do {
            valid = valid && PolygonValid(p);
            p = p->next;
        } while (p != *result && valid);
        if (!valid) {
            PolygonSetFree(result);
            return POLY_ERR_INVALID_RESULT;
        }
    }
    return POLY_OK;
}

// Rounds of merging near features before the operation is given up.
constexpr int kSnapRounds = 3;

} // namespace

int PolygonBoolean(const PolygonSet *a, const PolygonSet *b, PolygonSet **result, int op) {
    *result = nullptr;
    if (op < POLY_UNION || op > POLY_XOR) return POLY_ERR_OPERATION;

    PolygonSet *wa = nullptr;
    PolygonSet *wb = nullptr;
    auto fail = [&](int code) {
        PolygonSetFree(&wa);
        PolygonSetFree(&wb);
        return code;
    };
    if (!CopyPreparedPolygonSet(a, &wa) || !CopyPreparedPolygonSet(b, &wb))
        return fail(POLY_ERR_INVALID_INPUT);
    // The edge lists of the validity test serve the intersection: those of a first, then b's.
    std::vector<ContourEdges> &edges = Scratch<ContourEdges, kScratchContourEdges>(false);
    size_t listed = 0;
    if (!ValidWorkingSets(wa, wb, edges, listed)) return fail(POLY_ERR_INVALID_INPUT);

    // An empty operand: A or B stands as it is, or nothing remains.
    if (wa == nullptr || wb == nullptr) {
        PolygonSet **keep = nullptr;
        if (op == POLY_UNION || op == POLY_XOR)
            keep = wa != nullptr ? &wa : &wb;
        else if (op == POLY_DIFFERENCE)
            keep = &wa;
        if (keep != nullptr) {
            ClearWorkingFields(*keep);
            *result = *keep;
            *keep = nullptr;
        }
        return fail(POLY_OK);
    }

    int rc = CombineWorkingSets(wa, wb, edges, listed, result, op);
    // Valid input that the tolerance could not tell apart somewhere: the near features are
    // merged on copies, round after round, and the operation is tried again on a copy of the
    // merged sets after each. The merge may make a contour touch itself where it passed within
    // the tolerance of itself, so the validity test of the inputs is not made again: the result
    // of merged copies is checked instead, as that of any input whose features come near each
    // other. The last round combines the merged sets themselves, which no later round needs.
    PolygonSet *snappedA = nullptr;
    PolygonSet *snappedB = nullptr;
    bool copied = rc != POLY_OK && CopyPreparedPolygonSet(a, &snappedA) &&
                  CopyPreparedPolygonSet(b, &snappedB);
    for (int round = 1; copied && rc != POLY_OK && round <= kSnapRounds; ++round) {
        size_t changes = SnapNearFeatures(snappedA, snappedB);
        for (PolygonSet **set : {&snappedA, &snappedB})
            DropContours(set, [](const PLine *c) { return c->flags == STATUS_SNAPPED_AWAY; });
        if ((changes == 0 && round > 1) || snappedA == nullptr || snappedB == nullptr) break;
        PolygonSetFree(&wa);
        PolygonSetFree(&wb);
        if (round == kSnapRounds) {
            std::swap(wa, snappedA);
            std::swap(wb, snappedB);
        } else if (!CopyPreparedPolygonSet(snappedA, &wa) ||
                   !CopyPreparedPolygonSet(snappedB, &wb)) {
            continue;
        }
        ListWorkingSets(wa, wb, edges, listed);
        int again = CombineWorkingSets(wa, wb, edges, listed, result, op, true);
        if (again == POLY_OK) rc = again;
    }
    PolygonSetFree(&snappedA);
    PolygonSetFree(&snappedB);
    return fail(rc);
}
