// Automatic A/B pairing: loose contours numbered in cut order are joined pairwise by their
// numbers, the contour with the deciding number becoming the A side; each new pair is grouped.
// All pairs can also be dissolved, or the sides of all pairs exchanged.
#pragma once

#include <cstdint>

class CutObject;

// autoAssignFlags bits of the pairing.
enum : uint16_t {
    AUTO_PAIR_SELECTED_ONLY = 0x01,
    // Set: even cut numbers take the previous number; clear: odd numbers take the next.
    AUTO_PAIR_EVEN_TAKES_PREVIOUS = 0x02,
};

// Pairs the elements as autoAssignFlags say; with redraw not 0 the drawing window is repainted
// when something changed. True when a pair was made.
bool AutoPairObjects(int redraw);
// Deletes the object when it is a group left empty, after its empty groups; elements stay.
void DeleteEmptyGroups(CutObject *object);
// Clears the B-side flag and the partner of every element (only the selected ones when asked)
// and renumbers the cut order; true when something changed (the drawing is then repainted).
bool DissolveAllPairs(bool selectedOnly);
// Exchanges the A and B sides of every pair (only selected ones when asked), each pair once;
// true when something changed (the drawing is then repainted).
bool ExchangeAllSides(bool selectedOnly);

// The unpaired elements and the pairs of the drawing (only the selected elements when asked).
struct PairCounts {
    int unpaired = 0;
    int pairs = 0;
};
PairCounts CountPairs(bool selectedOnly);
