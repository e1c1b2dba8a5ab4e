// The jog direction and rotation buttons and their loops.
#include "ui/machine_jog_buttons.h"

#include <cstdlib>

#include "machine/broadcast.h"
#include "machine/cut_path.h"
#include "machine/hw.h"
#include "machine/jog.h"
#include "machine/motion.h"
#include "machine/shared_data.h"
#include "platform/gfx/image.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/storage.h"
#include "platform/pc/input_pump.h"
#include "ui/machine_loop_input.h"
#include "ui/machine_position_display.h"

namespace {

constexpr int32_t kHoldTime = 30;    // hundredths of a second before a press counts as held
constexpr float kKeyTurn = 5.0f;     // degrees of a rotary key jog
constexpr float kLongTurn = 1080.0f; // degrees of a held rotary jog (ended on release)

// Scan codes the loops act on.
enum : uint8_t {
    SC_ESC = 1,
    SC_ENTER = 28,
    SC_A = 30,
    SC_B = 48,
    SC_SPACE = 57,
    SC_HOME = 71,
    SC_UP = 72,
    SC_PGUP = 73,
    SC_LEFT = 75,
    SC_RIGHT = 77,
    SC_END = 79,
    SC_DOWN = 80,
    SC_PGDN = 81,
};

struct KeyDirection {
    uint8_t scan;
    int8_t dx, dy;
};
const KeyDirection keyDirections[] = {
    {SC_HOME, -1, 1}, {SC_UP, 0, 1},    {SC_PGUP, 1, 1},  {SC_LEFT, -1, 0},
    {SC_RIGHT, 1, 0}, {SC_END, -1, -1}, {SC_DOWN, 0, -1}, {SC_PGDN, 1, -1},
};

// The image goes straight to the mouse device instead of through the queue, because the jog loops
// poll that queue themselves.
void PointerImage(EVENT_TYPE image) {
    if (kitEventManager) kitEventManager->Event(UI_EVENT(image), E_MOUSE);
}
void PositionDisplay(DEVICE_STATE state) {
    if (kitEventManager) kitEventManager->Event(UI_EVENT(state), kPosBoxDeviceType);
}

// Takes the scan code the motion keyboard handler left, as the interrupt would hand it over.
uint8_t TakeScanCode() {
    // Reading and clearing in one atomic step means a key is acted on once, and a code the handler
    // stores meanwhile is not wiped by a separate clear.
    uint8_t scan = sharedData.lastScanCode.exchange(0);
    // With modifier bit 0x02 set the top bit is dropped, so 0xCB becomes 0x4B, which is 75 or
    // SC_LEFT. Without it such a code matches none of the scan codes above.
    if (sharedData.keyModifiers.load() & 0x02) scan &= 0x7F;
    return scan;
}

// Runs at the start of a loop and again after each move, so that the next key reaches
// MotionKeyboardIsr.
void HookMotionKeyboard(HW &hw) {
    J8_HW::SetMotionKeyboardHandler(MotionKeyboardIsr);
    hw.HookKeyboard();
}

// True when a button of the mouse is down in the raw mouse event.
bool ButtonDown(const UI_EVENT &event) {
    return event.type == KIT_EVENT_MOUSE && (event.rawCode & (M_LEFT | M_RIGHT));
}

// Set when a loop ends on Esc or on a failed move: the heat goes off with it.
bool stopLoop = false;

} // namespace

const DirRegion kDirRegions[9] = {
    {8, 8, 22, 22, -1, 1},   {23, 0, 39, 17, 0, 1},   {40, 8, 54, 22, 1, 1},
    {45, 23, 62, 39, 1, 0},  {40, 40, 54, 54, 1, -1}, {23, 45, 39, 62, 0, -1},
    {8, 40, 22, 54, -1, -1}, {0, 23, 17, 39, -1, 0},  {0, 0, 8, 6, 2, 2},
};

// The first matching rectangle wins and the result is its index plus one: point (30, 5) lies in
// the second rectangle and gives 2. The centre, such as (30, 30), lies in none and gives 0.
// Callers subtract one again to index kDirRegions.
int DirRegionAt(int x, int y) {
    for (int i = 0; i < 9; ++i) {
        const DirRegion &r = kDirRegions[i];
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i + 1;
    }
    return 0;
}

