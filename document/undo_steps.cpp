// The undo step types: how each step's records are applied, in both directions, and which
// records the opposite step gets while they are.
//
// Records are read from the step's file at its position and the opposite step's records are
// written into the other file at its position. Objects are named by id. An object that no
// longer exists is passed over: whatever its records carry is read (into a scratch object where
// they hold one) and dropped, so that the records behind it are still read in step.
#include <memory>
#include <vector>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/document_view.h"
#include "document/element_list.h"
#include "document/group.h"
#include "document/j8stream.h"
#include "document/layer.h"
#include "document/selection.h"
#include "document/undo.h"

namespace {

constexpr uint32_t kLayerMark = 0x12345678;

CutObject *FindObject(uint32_t id) {
    return elementList.FindById(id);
}

Element *FindElement(uint32_t id) {
    CutObject *o = elementList.FindById(id);
    return o && o->IsElement() ? static_cast<Element *>(o) : nullptr;
}

// An object read from the file at its position: the kind word (when asked) and its record.
CutObject *ReadObject(J8_UNDO_REDO &from, int16_t kind, int16_t mode) {
    j8ifstream in(from.Handle());
    return LoadObjectRecord(in, kind, mode);
}

// Reads a record without kind word into a scratch element and drops it. The scratch object
// leaves no trace: its id is given back and a layer record it alone brought is removed again.
void SkipElementRecord(J8_UNDO_REDO &from) {
    bool hadLayer[256] = {};
    for (EbenenCfg *r = layerList.First(); r; r = r->Next())
        hadLayer[r->number] = true;
    uint32_t counter = objectIdCounter;
    uint8_t layer;
    {
        j8ifstream in(from.Handle());
        CutElement scratch;
        scratch.Load(in, LOAD_FILE);
        layer = scratch.layer;
    }
    objectIdCounter = counter;
    EbenenCfg *r = layerList.Find(layer);
    if (r && !hadLayer[layer] && r->useCount == 0) {
        layerList.Remove(r);
        delete r;
    }
}

void LoadInPlace(J8_UNDO_REDO &from, CutObject *o) {
    j8ifstream in(from.Handle());
    o->Load(in, LOAD_RESTORE);
}

void DeleteObject(CutObject *o) {
    selection.Remove(o);
    ForgetViewCurrentObject(o);
    // A nested object comes out of its own parent, never out of the top-level group's list.
    elementList.Remove(o);
    delete o;
}

void ResetSelection() {
    selection.UI_LIST::Destroy();
    SetViewCurrentObject(nullptr);
}

void WriteCutNumbers(J8_UNDO_REDO &to) {
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        to.WriteLong(e->id);
        to.WriteShort(e->cutNumber);
    }
    to.WriteLong(0);
}

void ReadCutNumbers(J8_UNDO_REDO &from) {
    while (uint32_t id = from.ReadLong()) {
        int16_t number = from.ReadShort();
        if (Element *e = FindElement(id)) e->cutNumber = number;
    }
}

void RecalcRoot(CutObject *o) {
    CutObject *root = o->Root();
    if (root != o) root->RecalcBox();
}

