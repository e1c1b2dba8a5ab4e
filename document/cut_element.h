// CutElement: the element kind every drawing consists of. It links an A contour with its B
// contour, carries the paths derived for cutting (projected path, lead-in and lead-out) and the
// element's own cut parameters, and reads and writes the element record.
//
// Element record, current form (file version 31), little-endian: box (4 floats), id (u32),
// flags (u16), cornerLoopOptions (u16), cornerLoopAngle (i16), cornerLoopLength (float), layer
// (u8), cut number (i16), n (i16, closing point included), reserved (u32), partnerId (u32),
// speed (i16), heat (float), startWait, endWait (i16); then n contour points of 14 bytes (x, y,
// flags, link); the kerf and the projected path (count, then points of 14 bytes whose link is the
// 0-based contour index, -1 for none; both empty when OF_CHANGED is set); a 16-bit 0; the name
// (length, then a counted string when not 0); lead-in and lead-out (count, points of 10 bytes).
// Older versions leave fields out; Load reads them by the stream's file version.
#pragma once

#include <cstdint>

#include "document/element.h"

class CutElement : public Element {
public:
    CutElement();
    // One point, on the given layer (0 becomes 1), which is registered.
    CutElement(float x, float y, uint8_t layer);
    ~CutElement() override;

    void Move(float dx, float dy) override;
    void Scale(float x0, float y0, float sx, float sy) override;
    void Rotate(float x0, float y0, double sin, double cos) override;
    void MirrorY(float a, float b) override;
    void MirrorXKeepDirection(float a, float b) override;
    CutObject *Duplicate(float dx, float dy, const DuplicateOptions &options) override;
    void Load(j8ifstream &stream, int16_t mode) override;
    void Save(j8ofstream &stream, int16_t mode) override;
    void Reset() override;
    int Reverse() override;

    // The partner contour in the drawing; null when unpaired or gone.
    CutElement *Partner() const;
    // The partner's point that corresponds to a point of this contour by synchronisation
    // points; null when there is none.
    gpoint *PartnerSyncPoint(const gpoint *point);
    // A new name (copied), or none for null or empty.
    void SetName(const char *text);
    bool IsBSide() const { return (flags & OF_B_SIDE) != 0; }

    uint32_t partnerId = 0; // 0 = unpaired
    P_LIST projectedPath;   // each point links to the contour point it derives from
    P_LIST leadIn;
    P_LIST leadOut;
    float heat = 0;
    int16_t speed = 0;           // 0 = not set
    int16_t startWait = 0;       // 1/100 s
    int16_t endWait = 0;         // 1/100 s
    int16_t cornerLoopAngle = 0; // degrees
    float cornerLoopLength = 0;  // mm
    char *name = nullptr;        // owned

protected:
    void RemapLinks(const std::vector<gpoint *> &before) override;
};

// Keeps the input devices serviced while many elements are made (an import, a large load): every
// reset of an element calls it. Installed by the program; null does nothing.
extern void (*serviceInputDevices)();

// A cut element with the plain constructor.
CutElement *NewCutElement();
// The same on the layer selected in the layer bar; the caller registers the layer.
CutElement *NewCutElementOnCurrentLayer();

// Storage limits of the record's count fields.
constexpr int kMaxStoredPoints = 32767;
constexpr int kMaxStoredName = 254;
// True when the element's paths and name fit their count fields.
bool CutElementStorable(const CutElement &element);
