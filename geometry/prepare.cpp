// Contour pair preparation.
//
// An object is an A contour and, when paired, its B contour. Both become chains of segments.
// A single contour is shifted by the kerf of the object's speed. A pair is shifted section by
// section (from one synchronisation point to the next): the wire covers both sides of a
// section in the same time, so the longer side runs at the object's speed and the shorter one
// proportionally slower, and each side gets the kerf of its own speed. The chains are then
// joined, synchronised, written back as kerf paths and projected onto the towers. The kerf
// paths of a pair always end with equal point counts, or both stay empty.
#include "geometry/prepare.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "document/cut_element.h"
#include "document/layer.h"
#include "document/material.h"
#include "document/message_table.h"
#include "document/orientation.h"
#include "geometry/chain.h"
#include "geometry/contour_check.h"
#include "geometry/kerf.h"
#include "geometry/projection.h"
#include "geometry/sync.h"

PrepareUi prepareUi{MessageText};
int16_t travelFailureCount = 0;
uint16_t contourDialogChoice = 0;

namespace {

constexpr float kNoKerfHeat = 0.1f; // heat values up to this cut without kerf
constexpr float kTinyPair = 0.1f;   // mm

// The status text: the language text with its first two %d replaced by the numbers. The text
// comes from the resource file, so it is never used as a printf format.
std::string StatusText(int cutNumber, int pointCount) {
    const char *format =
        prepareUi.messageText ? prepareUi.messageText(TEXT_PREPARING_OBJECT) : nullptr;
    if (!format) format = "Kontur %d (%d Punkte) 1";
    std::string out;
    int args[2] = {cutNumber, pointCount};
    int used = 0;
    for (const char *p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 'd' && used < 2) {
            out += std::to_string(args[used++]);
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

void ShowStatus(std::string &text, char progress) {
    if (progress && !text.empty()) text.back() = progress;
    if (prepareUi.showStatus) prepareUi.showStatus(text.c_str());
}

int SyncPoints(const P_LIST &list) {
    int n = 0;
    for (gpoint *p = list.First(); p; p = p->Next())
        n += (p->flags & PF_SYNC) != 0;
    return n;
}

// A copy of a contour point as a kerf-path point that links to it.
gpoint *KerfCopy(const gpoint &p, int index) {
    gpoint *q = new gpoint(p);
    q->link = PointLinkFromIndex(index);
    q->flags |= PF_KERF;
    return q;
}

// Kerf paths of a pair where a side has fewer than two points: that side's first point stands
// against every point of the other side.
void DegenerateKerfPaths(CutElement *a, CutElement *b) {
    if (a == b) {
        if (gpoint *p = a->contour.First()) a->kerfPath.Add(KerfCopy(*p, 0));
        return;
    }
    CutElement *one = a->PointCount() < 2 ? a : b;
    CutElement *other = one == a ? b : a;
    gpoint *p = one->contour.First();
    if (!p) return; // nothing to stand against the other side: both stay empty
    int i = 0;
    for (gpoint *q = other->contour.First(); q; q = q->Next(), ++i) {
        one->kerfPath.Add(KerfCopy(*p, 0));
        other->kerfPath.Add(KerfCopy(*q, i));
    }
}

float SideKerf(const CutElement &object, const CutElement &side, int16_t speed) {
    if (!(side.flags & (OF_KERF_INSIDE | OF_KERF_OUTSIDE)) || !(object.heat > kNoKerfHeat))
        return 0;
    return SignedKerf(KerfFromSpeed(speed), side.flags);
}

void OffsetRange(line *from, line *to, float k) {
    for (line *l = from; l && l != to; l = l->Next())
        l->Offset(k);
}

bool Sync(const line *l) {
    return l->flags & LF_SYNC;
}

// Shifts both chains section by section with the kerf of each side's speed.
void KerfBySections(const CutElement &object, const CutElement &a, const CutElement &b,
                    LINE_CHAIN &chainA, LINE_CHAIN &chainB) {
    line *curA = chainA.First(), *curB = chainB.First();
    if (!curA || !curB) return;
    line *startA = curA, *startB = curB;
    float lenA = float(curA->LengthOf()), lenB = float(curB->LengthOf());
    curA = curA->Next();
    curB = curB->Next();
    // Every step moves a cursor on or ends a section, so the walk ends; a section of length 0
    // is shifted like any other instead of ending the walk.
    for (;;) {
        if ((!curA || Sync(curA)) && (!curB || Sync(curB))) {
            int16_t speedA = object.speed, speedB = object.speed;
            if (lenA > lenB) {
                speedB = int16_t(std::trunc(float(object.speed) * lenB / lenA));
            } else if (lenB > 0) {
                speedA = int16_t(std::trunc(float(object.speed) * lenA / lenB));
            }
            OffsetRange(startA, curA, SideKerf(object, a, speedA));
            OffsetRange(startB, curB, SideKerf(object, b, speedB));
            if (!curA || !curB) break;
            lenA = float(curA->LengthOf());
            lenB = float(curB->LengthOf());
            startA = curA;
            startB = curB;
            curA = curA->Next();
            curB = curB->Next();
        } else {
            if (curA && !Sync(curA)) {
                lenA += float(curA->LengthOf());
                curA = curA->Next();
            }
            if (curB && !Sync(curB)) {
                lenB += float(curB->LengthOf());
                curB = curB->Next();
            }
        }
    }
}

// Pairs of tiny segments where only B's derives from a contour point are dropped together.
void RemoveTinyPairs(LINE_CHAIN &chainA, LINE_CHAIN &chainB) {
    line *la = chainA.First(), *lb = chainB.First();
    while (la && lb) {
        line *na = la->Next(), *nb = lb->Next();
        if (float(la->LengthOf()) < kTinyPair && float(lb->LengthOf()) < kTinyPair && !la->source &&
            lb->source) {
            if (na) na->start = la->end;
            if (nb) nb->start = lb->end;
            chainA.Remove(la);
            chainB.Remove(lb);
            delete la;
            delete lb;
        }
        la = na;
        lb = nb;
    }
}

// A pair without kerf paths keeps no projected paths from an earlier preparation either.
void EmptyProjectedPaths(CutElement *a, CutElement *b) {
    a->projectedPath.Destroy();
    b->projectedPath.Destroy();
}

gpoint *ProjectedCopy(const gpoint &p, float x, float y) {
    gpoint *q = new gpoint(x, y);
    q->flags = uint16_t((p.flags & ~PF_KERF) | PF_PROJECTED);
    q->link = p.link;
    return q;
}

// Projected paths of the pair from its kerf paths, and the travel test.
void ProjectPair(CutElement *a, CutElement *b, const EbenenCfg *layer) {
    a->projectedPath.Destroy();
    b->projectedPath.Destroy();
    Box boxA, boxB;
    BoxSetEmpty(boxA);
    BoxSetEmpty(boxB);
    ProjectionSetup setup;
    bool projectable = ProjectionSetupFor(layer, setup);
    for (gpoint *p = a->kerfPath.First(), *q = b->kerfPath.First(); p && q && projectable;
         p = p->Next(), q = q->Next()) {
        float xa = p->x, ya = p->y, xb = q->x, yb = q->y;
        if (!ProjectToMachine(xa, ya, xb, yb, setup)) {
            projectable = false;
            break;
        }
        a->projectedPath.Add(ProjectedCopy(*p, xa, ya));
        if (b != a) b->projectedPath.Add(ProjectedCopy(*q, xb, yb));
        BoxAddPoint(boxA, xa, ya);
        BoxAddPoint(boxB, xb, yb);
    }
    if (!projectable) {
        // No projected path at all rather than part of one; the pair counts as outside.
        a->projectedPath.Destroy();
        b->projectedPath.Destroy();
        ++travelFailureCount;
    } else {
        if (!BoxInside(boxA, TravelBox(0))) ++travelFailureCount;
        if (!BoxInside(boxB, TravelBox(1))) ++travelFailureCount;
    }
    if (a->kerfPath.First()) a->flags &= uint16_t(~OF_CHANGED);
    if (b->kerfPath.First()) b->flags &= uint16_t(~OF_CHANGED);
}

} // namespace

void CopyAuxToMachinePath(CutElement *element) {
    if (!element) return;
    element->projectedPath.Destroy();
    for (gpoint *p = element->kerfPath.First(); p; p = p->Next())
        element->projectedPath.Add(ProjectedCopy(*p, p->x, p->y));
}

int PrepareObjectContour(CutElement *object, int16_t interactive) {
    if (!object) return -1;
    CutElement *a, *b;
    PairSides(object, a, b);
    if (!(a->flags & OF_CHANGED) && !(b->flags & OF_CHANGED)) return 0;
    if (SyncPoints(a->contour) != SyncPoints(b->contour)) return -1;

    std::string status = StatusText(object->cutNumber, object->PointCount());
    ShowStatus(status, 0);
    a->kerfPath.Destroy();
    b->kerfPath.Destroy();
    EbenenCfg *layer = layerList.Find(a->layer);

    LINE_CHAIN chainA, chainB;
    bool project = true;
    if (a->PointCount() < 2 || b->PointCount() < 2) {
        DegenerateKerfPaths(a, b);
    } else if (object->flags & OF_AUXILIARY) {
        BuildChain(a->contour, chainA);
        BuildChain(b->contour, chainB);
        SyncSections(chainA, chainB);
        if (chainA.Count() != chainB.Count()) {
            project = false;
            EmptyProjectedPaths(a, b);
        } else {
            WriteChainToContour(*a, chainA);
            if (b != a) WriteChainToContour(*b, chainB);
        }
    } else {
        ContourOrientation(*a);
        ContourOrientation(*b);
        if (object->heat > kNoKerfHeat) {
            cutMaterial = (layer && !layer->material.IsEmpty()) ? layer->material : currentMaterial;
        }
        if (a == b) {
            float k = SideKerf(*object, *a, object->speed);
            BuildChain(a->contour, chainA);
            for (line *l = chainA.First(); l; l = l->Next())
                l->Offset(k);
            OffsetLineChain(chainA, *a);
            WriteChainToContour(*a, chainA);
            CopyAuxToMachinePath(a);
            a->flags &= uint16_t(~OF_CHANGED);
            project = false;
        } else {
            BuildChain(a->contour, chainA);
            BuildChain(b->contour, chainB);
            KerfBySections(*object, *a, *b, chainA, chainB);
            ShowStatus(status, '2');
            OffsetLineChain(chainA, *a);
            OffsetLineChain(chainB, *b);
            ShowStatus(status, '4');
            SyncSections(chainA, chainB);
            if (chainA.Count() != chainB.Count()) {
                project = false;
                EmptyProjectedPaths(a, b);
            } else {
                RemoveTinyPairs(chainA, chainB);
                ShowStatus(status, '5');
                WriteChainToContour(*a, chainA);
                WriteChainToContour(*b, chainB);
            }
        }
    }
    if (project) ProjectPair(a, b, layer);

    a->RecalcBox();
    if (b != a) b->RecalcBox();
    if (object->kerfPath.First() || (object->flags & OF_B_SIDE)) return 1;
    if (interactive && !(contourDialogChoice & CONTOUR_DIALOG_SUPPRESSED)) {
        int previous = prepareUi.setPointerImage ? prepareUi.setPointerImage(POINTER_NORMAL) : 0;
        if (prepareUi.runContourDialog) prepareUi.runContourDialog(object, status.c_str());
        if (prepareUi.setPointerImage) prepareUi.setPointerImage(previous);
    }
    return -1;
}
