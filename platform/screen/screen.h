// The screen backends behind one interface: they show the graphics library's surface with the
// mouse pointer as an overlay, and deliver the keyboard and the mouse in the terms of a PC: keys
// as BIOS codes (scan << 8 | character, 0xE0 as the character of grey keys), the BIOS shift
// flags, and a mouse driver's state (position and buttons).
//
// The kit's devices read from the current screen; the event manager calls Pump before it polls
// them and Wait when it has nothing to hand out.
#pragma once

#include "platform/screen/clock.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// BIOS shift flags (the byte at 0040:0017).
constexpr uint8_t SHIFT_RIGHT = 0x01;
constexpr uint8_t SHIFT_LEFT = 0x02;
constexpr uint8_t SHIFT_CTRL = 0x04;
constexpr uint8_t SHIFT_ALT = 0x08;
constexpr uint8_t SHIFT_SCROLL_LOCK = 0x10;
constexpr uint8_t SHIFT_NUM_LOCK = 0x20;
constexpr uint8_t SHIFT_CAPS_LOCK = 0x40;
constexpr uint8_t SHIFT_INSERT = 0x80;

// Mouse-driver button bits.
constexpr uint8_t MOUSE_LEFT = 0x01;
constexpr uint8_t MOUSE_RIGHT = 0x02;
constexpr uint8_t MOUSE_MIDDLE = 0x04;

// The pointer overlay: colour indices, 0xFF transparent.
struct PointerImage {
    int16_t hotX = 0;
    int16_t hotY = 0;
    int16_t width = 0;
    int16_t height = 0;
    std::vector<uint8_t> pixels;
};
constexpr uint8_t POINTER_TRANSPARENT = 0xFF;
// The plain arrow every screen starts with.
PointerImage DefaultPointerImage();

class Screen {
public:
    virtual ~Screen() = default;
    virtual const char *Name() const = 0;

    // Shows what changed on the surface and the pointer overlay.
    virtual void Flush() = 0;
    // Takes in what the outside world has delivered (window events, the next script step).
    virtual void Pump() = 0;
    // Waits until input may be there or the clock reaches untilMs (-1: no limit). Returns false
    // when no input can ever come any more.
    virtual bool Wait(int64_t untilMs) = 0;
    // Whether input can still come at all (a scripted screen whose script has ended: no).
    virtual bool InputMayCome() const { return true; }
    virtual Clock &TheClock() = 0;
    // The PC speaker.
    virtual void Beep(int frequencyHz, int durationMs) = 0;

    // Keyboard: the next BIOS key code, if any, and the shift flags.
    bool ReadKey(uint16_t &code);
    // The next key code without taking it.
    bool PeekKey(uint16_t &code) const;
    uint8_t ShiftFlags() const { return shiftFlags; }

    // Mouse driver: whether one answers its reset, its state, moving the pointer, and the ranges
    // it is kept in. Every backend has one; tests take it away to see the program without.
    bool MouseDriverPresent() const { return mouseDriver; }
    void SetMouseDriverPresent(bool present) { mouseDriver = present; }
    // The live state. A loop that follows it has seen the present, so the changes queued until
    // then are dropped.
    void MouseState(int16_t &x, int16_t &y, uint8_t &buttons) const;
    // Every press and release is queued in order with the position it happened at, so that a
    // press and its release arriving between two polls (a tap) are both seen. Takes the oldest
    // queued change; false, with the live state, when none is queued.
    bool TakeMouseChange(int16_t &x, int16_t &y, uint8_t &buttons);
    void SetMousePosition(int16_t x, int16_t y);
    void SetMouseRange(int16_t left, int16_t top, int16_t right, int16_t bottom);
    // The wheel's notches since the last call (positive away from the user) and the count reset.
    int TakeWheel();

    // Pointer overlay, drawn by the backend on top of the surface and never into it.
    void SetPointerImage(const PointerImage &image) { pointer = image; }
    const PointerImage &Pointer() const { return pointer; }
    void SetPointerPosition(int16_t x, int16_t y);
    void ShowPointer(bool visible) { pointerVisible = visible; }
    bool PointerVisible() const { return pointerVisible; }
    int16_t PointerX() const { return pointerX; }
    int16_t PointerY() const { return pointerY; }

protected:
    void QueueKey(uint16_t code);
    void SetShiftFlags(uint8_t flags) { shiftFlags = flags; }
    void SetMouse(int16_t x, int16_t y, uint8_t buttons);
    void AddWheel(int notches) { wheel += notches; }

private:
    struct MouseChange {
        int16_t x, y;
        uint8_t buttons;
    };
    std::vector<uint16_t> keys;
    mutable std::deque<MouseChange> mouseChanges;
    uint8_t shiftFlags = 0;
    int16_t mouseX = 0, mouseY = 0;
    uint8_t mouseButtons = 0;
    int wheel = 0;
    bool mouseDriver = true;
    int16_t rangeLeft = 0, rangeTop = 0, rangeRight = 32767, rangeBottom = 32767;
    PointerImage pointer = DefaultPointerImage();
    bool pointerVisible = false;
    int16_t pointerX = 0, pointerY = 0;
};

// The screen the kit works with (not owned); null when none is open.
Screen *CurrentScreen();
void SetCurrentScreen(Screen *screen);

// Opens the screen the environment asks for: J8CUT_SCREEN = "sdl" or "headless" (default: sdl
// when a display is there and SDL was built in, else headless), J8CUT_SCRIPT = the input script
// of the headless screen. Null with a message in error when it cannot be opened.
std::unique_ptr<Screen> OpenScreenFromEnvironment(std::string *error);