// The bitmap is emptied first and filled last, so each failing return leaves it empty. Drawing and
// sizing test Empty() and need no flag of their own.
bool LoadJogBitmap(const char *name, JogBitmap &bitmap) {
    bitmap = JogBitmap{};
    ZIL_STORAGE *storage = kitResourceStorage;
    const ZIL_STORAGE_ENTRY *entry =
        storage ? storage->Find(ZIL_DIRECTORY_BITMAP, name, ZIL_CLASS_IMAGE) : nullptr;
    if (!entry) return false;
    ZIL_STORAGE_OBJECT object(*storage, *entry);
    uint16_t width = 0, height = 0;
    object.Load(&width);
    object.Load(&height);
    size_t size = size_t(width) * size_t(height);
    // The size is held against what the object still contains before memory is taken, so a damaged
    // width or height cannot ask for a huge buffer.
    if (object.objectError || size == 0 || size > object.Remaining()) return false;
    std::vector<uint8_t> pixels(size);
    if (object.Load(pixels.data(), 1, int(size)) < 0) return false;
    bitmap.width = int16_t(width);
    bitmap.height = int16_t(height);
    bitmap.pixels = std::move(pixels);
    return true;
}

// With a travel limit of 1000 and a position of 400, a positive direction leaves 600 steps and a
// negative one 400. If another moving axis has 250 left, the result is 250, since the moving axes
// share one step count. While referencing, the position is ignored and the full 1000 counts.
int32_t TravelLimitDistance(const HW &hw, const int directions[4]) {
    int64_t best = -1;
    // A best of -1 means no moving axis has been seen yet. Zero cannot serve for that, because an
    // axis already at its limit has a true distance of 0 and must hold back the others.
    for (int i = 0; i < 4; ++i) {
        if (!directions[i]) continue;
        int64_t distance;
        if (RunStateHas(RUN_REFERENCING))
            distance = hw.travelLimit[i];
        else if (directions[i] > 0)
            distance = int64_t(hw.travelLimit[i]) - hw.position[i];
        else
            distance = hw.position[i];
        distance = std::llabs(distance);
        if (best < 0 || distance < best) best = distance;
    }
    return best < 0 ? 0 : int32_t(best);
}

// ---- The common frame of both buttons.

JogButtonBase::~JogButtonBase() = default;

// DrawItem calls this after Highlight. Pixels that Highlight has turned to 11 are neither 0 nor 8,
// so they keep their colour here.
void JogButtonBase::StateColours(JogBitmap &shown) const {
    bool current = (woStatus & WOS_CURRENT) != 0;
    for (uint8_t &p : shown.pixels)
        if (p == 0 || p == 8) p = current ? 0 : 8;
}

// Draws from a copy of the bitmap, so highlight and state colours never build up in the stored
// pixels. The redisplay flag is cleared even when nothing can be painted yet.
EVENT_TYPE JogButtonBase::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    KitFill(this, region, KIT_LIGHT_GREY);
    if (!bitmap.Empty()) {
        JogBitmap shown = bitmap;
        for (uint8_t &p : shown.pixels)
            if (p == 11) p = 0; // the highlight of the last drawing
        Highlight(shown);
        StateColours(shown);
        GfxImage image;
        image.width = shown.width;
        image.height = shown.height;
        image.data.assign(image.DataSize(), 0);
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                uint8_t p = shown.At(x, y);
                // Colour 255 stands for transparent, but the image is put down as a plain copy, so
                // such pixels take the grey of the fill beneath.
                image.SetPixel(x, y, p == 255 ? KIT_LIGHT_GREY : p);
            }
        display->Bitmap(screenID, BitmapLeft(), BitmapTop(), &image, GFX_PUT_COPY);
    }
    // The bevel follows pressState, which is why BeginLoop and EndLoop change that field before
    // they call Redraw.
    KitDrawBevel(this, region, pressState == 0);
    return ccode;
}

void JogButtonBase::Redraw() {
    KitRedisplay(this);
}

// Calls the window directly, so its handler has finished before the jog loop goes on. A queued
// event would be picked up by the polling loop instead.
void JogButtonBase::TellParent(EVENT_TYPE type) {
    if (UIW_WINDOW *w = ParentWindow()) w->Event(UI_EVENT(type, this));
}

