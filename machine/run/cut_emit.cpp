// Emission of one object: heat, lead-in, kerf paths, linked inner contours, marks.
#include "machine/run/cut_emit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/document_ui.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "geometry/projection.h"
#include "geometry/sync.h"
#include "machine/cut_path.h"
#include "machine/cut_program.h"
#include "machine/cut_record.h"
#include "machine/hw.h"
#include "machine/run/cut_run.h"
#include "machine/shared_data.h"

namespace {
constexpr uint16_t kLayerRotaryAlongPath = 2;

// The objects whose emission is under way, outermost first. A link that leads back to one of
// them (two contours linked to each other, or a longer cycle) is passed over: every object is
// emitted at most once per pass.
std::vector<const CutElement *> emitting;

bool BeingEmitted(const CutElement *e) {
    return std::find(emitting.begin(), emitting.end(), e) != emitting.end();
}

uint16_t DoneMark() {
    return previewPass ? OF_PREVIEW_DONE : OF_CUT_DONE;
}

bool SideShown(const CutElement *e) {
    return layerList.ElementShown(*e);
}

struct FacePair {
    float xa, ya, xb, yb;
};

void AddPoint(P_LIST &list, float x, float y) {
    list.Add(new gpoint(x, y));
}

// One move of both towers in face coordinates, projected with the layer when the flags say so.
// False when the run is to be aborted.
bool EmitMove(HW &hw, FacePair p, uint16_t speed, uint8_t flags, const EbenenCfg *layer) {
    bool ok = true;
    if (flags & MOVE_PROJECTED) ok = ProjectToMachine(p.xa, p.ya, p.xb, p.yb, layer);
    if (ok) ok = PathMoveMm(hw, p.xa, p.ya, p.xb, p.yb, speed, flags) != 0;
    if (ok) return true;
    if (AskStopCutRun(hw) == 0) return true;
    RunStateSet(RUN_STOP);
    return false;
}

// Drives two synchronised point lists pairwise. The speed is `speed`; after a pair that lay
// outside the block the next is chosen again (positioning speed outside the block).
// `stopPoints` halts at points carrying the stop flag. False when the run is to be aborted.
bool WalkLists(HW &hw, P_LIST &la, P_LIST &lb, uint16_t speed, uint8_t &flags,
               const EbenenCfg *layer, bool chooseEveryPair, bool stopPoints,
               bool clearLeadInFlag) {
    SyncContourPair(la, lb);
    if (la.Count() != lb.Count()) return true;
    bool previousOutside = false;
    bool first = true;
    for (gpoint *pa = la.First(), *pb = lb.First(); pa && pb; pa = pa->Next(), pb = pb->Next()) {
        uint16_t v = speed;
        if (chooseEveryPair || (!first && previousOutside))
            v = ChooseCutSpeed(hw, pa->x, pa->y, pb->x, pb->y, speed);
        if (!EmitMove(hw, {pa->x, pa->y, pb->x, pb->y}, v, flags | MOVE_AT_FACES, layer))
            return false;
        if (stopPoints && ((pa->flags | pb->flags) & PF_STOP) && !previewPass) CutStopPoint();
        if (clearLeadInFlag) flags &= static_cast<uint8_t>(~MOVE_LEAD_IN_FIRST);
        previousOutside = !InsideBlockRange(pa->x, pa->y, pb->x, pb->y);
        first = false;
    }
    return true;
}

// The object id a kerf point links to: derived points name their contour point, whose link is
// the id; other points carry the id themselves. 0 = no link.
uint32_t LinkId(const CutElement &e, const gpoint &p) {
    if (p.link == 0) return 0;
    if (!(p.flags & (PF_KERF | PF_PROJECTED))) return p.link;
    const gpoint *source = e.contour.Get(PointIndexFromLink(p.link));
    return source ? source->link : 0;
}

void WaitHundredths(int16_t hundredths) {
    if (hundredths <= 0) return;
    if (cutProgram.IsOpen())
        WriteWaitRecord(WaitMsFromHundredths(static_cast<uint16_t>(hundredths)));
    else if (sharedData.runTimeEstimate)
        pathMoveState.runTimeEstimate += hundredths / 100.0;
}

int Aborted() {
    CutUi().ClearStatus();
    return -1;
}
} // namespace

