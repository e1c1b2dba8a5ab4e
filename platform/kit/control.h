// What the kit's stock controls share: their class numbers, the value requests, the button
// flags, the codes handed to user functions, and the drawing of 3-D bevels and focus marks in
// the 16-colour look of the kit (light grey faces, white light from the top left, dark grey and
// black shadows).
#pragma once

#include "platform/kit/window.h"

#include <string>

// Class numbers of the stock controls (the numbers they are stored under).
constexpr int16_t ID_BORDER = 1;
constexpr int16_t ID_BUTTON = 2;
constexpr int16_t ID_MAXIMIZE_BUTTON = 7;
constexpr int16_t ID_MINIMIZE_BUTTON = 8;
constexpr int16_t ID_INTEGER = 6;
constexpr int16_t ID_PROMPT = 11;
constexpr int16_t ID_REAL = 12;
constexpr int16_t ID_STRING = 13;
constexpr int16_t ID_TITLE = 17;
constexpr int16_t ID_GROUP = 23;
constexpr int16_t ID_SCROLL_BAR = 1005;
constexpr int16_t ID_SYSTEM_BUTTON = 1006;
constexpr int16_t ID_VT_LIST = 1010;
constexpr int16_t ID_NOTEBOOK = 1018;

// Gives the menu an object carries (a menu item's pop-up menu), or null.
constexpr int16_t I_GET_MENU = 28;

// Value requests of the fields (Information). Integers exchange int16_t, reals float, strings
// std::string; the step requests take a const int32_t* step (null: 1).
constexpr int16_t I_INCREMENT_VALUE = 26;
constexpr int16_t I_DECREMENT_VALUE = 27;
constexpr int16_t I_GET_VALUE = 30;
constexpr int16_t I_SET_VALUE = 31;
// The picture an object carries: its width and height (int16_t) and the picture itself
// (const KIT_BITMAP*); null when it has none.
constexpr int16_t I_GET_BITMAP_WIDTH = 32;
constexpr int16_t I_GET_BITMAP_HEIGHT = 33;
constexpr int16_t I_GET_BITMAP_ARRAY = 34;

// Codes handed to user functions besides the events themselves: a value was entered (1002), the
// object stops being current (-13), the value was stepped up (26) or down (27), and the object
// is drawn as the current one (-204).
constexpr EVENT_TYPE KIT_EVENT_DRAW_CURRENT = -204;
constexpr EVENT_TYPE L_VALUE_STEPPED_UP = 26;
constexpr EVENT_TYPE L_VALUE_STEPPED_DOWN = 27;

// Button flags (the class flag word of buttons).
constexpr uint16_t BTF_NO_TOGGLE = 0x0001;    // a push button: pressing does not check it
constexpr uint16_t BTF_DOWN_CLICK = 0x0002;   // acts on the press, not on the release
constexpr uint16_t BTF_CHECK_BOX = 0x0004;    // a check box: each press toggles WOS_SELECTED
constexpr uint16_t BTF_AUTO_SIZE = 0x0020;    // the height follows the text line
constexpr uint16_t BTF_NO_3D = 0x0040;        // drawn flat, without bevels
constexpr uint16_t BTF_RADIO_BUTTON = 0x0080; // an option button: one of its group is selected
constexpr uint16_t BTF_SEND_MESSAGE = 0x0200; // pressing puts an event of the button's value

// Palette colours of the look (indices of the 16-colour table).
constexpr uint16_t KIT_BLACK = 0;
constexpr uint16_t KIT_BLUE = 1;
constexpr uint16_t KIT_LIGHT_GREY = 7;
constexpr uint16_t KIT_DARK_GREY = 8;
constexpr uint16_t KIT_WHITE = 15;

UI_PALETTE KitColours(uint16_t foreground, uint16_t background);

// A two-pixel bevel around region: raised (light top left) or sunk (light bottom right).
void KitDrawBevel(UI_WINDOW_OBJECT *object, const UI_REGION &region, bool raised);
// The dotted focus rectangle of the current object.
void KitDrawFocus(UI_WINDOW_OBJECT *object, const UI_REGION &region);
void KitFill(UI_WINDOW_OBJECT *object, const UI_REGION &region, uint16_t colour);
void KitText(UI_WINDOW_OBJECT *object, int left, int top, const std::string &text, uint16_t colour,
             const UI_REGION &clip);
// Repaints the object alone, in a paint section of its own, when it stands on the screen;
// otherwise it is only marked, and painted when it is shown.
void KitRedisplay(UI_WINDOW_OBJECT *object);
bool KitOnScreen(const UI_WINDOW_OBJECT *object);

