// Travel around the workpiece block.
#include "machine/block_travel.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance kept to the block's sides and used to leave a parked corner, mm.
constexpr float kSideMargin = 5.0f;
// Travels longer than this on either tower run with the heat off, mm.
constexpr float kColdTravel = 50.0f;

bool In(int region, std::initializer_list<int> set) {
    return std::find(set.begin(), set.end(), region) != set.end();
}

// A region 5 of tower A that lies outside on both faces.
int Corrected(const BlockFaces &f, int region, const TowerPoints &p) {
    // Both ends must clear the same side of their own faces; one end alone leaves the region at 5.
    // Above is tested first, so a position above and also to one side becomes 8.
    if (region != 5) return region;
    if (p.ya > f.ty && p.yb > f.bty) return 8;
    if (p.xa < f.lx && p.xb < f.blx) return 4;
    if (p.xa > f.rx && p.xb > f.brx) return 6;
    return region;
}

} // namespace

// The lower and left edges count as inside, the upper and right ones as outside: on a face from
// (0, 0) to (100, 50), the corner (0, 0) gives 3 + 2 = 5 and (100, 50) gives 6 + 3 = 9.
int CurrentRegion(const BlockFaces &f, float xa, float ya) {
    const int row = ya < f.ly ? 0 : ya < f.ty ? 3 : 6;
    const int column = xa < f.lx ? 1 : xa < f.rx ? 2 : 3;
    return row + column;
}

// On that same face (0, 0) gives 0 + 1 = 1 and (0, 20) gives 3 + 1 = 4, so a target on an edge
// gets neither the heat record nor the approach speed of the last move.
int TargetRegion(const BlockFaces &f, float xa, float ya) {
    const int row = ya <= f.ly ? 0 : ya < f.ty ? 3 : 6;
    const int column = xa <= f.lx ? 1 : xa < f.rx ? 2 : 3;
    return row + column;
}

