// The cut run: passes, layers, rotary angles, start and end travel, the block trim.
#include "machine/run/cut_run.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/document_ui.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/header_chunks.h"
#include "document/layer.h"
#include "document/material.h"
#include "geometry/kerf.h"
#include "geometry/projection.h"
#include "geometry/sync.h"
#include "machine/block_travel.h"
#include "machine/broadcast.h"
#include "machine/cut_link.h"
#include "machine/cut_path.h"
#include "machine/cut_program.h"
#include "machine/cut_record.h"
#include "machine/cut_run_inputs.h"
#include "machine/hw.h"
#include "machine/jog.h"
#include "machine/motion.h"
#include "machine/run/cut_emit.h"
#include "machine/run_block.h"
#include "machine/shared_data.h"

// Runs a hot-wire cut from start to end: it checks material and heat, walks the layers and their
// contour pairs, and hands the result to a runner. In a real run the walk fills the program-wide
// cutProgram, which the runner then carries out; in a simulation the same walk acts on the machine
// object, so both share one path through CutRun, CutDrawing, CutLayer and EmitContourPair. Run
// state bits, cutRunState and hw.position carry the progress between these steps. A failed move
// asks the operator through AskStopCutRun, and a refusal travels back up as a return value, mostly
// with RUN_STOP set.
CutRunState cutRunState;
StandInCutProgramRunner standInCutProgramRunner;

