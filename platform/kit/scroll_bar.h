// UIW_SCROLL_BAR: a vertical or horizontal scroll bar over six values (UI_SCROLL_INFORMATION).
// The arrows step by delta, the trough by page (showing when page is 0), the thumb is dragged.
// A change is reported to the bar's parent as KIT_EVENT_VSCROLL or KIT_EVENT_HSCROLL with the
// bar as data; -302 and -303 with a UI_SCROLL_INFORMATION as data set the values.
//
// Support-object form (class flag SBF_SUPPORT, with SBF_VERTICAL or SBF_HORIZONTAL): the bar is
// one of its window's support objects and takes a strip of what the support objects before it
// left: a vertical bar the right edge, a horizontal one the bottom edge, as wide as its stored
// region is thick. The window's inside, and so the place of its children, lies beside it.
#pragma once

#include "platform/kit/control.h"

struct UI_SCROLL_INFORMATION {
    double minimum = 0;
    double maximum = 0;
    double current = 0; // kept between minimum and maximum
    double showing = 0; // the visible extent
    double delta = 1;   // an arrow's step
    double page = 0;    // a step in the trough; 0: showing
};

constexpr EVENT_TYPE KIT_EVENT_VSCROLL = -300;
constexpr EVENT_TYPE KIT_EVENT_HSCROLL = -301;
constexpr uint16_t SBF_VERTICAL = 0x0001;
constexpr uint16_t SBF_HORIZONTAL = 0x0002;
constexpr uint16_t SBF_SUPPORT = 0x0004;
// A vertical bar whose values grow upward (a drawing's y): the thumb is at the top at the
// maximum, and the upper arrow and the trough above the thumb raise the value.
constexpr uint16_t SBF_UPWARD = 0x0008;

class UIW_SCROLL_BAR : public UI_WINDOW_OBJECT {
public:
    UIW_SCROLL_BAR(int left, int top, int width, int height, uint16_t scrollFlags);
    UIW_SCROLL_BAR(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                   const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    bool IsSupport() const override { return (userFlags & SBF_SUPPORT) != 0; }
    UI_REGION SupportRegion(UI_REGION &remaining) const override;
    void ComputeRegion() override;

    bool Vertical() const;
    // Sets the values (current kept in its range) and repaints; reports when report is set and
    // the current value changed.
    void Set(const UI_SCROLL_INFORMATION &values, bool report);
    // The thumb's region on the screen.
    UI_REGION Thumb() const;

    UI_SCROLL_INFORMATION info;
    int dragOffset = -1; // pixels from the thumb's start to the pointer while dragging

private:
    void Init();
    int Arrow() const; // the side of an arrow button, pixels
    bool Upward() const { return Vertical() && (userFlags & SBF_UPWARD); }
};