void CopyPoints(const P_LIST &from, P_LIST &to, bool reversed) {
    for (gpoint *p = from.First(); p; p = p->Next()) {
        auto *copy = new gpoint(p->x, p->y);
        copy->flags = p->flags;
        if (reversed)
            to.AddBefore(copy, to.First());
        else
            to.Add(copy);
    }
}

void OrderContourPair(CutElement *&object, CutElement *&partner) {
    if (object == nullptr) {
        partner = nullptr;
        return;
    }
    partner = object->Partner();
    if (partner == nullptr) partner = object;
    if (object->IsBSide()) std::swap(object, partner);
}

void NextPairByCutNumber(int16_t n, CutElement *&a, CutElement *&b) {
    a = b = nullptr;
    const int last = int(elementList.nextCutNumber) + 1;
    for (int k = n; k <= last && (machineObject == nullptr || machineObject->MotionOk()); ++k) {
        for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
            if (e->cutNumber != k || (e->flags & DoneMark())) continue;
            auto *first = static_cast<CutElement *>(e);
            CutElement *second = nullptr;
            OrderContourPair(first, second);
            if (BeingEmitted(first) || BeingEmitted(second)) continue;
            if (!SideShown(first) && !SideShown(second)) continue;
            a = first;
            b = second;
            return;
        }
    }
}

bool InsideBlockRange(float xa, float ya, float xb, float yb) {
    return workpieceBlock.InsideA(xa, ya) || workpieceBlock.InsideA(xb, yb);
}

uint16_t ChooseCutSpeed(const HW &hw, float xa, float ya, float xb, float yb, uint16_t speed) {
    return InsideBlockRange(xa, ya, xb, yb) ? speed : hw.maxPathSpeed;
}

uint16_t ElementCutSpeed(const HW &hw, const CutElement &element) {
    return element.speed > 0 ? static_cast<uint16_t>(element.speed) : hw.cutSpeed;
}

namespace {

int SyncPointCount(const P_LIST &contour) {
    int n = 0;
    for (const gpoint *p = contour.First(); p; p = p->Next())
        n += (p->flags & PF_SYNC) != 0;
    return n;
}

void TellLeftOut(const CutElement &a, const CutElement &b) {
    // The time estimate runs the cut unseen.
    if (sharedData.runTimeEstimate != 0) return;
    std::vector<int32_t> &told = cutRunState.leftOut;
    if (std::find(told.begin(), told.end(), a.id) != told.end()) return;
    told.push_back(a.id);
    int message = MSG_CUT_LEFT_OUT_NO_PATH;
    if (&a != &b && (a.Partner() != &b || b.Partner() != &a))
        message = MSG_CUT_LEFT_OUT_PARTNER;
    else if (&a != &b && SyncPointCount(a.contour) != SyncPointCount(b.contour))
        message = MSG_CUT_LEFT_OUT_SYNC;
    ReportMessage(message, std::to_string(a.cutNumber).c_str(), a.layer);
}

} // namespace

