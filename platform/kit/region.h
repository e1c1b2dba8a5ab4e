// Rectangles of the kit (UI_POSITION, UI_REGION) and lists of screen rectangles
// (UI_REGION_LIST): what is left visible of a window after the windows in front of it took
// their parts.
#pragma once

#include "platform/kit/kit_codes.h"
#include "platform/kit/list.h"

#include <cstdint>

// No member initialisers: it shares its place with UI_REGION in UI_EVENT. Write UI_POSITION{}.
struct UI_POSITION {
    int16_t column; // x, pixels
    int16_t line;   // y, pixels
};

// All four edges inclusive, in screen pixels.
struct UI_REGION {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = -1;
    int16_t bottom = -1;

    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool Empty() const { return left > right || top > bottom; }
    bool Overlap(const UI_REGION &other) const {
        return !Empty() && !other.Empty() && left <= other.right && other.left <= right &&
               top <= other.bottom && other.top <= bottom;
    }
    // The intersection in result; false when there is none.
    bool Overlap(const UI_REGION &other, UI_REGION &result) const;
    bool Encompassed(const UI_REGION &outer) const {
        return left >= outer.left && right <= outer.right && top >= outer.top &&
               bottom <= outer.bottom;
    }
    bool Contains(UI_POSITION p) const {
        return p.column >= left && p.column <= right && p.line >= top && p.line <= bottom;
    }
    bool operator==(const UI_REGION &o) const = default;
};

class UI_REGION_ELEMENT : public UI_ELEMENT {
public:
    UI_REGION_ELEMENT(ZIL_SCREENID id, const UI_REGION &r) : screenID(id), region(r) {}
    UI_REGION_ELEMENT *Next() const { return static_cast<UI_REGION_ELEMENT *>(UI_ELEMENT::Next()); }

    ZIL_SCREENID screenID;
    UI_REGION region;
};

class UI_REGION_LIST : public UI_LIST {
public:
    UI_REGION_ELEMENT *First() const { return static_cast<UI_REGION_ELEMENT *>(UI_LIST::First()); }
    using UI_LIST::Add;
    void Add(ZIL_SCREENID id, const UI_REGION &region) {
        UI_LIST::Add(new UI_REGION_ELEMENT(id, region));
    }
    // Takes region out of every rectangle (of every screen identifier): each rectangle it
    // overlaps is replaced by the up to four pieces around it.
    void Split(const UI_REGION &region);
    // Removes the rectangles of one screen identifier.
    void RemoveScreen(ZIL_SCREENID id);
    // The pixel area of all rectangles of id.
    long Area(ZIL_SCREENID id) const;
};
