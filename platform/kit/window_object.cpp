// The kit's window object.
#include "platform/kit/window_object.h"

#include "platform/kit/display.h"
#include "platform/kit/loader.h"
#include "platform/kit/storage.h"
#include "platform/kit/window.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// Gives the kit's objects the behaviour they start from, which derived classes override where they
// need more. LoadCommon fills the fields from a stored body, and ComputeRegion then turns the
// position inside the parent into screen pixels. An event passes through MapEvent, and a repaint
// goes on to DrawItem, which picks a palette with MapPalette and draws with DrawLabel. The objects
// share the static pointers, which may be null, so the code here tests display before using it.
UI_DISPLAY *UI_WINDOW_OBJECT::display = nullptr;
UI_EVENT_MANAGER *UI_WINDOW_OBJECT::eventManager = nullptr;
UI_WINDOW_MANAGER *UI_WINDOW_OBJECT::windowManager = nullptr;
// Read only by the constructor, so a change affects objects made afterwards and not existing ones.
uint16_t UI_WINDOW_OBJECT::defaultStatus = 0;

bool KitNameEquals(const char *a, const char *b) {
    // A null name equals nothing, not even another null.
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop stops at the end of the shorter name, so both must have ended here. "Save" and
    // "SaveAs" agree for four letters, then fail as the terminator meets 'A'.
    return *a == *b;
}

UI_WINDOW_OBJECT::UI_WINDOW_OBJECT(int left, int top, int width, int height, uint16_t flags,
                                   uint16_t advancedFlags)
    : woFlags(flags), woAdvancedFlags(advancedFlags), woStatus(defaultStatus) {
    // Right and bottom are inclusive: left 10 with width 20 gives right 29, and width 0 gives a
    // right edge one less than left.
    relative = UI_REGION{int16_t(left), int16_t(top), int16_t(left + width - 1),
                         int16_t(top + height - 1)};
    region = relative;
}

UI_WINDOW_OBJECT::~UI_WINDOW_OBJECT() = default;

EVENT_TYPE UI_WINDOW_OBJECT::Event(const UI_EVENT &event) {
    // The switch works on the logical event, so what counts as a repaint depends on the object's
    // event map.
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    default:
        return S_UNKNOWN;
    }
}

// Answers data itself for the text, flag and status requests, which do not touch the object's
// words when data is null, and null for an unknown request.
void *UI_WINDOW_OBJECT::Information(int16_t request, void *data, int16_t) {
    switch (request) {
    case I_GET_NUMBERID:
        // Hands out the address of the field itself, so a write through it changes the object's
        // number.
        return &numberID;
    case I_GET_TEXT:
        if (data) *static_cast<std::string *>(data) = text;
        return data;
    case I_SET_TEXT:
        // Null data empties the text.
        text = data ? static_cast<const char *>(data) : "";
        return data;
    case I_GET_FLAGS:
        if (data) *static_cast<uint16_t *>(data) = woFlags;
        return data;
    case I_SET_FLAGS:
        // Bits are added and none are lost: 0x0004 with 0x0400 set gives 0x0404. Taking bits away
        // needs the matching clear request.
        if (data) woFlags |= *static_cast<const uint16_t *>(data);
        return data;
    case I_CLEAR_FLAGS:
        if (data) woFlags &= uint16_t(~*static_cast<const uint16_t *>(data));
        return data;
    case I_GET_STATUS:
        if (data) *static_cast<uint16_t *>(data) = woStatus;
        return data;
    case I_SET_STATUS:
        if (data) woStatus |= *static_cast<const uint16_t *>(data);
        return data;
    case I_CLEAR_STATUS:
        if (data) woStatus &= uint16_t(~*static_cast<const uint16_t *>(data));
        return data;
    default:
        return nullptr;
    }
}

EVENT_TYPE UI_WINDOW_OBJECT::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    // Cleared even when nothing gets painted, so an object without a display or with
    // WOF_NOT_PAINTED does not stay due.
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    if (!text.empty())
        DrawLabel(region, MapPalette(woFlags & WOF_NON_SELECTABLE ? PM_NON_SELECTABLE : PM_ANY));
    return ccode;
}

EVENT_TYPE UI_WINDOW_OBJECT::MapEvent(const UI_EVENT &event) {
    // The leading :: reaches the free function; without it the member would be found instead.
    return ::MapEvent(eventMapTable, event, searchID, windowID[0], windowID[1], windowID[2],
                      windowID[3]);
}

const UI_PALETTE *UI_WINDOW_OBJECT::MapPalette(LOGICAL_PALETTE logical) {
    return ::MapPalette(paletteMapTable, logical, searchID, windowID[0], windowID[1], windowID[2],
                        windowID[3]);
}

void UI_WINDOW_OBJECT::MoveOrSize(const UI_REGION &newRegion) {
    // Relative moves by the same distance as region, so the parent's client origin is not needed.
    // If region.left goes from 110 to 130, a relative.left of 10 becomes 30.
    int dx = newRegion.left - region.left, dy = newRegion.top - region.top;
    region = newRegion;
    relative.left = int16_t(relative.left + dx);
    relative.top = int16_t(relative.top + dy);
    relative.right = int16_t(relative.left + newRegion.Width() - 1);
    relative.bottom = int16_t(relative.top + newRegion.Height() - 1);
}

