// The pointer-position and free-memory fields of the status bar.
#include "ui/status_fields.h"

#include "machine/shared_data.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/screen/screen.h"
#include "ui/mouse_device.h"
#include "ui/program_options.h"
#include "ui/status_line.h"

#include <pthread.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr char canaryText[] = "KAVRO";
constexpr size_t canaryLength = 5;
// Holds zeros until the first MOUSESTB writes the text, so StackCanaryGone answers true before
// that unless UseThreadStackLimit has succeeded.
char stackGuard[canaryLength + 1] = {};

constexpr int16_t fieldFont = 5;
constexpr int32_t blinkInterval = 40;   // hundredths of a second between alarm blinks
constexpr int32_t memoryInterval = 100; // hundredths of a second between memory figures
constexpr int32_t lowMemoryKb = 500;
constexpr uint16_t alarmColour = 12;
constexpr uint16_t simulationColour = 10;

// Shared by every MOUSESTB, as the module's statics: built at first use.
ZIL_TIME &LastBlink() {
    static ZIL_TIME t;
    return t;
}
// The last position shown. It starts at -1, outside the screen, so that the first poll counts as a
// movement.
int16_t lastPointerX = -1, lastPointerY = -1;
uint16_t alarmToggle = 0;

bool OnScreen(const UI_WINDOW_OBJECT *o) {
    return o->screenID != ID_NONE && !(o->woFlags & WOF_NOT_PAINTED);
}

UI_EVENT_MANAGER *Events() {
    // The window objects' shared pointer may still be null when a field is made; the kit's global
    // one then serves.
    return UI_WINDOW_OBJECT::eventManager ? UI_WINDOW_OBJECT::eventManager : kitEventManager;
}

// The field's one-pixel outline, in its palette.
void Outline(UI_WINDOW_OBJECT *o) {
    o->display->Rectangle(o->screenID, o->region, o->MapPalette(PM_ANY), 1, false);
}

// The area within the outline: a field from 10 to 50 gives 11 to 49. Filling this much leaves the
// outline standing.
UI_REGION Inside(const UI_REGION &r) {
    return UI_REGION{int16_t(r.left + 1), int16_t(r.top + 1), int16_t(r.right - 1),
                     int16_t(r.bottom - 1)};
}

// The text on a filled interior: colour fill for the warnings, the palette's background
// otherwise.
void FilledText(UI_WINDOW_OBJECT *o, const char *t, uint16_t fill, int dy) {
    const UI_PALETTE *palette = o->MapPalette(PM_ANY);
    UI_REGION inner = Inside(o->region);
    KitFill(o, inner, fill);
    // The text keeps the palette's foreground on every fill, and inner is handed along so that a
    // long text does not run over the outline.
    UI_PALETTE p = KitColours(palette->colorForeground, fill);
    o->display->Text(o->screenID, o->region.left + 3, o->region.top + dy, t, &p, -1, false, false,
                     &inner, o->font);
}

} // namespace

char *stackCanary = stackGuard;

bool UseThreadStackLimit() {
    pthread_attr_t attributes;
    // Yields the lowest address and the size of the calling thread's stack, which grows down
    // towards that address. The attributes are destroyed before the results are judged, so every
    // path below has released them.
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return false;
    void *lowest = nullptr;
    size_t size = 0;
    int got = pthread_attr_getstack(&attributes, &lowest, &size);
    pthread_attr_destroy(&attributes);
    // The stack must be larger than twice the margin: with 64 KB of margin, one of 128 KB or less
    // is refused and the canary stays where it was.
    if (got != 0 || !lowest || size <= 2 * STACK_CANARY_MARGIN) return false;
    // The main thread's stack grows to its resource limit; without one it has no end to watch.
    struct rlimit limit;
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY) return false;
    char *canary = static_cast<char *>(lowest) + STACK_CANARY_MARGIN;
    // The canary must lie below the stack in use now.
    char here;
    // The address of a local variable shows how deep the stack is now. A canary at or above it
    // would overwrite frames still in use.
    if (canary + canaryLength >= &here) return false;
    stackCanary = canary;
    // Written anew at the new place, so the order of this call and the making of a MOUSESTB does
    // not matter: its Init writes the text to wherever the pointer then points.
    std::memcpy(stackCanary, canaryText, canaryLength + 1);
    return true;
}

