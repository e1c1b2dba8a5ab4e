// Synchronisation of the A and B chains of a contour pair, and writing chains back as paths.
//
// The two ends of the wire must start and finish every segment together, so both chains need
// the same number of segments, and corresponding segments the same share of their section (the
// stretch between two synchronisation points).
#pragma once

#include "document/point.h"
#include "geometry/line.h"

class Element;

// Removes tiny segments from both chains; then, when both have equally many segments starting
// at a synchronisation point, makes each pair of corresponding sections proportional with
// SyncLineChains. Does nothing when a chain is empty.
void SyncSections(LINE_CHAIN &a, LINE_CHAIN &b);
// Splits segments of the section [startA, endA) of a and [startB, endB) of b (a null end is the
// end of the chain) until the two sections consist of pairwise proportional segments.
void SyncLineChains(LINE_CHAIN &a, LINE_CHAIN &b, line *startA, line *endA, line *startB,
                    line *endB);
// When the two point lists have different point counts, replaces both by synchronised point
// lists, provided synchronisation gives both the same count; lists of equal counts stay.
// The new points keep only the stop flag of their start points and no links.
void SyncContourPair(P_LIST &a, P_LIST &b);
// Replaces path by the points of chain: the start of every segment, then the closing point
// (closed) or the end of the last segment (open). Every point is a kerf-path point whose link
// is the contour point it derives from; the final point links to the contour's last point.
void WriteChainToPath(P_LIST &path, LINE_CHAIN &chain, const P_LIST &contour, bool closed);
// Replaces the element's kerf path by the points of chain (WriteChainToPath on its contour).
void WriteChainToContour(Element &element, LINE_CHAIN &chain);
