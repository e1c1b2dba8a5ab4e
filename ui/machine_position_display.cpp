// The position display of the menu bar and the program-wide position broadcast.
#include "ui/machine_position_display.h"

#include <cstdio>

#include "document/settings.h"
#include "machine/broadcast.h"
#include "machine/hw.h"
#include "machine/io_manager.h"
#include "machine/run_block.h"
#include "machine/shared_data.h"
#include "machine/switch_inputs.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "ui/drawing_window_ui.h"
#include "ui/machine_jog_windows.h"
#include "ui/machine_loop_input.h"
#include "ui/program_controls.h"
#include "ui/run_modal.h"

// Shows the live state of the machine in a bar of fields and lamps and keeps some controller
// outputs in step with it. Poll and the position hook both end in Update, which compares the
// values of the HW object with those last shown and hands new text to SetField, which stores and
// paints it. A mouse press goes through Event to MouseDown, which toggles a side's display,
// changes the heat or runs the speed dialog. Polling does nothing until EV_DEVICE_ON has arrived.
POSBOX *posBox = nullptr;
int16_t overrideOverlayShown = 0;
UI_WINDOW_OBJECT *(*speedDialogFactory)() = nullptr;

namespace {

// The heat trim steps by a tenth and keeps the value a controller can take.
constexpr float kHeatStep = 0.1f;
constexpr float kHeatMin = 0.1f;
constexpr float kHeatMax = 6.0f;
constexpr int kTrimZone = 15; // pixels at each end of the heat field

const UI_PALETTE_MAP fieldPalette[] = {
    {ID_WINDOW_OBJECT, PM_ANY, KitColours(KIT_BLACK, KIT_LIGHT_GREY)},
    {ID_END, PM_ANY, {}},
};
// The feed field while the override is above or below 100 %.
const UI_PALETTE_MAP overrideHighPalette[] = {
    {ID_WINDOW_OBJECT, PM_ANY, KitColours(KIT_WHITE, 4)}, // on red
    {ID_END, PM_ANY, {}},
};
const UI_PALETTE_MAP overrideLowPalette[] = {
    {ID_WINDOW_OBJECT, PM_ANY, KitColours(KIT_WHITE, KIT_BLUE)},
    {ID_END, PM_ANY, {}},
};
// The heat field while the heat is on.
const UI_PALETTE_MAP heatOnPalette[] = {
    {ID_WINDOW_OBJECT, PM_ANY, KitColours(14, 4)}, // yellow on red
    {ID_END, PM_ANY, {}},
};

// The last end of motion, for the idle mode of the drive electronics.
bool idleStampMade = false;
int32_t idleStamp = 0; // hundredths of a second

void MachineBroadcast() {
    if (posBox) posBox->Update();
    if (drawingWindowUi.updatePositionMarkers) drawingWindowUi.updatePositionMarkers();
    if (handWindow) handWindow->Event(UI_EVENT(EV_REFRESH));
}

// Without a scale the length is 0 instead of a division by zero. With unitMode 1 the millimetres
// are divided by ten: 4000 steps at 400 steps per mm are 10 mm and come out as 1.0.
float StepsToLength(int32_t steps, float stepsPerMm) {
    float mm = stepsPerMm != 0.0f ? float(steps) / stepsPerMm : 0.0f;
    return unitMode == 1 ? mm / 10.0f : mm;
}

} // namespace

// The halves below and above 128 are scaled separately in integers, and the division drops the
// fraction: 64 gives 50 + 25 = 75, 127 gives 99, and 129 and 130 still give 100. Update picks the
// feed field's palette from this result, not from the raw value.
int OverridePercent(uint16_t v) {
    if (v > 128) return 100 + ((v - 128) * 50) / 128;
    if (v < 128) return 50 + (v * 50) / 128;
    return 100;
}

void InstallMachineBroadcast() {
    SetPositionChangeHook(&MachineBroadcast);
}

