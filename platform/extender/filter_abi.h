// The calling interface between the program and its filter modules. Filter modules include this
// header only; they never link the program.
//
// A filter module exports, with C linkage, the entry points named below (each is optional unless
// the program's command needs it). Right after loading a module the program calls its
// "_CALLBACKS" entry, when present, with the table of the program's callbacks; the table stays
// valid while the module is loaded. Callbacks are listed in the order of their ordinals.
//
// Paths handed to a module and back (the main entries, "START_DECODER", the file dialog of the
// callbacks, the import of a drawing file) are host paths, since modules open files with the
// host's own calls; the program's settings keep the DOS paths the operator chose.
//
// Elements of an import are named by handles the program hands out, never by addresses, so a
// module that passes a wrong value back gets a refusal instead of touching the drawing.
#pragma once

#include <cstdint>

// Size of the import parameter block as the module sees it: xScale, yScale, flags (16-bit each),
// joinDistance, resolution, curveResolutionA, curveResolutionB (floats); little-endian, packed.
constexpr int kImportParamsBytes = 22;

struct J8FilterCallbacks {
    uint16_t size; // bytes of this table, so that a module can tell which callbacks exist
    // 1: finishes an element and files it into the running import.
    void (*closeElement)(uint32_t element);
    // 2: a new element with its first point; 0 when refused.
    uint32_t (*newElement)(float x, float y, int16_t layer);
    // 3: appends a point; answers the element, 0 when refused.
    uint32_t (*addElement)(uint32_t element, float x, float y);
    // 4: shows numbered message n with two numbers; the answer code.
    int16_t (*reportError)(int16_t n, int16_t a, int16_t b);
    // 5 to 7: the export walk.
    int16_t (*getNumPoints)();
    int16_t (*firstPoint)(float *x, float *y, int16_t *code);
    int16_t (*nextPoint)(float *x, float *y, int16_t *code);
    // 8 to 10: progress; non-zero once the operator cancelled.
    int16_t (*showBar)(int32_t total, int32_t done);
    int16_t (*showError)(const char *text);
    int16_t (*showMessage)(const char *text);
    // 11, 12: the import's start and end.
    void (*startDecode)();
    void (*endDecode)();
    // 13: the language number.
    int16_t (*getLanguage)();
    // 14: imports a drawing file of the program's own format.
    int16_t (*importDrawing)(const char *path);
    // 15: the file dialog; path is a buffer of 80 bytes.
    int16_t (*getFile)(char *path, const char *patterns);
    // 16: the workpiece block.
    int16_t (*setBlock)(uint16_t aWidth, uint16_t aHeight, uint16_t bWidth, uint16_t bHeight,
                        uint16_t bOffsetX, uint16_t bOffsetY, uint16_t length, int16_t value);
    // 17: the box of what is exported, millimetres.
    int16_t (*getRegion)(float *xMin, float *yMin, float *zMin, float *xMax, float *yMax,
                         float *zMax);
    // 18, 19: the machine; opaque to filters.
    void *(*getMachine)();
    void *(*getRealMachine)();
};

// Entry points of a filter module, by name.
extern "C" {
using FilterBindEntry = void (*)(const J8FilterCallbacks *table);           // "_CALLBACKS"
using FilterDefineEntry = void (*)(char *buffer80);                         // "_DEFIMP", "_DEFEXP"
using FilterVersionEntry = int16_t (*)(char *buffer512);                    // "_VERSION"
using FilterMainEntry = int16_t (*)(char *path);                            // "_IMPORT", "_EXPORT"
using FilterStartDecoderEntry = int16_t (*)(char *path, uint8_t *params22); // "START_DECODER"
using FilterTextEntry = void (*)(char *text); // "_LOAD_FLAGS", "_SAVE_FLAGS", "_START_ENCODER"
using FilterResolutionEntry = void (*)(float value); // "_SET_CRES"
using FilterPlainEntry = void (*)();                 // "_END_DECODER"
}

// The buffer "_SAVE_FLAGS" fills: at least 80 bytes as filters expect; the program gives more and
// ends the text at the last byte whatever the module wrote.
constexpr int kSaveFlagsBytes = 256;
