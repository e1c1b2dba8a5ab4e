// The kit's numbers in one place: event types, logical events, device types and states, queue
// flags, screen identifiers and the window-object flag and status bits.
//
// Where the program relies on a kit behaviour the kit defines the bit or code here once.
#pragma once

#include <cstdint>

using EVENT_TYPE = int16_t;
using RAW_CODE = uint16_t;
using DEVICE_TYPE = int16_t;
using DEVICE_STATE = int16_t;
using ZIL_SCREENID = uint32_t;
using LOGICAL_PALETTE = int16_t;

// The whole screen as a screen identifier: low word 0xFFFF, high word 0.
constexpr ZIL_SCREENID ID_SCREEN = 0x0000FFFF;
constexpr ZIL_SCREENID ID_NONE = 0;

// Raw event types, as the devices put them.
constexpr EVENT_TYPE KIT_EVENT_KEY = 10;    // raw code = BIOS scan << 8 | character
constexpr EVENT_TYPE KIT_EVENT_CURSOR = 20; // the text cursor's blink
constexpr EVENT_TYPE KIT_EVENT_MOUSE = 30;  // raw code = (changed << 4 | pressed) << 8 | shift

// Device types and the query of all devices.
constexpr DEVICE_TYPE E_KEY = 10;
constexpr DEVICE_TYPE E_CURSOR = 20;
constexpr DEVICE_TYPE E_MOUSE = 30;
constexpr DEVICE_TYPE E_DEVICE = 99; // every device

// Device states and requests.
constexpr DEVICE_STATE EV_DEVICE_OFF = -1000;
constexpr DEVICE_STATE EV_DEVICE_ON = -1001;
constexpr DEVICE_STATE EV_DEVICE_HIDE = -1002;
constexpr DEVICE_STATE EV_DEVICE_QUERY = -1005;
// Images of the text cursor.
constexpr DEVICE_STATE CURSOR_INSERT = -1100;
constexpr DEVICE_STATE CURSOR_OVERSTRIKE = -1101;

// Logical events of windows and controls (mapped from raw events by the event map).
constexpr EVENT_TYPE KIT_EVENT_EXIT = 1000;
constexpr EVENT_TYPE KIT_EVENT_MOUSE_MOVE = 1001;
constexpr EVENT_TYPE KIT_EVENT_SELECT = 1002; // Enter: a value was entered
constexpr EVENT_TYPE KIT_EVENT_LEFT_DOWN = 1003;
constexpr EVENT_TYPE KIT_EVENT_LEFT_DRAG = 1004;
constexpr EVENT_TYPE KIT_EVENT_LEFT_UP = 1005;
constexpr EVENT_TYPE KIT_EVENT_RIGHT_DOWN = 1006;
constexpr EVENT_TYPE KIT_EVENT_RIGHT_DRAG = 1007;
constexpr EVENT_TYPE KIT_EVENT_RIGHT_UP = 1008;
constexpr EVENT_TYPE KIT_EVENT_EXIT_FUNCTION = 1011; // ask the exit function of the window manager
constexpr EVENT_TYPE KIT_EVENT_DOUBLE_CLICK = 1012;
// The exit function has agreed: the window manager answers KIT_EVENT_EXIT without asking again,
// so that the modal runs between the request and the main loop end one after the other.
constexpr EVENT_TYPE KIT_EVENT_EXIT_AGREED = 1013;
constexpr EVENT_TYPE KIT_EVENT_CANCEL = 1020;   // Esc
constexpr EVENT_TYPE KIT_EVENT_NEXT = 1055;     // Tab
constexpr EVENT_TYPE KIT_EVENT_PREVIOUS = 1054; // Shift+Tab
constexpr EVENT_TYPE KIT_EVENT_HELP = 1040;     // F1
constexpr EVENT_TYPE KIT_EVENT_UP = 1050;
constexpr EVENT_TYPE KIT_EVENT_DOWN = 1051;
constexpr EVENT_TYPE KIT_EVENT_LEFT = 1052;
constexpr EVENT_TYPE KIT_EVENT_RIGHT = 1053;
constexpr EVENT_TYPE KIT_EVENT_TOP = 1056;       // Home
constexpr EVENT_TYPE KIT_EVENT_BOTTOM = 1057;    // End
constexpr EVENT_TYPE KIT_EVENT_PAGE_UP = 1058;   // PgUp
constexpr EVENT_TYPE KIT_EVENT_PAGE_DOWN = 1059; // PgDn

