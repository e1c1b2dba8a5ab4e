// The option words of the duplicate dialog that the duplication of drawing objects reads.
#pragma once

#include <cstdint>

// Bit 0x0100: copies go to the layer in the low byte; bit 0x0200: the low byte (signed) is
// added to each copy's layer.
extern uint16_t duplicateOptions;
// Set: copies get the cut number - 1000; clear: + 1000.
extern int16_t duplicateNumbering;

enum : uint16_t {
    DUP_TO_LAYER = 0x0100,
    DUP_LAYER_OFFSET = 0x0200,
};
