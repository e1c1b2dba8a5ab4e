// Boolean operation of the polygon engine: union, intersection, difference and exclusive-or of
// two polygon sets.
#pragma once

#include <cstddef>

#include "geometry/polygon_set.h"

// Operation codes.
enum : int {
    POLY_UNION = 0,
    POLY_INTERSECTION = 1,
    POLY_DIFFERENCE = 2, // first set minus second
    POLY_XOR = 3,
};

// Results of `PolygonBoolean`. On every failure the result set is null and the inputs are
// unchanged.
enum : int {
    POLY_OK = 0,
    POLY_ERR_LINK = -1,           // an intersection vertex would need two different partners,
                                  // even after the features near each other were merged
    POLY_ERR_MEMORY = -2,         // a copy could not be made
    POLY_ERR_INVALID_INPUT = -3,  // an input polygon is not valid (see PolygonValid)
    POLY_ERR_WALK = -4,           // a result contour did not close within the vertex count
    POLY_ERR_INVALID_RESULT = -5, // the contours found do not form valid polygons
    POLY_ERR_OPERATION = -6,      // unknown operation code
};

// Largest coordinate magnitude the engine accepts (mm). Beyond it the spacing of floats comes
// near the coincidence tolerance, and the drawing has no business out there.
constexpr float kPolyCoordinateLimit = 1e6f;

// Combines a and b (either may be null, the empty set) into a new set that the caller frees with
// `PolygonSetFree`. The inputs are only read. Returns POLY_OK or a failure code.
int PolygonBoolean(const PolygonSet *a, const PolygonSet *b, PolygonSet **result, int op);

// The phases of the operation, on the working copies.

// Prepares every contour, clears the working fields and removes contours of fewer than three
// vertices (a polygon whose outer contour goes goes whole).
// Returns false for points that are not finite or beyond kPolyCoordinateLimit.
bool PreparePolygonSet(PolygonSet **set);
// A copy of the source set (null for null) as PolygonSetCopy and PreparePolygonSet make it, in
// one pass over the points. False, and no set, for points that PreparePolygonSet refuses.
bool CopyPreparedPolygonSet(const PolygonSet *source, PolygonSet **set);
// Labels the edges of crossed contours and gives every other contour its inside status.
void LabelPolygonSet(PolygonSet *set, const PolygonSet *other);

// Holes collected for the result, in the order they were found.
struct PolyHoleList {
    PLine *first = nullptr;
    PLine *last = nullptr;
};

// Collects the result contours of one working copy. A walk that takes more than walkLimit
// vertices is given up: returns false.
bool CollectPolygonSet(PolygonSet *set, PolygonSet **result, PolyHoleList &holes, int code,
                       size_t walkLimit);
// Moves every hole into the innermost result polygon that contains it; the others are freed.
void InsertHoles(PolygonSet **result, PolyHoleList &holes);
