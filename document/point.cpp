// Contour points, point lists and boxes.
#include "document/point.h"

#include <cmath>

// Keeps bounding boxes and steps around closed contours. An empty box is inverted, low sides
// hugely positive and high sides hugely negative, so the first point or box added sets all four
// sides.
void BoxSetEmpty(Box &box) {
    box.left = box.bottom = kBoxEmptyLow;
    box.top = box.right = kBoxEmptyHigh;
}

void BoxAddPoint(Box &box, float x, float y) {
    box.left = MinFloat(box.left, x);
    box.top = MaxFloat(box.top, y);
    box.right = MaxFloat(box.right, x);
    box.bottom = MinFloat(box.bottom, y);
}

void BoxAddBox(Box &box, const Box &other) {
    box.left = MinFloat(box.left, other.left);
    box.top = MaxFloat(box.top, other.top);
    box.right = MaxFloat(box.right, other.right);
    box.bottom = MinFloat(box.bottom, other.bottom);
}

bool BoxDiffers(const Box &a, const Box &b) {
    return a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom;
}

float BoxWidth(const Box &box) {
    return std::fabs(box.right - box.left);
}
float BoxHeight(const Box &box) {
    return std::fabs(box.top - box.bottom);
}

// A list without points keeps the inverted box, whose width then overflows to infinity instead of
// being 0.
void P_LIST::RecalcBox() {
    BoxSetEmpty(box);
    for (gpoint *p = First(); p; p = p->Next())
        BoxAddPoint(box, p->x, p->y);
}

gpoint *P_LIST::NextWrapped(const gpoint *point) const {
    // In A B C A the step from the last A gives B; a lone point gives null.
    if (point->Next()) return point->Next();
    gpoint *first = First();
    return first == point ? nullptr : first->Next();
}

gpoint *P_LIST::PrevWrapped(const gpoint *point) const {
    if (point->Previous()) return point->Previous();
    gpoint *last = Last();
    return last == point ? nullptr : last->Previous();
}
