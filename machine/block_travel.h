// Travel around the workpiece block: how the wire gets from where it stands to a target
// without cutting through the block.
//
// The path is planned on the block's A face. The current and the target position of tower A
// fall into one of nine regions around the face, numbered row + column: rows 0 below the face,
// 3 beside it, 6 above it; columns 1 left, 2 over the face, 3 right (so 5 is inside). From a
// region the wire climbs to the clearance height above the block, passes the sides 5 mm away
// and comes down to the target; before a long travel (more than 50 mm on either tower) the
// heat goes off, and when the target lies inside the block the heat goes on again before the
// last move, which then runs at the approach speed. Positions are millimetres in face
// coordinates; the moves, the position and the heat records are those of the cut run, reached
// through TravelMover, so the same walk writes move records or moves the simulated machine.
#pragma once

#include <cstdint>

// Positions of both towers in face coordinates, millimetres.
struct TowerPoints {
    float xa = 0.0f, ya = 0.0f, xb = 0.0f, yb = 0.0f;
    bool operator==(const TowerPoints &) const = default;
};

// The block's faces: lower-left and upper-right corners of the A and the B face, and the
// clearance kept above them.
struct BlockFaces {
    float lx = 0.0f, ly = 0.0f, rx = 0.0f, ty = 0.0f;     // A face, mm
    float blx = 0.0f, bly = 0.0f, brx = 0.0f, bty = 0.0f; // B face, mm
    uint16_t clearance = 0;                               // mm above the faces
};

// What the travel does through the cut run.
class TravelMover {
public:
    virtual ~TravelMover() = default;
    // A move of both towers; false when the operator aborted it.
    virtual bool Move(const TowerPoints &target, float speed) = 0;
    virtual TowerPoints Current() = 0;
    virtual void HeatOff() = 0;
    virtual void HeatOn(float heatValue) = 0; // a heat record with time 0
};

// Region 1 to 9 of a position of tower A, for the current position and for the target (the
// target counts the face's edges as outside).
int CurrentRegion(const BlockFaces &faces, float xa, float ya);
int TargetRegion(const BlockFaces &faces, float xa, float ya);

// Travels to `target` at `travelSpeed`; moves into and out of the block run at
// `approachSpeed` (0 = the travel speed). Returns 0 when done (also when nothing had to move),
// 1 when the operator aborted a move.
int TravelAroundBlock(const BlockFaces &faces, const TowerPoints &target, float approachSpeed,
                      float travelSpeed, float heatValue, TravelMover &mover);
