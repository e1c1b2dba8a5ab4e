// The program's callbacks for filter modules: an import filter builds contours point by point
// into a container that joins the drawing at the end of the import; an export filter walks the
// drawing's points; both may show progress and errors, ask for a file or set the workpiece block.
//
// The callbacks trust nothing a module hands back: elements are named by handles that only the
// running import knows, coordinates must be finite and of sensible size, the number of points of
// one import is limited, and calls out of order are refused. What was refused is counted and
// reported once at the end of the import with message 17; the drawing never takes a damaged
// element.
#pragma once

#include <cstdint>

#include "platform/extender/filter_abi.h"

class Gruppe;

// The table handed to every module after loading.
const J8FilterCallbacks &FilterCallbackTable();

// The callbacks by name, for the program's own callers and for tests.
void MainDecCloseElement(uint32_t element);
uint32_t MainNewElement(float x, float y, int16_t layer);
uint32_t MainAddElement(uint32_t element, float x, float y);
int16_t MainReportError(int16_t n, int16_t a, int16_t b);
int16_t MainGetNumPoints();
int16_t MainFirstPoint(float *x, float *y, int16_t *code);
int16_t MainNextPoint(float *x, float *y, int16_t *code);
int16_t MainShowBar(int32_t total, int32_t done);
int16_t MainShowError(const char *text);
int16_t MainShowMessage(const char *text);
void MainStartDecode();
void MainEndDecode();
int16_t MainGetLanguage();
int16_t MainImportDrawing(const char *path);
int16_t MainGetFile(char *path, const char *patterns);
int16_t MainSetBlock(uint16_t aWidth, uint16_t aHeight, uint16_t bWidth, uint16_t bHeight,
                     uint16_t bOffsetX, uint16_t bOffsetY, uint16_t length, int16_t value);
int16_t MainGetRegion(float *xMin, float *yMin, float *zMin, float *xMax, float *yMax, float *zMax);
void *MainGetMachine();
void *MainGetRealMachine();

// The container of the running import (null when none runs).
Gruppe *FilterImportContainer();
// Throws away an import a module left unfinished: open elements and the container.
void AbandonFilterImport();
// Resets the export walk before an export starts.
void BeginFilterExport();

// Limits of one import.
constexpr int32_t kMaxImportPoints = 4000000;
constexpr float kMaxImportCoordinate = 1.0e9f; // units of the imported file
