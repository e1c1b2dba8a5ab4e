// The application's program-wide state.
#include "document/globals.h"

// Defines the variables that the header declares, with the values they start from.
int16_t documentModified = 0;
char currentDrawingPath[80] = "";
int16_t drawingNameFromImport = 0;
char filterFilePath[80] = "";
uint16_t basicOptions = 0;

int16_t edgeCount = 5;
float edgeLimit = 5.0f;

ExportParams exportParams;
