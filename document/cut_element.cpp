// Cut elements: construction, partner lookup, their part of the transforms and the element
// record in all its stored versions.
#include "document/cut_element.h"
#include "document/document_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/element_list.h"
#include "document/globals.h"
#include "document/layer.h"
#include "document/material.h"

// Creates cut elements, carries their lead and projected paths through transforms and duplication,
// and converts the element record between memory and stream. Reset supplies the starting values
// from the current material, the machine or program-wide settings. Save and Load must agree field
// by field, with Load branching on the file version; the point helpers do the bulk work for both.
// Partners are held as ids and looked up in elementList when needed, and layer use is counted
// through layerList. The hook declared here is optional and is called at the start of each Reset.
void (*serviceInputDevices)() = nullptr;

namespace {

// Null and empty text both give null, so a stored name is either null or has at least one
// character. The caller owns the array and frees it with delete[].
char *CopyText(const char *text) {
    if (!text || !*text) return nullptr;
    size_t n = std::strlen(text);
    char *copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

// Contour and derived-path points are stored from version 19 on as records of 14 bytes: x, y,
// flags and a 32-bit link value.
constexpr size_t kPointRecord = 14;

void EncodePoint(uint8_t *out, const gpoint &p, uint32_t link) {
    // The fields sit at offsets 0, 4, 8 and 10 without padding, which gives the 14 bytes of
    // kPointRecord. LoadPoints decodes the same offsets.
    PutLE32(out, FloatBits(p.x));
    PutLE32(out + 4, FloatBits(p.y));
    PutLE16(out + 8, p.flags);
    PutLE32(out + 10, link);
}

// Writes the point records of a list; linkOf gives the stored link value of a point. Runs of
// records go straight into the stream's buffer; a record that does not fit the room left goes
// through the ordinary writes.
template <class LinkOf> void SavePoints(j8ofstream &s, const P_LIST &list, LinkOf linkOf) {
    size_t left = size_t(list.Count());
    for (gpoint *p = list.First(); p;) {
        // With 5 points left and 30 bytes of room the run is 2 records, or 28 bytes. The next
        // record does not fit the remaining 2 bytes and takes the branch below, field by field.
        size_t run = std::min(left, s.Room() / kPointRecord);
        if (run == 0) {
            s.WriteLong(p->x).WriteLong(p->y).WriteShort(p->flags).WriteLong(linkOf(*p));
            p = p->Next();
            left--;
            continue;
        }
        // Claimed bytes must all be filled. The run never exceeds left, the number of points still
        // to be written, so the loop below covers the whole claim.
        uint8_t *out = s.Claim(run * kPointRecord);
        for (; run > 0 && p; run--, left--, p = p->Next(), out += kPointRecord)
            EncodePoint(out, *p, linkOf(*p));
    }
}

// Reads count points of a version-19 list; fill completes each point from its stored link
// value. Runs of records are decoded straight from the stream's buffer; a record at a buffer
// boundary, near the stream's limit or after an error goes through the ordinary reads. Stops at
// the first error, as the ordinary reads of each point do.
// A point that is not finite makes the record damaged.
template <class Fill> void LoadPoints(j8ifstream &s, P_LIST &list, int count, Fill fill) {
    for (int i = 0; i < count && s.Good();) {
        // Limiting the run to count - i keeps the bytes behind the list, which belong to the next
        // field, from being decoded as points.
        size_t run = std::min(size_t(count - i), s.Buffered() / kPointRecord);
        if (run == 0) {
            gpoint *p = new gpoint;
            uint32_t link = 0;
            s.ReadLong(p->x).ReadLong(p->y).ReadShort(p->flags).ReadLong(link);
            if (!FiniteCoordinates(p->x, p->y)) s.SetError();
            fill(*p, link);
            list.Add(p);
            i++;
            continue;
        }
        const uint8_t *in = s.Take(run * kPointRecord);
        bool finite = true;
        for (size_t j = 0; j < run; j++, in += kPointRecord) {
            gpoint *p = new gpoint(FloatFromBits(GetLE32(in)), FloatFromBits(GetLE32(in + 4)));
            finite = finite && FiniteCoordinates(p->x, p->y);
            p->flags = GetLE16(in + 8);
            fill(*p, GetLE32(in + 10));
            list.Add(p);
        }
        // The error is raised once for the whole run, after its points have joined the list; the
        // outer loop then stops.
        if (!finite) s.SetError();
        i += int(run);
    }
}

// Writes a derived path: count, then x, y, flags and the contour index of the link.
void SavePath(j8ofstream &s, const P_LIST &path, int contourCount) {
    s.WriteShort(int16_t(path.Count()));
    SavePoints(s, path, [contourCount](const gpoint &p) {
        int index = PointIndexFromLink(p.link);
        // For a contour of 10 points, index 9 is stored as it is, while 10 becomes -1, which
        // LinkFromStoredIndex reads back as no link.
        return uint32_t(index >= contourCount ? -1 : index);
    });
}

// The link of a derived path's point from its stored contour index.
uint32_t LinkFromStoredIndex(uint32_t stored, int contourCount) {
    // Read as signed, so a stored 0xFFFFFFFF is -1 and fails the range test, as does an index
    // beyond the contour. Both give link 0.
    int32_t index = int32_t(stored);
    return index >= 0 && index < contourCount ? PointLinkFromIndex(index) : 0;
}

// Reads a derived path in the layout of the file version.
void LoadPath(j8ifstream &s, P_LIST &path, int count, int contourCount, int version) {
    // Three layouts exist: full 14-byte records from version 19, coordinates with a flag byte and
    // an unused 32-bit value in 17 and 18, and bare coordinates before that.
    if (version >= 19) {
        LoadPoints(s, path, count, [contourCount](gpoint &p, uint32_t index) {
            p.link = LinkFromStoredIndex(index, contourCount);
        });
        return;
    }
    for (int i = 0; i < count && s.Good(); i++) {
        gpoint *p = new gpoint;
        s.ReadLong(p->x).ReadLong(p->y);
        if (!FiniteCoordinates(p->x, p->y)) s.SetError();
        if (version >= 17) {
            uint8_t f;
            uint32_t unusable; // not a link in these versions
            // The value is dropped but has to be read, or the next point would start 4 bytes too
            // early.
            s.ReadByte(f).ReadLong(unusable);
            p->flags = f;
        }
        path.Add(p);
    }
}

// Lead points have no link value, so their records are 4 bytes shorter than those of SavePoints
// and cannot be read by LoadPoints.
void SaveLead(j8ofstream &s, const P_LIST &path) {
    s.WriteShort(int16_t(path.Count()));
    for (gpoint *p = path.First(); p; p = p->Next())
        s.WriteLong(p->x).WriteLong(p->y).WriteShort(p->flags);
}

void LoadLead(j8ifstream &s, P_LIST &path, int version) {
    int16_t count = 0;
    s.ReadShort(count);
    // The error also keeps the loop below from running.
    if (count < 0) s.SetError();
    for (int i = 0; i < count && s.Good(); i++) {
        gpoint *p = new gpoint;
        s.ReadLong(p->x).ReadLong(p->y);
        if (!FiniteCoordinates(p->x, p->y)) s.SetError();
        if (version >= 31) s.ReadShort(p->flags);
        path.Add(p);
    }
}

// Appends to the target without clearing it, and takes over the shifted coordinates only, not
// flags or links.
void CopyLead(const P_LIST &from, P_LIST &to, float dx, float dy) {
    for (gpoint *p = from.First(); p; p = p->Next())
        to.Add(new gpoint(p->x + dx, p->y + dy));
}

} // namespace

CutElement *NewCutElement() {
    return new CutElement;
}

// A current layer of 0 counts as layer 1. Use of the layer is not registered here, unlike in the
// constructor that takes a point.
CutElement *NewCutElementOnCurrentLayer() {
    CutElement *e = new CutElement;
    const uint8_t current = layerList.currentLayer;
    e->layer = current ? current : 1;
    return e;
}

CutElement::CutElement() {
    CutElement::Reset();
}

// The layer is set after the delegated constructor has run Reset, and before UseLayer, which needs
// the final number.
CutElement::CutElement(float x, float y, uint8_t onLayer) : CutElement() {
    AddPoint(x, y);
    layer = onLayer ? onLayer : 1;
    UseLayer();
}

CutElement::~CutElement() {
    delete[] name;
}

void CutElement::Reset() {
    if (serviceInputDevices) serviceInputDevices();
    Element::Reset();
    // Clears this side of the pairing only; the partner's own partnerId is not touched.
    partnerId = 0;
    projectedPath.Destroy();
    if (!currentMaterial.IsEmpty()) {
        // Field 2 of the material is the heat and field 1 the speed. atof and atoi give 0 for text
        // without a leading number.
        heat = float(std::atof(currentMaterial.FieldText(2).c_str()));
        speed = int16_t(std::atoi(currentMaterial.FieldText(1).c_str()));
    } else {
        const DocumentMachine *machine = CurrentDocumentMachine();
        heat = machine ? machine->HeatValue() : 4.0f; // the machine's default
        speed = 0;
    }
    startWait = endWait = 0;
    delete[] name;
    name = nullptr;
    // Program-wide settings serve as defaults. Load replaces them from version 20 on.
    cornerLoopAngle = edgeCount;
    cornerLoopLength = edgeLimit;
}

// The old name is freed before the copy is made, so text must not point into this element's own
// name.
void CutElement::SetName(const char *text) {
    delete[] name;
    name = CopyText(text);
}

// Looking the id up each time means that a partner no longer in the list gives null instead of a
// stale pointer. An object that is not an element gives null too.
CutElement *CutElement::Partner() const {
    if (partnerId == 0) return nullptr;
    CutObject *o = elementList.FindById(partnerId);
    return o && o->IsElement() ? static_cast<CutElement *>(o) : nullptr;
}

// Matches points by counting sync marks. A point at or after the second mark, but before the
// third, has k = 2 and yields the partner's second sync point. Contours with different numbers of
// marks cannot be matched and give null.
gpoint *CutElement::PartnerSyncPoint(const gpoint *point) {
    CutElement *partner = Partner();
    if (!partner) {
        // A partner that cannot be found is forgotten, so calling this may change the element.
        partnerId = 0;
        return nullptr;
    }
    int mine = 0, theirs = 0;
    for (gpoint *p = contour.First(); p; p = p->Next())
        mine += (p->flags & PF_SYNC) != 0;
    for (gpoint *p = partner->contour.First(); p; p = p->Next())
        theirs += (p->flags & PF_SYNC) != 0;
    if (mine != theirs) return nullptr;
    int k = 0;
    for (gpoint *p = contour.First(); p; p = p->Next()) {
        k += (p->flags & PF_SYNC) != 0;
        if (p == point) break;
    }
    int count = 0;
    for (gpoint *p = partner->contour.First(); p; p = p->Next()) {
        count += (p->flags & PF_SYNC) != 0;
        if (count == k) return p;
    }
    return nullptr;
}

// Links in projectedPath refer to contour points just as those of the base class's path do, so
// they have to follow when the contour changes.
void CutElement::RemapLinks(const std::vector<gpoint *> &before) {
    Element::RemapLinks(before);
    RemapPathLinks(projectedPath, before, contour);
}

void CutElement::Move(float dx, float dy) {
    // A zero move must not set OF_CHANGED, because Save then writes the derived paths as empty.
    if (dx == 0 && dy == 0) return;
    Element::Move(dx, dy);
    flags |= OF_CHANGED;
    for (gpoint *p = leadIn.First(); p; p = p->Next())
        p->x += dx, p->y += dy;
    for (gpoint *p = leadOut.First(); p; p = p->Next())
        p->x += dx, p->y += dy;
}

void CutElement::Scale(float x0, float y0, float sx, float sy) {
    Element::Scale(x0, y0, sx, sy);
    for (gpoint *p = leadIn.First(); p; p = p->Next()) {
        p->x = (p->x - x0) * sx + x0;
        p->y = (p->y - y0) * sy + y0;
    }
}

void CutElement::Rotate(float x0, float y0, double sin, double cos) {
    Element::Rotate(x0, y0, sin, cos);
    for (gpoint *p = leadIn.First(); p; p = p->Next()) {
        // Both offsets are taken before either coordinate is overwritten, since each result needs
        // the old x and y. With sin 1 and cos 0 the offset (1, 0) becomes (0, 1).
        float ox = p->x - x0, oy = p->y - y0;
        p->x = x0 + float(ox * cos - oy * sin);
        p->y = y0 + float(ox * sin + oy * cos);
    }
}

// Mirrors about the line halfway between a and b, so the two change places: with a = 0 and b =
// 100, y = 30 becomes 70.
void CutElement::MirrorY(float a, float b) {
    Element::MirrorY(a, b);
    for (gpoint *p = leadIn.First(); p; p = p->Next())
        p->y = a + b - p->y;
    for (gpoint *p = leadOut.First(); p; p = p->Next())
        p->y = a + b - p->y;
}

void CutElement::MirrorXKeepDirection(float a, float b) {
    Element::MirrorXKeepDirection(a, b);
    for (gpoint *p = leadIn.First(); p; p = p->Next())
        p->x = a + b - p->x;
    for (gpoint *p = leadOut.First(); p; p = p->Next())
        p->x = a + b - p->x;
}

int CutElement::Reverse() {
    if (projectedPath.First()) {
        // A closed path A B C A becomes A C B A, and an open one A B C becomes C B A. At least 2
        // points are needed so that a closing point remains once the first is taken out.
        if (IsClosed() && projectedPath.Count() >= 2) {
            // Reversed keeping its start: first point aside, closing point dropped, the rest
            // reversed behind the first, and a copy of the first closes it again.
            gpoint *first = projectedPath.First();
            projectedPath.Remove(first);
            gpoint *closing = projectedPath.Last();
            projectedPath.Remove(closing);
            delete closing;
            // Remove only unlinks a point, so this vector holds the sole pointers to the points
            // until they are added again.
            std::vector<UI_ELEMENT *> rest;
            for (UI_ELEMENT *p = projectedPath.First(); p;)
                rest.push_back(p), p = projectedPath.Remove(p);
            projectedPath.Add(first);
            for (auto it = rest.rbegin(); it != rest.rend(); ++it)
                projectedPath.Add(*it);
            projectedPath.Add(new gpoint(*first));
        } else {
            std::vector<UI_ELEMENT *> all;
            for (UI_ELEMENT *p = projectedPath.First(); p;)
                all.push_back(p), p = projectedPath.Remove(p);
            for (auto it = all.rbegin(); it != all.rend(); ++it)
                projectedPath.Add(*it);
        }
    }
    return Element::Reverse();
}

CutObject *CutElement::Duplicate(float dx, float dy, const DuplicateOptions &options) {
    CutElement *copy = NewCutElement();
    DuplicateInto(copy, dx, dy, options);
    // Cut 5 becomes 1005, or -995 when numbering down.
    copy->cutNumber = int16_t(options.numberDown ? cutNumber - 1000 : cutNumber + 1000);
    copy->oldId = id;
    // The copy starts unpaired; oldId above records which element it came from.
    copy->partnerId = 0;
    copy->heat = heat;
    copy->speed = speed;
    copy->startWait = startWait;
    copy->endWait = endWait;
    copy->SetName(name);
    // The lead-in of the cut numbered 1 is not carried over; its lead-out is.
    if (cutNumber != 1) CopyLead(leadIn, copy->leadIn, dx, dy);
    CopyLead(leadOut, copy->leadOut, dx, dy);
    EbenenCfg *target = layerList.Find(copy->layer);
    EbenenCfg *source = layerList.Find(layer);
    // A use count of 1 means the copy is the layer's only user. A layer with other users keeps its
    // own parameters.
    if (target && source && target != source && target->useCount == 1) {
        // The duplication has just created the copy's layer: it takes the source's parameters.
        target->CopyParameters(*source);
        target->material = source->material;
    }
    return copy;
}

// Each list length and the name length go into a signed 16-bit field, so one that is too long
// rules out the whole element.
bool CutElementStorable(const CutElement &e) {
    const P_LIST *paths[] = {&e.contour, &e.kerfPath, &e.projectedPath, &e.leadIn, &e.leadOut};
    for (const P_LIST *p : paths)
        if (p->Count() > kMaxStoredPoints) return false;
    return !e.name || std::strlen(e.name) <= size_t(kMaxStoredName);
}

void CutElement::Save(j8ofstream &s, int16_t mode) {
    if (!CutElementStorable(*this)) {
        // The count fields cannot hold it; a cut record would corrupt everything behind it.
        s.SetState(j8ofstream::STATE_FAIL | j8ofstream::STATE_BAD);
        return;
    }
    CutObject::Save(s, mode);
    s.WriteShort(flags).WriteShort(cornerLoopOptions).WriteShort(cornerLoopAngle);
    s.WriteLong(cornerLoopLength).WriteByte(layer).WriteShort(cutNumber);
    s.WriteShort(int16_t(contour.Count())).WriteLong(reserved).WriteLong(partnerId);
    s.WriteShort(speed).WriteLong(heat).WriteShort(startWait).WriteShort(endWait);
    SavePoints(s, contour, [](const gpoint &p) { return p.link; });
    // After a change the derived paths no longer fit the contour, so two zero counts take their
    // place and the element loads with both paths empty.
    bool stale = (flags & OF_CHANGED) != 0;
    int n = contour.Count();
    if (stale) {
        s.WriteShort(int16_t(0)).WriteShort(int16_t(0));
    } else {
        SavePath(s, kerfPath, n);
        SavePath(s, projectedPath, n);
    }
    s.WriteShort(int16_t(0));
    // A zero length has no string behind it. Otherwise the length precedes the counted string, and
    // Load reads both.
    if (name && *name) {
        s.WriteShort(int16_t(std::strlen(name)));
        s.WriteCountedString(name);
    } else {
        s.WriteShort(int16_t(0));
    }
    SaveLead(s, leadIn);
    SaveLead(s, leadOut);
}

void CutElement::Load(j8ifstream &s, int16_t mode) {
    const int v = s.FileVersion();
    // A restore in place gives back the use of the layer the element held before.
    ReleaseLayer();
    CutObject::Load(s, mode);
    cornerLoopOptions = 0;
    if (v < 14) {
        uint8_t f = 0;
        s.ReadByte(f);
        flags = f;
    } else {
        s.ReadShort(flags);
    }
    if (v >= 20 && !s.TooNew())
        s.ReadShort(cornerLoopOptions).ReadShort(cornerLoopAngle).ReadLong(cornerLoopLength);
    int16_t n = 0;
    s.ReadByte(layer).ReadShort(cutNumber).ReadShort(n).ReadLong(reserved).ReadLong(partnerId);
    s.ReadShort(speed).ReadLong(heat).ReadShort(startWait).ReadShort(endWait);
    // Damage is only marked here. Loading carries on, but the point loops stop as soon as the
    // stream is no longer good.
    if (n < 0 || !std::isfinite(heat) || !std::isfinite(cornerLoopLength)) s.SetError();
    if (layer == 0) layer = 1;
    // The counter only rises: at 12, loading cut 40 makes it 40, while loading cut 5 leaves it at
    // 12.
    elementList.nextCutNumber = MaxShort(elementList.nextCutNumber, cutNumber);

    contour.Destroy();
    // Only a restore keeps the selection marks of the points.
    const uint16_t keptFlags = mode == LOAD_RESTORE ? uint16_t(0xFFFF) : uint16_t(~PF_SELECTED);
    if (v >= 19) {
        LoadPoints(s, contour, n, [keptFlags](gpoint &p, uint32_t link) {
            p.flags &= keptFlags;
            p.link = link;
        });
    }
    for (int i = 0; v < 19 && i < n && s.Good(); i++) {
        gpoint *p = new gpoint;
        uint8_t f = 0;
        s.ReadLong(p->x).ReadLong(p->y).ReadByte(f);
        if (!FiniteCoordinates(p->x, p->y)) s.SetError();
        // Old files keep point flags in one byte, so only the low 8 bits can be set from them.
        p->flags = f & keptFlags;
        if (v >= 17) s.ReadLong(p->link);
        contour.Add(p);
    }

    kerfPath.Destroy();
    projectedPath.Destroy();
    if (v >= 13) {
        int16_t k = 0, m = 0, zero = 0;
        s.ReadShort(k);
        if (k < 0) s.SetError();
        // The contour must be loaded by now, as its count decides which stored indices are
        // accepted as links.
        LoadPath(s, kerfPath, k, contour.Count(), v);
        s.ReadShort(m);
        if (m < 0) s.SetError();
        // The projected path is kept only if it has as many points as kerfPath. With 40 against 38
        // it is read into a local list, so that the fields behind it are still found.
        if (m == k) {
            LoadPath(s, projectedPath, m, contour.Count(), v);
        } else {
            P_LIST dropped;
            LoadPath(s, dropped, m, contour.Count(), v);
        }
        s.ReadShort(zero);
    }

    // Has to wait until the derived paths are read, because their stored indices count the contour
    // points as they were saved.
    RemoveDuplicatePoints();
    UseLayer();

    // A restored element ties its partner back to itself. Of the pair, the partner gets the B side
    // unless this element already has it.
    if (mode == LOAD_RESTORE && partnerId != 0) {
        if (CutElement *partner = Partner()) {
            partner->partnerId = id;
            if (!(flags & OF_B_SIDE)) partner->flags |= OF_B_SIDE;
        }
    }

    // Cleared before the version test, so that a record without a name leaves the element unnamed
    // even when it is restored in place.
    delete[] name;
    name = nullptr;
    if (v >= 15) {
        int16_t length = 0;
        s.ReadShort(length);
        if (length < 0) s.SetError();
        if (length > 0) {
            std::string text;
            s.ReadCountedString(text);
            // The shorter length wins: a length field of 8 cuts a 12-character string to 8.
            if (text.size() > size_t(length)) text.resize(size_t(length));
            SetName(text.c_str());
        }
    }

    // Emptied for every version, since LoadLead appends and records before version 18 hold no
    // leads.
    leadIn.Destroy();
    leadOut.Destroy();
    if (v >= 18) {
        LoadLead(s, leadIn, v);
        LoadLead(s, leadOut, v);
    }
    RecalcBox();
}
