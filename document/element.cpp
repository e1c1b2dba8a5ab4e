// Contour elements: points, transforms, order and start, duplicate points, direction classes,
// area and centroid, layer and duplication.
#include "document/element.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "document/cut_element.h"
#include "document/globals.h"
#include "document/layer.h"

namespace {

// Reverses the order of a list, moving the point objects.
void ReverseList(P_LIST &list) {
    // All points are taken out before any is added again, because Add and Remove relink them. The
    // objects themselves survive, so pointers collected earlier still identify their points.
    std::vector<UI_ELEMENT *> points;
    for (UI_ELEMENT *p = list.First(); p;)
        points.push_back(p), p = list.Remove(p);
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        list.Add(*it);
}

std::vector<gpoint *> PointsOf(const P_LIST &list) {
    std::vector<gpoint *> points;
    for (gpoint *p = list.First(); p; p = p->Next())
        points.push_back(p);
    return points;
}

// The 45-degree sector of a vector's angle, counted counter-clockwise from +x.
int Octant(float dx, float dy) {
    // Example: (1, 2) has q = 0 and |dx| < |dy|, giving sector 1; (-2, 1) has q = 1 and |dx| >=
    // |dy|, giving sector 3. A zero vector falls into sector 0.
    int q = dx >= 0 ? (dy >= 0 ? 0 : 3) : (dy >= 0 ? 1 : 2);
    bool upper =
        (q == 0 || q == 2) ? std::fabs(dx) < std::fabs(dy) : std::fabs(dx) >= std::fabs(dy);
    return 2 * q + (upper ? 1 : 0);
}

// Direction classes by the octants towards the previous (column) and next point (row).
constexpr uint8_t kClassTable[64] = {
    2, 2, 2, 2, 6, 6, 6, 6, //
    2, 2, 2, 0, 0, 6, 6, 2, //
    2, 2, 2, 2, 0, 0, 2, 2, //
    0, 0, 0, 0, 4, 4, 4, 4, //
    0, 0, 0, 0, 4, 4, 4, 4, //
    6, 6, 4, 4, 4, 4, 6, 6, //
    6, 6, 2, 2, 4, 4, 6, 6, //
    6, 6, 2, 2, 4, 4, 6, 6, //
};

} // namespace

// Links of derived paths name contour points by index; when the contour's points are moved or
// deleted, every link is carried over to the point object's new index (or dropped with it).
void RemapPathLinks(P_LIST &path, const std::vector<gpoint *> &before, const P_LIST &contour) {
    if (!path.First()) return;
    std::unordered_map<const gpoint *, int> now;
    int i = 0;
    for (gpoint *p = contour.First(); p; p = p->Next())
        now[p] = i++;
    for (gpoint *p = path.First(); p; p = p->Next()) {
        int old = PointIndexFromLink(p->link);
        // A link of 0 names no point. Indices outside the old list are cleared as well, so the
        // lookup below stays within before.
        if (old < 0 || old >= int(before.size())) {
            p->link = 0;
            continue;
        }
        // The old pointer serves only as a key and is not dereferenced, so its point may have been
        // deleted already. Example: link 3 names before[2]; if that point now stands at index 0,
        // the link becomes 1.
        auto it = now.find(before[size_t(old)]);
        p->link = it == now.end() ? 0 : PointLinkFromIndex(it->second);
    }
}

Element::Element() : CutObject(KIND_ELEMENT) {}

Element::~Element() {
    ReleaseLayer();
}

void Element::Reset() {
    // This must come before layer is set to 1, since ReleaseLayer gives back the use of whatever
    // layer the field names.
    ReleaseLayer();
    layer = 1;
    flags = 0;
    cornerLoopOptions = 0;
    cutNumber = 0;
    reserved = 0;
    area = centroidX = centroidY = 0;
    // Counting up first makes 1 the first id after a cleared drawing; 0 stays free to mean "no
    // object" in ElementListe::FindById and in partner links.
    id = ++objectIdCounter;
}

void Element::AddPoint(float x, float y) {
    contour.Add(new gpoint(x, y));
}

int Element::PointCount() const {
    int n = contour.Count();
    return IsClosed() && n > 0 ? n - 1 : n;
}

int Element::KerfPointCount() const {
    int n = kerfPath.Count();
    return IsClosed() && n > 0 ? n - 1 : n;
}

void Element::Close() {
    gpoint *first = contour.First(), *last = contour.Last();
    // The closing copy counts here, so A, B, A is the shortest list that closes. The flag is set
    // before RecalcBox because the area calculation it may run depends on it.
    if (contour.Count() > 2 && first->x == last->x && first->y == last->y) flags |= OF_CLOSED;
    RecalcBox();
    flags |= OF_CHANGED;
}

