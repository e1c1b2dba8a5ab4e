// UI_WINDOW_OBJECT: what every window, control and support object of the kit is. It carries the
// words the program tests (flags, advanced flags, status, the class's own flag word), its
// region, help context, font, number and name, the two callback names of the resource file with
// what they were bound to, and the search number under which the loader made it.
//
// Regions: relative is where the object sits inside its parent's client area (for a window on
// the screen: on the screen); region is the same on the screen, set when the object is laid out.
#pragma once

#include "platform/kit/event.h"
#include "platform/kit/event_map.h"
#include "platform/kit/list.h"
#include "platform/kit/palette.h"

#include <string>
#include <utility>
#include <vector>

class UI_WINDOW_OBJECT;
class UIW_WINDOW;
class UI_DISPLAY;
class UI_EVENT_MANAGER;
class UI_WINDOW_MANAGER;
class ZIL_STORAGE;
class ZIL_STORAGE_OBJECT;
struct ObjectTableEntry;
struct UserFunctionEntry;

// A callback bound by name: gets the object, the event and the code, returns the code.
using ZIL_USER_FUNCTION = EVENT_TYPE (*)(UI_WINDOW_OBJECT *object, UI_EVENT &event,
                                         EVENT_TYPE ccode);

// Window-object flags.
constexpr uint16_t WOF_BORDER = 0x0004;
constexpr uint16_t WOF_VIEW_ONLY = 0x0010;
constexpr uint16_t WOF_NON_SELECTABLE = 0x0400; // greyed
constexpr uint16_t WOF_NO_QUICK_HELP = 0x4000;
constexpr uint16_t WOF_NOT_PAINTED = 0x8000;
// Advanced flags.
constexpr uint16_t WOAF_NON_CURRENT = 0x0002;
constexpr uint16_t WOAF_TEMPORARY = 0x0004;
constexpr uint16_t WOAF_NO_DESTROY = 0x0010; // taken off the screen without being deleted
constexpr uint16_t WOAF_NO_SIZE = 0x0040;
// A modal window keeps the mouse away from every other window while it is in front, and the
// others cannot be brought in front of it. The kit defines this bit.
constexpr uint16_t WOAF_MODAL = 0x0100;
// A window inside another window that keeps a screen identifier of its own while it is there:
// what the window around it and its other children paint leaves it alone, as if it stood in
// front of them.
constexpr uint16_t WOAF_OWN_SCREEN = 0x2000;
constexpr uint16_t WOAF_CLOSE_REQUEST = 0x4000; // the close button sends -511
// Status.
constexpr uint16_t WOS_CURRENT = 0x0002;
constexpr uint16_t WOS_SELECTED = 0x0008;
constexpr uint16_t WOS_REDISPLAY = 0x0100; // due to be painted
constexpr uint16_t WOS_READ_ERROR = 0x0200;
constexpr uint16_t WOS_SAVE_UNDER = 0x0400;
// Edit mode: the window is being laid out by its designer, so presses pick objects instead of
// working them. The kit defines this bit.
constexpr uint16_t WOS_EDIT_MODE = 0x0800;
constexpr uint16_t WOS_DISPLAY_OBJECT = 0x1000; // a display-only object of the kit or program

// The hot key of an area whose children the window searches for a pressed hot key.
constexpr uint8_t HOT_KEY_SUB_WINDOW = 0xFF;

// The answer of an Event that did not handle the event.
constexpr EVENT_TYPE S_UNKNOWN = -1;

// Information requests.
constexpr int16_t I_GET_NUMBERID = 1;
constexpr int16_t I_GET_TEXT = 2;  // data: std::string* to fill
constexpr int16_t I_SET_TEXT = 3;  // data: const char*
constexpr int16_t I_GET_FLAGS = 4; // data: uint16_t* to fill
constexpr int16_t I_SET_FLAGS = 5; // data: const uint16_t*, ORed in
constexpr int16_t I_CLEAR_FLAGS = 6;
constexpr int16_t I_GET_STATUS = 7;
constexpr int16_t I_SET_STATUS = 8;
constexpr int16_t I_CLEAR_STATUS = 9;

// The class number of the kit's own window object class.
constexpr int16_t ID_WINDOW = 1007;

// Every stored object's default storage, kept while objects are read (set by UIW_WINDOW).
class UI_WINDOW_OBJECT : public UI_ELEMENT {
public:
    UI_WINDOW_OBJECT(int left = 0, int top = 0, int width = 0, int height = 0, uint16_t flags = 0,
                     uint16_t advancedFlags = 0);
    ~UI_WINDOW_OBJECT() override;

