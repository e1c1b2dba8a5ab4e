// The go-to-position tool of the drawing window: a click sends the wire to the clicked point.
#pragma once

#include "platform/kit/event.h"

class GWIN;
class HW;

// The wire goes to (x, y) mm on both towers: straight there (direct), or else around the
// workpiece block. Stops and limit errors of earlier moves are cleared first; afterwards the
// motion ends, the heat is off and a failed move is reported.
void GotoPosition(HW &hw, float x, float y, bool direct);
// A click of the tool: the left button goes straight there, any other click around the block.
void GotoPositionClick(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode);
