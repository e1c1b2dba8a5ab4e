// What the horizontal and the vertical list share. Their items (the list's children, drawn by
// the list itself) stand one after another along one axis, in cells of one size, inside the
// list's sunk white face; the list shows the items that fit whole from its first shown item on
// and keeps the current item in view.
#pragma once

#include "platform/kit/window.h"

#include <functional>
#include <optional>

enum class KitAxis { horizontal, vertical };

struct KitListLayout {
    KitAxis axis;
    UI_REGION area; // where the items stand
    int cell;       // pixels one item takes along the axis
    int first;      // index of the first item shown

    // The items that fit whole: at least one.
    int Shown() const;
    // The region of item index: the whole area across the axis, one cell along it (outside the
    // area when the item is not shown).
    UI_REGION Cell(int index) const;
    // The index of the item shown at position, of count items; -1 where no item is shown.
    int ItemAt(UI_POSITION position, int count) const;
};

// The first item is current when none is, and the current item is selected.
void KitListMarkCurrent(UIW_WINDOW *list);
// Gives every item of list its cell.
void KitListPlaceItems(UIW_WINDOW *list, const KitListLayout &layout);
// Makes item index (held to the items) current with marks set (WOS_SELECTED and what else the
// list marks its current item with), clears them on the old current item, moves first so that
// the item is among the shown items, lays the list out again and repaints it. Nothing for an
// empty list.
void KitListChoose(UIW_WINDOW *list, int index, int &first, int shown, uint16_t marks);
// The item a key moves to from index, of count items: one back or on along the axis (Left and
// Right, or Up and Down), a page of page items back or on (page 0: the list takes no page keys),
// the first or the last. None for any other code.
std::optional<int> KitListMove(EVENT_TYPE ccode, KitAxis axis, int index, int count, int page);
// Paints the list's face and the items shown, each on its cell: the current item on a blue
// highlight while the list has the focus (grey without it), then drawItem(item, highlighted)
// draws the item's text and whatever else it shows. False when there is nothing to paint on (no
// display, or the list is not painted); the list's repaint request is cleared either way.
bool KitListPaint(UIW_WINDOW *list, const KitListLayout &layout,
                  const std::function<void(UI_WINDOW_OBJECT *item, bool highlighted)> &drawItem);