// Calls the object's user function with a copy of the event and ccode; ccode when it has none.
EVENT_TYPE KitCallUser(UI_WINDOW_OBJECT *object, const UI_EVENT &event, EVENT_TYPE ccode);
// True when the object can take the focus: not greyed, not never-current, not a support object.
bool KitSelectable(const UI_WINDOW_OBJECT *object);
// Makes child the current object of window: the old current object gets -13 (stops being
// current), the new one KIT_EVENT_CURRENT, and both are repainted.
void KitSetCurrent(UIW_WINDOW *window, UI_WINDOW_OBJECT *child);
// Tab and Shift-Tab: moves the focus to the next or previous selectable child, entering groups
// at their first or last control. False at the end of the window's children (the caller then
// wraps or hands it to the window above).
bool KitMoveFocus(UIW_WINDOW *window, bool forward, bool wrap);
// The text height of one line in the object's font.
int KitLineHeight(const UI_WINDOW_OBJECT *object);
// The letter of an Alt+letter key (BIOS code with character 0), or 0.
char KitAltLetter(RAW_CODE rawCode);
// Alt+letter and F10: keys for the menu bar before the current control.
bool KitIsHotKey(RAW_CODE rawCode);
// The hot key of a text: the letter after '&', lower case; 0 when it has none. shown gets the
// text without the '&' and the letter's position (-1 without).
char KitHotKey(const std::string &text, std::string *shown = nullptr, int *position = nullptr);
// The first button below window (inside groups and areas with HOT_KEY_SUB_WINDOW, not inside
// other windows or menus) whose text has the hot key letter and that is not greyed; null when
// none.
UI_WINDOW_OBJECT *KitFindHotKey(UIW_WINDOW *window, char letter);
// An Alt+letter key: presses the button of window with that hot key as Enter would, after making
// it current where it can take the focus. False when the key is no Alt+letter or no button has
// the letter.
bool KitPressHotKey(UIW_WINDOW *window, const UI_EVENT &event);
// Draws a text whose hot key is underlined.
void KitHotKeyText(UI_WINDOW_OBJECT *object, int left, int top, const std::string &text,
                   uint16_t colour, const UI_REGION &clip);
// True for the logical mouse events (1001, 1003 to 1008) and raw mouse events; Enter's 1002
// lies among them and is not one.
inline bool KitIsMouse(EVENT_TYPE ccode) {
    return ccode == KIT_EVENT_MOUSE || ccode == KIT_EVENT_MOUSE_MOVE ||
           (ccode >= KIT_EVENT_LEFT_DOWN && ccode <= KIT_EVENT_RIGHT_UP);
}
// True for the grey keys of the cursor block (Home to Delete: character 0xE0) and of the keypad
// (scan code 0xE0): they move or act, they never type a character.
inline bool KitIsGreyKey(RAW_CODE rawCode) {
    uint8_t scan = uint8_t(rawCode >> 8), character = uint8_t(rawCode & 0xFF);
    return scan == 0xE0 || (character == 0xE0 && scan >= 0x47 && scan <= 0x53);
}
// Sounds the kit's refusal beep, and counts it in kitRefusals (a caller can tell whether a
// step refused something).
void KitBeep();
extern unsigned kitRefusals;

// The value of the button that Enter takes in a dialog: the one that sends OK.
constexpr EVENT_TYPE KIT_DEFAULT_BUTTON_VALUE = 10001;
// The dialog's default button: the first push button below window (groups included, menus
// not) that sends KIT_DEFAULT_BUTTON_VALUE and is not greyed; null when there is none.
UI_WINDOW_OBJECT *KitDefaultButton(UIW_WINDOW *window);
// The object that has the keyboard focus inside window: its current object, and within a
// group or a list the current object of that, down to the last; null when window has none.
UI_WINDOW_OBJECT *KitFocusLeaf(UIW_WINDOW *window);
// Presses a button below window as Enter would, after making it current in every window
// between them where it can take the focus.
void KitPressButton(UIW_WINDOW *window, UI_WINDOW_OBJECT *button);
// Marks the whole text of a text field, so that typing replaces it (Tab and Shift+Tab into a
// field do this); nothing for other objects.
void KitMarkText(UI_WINDOW_OBJECT *object);
// The object that typing reaches once object has the focus: the focus leaf of a group, the
// field of a spin control, or object itself.
UI_WINDOW_OBJECT *KitTypingTarget(UI_WINDOW_OBJECT *object);
// A window that opens with the focus in a text field has that text marked as Tab would mark
// it; the window paints it as it comes on the screen.
void KitMarkOpeningFocus(UIW_WINDOW *window);

class ZIL_STORAGE;
class ZIL_STORAGE_OBJECT;
// Reads a control's stored record (after its class number). A control that holds no children
// reads past any that a damaged or careless source gave it, so the next sibling still loads.
bool KitLoadControl(UI_WINDOW_OBJECT *object, ZIL_STORAGE_OBJECT *stored,
                    const UserFunctionEntry *userTable);
// True when the object and every window it sits in (below the one on the screen) are current:
// the object has the keyboard focus.
bool KitHasFocus(const UI_WINDOW_OBJECT *object);

// The factory every stock control's row uses.
template <class T>
UI_WINDOW_OBJECT *KitNew(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                         const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable) {
    return new T(name, storage, object, objectTable, userTable);
}
