// Event codes of the program's own that travel between its windows: one list, so that every
// window speaks of the same codes.
#pragma once

#include "platform/kit/event.h"

constexpr EVENT_TYPE EV_REFRESH = 20011;        // look again at what is shown
constexpr EVENT_TYPE EV_LAYER_SELECTED = 20019; // a layer or list line was chosen
constexpr EVENT_TYPE EV_FIELD_CHANGED = 20020;  // a field's value changed (handed on directly)
constexpr EVENT_TYPE EV_STATUS_TEXT = 20025;    // a free text for the status line
constexpr EVENT_TYPE EV_AUTOLOAD = 20026;       // load the drawing named in currentDrawingPath
