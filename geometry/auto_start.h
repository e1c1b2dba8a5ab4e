// Automatic start points: the first point of every closed contour moves to its extreme point by
// a primary rule (leftmost, lowest, rightmost or topmost) and, among points that tie on the
// primary axis within 0.01 mm, a secondary rule on the other axis.
#pragma once

#include <cstdint>

#include "platform/kit/window.h"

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

// Control numbers and events of the dialog.
enum : uint16_t {
    AUTO_SE_PRIMARY = 380,   // 380..383: primary rule 0..3
    AUTO_SE_SECONDARY = 384, // 384..387: secondary rule 0..3
    AUTO_SE_SELECTED_ONLY = 388,
};
constexpr EVENT_TYPE CMD_START_PRIMARY = 12016;   // 12016..12019
constexpr EVENT_TYPE CMD_START_SECONDARY = 12020; // 12020..12023

// The start-point dialog.
class AUTO_SE : public UIW_WINDOW {
public:
    // Built from the resource "AUTO_SE_DIALOG", set from autoAssignFlags and the selection and
    // centred in the window manager.
    AUTO_SE();
    EVENT_TYPE Event(const UI_EVENT &event) override;

    uint8_t primary = 0;
    uint8_t secondary = 1;
    uint8_t enabledSecondary = 0; // bit n: the button of secondary rule n is enabled

private:
    void Refresh();
    bool Chosen(uint16_t number) const;
};