// Needs a machine object; the Press methods check for it first. Setting pressState also keeps a
// second Press from starting inside the running loop.
void JogButtonBase::BeginLoop() {
    HW &hw = *machineObject;
    pressState = 1;
    Redraw();
    HookMotionKeyboard(hw);
    // Stop and limit bits left from an earlier move are dropped, so they do not count against the
    // first move of this loop.
    RunStateClear(RUN_STOP | RUN_LIMIT_ERROR);
    pathMoveState.jogButtonActive = true;
    stopLoop = false;
}

// Motion ends before the heat is judged, and stopLoop is reset only after that test. pressState
// returns to 0 near the end, and from then on Press accepts a new start.
void JogButtonBase::EndLoop() {
    HW &hw = *machineObject;
    EndMotion(hw, 0);
    pathMoveState.jogButtonActive = false;
    // A loop left on Esc or on a failure leaves no hot wire behind.
    if (stopLoop && RunStateHas(RUN_HEAT_ON)) hw.HeatOff();
    stopLoop = false;
    // Keys struck during the loop are thrown away in all three places, the BIOS buffer, the last
    // scan code and the modifiers, so none acts on the window afterwards.
    BiosClearKeys();
    sharedData.lastScanCode.store(0);
    RunStateClear(RUN_STOP_CURRENT | RUN_STOP | RUN_LIMIT_ERROR);
    sharedData.keyModifiers.store(0);
    pressState = 0;
    Redraw();
}

// Sorts the end of a move into three cases. A stop of the current move clears its bits and the
// loop goes on; a failed or stopped machine sets stopLoop and gives false; otherwise the result is
// true. The position is saved in all of them.
bool JogButtonBase::AfterMove() {
    HW &hw = *machineObject;
    // The single steps of a jog go without the mark of a move; their end is kept all the same.
    hw.SavePosition();
    bool ok = true;
    if (RunStateHas(RUN_STOP_CURRENT)) {
        // Only this move was meant to stop.
        RunStateClear(RUN_STOP_CURRENT | RUN_STOP);
    } else if (!hw.MotionOk()) {
        EndMotion(hw, 0);
        // Without a limit or input error the halt was asked for by the operator, so it ends the
        // loop without a failure report.
        bool stopRequest = !RunStateHas(RUN_LIMIT_ERROR | RUN_INPUT_ERROR);
        if (!stopRequest) ReportMoveFailure(hw, nullptr);
        stopLoop = true;
        ok = false;
    }
    HookMotionKeyboard(hw);
    return ok;
}

// ---- DirButton.

DirButton::DirButton() : JogButtonBase(3 * 8, 2 * 16, 66, 66, 64) {
    searchID = windowID[0] = ID_WINDOW_OBJECT;
    // The result may be ignored: a failed load leaves the bitmap empty, ComputeRegion then keeps
    // the plain region and DrawItem paints just the grey face and the bevel.
    LoadJogBitmap("direction", bitmap);
}

DirButton::~DirButton() {
    if (machineObject) EndMotion(*machineObject, 0);
}

// Centres the button vertically with 35 lines held back. A parent 200 high and a 62 by 62 bitmap
// give (200 - 62 - 35) / 2 = 51 lines of shift, and a region 66 wide and 65 high. That leaves room
// for the offsets of BitmapLeft and BitmapTop. A negative shift is not applied, so the button
// stays at its own top.
void DirButton::ComputeRegion() {
    UI_WINDOW_OBJECT::ComputeRegion();
    if (bitmap.Empty()) return;
    int parentHeight = parent ? parent->region.Height() : 0;
    int shift = (parentHeight - bitmap.height - 35) / 2;
    if (shift > 0) region.top = int16_t(region.top + shift);
    region.right = int16_t(region.left + bitmap.width + 4 - 1);
    region.bottom = int16_t(region.top + bitmap.height + 3 - 1);
}

void DirButton::StateColours(JogBitmap &shown) const {
    // The tower marks show which towers move; the rest whether the button is current.
    bool towerA = RunStateHas(RUN_TOWER_A), towerB = RunStateHas(RUN_TOWER_B);
    bool current = (woStatus & WOS_CURRENT) != 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            uint8_t &p = shown.pixels[size_t(y) * size_t(shown.width) + size_t(x)];
            // Tower A has columns 20 to 29 and tower B columns 30 to 39 of the same rows. Inside
            // these blocks only 8 and 14 change, so a pixel of colour 0 there stays 0 whether the
            // button is current or not.
            bool inA = y >= 20 && y <= 39 && x >= 20 && x <= 29;
            bool inB = y >= 20 && y <= 39 && x >= 30 && x <= 39;
            if ((inA || inB) && (p == 8 || p == 14))
                p = (inA ? towerA : towerB) ? 14 : 8;
            else if (!inA && !inB && (p == 0 || p == 8))
                p = current ? 0 : 8;
        }
}

