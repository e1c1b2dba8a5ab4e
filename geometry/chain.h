// Chains of segments built from contours, and the kerf offset of a whole chain.
#pragma once

#include <cstdint>

#include "document/point.h"
#include "geometry/line.h"

class Element;

// Mechanics type of the machine that can run corner loops.
constexpr uint16_t kCornerLoopMechanics = 16;

// The parts of an element that the chain offset reads.
struct ChainShape {
    bool closed = false;         // the successor of the last segment is the first one
    bool cornerLoops = false;    // loops at sharp outer corners (the mechanics allows them and the
                                 // element asks for them)
    int16_t cornerLoopAngle = 0; // degrees: corners sharper than this get a loop
    float cornerLoopLength = 0;  // mm past the corner; 0 = the segment's shift
};

// Appends to chain one segment from every point of contour that has a predecessor, from the
// predecessor to the point, with the predecessor's flags as its flags and as its source.
void BuildChain(const P_LIST &contour, LINE_CHAIN &chain);

// Joins the shifted segments of chain (every segment already shifted by line::Offset) into a
// connected path: neighbours meet at their intersections, kerf changes get connectors on the
// corner's bisector, optional corner loops are added, reversed segments are dropped and tiny
// segments merged. Returns 1.
int OffsetLineChain(LINE_CHAIN &chain, const ChainShape &shape);
// The same with the shape of element: closed or open, and corner loops when the machine's
// mechanics runs them and the element asks for them (option bit 0x0001, with a cut element's
// angle limit and extension).
int OffsetLineChain(LINE_CHAIN &chain, Element &element);
// The shape that OffsetLineChain reads from an element, on a machine of the given mechanics type.
ChainShape ChainShapeOf(const Element &element, uint16_t mechanicsType);

// The building blocks of the chain offset, shared with the synchronisation and the contour
// offset tool.

// True when both coordinate differences of the segment are at most 0.05 mm.
bool TinySegment(const line &segment);
// Merges every run of tiny segments into one segment (which keeps the run's first start and
// takes its last end) until that segment is no longer tiny; a run too short for that is removed.
// A removed segment hands its synchronisation bit to its successor, or when it is the last one
// to its predecessor, and its source to the successor when that source carries a link value.
void RemoveTinySegments(LINE_CHAIN &chain);
// Removes the segments whose direction turned by more than a right angle since their last
// line::Offset (the shift made them run backwards) and joins their neighbours directly. The
// successor takes the removed segment's synchronisation bit, and its source when that source
// carries a link value; otherwise every segment keeps the source it is the offset of.
void RemoveCollapsedSegments(LINE_CHAIN &chain, bool closed);
// Moves the ends of every segment and its successor onto their intersection, when the lines
// intersect within 5000 mm of the origin.
void RejoinChain(LINE_CHAIN &chain, bool closed);
// Joins a and b at the intersection of their lines within 5000 mm of the origin; answers the
// flag byte of IntersectLines, or 0 when nothing was changed.
uint8_t JoinSegments(line &a, line &b);
