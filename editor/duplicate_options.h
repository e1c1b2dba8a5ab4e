// The option words of the duplicate dialog that the duplicate command hands to the copies.
#pragma once

#include <cstdint>

#include "document/cut_object.h"

// Bit 0x0100 (DUP_TO_LAYER): copies go to the layer in the low byte; bit 0x0200
// (DUP_LAYER_OFFSET): the low byte (signed) is added to each copy's layer.
extern uint16_t duplicateOptions;
// Set: copies get the cut number - 1000; clear: + 1000.
extern int16_t duplicateNumbering;

// The two words as the document's options of a copy.
DuplicateOptions CurrentDuplicateOptions();
