// What every operation on single contour points needs afterwards: the derived paths name
// contour points by index, so their links follow the points after an insert or a removal, and
// the boxes of the element, of the groups above it and of the drawing are brought up to date.
#pragma once

#include <vector>

#include "document/cut_element.h"

// The contour's point objects in their order, taken before the change.
std::vector<gpoint *> ContourPoints(const Element &element);
// The kerf and projected paths' links follow their points to their new indices (0 when gone).
void RemapContourLinks(CutElement &element, const std::vector<gpoint *> &before);
// Records of the running undo step: n ends (32-bit zeros); an element's id and its save record.
void WriteUndoEnds(int n = 1);
void WriteUndoElement(CutElement &element);
// The element counts as changed; its box, its groups' boxes and the drawing's box are recomputed.
void ContourChanged(Element &element);
