// Conversion of a closed contour of the drawing into a polygon set for the polygon engine.
#pragma once

#include "document/point.h"
#include "geometry/polygon_set.h"

class Element;

// One polygon whose outer contour is the point list, its repeated points removed and running
// counter-clockwise. Null for an empty list. The caller frees the set with `PolygonSetFree`.
PolygonSet *ContourToPolygonSet(const P_LIST &list);
// The same for an element's contour; null for an open element, which bounds no region.
PolygonSet *ContourToPolygonSet(const Element &element);
