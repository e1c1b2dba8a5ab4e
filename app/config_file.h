// The general settings file "D8IVU.CFG" in the current directory: read once at start-up into the
// program values below, and the rewritten ones written back once at shutdown. The file is a
// ProFile, so a run that changes nothing leaves it untouched.
//
// Section GENERAL: EINHEIT, FANG, RASTER, REPEAT, DOUBLECLICK, GRUNDEINSTELLUNGEN, GEO,
// AUFLOESUNG, AUTOASSIGN, EDGE, PWD; section LastUsed: the recent drawings "1" to "4"; section
// COLORS: the 16 screen colours (written only by the palette dialog); section CUTPRG: the
// external cut program's command and parameters (never written); the filter sections belong to
// the filter scan.
#pragma once

#include <cstdint>

#include "app/globals.h"
#include "platform/gfx/palette.h"

inline constexpr char kConfigFileName[] = "D8IVU.CFG";
// Asked when the file is missing: make one with default values?
inline constexpr int MSG_NO_CONFIG_FILE = 108;
inline constexpr int MSG_SETTINGS_FILE_DAMAGED = 401;        // file name, name of the kept copy
inline constexpr int MSG_SETTINGS_PASSWORD_UNREADABLE = 402; // file name
// The kept copy of a damaged general settings file.
inline constexpr char kDamagedConfigCopy[] = "D8IVU.BAD";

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
// EDGE: edgeCount and edgeLimit (app/globals.h).

// COLORS: the 16 screen colours as 6-bit DAC values, and the DAC register each colour shows.
extern GfxRgb paletteRgb[16];
extern const uint8_t paletteIndexMap[16];

// CUTPRG: the external cut program (80 characters with the terminator).
extern char cutProgramCommand[80];
extern char cutProgramParams[80];

// Reads the file. A missing file asks message 108; any answer but OK ends the program with exit
// code 1, OK makes defaults and the filter sections.
void ReadConfigFile();
// Writes the rewritten keys; the file changes only when a value did.
void WriteConfigFile();

// Sets every value above to its value at start (tests; the program starts with them).
void ResetConfigValues();