namespace {
CutRunUi noUi;
// The layer mode that needs the preview pass in CutLayer. The emission code has its own constant
// of the same name and value and adds MOVE_ROTARY_SHARE for it, so the two must change together.
constexpr uint16_t kLayerRotaryAlongPath = 2;
constexpr float kSideMargin = 5.0f;
// The bits a run clears at its start, at its end, and when the operator chooses to go on after a
// failed move.
constexpr uint16_t kFailureBits = RUN_STOP | RUN_LIMIT_ERROR | RUN_INPUT_ERROR;

CutProgramRunner &Runner() {
    return cutRunState.runner ? *cutRunState.runner : standInCutProgramRunner;
}

bool Estimating() {
    return sharedData.runTimeEstimate != 0;
}

bool Simulating() {
    return RunStateHas(RUN_SIMULATION);
}

// In a simulation the record writers act on the machine instead of writing.
class RunSimulation : public CutSimulation {
public:
    explicit RunSimulation(HW &hw) : hw_(hw) {}
    bool EstimatingOnly() const override { return Estimating(); }
    void AddEstimateSeconds(float seconds) override { pathMoveState.runTimeEstimate += seconds; }
    void HeatOn(float heatValue) override { hw_.HeatOn(heatValue, 0); }
    void HeatOff() override { hw_.HeatOff(); }

private:
    HW &hw_;
};

// The travel around the block with the run's moves. With MOVE_PROJECTED positions are read
// back onto the faces and every move is projected again.
class RunTravelMover : public TravelMover {
public:
    RunTravelMover(HW &hw, uint8_t flags) : hw_(hw), flags_(flags) {}
    bool Move(const TowerPoints &t, float speed) override {
        return CutMoveMm(hw_, t.xa, t.ya, t.xb, t.yb, static_cast<uint16_t>(speed), flags_) == 0;
    }
    TowerPoints Current() override {
        TowerPoints p;
        CutCurrentPositionMm(hw_, p.xa, p.ya, p.xb, p.yb, flags_, nullptr);
        return p;
    }
    void HeatOff() override { WriteHeatOffRecord(); }
    void HeatOn(float heatValue) override { WriteHeatRecord(heatValue, 0); }

private:
    HW &hw_;
    uint8_t flags_;
};

// Travels around the block to a target that, with MOVE_PROJECTED, is a tower position.
// 0 done, 1 aborted.
int TravelTo(HW &hw, uint8_t flags, TowerPoints target, float approachSpeed, float heat) {
    if (flags & MOVE_PROJECTED)
        ProjectFromMachine(target.xa, target.ya, target.xb, target.yb,
                           static_cast<const EbenenCfg *>(nullptr));
    RunTravelMover mover(hw, flags);
    const int r = TravelAroundBlock(BlockFacesOf(workpieceBlock), target, approachSpeed,
                                    hw.maxPathSpeed, heat, mover);
    if (r != 0) RunStateSet(RUN_STOP);
    return r;
}

bool Unset(const gpoint &p) {
    return p.x == -1.0f && p.y == -1.0f;
}

// The layer's start points in face coordinates. Without an A start point the wire starts where
// the first object's lead-in (or its kerf path) begins.
TowerPoints LayerStart(const EbenenCfg &layer, CutElement *a, CutElement *b) {
    TowerPoints s;
    const gpoint &sa = layer.referencePoints[0];
    const gpoint &sb = layer.referencePoints[1];
    if (Unset(sa)) {
        const gpoint *pa = a->leadIn.Count() ? a->leadIn.First() : a->kerfPath.First();
        const gpoint *pb = b->leadIn.Count() ? b->leadIn.First() : b->kerfPath.First();
        if (pa) s.xa = pa->x, s.ya = pa->y;
        if (pb) s.xb = pb->x, s.yb = pb->y;
        return s;
    }
    s.xa = sa.x;
    s.ya = sa.y;
    const gpoint &useB = (a != b && !Unset(sb)) ? sb : sa;
    s.xb = useB.x;
    s.yb = useB.y;
    return s;
}

// A negative number clears the marks of all layers. Preview and cut marks go together, so a layer
// can be walked afresh in either pass.
void ClearMarks(int layerNumber) {
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
        if (layerNumber < 0 || e->layer == layerNumber)
            e->flags &= static_cast<uint16_t>(~(OF_PREVIEW_DONE | OF_CUT_DONE));
}

// Returns the A side and puts its partner in b; a contour without a partner comes back as both,
// and an empty layer gives null for both.
CutElement *LayerFirst(const EbenenCfg &layer, CutElement *&b) {
    auto *a = static_cast<CutElement *>(layer.FirstElement());
    OrderContourPair(a, b);
    return a;
}

// Emits the pairs of a layer in cut order; -1 when aborted. `last` is the last pair emitted.
int EmitLayerPairs(HW &hw, EbenenCfg &layer, CutElement *&lastA, CutElement *&lastB) {
    CutElement *b = nullptr;
    CutElement *a = LayerFirst(layer, b);
    while (a && b) {
        lastA = a;
        lastB = b;
        const int next = EmitContourPair(hw, a, b, &layer);
        if (next < 0) return -1;
        a = static_cast<CutElement *>(layer.NextElement(static_cast<uint16_t>(next)));
        OrderContourPair(a, b);
    }
    return 0;
}

// The lead-out after the last pair of a layer; -1 when aborted.
int LeadOut(HW &hw, EbenenCfg &layer, CutElement *a, CutElement *b, uint8_t flags) {
    const gpoint &startA = layer.referencePoints[0];
    const gpoint &startB0 = layer.referencePoints[1];
    const gpoint &endA = layer.referencePoints[2];
    const gpoint &endB0 = layer.referencePoints[3];
    const gpoint &startB = Unset(startB0) ? startA : startB0;
    const gpoint &endB = Unset(endB0) ? endA : endB0;
    const bool backToStart = (CutOptions() & CUT_LAYER_BACK_TO_START) != 0;
    float xa, ya, xb, yb;
    CutCurrentPositionMm(hw, xa, ya, xb, yb, flags, &layer);

    auto two = [](P_LIST &to, float x0, float y0, float x1, float y1) {
        to.Add(new gpoint(x0, y0));
        to.Add(new gpoint(x1, y1));
    };
    P_LIST la, lb;
    if (!Unset(endA)) {
        if (a->leadOut.Count())
            CopyPoints(a->leadOut, la, false);
        else
            two(la, xa, ya, endA.x, endA.y);
    } else if (backToStart) {
        if (a->leadIn.Count())
            CopyPoints(a->leadIn, la, true);
        else
            two(la, xa, ya, startA.x, startA.y);
    }
    // One contour on both towers gets identical lists, so the wire stays parallel in face
    // coordinates. For a separate B the cases are tried in order: back along its lead-in, its own
    // lead-out path, then a line to its end point, which is A's when B has none.
    if (a == b) {
        CopyPoints(la, lb, false);
    } else if (Unset(endA) && Unset(endB0) && backToStart) {
        if (b->leadIn.Count())
            CopyPoints(b->leadIn, lb, true);
        else
            two(lb, xb, yb, startB.x, startB.y);
    } else if (!Unset(endB0) && b->leadOut.Count()) {
        CopyPoints(b->leadOut, lb, false);
    } else if (!Unset(endA)) {
        two(lb, xb, yb, endB.x, endB.y);
    }
    if (la.Count() && lb.Count()) {
        // Point n of one list is driven together with point n of the other, so the lists must have
        // equal length; if synchronising does not achieve that, the lead-out is not driven.
        SyncContourPair(la, lb);
        if (la.Count() == lb.Count()) {
            const uint16_t speed = ElementCutSpeed(hw, *a);
            bool previousOutside = false;
            for (gpoint *pa = la.First(), *pb = lb.First(); pa && pb;
                 pa = pa->Next(), pb = pb->Next()) {
                // The speed is chosen again only after a point outside the block range. The move
                // that leaves the block thus still runs at cutting speed, and the faster
                // positioning speed starts with the move after it.
                uint16_t v =
                    previousOutside ? ChooseCutSpeed(hw, pa->x, pa->y, pb->x, pb->y, speed) : speed;
                float mxa = pa->x, mya = pa->y, mxb = pb->x, myb = pb->y;
                bool ok = true;
                if (flags & MOVE_PROJECTED) ok = ProjectToMachine(mxa, mya, mxb, myb, &layer);
                if (ok) ok = PathMoveMm(hw, mxa, mya, mxb, myb, v, flags) != 0;
                if (!ok && AskStopCutRun(hw) != 0) {
                    RunStateSet(RUN_STOP);
                    return -1;
                }
                previousOutside = !InsideBlockRange(pa->x, pa->y, pb->x, pb->y);
            }
        }
    }
    if (backToStart) {
        // The start is turned into a tower position because TravelTo expects one when
        // MOVE_PROJECTED is set. The heat passed is 0.
        TowerPoints start{startA.x, startA.y, a != b ? startB.x : startA.x,
                          a != b ? startB.y : startA.y};
        if (flags & MOVE_PROJECTED)
            ProjectToMachine(start.xa, start.ya, start.xb, start.yb, &layer);
        if (TravelTo(hw, flags, start, hw.cutSpeed, 0.0f) != 0) return -1;
    }
    return 0;
}

// A move of the block trim in face coordinates, projected onto the towers (no layer).
bool TrimMove(HW &hw, float xa, float ya, float xb, float yb, uint16_t speed) {
    ProjectToMachine(xa, ya, xb, yb, static_cast<const EbenenCfg *>(nullptr));
    return CutMoveMm(hw, xa, ya, xb, yb, speed, 0) == 0;
}

// The trim of the block's left and right faces; false when aborted.
bool BlockTrim(HW &hw) {
    // A material without a speed of its own is cut at the machine's material speed.
    auto cutSpeed = static_cast<uint16_t>(currentMaterial.FieldValue(1));
    if (cutSpeed == 0) cutSpeed = hw.cutSpeed;
    const auto heat = static_cast<float>(currentMaterial.FieldValue(2));
    // The material record matching this heat is used when there is one; otherwise the current
    // material itself serves for the run.
    const MaterialRecord *found = FindMaterialRecord(currentMaterial, heat);
    cutMaterial = found ? *found : currentMaterial;
    const float kerf = KerfFromSpeed(static_cast<int16_t>(cutSpeed));
    const BLOCK &blk = workpieceBlock;
    const float c = blk.clearance;
    const float d = hw.blockLowerMargin;
    const uint16_t j = hw.maxPathSpeed;

    float xa = CutAxisPositionMm(hw, 0), ya = CutAxisPositionMm(hw, 1);
    float xb = CutAxisPositionMm(hw, 2), yb = CutAxisPositionMm(hw, 3);
    const float top = blk.TopOfRegions();
    if ((xa > -kSideMargin || xb > -kSideMargin) && (top > ya || top > yb)) {
        if (CutMoveMm(hw, -kSideMargin, ya, -kSideMargin, yb, j, 0)) return false;
        xa = xb = -kSideMargin;
    }
    const CornerPoint aul = blk.AUpperLeft(), bul = blk.BUpperLeft();
    const CornerPoint all = blk.ALowerLeft(), bll = blk.BLowerLeft();
    const CornerPoint aur = blk.AUpperRight(), bur = blk.BUpperRight();
    const CornerPoint alr = blk.ALowerRight(), blr = blk.BLowerRight();
    // Up to the clearance height, keeping the machine x.
    {
        // Only the projected heights are used; x is read back from the machine, so this move is
        // purely vertical on both towers.
        float pxa = 0, pya = aul.y + c, pxb = 0, pyb = bul.y + c;
        ProjectToMachine(pxa, pya, pxb, pyb, static_cast<const EbenenCfg *>(nullptr));
        xa = CutAxisPositionMm(hw, 0);
        xb = CutAxisPositionMm(hw, 2);
        if (CutMoveMm(hw, xa, pya, xb, pyb, j, 0)) return false;
    }
    // The offset moves the cut outward by the kerf value, so the wire runs beside the face and not
    // on it. With an upper edge at y = 100, a lower one at 0, clearance 10 and lower margin 5, the
    // wire goes from 110 down to -5 and back to 110; with a kerf of 1 a left face at x = 0 is cut
    // at x = -1. The wait at the bottom is written for a real run only.
    auto side = [&](CornerPoint ua, CornerPoint ub, CornerPoint la, CornerPoint lb, float offset) {
        if (!TrimMove(hw, ua.x + offset, ua.y + c, ub.x + offset, ub.y + c, j)) return false;
        WriteHeatRecord(heat, 0);
        if (!TrimMove(hw, la.x + offset, la.y - d, lb.x + offset, lb.y - d, cutSpeed)) return false;
        if (!Simulating() && blk.waitSeconds) WriteWaitRecord(WaitMsFromSeconds(blk.waitSeconds));
        return TrimMove(hw, ua.x + offset, ua.y + c, ub.x + offset, ub.y + c, j);
    };
    if (!side(aul, bul, all, bll, -kerf)) return false;
    if (!side(aur, bur, alr, blr, kerf)) return false;
    WriteHeatOffRecord();
    return TrimMove(hw, aul.x, aul.y + c, bul.x, bul.y + c, j);
}

// To the point (-5, 5) of both towers around the block, then to the zero point. False when
// aborted.
bool TravelToZero(HW &hw, uint8_t flags, float heat) {
    const int r = TravelTo(hw, flags, {-kSideMargin, kSideMargin, -kSideMargin, kSideMargin},
                           hw.cutSpeed, heat);
    if (r != 0) return false;
    return CutMoveMm(hw, 0, 0, 0, 0, hw.cutSpeed, 0) == 0;
}

void GatherRunInputs(HW &hw, CutRunInputs &inputs) {
    GatherSharedDataInputs(sharedData, inputs);
    GatherJ8HwInputs(hw, inputs);
    GatherHwInputs(hw, inputs);
    GatherBlockInputs(workpieceBlock, inputs);
    inputs.markersEnabled = sharedData.isrMarkersEnabled != 0;
    // Without a drawing view the scale stays 0: the run shows no wire marks.
    MarkerView view;
    if (markerViewSource && markerViewSource(view)) {
        inputs.viewScale = view.scale;
        inputs.viewOffsetX = view.offsetX;
        inputs.viewOffsetY = view.offsetY;
    }
}

// The drawing walk of 10603 to 10605, after the files are prepared.
void CutDrawing(HW &hw) {
    const uint8_t flags = CutProjectionFlag();
    ClearMarks(-1);

    // Leave the block sideways when the wire stands in it.
    float xa, ya, xb, yb;
    CutCurrentPositionMm(hw, xa, ya, xb, yb, flags, nullptr);
    // Leaves to the left only when that is nearer than the top, judged by side A. With the top at
    // 100 and xa = 20, a wire at y = 50 is 50 below the top and moves out sideways; at y = 90 it
    // is only 10 below and stays. The heights come from the machine, so the wire does not rise or
    // fall on the way.
    if (InsideBlockRange(xa, ya, xb, yb) && std::fabs(ya - workpieceBlock.TopOfRegions()) > xa) {
        float txa = workpieceBlock.ALowerLeft().x - kSideMargin, tya = ya;
        float txb = workpieceBlock.BLowerLeft().x - kSideMargin, tyb = yb;
        if (flags & MOVE_PROJECTED)
            ProjectToMachine(txa, tya, txb, tyb, static_cast<const EbenenCfg *>(nullptr));
        if (!PathMoveMm(hw, txa, CutAxisPositionMm(hw, 1), txb, CutAxisPositionMm(hw, 3),
                        hw.cutSpeed, flags)) {
            if (AskStopCutRun(hw) != 0) RunStateSet(RUN_STOP);
        }
    }
    if (!hw.MotionOk()) return;

    const uint16_t options = CutOptions();
    if (options & CUT_START_AT_ZERO) {
        if (!TravelToZero(hw, flags, 0.0f)) return;
        if (!Estimating()) CutStopPoint();
    }

    const int n = layerList.repeatCount > 1 ? layerList.repeatCount : 1;
    // Lies further than 0.1 from any angle of 0 or more, so the first layer is not taken for a
    // repetition in CutLayer.
    cutRunState.lastRotaryAngle = -1.0f;
    for (int m = 0; m < n && hw.MotionOk(); ++m) {
        // Odd passes walk the layers backwards. The first pass takes all shown layers, later ones
        // only those within the repeat range.
        const bool forward = (m % 2) == 0;
        EbenenCfg *layer = forward ? layerList.First() : static_cast<EbenenCfg *>(layerList.Last());
        while (layer && hw.MotionOk()) {
            EbenenCfg *next = forward ? layer->Next() : static_cast<EbenenCfg *>(layer->Previous());
            const bool inRange = m == 0 || (layer->number >= layerList.repeatFirstLayer &&
                                            layer->number <= layerList.repeatLastLayer);
            if (layerList.LayerShown(layer->number) && inRange) {
                CutElement *b = nullptr;
                CutElement *a = LayerFirst(*layer, b);
                // The break leaves only the layers of this pass; whether another pass follows is
                // decided by MotionOk in the outer loop.
                if (a && CutLayer(hw, *layer, a, b, m) == 1) break;
            }
            layer = next;
        }
        if (n > 1) CutUi().RepaintDrawing();
    }
    if (!hw.MotionOk()) return;

    // Heat-off and stop at the end count only together with the return to zero. The order matters:
    // the wire is switched off before the run halts, so it does not glow in one place during the
    // stop.
    if (options & CUT_END_TO_ZERO) {
        if (options & CUT_END_HEAT_OFF) WriteHeatOffRecord();
        if ((options & CUT_END_STOP) && !Estimating()) CutStopPoint();
        TravelToZero(hw, flags, hw.lastHeatValue);
    }
}
} // namespace