int EmitContourPair(HW &hw, CutElement *a, CutElement *b, EbenenCfg *layer) {
    if (a == nullptr || b == nullptr) return -1;
    if (a->kerfPath.Count() == 0 || b->kerfPath.Count() == 0) {
        if (!previewPass) TellLeftOut(*a, *b);
        return a->cutNumber + 1;
    }
    emitting.push_back(a);
    emitting.push_back(b);
    struct Leave {
        ~Leave() {
            emitting.pop_back();
            emitting.pop_back();
        }
    } leave;

    const uint8_t projected = CutProjectionFlag();
    uint8_t f = MOVE_LEAD_IN_FIRST | projected;
    const gpoint *pa0 = a->kerfPath.First();
    const gpoint *pb0 = b->kerfPath.First();
    const uint16_t speedA = ElementCutSpeed(hw, *a);

    if (!previewPass) {
        CutUi().StatusText(TEXT_CUT_OBJECT, a->cutNumber, a->layer);
        WriteHeatRecord(a->heat, static_cast<uint16_t>(std::max<int16_t>(a->startWait, 0)));
        if (cutProgram.IsOpen() && a->startWait > 0) WaitHundredths(a->startWait);
    }

    // Lead-in from where the wire stands to the contour starts.
    if (!(previewPass && cutRunState.layerPreviewStart)) {
        float xa, ya, xb, yb;
        CutCurrentPositionMm(hw, xa, ya, xb, yb, f, layer);
        P_LIST la, lb;
        if (a->leadIn.Count())
            CopyPoints(a->leadIn, la, false);
        else {
            AddPoint(la, xa, ya);
            AddPoint(la, pa0->x, pa0->y);
        }
        if (b->leadIn.Count())
            CopyPoints(b->leadIn, lb, false);
        else {
            AddPoint(lb, xb, yb);
            AddPoint(lb, pb0->x, pb0->y);
        }
        if (!WalkLists(hw, la, lb, speedA, f, layer, false, true, true)) return Aborted();
    }

    if (!previewPass) WaitHundredths(a->startWait);

    // Contour: the kerf paths pairwise. Only move flags go into the moves: the low byte of a
    // point's flags holds its direction classes and selection mark, which in a move's flag
    // byte would read as positioning speed and a share of the rotary turn.
    const bool rotaryAlongPath = layer && layer->mode == kLayerRotaryAlongPath;
    for (gpoint *pa = a->kerfPath.First(), *pb = b->kerfPath.First(); pa && pb;
         pa = pa->Next(), pb = pb->Next()) {
        f = MOVE_AT_FACES | projected;
        if (rotaryAlongPath && !previewPass) f |= MOVE_ROTARY_SHARE;
        if (!EmitMove(hw, {pa->x, pa->y, pb->x, pb->y}, speedA, f, layer)) return Aborted();
        if (previewPass && cutRunState.layerPreviewStart) {
            sharedData.pathTimeAccumulator = 0;
            cutRunState.layerPreviewStart = 0;
        }
        if (!previewPass && ((pa->flags | pb->flags) & PF_STOP)) CutStopPoint();

        const uint32_t id = LinkId(*a, *pa);
        if (id == 0) continue;
        CutObject *object = elementList.FindById(id);
        if (object == nullptr || !object->IsElement()) continue;
        CutElement *la2 = nullptr, *lb2 = nullptr;
        NextPairByCutNumber(static_cast<Element *>(object)->cutNumber, la2, lb2);
        if (la2 == nullptr || lb2 == nullptr || la2 == a || lb2 == b) continue;

        if (EmitContourPair(hw, la2, lb2, layer) < 0) return Aborted();
        WriteHeatRecord(a->heat, static_cast<uint16_t>(std::max<int16_t>(a->startWait, 0)));
        CutUi().StatusText(TEXT_CUT_LAYER_OBJECT, la2->cutNumber, la2->layer);

        // Back along the inner contour's lead-in to the point the detour left from.
        float xa, ya, xb, yb;
        CutCurrentPositionMm(hw, xa, ya, xb, yb, f, layer);
        P_LIST ra, rb;
        if (la2->leadIn.Count())
            CopyPoints(la2->leadIn, ra, true);
        else {
            AddPoint(ra, xa, ya);
            AddPoint(ra, pa->x, pa->y);
        }
        if (lb2->leadIn.Count())
            CopyPoints(lb2->leadIn, rb, true);
        else {
            AddPoint(rb, xb, yb);
            AddPoint(rb, pb->x, pb->y);
        }
        uint8_t back = f;
        if (!WalkLists(hw, ra, rb, ElementCutSpeed(hw, *la2), back, layer, true, false, false))
            return Aborted();
        if (!EmitMove(hw, {pa->x, pa->y, pb->x, pb->y}, speedA, f | MOVE_RETURN_OUTER, layer))
            return Aborted();
    }

    a->flags |= DoneMark();
    b->flags |= DoneMark();
    if (!previewPass) {
        WaitHundredths(a->endWait);
        ++cutRunState.pairsCut;
    }
    CutUi().ClearStatus();
    return a->cutNumber + 1;
}
