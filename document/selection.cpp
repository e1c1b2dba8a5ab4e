// The selection and its recorded transforms.
#include "document/selection.h"
#include "document/document_ui.h"

#include <cmath>

#include "document/document_view.h"
#include "document/element.h"
#include "document/group.h"
#include "document/layer.h"
#include "document/message_table.h"
#include "document/undo.h"

// Keeps the picked objects as a list with one enclosing box and applies each transform to all of
// them as a single undo step. A transform opens a record with undoBuffer.Add, writes each object's
// id with the arguments used, and closes the object list with an id of 0. Mirroring, rotation and
// resizing finish in Tail, while Move writes its own ending because it also records layers. The
// mirrors and Resize take their geometry from box, so it must match the objects when they are
// called.
void (*checkAllContours)() = nullptr;

namespace {

// The elements of an object: the object itself, or a group's elements.
template <typename F> void ForEachElement(CutObject *o, F f) {
    if (o->IsElement()) {
        f(static_cast<Element *>(o));
        return;
    }
    for (CutObject *c = static_cast<Gruppe *>(o)->First(); c; c = c->Next())
        ForEachElement(c, f);
}

// An extent of 0.001 or less gives factor 1, which avoids a division by zero: a flat line stays
// flat while its other axis scales.
float Factor(float to, float from) {
    return from > 0.001f ? to / from : 1.0f;
}

} // namespace

// The sum wraps at 256 but 0 is never returned: 250 plus 10 gives 4. A sum of 0 is settled by
// change read as a signed byte, so layer 3 with 0xFD (-3) gives 255, while 250 plus 6 gives 1.
uint8_t RelativeLayer(uint8_t layer, uint8_t change) {
    int sum = (layer + change) & 0xFF;
    if (sum == 0) return int8_t(change) < 0 ? 255 : 1;
    return uint8_t(sum);
}

Selection::Selection() {
    BoxSetEmpty(box);
}

// An element inside a selected group matches too and yields the group's item, so the item's object
// may differ from the one passed in.
SelItem *Selection::Find(CutObject *object) const {
    for (SelItem *s = First(); s; s = s->Next()) {
        if (s->object == object) return s;
        if (!s->object->IsElement()) {
            bool found = false;
            ForEachElement(s->object, [&](Element *e) { found = found || e == object; });
            if (found) return s;
        }
    }
    return nullptr;
}

SelItem *Selection::Add(CutObject *object) {
    SelItem *s = Find(object);
    if (!s) {
        s = new SelItem(object);
        UI_LIST::Add(s);
    }
    // Runs for an object that is already selected as well, so box and sides can only grow here.
    BoxAddBox(box, object->box);
    ForEachElement(object, [&](Element *e) { sides |= (e->flags & OF_B_SIDE) ? SIDE_B : SIDE_A; });
    return s;
}

// Given an element of a selected group, this drops the whole group. Point marks go first, while
// the item still leads to the contours.
SelItem *Selection::Remove(CutObject *object) {
    SelItem *next = nullptr;
    if (SelItem *s = Find(object)) {
        if (ViewPointMarksShown())
            ForEachElement(s->object, [](Element *e) {
                for (gpoint *p = e->contour.First(); p; p = p->Next())
                    p->flags &= uint16_t(~PF_SELECTED);
            });
        next = static_cast<SelItem *>(UI_LIST::Remove(s));
        delete s;
        RecalcBox();
    }
    ViewSelectionChanged();
    return next;
}

void Selection::Clear(int update) {
    if (ViewPointMarksShown())
        for (SelItem *s = First(); s; s = s->Next())
            ForEachElement(s->object, [](Element *e) {
                for (gpoint *p = e->contour.First(); p; p = p->Next())
                    p->flags &= uint16_t(~PF_SELECTED);
            });
    BoxSetEmpty(box);
    sides = 0;
    Destroy();
    if (update) ViewSelectionChanged();
}

void Selection::RecalcBox() {
    BoxSetEmpty(box);
    for (SelItem *s = First(); s; s = s->Next())
        BoxAddBox(box, s->object->box);
}

