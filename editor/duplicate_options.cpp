// The option words of the duplicate dialog.
#include "editor/duplicate_options.h"

uint16_t duplicateOptions = 0;
int16_t duplicateNumbering = 1;

DuplicateOptions CurrentDuplicateOptions() {
    DuplicateOptions options;
    options.layerCode = duplicateOptions;
    options.numberDown = duplicateNumbering != 0;
    return options;
}
