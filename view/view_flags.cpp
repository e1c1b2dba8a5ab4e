// The view option word.
#include "view/view_flags.h"

uint16_t viewFlags = 0;