int Element::SyncClosingPoint() {
    if (!IsClosed() || contour.Count() < 2) return 0;
    gpoint *first = contour.First(), *last = contour.Last();
    last->x = first->x;
    last->y = first->y;
    // Flags and link are copied along with the position, so code that reads the last point finds
    // the same data as at the first.
    last->flags = first->flags;
    last->link = first->link;
    return 1;
}

void Element::RemapLinks(const std::vector<gpoint *> &before) {
    RemapPathLinks(kerfPath, before, contour);
}

void Element::RemoveDuplicatePoints() {
    auto same = [](const gpoint *a, const gpoint *b) {
        return std::fabs(a->x - b->x) <= 0.001f && std::fabs(a->y - b->y) <= 0.001f;
    };
    // Most contours have no duplicate: the points are listed for the links only when one has.
    gpoint *kept = contour.First();
    gpoint *p = kept ? kept->Next() : nullptr;
    while (p && !same(p, kept)) {
        kept = p;
        p = p->Next();
    }
    std::vector<gpoint *> before;
    if (p) before = PointsOf(contour);
    while (p) {
        // The comparison is with the last kept point, not the direct predecessor, so tiny steps
        // add up: of x = 0, 0.0006 and 0.0012 the second goes and the third stays.
        if (same(p, kept)) {
            gpoint *next = static_cast<gpoint *>(contour.Remove(p));
            delete p;
            p = next;
        } else {
            kept = p;
            p = p->Next();
        }
    }
    if (contour.Count() < 3) flags &= uint16_t(~OF_CLOSED);
    // The links are carried over only after the last deletion, when the remaining points have
    // their final indices.
    if (!before.empty()) RemapLinks(before);
}

double Element::ContourLength(bool useKerfPath) const {
    const P_LIST &list = useKerfPath && kerfPath.First() ? kerfPath : contour;
    double length = 0;
    // A closed contour needs no extra closing segment, as its last point repeats the first.
    for (gpoint *p = list.First(); p && p->Next(); p = p->Next())
        length += std::hypot(double(p->Next()->x) - p->x, double(p->Next()->y) - p->y);
    return length;
}

void Element::RecalcBox() {
    contour.RecalcBox();
    kerfPath.RecalcBox();
    Box before = box;
    box = contour.box;
    if (BoxDiffers(before, box)) flags |= OF_BOX_CHANGED;
    // The flag may also be pending from before this call, in which case area and centroid are
    // recalculated even though the box is the same. CalcAreaAndCentroid clears it.
    if (flags & OF_BOX_CHANGED) CalcAreaAndCentroid();
}

void Element::CalcAreaAndCentroid() {
    area = centroidX = centroidY = 0;
    double a = 0, cx = 0, cy = 0;
    if (IsClosed()) {
        for (gpoint *p = contour.First(); p && p->Next(); p = p->Next()) {
            gpoint *q = p->Next();
            // Cross product of the shoelace formula. The square (0,0), (2,0), (2,2), (0,2) gives 0
            // + 4 + 4 + 0 = 8, halved to an area of 4; cx becomes 24, and 24 / (4 * 6) puts the
            // centroid at x = 1.
            double c = double(p->x * q->y - q->x * p->y);
            a += c;
            cx += c * double(p->x + q->x);
            cy += c * double(p->y + q->y);
        }
        a /= 2.0;
    }
    if (a != 0) {
        // The signed area is used here: for a clockwise contour both cx and a are negative, so the
        // quotient keeps the right sign. Only the stored area drops it.
        centroidX = float(cx / (a * 6.0));
        centroidY = float(cy / (a * 6.0));
        area = float(std::fabs(a));
    } else if (contour.First()) {
        // Open, or closed without area: the centre of the box, with no division by zero.
        centroidX = float(box.left + BoxWidth(box) / 2.0);
        centroidY = float(box.bottom + BoxHeight(box) / 2.0);
    }
    flags &= uint16_t(~OF_BOX_CHANGED);
}

void Element::IncludeBox(CutObject *object) {
    BoxAddBox(box, object->box);
}

void Element::Move(float dx, float dy) {
    if (dx != 0 || dy != 0) {
        for (gpoint *p = contour.First(); p; p = p->Next())
            p->x += dx, p->y += dy;
        // The kerf path shifts with the contour and still fits it, so a move does not set
        // OF_CHANGED.
        for (gpoint *p = kerfPath.First(); p; p = p->Next())
            p->x += dx, p->y += dy;
        box.left += dx;
        box.right += dx;
        box.top += dy;
        box.bottom += dy;
        centroidX += dx;
        centroidY += dy;
    }
    RecalcBox();
}

