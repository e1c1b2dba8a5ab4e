// Kerf width: how wide a slot the hot wire burns at a given speed.
#pragma once

#include <cstdint>

#include "document/cut_object.h"
#include "document/material.h"

// The kerf table of a material: its reference speed and the kerf at 100, 80, 60 and 40 % of
// that speed.
struct KerfTable {
    float speed = 0;   // same unit as the cut speed; the fraction is dropped
    float kerf100 = 0; // mm
    float kerf80 = 0;  // mm
    float kerf60 = 0;  // mm
    float kerf40 = 0;  // mm
};

// The kerf width in millimetres for a cut at speed: kerf40 up to 40 % of the table's speed,
// linear between the table points above that, kerf100 from 100 % on. A table without a speed
// or without a kerf100 above 0.01 gives 0.01; the result is never 0.
float KerfFromSpeed(int16_t speed, const KerfTable &table);
// The kerf table of a material record, its texts read as decimal numbers.
KerfTable KerfTableOf(const MaterialRecord &material);
// The kerf width for a cut at speed from the working material cutMaterial.
float KerfFromSpeed(int16_t speed);

// The shift for line::Offset that puts the wire path on the side the element's flags ask for
// (OF_KERF_INSIDE or OF_KERF_OUTSIDE, with the orientation OF_CLOCKWISE or OF_COUNTERCLOCKWISE):
// a positive shift goes to the left of the running direction, which is inside a
// counter-clockwise contour.
float SignedKerf(float width, uint16_t elementFlags);
