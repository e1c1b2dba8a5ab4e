// The application's program-wide state that the document reads and writes. It grows with the
// application shell.
#pragma once

#include <cstdint>

// Set by every change of the drawing; exit, new and open offer to save while it is set.
extern int16_t documentModified;
// The current drawing's path, empty for an untitled drawing (80 characters with the NUL).
extern char currentDrawingPath[80];
// 1 while the drawing's name came from an import: plain save then asks for a name.
extern int16_t drawingNameFromImport;
// The file the import, export or print filters work on last (80 characters with the NUL).
extern char filterFilePath[80];
// The first value of the general settings' key GRUNDEINSTELLUNGEN; the bits the document and
// the machine read are named below.
extern uint16_t basicOptions;
enum : uint16_t {
    OPT_OPEN_LAST_DRAWING = 0x0001, // the last drawing is opened at start
    OPT_TAKE_DRAWING_ZERO = 0x0002, // a drawing's "\nMIF" chunk may offer its zero point
    // The simulation shows the wire marks, which then stand on the tower planes instead of the
    // block faces (the part itself: OPT_SIM_PART_VIEW).
    OPT_SIM_SHOW_MARKERS = 0x0040,
    OPT_TRACE_WIRE = 0x0080, // the wire leaves a trace on the drawing while it moves
};

// Key EDGE of the general settings: the defaults of a new cut element's corner-loop angle
// (degrees) and extension (millimetres).
extern int16_t edgeCount;
extern float edgeLimit;

// The export parameters handed to the export filters.
struct ExportParams {
    uint16_t xScalePercent = 100;
    uint16_t yScalePercent = 100;
    uint16_t flags = 0;
    float resolution = 0.025f; // mm per unit of the exported file
};
extern ExportParams exportParams;
