// The general settings file "D8IVU.CFG" in the current directory: read once at start-up into the
// program values below, and the rewritten ones written back once at shutdown. The file is a
// ProFile, so a run that changes nothing leaves it untouched. The values themselves live in
// document/settings.h, where every layer that reads them finds them.
//
// Section GENERAL: EINHEIT, FANG, RASTER, REPEAT, DOUBLECLICK, GRUNDEINSTELLUNGEN, GEO,
// AUFLOESUNG, AUTOASSIGN, EDGE, PWD; section LastUsed: the recent drawings "1" to "4"; section
// COLORS: the 16 screen colours (written only by the palette dialog); section CUTPRG: the
// external cut program's command and parameters (never written); the filter sections belong to
// the filter scan.
#pragma once

#include <cstdint>

#include "document/globals.h"
#include "document/settings.h"

inline constexpr char kConfigFileName[] = "D8IVU.CFG";
// Asked when the file is missing: make one with default values?
inline constexpr int MSG_NO_CONFIG_FILE = 108;
inline constexpr int MSG_SETTINGS_FILE_DAMAGED = 401;        // file name, name of the kept copy
inline constexpr int MSG_SETTINGS_PASSWORD_UNREADABLE = 402; // file name
// The kept copy of a damaged general settings file.
inline constexpr char kDamagedConfigCopy[] = "D8IVU.BAD";

// Reads the file. A missing file asks message 108; any answer but OK ends the program with exit
// code 1, OK makes defaults and the filter sections.
void ReadConfigFile();
// Writes the rewritten keys; the file changes only when a value did.
void WriteConfigFile();

// The steps of RASTER as the file gave them, made ones the grid can have: a step below 0.01 mm
// (a negative one too) becomes 0, no grid on that axis; one that no grid can have (not a
// number, infinite, above 1000 mm) becomes 1.0, the value of a missing key. False when such a
// step was met: the file then counts as damaged.
bool CheckGridSteps(float &x, float &y);

// Removes what saves that were cut off (killed program, power cut) left behind: the temporary
// file beside each recent drawing and beside the settings files of the working folder. Start-up
// runs it once the recent drawings are known.
void RemoveStaleTemporaries();

// Sets every value above to its value at start (tests; the program starts with them).
void ResetConfigValues();
