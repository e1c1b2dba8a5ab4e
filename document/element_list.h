// ElementListe: the drawing's list of top-level objects (one instance, `elementList`), with the
// drawing's box and the counter of cut numbers; it numbers new elements, finds objects by id and
// by cut number, renumbers the cut order, and reads and writes the "\nELS" payload.
//
// "\nELS" payload: the drawing box (4 floats, as held), the number of top-level objects (i16),
// then per object its kind (i16) and its record (cut_element.h, group.h).
#pragma once

#include "document/program_events.h"
#include <cstdint>

#include "document/cut_object.h"
#include "platform/kit/list.h"

class ElementListe : public UI_LIST {
public:
    ElementListe();

    CutObject *First() const { return static_cast<CutObject *>(UI_LIST::First()); }
    CutObject *Last() const { return static_cast<CutObject *>(UI_LIST::Last()); }

    // Empties the drawing: ids start again at 1, cut numbers too.
    void Clear();
    // Adds a top-level object, numbering an element without cut number.
    void Add(CutObject *object);
    // Takes an object out of its group or the list (not deleted); its successor.
    CutObject *Remove(CutObject *object);
    Element *FirstElement() const;
    CutObject *FindById(uint32_t id) const;
    Element *FindByCutNumber(int16_t n) const;
    void RecalcBox();
    void RenumberCutOrder();
    // How many elements the drawing holds, depth first.
    int ElementCount() const;

    Box box;
    int16_t nextCutNumber = 0; // the highest cut number handed out so far
};

extern ElementListe elementList;

// True when the id is already taken by an object of the drawing or by one read earlier in the
// same load; such an id is replaced by a fresh one.
bool LoadedIdInUse(uint32_t id);
// Notes the id given to a loaded object that the file stored as `stored`.
void NoteLoadedId(uint32_t stored, uint32_t id);

// True when every object of the drawing fits its record's count fields; otherwise shows
// message 8 with the file name.
bool DrawingStorable(const char *fileName);

// EV_REFRESH (program_events.h) goes into the event queue when the first object enters an
// empty drawing.
// Where that notification goes: the program installs the kit's event queue; tests count them
// instead; null: nowhere.
extern void (*postNotification)(int16_t code);