POSBOX::POSBOX(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
               const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UI_DEVICE(kPosBoxDeviceType, EV_DEVICE_OFF),
      UIW_POS_INFO(name, storage, object, objectTable, userTable) {
    searchID = windowID[0] = ID_POSBOX;
    windowID[1] = ID_POS_INFO;
    windowID[2] = ID_WINDOW;
    if (kitEventManager) kitEventManager->Add(static_cast<UI_DEVICE *>(this));
    fieldA = Get("FIELD_A");
    fieldB = Get("FIELD_B");
    fieldRotary = Get("FIELD_W");
    fieldSpeed = Get("FIELD_SPEED");
    fieldHeat = Get("FIELD_CURRENT");
    for (UI_WINDOW_OBJECT *f : {fieldA, fieldB, fieldRotary, fieldSpeed, fieldHeat}) {
        if (!f) continue;
        f->paletteMapTable = fieldPalette;
        // The display paints its fields itself, in their palettes.
        f->woFlags |= WOF_NOT_PAINTED;
    }
    lampA = Get(kLampOutputA);
    lampB = Get(kLampOutputB);
    for (UI_WINDOW_OBJECT *l : {lampA, lampB})
        if (auto *lamp = dynamic_cast<LED *>(l)) lamp->userFlags |= LED::LED_ROUND;
    InstallMachineBroadcast();
    // Comes after the fields are looked up: Update records a value as shown even when its field is
    // null, so an earlier call would leave the fields blank until the machine values changed.
    Update();
}

// posBox is cleared just when it points to this object, so a display that has taken its place
// stays reachable for the broadcast.
POSBOX::~POSBOX() {
    if (posBox == this) posBox = nullptr;
    if (UI_DEVICE::eventManager) UI_DEVICE::eventManager->Subtract(static_cast<UI_DEVICE *>(this));
}

// Paints straight to the screen without a draw event. The colours come from the field's present
// palette table, so a caller must change the table first. The text is clipped to the field and
// centred by line height: a 14 pixel line in a 20 pixel field starts 3 pixels down.
void POSBOX::PaintField(UI_WINDOW_OBJECT *field) {
    UI_DISPLAY *d = UI_WINDOW_OBJECT::display;
    if (!field || !d || field->screenID == ID_NONE || field->region.Empty()) return;
    const UI_PALETTE *p = field->MapPalette(PM_ANY);
    UI_PALETTE back = KitColours(p->colorBackground, p->colorBackground);
    UI_PALETTE front = KitColours(p->colorForeground, p->colorBackground);
    d->BeginPaint(field->screenID, field->region);
    d->Rectangle(field->screenID, field->region, &back, 0, true);
    if (!field->text.empty()) {
        int top = field->region.top + (field->region.Height() - KitLineHeight(field)) / 2;
        d->Text(field->screenID, field->region.left + 2, top, field->text.c_str(), &front, -1,
                false, false, &field->region, field->font);
    }
    d->EndPaint();
}

// The text is kept in the field before painting, so when PaintField skips a field that is off the
// screen, a later DrawItem still has the current text.
void POSBOX::SetField(UI_WINDOW_OBJECT *field, const char *text) {
    if (!field) return;
    field->text = text;
    PaintField(field);
}

EVENT_TYPE POSBOX::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    EVENT_TYPE answer = UIW_POS_INFO::DrawItem(event, ccode);
    for (UI_WINDOW_OBJECT *f : {fieldA, fieldB, fieldRotary, fieldSpeed, fieldHeat})
        PaintField(f);
    return answer;
}

