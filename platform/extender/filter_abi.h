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

#include "platform/kit/event.h" // UI_EVENT, the kit's event record, as DLLWIN::EVENT receives it

class DLLWIN;
class UI_WINDOW_OBJECT;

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
    // 20 to 27 (23 is the virtual DLLWIN::EVENT): the windows of class DLLWIN below.
    void (*windowCreate)(DLLWIN *owner, uint16_t module, const char *name);
    void (*windowDestroy)(DLLWIN *owner);
    int16_t (*windowRun)(DLLWIN *owner);
    UI_WINDOW_OBJECT *(*windowGet)(DLLWIN *owner, const char *name);
    void *(*windowInformation)(DLLWIN *owner, const char *name, uint16_t request, void *data);
    void *(*objectInformation)(uint16_t request, UI_WINDOW_OBJECT *object);
    void (*windowPutEvent)(uint16_t type);
};

// The callback table as this side of the interface knows it: in a module, the table its
// "_CALLBACKS" entry was given (the module stores it here); in the program, its own.
inline const J8FilterCallbacks *&FilterProgram() {
    static const J8FilterCallbacks *table = nullptr;
    return table;
}

// A window a module describes in its own resources (type 255, found by name through the module's
// "_RESOURCE" entry; 16 bytes that are skipped, then the window in the kit's stored form) and the
// program builds with its own classes and runs. A module may derive from DLLWIN to see every
// event of the window, before the window handles it, through EVENT. The module owns the object;
// the window belongs to the program's window manager from construction on.
class DLLWIN {
public:
    DLLWIN(uint16_t module, const char *name) {
        if (const J8FilterCallbacks *p = FilterProgram()) p->windowCreate(this, module, name);
    }
    virtual ~DLLWIN() {
        if (const J8FilterCallbacks *p = FilterProgram()) p->windowDestroy(this);
    }
    DLLWIN(const DLLWIN &) = delete;
    DLLWIN &operator=(const DLLWIN &) = delete;

    // Shows the window and runs events until it is closed; -1.
    int16_t RUN() {
        const J8FilterCallbacks *p = FilterProgram();
        return p ? p->windowRun(this) : int16_t(-1);
    }
    // Sees every event of the window first; the result is not used.
    virtual int16_t EVENT(const UI_EVENT &) { return 0; }
    // The window's child of that name, null when none.
    UI_WINDOW_OBJECT *GET(const char *name) {
        const J8FilterCallbacks *p = FilterProgram();
        return p ? p->windowGet(this, name) : nullptr;
    }
    // The kit's information request on the named child (the window itself for null); null when
    // the named child is missing.
    void *INFORMATION(const char *name, uint16_t request, void *data) {
        const J8FilterCallbacks *p = FilterProgram();
        return p ? p->windowInformation(this, name, request, data) : nullptr;
    }
    void *INFORMATION(uint16_t request, UI_WINDOW_OBJECT *object) {
        const J8FilterCallbacks *p = FilterProgram();
        return p ? p->objectInformation(request, object) : nullptr;
    }
    // Appends an event of that type to the event queue.
    void PUTEVENT(uint16_t type) {
        if (const J8FilterCallbacks *p = FilterProgram()) p->windowPutEvent(type);
    }

    void *window = nullptr; // the program's window; null when the resource could not be built
    uint16_t resource = 0;  // the program's handle of the resource block, 0 = none
};

// The resource entry of a module: the bytes and their count of the resource of that type and
// name, null when the module has none. The bytes stay valid while the module is loaded.
extern "C" {
using FilterResourceEntry = const uint8_t *(*)(uint16_t type, const char *name,
                                               uint32_t *length); // "_RESOURCE"
}
constexpr uint16_t kWindowResourceType = 255;
constexpr int kWindowResourceSkip = 16;

// Entry points of a filter module, by name.
extern "C" {
// "_CALLBACKS": the table and the module's own handle (for DLLWIN).
using FilterBindEntry = void (*)(const J8FilterCallbacks *table, uint16_t module);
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
