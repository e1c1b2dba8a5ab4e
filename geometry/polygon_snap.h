// Merging of the features of two polygon sets that lie within the coincidence tolerance of each
// other.
//
// Two outlines drawn independently touch and nearly touch: a vertex of one lies a hair from an
// edge of the other, a crossing falls next to a vertex, two crossings next to each other. The
// intersection tells points apart only down to the coincidence tolerance, so such places may
// ask one vertex to stand for two. Before the operation is tried again they are made one: every
// crossing of the two sets that lies near a vertex or another crossing goes into both contours
// as a vertex, and so does every vertex within the tolerance of the other set's edge; then the
// vertices of both sets that lie within the tolerance of each other (chains of such neighbours
// included) move onto one of them. Runs of equal points
// shrink to one, spikes that fold back onto the point they left go, and contours that no longer
// enclose an area the way they did go too. No point moves farther than the width of its cluster,
// so the area of a result changes by no more than that width along the outlines.
#pragma once

#include "geometry/polygon_set.h"

// Status of a contour that no longer encloses an area the way it did after the merge; the
// caller removes such contours.
constexpr uint16_t STATUS_SNAPPED_AWAY = 0xFFFF;

// Merges the near features of the two prepared working sets as described above; the contours
// keep no labels, marks or cross links, and those that collapsed get STATUS_SNAPPED_AWAY.
// Returns the number of vertices moved or inserted (0: the sets had nothing to merge).
size_t SnapNearFeatures(PolygonSet *a, PolygonSet *b);
