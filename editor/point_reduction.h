// Point reduction: thins the contour point lists of the selected objects by one of two
// criteria, keeping synchronisation points, as one undo step (type 19, "contours replaced").
#pragma once

#include <cstdint>
#include <functional>

#include "document/point.h"
#include "platform/kit/window.h"

// The criterion and its tolerances live for the run and start anew at every program start.
extern uint8_t reductionCriterion; // 0 = direction change, 1 = distance
extern float reductionAngle;       // degrees
extern float reductionDistance;    // mm

enum : uint8_t {
    REDUCE_BY_DIRECTION = 0,
    REDUCE_BY_DISTANCE = 1,
};

// Mark the points that would go with PF_SELECTED (other marks are left as they are); true when
// any point was marked.
//
// Direction change: a point stays when the direction from the last kept point to it differs by
// at least the tolerance from the direction on to its successor; the first and the last point
// always stay. The directions are compared as they come from atan2, so two on either side of
// 180 degrees differ by nearly 360 and keep the point.
bool MarkByDirectionChange(P_LIST &points, float tolerance);
// Distance: a point stays when it lies at least the distance away from the last kept point; the
// first point always stays, the last one can go.
bool MarkByDistance(P_LIST &points, float minimum);

// Reduces every element of the selected objects by the current criterion. Writes one undo step
// with each changed element's whole point list before the removal, then removes the marked
// points; nothing is written when no point goes. True when points were removed.
bool ReduceSelectedContours();

// Asks for the reduction criterion and tolerances; takes them into the settings on OK.
class REDUZIEREN : public UIW_WINDOW {
public:
    // Built from the resource "REDUZIEREN", filled from the settings, centred and added to the
    // window manager.
    REDUZIEREN();
    EVENT_TYPE Event(const UI_EVENT &event) override;
};

// The command: runs the dialog and reduces the selection when it was accepted; true when
// points were removed. The old extent of the selection is handed to redraw (may be empty).
bool ReducePointsCommand(UI_WINDOW_OBJECT *owner, const std::function<void(const Box &)> &redraw);
