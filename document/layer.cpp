// Layer records, the layer list, the layer record and the "\nEBE" payload.
#include "document/layer.h"
#include "document/document_ui.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "document/chunk_table.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/message_table.h"

// Keeps the settings of the layers and tracks which layers are in use and shown. Use creates or
// counts a record and Release uncounts it; a record held at count zero stays listed until
// PurgeUnused takes it out, saving it to the handle in activeUndoStream when that is set.
// Alongside the list runs an array of cells, indexed by layer number, with the free, shown and
// side bits. Save writes the record for both the layer chunk and the undo step, so a change to its
// fields affects both.
int activeUndoStream = 0;

namespace {

constexpr int kMaxLayerName = 127;
constexpr uint32_t kPurgeMark = 0x12345678;
constexpr uint8_t kRepeatMarker = 'Q';

const char *LanguageText(int n, const char *fallback) {
    const char *text = MessageText(n);
    return text ? text : fallback;
}

// Rounds half away from zero.
long RoundHalf(double v) {
    // The cast cuts toward zero, so half is added away from zero first: 2.5 gives 3 and -2.5 gives
    // -3.
    return long(v < 0 ? v - 0.5 : v + 0.5);
}

// The machine's rotary speed; without a machine object (tools, tests) its default stands in.
float MachineRotarySpeed() {
    const DocumentMachine *machine = CurrentDocumentMachine();
    return machine ? machine->RotarySpeed() : 20.0f;
}

} // namespace

EbenenCfg::EbenenCfg(uint8_t n) : number(n), rotarySpeed(MachineRotarySpeed()) {
    material.Clear();
    referencePoints[0] = gpoint(0, 0);
    referencePoints[1] = gpoint(-1, -1);
    referencePoints[2] = gpoint(0, 0);
    referencePoints[3] = gpoint(-1, -1);
}

EbenenCfg::~EbenenCfg() {
    delete[] name;
}

void EbenenCfg::SetName(const char *text) {
    if (!text || !*text) {
        delete[] name;
        name = nullptr;
        return;
    }
    if (name && std::strcmp(name, text) == 0) return;
    size_t n = std::strlen(text);
    char *copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    // The old name is freed after the copy is made, since text may point into it.
    delete[] name;
    name = copy;
}

// The target keeps its own number, use count and material. SetName copies the text, so the two
// records do not share a name buffer.
void EbenenCfg::CopyParameters(const EbenenCfg &from) {
    startAngle = from.startAngle;
    endAngle = from.endAngle;
    angleStep = from.angleStep;
    pathAngle = from.pathAngle;
    rotarySpeed = from.rotarySpeed;
    planeDistance = from.planeDistance;
    planeOffset = from.planeOffset;
    for (int i = 0; i < 4; i++) {
        referencePoints[i].x = from.referencePoints[i].x;
        referencePoints[i].y = from.referencePoints[i].y;
    }
    mode = from.mode;
    SetName(from.name);
}

void EbenenCfg::FieldText(int column, char *out, int size) const {
    if (size <= 0) return;
    switch (column) {
    case 0: {
        // The range includes both ends and matters only with a nonzero repeatCount: for 2 to 4,
        // the layers 2, 3 and 4 get the dots.
        bool repeated = layerList.repeatCount != 0 && layerList.repeatFirstLayer <= number &&
                        number <= layerList.repeatLastLayer;
        std::snprintf(out, size_t(size), repeated ? "%3d..." : "%3d", number);
        break;
    }
    case 1:
        std::snprintf(out, size_t(size), "%s",
                      mode & LAYER_SWITCHED_OFF ? LanguageText(8, "Aus") : LanguageText(9, "Ein"));
        break;
    case 2:
        std::snprintf(out, size_t(size), "%.2f", double(startAngle));
        break;
    case 3:
        std::snprintf(out, size_t(size), "%.2f", double(endAngle));
        break;
    case 4: {
        // An end angle below the start means a sweep through zero: 350 to 10 gives -340, which is
        // raised to 20, and a step of 5 then shows 4 steps.
        double d = double(endAngle) - double(startAngle);
        // A damaged value must not hang here.
        if (std::isfinite(d))
            while (d < 0)
                d += 360.0;
        // An angle step of 0 has no number of steps: 0 is shown.
        long steps = angleStep != 0 && std::isfinite(d / angleStep) ? RoundHalf(d / angleStep) : 0;
        std::snprintf(out, size_t(size), "% 2ld / %.2f\xF8", steps, double(angleStep));
        break;
    }
    case 5:
        std::snprintf(out, size_t(size), "%.1f", double(rotarySpeed));
        break;
    case 6:
        if ((mode & LAYER_ROTARY_MODE_MASK) == 1)
            std::snprintf(out, size_t(size), "%s", LanguageText(161, "Teilen"));
        else if ((mode & LAYER_ROTARY_MODE_MASK) == 2)
            std::snprintf(out, size_t(size), "%.1f", double(pathAngle));
        else
            std::snprintf(out, size_t(size), "%s", LanguageText(8, "Aus"));
        break;
    case 7:
        std::snprintf(out, size_t(size), "%s", material.FieldText(0).c_str());
        break;
    case 8:
        std::snprintf(out, size_t(size), "%.2f", double(planeDistance));
        break;
    case 9:
        std::snprintf(out, size_t(size), "%.2f", double(planeOffset));
        break;
    case 10:
        std::snprintf(out, size_t(size), "%s", name ? name : "");
        break;
    default:
        std::snprintf(out, size_t(size), "???");
        break;
    }
}

