// Projection onto the towers.
//
// The wire is a straight line through a point of the A plane and the matching point of the B
// plane. Tower A stands at distance 0, the A plane at c, the B plane at c + b, tower B at D; the
// projection follows the line to both towers. With guide pulleys the wire leaves each tower
// over an X guide and a Y guide set back from the tower's plane and around a pulley, so the
// positions are corrected for where the wire really bends. All arithmetic is in single
// precision except the square root, as the machine's own figures are floats.
#include "geometry/projection.h"

#include <cmath>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/document_ui.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "geometry/machine_setup.h"

namespace {

// The wire's slope factor of a pulley radius r: r times sqrt(1 + t²), as sqrt(r² + (r t)²).
float PulleyTerm(float r, float t) {
    return float(std::sqrt(double(r * r) + double((r * t) * (r * t))));
}

bool Finite(float a, float b, float c, float d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

} // namespace

bool ObjectVisible(const Element *e) {
    return layerList.ElementShown(*e);
}

bool ProjectionSetupFor(const EbenenCfg *layer, ProjectionSetup &setup) {
    MachineSetup machine;
    if (!CurrentMachineSetup(machine)) return false;
    setup.b = workpieceBlock.length;
    setup.c = workpieceBlock.faceDistanceA;
    if (layer && layer->planeDistance != 0) {
        setup.b = layer->planeDistance;
        setup.c += layer->planeOffset;
    }
    setup.D = machine.wireGuideDistance;
    setup.pulleys = machine.pulleyCorrection;
    for (int i = 0; i < 6; ++i)
        setup.G[i] = machine.pulleyGeometry[i];
    return true;
}

bool ProjectToMachine(float &xA, float &yA, float &xB, float &yB, const ProjectionSetup &s) {
    if (s.b == 0) return false;
    const float b = s.b, c = s.c, D = s.D;
    const float *G = s.G;
    float dx = xB - xA, dy = yB - yA;
    float XA, YA, XB, YB;
    if (!s.pulleys) {
        XA = xB - dx * (b + c) / b;
        YA = yA - dy * c / b;
        XB = xB + dx * (D - b - c) / b;
        YB = yA + dy * (D - c) / b;
    } else {
        float sx = dx / b, t = dy / b;
        XA = xA - sx * (c - G[0]);
        YA = yA - t * (c - G[0] - G[1]) + PulleyTerm(G[2], t) - G[2];
        XB = xB + sx * (D - b - c - G[3]);
        YB = yB + t * (D - c - b - G[3] - G[4]) + PulleyTerm(G[5], t) - G[5];
    }
    if (!Finite(XA, YA, XB, YB)) return false;
    xA = XA;
    yA = YA;
    xB = XB;
    yB = YB;
    return true;
}

bool ProjectFromMachine(float &xA, float &yA, float &xB, float &yB, const ProjectionSetup &s) {
    const float b = s.b, c = s.c, D = s.D;
    const float *G = s.G;
    float dx = xB - xA, dy = yB - yA;
    float pA, qA, pB, qB;
    if (!s.pulleys) {
        if (D == 0) return false;
        pA = xA + dx * c / D;
        qA = yA + dy * c / D;
        pB = xB - dx * (D - b - c) / D;
        qB = yB - dy * (D - b - c) / D;
    } else {
        float L = D - G[3] - G[0];
        float Ly = L - G[1] - G[4];
        if (L == 0 || Ly == 0) return false;
        float sx = dx / L, t = dy / Ly;
        pA = xA + sx * (c - G[0]);
        qA = yA + t * (c - G[0] - G[1]) - PulleyTerm(G[2], t) + G[2];
        pB = xB - sx * (D - b - c - G[3]);
        qB = yB - t * (D - c - b - G[3] - G[4]) - PulleyTerm(G[5], t) + G[5];
    }
    if (!Finite(pA, qA, pB, qB)) return false;
    xA = pA;
    yA = qA;
    xB = pB;
    yB = qB;
    return true;
}

bool ProjectToMachine(float &xA, float &yA, float &xB, float &yB, const EbenenCfg *layer) {
    ProjectionSetup s;
    return ProjectionSetupFor(layer, s) && ProjectToMachine(xA, yA, xB, yB, s);
}

bool ProjectFromMachine(float &xA, float &yA, float &xB, float &yB, const EbenenCfg *layer) {
    ProjectionSetup s;
    return ProjectionSetupFor(layer, s) && ProjectFromMachine(xA, yA, xB, yB, s);
}

bool BoxInside(const Box &p, const Box &q) {
    return p.left >= q.left && p.top <= q.top && p.right <= q.right && p.bottom >= q.bottom;
}

Box TravelBox(int tower) {
    Box box;
    BoxSetEmpty(box);
    MachineSetup machine;
    if (tower < 0 || tower > 1 || !CurrentMachineSetup(machine)) return box;
    box.left = -machine.zeroPointMm[2 * tower];
    box.bottom = -machine.zeroPointMm[2 * tower + 1];
    box.right = box.left + machine.travel[0];
    box.top = box.bottom + machine.travel[1];
    return box;
}

void PairSides(CutElement *object, CutElement *&a, CutElement *&b) {
    a = b = object;
    if (!object || object->partnerId == 0) return;
    CutElement *partner = object->Partner();
    if (!partner) return;
    if (object->flags & OF_B_SIDE)
        a = partner;
    else
        b = partner;
}

bool CheckObjectTravel(CutElement *object) {
    if (!object) return false;
    CutElement *a, *b;
    PairSides(object, a, b);
    // A pair whose planes cannot be projected has no projected paths; that is no pass.
    ProjectionSetup setup;
    if (!ProjectionSetupFor(layerList.Find(a->layer), setup) || setup.b == 0) return false;
    Box boxA, boxB;
    BoxSetEmpty(boxA);
    BoxSetEmpty(boxB);
    for (gpoint *p = a->projectedPath.First(), *q = b->projectedPath.First(); p && q;
         p = p->Next(), q = q->Next()) {
        BoxAddPoint(boxA, p->x, p->y);
        BoxAddPoint(boxB, q->x, q->y);
    }
    return BoxInside(boxA, TravelBox(0)) && BoxInside(boxB, TravelBox(1));
}

int CheckTravelRange() {
    int failures = 0;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        if (!ObjectVisible(e) || (e->flags & OF_B_SIDE)) continue;
        CutElement *object = dynamic_cast<CutElement *>(e);
        if (!CheckObjectTravel(object)) ++failures;
    }
    if (failures > 0) {
        ReportMessage(MSG_OUTSIDE_TRAVEL, failures);
        return 0;
    }
    return 1;
}