void Element::Scale(float x0, float y0, float sx, float sy) {
    // The box's lower left corner goes to the origin, so (x0, y0) is where that corner ends up.
    // With x from 10 to 15, sx = 2 and x0 = 100, the points pass through 0..5 and 0..10 to
    // 100..110.
    Move(-box.left, -box.bottom);
    for (gpoint *p = contour.First(); p; p = p->Next())
        p->x *= sx, p->y *= sy;
    Move(x0, y0);
    // Shrinking can bring neighbours within the duplicate tolerance. Removing them changes who is
    // next to whom, so the points are classified afterwards.
    RemoveDuplicatePoints();
    RecalcBox();
    ClassifyPoints();
    if ((sx < 0) != (sy < 0)) SwapSense(); // one axis flipped: the contour runs the other way
    flags |= OF_CHANGED;
    documentModified = 1;
}

void Element::Rotate(float x0, float y0, double sin, double cos) {
    for (gpoint *p = contour.First(); p; p = p->Next()) {
        // Both offsets are taken before either coordinate is overwritten. A positive angle turns
        // counter-clockwise: with sin = 1 and cos = 0 the offset (1, 0) becomes (0, 1).
        float ox = p->x - x0, oy = p->y - y0;
        float rx = float(ox * cos - oy * sin);
        float ry = float(ox * sin + oy * cos);
        p->x = x0 + rx;
        p->y = y0 + ry;
    }
    RemoveDuplicatePoints();
    RecalcBox();
    ClassifyPoints();
    flags |= OF_CHANGED;
    documentModified = 1;
}

// A mirror turns the contour's sense; reversing it turns it back, so the sense flags stay.
void Element::ReverseAfterMirror() {
    // Reverse swaps the sense flags itself, so they are saved here and put back after it.
    uint16_t orientation = flags & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE);
    Reverse();
    flags = uint16_t((flags & ~(OF_CLOCKWISE | OF_COUNTERCLOCKWISE)) | orientation);
}

void Element::MirrorX(float a, float b) {
    for (gpoint *p = contour.First(); p; p = p->Next()) {
        // The axis lies midway between a and b: with a = 10 and b = 30, x = 12 becomes 28. Passing
        // the two edges of a box mirrors within that box.
        p->x = a + b - p->x;
        p->flags ^= PF_CLASS_X;
    }
    RecalcBox();
    ReverseAfterMirror();
    flags |= OF_CHANGED;
    documentModified = 1;
}

void Element::MirrorY(float a, float b) {
    for (gpoint *p = contour.First(); p; p = p->Next()) {
        p->y = a + b - p->y;
        p->flags ^= PF_CLASS_Y;
    }
    RecalcBox();
    ReverseAfterMirror();
    flags |= OF_CHANGED;
    documentModified = 1;
}

// The point order stays, so the mirrored contour runs the other way round.
void Element::MirrorXKeepDirection(float a, float b) {
    for (gpoint *p = contour.First(); p; p = p->Next()) {
        p->x = a + b - p->x;
        p->flags ^= PF_CLASS_X;
    }
    RecalcBox();
    SwapSense();
    flags |= OF_CHANGED;
    documentModified = 1;
}

void Element::SwapSense() {
    if (flags & OF_COUNTERCLOCKWISE)
        flags = uint16_t((flags & ~OF_COUNTERCLOCKWISE) | OF_CLOCKWISE);
    else if (flags & OF_CLOCKWISE)
        flags = uint16_t((flags & ~OF_CLOCKWISE) | OF_COUNTERCLOCKWISE);
}

int Element::Reverse() {
    // The old order must be recorded before the lists are turned, as the links refer to it. A
    // closed contour A B C A' becomes A' C B A, so it still starts at the same place, and a link
    // to B changes from 2 to 3.
    std::vector<gpoint *> before = PointsOf(contour);
    ReverseList(contour);
    ReverseList(kerfPath);
    RemapLinks(before);
    SwapSense();
    documentModified = 1;
    return 1;
}

int Element::SetStartPoint(int n) {
    if (n == 0) return 1;
    if (n < 0) return 0;
    if (IsClosed()) {
        // n equal to PointCount is accepted: it rotates the contour once all the way round and
        // leaves the order as it was.
        if (n > PointCount()) return 0;
        std::vector<gpoint *> before = PointsOf(contour);
        gpoint *closing = contour.Last();
        // The closing copy is set aside so that only distinct points rotate. With n = 2, A B C D
        // A' becomes C D A B A', and SyncClosingPoint then turns A' into a copy of C.
        contour.Remove(closing);
        for (int i = 0; i < n; i++) {
            gpoint *p = contour.First();
            contour.Remove(p);
            contour.Add(p);
        }
        contour.Add(closing);
        SyncClosingPoint();
        RemapLinks(before);
    } else {
        // An open contour can start only at one of its two ends, so the other end is reached by
        // reversing it.
        if (n != PointCount() - 1) return 0;
        Reverse();
    }
    flags |= OF_CHANGED;
    documentModified = 1;
    return 1;
}

