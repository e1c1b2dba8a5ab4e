// The angles of rotary-table cuts: the table turns by an equal share of a full turn between the
// passes over a range of layers, and start angles are spread evenly over a range of layers.
#pragma once

#include <cstdint>

// The angle step of a repetition count: 360 / count in whole degrees, 0 for a count that is not
// above 0.
int16_t RepetitionAngleStep(int16_t count);

// Gives the existing layers from first to last (inclusive; numbers outside 1..255 name no layer)
// start angles from start to end in equal steps, and with setPathAngle also the path angle.
// Nothing changes unless at least two layers exist in the range and every angle is a finite
// number. Returns how many layers exist in the range (0 for an angle that is not finite).
int DistributeStartAngles(int first, int last, float startAngle, float endAngle, bool setPathAngle,
                          float pathAngle);
