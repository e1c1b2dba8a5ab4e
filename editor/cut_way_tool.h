// The clicks of the drawing window's cut-way tool and its pointer while Ctrl or Alt is held.
#pragma once

#include "platform/kit/event.h"

class GWIN;

// A click of the cut-way tool (ccode KIT_EVENT_LEFT_DOWN or KIT_EVENT_RIGHT_DOWN).
void CutWayClick(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode);
// Ctrl or Alt held, no button, over a joined point of a kerf path: the pointer shows where a new
// path can start (or, with Alt, any such point). True when the event is handled.
bool CutWayHover(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode);
