// Automatic start points.
#include "geometry/auto_start.h"

#include "document/element.h"
#include "document/element_list.h"
#include "document/selection.h"
#include "document/settings.h"
#include "geometry/contour_check.h"

namespace {

constexpr float t = kStartPointTolerance;

// The secondary rule's tie test: s is at least as far that way as best, within the tolerance.
bool Tie(const gpoint &s, const gpoint &best, uint8_t q) {
    // Only the low two bits select the rule, so the default branch can only be START_LARGEST_Y.
    switch (q & 3) {
    case START_SMALLEST_X:
        return s.x <= best.x + t;
    case START_SMALLEST_Y:
        return s.y <= best.y + t;
    case START_LARGEST_X:
        return s.x >= best.x - t;
    default:
        return s.y >= best.y - t;
    }
}

bool Better(const gpoint &s, const gpoint &best, uint8_t primary, uint8_t secondary) {
    switch (primary & 3) {
    case START_SMALLEST_X:
        return s.x <= best.x + t && (s.x < best.x - t || Tie(s, best, secondary));
    case START_SMALLEST_Y:
        return s.y <= best.y + t && (s.y < best.y - t || Tie(s, best, secondary));
    case START_LARGEST_X:
        return s.x >= best.x - t && (s.x > best.x + t || Tie(s, best, secondary));
    default:
        return s.y >= best.y - t && (s.y > best.y + t || Tie(s, best, secondary));
    }
}

} // namespace

int ExtremePointIndex(const P_LIST &points, uint8_t primary, uint8_t secondary) {
    const gpoint *best = points.First();
    if (!best) return -1;
    int bestIndex = 0, index = 0;
    // The first point is compared with itself, which changes nothing. Later points meet the best
    // so far, and since the tie tests include equality, a later equal point replaces it.
    for (const gpoint *s = points.First(); s; s = s->Next(), ++index)
        if (Better(*s, *best, primary, secondary)) {
            best = s;
            bestIndex = index;
        }
    return bestIndex;
}

bool AutoStartPoints(int redraw) {
    bool selectedOnly = autoAssignFlags & AUTO_START_SELECTED_ONLY;
    // Flags of 0x90, for example, give primary rule 1 (smallest y) and secondary rule 2 (largest
    // x).
    uint8_t primary = (autoAssignFlags >> AUTO_START_PRIMARY_SHIFT) & 3;
    uint8_t secondary = (autoAssignFlags >> AUTO_START_SECONDARY_SHIFT) & 3;
    bool changed = false;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        if (!e->IsClosed() || (selectedOnly && !selection.Find(e))) continue;
        int best = ExtremePointIndex(e->contour, primary, secondary);
        // Covers both -1 for an empty contour and 0 for one that already starts at the chosen
        // point; neither counts as a change.
        if (best <= 0) continue;
        e->SetStartPoint(best);
        changed = true;
    }
    if (changed && redraw) RepaintDrawing();
    return changed;
}

// A primary rule on x returns 2 + 8 = 10, one on y returns 1 + 4 = 5; test bit r to see whether
// rule r is allowed.
uint8_t SecondaryRulesAllowed(uint8_t primary) {
    bool onX = (primary & 3) == START_SMALLEST_X || (primary & 3) == START_LARGEST_X;
    return onX ? uint8_t(1 << START_SMALLEST_Y | 1 << START_LARGEST_Y)
               : uint8_t(1 << START_SMALLEST_X | 1 << START_LARGEST_X);
}
