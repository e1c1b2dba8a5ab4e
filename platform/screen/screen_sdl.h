// The SDL screen: a real window showing the surface scaled by a whole factor, with the palette,
// the pointer overlay, the keyboard as BIOS codes, the mouse and a square-wave beep.
#pragma once

#include "platform/screen/screen.h"

#include <memory>
#include <string>

// Opens the window; null with the reason in error when SDL or the display is not there. The
// scale comes from J8CUT_SCALE (1 to 4), else the largest that fits the desktop.
std::unique_ptr<Screen> OpenSdlScreen(std::string *error);
