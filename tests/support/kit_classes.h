// The kit's own classes as a loader table, for the tests of windows that hold nothing but the
// kit's controls: the class numbers of the resource file bound to the kit's factories.
#pragma once

#include "platform/kit/loader.h"

extern const ObjectTableEntry kitClassTable[];