void POSBOX::Update() {
    HW *hw = machineObject;
    if (!hw) return;
    // The two tower lines.
    struct Side {
        int bit, x, y;
        int32_t *shownX, *shownY;
        char *buffer;
        UI_WINDOW_OBJECT *field;
        char letter;
    } sides[2] = {{0x01, 0, 1, &shownXA, &shownYA, textA, fieldA, 'A'},
                  {0x02, 2, 3, &shownXB, &shownYB, textB, fieldB, 'B'}};
    for (Side &s : sides) {
        bool relative = (displayFlags & s.bit) != 0;
        int32_t x = hw->position[s.x] - (relative ? hw->zeroPoint[s.x] : 0);
        int32_t y = hw->position[s.y] - (relative ? hw->zeroPoint[s.y] : 0);
        // The differences are compared, not the raw positions, so in relative mode a moved zero
        // point also brings a redraw.
        if (x == *s.shownX && y == *s.shownY) continue;
        // Small letters mark the relative display. The format pads to eight characters and keeps a
        // place for the sign, so 12.5 becomes a space and 012.500, and -12.5 becomes -012.500.
        // Both sides use scale 0 for x and scale 1 for y.
        std::snprintf(s.buffer, 30, "%c %c:% 08.3f %c:% 08.3f", s.letter, relative ? 'x' : 'X',
                      double(StepsToLength(x, hw->stepsPerUnit[0])), relative ? 'y' : 'Y',
                      double(StepsToLength(y, hw->stepsPerUnit[1])));
        SetField(s.field, s.buffer);
        *s.shownX = x;
        *s.shownY = y;
    }
    // The rotary angle.
    if (int16_t(hw->rotaryPosition) != shownRotary) {
        // Scale 2 is the number of steps in a full turn: 500 steps at 2000 per turn show 90.00.
        float turn = hw->stepsPerUnit[2];
        float degrees = turn != 0.0f ? float(hw->rotaryPosition) * 360.0f / turn : 0.0f;
        std::snprintf(textRotary, sizeof textRotary, "R:% 6.2f", double(degrees));
        SetField(fieldRotary, textRotary);
        shownRotary = int16_t(hw->rotaryPosition);
    }
    // The feed: the override while idle, the speed while moving.
    uint16_t override = cutSharedBlock.speedOverride;
    if (int16_t(hw->liveSpeed) != shownSpeed || int16_t(override) != shownOverride) {
        int p = OverridePercent(override);
        const UI_PALETTE_MAP *overridePalette =
            p > 100 ? overrideHighPalette : (p < 100 ? overrideLowPalette : fieldPalette);
        const UI_PALETTE_MAP *palette = fieldPalette;
        // At rest the field shows the override in percent, coloured when it is not 100. In motion
        // it shows the speed in the plain palette or, with the overlay shown, the scaled speed in
        // the override's palette: 300 at 75 % shows 225.
        if (hw->liveSpeed == 0) {
            std::snprintf(textFeed, sizeof textFeed, "%3.0f%%", double(p));
            palette = overridePalette;
        } else if (overrideOverlayShown) {
            std::snprintf(textFeed, sizeof textFeed, "%4d ", int(hw->liveSpeed * p / 100));
            palette = overridePalette;
        } else {
            std::snprintf(textFeed, sizeof textFeed, "%4d ", int(hw->liveSpeed));
        }
        if (fieldSpeed) fieldSpeed->paletteMapTable = palette;
        SetField(fieldSpeed, textFeed);
        shownSpeed = int16_t(hw->liveSpeed);
        shownOverride = int16_t(override);
    }
    // The heat value, between the two trim marks.
    if (hw->heatValueOn != shownHeat) {
        if (hw->heatValueOn != 0.0f) {
            std::snprintf(textHeat, sizeof textHeat, "\x1F %3.1f \x1E", double(hw->heatValueOn));
            // The palette is saved on the change from off to on alone. A step from 2.0 to 2.1
            // finds it saved already; saving again would store the highlight, and the field would
            // stay yellow on red after the heat goes off.
            if (fieldHeat && !savedHeatPalette) {
                savedHeatPalette = fieldHeat->paletteMapTable;
                fieldHeat->paletteMapTable = heatOnPalette;
            }
        } else {
            textHeat[0] = '\0';
            if (fieldHeat && savedHeatPalette) {
                fieldHeat->paletteMapTable = savedHeatPalette;
                savedHeatPalette = nullptr;
            }
        }
        SetField(fieldHeat, textHeat);
        shownHeat = hw->heatValueOn;
    }
    // The lamps of the controller's outputs.
    auto *a = dynamic_cast<LED *>(lampA);
    auto *b = dynamic_cast<LED *>(lampB);
    if (sharedData.controllerRevision[0] >= 20 && a && b) {
        uint16_t flags = sharedData.controllerLampFlags.load();
        if (flags & LAMP_A_CHANGED) {
            sharedData.controllerLampFlags.fetch_and(uint16_t(~LAMP_A_CHANGED));
            a->colour = (flags & LAMP_OUTPUT_A) ? 10 : 12;
            lampA->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
        }
        if (flags & LAMP_B_CHANGED) {
            sharedData.controllerLampFlags.fetch_and(uint16_t(~LAMP_B_CHANGED));
            b->colour = (flags & LAMP_OUTPUT_B) ? 8 : 12;
            lampB->Event(UI_EVENT(KIT_EVENT_REDISPLAY));
        }
    }
}