// Types 1 to 5: objects moved (and layers changed), mirrored, rotated, scaled.
int ApplyTransform(int16_t type, bool undo, J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    while (uint32_t id = from.ReadLong()) {
        CutObject *o = FindObject(id);
        switch (type) {
        case 1: {
            float dx = from.ReadFloat(), dy = from.ReadFloat();
            int16_t flag = from.ReadShort();
            if (o) {
                to.WriteLong(id);
                to.WriteFloat(dx);
                to.WriteFloat(dy);
                to.WriteShort(flag);
                if (undo)
                    o->Move(-dx, -dy);
                else
                    o->Move(dx, dy);
                selection.Add(o);
            }
            if (flag) {
                while (uint32_t eid = from.ReadLong()) {
                    int16_t layer = from.ReadShort();
                    Element *e = FindElement(eid);
                    if (!o || !e) continue;
                    to.WriteLong(eid);
                    to.WriteShort(e->layer);
                    e->SetLayer(uint8_t(layer));
                }
                if (o) to.WriteLong(0);
            }
            break;
        }
        case 2:
        case 3: {
            float a = from.ReadFloat(), b = from.ReadFloat();
            if (!o) break;
            to.WriteLong(id);
            to.WriteFloat(a);
            to.WriteFloat(b);
            if (type == 2)
                o->MirrorX(a, b);
            else
                o->MirrorY(a, b);
            selection.Add(o);
            break;
        }
        case 4: {
            float cx = from.ReadFloat(), cy = from.ReadFloat();
            double sine = from.ReadDouble(), cosine = from.ReadDouble();
            if (!o) break;
            to.WriteLong(id);
            to.WriteFloat(cx);
            to.WriteFloat(cy);
            to.WriteDouble(sine);
            to.WriteDouble(cosine);
            o->Rotate(cx, cy, undo ? -sine : sine, cosine);
            selection.Add(o);
            break;
        }
        case 5: {
            Box source = from.ReadBox(), target = from.ReadBox();
            if (!o) break;
            to.WriteLong(id);
            to.WriteBox(source);
            to.WriteBox(target);
            const Box &f = undo ? target : source;
            const Box &t = undo ? source : target;
            float wf = BoxWidth(f), hf = BoxHeight(f);
            float fx = wf > 0.001f ? BoxWidth(t) / wf : 1.0f;
            float fy = hf > 0.001f ? BoxHeight(t) / hf : 1.0f;
            float x0 = (o->box.left - f.left) * fx + t.left;
            float y0 = (o->box.bottom - f.bottom) * fy + t.bottom;
            o->Scale(x0, y0, fx, fy);
            selection.Add(o);
            break;
        }
        }
    }
    to.WriteLong(0);
    if (type == 1) {
        PurgeLayersInto(to);
        RestoreDeletedLayers(from);
    }
    return 1;
}

// Types 10, 13, 23: objects created.
int ApplyCreated(bool undo, J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    if (undo) {
        for (;;) {
            uint32_t source = from.ReadLong(), id = from.ReadLong();
            if (id == 0) {
                to.WriteLong(source);
                to.WriteLong(0);
                break;
            }
            CutObject *o = FindObject(id);
            if (!o) continue;
            to.WriteLong(source);
            to.WriteLong(id);
            WriteObjectRecord(to, o, true);
            DeleteObject(o);
        }
        WriteCutNumbers(to);
        PurgeLayersInto(to);
        elementList.RecalcBox();
        ResetSelection();
        return 1;
    }
    ResetSelection();
    for (;;) {
        uint32_t source = from.ReadLong(), id = from.ReadLong();
        to.WriteLong(source);
        to.WriteLong(id);
        if (id == 0) break;
        int16_t kind = from.ReadShort();
        CutObject *o = ReadObject(from, kind, LOAD_FILE);
        if (!o) break;
        o->parent = nullptr;
        elementList.UI_LIST::Add(o);
        selection.Add(o);
    }
    ReadCutNumbers(from);
    RestoreDeletedLayers(from);
    return 1;
}

// Type 12: objects deleted.
int ApplyDeleted(bool undo, J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    if (undo) {
        while (uint32_t id = from.ReadLong()) {
            int16_t kind = from.ReadShort();
            CutObject *o = ReadObject(from, kind, LOAD_FILE);
            if (!o) break;
            to.WriteLong(o->id);
            elementList.Add(o);
            selection.Add(o);
            (void)id;
        }
        to.WriteLong(0);
        ReadCutNumbers(from);
        RestoreDeletedLayers(from);
        elementList.RecalcBox();
        ResetSelection();
        return 1;
    }
    ResetSelection();
    while (uint32_t id = from.ReadLong()) {
        CutObject *o = FindObject(id);
        if (!o) continue;
        to.WriteLong(id);
        WriteObjectRecord(to, o, true);
        DeleteObject(o);
    }
    to.WriteLong(0);
    WriteCutNumbers(to);
    PurgeLayersInto(to);
    return 1;
}

// Moves every child of a group to the top level, each selected and its id written.
void Ungroup(Gruppe *g, J8_UNDO_REDO &to) {
    while (CutObject *child = g->First()) {
        g->RemoveChild(child);
        elementList.Add(child);
        selection.Add(child);
        to.WriteLong(child->id);
    }
    to.WriteLong(0);
    DeleteObject(g);
}