bool StackCanaryGone() {
    // Compares the five letters; the terminator behind them does not count.
    return std::memcmp(stackCanary, canaryText, canaryLength) != 0;
}
int64_t FreeMemory() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    int64_t kb;
    std::string unit;
    // Reads name, number and unit in turn, as in "MemAvailable: 8000000 kB". The loop ends at the
    // first entry that does not fit this pattern.
    while (in >> key >> kb >> unit)
        if (key == "MemAvailable:") return kb * 1024;
    // Without a figure the memory counts as unlimited, so that no low-memory warning appears for
    // want of an answer.
    return INT64_MAX;
}

bool (*statusPointerPosition)(int16_t x, int16_t y, float &mmX, float &mmY) = nullptr;
int64_t (*MEMSTB::freeMemory)() = FreeMemory;

EVENT_TYPE StatusFieldEvent(UI_DEVICE *device, UI_WINDOW_OBJECT *object, const UI_EVENT &event) {
    // Handled here and kept from the window part. Poll of both fields looks at this state and does
    // nothing while it is off.
    if (event.type == EV_DEVICE_ON || event.type == EV_DEVICE_OFF) {
        device->state = event.type;
        return event.type;
    }
    EVENT_TYPE ccode = object->MapEvent(event);
    if (ccode == KIT_EVENT_RIGHT_DOWN) {
        if (statusHelpRequest) statusHelpRequest(object, object->helpContext);
        return ccode;
    }
    // The qualified name is needed: a plain Event call would reach the field's override, which
    // calls this function again without end.
    return object->UI_WINDOW_OBJECT::Event(event);
}

// MOUSESTB.

MOUSESTB::MOUSESTB(int left, int top, int width, int height)
    : UI_DEVICE(E_STATUS_FIELD, EV_DEVICE_ON), UI_WINDOW_OBJECT(left, top, width, height) {
    Init();
}

MOUSESTB::MOUSESTB(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                   const ObjectTableEntry *, const UserFunctionEntry *userTable)
    : UI_DEVICE(E_STATUS_FIELD, EV_DEVICE_ON), UI_WINDOW_OBJECT(0, 0, 0, 0) {
    // Loading comes first, so that the identifiers and the font set by Init replace what was
    // loaded.
    KitLoadControl(this, object, userTable);
    Init();
}

void MOUSESTB::Init() {
    device = this;
    searchID = windowID[0] = ID_MOUSESTB;
    windowID[1] = ID_WINDOW_OBJECT;
    font = fieldFont;
    woStatus |= WOS_DISPLAY_OBJECT;
    text.clear();
    std::memcpy(stackCanary, canaryText, canaryLength + 1);
    LastBlink(); // the blink clock starts with the first field
    // From here on the event manager knows the field as a device, so this stays the last step,
    // after the members are set.
    if (UI_EVENT_MANAGER *events = Events()) events->Add(this);
}

EVENT_TYPE MOUSESTB::Event(const UI_EVENT &event) {
    return StatusFieldEvent(this, this, event);
}

void MOUSESTB::Poll() {
    Screen *screen = CurrentScreen();
    // A hidden or switched-off field checks neither the pointer nor the stack canary.
    if (state != EV_DEVICE_ON || !OnScreen(this) || !mouseDevice) return;
    // Comes before the position: once the canary is gone, each poll ends in this branch and no
    // position is shown any more.
    if (StackCanaryGone()) {
        // The stack ran into its limit: nothing can be trusted any more, so the field only
        // asks the operator, loudly, to leave the program.
        ZIL_TIME now;
        // Polls arrive far more often than the text should change, so at most one change is made
        // per 40 hundredths of a second. The toggle starts at 0, which puts " STACK ERROR " first.
        if (now - LastBlink() > blinkInterval) {
            LastBlink() = now;
            if (screen) {
                screen->Beep(1000, 100);
                screen->Beep(3000, 100);
                screen->Beep(1000, 100);
            }
            // Stays set for the rest of the field's life, so that later redraws in DrawItem show
            // the warning too.
            alarm = true;
            text = alarmToggle ? " EXIT PROGRAMM ! " : " STACK ERROR ";
            alarmToggle ^= 1;
            // Painted directly instead of waiting for a redisplay.
            if (display) DrawAlarm();
        }
        return;
    }
    const int16_t x = mouseDevice->x, y = mouseDevice->y;
    // A resting pointer causes no redraw, which matters because this runs with every poll.
    if (x == lastPointerX && y == lastPointerY) return;
    lastPointerX = x;
    lastPointerY = y;
    float mmX, mmY;
    if (statusPointerPosition && statusPointerPosition(x, y, mmX, mmY)) {
        char buffer[32];
        // Nine places with three decimals keep the columns steady: 12.5 and -3.25 give "
        // 12.500,    -3.250". Longer figures are cut to the buffer.
        std::snprintf(buffer, sizeof buffer, " % 9.3f, % 9.3f", double(mmX), double(mmY));
        text = buffer;
    } else {
        text.clear();
    }
    KitRedisplay(this);
}

