// Rectangles and rectangle lists.
#include "platform/kit/region.h"

#include <algorithm>

// Intersects rectangles, and cuts, removes and measures them in lists. Split relies on the
// intersection found here to replace a rectangle by the pieces around the cut. Edges are
// inclusive, so neighbouring pieces differ by one pixel in their coordinates.
bool UI_REGION::Overlap(const UI_REGION &other, UI_REGION &result) const {
    if (!Overlap(other)) return false;
    result.left = std::max(left, other.left);
    result.top = std::max(top, other.top);
    result.right = std::min(right, other.right);
    result.bottom = std::min(bottom, other.bottom);
    return true;
}

// Cutting (3,3)-(5,5) out of (0,0)-(9,9) leaves rows 0 to 2 and 6 to 9 at full width, and for rows
// 3 to 5 the columns 0 to 2 and 6 to 9: 30 + 40 + 9 + 12 = 91 pixels, which is 100 less the 9 cut
// out.
void UI_REGION_LIST::Split(const UI_REGION &cut) {
    for (UI_REGION_ELEMENT *e = First(); e;) {
        // Read before e is deleted. The pieces go in before this element, so the loop does not
        // visit them again.
        UI_REGION_ELEMENT *next = e->Next();
        UI_REGION r = e->region, overlap;
        if (r.Overlap(cut, overlap)) {
            ZIL_SCREENID id = e->screenID;
            UI_LIST::Remove(e);
            delete e;
            // Above and below take the full width, left and right only the overlap's rows.
            if (r.top < overlap.top)
                AddBefore(
                    new UI_REGION_ELEMENT(id, {r.left, r.top, r.right, int16_t(overlap.top - 1)}),
                    next);
            if (overlap.bottom < r.bottom)
                AddBefore(new UI_REGION_ELEMENT(
                              id, {r.left, int16_t(overlap.bottom + 1), r.right, r.bottom}),
                          next);
            if (r.left < overlap.left)
                AddBefore(new UI_REGION_ELEMENT(
                              id, {r.left, overlap.top, int16_t(overlap.left - 1), overlap.bottom}),
                          next);
            if (overlap.right < r.right)
                AddBefore(new UI_REGION_ELEMENT(id, {int16_t(overlap.right + 1), overlap.top,
                                                     r.right, overlap.bottom}),
                          next);
        }
        e = next;
    }
}

void UI_REGION_LIST::RemoveScreen(ZIL_SCREENID id) {
    for (UI_REGION_ELEMENT *e = First(); e;) {
        // Taken first, because e may be deleted below.
        UI_REGION_ELEMENT *next = e->Next();
        if (e->screenID == id) {
            UI_LIST::Remove(e);
            delete e;
        }
        e = next;
    }
}

// Rectangles that overlap each other are counted in full, so the sum is the covered area only
// while the list's rectangles are disjoint.
long UI_REGION_LIST::Area(ZIL_SCREENID id) const {
    long area = 0;
    for (UI_REGION_ELEMENT *e = First(); e; e = e->Next())
        if (e->screenID == id) area += long(e->region.Width()) * e->region.Height();
    return area;
}
