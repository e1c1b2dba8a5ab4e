// The base of the drawing objects: identity, traversal and the common part of the records.
#include "document/cut_object.h"

#include "document/element.h"
#include "document/element_list.h"
#include "document/group.h"

uint32_t objectIdCounter = 0;

CutObject::CutObject(int16_t kind_) : kind(kind_) {
    BoxSetEmpty(box);
}

CutObject *CutObject::Root() {
    CutObject *o = this;
    while (o->parent)
        o = o->parent;
    return o;
}

// Walks the siblings behind this object, then those behind its parent, and so on. Groups
// without elements are passed over, so an empty group does not end the walk early.
Element *CutObject::NextAfter(bool confined) {
    if (confined && !parent) return nullptr;
    for (CutObject *o = this; o;) {
        for (CutObject *s = o->Next(); s; s = s->Next())
            if (Element *e = s->FirstElement()) return e;
        o = o->parent;
        if (confined && o && !o->parent) return nullptr; // past the last child of the root
    }
    return nullptr;
}

Element *CutObject::NextInObject() {
    return NextAfter(true);
}

Element *CutObject::NextElement() {
    return NextAfter(false);
}

void CutObject::Load(j8ifstream &stream, int16_t mode) {
    stream.ReadLong(box.left).ReadLong(box.top).ReadLong(box.right).ReadLong(box.bottom);
    if (!BoxFinite(box)) stream.SetError();
    uint32_t stored = 0;
    stream.ReadLong(stored);
    if (mode == LOAD_IMPORT) {
        oldId = stored;
        return;
    }
    if (objectIdCounter < stored) objectIdCounter = stored;
    // Undo names objects by id: a file that repeats an id (or stores 0) must not make two
    // objects answer to one id, so the later one gets a fresh id.
    if (mode == LOAD_FILE && (stored == 0 || LoadedIdInUse(stored)))
        id = ++objectIdCounter;
    else
        id = stored;
    NoteLoadedId(stored, id);
}

void CutObject::Save(j8ofstream &stream, int16_t) {
    stream.WriteLong(box.left).WriteLong(box.top).WriteLong(box.right).WriteLong(box.bottom);
    stream.WriteLong(id);
}
