// The SDL screen: a real window showing the surface scaled by a whole factor, with the palette,
// the pointer overlay, the keyboard as BIOS codes, the mouse and a square-wave beep.
#pragma once

#include "platform/screen/screen.h"

#include <memory>
#include <string>

// Opens the window; null with the reason in error when SDL or the display is not there. The
// scale comes from J8CUT_SCALE (1 to 4), else the largest that fits, with the window's borders,
// into the usable part of the display that holds the window; the window is then centred there.
std::unique_ptr<Screen> OpenSdlScreen(std::string *error);

// Where the window goes: the whole scale (1 to 4) of a surface of width x height pixels, and the
// top-left of its inside on the desktop, for a display whose usable area is given and window
// borders of the given sizes (title bar on top). requestedScale 0 chooses the largest scale that
// fits, borders included (1 when none does); 1 to 4 take that scale; any other value counts as 1.
struct SdlDisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};
struct SdlBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};
struct SdlWindowPlace {
    int scale = 1;
    int x = 0, y = 0;
};
SdlWindowPlace ChooseSdlWindowPlace(int width, int height, const SdlDisplayArea &usable,
                                    const SdlBorders &borders, int requestedScale);
