// Selection: the drawing objects the operator has picked, with the box around them and the
// tower sides they belong to, and the five transforms of the selection, each recorded as one
// undo step and followed by the contour check when the view shows contours or projected paths.
#pragma once

#include <cstdint>

#include "document/cut_object.h"
#include "platform/kit/list.h"

class SelItem : public UI_ELEMENT {
public:
    explicit SelItem(CutObject *o) : object(o) {}
    SelItem *Next() const { return static_cast<SelItem *>(UI_ELEMENT::Next()); }
    CutObject *object; // not owned
};

// Side bits of the selection.
enum : int16_t {
    SIDE_A = 1, // an A contour or an element without B flag
    SIDE_B = 2, // a B contour
};

// Layer code of Selection::Move: 0 keeps the layers; with SEL_ABSOLUTE_LAYER the low byte is
// the layer, else the low byte is added modulo 256.
constexpr int16_t SEL_ABSOLUTE_LAYER = 0x0100;

class Selection : public UI_LIST {
public:
    Selection();

    SelItem *First() const { return static_cast<SelItem *>(UI_LIST::First()); }

    SelItem *Find(CutObject *object) const;
    SelItem *Add(CutObject *object);
    SelItem *Remove(CutObject *object);
    void Clear(int update);
    void RecalcBox();

    void Move(float dx, float dy, int16_t layerCode);
    void MirrorX();
    void MirrorY();
    void Rotate(float cx, float cy, double sine, double cosine);
    void Resize(const Box &target);

    Box box;
    int16_t sides = 0;

private:
    void Tail();
};

extern Selection selection;

// The contour check of the whole drawing that ends a selection transform while contours or
// projected paths are shown: CheckAllContours, unless a test puts something in its place.
extern void (*checkAllContours)();

// The layer a relative layer change gives: modulo 256, where a result of 0 becomes 255 going
// down and 1 going up.
uint8_t RelativeLayer(uint8_t layer, uint8_t change);
