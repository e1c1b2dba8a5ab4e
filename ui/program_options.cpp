// The values of the command line that the screen's windows read.
#include "ui/program_options.h"

int16_t helpEditMode = 0;
uint16_t languageCode = 0;
int32_t swapFileSize = 0;