namespace {

// Among the elements on the layer that qualify, the one with the smallest cut number (unsigned;
// the first found wins a tie); for a B contour its A contour.
Element *LayerElement(uint8_t number, bool (*qualifies)(Element *, uint16_t), uint16_t n) {
    Element *best = nullptr;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        if (e->layer != number || !qualifies(e, n)) continue;
        if (!best || uint16_t(e->cutNumber) < uint16_t(best->cutNumber)) best = e;
    }
    if (best && (best->flags & OF_B_SIDE))
        if (CutElement *partner = static_cast<CutElement *>(best)->Partner()) return partner;
    return best;
}

} // namespace

bool previewPass = false;

Element *EbenenCfg::FirstElement() const {
    // A switched-off layer yields nothing here. NextElement does not test the mode, so a walk has
    // to begin with this call to respect it.
    if (mode & LAYER_SWITCHED_OFF) return nullptr;
    return LayerElement(
        number, [](Element *, uint16_t) { return true; }, 0);
}

// Each call searches the whole element list for the smallest cut number from n upward whose done
// flag is clear. previewPass selects the flag, so the two kinds of pass keep their progress apart.
// With cut numbers 3, 5 and 9, where 5 is done and n is 4, the result is 9.
Element *EbenenCfg::NextElement(uint16_t n) const {
    return LayerElement(
        number,
        [](Element *e, uint16_t from) {
            uint16_t done = previewPass ? OF_PREVIEW_DONE : OF_CUT_DONE;
            return uint16_t(e->cutNumber) >= from && !(e->flags & done);
        },
        n);
}

void EbenenCfg::Save(j8ofstream &s) {
    s.WriteByte(number).WriteLong(startAngle).WriteLong(endAngle).WriteLong(angleStep);
    s.WriteLong(pathAngle).WriteLong(rotarySpeed).WriteShort(mode);
    WriteMaterialStrings(s, material);
    for (const gpoint &p : referencePoints)
        s.WriteLong(p.x).WriteLong(p.y);
    s.WriteLong(planeDistance).WriteLong(planeOffset);
    s.WriteCountedString(name);
}

void EbenenCfg::Load(j8ifstream &s) {
    s.ReadByte(number);
    // For these versions the number alone is read; the remaining fields keep the values they had
    // before the call.
    if (s.FileVersion() < 24 || s.TooNew()) return;
    s.ReadLong(startAngle).ReadLong(endAngle).ReadLong(angleStep).ReadLong(pathAngle);
    s.ReadLong(rotarySpeed).ReadShort(mode);
    ReadMaterialStrings(s, material);
    for (gpoint &p : referencePoints)
        s.ReadLong(p.x).ReadLong(p.y);
    float machineSpeed = MachineRotarySpeed();
    // Written as a negated range test so that NaN, which fails both comparisons, is replaced as
    // well. A speed of 0.5, or one above the machine's, also becomes the machine's speed.
    if (!(rotarySpeed >= 1.0f && rotarySpeed <= machineSpeed)) rotarySpeed = machineSpeed;
    // Versions below 30 store no name, so an earlier one must not survive the load.
    SetName(nullptr);
    if (s.FileVersion() >= 30) {
        s.ReadLong(planeDistance).ReadLong(planeOffset);
        char text[kMaxLayerName + 1];
        s.ReadCountedString(text, sizeof text);
        SetName(text);
    }
}

EbenenCfg *EbenenListe::Find(uint8_t number) const {
    for (EbenenCfg *r = First(); r; r = r->Next())
        if (r->number == number) return r;
    return nullptr;
}

EbenenCfg *EbenenListe::Use(uint8_t number) {
    // Marked before the search, because a record held at count zero has a free cell and comes back
    // into use here.
    MarkLayerUsed(number);
    EbenenCfg *r = Find(number);
    if (r) {
        r->useCount++;
        return r;
    }
    r = new EbenenCfg(number);
    r->useCount = 1;
    Add(r);
    return r;
}

void EbenenListe::Release(uint8_t number) {
    EbenenCfg *r = Find(number);
    if (!r) return;
    // The test sees the count before it is lowered: 2 becomes 1 and the record stays, while 1 or
    // less frees the layer.
    if (r->useCount-- <= 1) {
        MarkLayerFree(number);
        // While holdEmptyRecords is positive, the record keeps its parameters and its place in the
        // list; a later Use revives it, and PurgeUnused removes it otherwise.
        if (holdEmptyRecords > 0) {
            r->useCount = 0;
            return;
        }
        Remove(r);
        delete r;
    }
}

