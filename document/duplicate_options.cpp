// The option words of the duplicate dialog.
#include "document/duplicate_options.h"

uint16_t duplicateOptions = 0;
int16_t duplicateNumbering = 1;
