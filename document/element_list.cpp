// The drawing's element list: adding, finding, renumbering, and the "\nELS" payload.
#include "document/element_list.h"
#include "document/document_ui.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/chunk_table.h"
#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/globals.h"
#include "document/group.h"
#include "document/layer.h"

namespace {

// Ids of the drawing while a chunk is read; null outside a load.
std::unordered_set<uint32_t> *loadingIds = nullptr;
// The id each stored id of the chunk being read was given, for the first object that stored it:
// a partner link names its partner by the stored id.
std::unordered_map<uint32_t, uint32_t> *loadingRenames = nullptr;

// Points the partner links of the loaded object, and of everything in it, at the ids their
// partners were given.
void RenamePartners(CutObject *o, const std::unordered_map<uint32_t, uint32_t> &renames) {
    if (!o->IsElement()) {
        for (CutObject *c = static_cast<Gruppe *>(o)->First(); c; c = c->Next())
            RenamePartners(c, renames);
        return;
    }
    auto *e = static_cast<CutElement *>(o);
    if (e->partnerId == 0) return;
    auto found = renames.find(e->partnerId);
    if (found != renames.end()) e->partnerId = found->second;
}

void CollectIds(CutObject *o, std::unordered_set<uint32_t> &ids) {
    ids.insert(o->id);
    if (!o->IsElement())
        for (CutObject *c = static_cast<Gruppe *>(o)->First(); c; c = c->Next())
            CollectIds(c, ids);
}

std::vector<Element *> AllElements() {
    std::vector<Element *> all;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
        all.push_back(e);
    return all;
}

constexpr int16_t kMsgCannotSave = 8;

bool Storable(CutObject *o) {
    if (o->IsElement()) return CutElementStorable(*static_cast<CutElement *>(o));
    Gruppe *g = static_cast<Gruppe *>(o);
    if (g->Count() > kMaxStoredPoints) return false;
    for (CutObject *c = g->First(); c; c = c->Next())
        if (!Storable(c)) return false;
    return true;
}

} // namespace

void (*postNotification)(int16_t code) = nullptr;

bool LoadedIdInUse(uint32_t id) {
    if (loadingIds) return loadingIds->count(id) != 0;
    return elementList.FindById(id) != nullptr;
}

void NoteLoadedId(uint32_t stored, uint32_t id) {
    if (loadingIds) loadingIds->insert(id);
    if (loadingRenames && stored != 0) loadingRenames->emplace(stored, id);
}

ElementListe::ElementListe() {
    BoxSetEmpty(box);
}

void ElementListe::Clear() {
    objectIdCounter = 0;
    BoxSetEmpty(box);
    Destroy();
    nextCutNumber = 1;
}

void ElementListe::Add(CutObject *object) {
    if (!First() && postNotification) postNotification(EV_REFRESH);
    if (object->IsElement()) {
        Element *e = static_cast<Element *>(object);
        if (e->cutNumber == 0)
            e->cutNumber = ++nextCutNumber;
        else
            nextCutNumber = MaxShort(nextCutNumber, e->cutNumber);
    }
    object->parent = nullptr;
    BoxAddBox(box, object->box);
    UI_LIST::Add(object);
}

CutObject *ElementListe::Remove(CutObject *object) {
    if (object->parent) return object->parent->RemoveChild(object);
    return static_cast<CutObject *>(UI_LIST::Remove(object));
}

Element *ElementListe::FirstElement() const {
    for (CutObject *o = First(); o; o = o->Next())
        if (Element *e = o->FirstElement()) return e;
    return nullptr;
}

CutObject *ElementListe::FindById(uint32_t id) const {
    if (id == 0) return nullptr;
    for (CutObject *o = First(); o; o = o->Next())
        if (CutObject *found = o->FindById(id)) return found;
    return nullptr;
}

Element *ElementListe::FindByCutNumber(int16_t n) const {
    for (Element *e = FirstElement(); e; e = e->NextElement())
        if (e->cutNumber == n && !(e->flags & OF_NOT_FOUND)) return e;
    return nullptr;
}

void ElementListe::RecalcBox() {
    BoxSetEmpty(box);
    for (CutObject *o = First(); o; o = o->Next())
        BoxAddBox(box, o->box);
}

int ElementListe::ElementCount() const {
    int n = 0;
    for (Element *e = FirstElement(); e; e = e->NextElement())
        n++;
    return n;
}