// Recolours just the pixels of colour 0 inside the region and leaves the rest of the picture
// alone. The extra bounds keep a bitmap smaller than the region table from being written past its
// end.
void DirButton::Highlight(JogBitmap &shown) const {
    if (highlight < 1 || highlight > 9) return;
    const DirRegion &r = kDirRegions[highlight - 1];
    for (int y = r.top; y < r.bottom && y < shown.height; ++y)
        for (int x = r.left; x < r.right && x < shown.width; ++x) {
            uint8_t &p = shown.pixels[size_t(y) * size_t(shown.width) + size_t(x)];
            if (p == 0) p = 11;
        }
}

EVENT_TYPE DirButton::Event(const UI_EVENT &event) {
    if (event.type == KIT_EVENT_KEY) {
        // The high bytes 0x1C and 0x39 are 28 and 57, the scan codes of Enter and Space. The jog
        // windows queue 0x1C0D themselves to start this loop without the operator. Other keys are
        // reported as unknown.
        if (event.rawCode == 0x1C0D || event.rawCode == 0xE00D || event.rawCode == 0x3920) {
            Press();
            return event.type;
        }
        return S_UNKNOWN;
    }
    if (event.type == KIT_EVENT_MOUSE && (event.rawCode & 0xFF00) == 0x1100 &&
        region.Contains(event.position)) {
        // The loop takes this very press as its first event.
        if (eventManager) eventManager->Put(event, Q_BEGIN);
        PointerImage(IMAGE_POINTER_NORMAL);
        Press();
        return event.type;
    }
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == KIT_EVENT_SIZE || ccode == KIT_EVENT_REGION_CHANGED ||
        ccode == KIT_EVENT_ROOT_CHANGED) {
        // Handled here without going on to the base class, so the centred position and the
        // bitmap's size are worked out anew after each change.
        ComputeRegion();
        return ccode;
    }
    return UI_WINDOW_OBJECT::Event(event);
}

// A tower that is not selected gets direction 0 on both its axes. With neither selected the method
// returns before any motion call.
void DirButton::Jog(int dx, int dy, int kind, uint16_t jogSpeed) {
    HW &hw = *machineObject;
    bool towerA = RunStateHas(RUN_TOWER_A), towerB = RunStateHas(RUN_TOWER_B);
    int d[4] = {towerA ? dx : 0, towerA ? dy : 0, towerB ? dx : 0, towerB ? dy : 0};
    if (!d[0] && !d[1] && !d[2] && !d[3]) return;
    switch (kind) {
    case JOG_STEP:
        StepAxesOnce(hw, d[0], d[1], d[2], d[3]);
        BroadcastPositionChange();
        break;
    case JOG_LIMIT:
        // A distance of 0 means an axis already stands at its limit, and no move is started.
        if (int32_t n = TravelLimitDistance(hw, d))
            JogSteps(hw, n, d[0], d[1], d[2], d[3], jogSpeed);
        break;
    default:
        // The step count is the hand value times the steps per unit, with the fraction cut off:
        // 2.5 at 100 steps per unit gives 250 steps.
        JogSteps(hw, int32_t(hw.handValue * hw.stepsPerUnit[0]), d[0], d[1], d[2], d[3], jogSpeed);
        break;
    }
}