// Works as a state machine: m is the region the wire has reached, p the target's. The loop ends
// once a single straight move to the target is left, and that move is made after it.
int TravelAroundBlock(const BlockFaces &f, const TowerPoints &t, float approachSpeed,
                      float travelSpeed, float heatValue, TravelMover &mover) {
    const float jSpeed = travelSpeed;
    const float sSpeed = approachSpeed == 0.0f ? travelSpeed : approachSpeed;

    TowerPoints cur = mover.Current();
    if (cur == t) return 0;
    int m = CurrentRegion(f, cur.xa, cur.ya);
    int p = TargetRegion(f, t.xa, t.ya);

    bool aborted = false;
    // The position is read back from the mover, so later moves start from where the towers really
    // stand. The aborted flag is needed because a break after a failed move leaves only the
    // switch.
    auto move = [&](const TowerPoints &to, float speed) {
        if (!mover.Move(to, speed)) {
            aborted = true;
            return false;
        }
        cur = mover.Current();
        return true;
    };

    // A wire parked exactly on both lower-left corners first leaves them diagonally.
    if (cur.xa == f.lx && cur.ya == f.ly && cur.xb == f.blx && cur.yb == f.bly) {
        if (!move(
                {f.lx - kSideMargin, f.ly + kSideMargin, f.blx - kSideMargin, f.bly + kSideMargin},
                jSpeed))
            return 1;
    }

    // Travel lines: the height above the block and the two side lines.
    const float clearance = f.clearance;
    // With the top at 50 and a clearance of 10, a target at height 20 gives 60 and one at 80 gives
    // 80; each tower has its own line.
    const float u = std::max(t.ya, f.ty + clearance), ub = std::max(t.yb, f.bty + clearance);
    const float w = std::min(t.xa, f.lx - kSideMargin), wb = std::min(t.xb, f.blx - kSideMargin);
    const float e = std::max(t.xa, f.rx + kSideMargin), eb = std::max(t.xb, f.brx + kSideMargin);

    p = Corrected(f, p, t);
    // m was computed before the diagonal move off the corner, where it is 5. Both ends now stand
    // left of their faces, so it normally becomes 4 and the travel speed applies instead of the
    // approach speed.
    m = Corrected(f, m, cur);

    auto down = [&](float speed) { return move({cur.xa, t.ya, cur.xb, t.yb}, speed); };
    auto up = [&](float speed) { return move({cur.xa, u, cur.xb, ub}, speed); };
    auto over = [&]() { return move({t.xa, cur.ya, t.xb, cur.yb}, jSpeed); };
    auto toW = [&]() { return move({w, cur.ya, wb, cur.yb}, jSpeed); };
    auto toE = [&]() { return move({e, cur.ya, eb, cur.yb}, jSpeed); };
    auto belowClearance = [&]() { return cur.ya < u || cur.yb < ub; };

    bool finished = false;
    while (!finished && !aborted) {
        // Tested again on each pass, on the straight distance still left to the target rather than
        // the path length. Inside the block the heat stays as it is.
        if (m != 5) {
            const float da = std::hypot(t.xa - cur.xa, t.ya - cur.ya);
            const float db = std::hypot(t.xb - cur.xb, t.yb - cur.yb);
            if (da > kColdTravel || db > kColdTravel) mover.HeatOff();
        }
        switch (m) {
        case 1:
        case 2:
        case 3:
            // No move is made here; the wire is handled as if it stood one row higher.
            m += 3;
            break;
        case 4:
            // The minimum is taken per tower, so an end already further left stays there.
            if (cur.xa > w || cur.xb > wb) {
                if (!move({std::min(cur.xa, w), cur.ya, std::min(cur.xb, wb), cur.yb}, jSpeed))
                    break;
            }
            if (In(p, {1, 2, 4})) {
                finished = down(jSpeed);
            } else if (up(jSpeed)) {
                if (p == 7)
                    finished = true;
                else
                    m = 7;
            }
            break;
        case 5:
            if (p == 5)
                finished = true;
            else if (p == 2)
                finished = down(sSpeed);
            else if (up(sSpeed))
                m = 8;
            break;
        case 6:
            if (cur.xa < e || cur.xb < eb) {
                if (!move({std::max(cur.xa, e), cur.ya, std::max(cur.xb, eb), cur.yb}, jSpeed))
                    break;
            }
            // Targets 1, 2 and 4 are not reached from this side: the wire climbs, crosses as
            // region 9 to the left line and descends as region 7.
            if (In(p, {3, 6})) {
                finished = down(jSpeed);
            } else if (up(jSpeed)) {
                if (p == 9)
                    finished = true;
                else
                    m = 9;
            }
            break;
        case 7:
            if (In(p, {1, 2, 4})) {
                if (cur.xa > w || cur.xb > wb) {
                    if (!move({std::min(cur.xa, w), cur.ya, std::min(cur.xb, wb), cur.yb}, jSpeed))
                        break;
                }
                finished = down(jSpeed);
            } else {
                // Region 7 only says that tower A is not below the top edge, so either end may
                // still be too low to cross.
                if (belowClearance() && !up(jSpeed)) break;
                if (In(p, {5, 7, 8}))
                    finished = over();
                else if (toE()) {
                    if (p == 9)
                        finished = true;
                    else
                        m = 9;
                }
            }
            break;
        case 8:
            if (belowClearance() && !up(jSpeed)) break;
            if (In(p, {1, 4, 7})) {
                if (toW()) {
                    if (p == 7)
                        finished = true;
                    else
                        m = 7;
                }
            } else if (In(p, {3, 6, 9})) {
                if (toE()) {
                    if (p == 9)
                        finished = true;
                    else
                        m = 9;
                }
            } else {
                finished = over();
            }
            break;
        case 9:
            if (In(p, {3, 6})) {
                if (cur.xa < e || cur.xb < eb) {
                    if (!move({std::max(cur.xa, e), cur.ya, std::max(cur.xb, eb), cur.yb}, jSpeed))
                        break;
                }
                finished = down(jSpeed);
            } else {
                if (belowClearance() && !up(jSpeed)) break;
                if (In(p, {5, 7, 8, 9}))
                    finished = over();
                else if (toW())
                    m = 7;
            }
            break;
        }
    }
    if (aborted) return 1;

    // The last move goes to the target; into the block with the heat on at the approach speed.
    if (p == 5) {
        // The heat goes on only now, after all travel outside the block is done.
        mover.HeatOn(heatValue);
        return move(t, sSpeed) ? 0 : 1;
    }
    return move(t, jSpeed) ? 0 : 1;
}