// System events of windows.
constexpr EVENT_TYPE KIT_EVENT_INITIALISE = -9;
constexpr EVENT_TYPE KIT_EVENT_CREATE = -9;
constexpr EVENT_TYPE KIT_EVENT_SIZE = -10;
constexpr EVENT_TYPE KIT_EVENT_CLOSE = -11;
constexpr EVENT_TYPE KIT_EVENT_CURRENT = -12;
constexpr EVENT_TYPE KIT_EVENT_NON_CURRENT = -13;
constexpr EVENT_TYPE KIT_EVENT_MOVE = -14;
constexpr EVENT_TYPE KIT_EVENT_REDISPLAY = -17;
constexpr EVENT_TYPE KIT_EVENT_DEINITIALISE = -20;
constexpr EVENT_TYPE KIT_EVENT_POSITION = -110;
constexpr EVENT_TYPE KIT_EVENT_REGION_CHANGED = -200;
constexpr EVENT_TYPE KIT_EVENT_ROOT_CHANGED = -201;
constexpr EVENT_TYPE KIT_EVENT_VSCROLL_SET = -302;
constexpr EVENT_TYPE KIT_EVENT_HSCROLL_SET = -303;
// The display changed (its fonts or its size): objects that size themselves to their text or to
// the screen do it again and are painted anew.
constexpr EVENT_TYPE KIT_EVENT_DISPLAY_CHANGED = -410;
constexpr EVENT_TYPE KIT_EVENT_WINDOW_CLOSE_REQUEST = -511;

// Event queue flags of Put and Get.
constexpr uint16_t Q_END = 0x0000;        // put at the end
constexpr uint16_t Q_BEGIN = 0x0001;      // put at the front
constexpr uint16_t Q_BLOCK = 0x0000;      // get: wait for an event
constexpr uint16_t Q_NO_BLOCK = 0x0100;   // get: return at once when none is there
constexpr uint16_t Q_NO_DESTROY = 0x0200; // get: leave the event in the queue
constexpr uint16_t Q_NO_POLL = 0x0400;    // get: do not poll the devices

// Results of UI_EVENT_MANAGER::Get.
constexpr int KIT_GET_OK = 0;
constexpr int KIT_GET_EMPTY = -2;    // nothing there and Q_NO_BLOCK
constexpr int KIT_GET_NO_INPUT = -3; // the screen can never deliver input again

// Mouse raw-code bits (high byte: changed buttons << 4 | pressed buttons).
constexpr RAW_CODE M_LEFT = 0x0100;
constexpr RAW_CODE M_RIGHT = 0x0200;
constexpr RAW_CODE M_MIDDLE = 0x0400;
constexpr RAW_CODE M_LEFT_CHANGE = 0x1000;
constexpr RAW_CODE M_RIGHT_CHANGE = 0x2000;
constexpr RAW_CODE M_MIDDLE_CHANGE = 0x4000;
// Modifier bits of mouse raw codes and of key events' modifiers (the BIOS shift flags).
constexpr RAW_CODE S_RIGHT_SHIFT = 0x01;
constexpr RAW_CODE S_LEFT_SHIFT = 0x02;
constexpr RAW_CODE S_SHIFT = 0x03;
constexpr RAW_CODE S_CTRL = 0x04;
constexpr RAW_CODE S_ALT = 0x08;
