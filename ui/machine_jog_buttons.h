// The two bitmap buttons that drive the machine by hand in the jog, reference and zero-point
// windows: DirButton moves the wire in eight directions on tower A, tower B or both (the
// RUN_TOWER_A and RUN_TOWER_B bits of the run state), ROTBUTTON turns the rotary table.
//
// Each runs a modal loop of its own while it is in use (Press): it polls the kit's queue without
// waiting, takes the mouse and the keys (read through the motion keyboard handler, which also
// stops a running move on Esc), moves the machine, keeps the position display current and
// returns when the operator leaves. Whatever ends the loop, motion is ended and the stop bits
// are cleared; a stop by Esc or a failed move also switches the heat off.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kit/window_object.h"

constexpr int16_t ID_ROTBUTTON = 3521;
constexpr uint16_t kRotButtonNumber = 385;

// Events the buttons send to the window that holds them.
constexpr EVENT_TYPE EV_REFRESH_FIELDS = 20018;    // show the machine position in the fields
constexpr EVENT_TYPE EV_CHANGE_JOG_BUTTON = 20028; // make the other jog button current

// Pointer images of the mouse device.
constexpr EVENT_TYPE IMAGE_POINTER_NORMAL = -1200;
constexpr EVENT_TYPE IMAGE_POINTER_BUSY = -1202;
constexpr EVENT_TYPE IMAGE_POINTER_JOG = -1221;

// A picture of "~UI_BITMAP": a colour byte per pixel (255 transparent).
struct JogBitmap {
    int16_t width = 0;
    int16_t height = 0;
    std::vector<uint8_t> pixels;
    bool Empty() const { return pixels.empty(); }
    uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
// Reads the bitmap of that name from the kit's resource storage; false (and an empty bitmap)
// when it is missing or damaged.
bool LoadJogBitmap(const char *name, JogBitmap &bitmap);

// One direction region of the "direction" bitmap (right and bottom exclusive).
struct DirRegion {
    int16_t left, top, right, bottom;
    int8_t dx, dy; // 2, 2: leaves the jog loop
};
extern const DirRegion kDirRegions[9];
// The region (1 to 9) under a point relative to the bitmap's top-left corner, 0 for none.
int DirRegionAt(int x, int y);

class HW;

// The whole-axis move of a held jog: the smallest distance any moving axis can go in its
// direction (to its travel limit, or to 0; the whole travel while referencing). 0 when nothing
// moves.
int32_t TravelLimitDistance(const HW &hw, const int directions[4]);

class JogButtonBase : public UI_WINDOW_OBJECT {
public:
    JogButtonBase(int left, int top, int width, int height, uint16_t flags)
        : UI_WINDOW_OBJECT(left, top, width, height, flags) {}
    ~JogButtonBase() override;

    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    JogBitmap bitmap;
    int16_t highlight = 0;  // region 1 to 9, or the turning direction -1/+1; 0 none
    int16_t pressState = 0; // 0 idle, 2 just pressed, 1 pressed

protected:
    // The bitmap's colours for the present state, before the highlight is drawn in.
    virtual void StateColours(JogBitmap &shown) const;
    virtual void Highlight(JogBitmap &shown) const = 0;
    void Redraw();
    // To the window that holds the button.
    void TellParent(EVENT_TYPE type);
    // Common start and end of the loops.
    void BeginLoop();
    void EndLoop();
    // The body of the loops: polls the queue while the machine may move, hands a press on the
    // button to PointerPhase and a key to Key, and ends on either's false, on a press elsewhere
    // (put back to act once the loop has ended), or when the machine stops.
    void PollLoop(HW &hw);
    // One mouse press inside the button, until it is released; false ends the loop.
    virtual bool PointerPhase(const UI_EVENT &press) = 0;
    // One jog key; false ends the loop.
    virtual bool Key(uint8_t scan) = 0;
    // After a move: the stop and failure report, and the keyboard handler back in place.
    // Returns false when the loop must end.
    bool AfterMove();
    int BitmapLeft() const { return region.left + 2; }
    int BitmapTop() const { return region.top + 1; }
};

class DirButton : public JogButtonBase {
public:
    DirButton();
    ~DirButton() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;
    void ComputeRegion() override;

    // The XY jog loop.
    void Press();

protected:
    void StateColours(JogBitmap &shown) const override;
    void Highlight(JogBitmap &shown) const override;

private:
    bool PointerPhase(const UI_EVENT &press) override;
    bool Key(uint8_t scan) override;
    void Jog(int dx, int dy, int kind, uint16_t speed);
    uint16_t speed = 0;
};

class ROTBUTTON : public JogButtonBase {
public:
    ROTBUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
              const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;

    // The rotary jog loop.
    void Press();

protected:
    void Highlight(JogBitmap &shown) const override;

private:
    bool PointerPhase(const UI_EVENT &press) override;
    bool Key(uint8_t scan) override;
};

// Kinds of jog a direction makes.
enum : int {
    JOG_VALUE = 0, // handValue millimetres
    JOG_STEP = 1,  // one step per moving axis
    JOG_LIMIT = 2, // to the travel limit, until released
};