void UI_WINDOW_OBJECT::DrawLabel(const UI_REGION &r, const UI_PALETTE *palette) {
    if (display)
        display->Text(screenID, r.left, r.top, text.c_str(), palette, -1, false, false, &r, font);
}

bool UI_WINDOW_OBJECT::IsA(int16_t classNumber) const {
    if (classNumber == searchID) return true;
    for (int16_t id : windowID)
        if (id == classNumber) return true;
    return false;
}

UIW_WINDOW *UI_WINDOW_OBJECT::ParentWindow() const {
    // Null both for an object without a parent and for one whose parent is not a UIW_WINDOW.
    return dynamic_cast<UIW_WINDOW *>(parent);
}

UI_WINDOW_OBJECT *UI_WINDOW_OBJECT::Root() {
    // An object without a parent is its own root.
    UI_WINDOW_OBJECT *o = this;
    while (o->parent)
        o = o->parent;
    return o;
}

void UI_WINDOW_OBJECT::CentreOnDisplay() {
    if (!display) return;
    const int w = relative.Width(), h = relative.Height();
    // On 640 columns a width of 200 gives left 220 and right 419. A width of 700 would give -30,
    // which becomes 0, and the right edge runs past the display.
    const int left = std::max(0, (display->columns - w) / 2);
    const int top = std::max(0, (display->lines - h) / 2);
    relative = UI_REGION{int16_t(left), int16_t(top), int16_t(left + w - 1), int16_t(top + h - 1)};
}

void UI_WINDOW_OBJECT::ComputeRegion() {
    // Only the left and top of client are used, so without a parent window relative is taken as
    // screen pixels. With a client left of 50, relative columns 10 to 29 become 60 to 79.
    UI_REGION client{0, 0, 32767, 32767};
    if (UIW_WINDOW *p = ParentWindow()) client = p->ClientRegion();
    region.left = int16_t(client.left + relative.left);
    region.top = int16_t(client.top + relative.top);
    region.right = int16_t(client.left + relative.right);
    region.bottom = int16_t(client.top + relative.bottom);
    // An object keeps its own identifier only if it has WOAF_OWN_SCREEN and has already been given
    // one that differs from its parent's.
    if (parent && !((woAdvancedFlags & WOAF_OWN_SCREEN) && screenID != parent->screenID &&
                    screenID != ID_NONE))
        screenID = parent->screenID;
}

const char *UI_WINDOW_OBJECT::Property(const char *key) const {
    // The first matching key wins. The pointer leads into the stored string, so it must not be
    // used after properties changes.
    for (const auto &p : properties)
        if (p.first == key) return p.second.c_str();
    return nullptr;
}

bool UI_WINDOW_OBJECT::LoadCommon(ZIL_STORAGE_OBJECT &object, const UserFunctionEntry *userTable,
                                  uint16_t *childCount) {
    ZIL_STORED_OBJECT stored;
    uint16_t children = 0;
    // A failed read does not stop the method: the fields are still filled from what stored holds,
    // and the caller learns of the failure from the result.
    bool ok = stored.LoadBody(object, &children);
    if (childCount) *childCount = children;
    numberID = stored.number;
    stringID = stored.name;
    int cw = 8, ch = 16;
    if (display) cw = display->cellWidth, ch = display->cellHeight;
    // Unit 1 is taken as it stands; otherwise the numbers count character cells, and the last cell
    // is included. With cells 8 wide, left 2 and right 4 become pixels 16 to 39.
    if (stored.regionUnit == 1)
        relative = UI_REGION{stored.left, stored.top, stored.right, stored.bottom};
    else
        relative =
            UI_REGION{int16_t(stored.left * cw), int16_t(stored.top * ch),
                      int16_t((stored.right + 1) * cw - 1), int16_t((stored.bottom + 1) * ch - 1)};
    region = relative;
    woFlags = stored.flags;
    woAdvancedFlags = stored.advancedFlags;
    // Stored bits are added to those from defaultStatus, whereas the two flag words are replaced.
    woStatus = uint16_t(woStatus | stored.status);
    userFlags = stored.classFlags;
    helpContext = stored.helpContext;
    font = stored.font;
    text = stored.text;
    properties = stored.properties;
    userObjectName = stored.userObjectName;
    userFunctionName = stored.userFunctionName;
    if (!userTable) userTable = kitDefaultUserTable;
    // The user object is bound to the table row itself, while the user function below takes the
    // function out of its row. A name without a row leaves the pointer as it was.
    if (const UserFunctionEntry *row = FindUserFunction(userTable, userObjectName.c_str()))
        userObject = row;
    if (const UserFunctionEntry *row = FindUserFunction(userTable, userFunctionName.c_str()))
        userFunction = row->function;
    return ok;
}