// Pass 3 looks up every old number from 1 to the largest in drawing order; sorting the marked
// elements by their old number (stably, so drawing order decides among equals) gives the same
// numbering without up to 32767 walks of the drawing.
void ElementListe::RenumberCutOrder() {
    std::vector<Element *> all = AllElements();
    int16_t lo = 32767, hi = -32767;
    for (Element *e : all) {
        e->cutNumber = int16_t(e->cutNumber & 0x7FFF);
        lo = MinShort(lo, e->cutNumber);
        hi = MaxShort(hi, e->cutNumber);
    }
    nextCutNumber = MaxShort(lo, hi);
    for (Element *e : all) {
        e->cutNumber = int16_t(uint16_t(e->cutNumber) | 0x8000);
        if (!(e->flags & OF_B_SIDE))
            if (CutElement *partner = static_cast<CutElement *>(e)->Partner())
                partner->cutNumber = int16_t(e->cutNumber & 0x7FFF);
    }
    std::vector<Element *> marked;
    for (Element *e : all) {
        uint16_t number = uint16_t(e->cutNumber) & 0x7FFF;
        if ((e->cutNumber & 0x8000) && !(e->flags & OF_NOT_FOUND) && number >= 1 &&
            number <= uint16_t(nextCutNumber))
            marked.push_back(e);
    }
    std::stable_sort(marked.begin(), marked.end(), [](Element *a, Element *b) {
        return (uint16_t(a->cutNumber) & 0x7FFF) < (uint16_t(b->cutNumber) & 0x7FFF);
    });
    int16_t m = 1;
    for (Element *e : marked) {
        if (!(e->cutNumber & 0x8000)) continue; // numbered meanwhile as a partner
        if (!(e->flags & OF_B_SIDE))
            if (CutElement *partner = static_cast<CutElement *>(e)->Partner())
                partner->cutNumber = m;
        e->cutNumber = m++;
    }
    for (Element *e : all)
        if (e->cutNumber & 0x8000) e->cutNumber = m++;
    nextCutNumber = m;
    documentModified = 1;
}

int ReadElementsChunk(j8ifstream &s) {
    s.ReadLong(elementList.box.left).ReadLong(elementList.box.top);
    s.ReadLong(elementList.box.right).ReadLong(elementList.box.bottom);
    if (!BoxFinite(elementList.box)) s.SetError();
    int16_t count = 0;
    s.ReadShort(count);
    // A negative count stands for no drawing at all.
    if (count < 0) s.SetError();
    std::unordered_set<uint32_t> ids;
    for (CutObject *o = elementList.First(); o; o = o->Next())
        CollectIds(o, ids);
    std::unordered_map<uint32_t, uint32_t> renames;
    loadingIds = &ids;
    loadingRenames = &renames;
    CutObject *before = elementList.Last();
    for (int i = 0; i < count && s.Good(); i++) {
        int16_t kind = -1;
        s.ReadShort(kind);
        if (!s.Good()) break;
        CutObject *o = LoadObjectRecord(s, kind, LOAD_FILE);
        if (!o) break;
        if (o->IsElement() && static_cast<Element *>(o)->PointCount() <= 0) {
            delete o;
            continue;
        }
        o->parent = nullptr;
        elementList.UI_LIST::Add(o);
    }
    loadingIds = nullptr;
    loadingRenames = nullptr;
    // Objects that took fresh ids (a second element chunk, a drawing that already had them)
    // keep their A/B links: a link names the id that the first object of this chunk storing the
    // linked id has now.
    for (CutObject *o = before ? before->Next() : elementList.First(); o; o = o->Next())
        RenamePartners(o, renames);
    // The objects fill the payload of a file of this program's layout or an older one: bytes
    // behind them mean a count that lost objects.
    if (s.Good() && s.Limit() >= 0 && s.Tell() < s.Limit() && s.FileVersion() <= kDrawingVersion)
        s.SetError();
    layerList.PurgeUnused();
    return 0;
}

void WriteElementsChunk(j8ofstream &s) {
    s.WriteLong(elementList.box.left).WriteLong(elementList.box.top);
    s.WriteLong(elementList.box.right).WriteLong(elementList.box.bottom);
    if (elementList.Count() > kMaxStoredPoints) {
        s.SetState(j8ofstream::STATE_FAIL | j8ofstream::STATE_BAD);
        return;
    }
    s.WriteShort(int16_t(elementList.Count()));
    for (CutObject *o = elementList.First(); o; o = o->Next()) {
        s.WriteShort(o->kind);
        o->Save(s, LOAD_FILE);
    }
    documentModified = 0;
}

bool DrawingStorable(const char *fileName) {
    bool ok = elementList.Count() <= kMaxStoredPoints;
    for (CutObject *o = elementList.First(); o && ok; o = o->Next())
        ok = Storable(o);
    if (!ok && documentUi.messageText) documentUi.messageText(kMsgCannotSave, fileName);
    return ok;
}
