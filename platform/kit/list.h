// The kit's intrusive lists: UI_ELEMENT carries the links, UI_LIST owns its elements.
//
// A list without a compare function keeps the order of Add; with one, Add inserts in ascending
// order (after elements that compare equal). Deleting a list deletes its elements.
#pragma once

#include <cstdint>

class UI_LIST;

class UI_ELEMENT {
public:
    UI_ELEMENT() = default;
    UI_ELEMENT(const UI_ELEMENT &) : UI_ELEMENT() {} // links are never copied
    UI_ELEMENT &operator=(const UI_ELEMENT &) { return *this; }
    virtual ~UI_ELEMENT() = default;

    UI_ELEMENT *Next() const { return next; }
    UI_ELEMENT *Previous() const { return previous; }

private:
    friend class UI_LIST;
    UI_ELEMENT *previous = nullptr;
    UI_ELEMENT *next = nullptr;
};

// Compare function of a sorted list: negative, zero or positive like strcmp.
using ZIL_COMPARE_FUNCTION = int (*)(void *element1, void *element2);

class UI_LIST {
public:
    constexpr explicit UI_LIST(ZIL_COMPARE_FUNCTION compare = nullptr) : compareFunction(compare) {}
    UI_LIST(const UI_LIST &) = delete;
    UI_LIST &operator=(const UI_LIST &) = delete;
    virtual ~UI_LIST() { Destroy(); }

    // Appends, or inserts in order when the list has a compare function. Returns element.
    UI_ELEMENT *Add(UI_ELEMENT *element);
    // Inserts element before position; a null position appends.
    UI_ELEMENT *AddBefore(UI_ELEMENT *element, UI_ELEMENT *position);
    // Unlinks element (not deleted) and returns its successor.
    UI_ELEMENT *Remove(UI_ELEMENT *element);
    // Deletes every element.
    void Destroy();

    int Count() const { return count; }
    UI_ELEMENT *Get(int index) const;           // 0-based, null past the end
    int Index(const UI_ELEMENT *element) const; // 0-based, -1 when absent
    UI_ELEMENT *First() const { return first; }
    UI_ELEMENT *Last() const { return last; }
    UI_ELEMENT *Current() const { return current; }
    void SetCurrent(UI_ELEMENT *element) { current = element; }
    ZIL_COMPARE_FUNCTION CompareFunction() const { return compareFunction; }
    // Elements added later follow the new order; those already in the list keep their places.
    void SetCompareFunction(ZIL_COMPARE_FUNCTION compare) { compareFunction = compare; }

private:
    UI_ELEMENT *first = nullptr;
    UI_ELEMENT *last = nullptr;
    UI_ELEMENT *current = nullptr;
    int count = 0;
    ZIL_COMPARE_FUNCTION compareFunction;
};
