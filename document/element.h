// Element: one contour of a drawing with its derived kerf path, its layer, its place in the cut
// order, and its area and centroid.
//
// A closed contour (flag OF_CLOSED) stores its first point a second time as its last point, so
// PointCount counts one point less for it. Every geometry change sets OF_CHANGED, which marks
// the kerf path (and a cut element's projected path) out of date; the cut preparation rebuilds
// them. An element holds one use of its layer's record once it registered its layer, and
// releases exactly that use again.
#pragma once

#include <cstdint>
#include <vector>

#include "document/cut_object.h"

class Element : public CutObject {
public:
    Element();
    ~Element() override;

    void RecalcBox() override;
    void IncludeBox(CutObject *object) override;
    void Move(float dx, float dy) override;
    void Scale(float x0, float y0, float sx, float sy) override;
    void Rotate(float x0, float y0, double sin, double cos) override;
    void MirrorY(float a, float b) override;
    void MirrorX(float a, float b) override;
    void MirrorXKeepDirection(float a, float b) override;
    CutObject *Duplicate(float dx, float dy, const DuplicateOptions &options) override;
    // Plain elements are never stored.
    void Load(j8ifstream &, int16_t) override {}
    void Save(j8ofstream &, int16_t) override {}
    Element *FirstElement() override { return this; }
    CutObject *FindById(uint32_t id) override;
    CutObject *RemoveChild(CutObject *) override { return nullptr; }

    // Layer 1, numbers and flags 0, a fresh id; the layer is not registered.
    virtual void Reset();
    // Makes point n (0-based) the start; 1 on success.
    virtual int SetStartPoint(int n);
    // Reverses the contour and the kerf path and swaps the orientation flags; returns 1.
    virtual int Reverse();
    // Reverses the contour after a mirror, keeping the sense flags the mirror would turn.
    void ReverseAfterMirror();
    // Swaps the sense flags after a transform that turned the contour's running sense
    // (a mirror that keeps the point order, a scale with one negative factor).
    void SwapSense();

    void AddPoint(float x, float y);
    int PointCount() const;
    int KerfPointCount() const;
    bool IsClosed() const { return (flags & OF_CLOSED) != 0; }
    // Sets OF_CLOSED when the last point repeats the first exactly; never clears it.
    void Close();
    // A closed element's last point becomes a copy of its first; 1, or 0 when open.
    int SyncClosingPoint();
    // Removes each point within 0.001 of the point kept before it.
    void RemoveDuplicatePoints();
    // Length of the polyline, of the kerf path when asked and not empty.
    double ContourLength(bool useKerfPath) const;
    // Direction classes (point flags 0x0002 and 0x0004) from each point's two neighbours.
    void ClassifyPoints();
    // Area (>= 0) and centroid; a closed contour of zero area and an open one get the centre
    // of the box.
    void CalcAreaAndCentroid();

    // Moves the element to another layer, registering the new layer before the old is released.
    void SetLayer(uint8_t newLayer);
    // Registers the element's layer unless it already holds a use; the layer's record.
    void UseLayer();
    // Releases the use the element holds, if any.
    void ReleaseLayer();
    bool HoldsLayerUse() const { return holdsLayerUse; }

    P_LIST contour;
    P_LIST kerfPath; // each point links to the contour point it derives from
    uint32_t reserved = 0;
    uint8_t layer = 1;
    uint16_t cornerLoopOptions = 0; // bit 0x0001: corner loops on
    int16_t cutNumber = 0;          // 0 = not numbered
    float area = 0;                 // mm², 0 when open
    float centroidX = 0;            // mm
    float centroidY = 0;            // mm

protected:
    // Carries the links of the derived paths over after the contour's points were moved or
    // deleted; before holds the contour's point objects in their old order.
    virtual void RemapLinks(const std::vector<gpoint *> &before);
    // The common part of every duplication: contour, boxes, flags, options and the layer of
    // the duplicate options, moved by (dx, dy).
    void DuplicateInto(Element *copy, float dx, float dy, const DuplicateOptions &options);

private:
    bool holdsLayerUse = false;
};

// Links of a derived path name contour points by 1 + their index (gpoint::link); after the
// contour's points were reordered or deleted, each link follows its point object to its new
// index, or becomes 0 when the point is gone.
void RemapPathLinks(P_LIST &path, const std::vector<gpoint *> &before, const P_LIST &contour);

// The layer a copy goes to under the duplicate options: the layer in the low byte, the low byte
// (signed) added with a wrap within 1..255, or the source layer.
uint8_t DuplicateLayer(uint8_t sourceLayer, uint16_t options);
