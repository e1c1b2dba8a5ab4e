// Jog moves: the direction and rotation buttons move the machine by a number of steps or turn
// the rotary axis by an angle through one run of the step generator, which the operator can end
// by releasing the mouse button or the Ctrl key.
//
// The jog computes the channel parameters, limits the steps to the travel and to what the wire
// between the towers allows, runs the generator and takes the reached positions over.
#pragma once

#include <cstdint>

class HW;

// The drawing window's mapping, as the wire marks of the generator need it.
struct MarkerView {
    float scale;                      // pixels per mm
    float offsetX, offsetY;           // view offsets, mm
    int32_t left, top, right, bottom; // drawing area, pixels
    uint16_t viewFlags;
};
// Set by the drawing view while it exists; null = no marks during jogs.
extern bool (*markerViewSource)(MarkerView &view);

// n steps along the increments (-1, 0, +1) of XA, YA, XB, YB at speed mm/min; 1 (0 when the
// speed is 0 and the jog is refused; in simulation the path move's result).
int JogSteps(HW &hw, int32_t n, int xa, int ya, int xb, int yb, uint16_t speed);
// Turns the rotary axis by angle degrees (whole degrees count) at turns per minute; 1, or 0
// when the speed is 0.
int JogRotary(HW &hw, float angle, float speed);
// Copies the view mapping into the marker fields of the shared data.
void SetupMarkerScale(HW &hw, const MarkerView &view);