// Needs a display; both callers test for it first.
void MOUSESTB::DrawAlarm() {
    display->BeginPaint(screenID, region);
    Outline(this);
    FilledText(this, text.c_str(), alarmColour, 2);
    display->EndPaint();
}

EVENT_TYPE MOUSESTB::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    // Cleared before the early return, so that a field that cannot be drawn does not stay marked
    // for redrawing.
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || !OnScreen(this)) return ccode;
    if (alarm) {
        DrawAlarm();
        return ccode;
    }
    display->BeginPaint(screenID, region);
    Outline(this);
    FilledText(this, text.c_str(), MapPalette(PM_ANY)->colorBackground, 1);
    display->EndPaint();
    return ccode;
}

// MEMSTB.

MEMSTB::MEMSTB(int left, int top, int width, int height)
    : UI_DEVICE(E_STATUS_FIELD, EV_DEVICE_ON), UI_WINDOW_OBJECT(left, top, width, height) {
    Init();
}

MEMSTB::MEMSTB(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object, const ObjectTableEntry *,
               const UserFunctionEntry *userTable)
    : UI_DEVICE(E_STATUS_FIELD, EV_DEVICE_ON), UI_WINDOW_OBJECT(0, 0, 0, 0) {
    KitLoadControl(this, object, userTable);
    Init();
}

void MEMSTB::Init() {
    device = this;
    searchID = windowID[0] = ID_MEMSTB;
    windowID[1] = ID_WINDOW_OBJECT;
    font = fieldFont;
    woStatus |= WOS_DISPLAY_OBJECT;
    text.clear();
    // The first figure, without the swap file's share; shown with the first new figure.
    freeKb = int32_t(freeMemory() >> 10);
    // The interval starts now, so the first text appears about a second later; until then the
    // field is empty.
    lastUpdate.Import();
    if (UI_EVENT_MANAGER *events = Events()) events->Add(this);
}

EVENT_TYPE MEMSTB::Event(const UI_EVENT &event) {
    return StatusFieldEvent(this, this, event);
}

void MEMSTB::Poll() {
    if (state != EV_DEVICE_ON || !OnScreen(this)) return;
    ZIL_TIME now;
    if (now - lastUpdate > memoryInterval) Update();
}

void MEMSTB::Update() {
    // Taken here and not in Poll, so that a figure asked for through Information restarts the
    // interval as well.
    lastUpdate.Import();
    int64_t free = freeMemory();
    if (free < 0) free = 0;
    if (swapFileSize > 0) {
        // The extender counts the swap file as memory; a 32nd of it is what it really costs.
        const int64_t share = swapFileSize / 32;
        // With a swap file of 64 MB, 2 MB are taken off: 10 MB free become 8 MB. The comparison
        // keeps the result from going below zero.
        free = share < free ? free - share : 0;
    }
    int64_t kb = free >> 10;
    // Limits the figure to what freeKb holds; the INT64_MAX of an unknown amount ends here as
    // INT32_MAX.
    freeKb = kb > INT32_MAX ? INT32_MAX : int32_t(kb);
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%5ld KB", long(freeKb));
    text = buffer;
    // Flipping with each figure makes DrawItem alternate between the number and the simulation
    // mark.
    simulationToggle ^= 1;
    KitRedisplay(this);
}

void *MEMSTB::Information(int16_t request, void *data, int16_t objectID) {
    if (request == MEMSTB_REDISPLAY) {
        Update();
        return data;
    }
    return UI_WINDOW_OBJECT::Information(request, data, objectID);
}

EVENT_TYPE MEMSTB::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || !OnScreen(this)) return ccode;
    display->BeginPaint(screenID, region);
    Outline(this);
    // The simulation mark goes first and hides a low-memory warning for its turn. Otherwise 500 KB
    // is still normal and 499 KB gets the warning colour. An empty text, as before the first
    // update, is not coloured.
    if (simulationToggle && RunStateHas(RUN_SIMULATION))
        FilledText(this, "  SIMUL", simulationColour, 2);
    else if (freeKb >= lowMemoryKb || text.empty())
        FilledText(this, text.c_str(), MapPalette(PM_ANY)->colorBackground, 1);
    else
        FilledText(this, text.c_str(), alarmColour, 1);
    display->EndPaint();
    return ccode;
}
