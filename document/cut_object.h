// CutObject: the base of everything a drawing holds, an element (one contour) or a group.
//
// Every object has a box, a parent group (null at the top level), a kind, flags and an id from
// the one program-wide counter; undo records name objects by these ids, never by position.
#pragma once

#include <cstdint>

#include "document/j8stream.h"
#include "document/orientation.h" // OF_CLOSED, OF_CLOCKWISE, OF_COUNTERCLOCKWISE
#include "document/point.h"

class Element;
class Gruppe;

// Object kinds, as stored in front of every object record.
enum : int16_t {
    KIND_ELEMENT = 0,
    KIND_GROUP = 1,
};

// Object flags of an element (the three of the orientation come with document/orientation.h).
enum : uint16_t {
    OF_AUXILIARY = 0x0002,    // auxiliary cut
    OF_B_SIDE = 0x0010,       // the B contour of an A/B pair
    OF_KERF_INSIDE = 0x0020,  // kerf on the inner side
    OF_KERF_OUTSIDE = 0x0040, // kerf on the outer side
    OF_CHANGED = 0x0080,      // kerf and projected paths out of date; they are not stored
    OF_BOX_CHANGED = 0x0100,  // area and centroid to be recomputed
    OF_NOT_FOUND = 0x0200,    // not found by the search by cut number
    OF_PREVIEW_DONE = 0x4000, // done in the preview pass of the cut run
    OF_CUT_DONE = 0x8000,     // done in the cut pass of the cut run
};

// Load modes.
enum : int16_t {
    LOAD_FILE = 0,    // drawing file, and undo records that re-create deleted objects
    LOAD_RESTORE = 1, // undo records that restore a changed object in place
    LOAD_IMPORT = 73, // import of another drawing: the file's ids go to oldId
};

// The program-wide id counter: a new object takes counter + 1.
extern uint32_t objectIdCounter;

// How copies are made: the layer code (DUP_TO_LAYER: copies go to the layer in the low byte, a
// low byte 0 keeps the copy's layer; DUP_LAYER_OFFSET: the low byte, signed, is added to each
// copy's layer; neither: copies keep their layer) and the cut numbers (numberDown: a copy gets
// the cut number - 1000; cleared: + 1000).
struct DuplicateOptions {
    uint16_t layerCode = 0;
    bool numberDown = true;
};
enum : uint16_t {
    DUP_TO_LAYER = 0x0100,
    DUP_LAYER_OFFSET = 0x0200,
};

class CutObject : public UI_ELEMENT {
public:
    explicit CutObject(int16_t kind);
    ~CutObject() override = default;

    CutObject *Next() const { return static_cast<CutObject *>(UI_ELEMENT::Next()); }
    CutObject *Previous() const { return static_cast<CutObject *>(UI_ELEMENT::Previous()); }

    virtual void RecalcBox() = 0;
    virtual void IncludeBox(CutObject *object) = 0;
    virtual void Move(float dx, float dy) = 0;
    virtual void Scale(float x0, float y0, float sx, float sy) = 0;
    virtual void Rotate(float x0, float y0, double sin, double cos) = 0;
    virtual void MirrorY(float a, float b) = 0;
    virtual void MirrorX(float a, float b) = 0;
    virtual void MirrorXKeepDirection(float a, float b) = 0;
    // A copy moved by (dx, dy), its layer and cut numbers as the options give; the caller adds
    // it to the drawing or a group.
    virtual CutObject *Duplicate(float dx, float dy, const DuplicateOptions &options) = 0;
    // Box and id; the kinds that are stored read and write their own parts behind them.
    virtual void Load(j8ifstream &stream, int16_t mode);
    virtual void Save(j8ofstream &stream, int16_t mode);
    virtual Element *FirstElement() = 0;
    // The next element of the same top-level object, depth first; null for a top-level object.
    virtual Element *NextInObject();
    // The next element of the whole drawing, depth first; null at the end.
    virtual Element *NextElement();
    virtual CutObject *FindById(uint32_t id) = 0;
    // Unlinks a child (groups only); its successor.
    virtual CutObject *RemoveChild(CutObject *object) = 0;

    // The top-level object that holds this one.
    CutObject *Root();
    bool IsElement() const { return kind == KIND_ELEMENT; }

    Box box;
    Gruppe *parent = nullptr;
    int16_t kind;
    uint16_t flags = 0;
    uint32_t id = 0;
    uint32_t oldId = 0; // id in an imported drawing, or the id of the object copied from

private:
    Element *NextAfter(bool confined);
};
