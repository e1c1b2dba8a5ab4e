// Gruppe: a drawing object that holds other objects (elements and groups), and the finishing of
// an import, which scales the imported contours, joins those that meet end to end, orders them
// by proximity and cleans and classifies every element.
//
// Group record: box (4 floats), id (u32), child count (i16), then per child its kind (i16) and
// its own record. Records carry no length, so a child of unknown kind cannot be skipped: it
// makes the stream fail. Nesting is limited so that a crafted file cannot exhaust the stack.
#pragma once

#include <cstdint>

#include "document/cut_object.h"

class Gruppe : public CutObject, public UI_LIST {
public:
    Gruppe();
    ~Gruppe() override;

    CutObject *First() const { return static_cast<CutObject *>(UI_LIST::First()); }
    CutObject *Last() const { return static_cast<CutObject *>(UI_LIST::Last()); }

    // Appends a child, numbering an element without cut number.
    void Add(CutObject *object);

    void RecalcBox() override;
    void IncludeBox(CutObject *object) override;
    void Move(float dx, float dy) override;
    void Scale(float x0, float y0, float sx, float sy) override;
    void Rotate(float x0, float y0, double sin, double cos) override;
    void MirrorY(float a, float b) override;
    void MirrorX(float a, float b) override;
    void MirrorXKeepDirection(float a, float b) override;
    CutObject *Duplicate(float dx, float dy, const DuplicateOptions &options) override;
    void Load(j8ifstream &stream, int16_t mode) override;
    void Save(j8ofstream &stream, int16_t mode) override;
    Element *FirstElement() override;
    CutObject *FindById(uint32_t id) override;
    CutObject *RemoveChild(CutObject *object) override;

    // Scales, joins and orders the contours an import filed into this group, then cleans,
    // classifies and orients every element.
    void FinishImport();
    // Joins open contours whose ends lie within the join distance and closes those whose own
    // ends meet.
    void JoinContours();
    // Puts the element nearest to the position first among from and those after it; the next
    // child to order, or null.
    Element *OrderByNearest(Element *from, float &x, float &y);

    int16_t reserved = 0;

private:
    Element *JoinAtStart(Element *e, double t);
    Element *JoinAtEnd(Element *e, double t);
    // Takes joined, whose points e now holds, out of the group and deletes it; returns e.
    Element *Absorb(Element *e, Element *joined);
    bool LoadChildren(j8ifstream &stream, int16_t mode, int depth);
    friend CutObject *LoadObjectRecord(j8ifstream &, int16_t, int16_t, int);
};

// Groups nested deeper than this are refused as damaged.
constexpr int kMaxGroupDepth = 100;

// Makes and loads one object of the given kind; null (and the stream failed) for an unknown
// kind or a nesting that is too deep.
CutObject *LoadObjectRecord(j8ifstream &stream, int16_t kind, int16_t mode, int depth = 0);

// Moves both end points a and b onto the intersection of the lines (a, a2) and (b, b2) when
// that lies within sqrt(t) of both.
void MeetEndSegments(gpoint *a, const gpoint *a2, gpoint *b, const gpoint *b2, double t);
