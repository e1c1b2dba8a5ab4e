// Projection of A/B contour points onto the two wire towers, and the check that projected paths
// stay inside the machine's travel.
#pragma once

#include <cstdint>

#include "document/point.h"

class EbenenCfg;
class CutElement;
class Element;

// Numbered message of the travel check.
constexpr int MSG_OUTSIDE_TRAVEL = 58; // argument: the number of objects outside

// The lengths the projection works with, in millimetres.
struct ProjectionSetup {
    float b = 0; // between the A and B planes
    float c = 0; // from tower A to the A plane
    float D = 0; // between the wire guides of the two towers
    bool pulleys = false;
    float G[6] = {}; // guide pulley geometry: G0..G2 tower A, G3..G5 tower B
};

// The setup from the workpiece block, the layer record (may be null: its plane distance, when
// not 0, replaces the block's length) and the machine object. False without a machine object.
bool ProjectionSetupFor(const EbenenCfg *layer, ProjectionSetup &setup);

// Replaces the plane points (xA, yA) of the A plane and (xB, yB) of the B plane by the positions
// of the wire ends on tower A and tower B. False, with the values unchanged, when the setup
// cannot project (a plane distance of 0) or the result is not finite.
bool ProjectToMachine(float &xA, float &yA, float &xB, float &yB, const ProjectionSetup &setup);
bool ProjectToMachine(float &xA, float &yA, float &xB, float &yB, const EbenenCfg *layer);
// The inverse: tower positions back to plane points. False, values unchanged, when the setup
// would divide by zero (a tower distance of 0, or guide distances that leave no wire between
// the guides).
bool ProjectFromMachine(float &xA, float &yA, float &xB, float &yB, const ProjectionSetup &setup);
bool ProjectFromMachine(float &xA, float &yA, float &xB, float &yB, const EbenenCfg *layer);

// True when p lies inside q, the bounds included.
bool BoxInside(const Box &p, const Box &q);
// The travel box of tower 0 (A) or 1 (B) in millimetres from the machine's zero points and
// travel lengths; the empty box without a machine object.
Box TravelBox(int tower);
// True when the A and B projected paths of the object's pair lie inside their towers' travel.
// False for a null object and for a pair whose layer cannot be projected.
bool CheckObjectTravel(CutElement *object);
// True when the layer bar shows the element: its layer is shown and so is its side.
bool ObjectVisible(const Element *element);
// Checks every visible A-side object of the drawing; with failures shows message 58 with their
// number and returns 0, else 1.
int CheckTravelRange();

// The A and B sides of an object: its partner by the B-side flag, or the object itself twice.
void PairSides(CutElement *object, CutElement *&a, CutElement *&b);
