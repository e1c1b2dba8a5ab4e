// Conversion of a closed contour of the drawing into a polygon set.
#include "geometry/polygon_contour.h"

#include "document/element.h"

PolygonSet *ContourToPolygonSet(const P_LIST &list) {
    const gpoint *p = list.First();
    if (p == nullptr) return nullptr;
    PLine *contour = PLineCreate({p->x, p->y, 0});
    for (p = p->Next(); p != nullptr; p = p->Next())
        contour->InsertVertex(contour->head.prev, VNodeCreate({p->x, p->y, 0}));
    // The closing repetition of the first point goes here, and the orientation is found.
    contour->PreContour();
    if (contour->orient == ORIENT_CW) contour->Invert();
    PolygonSet *polygon = PolygonNew();
    PolygonAddContour(polygon, contour);
    PolygonSet *set = nullptr;
    PolygonSetAppend(&set, polygon);
    return set;
}

PolygonSet *ContourToPolygonSet(const Element &element) {
    if (!element.IsClosed()) return nullptr;
    return ContourToPolygonSet(element.contour);
}