bool EbenenListe::PurgeUnused() {
    // Records going away during an undo step go into the step, so that its undo restores them
    // with their parameters and their place in the list.
    j8ofstream *undo = nullptr;
    char buffer[256];
    if (activeUndoStream != 0) undo = new j8ofstream(activeUndoStream, buffer, sizeof buffer);
    // Counts the removed records too, so it gives the place before the purge. In a list A, B, C, D
    // with B and C unused, they get 1 and 2, and inserting them in stored order rebuilds the list.
    int index = 0;
    for (EbenenCfg *r = First(); r; index++) {
        EbenenCfg *next = r->Next();
        if (r->useCount == 0) {
            if (undo) {
                undo->WriteLong(kPurgeMark).WriteShort(int16_t(r->number));
                undo->WriteShort(int16_t(index));
                r->Save(*undo);
            }
            Remove(r);
            delete r;
        }
        r = next;
    }
    bool written = true;
    if (undo) {
        undo->WriteLong(0u);
        // Flushed by hand because the destructor's own flush could not report a failure.
        written = undo->Flush();
        delete undo;
    }
    return written;
}

void EbenenListe::Clear() {
    Destroy();
    repeatFirstLayer = repeatLastLayer = 1;
    repeatCount = 0;
}

void EbenenListe::MarkLayerUsed(uint8_t layer) {
    // A layer already in use keeps its cell; otherwise one more use would reset its shown and side
    // bits.
    if (!(cells[layer] & CELL_FREE)) return;
    cells[layer] = CELL_NEW_IN_USE;
    cellsChanged = 1;
}

void EbenenListe::MarkLayerFree(uint8_t layer) {
    if (cells[layer] & CELL_FREE) return;
    cells[layer] = CELL_FREE;
    cellsChanged = 1;
}

void EbenenListe::ResetCells() {
    for (uint16_t &c : cells)
        c = CELL_FREE;
}

bool EbenenListe::LayerShown(uint8_t layer) const {
    return (cells[layer] & CELL_SHOWN) != 0;
}

bool EbenenListe::ElementShown(const Element &element) const {
    const uint16_t cell = cells[element.layer];
    const uint16_t side = (element.flags & OF_B_SIDE) ? CELL_SIDE_B : CELL_SIDE_A;
    return (cell & CELL_SHOWN) && (cell & side);
}

bool EbenenListe::ToggleLayerShown(uint8_t layer) {
    if (cells[layer] & CELL_FREE) return false;
    cells[layer] ^= CELL_SHOWN;
    return true;
}

void EbenenListe::ShowAllLayers(bool shown) {
    for (uint16_t &c : cells) {
        if (c & CELL_FREE) continue;
        if (shown)
            c |= CELL_SHOWN;
        else
            c = uint16_t(c & ~CELL_SHOWN);
    }
    cellsChanged = 1;
}

void EbenenListe::ShowSides(bool sideA, bool sideB) {
    for (uint16_t &c : cells) {
        c = uint16_t(c & ~(CELL_SIDE_A | CELL_SIDE_B));
        if (sideA) c |= CELL_SIDE_A;
        if (sideB) c |= CELL_SIDE_B;
    }
}

int ReadLayersChunk(j8ifstream &s) {
    int16_t count = 0;
    s.ReadShort(count);
    for (int i = 0; i < count && s.Good(); i++) {
        EbenenCfg *r = new EbenenCfg(0);
        r->Load(s);
        if (r->number == 0 || layerList.Find(r->number)) {
            // Number 0 is never kept; a second record of a layer would hide the first.
            delete r;
            continue;
        }
        // Records from the file start without users, and Use counts up from zero. One that is
        // still at zero when PurgeUnused runs is taken out.
        r->useCount = 0;
        layerList.Add(r);
        layerList.MarkLayerUsed(r->number);
    }
    layerList.repeatFirstLayer = layerList.repeatLastLayer = 1;
    layerList.repeatCount = 0;
    // The stored position is read just to step over it. Without the marker byte the repetition
    // values stay at the defaults set above, which mean no repetition.
    int32_t position = 0;
    uint8_t marker = 0;
    s.ReadLong(position).ReadByte(marker);
    if (marker == kRepeatMarker)
        s.ReadShort(layerList.repeatFirstLayer)
            .ReadShort(layerList.repeatLastLayer)
            .ReadShort(layerList.repeatCount);
    return 0;
}

void WriteLayersChunk(j8ofstream &s) {
    s.WriteShort(int16_t(layerList.Count()));
    for (EbenenCfg *r = layerList.First(); r; r = r->Next())
        r->Save(s);
    // The position behind the marker, then the marker: the repetition values follow.
    int32_t placeholder = s.Tell();
    s.WriteLong(0u).WriteByte(kRepeatMarker);
    // The position is known once the marker is out: a placeholder at 100 takes four bytes and the
    // marker one, so 105 is written back at 100. The second Seek returns to 105; without it the
    // repetition values would start at 104 and overwrite the marker.
    int32_t behind = s.Tell();
    s.Seek(placeholder);
    s.WriteLong(behind);
    s.Seek(behind);
    s.WriteShort(layerList.repeatFirstLayer)
        .WriteShort(layerList.repeatLastLayer)
        .WriteShort(layerList.repeatCount);
}
