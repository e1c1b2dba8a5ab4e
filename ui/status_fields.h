// The two status fields beside the status-help line, both polled devices and window objects:
// MOUSESTB shows the pointer's position (as the mouse device last read it) in drawing
// coordinates, while there is a mouse device, and turns into a blinking alarm once the stack
// canary is gone; MEMSTB shows the free memory in KB, turns into a warning below
// 500 KB and alternates with a simulation mark while the machine is simulated.
//
// Both attach themselves to the kit's event manager when they are made and detach when they are
// deleted; the window that holds them must therefore go before the event manager does.
#pragma once

#include "platform/kit/device.h"
#include "platform/kit/time.h"
#include "platform/kit/window_object.h"

#include <cstdint>

class ZIL_STORAGE;
class ZIL_STORAGE_OBJECT;
struct ObjectTableEntry;
struct UserFunctionEntry;

constexpr int16_t ID_MOUSESTB = 3509;
constexpr int16_t ID_MEMSTB = 3510;
constexpr DEVICE_TYPE E_STATUS_FIELD = 58;
// MEMSTB's request: recompute the figure now and restart the interval.
constexpr int16_t MEMSTB_REDISPLAY = 10;

// The lowest address the stack may reach, where MOUSESTB writes "KAVRO" and a terminator. Until
// UseThreadStackLimit finds the real limit it points at a guard area of its own, which code that
// finds the stack exhausted may overwrite to raise the alarm.
extern char *stackCanary;
// How far above the stack's real end the canary lies: the alarm comes while there is still room
// to show it and to leave the program.
constexpr size_t STACK_CANARY_MARGIN = 64 * 1024;
// Points stackCanary into the calling thread's own stack, STACK_CANARY_MARGIN above the lowest
// address it may grow to, so that a stack that runs that deep overwrites it. False (the canary
// stays where it was) when the limit cannot be found or the stack has no fixed limit.
bool UseThreadStackLimit();
// True once the canary no longer reads "KAVRO": the stack ran into its limit.
bool StackCanaryGone();

// Where MOUSESTB gets the position: true with the snapped position in millimetres when the pixel
// lies in the drawing window's drawing area. The program asks the drawing window (false while
// there is none); tests put their own answer here. Null: no position is shown.
extern bool (*statusPointerPosition)(int16_t x, int16_t y, float &mmX, float &mmY);

class MOUSESTB : public UI_DEVICE, public UI_WINDOW_OBJECT {
public:
    MOUSESTB(int left, int top, int width, int height);
    MOUSESTB(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
             const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    // Device codes -1001 and -1000 switch the polling on and off; right press opens help.
    EVENT_TYPE Event(const UI_EVENT &event) override;
    void Poll() override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    using UI_WINDOW_OBJECT::display;
    UI_DEVICE *device; // the device part of this object

private:
    void Init();
    void DrawAlarm();
    bool alarm = false;
};

// Free memory in bytes, as the system reports what it can still give.
int64_t FreeMemory();

class MEMSTB : public UI_DEVICE, public UI_WINDOW_OBJECT {
public:
    MEMSTB(int left, int top, int width, int height);
    MEMSTB(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
           const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    void Poll() override;
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    using UI_WINDOW_OBJECT::display;
    UI_DEVICE *device;
    int32_t freeKb = 0; // the last figure, KB
    ZIL_TIME lastUpdate;
    uint16_t simulationToggle = 0; // flips with every new figure

    // The free memory in bytes as the system reports it; tests put their own figure here.
    static int64_t (*freeMemory)();

private:
    void Init();
    void Update();
};

// Both fields' way of opening help on the right mouse button, and the request of the line.
EVENT_TYPE StatusFieldEvent(UI_DEVICE *device, UI_WINDOW_OBJECT *object, const UI_EVENT &event);