// Follows one press from button down to release and makes the jog it stands for. The returns ahead
// of the pointer change need no tidying up; from there on the code runs down to the end, where
// pointer, highlight and position display are put back.
bool DirButton::PointerPhase(const UI_EVENT &press) {
    HW &hw = *machineObject;
    int r = DirRegionAt(press.position.column - BitmapLeft(), press.position.line - BitmapTop());
    if (r == 0) return true;
    bool left = (press.rawCode & M_LEFT) != 0;
    // Region 9 leaves the loop on a fresh left press. Another press there is ignored and the loop
    // goes on.
    if (r == 9) return !(left && (press.rawCode & M_LEFT_CHANGE));
    const DirRegion &dir = kDirRegions[r - 1];
    PointerImage(IMAGE_POINTER_JOG);
    PositionDisplay(EV_DEVICE_OFF);
    highlight = int16_t(r);
    Redraw();
    int32_t stamp = MachineLoopHundredths();
    // The mode is the button, 1 for left or 2 for right, plus 4 once held longer than 30
    // hundredths. So 1 at release jogs by the hand value, 2 at release makes one step, 5 runs
    // towards the limit and 6 steps again on each pass.
    int mode = left ? 1 : 2;
    RAW_CODE button = left ? M_LEFT : M_RIGHT;
    for (;;) {
        UI_EVENT event;
        int got = eventManager ? eventManager->Get(event, Q_NO_BLOCK) : KIT_GET_NO_INPUT;
        if (got == KIT_GET_NO_INPUT) break;
        int32_t now = MachineLoopHundredths();
        if (now - stamp > kHoldTime) {
            stamp = now;
            mode |= 4;
        }
        // An event in hand is judged by its own button bits. With no event waiting the button
        // itself is asked, so a release that never came through the queue still ends the press.
        bool released = got == KIT_GET_OK
                            ? event.type == KIT_EVENT_MOUSE && !(event.rawCode & button)
                            : !MachineMouseButtonDown(left ? 0x01 : 0x02);
        // Tested before the held modes, so letting go in mode 6 ends the stepping without a
        // further step.
        if (released) {
            if (mode == 1) Jog(dir.dx, dir.dy, JOG_VALUE, speed);
            if (mode == 2) Jog(dir.dx, dir.dy, JOG_STEP, speed);
            break;
        }
        if (mode == 6) {
            Jog(dir.dx, dir.dy, JOG_STEP, speed);
            if (!hw.MotionOk()) break;
        } else if (mode == 5) {
            // The move lasts while the button is held; the step generator ends it on release.
            if (MachineMouseButtonDown(0x01)) {
                RunStateSet(RUN_MOUSE_JOG);
                Jog(dir.dx, dir.dy, JOG_LIMIT, speed);
                RunStateClear(RUN_MOUSE_JOG);
            }
            break;
        }
        if (got != KIT_GET_OK && !MachineLoopIdle()) break;
    }
    // The highlight is cleared before the redraw, and the fields are refreshed before AfterMove,
    // which may report a failure. The window then already shows where the axes stopped.
    highlight = 0;
    BroadcastPositionChange();
    Redraw();
    TellParent(EV_REFRESH_FIELDS);
    bool ok = AfterMove();
    PointerImage(IMAGE_POINTER_NORMAL);
    PositionDisplay(EV_DEVICE_ON);
    return ok;
}

// Returns false to leave the loop. Esc also sets stopLoop, so EndLoop switches the heat off; Enter
// leaves the heat as it is.
bool DirButton::Key(uint8_t scan) {
    switch (scan) {
    case SC_ESC:
        stopLoop = true;
        return false;
    case SC_ENTER:
        return false;
    case SC_A:
    case SC_B: {
        // The run state holds the selection. The redraw updates the tower marks in the bitmap, and
        // the event makes the window tick its boxes to match.
        uint16_t bit = scan == SC_A ? RUN_TOWER_A : RUN_TOWER_B;
        if (RunStateHas(bit))
            RunStateClear(bit);
        else
            RunStateSet(bit);
        Redraw();
        TellParent(EV_REFRESH);
        return true;
    }
    case SC_SPACE:
        // Space selects both towers and hands over to the other jog button. The window queues a
        // key for that button, so its loop starts only after this one has returned.
        RunStateSet(RUN_TOWER_A | RUN_TOWER_B);
        RunStateClear(RUN_STOP_CURRENT | RUN_STOP);
        Redraw();
        TellParent(EV_REFRESH);
        TellParent(EV_CHANGE_JOG_BUTTON);
        return false;
    default:
        break;
    }
    // The key's direction is looked up among the first eight regions to find its highlight:
    // SC_PGUP is (1, 1), which is the third region, so highlight is 3. The ninth region is left
    // out, as it is the exit and no direction.
    for (const KeyDirection &k : keyDirections) {
        if (k.scan != scan) continue;
        for (int i = 0; i < 8; ++i)
            if (kDirRegions[i].dx == k.dx && kDirRegions[i].dy == k.dy) highlight = int16_t(i + 1);
        Redraw();
        uint8_t modifiers = sharedData.keyModifiers.load();
        // Modifier bit 0x01 wins when both are set, giving a single step rather than a run to the
        // limit.
        int kind = (modifiers & 0x01) ? JOG_STEP : (modifiers & 0x02) ? JOG_LIMIT : JOG_VALUE;
        Jog(k.dx, k.dy, kind, speed);
        highlight = 0;
        Redraw();
        TellParent(EV_REFRESH_FIELDS);
        return AfterMove();
    }
    return true;
}

