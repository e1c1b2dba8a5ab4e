// Automatic A/B pairing.
#include "geometry/auto_pair.h"

#include <unordered_set>
#include <vector>

#include "document/cut_element.h"
#include "document/document_ui.h"
#include "document/document_view.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/group.h"
#include "document/selection.h"
#include "document/settings.h"
#include "geometry/contour_check.h"

namespace {

bool Selected(const Element *e) {
    return selection.Find(const_cast<Element *>(e)) != nullptr;
}

bool Passes(const Element *e, bool selectedOnly) {
    return !selectedOnly || Selected(e);
}

// The element with the cut number that has no partner yet; numbers below 1 name none (0 is
// the number of elements not yet numbered).
CutElement *Unpaired(int n) {
    if (n < 1 || n > 32767) return nullptr;
    auto *e = static_cast<CutElement *>(elementList.FindByCutNumber(int16_t(n)));
    return e && e->partnerId == 0 ? e : nullptr;
}

// The element's way out of where it lies: out of its group (which goes when it is left empty)
// or out of the drawing's top level.
void TakeOut(CutElement *e) {
    if (Gruppe *old = e->parent) {
        old->RemoveChild(e);
        e->parent = nullptr;
        if (old->First())
            old->RecalcBox();
        else
            DeleteEmptyGroups(old);
    } else {
        elementList.Remove(e);
    }
}

void Link(CutElement *a, CutElement *b) {
    a->partnerId = b->id;
    b->partnerId = a->id;
    b->flags |= OF_B_SIDE;
    a->flags &= uint16_t(~OF_B_SIDE);
    b->cutNumber = a->cutNumber;
    b->heat = a->heat;
    b->speed = a->speed;
    b->startWait = a->startWait;
    b->endWait = a->endWait;
    b->SetLayer(a->layer);
    // Both contours are cut as a pair from now on.
    a->flags |= OF_CHANGED;
    b->flags |= OF_CHANGED;
}

void Repaint(bool changed) {
    if (changed) RepaintDrawing();
}

} // namespace

void DeleteEmptyGroups(CutObject *object) {
    if (!object || object->IsElement()) return;
    auto *group = static_cast<Gruppe *>(object);
    for (CutObject *c = group->First(); c;) {
        CutObject *next = c->Next();
        DeleteEmptyGroups(c);
        c = next;
    }
    if (group->First()) return;
    // Nothing may keep pointing at the group once it is gone.
    selection.Remove(group);
    ForgetViewCurrentObject(group);
    elementList.Remove(group);
    delete group;
}

bool AutoPairObjects(int redraw) {
    bool selectedOnly = autoAssignFlags & AUTO_PAIR_SELECTED_ONLY;
    bool evenTakesPrevious = autoAssignFlags & AUTO_PAIR_EVEN_TAKES_PREVIOUS;
    // The new pairs wait outside the drawing, so that the search by cut number passes them by.
    std::vector<Gruppe *> working;
    bool changed = false;
    int last = elementList.nextCutNumber + 1;
    for (int n = 1; n <= last; ++n) {
        if ((n % 2 == 0) != evenTakesPrevious) continue;
        CutElement *e = Unpaired(n);
        if (!e || !Passes(e, selectedOnly)) continue;
        CutElement *c = evenTakesPrevious ? Unpaired(n - 1) : Unpaired(n + 1);
        if (!c) c = evenTakesPrevious ? Unpaired(n + 1) : Unpaired(n - 1);
        if (!c || c == e) continue;
        Link(e, c);
        auto *g = new Gruppe;
        for (CutElement *x : {e, c}) {
            TakeOut(x);
            g->Add(x);
        }
        working.push_back(g);
        changed = true;
    }
    for (Gruppe *g : working)
        elementList.Add(g);
    for (CutObject *o = elementList.First(); o;) {
        CutObject *next = o->Next();
        DeleteEmptyGroups(o);
        o = next;
    }
    selection.Clear(1);
    elementList.RenumberCutOrder();
    if (changed && redraw) {
        RepaintDrawing();
        if (documentUi.refreshLayerBar) documentUi.refreshLayerBar();
    }
    return changed;
}

bool DissolveAllPairs(bool selectedOnly) {
    bool changed = false;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        auto *c = static_cast<CutElement *>(e);
        if (!Passes(c, selectedOnly)) continue;
        if (c->partnerId == 0 && !(c->flags & OF_B_SIDE)) continue;
        c->partnerId = 0;
        c->flags = uint16_t((c->flags & ~OF_B_SIDE) | OF_CHANGED);
        changed = true;
    }
    elementList.RenumberCutOrder();
    Repaint(changed);
    return changed;
}

bool ExchangeAllSides(bool selectedOnly) {
    bool changed = false;
    // Both sides normally share one cut number; a pair whose sides differ in number is found
    // twice, and exchanging it twice would undo the exchange.
    std::unordered_set<uint32_t> done;
    int last = elementList.nextCutNumber + 1;
    for (int n = 1; n <= last && n <= 32767; ++n) {
        auto *e = static_cast<CutElement *>(elementList.FindByCutNumber(int16_t(n)));
        if (!e || !Passes(e, selectedOnly)) continue;
        CutElement *partner = e->Partner();
        if (!partner || done.count(e->id)) continue;
        CutElement *a = e, *b = partner;
        if (e->IsBSide()) std::swap(a, b);
        a->flags |= OF_B_SIDE | OF_CHANGED;
        b->flags = uint16_t((b->flags & ~OF_B_SIDE) | OF_CHANGED);
        done.insert(a->id);
        done.insert(b->id);
        changed = true;
    }
    if (changed) documentModified = 1;
    Repaint(changed);
    return changed;
}

PairCounts CountPairs(bool selectedOnly) {
    PairCounts counts;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        auto *c = static_cast<CutElement *>(e);
        if (!Passes(c, selectedOnly)) continue;
        if (c->partnerId == 0)
            ++counts.unpaired;
        else if (c->IsBSide())
            ++counts.pairs;
    }
    return counts;
}