void Selection::Tail() {
    undoBuffer.WriteLong(0);
    undoBuffer.CheckWrite();
    if ((ViewShownPaths() & (SHOWN_KERF_PATHS | SHOWN_PROJECTED_PATHS)) && checkAllContours)
        checkAllContours();
}

void Selection::Move(float dx, float dy, int16_t layerCode) {
    if (layerCode == 0 && dx == 0 && dy == 0) return;
    undoBuffer.Add(MessageText(200), 1);
    LayerRecordHold hold;
    bool layersChanged = false;
    for (SelItem *s = First(); s; s = s->Next()) {
        CutObject *o = s->object;
        o->Move(dx, dy);
        undoBuffer.WriteLong(o->id);
        undoBuffer.WriteFloat(dx);
        undoBuffer.WriteFloat(dy);
        undoBuffer.WriteShort(layerCode);
        if (layerCode == 0) continue;
        ForEachElement(o, [&](Element *e) {
            undoBuffer.WriteLong(e->id);
            // The old layer is recorded before SetLayer overwrites it; after an absolute change it
            // could not be worked out from layerCode.
            undoBuffer.WriteShort(e->layer);
            uint8_t code = uint8_t(layerCode & 0xFF);
            // 0x0105 sets layer 5, 0x0100 keeps each element's layer, and 0x0005 adds 5 through
            // RelativeLayer.
            uint8_t layer = (layerCode & SEL_ABSOLUTE_LAYER) ? (code ? code : e->layer)
                                                             : RelativeLayer(e->layer, code);
            e->SetLayer(layer);
            layersChanged = true;
        });
        // Ends this object's element list, which exists only for a nonzero layerCode, so a reader
        // of the record must test that code first.
        undoBuffer.WriteLong(0);
    }
    undoBuffer.WriteLong(0);
    PurgeLayersInto(undoBuffer);
    undoBuffer.CheckWrite();
    if (layersChanged && documentUi.refreshLayerBar) documentUi.refreshLayerBar();
}

void Selection::MirrorX() {
    undoBuffer.Add(MessageText(201), 2);
    for (SelItem *s = First(); s; s = s->Next()) {
        s->object->MirrorX(box.left, box.right);
        undoBuffer.WriteLong(s->object->id);
        undoBuffer.WriteFloat(box.left);
        undoBuffer.WriteFloat(box.right);
    }
    Tail();
}

void Selection::MirrorY() {
    undoBuffer.Add(MessageText(202), 3);
    for (SelItem *s = First(); s; s = s->Next()) {
        s->object->MirrorY(box.bottom, box.top);
        undoBuffer.WriteLong(s->object->id);
        undoBuffer.WriteFloat(box.bottom);
        undoBuffer.WriteFloat(box.top);
    }
    Tail();
}

void Selection::Rotate(float cx, float cy, double sine, double cosine) {
    undoBuffer.Add(MessageText(203), 4);
    for (SelItem *s = First(); s; s = s->Next()) {
        s->object->Rotate(cx, cy, sine, cosine);
        undoBuffer.WriteLong(s->object->id);
        undoBuffer.WriteFloat(cx);
        undoBuffer.WriteFloat(cy);
        undoBuffer.WriteDouble(sine);
        undoBuffer.WriteDouble(cosine);
    }
    Tail();
}

void Selection::Resize(const Box &target) {
    undoBuffer.Add(MessageText(204), 5);
    Box source = box;
    float fx = Factor(BoxWidth(target), BoxWidth(source));
    float fy = Factor(BoxHeight(target), BoxHeight(source));
    for (SelItem *s = First(); s; s = s->Next()) {
        CutObject *o = s->object;
        // The object keeps its relative place: with source.left 10, target.left 100 and fx 2, an
        // object at 15 lands at 110.
        float x0 = (o->box.left - source.left) * fx + target.left;
        float y0 = (o->box.bottom - source.bottom) * fy + target.bottom;
        undoBuffer.WriteLong(o->id);
        undoBuffer.WriteBox(source);
        undoBuffer.WriteBox(target);
        o->Scale(x0, y0, fx, fy);
    }
    Tail();
}
