// POSBOX: the position display in the main window's menu bar. It shows the wire position of
// both towers, the rotary angle, the feed (or the feed override when idle) and the heat value,
// and two lamps for the controller's outputs A and B. It is also a polled device: its poll
// keeps the status output functions 10 to 13 in line with the heat and its sensor, and puts the
// drive electronics into their idle mode a while after the last move. Clicks toggle the
// zero-point-relative display of a tower, switch and trim the heat, and open the speed dialog.
//
// BroadcastPositionChange reaches the display, the drawing window's wire marks and the jog
// window once InstallMachineBroadcast has run (the display and the jog window do it).
#pragma once

#include "document/program_events.h"
#include <cstdint>

#include "document/program_events.h"
#include "platform/kit/device.h"
#include "ui/position_info.h"

constexpr int16_t ID_POSBOX = 3512;
constexpr DEVICE_TYPE kPosBoxDeviceType = 59;

// Numbers of the two lamps in the display's resource.
constexpr uint16_t kLampOutputA = 550;
constexpr uint16_t kLampOutputB = 551;

class POSBOX : public UI_DEVICE, public UIW_POS_INFO {
public:
    POSBOX(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
           const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    ~POSBOX() override;

    // The event operation of both the device and the window part.
    EVENT_TYPE Event(const UI_EVENT &event) override;
    void Poll() override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    // Redraws the fields whose value changed since they were last shown.
    void Update();

    // The handle under which the display is attached as a device.
    POSBOX *self = this;

    char textA[30] = {};
    char textB[30] = {};
    char textRotary[30] = {};
    char textFeed[20] = {};
    char textHeat[20] = {};

    UI_WINDOW_OBJECT *fieldA = nullptr;
    UI_WINDOW_OBJECT *fieldB = nullptr;
    UI_WINDOW_OBJECT *fieldRotary = nullptr;
    UI_WINDOW_OBJECT *fieldSpeed = nullptr;
    UI_WINDOW_OBJECT *fieldHeat = nullptr;
    UI_WINDOW_OBJECT *lampA = nullptr;
    UI_WINDOW_OBJECT *lampB = nullptr;

    // The values last shown; -1 (heat -1.0) is unknown and is drawn by the next update.
    int32_t shownXA = -1, shownYA = -1, shownXB = -1, shownYB = -1; // steps
    int16_t shownRotary = -1;                                       // steps
    int16_t shownSpeed = -1;                                        // mm/min
    int16_t shownOverride = -1;                                     // 0..255
    float shownHeat = -1.0f;

    // Bit 0: side A relative to the zero point; bit 1: side B.
    uint16_t displayFlags = 0;
    // The heat field's own palette table while it shows the highlight; null otherwise.
    const UI_PALETTE_MAP *savedHeatPalette = nullptr;

private:
    void PaintField(UI_WINDOW_OBJECT *field);
    void SetField(UI_WINDOW_OBJECT *field, const char *text);
    void TrimHeat(bool raise);
    bool MouseDown(const UI_EVENT &event); // false when the press hit no field
};

// The display of the main window, set by the main window while it exists.
extern POSBOX *posBox;

// The percentage the feed override stands for: 50 at 0, 100 at 128, 149 at 255.
int OverridePercent(uint16_t speedOverride);

// Set by the drawing editor while its speed-override scale is shown; the display then shows the
// running speed scaled by the override.
extern int16_t overrideOverlayShown;

// The speed settings dialog, built on a click on the feed field; null while the settings
// dialogs do not provide it (the click then does nothing).
extern UI_WINDOW_OBJECT *(*speedDialogFactory)();

// Makes BroadcastPositionChange reach the display, the wire marks and the jog window.
void InstallMachineBroadcast();
