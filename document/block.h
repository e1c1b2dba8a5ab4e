// BLOCK: the foam block between the two wire towers, and its drawing chunk "\nBLK".
//
// The drawing's contours lie in the coordinate system of the block faces: x across the block, y
// upwards, the lower-left corner of the A face at x = 0, y = 0, or at x = -width/2 when the faces
// are centred (flag BLOCK_CENTRED). The B face sits offsetXB further along x. A block holds
// between 1 and 100 regions: copies of the A face stacked upwards with regionGap between them.
// All lengths are millimetres in single precision; corners are computed on every call.
#pragma once

#include <cstdint>

#include "document/point.h"
#include "platform/kit/list.h"

class j8ifstream;
class j8ofstream;

// Bits of BLOCK::flags; the others are kept as they are.
enum : uint16_t {
    BLOCK_CENTRED = 0x0008, // the faces are centred on x = 0
};

constexpr int kBlockMaxRegions = 100;

struct CornerPoint {
    float x; // mm
    float y; // mm
};

class BLOCK_REGION : public UI_ELEMENT {
public:
    BLOCK_REGION *Next() const { return static_cast<BLOCK_REGION *>(UI_ELEMENT::Next()); }
    Box rect{0, 0, 0, 0}; // as wide as the A face; top is the larger y
};

class BLOCK {
public:
    BLOCK();
    BLOCK(const BLOCK &) = delete;
    BLOCK &operator=(const BLOCK &) = delete;

    void SetFaces(float widthA, float heightA, float widthB, float heightB, float offsetXB,
                  float offsetYB);
    bool Centred() const { return (flags & BLOCK_CENTRED) != 0; }

    CornerPoint ALowerLeft() const;
    CornerPoint ALowerRight() const;
    CornerPoint AUpperLeft() const;
    CornerPoint AUpperRight() const;
    CornerPoint BLowerLeft() const;
    CornerPoint BLowerRight() const;
    CornerPoint BUpperLeft() const;
    CornerPoint BUpperRight() const;
    // The ends of edge k along the wire: 0 lower left, 1 upper left, 2 upper right, 3 lower
    // right; any other k leaves both points as they are.
    void Edge(int k, CornerPoint &pointA, CornerPoint &pointB) const;

    // Every face size, the length and the clearance are non-zero.
    bool IsDefined() const;
    Box BoxA() const;
    Box BoxB() const;
    // Within 5 mm of the A face across and above it; no lower bound.
    bool InsideA(float x, float y) const;

    // Adds or removes regions at the end, then lays all of them out from the bottom.
    void SetRegionCount(int n);
    int RegionCount() const { return regions.Count(); }
    BLOCK_REGION *Region(int n) const; // null when n >= count
    Box RegionRect(int n) const;       // the empty box when n >= count
    float TopOfRegions() const;

    float faceDistanceA = 0;                  // mm from tower A to the A face
    float length = 0;                         // mm between the faces
    float regionGap = 10.0f;                  // mm between stacked regions
    uint16_t clearance = 10;                  // mm above the block for travel moves
    uint16_t waitSeconds = 0;                 // s, a wait the cut run writes
    gpoint points[4];                         // only x and y are stored
    float values[5] = {10, 10, 50.0f, 0, 50}; // stored with the block
    uint16_t flags = 1;
    float widthA = 0, heightA = 0; // mm
    float widthB = 0, heightB = 0; // mm
    float offsetXB = 0, offsetYB = 0;
    UI_LIST regions; // BLOCK_REGION, owned
};

extern BLOCK workpieceBlock;

// Payload of the drawing chunk "\nBLK". Loading also sets the machine's wire-guide distance and
// block margin, and for a centred block its X zero points.
int ReadBlockChunk(j8ifstream &stream);
void WriteBlockChunk(j8ofstream &stream);
