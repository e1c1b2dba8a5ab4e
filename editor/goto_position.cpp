// The go-to-position tool: the wire goes to the point clicked in the drawing.
#include "editor/goto_position.h"

#include "document/block.h"
#include "machine/block_travel.h"
#include "machine/cut_run_inputs.h"
#include "machine/hw.h"
#include "machine/motion.h"
#include "machine/run/cut_run.h"
#include "machine/shared_data.h"
#include "ui/mouse_device.h"
#include "view/drawing_window.h"

namespace {

constexpr EVENT_TYPE kPointerTrack = -1221;
constexpr EVENT_TYPE kPointerPosition = -1208;

// The travel around the block as moves of the program's own.
class DirectTravel : public TravelMover {
public:
    // Keeps only a reference, so the machine must outlive the mover.
    explicit DirectTravel(HW &machine) : hw(machine) {}
    bool Move(const TowerPoints &t, float speed) override {
        // The cast drops the fraction, so 12.7 becomes 12; the speed must lie within 0 to 65535.
        return MoveToMm(hw, t.xa, t.ya, t.xb, t.yb, uint16_t(speed)) != 0;
    }
    TowerPoints Current() override {
        TowerPoints p;
        CutCurrentPositionMm(hw, p.xa, p.ya, p.xb, p.yb, 0, nullptr);
        return p;
    }
    void HeatOff() override { hw.HeatOff(); }
    // The travel to a position is made cold.
    void HeatOn(float) override {}

private:
    HW &hw;
};

} // namespace

void GotoPosition(HW &hw, float x, float y, bool direct) {
    // Cleared before the move, so that the report at the end does not pick up a stop or limit
    // error of an earlier one.
    RunStateClear(RUN_STOP | RUN_LIMIT_ERROR);
    ShowPointerImage(kPointerTrack);
    if (direct) {
        MoveToMm(hw, x, y, x, y, hw.maxPathSpeed);
    } else {
        DirectTravel mover(hw);
        TowerPoints target;
        // Both towers get the same point: a click at (100, 50) gives xa = xb = 100 and ya = yb =
        // 50.
        target.xa = target.xb = x;
        target.ya = target.yb = y;
        TravelAroundBlock(BlockFacesOf(workpieceBlock), target, 0, hw.maxPathSpeed, 0, mover);
    }
    EndMotion(hw, 0);
    // The mover never switches the heat on, but it may still be on from before, hence the test.
    if (RunStateHas(RUN_HEAT_ON)) hw.HeatOff();
    ReportMoveFailure(hw, nullptr);
    ShowPointerImage(kPointerPosition);
}

void GotoPositionClick(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode) {
    if (!machineObject) return;
    const float x = w.ScreenToWorldX(event.position.column);
    const float y = w.ScreenToWorldY(event.position.line);
    // A left click with Shift or Alt is not plain, so it goes around the block like the other
    // buttons.
    const bool plainLeft = ccode == KIT_EVENT_LEFT_DOWN && !(event.rawCode & 0x000B);
    GotoPosition(*machineObject, x, y, plainLeft);
}