void Element::ClassifyPoints() {
    int count = contour.Count();
    if (count <= 2) return;
    gpoint *first = contour.First(), *last = contour.Last();
    for (gpoint *p = first; p; p = p->Next()) {
        gpoint *prev = p->Previous();
        // In a closed contour the last point coincides with the first and would give a zero
        // vector, so the point before it is the real neighbour.
        if (!prev) prev = IsClosed() ? last->Previous() : last;
        gpoint *next = p->Next() ? p->Next() : first;
        p->flags &= uint16_t(~(PF_CLASS_X | PF_CLASS_Y));
        int o1 = Octant(prev->x - p->x, prev->y - p->y);
        int o2 = Octant(next->x - p->x, next->y - p->y);
        // For the corner (0,0) between (0,2) and (2,0), o1 is 1 and o2 is 0; entry 1 of the table
        // is 2, which sets flag 0x0002.
        p->flags |= kClassTable[o1 + 8 * o2];
    }
}

CutObject *Element::FindById(uint32_t wanted) {
    return id == wanted ? this : nullptr;
}

void Element::UseLayer() {
    // However often this is called, an element counts as one use of its layer, matching the single
    // release in ReleaseLayer.
    if (holdsLayerUse) return;
    if (layer == 0) layer = 1;
    layerList.Use(layer);
    holdsLayerUse = true;
}

void Element::ReleaseLayer() {
    if (!holdsLayerUse) return;
    holdsLayerUse = false;
    layerList.Release(layer);
}

void Element::SetLayer(uint8_t newLayer) {
    if (newLayer == 0) newLayer = 1; // no record is kept for layer 0
    if (newLayer == layer) {
        UseLayer(); // an element that has not registered its layer does so now
        return;
    }
    // The new layer is registered before the old one is released, so a layer that comes into
    // use here can take over the parameters of the old one before that record may go.
    bool existed = layerList.Find(newLayer) != nullptr;
    EbenenCfg *record = layerList.Use(newLayer);
    // Only a record created just now takes over parameters; a layer already in use keeps its own.
    if (!existed)
        if (EbenenCfg *old = layerList.Find(layer)) record->CopyParameters(*old);
    // The field layer must still hold the old number here, because ReleaseLayer reads it.
    ReleaseLayer();
    layer = newLayer;
    // The use was already counted by layerList.Use above, so the flag is set directly; UseLayer
    // would count it a second time.
    holdsLayerUse = true;
    documentModified = 1;
}

uint8_t DuplicateLayer(uint8_t sourceLayer, uint16_t options) {
    // This option wins when both bits are set. A low byte of 0 names no layer and leaves the copy
    // on the source layer.
    if (options & DUP_TO_LAYER) {
        uint8_t target = uint8_t(options & 0xFF);
        return target ? target : sourceLayer;
    }
    if (options & DUP_LAYER_OFFSET) {
        int sum = sourceLayer + int(int8_t(options & 0xFF));
        // The wrap steps by 255, not 256, so that layer 0 is left out: 250 + 10 = 260 becomes 5,
        // and 3 - 5 = -2 becomes 253.
        if (sum >= 256) sum -= 255;
        if (sum <= 0) sum += 255;
        return uint8_t(sum);
    }
    return sourceLayer;
}

void Element::DuplicateInto(Element *copy, float dx, float dy, const DuplicateOptions &options) {
    for (gpoint *p = contour.First(); p; p = p->Next())
        copy->contour.Add(new gpoint(*p));
    copy->contour.box = contour.box;
    copy->box = box;
    copy->flags = flags;
    copy->cornerLoopOptions = cornerLoopOptions;
    copy->layer = DuplicateLayer(layer, options.layerCode);
    // The layer number has to be in place first, since UseLayer registers the one the copy holds
    // at that moment.
    copy->UseLayer();
    copy->Move(dx, dy);
}

CutObject *Element::Duplicate(float dx, float dy, const DuplicateOptions &options) {
    // The copy is a CutElement even for a plain element. It is not entered in the drawing here;
    // that is left to the caller.
    CutElement *copy = NewCutElement();
    DuplicateInto(copy, dx, dy, options);
    return copy;
}