// Runs the idle mode, then the status outputs, then Update, so that lamp marks raised in this poll
// are shown in the same poll.
void POSBOX::Poll() {
    if (state != EV_DEVICE_ON) return;
    HW *hw = machineObject;
    if (!hw) return;
    // Idle mode of the drive electronics a while after the last move.
    if (sharedData.controllerRevision[0] >= 20) {
        int32_t now = MachineLoopHundredths();
        if (!idleStampMade) {
            idleStampMade = true;
            idleStamp = now;
        }
        std::atomic<uint16_t> &lamps = sharedData.controllerLampFlags;
        // LAMP_REFRESH_1 restarts the wait and is exchanged for LAMP_REFRESH_2, which marks the
        // wait as running. Another LAMP_REFRESH_1 before the delay has passed starts it afresh.
        if (lamps.load() & LAMP_REFRESH_1) {
            lamps.fetch_and(uint16_t(~LAMP_REFRESH_1));
            lamps.fetch_or(LAMP_REFRESH_2);
            idleStamp = now;
        }
        // ihDelay is in seconds and the clock in hundredths, so 5 means more than 500 ticks. While
        // LAMP_OUTPUT_A stays set, the block runs again after each further delay, since it renews
        // the stamp at its end.
        if ((lamps.load() & (LAMP_REFRESH_2 | LAMP_OUTPUT_A)) &&
            float(now - idleStamp) > hw->ihDelay * 100.0f) {
            lamps.fetch_and(uint16_t(~LAMP_REFRESH_2));
            if (sharedData.electronicsOptions & ELE_OUTPUT_A_START) {
                hw->SendCommand8(CONTROLLER_BOTH);
                lamps.fetch_or(LAMP_OUTPUT_A | LAMP_A_CHANGED);
            }
            if (sharedData.electronicsOptions & ELE_OUTPUT_B_START) {
                lamps.fetch_or(LAMP_OUTPUT_B);
                hw->SendCommandA(CONTROLLER_BOTH);
            } else {
                lamps.fetch_and(uint16_t(~LAMP_OUTPUT_B));
                hw->SendCommandB(CONTROLLER_BOTH);
            }
            idleStamp = now;
        }
    }
    // The status functions follow the heat and its sensor.
    if (!RunStateHas(RUN_SIMULATION) && ioManager) {
        bool sensor = hw->Debounce(uint16_t(ReadCardInputs() & 0xFF)) == 1;
        // With the heat off, the sensor chooses between SENSOR_COLD and NO_SENSOR; with it on,
        // between HEAT_SENSOR and NO_SENSOR. The other two are made inactive before the fitting
        // one is made active. OUT_STATUS_ANSWERED is dropped with the heat and not touched here
        // while it is on.
        if (hw->heatValueOn == 0.0f) {
            ioManager->SetInactive(OUT_STATUS_HEAT_SENSOR);
            ioManager->SetInactive(OUT_STATUS_ANSWERED);
            if (sensor) {
                ioManager->SetInactive(OUT_STATUS_NO_SENSOR);
                ioManager->SetActive(OUT_STATUS_SENSOR_COLD);
            } else {
                ioManager->SetInactive(OUT_STATUS_SENSOR_COLD);
                ioManager->SetActive(OUT_STATUS_NO_SENSOR);
            }
        } else if (sensor) {
            ioManager->SetInactive(OUT_STATUS_NO_SENSOR);
            ioManager->SetInactive(OUT_STATUS_SENSOR_COLD);
            ioManager->SetActive(OUT_STATUS_HEAT_SENSOR);
        } else {
            ioManager->SetInactive(OUT_STATUS_HEAT_SENSOR);
            ioManager->SetInactive(OUT_STATUS_SENSOR_COLD);
            ioManager->SetActive(OUT_STATUS_NO_SENSOR);
        }
    }
    Update();
}