// Shared by both buttons; the virtual PointerPhase and Key do the moving. It returns without
// undoing anything, so the caller must follow it with EndLoop.
void JogButtonBase::PollLoop(HW &hw) {
    while (hw.MotionOk()) {
        UI_EVENT event;
        int got = eventManager ? eventManager->Get(event, Q_NO_BLOCK) : KIT_GET_NO_INPUT;
        if (got == KIT_GET_NO_INPUT) break;
        if (got == KIT_GET_OK && ButtonDown(event)) {
            if (!region.Contains(event.position)) {
                // The click acts on what it hit once the loop has ended. It goes back to the
                // front: its release may already wait in the queue behind it.
                eventManager->Put(event, Q_BEGIN);
                break;
            }
            if (!PointerPhase(event)) break;
        } else {
            if (got == KIT_GET_OK) MachineInputBridge::DeliverKey(event);
            // The loop acts on the scan code left by the keyboard handler, not on the event
            // itself. A pass without an event still looks, since a key may have arrived through
            // the handler alone.
            uint8_t scan = TakeScanCode();
            if (scan && !Key(scan)) break;
            // Idling happens only when there was neither a key nor an event. If it reports
            // failure, the loop ends like a stop and the heat goes off.
            if (!scan && got != KIT_GET_OK && !MachineLoopIdle()) {
                stopLoop = true;
                break;
            }
        }
        // A stop meant for the current move must not end the whole loop, so its bits are cleared
        // before the machine is tested again.
        if (RunStateHas(RUN_STOP_CURRENT)) RunStateClear(RUN_STOP_CURRENT | RUN_STOP);
    }
    // A stop that ended the loop (Esc during a move) leaves the wire cold.
    if (!hw.MotionOk()) stopLoop = true;
}

// Does nothing without a machine or while a loop is already running. The bridge is made before
// BeginLoop and goes out of scope after EndLoop, so it covers the whole loop.
void DirButton::Press() {
    if (!machineObject || pressState) return;
    HW &hw = *machineObject;
    MachineInputBridge bridge;
    // The speed is picked once for the loop: the cutting speed with a hot wire, the path speed
    // with a cold one.
    speed = RunStateHas(RUN_HEAT_ON) ? hw.cutSpeed : hw.maxPathSpeed;
    BeginLoop();
    PollLoop(hw);
    EndLoop();
}

// ---- ROTBUTTON.

ROTBUTTON::ROTBUTTON(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                     const ObjectTableEntry *, const UserFunctionEntry *userTable)
    : JogButtonBase(0, 0, 0, 0, 0) {
    KitLoadControl(this, object, userTable);
    // Set after KitLoadControl so that this number stands, whatever the load put there.
    searchID = windowID[0] = ID_ROTBUTTON;
    LoadJogBitmap("rotation", bitmap);
}

// Marks the bottom 11 rows, the left half for +1 and the right half for -1. A bitmap 40 wide and
// 30 high has rows 19 to 29 and, for +1, columns 0 to 19 marked. The test for a negative row
// covers a picture lower than 11 rows.
void ROTBUTTON::Highlight(JogBitmap &shown) const {
    if (highlight == 0) return;
    int half = shown.width / 2;
    int from = highlight > 0 ? 0 : half, to = highlight > 0 ? half : shown.width;
    for (int y = shown.height - 11; y < shown.height; ++y) {
        if (y < 0) continue;
        for (int x = from; x < to; ++x) {
            uint8_t &p = shown.pixels[size_t(y) * size_t(shown.width) + size_t(x)];
            if (p == 0) p = 11;
        }
    }
}

// The click that starts this loop is not put back into the queue, unlike in DirButton, so it only
// enters the loop. Space does not start it either.
EVENT_TYPE ROTBUTTON::Event(const UI_EVENT &event) {
    if (event.type == KIT_EVENT_KEY) {
        if (event.rawCode == 0x1C0D || event.rawCode == 0xE00D) {
            Press();
            return event.type;
        }
        return S_UNKNOWN;
    }
    if (event.type == KIT_EVENT_MOUSE && (event.rawCode & 0xFF00) == 0x1100 &&
        region.Contains(event.position)) {
        Press();
        return event.type;
    }
    return UI_WINDOW_OBJECT::Event(event);
}

