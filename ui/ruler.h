// UIW_RULER: the measuring ruler along the top (horizontal) or the left side (vertical) of the
// drawing view, with ticks and numbered labels in drawing units, a mark that follows the mouse
// pointer and, on a horizontal ruler, an optional corner box with the grid picture "gitter".
//
// The ruler is a device of the event manager (so that it is polled and follows the pointer) and
// a window. The drawing window owns a horizontal and a vertical ruler, tells them its zoom and
// its scroll position through the requests below, and switches their polling on and off
// (EV_DEVICE_ON and EV_DEVICE_OFF sent to the ruler's device type).
//
// Value mapping, with s = scale, L and T the scale area's left and top, o = origin: the value at
// screen x of a horizontal ruler is (x - L) / s - o, mirrored -((x - L) / s + o); the value at
// screen y of a vertical ruler is -((y - T) / s + o), mirrored (y - T) / s - o. Drawing y grows
// upward and screen y downward, which is why the plain vertical ruler counts down the screen.
//
// Zoom: a requested zoom (pixels per unit) is brought into 10..100 by a power of ten f, made an
// even whole number n, and n is lowered by 2 until it splits into 5..9 minor steps of ten or
// five, or 5..19 of two; the ruler then draws a minor tick every n / 10 (or 5, 2) pixels, a mid
// tick every 5 and a labelled major tick every 10 minor steps, at the nice scale c / f at or
// below the request. The major ticks lie at phase + k * major, with phase kept within half a
// major step of 0.
//
// Stored record: the kit's common window-object part, the ruler flags as the class flag word
// (classFlags) and the double-click command as the property "command".
#pragma once

#include "platform/kit/device.h"
#include "platform/kit/time.h"
#include "platform/kit/window.h"

#include <cstdint>
#include <vector>

constexpr int16_t ID_RULER = 1100;

// Ruler flags.
constexpr uint16_t RULER_CORNER = 0x0001; // the corner box with the picture "gitter"
constexpr uint16_t RULER_VERTICAL = 0x0002;
constexpr uint16_t RULER_HORIZONTAL = 0x0004;
constexpr uint16_t RULER_MIRRORED = 0x0020; // values run against the screen direction

// Window numbers of the two rulers (as the parent looks them up).
constexpr uint16_t NUMID_HZ_RULER = uint16_t(-13);
constexpr uint16_t NUMID_VT_RULER = uint16_t(-14);

class UIW_RULER : public UI_DEVICE, public UIW_WINDOW {
public:
    // Requests (Information; data: float *). They live in the class, so that a window that
    // names some of them on its own side can include this header beside its own.
    static constexpr int16_t RULER_SET_ZOOM_ONLY = -322;
    static constexpr int16_t RULER_SET_ZOOM = -323;
    static constexpr int16_t RULER_SET_ORIGIN = -324;
    static constexpr int16_t RULER_SET_MARK = -325;
    static constexpr int16_t RULER_SHOW = -210;
    static constexpr int16_t RULER_HIDE = -211;
    static constexpr int16_t RULER_INITIALISE = 200;
    // Requests a ruler sends its parent when it is initialised (data: the ruler).
    static constexpr int16_t RULER_REGISTER_HORIZONTAL = -320;
    static constexpr int16_t RULER_REGISTER_VERTICAL = -321;

    UIW_RULER(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
              const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    ~UIW_RULER() override;
    UIW_RULER(const UIW_RULER &) = delete;
    UIW_RULER &operator=(const UIW_RULER &) = delete;

    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    EVENT_TYPE Event(const UI_EVENT &event) override;
    void Poll() override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void ComputeRegion() override;

    bool Horizontal() const { return rulerFlags & RULER_HORIZONTAL; }
    bool Vertical() const { return rulerFlags & RULER_VERTICAL; }
    bool Mirrored() const { return rulerFlags & RULER_MIRRORED; }
    // The value at a screen position along the ruler (x for a horizontal, y for a vertical one).
    double ValueAt(int position) const;
    // The screen position of the value 0.
    int ZeroPosition() const;

    uint16_t rulerFlags = 0;
    EVENT_TYPE command = 0;
    UIW_RULER *partner = nullptr;            // gets the tick parameters whenever the zoom changes
    UI_REGION scaleArea{};                   // the part with ticks and labels, pixels
    int16_t mark = 0;                        // screen position of the pointer mark drawn; 0 = none
    float origin = 0.0f;                     // scroll offset, drawing units
    int16_t minor = 4, mid = 20, major = 40; // pixels between ticks
    int16_t decimals = 0;                    // digits after the point in the labels
    float scale = 1.0f;                      // pixels per drawing unit
    std::vector<uint8_t> picture;            // corner picture, a colour per pixel
    int16_t pictureWidth = 0, pictureHeight = 0;
    int16_t visible = 1;
    int16_t phase = 0;

    // How many rulers exist; each takes the device type 75 + the count before it.
    static int rulerCount;

private:
    void Initialise();
    void SetZoom(float zoom);
    void ComputePhase();
    void CopyToPartner();
    void RepaintScale();
    void XorMark(int position);
    void PaintHorizontal(int from, int to);
    void PaintVertical(int from, int to);

    ZIL_STORAGE *defaultStorage = nullptr;
    UI_WINDOW_OBJECT *registeredWith = nullptr;
    ZIL_TIME pressTime;
    bool pressed = false; // a press time is stored
};
