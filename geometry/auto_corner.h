// Automatic corner and synchronisation points: the corners of both contours of every pair,
// sharp turns and gradual bends, become synchronisation points when both contours have as many
// corners and as many synchronisation points already; all synchronisation points can also be
// removed.
#pragma once

#include <cstdint>

class Element;
class gpoint;

// autoAssignFlags bit: work only on selected objects.
enum : uint16_t {
    AUTO_CORNER_SELECTED_ONLY = 0x08,
};
// The smallest turn of a point that takes part, in degrees.
constexpr float kRelevantTurn = 1.0f;

// The direction of the vector (dx, dy) in degrees, 0 to 360 (the zero vector has direction 0).
double DirectionDegrees(double dx, double dy);
// The turn between two directions, 0 to 180 degrees.
double TurnDegrees(double a, double b);

// Marks (PF_CORNER_WORK) the points where the contour turns by at least the minimum, measured
// from the last point kept; the first point, and the last one of an open contour, always stay.
void MarkRelevantPoints(Element *element, float minimumTurn);
// The first point after the given one (after null: from the first point) that carries the
// relevant mark; null at the end of the list.
gpoint *NextRelevantPoint(Element *element, gpoint *point);
// Marks (PF_SELECTED) the corners among the relevant points: sharp corners that turn by more
// than the angle limit, and the start and end of bends that turn by more than the bend limit
// within the bend length. Returns the number of marks set.
int MarkCornerPoints(Element *element, float angleLimit, float bendLimit, float bendLength);

// Works on every pair (only selected ones when autoAssignFlags asks) with the limits of
// autoAssignValues; with redraw not 0 the drawing is repainted when something changed. True when
// synchronisation points were added.
bool AutoCornerPoints(int redraw);
// Clears the synchronisation points of every element (only selected ones when asked); true,
// and the drawing repainted, when any point changed.
bool RemoveSyncPoints(bool selectedOnly);
