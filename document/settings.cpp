// The general settings' values at start; reading the settings file replaces them.
#include "document/settings.h"

// Defines the general settings as plain globals with the values that hold until something
// overwrites them, plus the range test for grid steps.
uint16_t unitMode = 0;
uint16_t pickDistance = 4;
float gridStepX = 1.0f;
float gridStepY = 1.0f;
uint16_t gridFlags = 0;
uint16_t keyRepeatRate = 6;
uint16_t doubleClickTime = 25;
uint16_t menuLockMask = 0;
GeoDialogValues geoValues;
float reservedResolution = 0.001f;
float nudgeStepShift = 0.1f;
float nudgeStepCtrl = 1.0f;
float nudgeStep = 10.0f;
uint16_t autoAssignFlags = 0;
float autoAssignValues[3] = {45.0f, 60.0f, 50.0f};
GfxRgb paletteRgb[16];
const uint8_t paletteIndexMap[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
char cutProgramCommand[80] = "";
char cutProgramParams[80] = "";

// Zero passes as its own case below the minimum; 0.005, negative steps and NaN fail, while both
// limits themselves pass.
bool GridStepUsable(float step) {
    return step == 0 || (step >= kGridStepMin && step <= kGridStepMax);
}
