// The general settings that the layers read and the settings dialogs change. The application
// reads them from "D8IVU.CFG" at start-up and writes the changed ones back at shutdown
// (app/config_file.h); the key of each is named beside it.
#pragma once

#include <cstdint>

#include "platform/gfx/palette.h"

// Section GENERAL.
extern uint16_t unitMode;        // EINHEIT: 0 millimetres, 1 centimetres
extern uint16_t pickDistance;    // FANG: pixels, 2 to 20
extern float gridStepX;          // RASTER: mm; 0 = no snapping on that axis
extern float gridStepY;          //
extern uint16_t gridFlags;       // RASTER: GRID_DRAW, GRID_SNAP
extern uint16_t keyRepeatRate;   // REPEAT: of the kit's keyboard, 2 to 29
extern uint16_t doubleClickTime; // DOUBLECLICK: of the kit's mouse, hundredths of a second
extern uint16_t menuLockMask;    // GRUNDEINSTELLUNGEN item 2 (item 1 is basicOptions)
enum : uint16_t {
    GRID_DRAW = 0x0001,
    GRID_SNAP = 0x0002,
};
// The grid steps there can be, in mm: 0 (no grid on that axis) or kGridStepMin to kGridStepMax.
inline constexpr float kGridStepMin = 0.01f;
inline constexpr float kGridStepMax = 1000.0f;
// Whether a grid step is one of those.
bool GridStepUsable(float step);

// GEO: the last values of the move, duplicate and rotate dialogs.
struct GeoDialogValues {
    float moveDx = 0, moveDy = 0; // mm
    uint16_t moveReference = 0;
    uint16_t moveOptions = 0;
    uint16_t moveMode = 0;
    float duplicateDx = 0, duplicateDy = 0; // mm
    uint16_t duplicateMode = 1;
    uint16_t duplicateReference = 0;
    uint16_t duplicateOptions = 0;
    float rotateAngle = 0; // degrees
};
extern GeoDialogValues geoValues;

// AUFLOESUNG.
extern float reservedResolution; // read and written back; nothing else uses it
extern float nudgeStepShift;     // mm per cursor key with Shift
extern float nudgeStepCtrl;      // mm per cursor key with Ctrl
extern float nudgeStep;          // mm per cursor key
// AUTOASSIGN: the options of the automatic assignment.
extern uint16_t autoAssignFlags;
extern float autoAssignValues[3];
// EDGE: edgeCount and edgeLimit (document/globals.h).

// COLORS: the 16 screen colours as 6-bit DAC values, and the DAC register each colour shows.
extern GfxRgb paletteRgb[16];
extern const uint8_t paletteIndexMap[16];

// CUTPRG: the external cut program (80 characters with the terminator).
extern char cutProgramCommand[80];
extern char cutProgramParams[80];
