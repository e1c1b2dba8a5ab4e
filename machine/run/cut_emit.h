// Emission of one object of the drawing: an A contour with its B partner, or one contour used on
// both towers. The wire is heated, led in from where it stands to the start of the contour,
// driven along both kerf paths point by point (point n of A with point n of B), detoured into
// inner contours linked from a kerf point and back, and the object is marked done. In a real run
// the moves and records go into the cut program; in a simulation the machine object performs
// them; in a layer's preview pass only the moves count, for their path time.
#pragma once

#include <cstdint>

class HW;
class EbenenCfg;
class CutElement;
class P_LIST;

// Copies of the points (position and flags) of a path appended to `to`, reversed when asked.
void CopyPoints(const P_LIST &from, P_LIST &to, bool reversed);

// The A contour first: the partner (or the object itself when it has none), exchanged when the
// object is the B side.
void OrderContourPair(CutElement *&object, CutElement *&partner);

// The first pair from cut number n on that is not done in the current pass, not being emitted
// and of which a side is shown in the layer bar; both null when there is none.
void NextPairByCutNumber(int16_t n, CutElement *&a, CutElement *&b);

// Either point within the range of the block's A face (5 mm around, not above its top + 5).
bool InsideBlockRange(float xa, float ya, float xb, float yb);
// The speed inside the block range, else the positioning speed of the path.
uint16_t ChooseCutSpeed(const HW &hw, float xa, float ya, float xb, float yb, uint16_t speed);

// The speed an element is cut at; an element without a speed of its own is cut at the current
// material's speed.
uint16_t ElementCutSpeed(const HW &hw, const CutElement &element);

// Emits one object. Returns A's cut number + 1 (the layer goes on searching from there), or -1
// when the operator aborted the run.
int EmitContourPair(HW &hw, CutElement *a, CutElement *b, EbenenCfg *layer);
