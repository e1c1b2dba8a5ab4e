// Automatic start points: the first point of every closed contour moves to its extreme point by
// a primary rule (leftmost, lowest, rightmost or topmost) and, among points that tie on the
// primary axis within 0.01 mm, a secondary rule on the other axis.
#pragma once

#include <cstdint>

class P_LIST;

// autoAssignFlags bits of the start-point tool: bit 0x04 works only on selected objects, bits
// 4-5 hold the primary rule and bits 6-7 the secondary rule.
enum : uint16_t {
    AUTO_START_SELECTED_ONLY = 0x04,
};
constexpr int AUTO_START_PRIMARY_SHIFT = 4;
constexpr int AUTO_START_SECONDARY_SHIFT = 6;

// Rule numbers.
enum : uint8_t {
    START_SMALLEST_X = 0,
    START_SMALLEST_Y = 1,
    START_LARGEST_X = 2,
    START_LARGEST_Y = 3,
};
constexpr float kStartPointTolerance = 0.01f; // mm

// The 0-based position of the point the rules choose (the later of equal points wins); -1 for
// an empty list.
int ExtremePointIndex(const P_LIST &points, uint8_t primary, uint8_t secondary);
// Moves the start of every closed contour (only of the selected ones when autoAssignFlags asks)
// to the chosen point; with redraw not 0 the drawing is repainted when something changed. True
// when something changed.
bool AutoStartPoints(int redraw);

// The secondary choices a primary rule leaves: the rules on the other axis, as a bit per rule.
uint8_t SecondaryRulesAllowed(uint8_t primary);
