// The values of the command line that the screen's windows read. Start-up sets them before the
// first window is built (ResetStartUpValues puts them back to these defaults).
#pragma once

#include <cstdint>

extern int16_t helpEditMode;  // option he: help-authoring mode
extern uint16_t languageCode; // two upper-case letters, the first in the high byte
extern int32_t swapFileSize;  // bytes; 0 = none