// Closes the program without running it. The walk has already advanced the machine object's
// positions while writing, so they are taken back from the run block.
void StandInCutProgramRunner::RunCutProgram() {
    ++calls;
    cutProgram.Finish();
    // Nothing ran the program: the machine stands where the run block says it stood.
    if (machineObject) {
        MachinePositionsFromBlock(cutSharedBlock, machineObject->position);
        machineObject->rotaryPosition = static_cast<uint16_t>(cutSharedBlock.rotaryPosition);
    }
}

void LinkCutProgramRunner::RunCutProgram() {
    link_.RunCutProgram();
}

CutRunUi &CutUi() {
    return cutRunState.ui ? *cutRunState.ui : noUi;
}

uint16_t CutOptions() {
    return static_cast<uint16_t>(drawingHeader.flags & 0xFFFF);
}

bool CutPartView() {
    return Simulating() && (basicOptions & OPT_SIM_PART_VIEW);
}

// In the part view of a simulation the moves stay in face coordinates; otherwise they are
// projected onto the towers. The flag must be used for reading positions as well as for moving, or
// the two would be in different systems.
uint8_t CutProjectionFlag() {
    return CutPartView() ? 0 : MOVE_PROJECTED;
}

void CutCurrentPositionMm(const HW &hw, float &xa, float &ya, float &xb, float &yb, uint8_t flags,
                          const EbenenCfg *layer) {
    xa = CutAxisPositionMm(hw, 0);
    ya = CutAxisPositionMm(hw, 1);
    xb = CutAxisPositionMm(hw, 2);
    yb = CutAxisPositionMm(hw, 3);
    if (flags & MOVE_PROJECTED) ProjectFromMachine(xa, ya, xb, yb, layer);
}