    UI_WINDOW_OBJECT *Next() const { return static_cast<UI_WINDOW_OBJECT *>(UI_ELEMENT::Next()); }
    UI_WINDOW_OBJECT *Previous() const {
        return static_cast<UI_WINDOW_OBJECT *>(UI_ELEMENT::Previous());
    }

    // Handles an event; S_UNKNOWN when it does not.
    virtual EVENT_TYPE Event(const UI_EVENT &event);
    virtual void *Information(int16_t request, void *data, int16_t objectID = 0);
    // Paints the object (ccode: the event that asked for it, usually KIT_EVENT_REDISPLAY).
    virtual EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode);
    // The logical event for a raw one, through the object's event map.
    virtual EVENT_TYPE MapEvent(const UI_EVENT &event);
    // The palette of a logical palette for the object's classes.
    virtual const UI_PALETTE *MapPalette(LOGICAL_PALETTE logical);
    // Moves or sizes the object to newRegion (screen pixels); windows take their children along.
    virtual void MoveOrSize(const UI_REGION &newRegion);
    // The event that repaints the object.
    virtual EVENT_TYPE RedisplayCode() const { return KIT_EVENT_REDISPLAY; }
    // Draws the object's text as a label at the top-left of region.
    virtual void DrawLabel(const UI_REGION &region, const UI_PALETTE *palette);
    // Support objects (border, title, window buttons, menu bar) sit in their window's support
    // list: each takes its part of what the ones before it left of the window (remaining), which
    // it shrinks, and answers its own region there. Ordinary objects take nothing.
    virtual bool IsSupport() const { return false; }
    virtual UI_REGION SupportRegion(UI_REGION &remaining) const { return UI_REGION{remaining}; }

    // Class numbers the object answers to, most special first (searchID is the first).
    bool IsA(int16_t classNumber) const;
    UIW_WINDOW *ParentWindow() const;
    UI_WINDOW_OBJECT *Root();
    // Lays the object out inside its parent's client area (or on the screen).
    virtual void ComputeRegion();
    // Puts relative in the middle of the display, its size kept; a window larger than the
    // display keeps its top left corner on it. Nothing happens without a display.
    void CentreOnDisplay();
    // Reads the stored body common to every class (after the class number): words, region,
    // texts, properties and the callback names, which are bound through userTable. The child
    // count is returned for the classes that hold children.
    bool LoadCommon(ZIL_STORAGE_OBJECT &object, const UserFunctionEntry *userTable,
                    uint16_t *childCount);
    const char *Property(const char *key) const;

    uint16_t woFlags = 0;
    uint16_t woAdvancedFlags = 0;
    uint16_t woStatus = 0;
    uint16_t userFlags = 0; // the flag word of the object's class
    uint16_t helpContext = 0;
    // The object's hot key (a lower-case letter), or HOT_KEY_SUB_WINDOW for an area whose
    // children are searched for a pressed hot key (tool bar, group, position-info area).
    uint8_t hotKey = 0;
    int16_t font = 0;
    uint16_t numberID = 0;
    std::string stringID; // the name
    std::string text;
    int16_t searchID = 0; // the class number the loader made it under
    int16_t windowID[5] = {ID_WINDOW_OBJECT, 0, 0, 0, 0}; // further class numbers
    UI_REGION relative{};
    UI_REGION region{};
    ZIL_SCREENID screenID = ID_NONE;
    UI_WINDOW_OBJECT *parent = nullptr;
    const UI_EVENT_MAP *eventMapTable = kitEventMapTable;
    const UI_PALETTE_MAP *paletteMapTable = kitPaletteMapTable;
    std::vector<std::pair<std::string, std::string>> properties;

    // The two callback names of the resource file and what they were bound to.
    std::string userObjectName;
    std::string userFunctionName;
    const void *userObject = nullptr;
    ZIL_USER_FUNCTION userFunction = nullptr;

    // The kit's common objects, set by the display, event manager and window manager.
    static UI_DISPLAY *display;
    static UI_EVENT_MANAGER *eventManager;
    static UI_WINDOW_MANAGER *windowManager;
    // The status every object takes over when it is made.
    static uint16_t defaultStatus;
};

// Compares without regard to case, as the loader does for callback names.
bool KitNameEquals(const char *a, const char *b);