bool ROTBUTTON::PointerPhase(const UI_EVENT &press) {
    HW &hw = *machineObject;
    // The left half of the button turns by +1 and the right half by -1, the same signs as SC_LEFT
    // and SC_RIGHT in Key.
    int direction = press.position.column < (region.left + region.right) / 2 ? 1 : -1;
    bool left = (press.rawCode & M_LEFT) != 0;
    RAW_CODE button = left ? M_LEFT : M_RIGHT;
    PointerImage(IMAGE_POINTER_JOG);
    PositionDisplay(EV_DEVICE_OFF);
    highlight = int16_t(direction);
    Redraw();
    int32_t stamp = MachineLoopHundredths();
    bool held = false;
    for (;;) {
        UI_EVENT event;
        int got = eventManager ? eventManager->Get(event, Q_NO_BLOCK) : KIT_GET_NO_INPUT;
        if (got == KIT_GET_NO_INPUT) break;
        if (!held && MachineLoopHundredths() - stamp > kHoldTime) held = true;
        bool released = got == KIT_GET_OK
                            ? event.type == KIT_EVENT_MOUSE && !(event.rawCode & button)
                            : !MachineMouseButtonDown(left ? 0x01 : 0x02);
        // The left button asks for one turn of 1080 degrees, at release or after 30 hundredths,
        // and the phase is over when that call returns. The right button makes one step on a short
        // click and, once held, a step on each pass until it is released.
        if (left) {
            if (released || held) {
                JogRotary(hw, float(direction) * kLongTurn, hw.rotarySpeed);
                break;
            }
        } else {
            if (released || held) {
                StepRotaryOnce(hw, direction);
                BroadcastPositionChange();
                if (released || !hw.MotionOk()) break;
            }
        }
        if (got != KIT_GET_OK && !MachineLoopIdle()) break;
    }
    highlight = 0;
    Redraw();
    TellParent(EV_REFRESH_FIELDS);
    bool ok = AfterMove();
    PointerImage(IMAGE_POINTER_NORMAL);
    PositionDisplay(EV_DEVICE_ON);
    return ok;
}

// A plain left arrow turns +5 degrees, a right arrow with modifier bit 0x02 turns -1080, and bit
// 0x01 makes a single step instead. Keys without a case, A and B among them, keep the loop going.
bool ROTBUTTON::Key(uint8_t scan) {
    HW &hw = *machineObject;
    switch (scan) {
    case SC_ESC:
        stopLoop = true;
        return false;
    case SC_ENTER:
        return false;
    case SC_SPACE:
        RunStateClear(RUN_STOP_CURRENT | RUN_STOP);
        Redraw();
        TellParent(EV_REFRESH);
        TellParent(EV_CHANGE_JOG_BUTTON);
        return false;
    case SC_LEFT:
    case SC_RIGHT: {
        int direction = scan == SC_LEFT ? 1 : -1;
        uint8_t modifiers = sharedData.keyModifiers.load();
        highlight = int16_t(direction);
        Redraw();
        if (modifiers & 0x01)
            StepRotaryOnce(hw, direction);
        else
            JogRotary(hw, float(direction) * ((modifiers & 0x02) ? kLongTurn : kKeyTurn),
                      hw.rotarySpeed);
        BroadcastPositionChange();
        highlight = 0;
        Redraw();
        TellParent(EV_REFRESH_FIELDS);
        return AfterMove();
    }
    default:
        return true;
    }
}

void ROTBUTTON::Press() {
    if (!machineObject || pressState) return;
    HW &hw = *machineObject;
    MachineInputBridge bridge;
    BeginLoop();
    // Set for the whole loop, where DirButton sets it around the held move alone. It is cleared
    // only after EndMotion, so no turn is still running without it.
    RunStateSet(RUN_MOUSE_JOG);
    PollLoop(hw);
    EndMotion(hw, 0);
    RunStateClear(RUN_MOUSE_JOG);
    EndLoop();
    // Queued rather than sent, so the fields are refreshed once more after this loop has returned.
    if (eventManager) eventManager->Put(UI_EVENT(EV_REFRESH_FIELDS), Q_END);
}