// Holds the caller in its own event loop while the button is down. Waiting events are taken first:
// those with a type above 9999 are passed to the windows, the release ends the loop, and the rest
// are dropped. A step is made when the queue is empty and the repeat time has passed.
void POSBOX::TrimHeat(bool raise) {
    HW *hw = machineObject;
    UI_EVENT_MANAGER *events = UI_WINDOW_OBJECT::eventManager;
    if (!hw || !events) return;
    // The first step comes at once, the next ones at the keyboard's repeat rate.
    int32_t last = MachineLoopHundredths() - int32_t(keyRepeatRate) - 1;
    for (;;) {
        UI_EVENT event;
        int got = events->Get(event, Q_NO_BLOCK);
        if (got == KIT_GET_NO_INPUT) return;
        if (got == KIT_GET_OK) {
            if (UIW_POS_INFO::MapEvent(event) == KIT_EVENT_LEFT_UP) return;
            if (event.type > 9999 && windowManager) windowManager->Event(event);
            continue;
        }
        // A release the queue never saw still ends the trim.
        if (!MachineMouseButtonDown(0x01)) return;
        int32_t now = MachineLoopHundredths();
        if (now - last > int32_t(keyRepeatRate)) {
            last = now;
            float value = hw->heatValue + (raise ? kHeatStep : -kHeatStep);
            // Raising 6.0 gives 6.1 and is set back to 6.0, so holding the button at a limit
            // changes nothing.
            if (value < kHeatMin) value = kHeatMin;
            if (value > kHeatMax) value = kHeatMax;
            hw->heatValue = value;
            hw->HeatOn(value, 0);
        }
        if (!MachineLoopIdle()) return;
    }
}

bool POSBOX::MouseDown(const UI_EVENT &event) {
    HW *hw = machineObject;
    UI_POSITION at = event.position;
    auto inside = [&](UI_WINDOW_OBJECT *f) { return f && f->region.Contains(at); };
    if (inside(fieldA)) {
        displayFlags ^= 0x01;
        // Without this, a toggle with a zero point of 0 would find both differences unchanged and
        // leave the old letters on the screen.
        shownXA = shownYA = -1;
        Update();
    } else if (inside(fieldB)) {
        displayFlags ^= 0x02;
        shownXB = shownYB = -1;
        Update();
    } else if (inside(fieldHeat) && hw) {
        // With the heat on, the ends of the field trim it and the middle switches it off. For a
        // field from column 100 to 160, columns up to 114 lower the heat, 115 to 145 switch it off
        // and 146 onwards raise it. With the heat off, a click anywhere in the field switches it
        // on at the kept value.
        if (RunStateHas(RUN_HEAT_ON)) {
            if (at.column < fieldHeat->region.left + kTrimZone)
                TrimHeat(false);
            else if (at.column > fieldHeat->region.right - kTrimZone)
                TrimHeat(true);
            else
                hw->HeatOff();
        } else {
            hw->HeatOn(hw->heatValue, 0);
        }
    } else if (inside(fieldSpeed) && speedDialogFactory && windowManager) {
        if (UI_WINDOW_OBJECT *dialog = speedDialogFactory()) {
            // Kept when it closes, so that it is deleted here once.
            dialog->woAdvancedFlags |= WOAF_NO_DESTROY;
            windowManager->Add(dialog);
            RunModal(Root(), dialog);
            delete dialog;
        }
    } else {
        return false;
    }
    return true;
}

EVENT_TYPE POSBOX::Event(const UI_EVENT &event) {
    if (event.type == EV_DEVICE_ON || event.type == EV_DEVICE_OFF) {
        state = event.type;
        return state;
    }
    if (event.type == EV_DEVICE_QUERY) return state;
    EVENT_TYPE ccode = UIW_POS_INFO::MapEvent(event);
    if (ccode == KIT_EVENT_LEFT_DOWN) {
        // A press counts when the display's own window is in front, so the fields do not react
        // behind another window. A press that hits no field goes on to the base class.
        if (windowManager && windowManager->Front() == Root() && MouseDown(event)) return ccode;
    }
    return UIW_POS_INFO::Event(event);
}
