// What a click does in the drawing window's element tools (kerf, element information,
// renumbering, cut direction, pairing, synchronisation points, the point tool's auxiliary
// contours and the drawing tools' point selection).
#pragma once

#include "platform/kit/event.h"

class GWIN;

// A click that hit an element (hitElement set). False when the selection tool is to handle it.
bool ElementToolClick(GWIN &w, const UI_EVENT &event, EVENT_TYPE ccode);
// A click that selected objects by a rubber band in the kerf or cut-direction tool; false when
// the tool does nothing with it.
bool ElementToolBand(GWIN &w, const UI_EVENT &event);
// A click that hit nothing, in the pairing and the synchronisation-point tools.
void ElementToolEmptyClick(GWIN &w);
// The pick mode of a click: 16 (synchronisation points only) in the synchronisation-point tool
// while the contour-offset window is open, else 1.
int16_t ElementToolPickMode(const GWIN &w);
// The open cut-order window shows no element.
void ClearCutOrderWindow();
// The open contour-offset window gets EV_REFRESH.
void RefreshContourOffsetWindow();
