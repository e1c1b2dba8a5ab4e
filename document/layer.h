// Layers: the record of every layer in use (EbenenCfg) with its cut parameters, and the list of
// those records (EbenenListe, one instance `layerList`).
//
// Records come and go with their elements: registering a layer creates its record on first use,
// releasing the last use deletes it, and records without users are purged after loading and
// after undo steps. The list also keeps what the drawing shows of each layer (in use or free,
// shown or hidden, which contour sides) and the layer new elements go on; the layer bar shows
// and changes that state, the geometry and the cut run read it here.
#pragma once

#include <cstdint>

#include "document/j8stream.h"
#include "document/material.h"
#include "document/point.h"

class Element;

// Layer mode word.
enum : uint16_t {
    LAYER_ROTARY_MODE_MASK = 0x0003, // 1: the mode of language text 161; 2: turn along the path
    LAYER_SWITCHED_OFF = 0x0004,     // the layer's elements are not cut
};

// Bits of a layer's cell, the 16-bit state word of each layer number.
enum : uint16_t {
    CELL_SHOWN = 0x0010,
    CELL_FREE = 0x0020, // no element uses the layer; such a cell is never shown
    CELL_SIDE_A = 0x0040,
    CELL_SIDE_B = 0x0080,
    CELL_NEW_IN_USE = 0x00D0, // a layer coming into use: shown with both sides
};
// The names the document and the geometry first knew the bits by.
enum : uint16_t {
    LAYER_SHOWN = CELL_SHOWN,
    LAYER_UNUSED = CELL_FREE,
    LAYER_SIDE_A = CELL_SIDE_A,
    LAYER_SIDE_B = CELL_SIDE_B,
    LAYER_NEW_IN_USE = CELL_NEW_IN_USE,
};

class EbenenCfg : public UI_ELEMENT {
public:
    explicit EbenenCfg(uint8_t number);
    ~EbenenCfg() override;
    EbenenCfg(const EbenenCfg &) = delete;
    EbenenCfg &operator=(const EbenenCfg &) = delete;

    EbenenCfg *Next() const { return static_cast<EbenenCfg *>(UI_ELEMENT::Next()); }

    virtual void Load(j8ifstream &stream);
    virtual void Save(j8ofstream &stream);

    // A null or empty text removes the name.
    void SetName(const char *text);
    // The cut parameters and the name of another record; not the number, material or uses.
    void CopyParameters(const EbenenCfg &from);
    // The text of column 0..10 of the layer list ("???" for others), at most size - 1 chars.
    void FieldText(int column, char *out, int size) const;
    // The layer's first element in cut order; null when the layer is switched off.
    Element *FirstElement() const;
    // The layer's next element in cut order from cut number n on, skipping those done.
    Element *NextElement(uint16_t n) const;

    uint8_t number;
    float startAngle = 0; // degrees, rotary table
    float endAngle = 0;   // degrees
    float angleStep = 0;  // degrees
    float pathAngle = 0;  // degrees the table turns along the path (rotary mode 2)
    float rotarySpeed;    // the machine's rotary speed for new records
    uint16_t mode = 0;
    float planeDistance = 0; // mm; 0 = the workpiece block's
    float planeOffset = 0;   // mm
    char *name = nullptr;    // owned
    MaterialRecord material;
    gpoint referencePoints[4]; // A start, B start, A end, B end; (-1, -1) = unset
    int16_t useCount = 0;
};

class EbenenListe : public UI_LIST {
public:
    // Empty, every cell CELL_FREE; constant, so that the cells are there before any object of
    // the program is built.
    constexpr EbenenListe() {
        for (uint16_t &c : cells)
            c = CELL_FREE;
    }

    EbenenCfg *First() const { return static_cast<EbenenCfg *>(UI_LIST::First()); }
    EbenenCfg *Get(int index) const { return static_cast<EbenenCfg *>(UI_LIST::Get(index)); }

    EbenenCfg *Find(uint8_t number) const;
    // One more use of the layer: its record's count rises, or a record is created.
    EbenenCfg *Use(uint8_t number);
    // One use less; the last use deletes the record.
    void Release(uint8_t number);
    // Deletes the records without users (recorded into the running undo step, if any); false
    // when writing them into the step failed.
    bool PurgeUnused();
    // Deletes every record and resets the repetition values; the cells stay (see ResetCells).
    void Clear();

    // The cells. A free cell becomes CELL_NEW_IN_USE, whatever sides are shown; a cell in use
    // becomes CELL_FREE. Each sets cellsChanged when it changes the cell. Use, Release and the
    // layer chunk mark the cells themselves.
    void MarkLayerUsed(uint8_t layer);
    void MarkLayerFree(uint8_t layer);
    // Every cell back to CELL_FREE (the drawing was cleared); the current layer stays.
    void ResetCells();
    // Whether the layer's cell has CELL_SHOWN.
    bool LayerShown(uint8_t layer) const;
    // Whether the element's layer is shown together with the element's side (CELL_SIDE_B for a
    // B contour, else CELL_SIDE_A): what the view draws and picks, the contour check checks and
    // the cut run cuts.
    bool ElementShown(const Element &element) const;
    // Shows a hidden or hides a shown layer in use; false, and nothing changed, for a free one.
    bool ToggleLayerShown(uint8_t layer);
    // Shows or hides every layer in use; sets cellsChanged.
    void ShowAllLayers(bool shown);
    // Sets the two side bits of all 256 cells, free ones included.
    void ShowSides(bool sideA, bool sideB);

    // While held (see LayerRecordHold), a record whose last use is released stays in the list
    // with no users, so that the purge at the end of an undo step can write it into the step.
    int holdEmptyRecords = 0;

    int16_t repeatFirstLayer = 1;
    int16_t repeatLastLayer = 1;
    int16_t repeatCount = 0; // 0 = off

    // One cell per layer number; all CELL_FREE at start. Not saved with the drawing.
    uint16_t cells[256];
    uint8_t currentLayer = 1; // the layer new elements go on
    uint8_t cellsChanged = 0; // set by the marks; the layer bar clears it when it repaints
};

extern EbenenListe layerList;

// Keeps emptied layer records for the purge of a step, for the lifetime of the object. Every
// operation that records an undo step and may release the last use of a layer holds one from
// before the first change until its purge into the step.
class LayerRecordHold {
public:
    LayerRecordHold() { layerList.holdEmptyRecords++; }
    ~LayerRecordHold() { layerList.holdEmptyRecords--; }
    LayerRecordHold(const LayerRecordHold &) = delete;
    LayerRecordHold &operator=(const LayerRecordHold &) = delete;
};

// Set by the cut run during its preview pass: the layer walk then skips elements with flag
// OF_PREVIEW_DONE instead of OF_CUT_DONE.
extern bool previewPass;

// The handle of the undo or redo file while a step is being recorded; 0 otherwise.
extern int activeUndoStream;
