// The drawing tools with the mouse: lines and polylines, rectangles, circles and ellipses, the
// rounding and the chamfer of marked contour corners, and the point dialog of a right click.
// New contours come from three creators, which the coordinate-entry window uses as well. Every
// change is one undo step.
#pragma once

#include <cstdint>
#include <vector>

class CutElement;
class GWIN;
class gpoint;

// The last circle's radii and the last rectangle's size (mm), proposed by the typed entries.
extern float circleRadiusX;
extern float circleRadiusY;
extern float lastRectHeight;
extern float lastRectWidth;

// Draws the segment (x1, y1)-(x2, y2): into element when given (appended, or put in front when
// the window's hitPoint is the element's first point, which then becomes the new point), else
// into a new element, which becomes the window's hitElement. *undoOpen tells whether this press
// already opened the undo step; the creator opens it when not and sets it. A segment shorter
// than 0.001 mm in both axes beeps and changes nothing. The element drawn into.
CutElement *CreateLine(GWIN &window, float x1, float y1, float x2, float y2, CutElement *element,
                       int16_t *undoOpen);
// A closed rectangle of the two corners; a zero width or height beeps and makes nothing.
void CreateRectangle(GWIN &window, float x1, float y1, float x2, float y2);
// A circle or ellipse, or an open arc when the end angle differs from the start angle, with the
// segment count, angles and sense of the circle options; a zero radius beeps and makes nothing.
void CreateCircle(GWIN &window, float cx, float cy, float rx, float ry);

// Rounds the corner point with roundingRadius, or chamfers it with the chamfer lengths; true
// when the corner was replaced (the point loses its mark). A rounding with roundingMarkCentre
// adds a one-point element at the arc's centre to the drawing and its id to centreMarks.
bool RoundCorner(CutElement &element, gpoint *corner, std::vector<uint32_t> &centreMarks);
bool ChamferCorner(CutElement &element, gpoint *corner);
// Rounds (or chamfers) every marked corner of the element in list order; the first and last
// point of an open contour are left alone, a marked closing point counts as the first point.
// True when any corner was replaced.
bool WorkMarkedCorners(CutElement &element, bool rounding, std::vector<uint32_t> &centreMarks);
