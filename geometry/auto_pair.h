// Automatic A/B pairing: loose contours numbered in cut order are joined pairwise by their
// numbers, the contour with the deciding number becoming the A side; each new pair is grouped.
// The same dialog dissolves all pairs or exchanges the sides of all pairs.
#pragma once

#include <cstdint>

#include "platform/kit/window.h"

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

// Control numbers and commands of the dialog.
enum : uint16_t {
    AUTO_AB_EVEN_TAKES_PREVIOUS = 380,
    AUTO_AB_ODD_TAKES_NEXT = 381,
    AUTO_AB_SELECTED_ONLY = 382,
    AUTO_AB_DISSOLVE = 550,
    AUTO_AB_EXCHANGE = 551,
};
constexpr EVENT_TYPE CMD_DISSOLVE_PAIRS = 10900;
constexpr EVENT_TYPE CMD_EXCHANGE_SIDES = 10901;
constexpr EVENT_TYPE CMD_REFRESH_COUNTS = 12018;

// The pairing dialog.
class AUTO_AB : public UIW_WINDOW {
public:
    // Built from the resource "AUTO_AB_DIALOG", set from autoAssignFlags and the selection,
    // centred in the window manager; forgets the picked point pair.
    AUTO_AB();
    EVENT_TYPE Event(const UI_EVENT &event) override;

private:
    void Refresh();
    bool SelectedOnly() const;
};