// Axes 0 and 2 share the X scale, 1 and 3 the Y scale. With 100 steps per mm, a position of 1200
// and a zero point of 200 give 10 mm. The rotary axis is not covered.
float CutAxisPositionMm(const HW &hw, int axis) {
    const float perMm = hw.stepsPerUnit[axis % 2];
    return static_cast<float>(hw.position[axis] - hw.zeroPoint[axis]) / perMm;
}

// Returns 0 both for a completed move and for a failed one the operator wants to pass over, so 0
// does not prove that the target was reached. RUN_STOP is left to the caller.
int CutMoveMm(HW &hw, float xa, float ya, float xb, float yb, uint16_t speed, uint8_t flags) {
    bool ok = true;
    if (flags & MOVE_PROJECTED)
        ok = ProjectToMachine(xa, ya, xb, yb, static_cast<const EbenenCfg *>(nullptr));
    if (ok) ok = PathMoveMm(hw, xa, ya, xb, yb, speed, flags) != 0;
    if (ok) return 0;
    return AskStopCutRun(hw);
}

// Returns 1 to stop and 0 to go on; a simulation stops without asking. The heat value is read
// before HeatOff so that it can be restored, which keeps the wire cold while the message waits.
// Going on clears the failure bits, since they would otherwise still mark the run as failed.
int AskStopCutRun(HW &hw) {
    if (Simulating()) return 1;
    const float heat = hw.heatValueOn;
    hw.HeatOff();
    CutUi().MousePointer(POINTER_ARROW);
    cutRunAnswer = ReportMessage(MSG_CUT_MOVE_FAILED);
    CutUi().MousePointer(POINTER_BUSY);
    if (cutRunAnswer != ANSWER_CUT_CONTINUE) return 1;
    RunStateClear(kFailureBits);
    if (heat != 0.0f) hw.HeatOn(heat, 0);
    return 0;
}