Gruppe *GroupWithId(uint32_t id) {
    Gruppe *g = new Gruppe;
    objectIdCounter--;
    g->id = id;
    if (objectIdCounter < id) objectIdCounter = id;
    return g;
}

// Takes the objects named by the ids that follow (up to 0) into the group.
void Regroup(Gruppe *g, J8_UNDO_REDO &from) {
    while (uint32_t id = from.ReadLong()) {
        CutObject *o = FindObject(id);
        if (!o || o == g) continue;
        elementList.Remove(o);
        g->Add(o);
    }
    g->RecalcBox();
    elementList.Add(g);
    selection.Add(g);
}

// Type 15: grouped.
int ApplyGrouped(bool undo, J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    uint32_t id = from.ReadLong();
    to.WriteLong(id);
    ResetSelection();
    if (undo) {
        CutObject *o = FindObject(id);
        if (o && !o->IsElement())
            Ungroup(static_cast<Gruppe *>(o), to);
        else
            to.WriteLong(0);
        return 0;
    }
    Regroup(GroupWithId(id), from);
    to.WriteLong(0);
    return 0;
}

// Type 16: groups dissolved.
int ApplyDissolved(bool undo, J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    ResetSelection();
    while (uint32_t id = from.ReadLong()) {
        if (undo) {
            to.WriteLong(id);
            Regroup(GroupWithId(id), from);
        } else {
            CutObject *o = FindObject(id);
            if (!o || o->IsElement()) continue;
            to.WriteLong(id);
            Ungroup(static_cast<Gruppe *>(o), to);
        }
    }
    to.WriteLong(0);
    return 0;
}

void AfterPointChange(Element *e) {
    e->flags |= OF_CHANGED | OF_BOX_CHANGED;
    e->SyncClosingPoint();
    e->RecalcBox();
    RecalcRoot(e);
    selection.Add(e);
}

// Type 17: points moved. The opposite step's count is patched in once it is known, since
// points that are gone are not written.
int ApplyPointsMoved(bool undo, J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    while (uint32_t id = from.ReadLong()) {
        int16_t n = from.ReadShort();
        Element *e = FindElement(id);
        int32_t countAt = 0;
        int16_t written = 0;
        if (e) {
            to.WriteLong(id);
            countAt = to.Tell();
            to.WriteShort(0);
        }
        for (int i = 0; i < n; i++) {
            int16_t index = from.ReadShort();
            float x = from.ReadFloat(), y = from.ReadFloat();
            gpoint *p = e && index >= 0 ? e->contour.Get(index) : nullptr;
            if (!p) continue;
            to.WriteShort(index);
            to.WriteFloat(p->x);
            to.WriteFloat(p->y);
            written++;
            p->x = x;
            p->y = y;
            if (undo) p->flags |= PF_SELECTED;
        }
        if (!e) continue;
        int32_t here = to.Tell();
        to.Seek(countAt);
        to.WriteShort(written);
        to.Seek(here);
        AfterPointChange(e);
    }
    to.WriteLong(0);
    return 1;
}

// Type 18: point inserted.
int ApplyPointInserted(bool undo, J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    uint32_t id = from.ReadLong();
    int16_t index = from.ReadShort();
    Element *e = FindElement(id);
    if (undo) {
        if (!e) return 1;
        gpoint *p = index >= 0 ? e->contour.Get(index) : nullptr;
        float x = 0, y = 0;
        if (p) {
            x = p->x;
            y = p->y;
            e->contour.Remove(p);
            delete p;
        }
        to.WriteLong(id);
        to.WriteShort(index);
        to.WriteFloat(x);
        to.WriteFloat(y);
    } else {
        float x = from.ReadFloat(), y = from.ReadFloat();
        if (!e || index < 0 || index > e->contour.Count()) return 1;
        to.WriteLong(id);
        to.WriteShort(index);
        // A point that was the last one goes back at the end.
        e->contour.AddBefore(new gpoint(x, y), e->contour.Get(index));
    }
    e->flags |= OF_CHANGED;
    e->RecalcBox();
    RecalcRoot(e);
    selection.Add(e);
    SetViewCurrentObject(e);
    return 1;
}

