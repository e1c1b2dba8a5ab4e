// The contour offset tool: shifts a stretch of a contour sideways.
#pragma once

#include <cstdint>

#include "document/point.h"

class Element;

// Point flag that marks the points of the stretch in mark mode.
constexpr uint16_t kOffsetMark = PF_SELECTED;

// Replaces contour by a copy in which a stretch is shifted by distance (positive to the left of
// the running direction) and joined to the rest by trimming, extending or connecting segments.
// With from and to both non-zero the stretch runs from the from-th to the to-th synchronisation
// point (1-based); otherwise every run of segments whose two end points carry kOffsetMark is
// shifted, and the shifted runs keep the mark. The box of contour is not recomputed.
void OffsetContour(P_LIST &contour, bool closed, float distance, int16_t from, int16_t to);
// The same on an element's contour; the element's box (and so its area and centroid) is
// recomputed, and its derived paths are marked out of date.
void OffsetContour(Element &element, float distance, int16_t from, int16_t to);