// An open cut program gets a stop record for later, while a simulation asks at once and sets
// RUN_STOP on any answer but going on. A time estimate passes over the stop.
void CutStopPoint() {
    if (Estimating()) return;
    if (cutProgram.IsOpen()) {
        WriteStopRecord();
    } else if (Simulating()) {
        cutRunAnswer = ReportMessage(MSG_CUT_STOP_POINT);
        if (cutRunAnswer != ANSWER_CUT_GO_ON) RunStateSet(RUN_STOP);
        CutUi().MousePointer(POINTER_BUSY);
    }
}

// Cuts the layer at its first angle and then at each further angle step. Returns 1 when the run is
// to end and 0 when the layer is finished or passed over. The pair is looked up again for each
// angle, so the arguments a and b are not used.
int CutLayer(HW &hw, EbenenCfg &layer, CutElement *a, CutElement *b, int m) {
    (void)a;
    (void)b;
    const int n = layerList.repeatCount;
    float angle = layer.startAngle;
    if (n != 0) {
        const float share = 360.0f / static_cast<float>(n);
        // Odd repetitions mirror the start angle within their share, which suits the reversed
        // layer order. With 4 repetitions and a start of 30 the angles are 30, 150, 210 and 330.
        // With a start of 0, repetitions 1 and 2 both give 180, and for a single layer the second
        // of them is passed over by the comparison with the last angle.
        angle = static_cast<float>(m) * share +
                ((m % 2) == 0 ? layer.startAngle : share - layer.startAngle);
        if (std::fabs(angle - cutRunState.lastRotaryAngle) < 0.1f) return 0;
        cutRunState.lastRotaryAngle = angle;
    }
    PathRotateDegrees(hw, angle, layer.rotarySpeed);

    for (;;) {
        CutElement *pb = nullptr;
        CutElement *pa = LayerFirst(layer, pb);
        if (pa == nullptr || pb == nullptr) return 0;
        const uint8_t flags = MOVE_AT_FACES | CutProjectionFlag();
        // Both forms of the start are kept: the projected one is where the towers go, while the
        // choice of speed needs face coordinates to compare with the block range.
        const TowerPoints face = LayerStart(layer, pa, pb);
        TowerPoints start = face;
        if (flags & MOVE_PROJECTED)
            ProjectToMachine(start.xa, start.ya, start.xb, start.yb, &layer);
        CutUi().StatusText(TEXT_CUT_LAYER_OBJECT, pa->cutNumber, pa->layer);
        if (TravelTo(hw, flags, start, hw.cutSpeed, pa->heat) != 0) return 1;
        const uint16_t startSpeed =
            ChooseCutSpeed(hw, face.xa, face.ya, face.xb, face.yb, hw.cutSpeed);
        if (!PathMoveMm(hw, start.xa, start.ya, start.xb, start.yb, startSpeed, flags) &&
            AskStopCutRun(hw) != 0) {
            RunStateSet(RUN_STOP);
            return 1;
        }
        cutRunState.layerPreviewStart = 0;

        CutElement *lastA = nullptr, *lastB = nullptr;
        // The rotary axis must turn evenly over the whole contour, so its duration has to be known
        // first. The preview pass emits the layer just to add up path time; layerPreviewStart
        // leaves out the first lead-in and resets the sum at the first contour point. The preview
        // moves change hw.position, which is therefore saved and put back, also when the pass was
        // aborted.
        if (layer.mode == kLayerRotaryAlongPath) {
            previewPass = true;
            cutRunState.layerPreviewStart = 1;
            sharedData.pathTimeAccumulator = 0;
            int32_t saved[4];
            for (int i = 0; i < 4; ++i)
                saved[i] = hw.position[i];
            const int r = EmitLayerPairs(hw, layer, lastA, lastB);
            for (int i = 0; i < 4; ++i)
                hw.position[i] = saved[i];
            previewPass = false;
            cutRunState.layerPreviewStart = 0;
            if (r < 0) return 1;
            const uint64_t ticks = sharedData.pathTimeAccumulator & 0xFFFFFFFFFFFFull;
            pathMoveState.rotary.ticksLeft = ticks;
            // The angle becomes rotary steps, rounded toward zero: 90 degrees at 1600 steps per
            // turn are 400 steps, to be spread over the ticks measured above.
            pathMoveState.rotary.stepsLeft =
                static_cast<int32_t>(layer.pathAngle * hw.stepsPerUnit[2] / 360.0f);
        }

        // Linked inner contours are found by searching for unmarked elements. Marks left from the
        // previous angle would make the cut skip them, and those of the preview would do the same
        // to the preview of the next angle.
        ClearMarks(layer.number);
        lastA = lastB = nullptr;
        if (EmitLayerPairs(hw, layer, lastA, lastB) < 0) return 1;
        if (lastA && lastB && LeadOut(hw, layer, lastA, lastB, flags) < 0) return 1;

        if (layer.angleStep == 0.0f || !(layer.endAngle > angle)) return 0;
        angle += layer.angleStep;
        // The last step is cut short at the end angle. From 0 to 360 in steps of 90 the layer is
        // cut at 0, 90, 180 and 270; the next angle wraps to 0, so the axis turns home and the
        // layer ends without a second cut there.
        if (angle > layer.endAngle) angle = layer.endAngle;
        while (angle >= 360.0f)
            angle -= 360.0f;
        PathRotateDegrees(hw, angle, layer.rotarySpeed);
        if (std::fabs(angle - layer.startAngle) < 0.5f) return 0;
        if (!hw.MotionOk()) return 1;
    }
}