// Type 19: contours replaced.
int ApplyContoursReplaced(J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    while (uint32_t id = from.ReadLong()) {
        uint16_t flags = uint16_t(from.ReadShort());
        int16_t n = from.ReadShort();
        Element *e = FindElement(id);
        P_LIST points;
        for (int i = 0; i < n; i++) {
            gpoint *p = new gpoint;
            p->x = from.ReadFloat();
            p->y = from.ReadFloat();
            p->flags = uint16_t(from.ReadShort());
            points.Add(p);
        }
        if (!e) continue;
        to.WriteLong(id);
        to.WriteShort(int16_t(e->flags));
        e->flags = flags;
        to.WriteShort(int16_t(e->contour.Count()));
        while (gpoint *p = e->contour.First()) {
            to.WriteFloat(p->x);
            to.WriteFloat(p->y);
            to.WriteShort(int16_t(p->flags));
            e->contour.Remove(p);
            delete p;
        }
        e->kerfPath.Destroy(); // its links named the old points
        while (gpoint *p = points.First()) {
            points.Remove(p);
            e->contour.Add(p);
        }
        AfterPointChange(e);
    }
    to.WriteLong(0);
    return 1;
}

// Reads {id, record} pairs up to 0: changed objects, restored in place.
CutObject *RestoreChanged(J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    CutObject *remembered = nullptr;
    while (uint32_t id = from.ReadLong()) {
        CutObject *o = FindObject(id);
        if (!o) {
            SkipElementRecord(from);
            continue;
        }
        to.WriteLong(id);
        WriteObjectRecord(to, o, false);
        LoadInPlace(from, o);
        remembered = o;
    }
    to.WriteLong(0);
    return remembered;
}

// Reads {id, record} pairs up to 0 and adds the elements to the top level; their ids go out.
void RecreateElements(J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    while (from.ReadLong()) {
        CutObject *o = ReadObject(from, KIND_ELEMENT, LOAD_FILE);
        if (!o) break;
        to.WriteLong(o->id);
        elementList.Add(o);
    }
    to.WriteLong(0);
}

// Reads ids up to 0 and deletes the objects, writing {id, record} for each.
void DeleteNamed(J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    while (uint32_t id = from.ReadLong()) {
        CutObject *o = FindObject(id);
        if (!o) continue;
        to.WriteLong(id);
        WriteObjectRecord(to, o, false);
        DeleteObject(o);
    }
    to.WriteLong(0);
}

// Types 20, 21, 22, 25, 26: objects changed, created and deleted. Undo reads (a) changed,
// (b) deleted, (c) layers, (d) created and writes (a), (b) ids, (d) records, (c); redo reads
// that and writes the first layout again.
int ApplyChanged(bool undo, J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    ResetSelection();
    CutObject *remembered = RestoreChanged(from, to);
    if (undo) {
        RecreateElements(from, to);
        RestoreDeletedLayers(from);
        DeleteNamed(from, to);
        PurgeLayersInto(to);
    } else {
        DeleteNamed(from, to);
        PurgeLayersInto(to);
        RecreateElements(from, to);
        RestoreDeletedLayers(from);
    }
    if (remembered) {
        remembered->Root()->RecalcBox();
        selection.Add(remembered);
        SetViewCurrentObject(remembered);
    }
    return 1;
}

// Type 24: direction flags.
int ApplyDirection(J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    while (uint32_t id = from.ReadLong()) {
        uint16_t restore = uint16_t(from.ReadShort());
        uint16_t recorded = uint16_t(from.ReadShort());
        Element *e = FindElement(id);
        if (!e) continue;
        to.WriteLong(id);
        to.WriteShort(int16_t(e->flags));
        if ((restore ^ recorded) & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE)) e->Reverse();
        to.WriteShort(int16_t(e->flags));
        e->flags = restore | OF_CHANGED;
    }
    to.WriteLong(0);
    return 0;
}

// Type 28: the drawing mirrored within the block; its own inverse.
int ApplyBlockMirror() {
    MirrorDrawingInBlock();
    return 1;
}

