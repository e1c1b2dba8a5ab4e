// The kit's intrusive lists.
#include "platform/kit/list.h"

// Chains elements through the links they carry, so adding and removing allocate nothing. Add finds
// the position and leaves the linking to AddBefore, and Remove takes an element out again. An
// element has one pair of links and so can be in only one list at a time.
UI_ELEMENT *UI_LIST::Add(UI_ELEMENT *element) {
    UI_ELEMENT *position = nullptr;
    if (compareFunction) {
        position = first;
        // Adding a second 5 to 3, 5, 8 stops at 8, so it lands behind the first 5.
        while (position && compareFunction(element, position) >= 0)
            position = position->next;
    }
    return AddBefore(element, position);
}

UI_ELEMENT *UI_LIST::AddBefore(UI_ELEMENT *element, UI_ELEMENT *position) {
    if (!position) {
        element->previous = last;
        element->next = nullptr;
        if (last)
            last->next = element;
        else
            first = element;
        last = element;
    } else {
        element->previous = position->previous;
        element->next = position;
        if (position->previous)
            position->previous->next = element;
        else
            first = element;
        position->previous = element;
    }
    ++count;
    return element;
}

UI_ELEMENT *UI_LIST::Remove(UI_ELEMENT *element) {
    // Read before the links are cleared, so that a caller can go on walking the list after a
    // removal.
    UI_ELEMENT *successor = element->next;
    if (element->previous)
        element->previous->next = element->next;
    else
        first = element->next;
    if (element->next)
        element->next->previous = element->previous;
    else
        last = element->previous;
    if (current == element) current = nullptr;
    element->previous = element->next = nullptr;
    --count;
    return successor;
}

void UI_LIST::Destroy() {
    UI_ELEMENT *element = first;
    // Emptied before the first delete, so that an element's destructor looking at the list does
    // not meet deleted elements.
    first = last = current = nullptr;
    count = 0;
    while (element) {
        UI_ELEMENT *next = element->next;
        delete element;
        element = next;
    }
}

UI_ELEMENT *UI_LIST::Get(int index) const {
    if (index < 0) return nullptr;
    UI_ELEMENT *element = first;
    while (element && index-- > 0)
        element = element->next;
    return element;
}

int UI_LIST::Index(const UI_ELEMENT *element) const {
    int index = 0;
    for (const UI_ELEMENT *e = first; e; e = e->next, ++index)
        if (e == element) return index;
    return -1;
}