// Reports the first heat that cannot be set and stops looking. A trim uses just the material's
// heat; a drawing run looks at each element on a listed, shown layer, whether or not the walk
// later reaches it.
bool HeatsPossible(bool trim) {
    char text[32];
    if (trim) {
        const double heat = currentMaterial.FieldValue(2);
        if (HeatValuePossible(heat)) return true;
        std::snprintf(text, sizeof text, "%.2f", heat);
        ReportMessage(MSG_HEAT_OUT_OF_RANGE, text);
        return false;
    }
    // Every element of a layer the run walks.
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        if (!layerList.Find(e->layer) || !layerList.LayerShown(e->layer)) continue;
        const float heat = static_cast<CutElement *>(e)->heat;
        if (HeatValuePossible(heat)) continue;
        std::snprintf(text, sizeof text, "%.2f", double(heat));
        ReportMessage(MSG_CUT_HEAT_OUT_OF_RANGE, text, e->layer);
        return false;
    }
    return true;
}

// Refusals come first, before any state is changed. After that the function runs to its end even
// if preparing the files or a move fails, because the lower half switches off, closes the program
// and restores pointer, title and state bits.
void CutRun(HW &hw, int16_t code) {
    // Remembered because a run may start inside a simulation already under way. Such a run neither
    // saves nor restores the positions and leaves RUN_SIMULATION set for whoever set it.
    const bool simulatingOnEntry = Simulating();
    const bool trim = code == CMD_CUT_TRIM_LEFT || code == CMD_CUT_TRIM_RIGHT;
    if (!trim && elementList.First() == nullptr) {
        CutUi().Beep();
        return;
    }
    if (currentMaterial.IsEmpty()) {
        ReportMessage(MSG_CUT_NO_MATERIAL);
        return;
    }
    // The cut program refuses a heat the machine cannot set: such a run does not start.
    if (code != CMD_CUT_SIMULATE && !simulatingOnEntry && !HeatsPossible(trim)) return;
    cutRunAnswer = 0;
    RunStateClear(kFailureBits);
    // Must happen before the walk, since simulated moves change hw.position; the values are put
    // back at the end so that the real machine's position is not lost.
    if (code == CMD_CUT_SIMULATE && !simulatingOnEntry) {
        for (int i = 0; i < 4; ++i)
            hw.positionsBeforeSimulation[i] = hw.position[i];
        hw.rotaryBeforeSimulation = hw.rotaryPosition;
    }
    if (code == CMD_CUT_SIMULATE) RunStateSet(RUN_SIMULATION);
    if (Estimating()) pathMoveState.runTimeEstimate = 0.0;

    RunSimulation simulation(hw);
    bool prepared = true;
    if (!Simulating()) {
        CutRunInputs inputs;
        GatherRunInputs(hw, inputs);
        TakeStepCountersIntoMachine(hw, sharedData);
        if (PrepareCutFiles(inputs, cutSharedBlock, cutProgram) != CutFileError::None) {
            ReportMessage(MSG_CUT_PROGRAM_FILE, kCutProgramName);
            prepared = false;
        }
    } else {
        cutProgram.SetSimulation(&simulation);
        // The wire marks of the simulation use the drawing window's mapping.
        MarkerView view;
        if (markerViewSource && markerViewSource(view)) SetupMarkerScale(hw, view);
    }
    CutUi().MousePointer(POINTER_BUSY);
    CutUi().BeginTitle(Simulating());

    cutRunState.pairsCut = 0;
    cutRunState.leftOut.clear();
    if (prepared) {
        if (trim) {
            BlockTrim(hw);
        } else {
            CutDrawing(hw);
            // A run that ends on its own without having cut anything says so.
            if (cutRunState.pairsCut == 0 && !Estimating() && !RunStateHas(RUN_STOP) &&
                hw.MotionOk())
                ReportMessage(MSG_CUT_NOTHING);
        }
    }

    // Every end of a run: the heat goes off and the motion stops.
    if (!Simulating()) {
        if (prepared) {
            // The external cut program moves the machine; the position it ends at is kept.
            MoveUnderWay underWay(hw);
            Runner().RunCutProgram();
        }
        cutProgram.Abandon();
    } else {
        hw.HeatOff();
    }
    // The simulation object is local to this function, so cutProgram must let go of it before the
    // return.
    cutProgram.SetSimulation(nullptr);
    EndMotion(hw, 0);
    CutUi().EndTitle();

    if (Simulating()) {
        if (!simulatingOnEntry) {
            RunStateClear(RUN_SIMULATION);
            if (code == CMD_CUT_SIMULATE) {
                for (int i = 0; i < 4; ++i)
                    hw.position[i] = hw.positionsBeforeSimulation[i];
                hw.rotaryPosition = hw.rotaryBeforeSimulation;
            }
            CutUi().MoveWireMarks();
            BroadcastPositionChange();
        }
    }
    // Makes the shared counters agree with the machine object, also after a simulation has put the
    // old positions back. A later real run takes the counters into the machine before it prepares
    // its files, so a difference left here would shift its start.
    for (int i = 0; i < 4; ++i)
        sharedData.axisStepCounters[i].store(hw.position[i]);
    sharedData.rotaryStepCounter.store(hw.rotaryPosition);
    RunStateClear(kFailureBits);
    CutUi().MousePointer(POINTER_ARROW);
    CutUi().RestoreMainTitle();
}

// With the automatic second run, a left trim is followed by CMD_CUT_RUN and a right trim by
// CMD_CUT_RUN_2. A failed range check prevents the trim as well, so no block is trimmed for a
// drawing that cannot be cut.
void CutRunCommand(HW &hw, int16_t code) {
    const bool trim = code == CMD_CUT_TRIM_LEFT || code == CMD_CUT_TRIM_RIGHT;
    const bool second = trim && (CutOptions() & CUT_AUTO_SECOND_RUN);
    // The second run must be possible before the first one starts.
    if (second && !CheckTravelRange()) return;
    CutRun(hw, code);
    if (second) CutRun(hw, code == CMD_CUT_TRIM_LEFT ? CMD_CUT_RUN : CMD_CUT_RUN_2);
}