int ApplyStepRecords(int16_t type, bool undo, J8_UNDO_REDO &from, J8_UNDO_REDO &to);

} // namespace

void MirrorDrawingInBlock() {
    BLOCK &block = workpieceBlock;
    block.offsetXB = block.widthA - (block.offsetXB + block.widthB);
    const float a = block.ALowerLeft().x;
    const float b = block.ALowerRight().x;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
        e->MirrorXKeepDirection(a, b);
    for (EbenenCfg *layer = layerList.First(); layer; layer = layer->Next())
        for (gpoint &p : layer->referencePoints)
            if (p.x != -1.0f) p.x = b - (p.x - a); // -1 marks a point never set
    elementList.RecalcBox();
}

void WriteObjectRecord(J8_UNDO_REDO &to, CutObject *object, bool withKind) {
    if (withKind) to.WriteShort(object->kind);
    char buffer[256];
    j8ofstream out(to.Handle(), buffer, sizeof buffer);
    object->Save(out, LOAD_RESTORE);
    if (!out.Flush()) to.writeFailed = true;
}

void PurgeLayersInto(J8_UNDO_REDO &to) {
    activeUndoStream = to.Handle();
    if (!layerList.PurgeUnused()) to.writeFailed = true;
    activeUndoStream = 0;
}

void RestoreDeletedLayers(J8_UNDO_REDO &from) {
    while (from.ReadLong() == kLayerMark) {
        j8ifstream in(from.Handle());
        int16_t number = 0, index = 0;
        in.ReadShort(number).ReadShort(index);
        EbenenCfg *r = layerList.Find(uint8_t(number));
        if (!r) {
            // Its length is not stored, so nothing behind an unknown layer can be read; a
            // scratch record takes it so that the section stays in step.
            EbenenCfg scratch(0);
            scratch.Load(in);
            continue;
        }
        int16_t uses = r->useCount;
        r->Load(in);
        r->number = uint8_t(number);
        r->useCount = uses;
        layerList.Remove(r);
        layerList.AddBefore(r, layerList.Get(index));
    }
}

int ApplyUndoStep(int16_t type, bool undo, J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    int result;
    {
        LayerRecordHold hold;
        result = ApplyStepRecords(type, undo, from, to);
    }
    // What the step left without users and did not record goes now.
    if (layerList.holdEmptyRecords == 0) layerList.PurgeUnused();
    return result;
}

namespace {

int ApplyStepRecords(int16_t type, bool undo, J8_UNDO_REDO &from, J8_UNDO_REDO &to) {
    int result;
    bool box = true;
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        result = ApplyTransform(type, undo, from, to);
        box = type == 1 || type >= 4;
        break;
    case 6: {
        uint32_t id = from.ReadLong();
        int16_t n = from.ReadShort();
        to.WriteLong(id);
        to.WriteShort(n);
        if (Element *e = FindElement(id)) {
            // On an open element the start point is set by a reversal, which undoes itself.
            int back = e->IsClosed() ? e->PointCount() - n : n;
            e->SetStartPoint(undo ? back : n);
        }
        return 0;
    }
    case 7:
        while (uint32_t id = from.ReadLong()) {
            Element *e = FindElement(id);
            if (!e) continue;
            to.WriteLong(id);
            e->Reverse();
        }
        to.WriteLong(0);
        return 0;
    case 10:
    case 13:
    case 23:
        result = ApplyCreated(undo, from, to);
        break;
    case 12:
        result = ApplyDeleted(undo, from, to);
        break;
    case 15:
        return ApplyGrouped(undo, from, to);
    case 16:
        return ApplyDissolved(undo, from, to);
    case 17:
        result = ApplyPointsMoved(undo, from, to);
        break;
    case 18:
        result = ApplyPointInserted(undo, from, to);
        break;
    case 19:
        result = ApplyContoursReplaced(from, to);
        break;
    case 20:
    case 21:
    case 22:
    case 25:
    case 26:
        result = ApplyChanged(undo, from, to);
        break;
    case 24:
        return ApplyDirection(from, to);
    case 28:
        return ApplyBlockMirror();
    default:
        return -1;
    }
    if (box) elementList.RecalcBox();
    return result;
}

} // namespace
