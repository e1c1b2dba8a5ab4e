// The output list of the electronics settings: one row per named output function of the I/O
// manager, with a symbol for the action of each of the ten channels (relay 1, relay 2, card
// outputs 0 to 7), the four times and the blink mark. The operator edits a row in place: a click
// on a channel symbol opens a small list of the five actions, a click on a time opens a spin
// field with a unit button, a click on the blink column toggles blinking. The edits change the
// descriptors of ioManager at once; the dialog writes them to "IOCONFIG.DAT" on OK.
//
//   OUTPUT_LIST  the list (loadable, class 3527) and its table of action symbols
//   IO_BUTTON    one row
//   VLIST_RELAY  the pop-up list of actions for one channel
//   SPIN_RELAY   the pop-up time field
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/program_events.h"
#include "platform/kit/button.h"
#include "platform/kit/vt_list.h"
#include "ui/machine_jog_buttons.h"
#include "ui/unit_fields.h"

struct IoOutputDescriptor;
class UIW_REAL;

constexpr int16_t ID_OUTPUT_LIST = 3527;

// Put in front of the queue by a pop-up after a choice: the pop-up closes itself.
constexpr EVENT_TYPE EV_CLOSE_POPUP = -18;
// What a row's user function appends when the row is chosen; the item is the event's data.
constexpr EVENT_TYPE EV_OUTPUT_ROW_CHOSEN = EV_LAYER_SELECTED;

// The symbols by action code: 0 "NC", 1 "ON", 2 "OFF", 3 "H_IMPULS", 4 "L_IMPULS", 5 "NA",
// 6 "OKS" (the blink mark), 7 the same as 5. An entry is empty when its bitmap is missing.
using OutputSymbols = JogBitmap[8];

// Pixel offsets of the row's columns from the row's left edge, set when a list is filled from
// its header and read by every row.
struct OutputColumns {
    int16_t channel = 0; // first channel column
    int16_t pitch = 0;   // distance of the channel columns
    int16_t time[4] = {};
    int16_t blink = 0;
};
extern OutputColumns outputColumns;

class IO_BUTTON : public UIW_BUTTON {
public:
    IO_BUTTON(int left, int top, int width, const char *text, uint16_t buttonFlags,
              uint16_t flags = 0, ZIL_USER_FUNCTION function = nullptr, EVENT_TYPE value = 0);
    ~IO_BUTTON() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    // The screen position of a channel's symbol and of a time's text.
    int ChannelX(int channel) const;
    int TimeX(int time) const;
    int SymbolY() const;

    IoOutputDescriptor *descriptor = nullptr;
    const OutputSymbols *symbols = nullptr;
};

class OUTPUT_LIST : public UIW_VT_LIST {
public:
    OUTPUT_LIST(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    // Measures the columns from the header's titles (a null header keeps them), reloads the
    // descriptors from "IOCONFIG.DAT" and adds a row for each named output function.
    static void Fill(OUTPUT_LIST *list, UI_WINDOW_OBJECT *header);

    OutputSymbols symbols;
};

class VLIST_RELAY : public UIW_VT_LIST {
public:
    VLIST_RELAY(IO_BUTTON *button, int channel, int x, int y);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    IO_BUTTON *button;
    int channel; // 0 relay 1, 1 relay 2, 2 to 9 card outputs 0 to 7
};

// The time field with its unit: the field holds seconds; the units are "[s]" and, for the two
// delays, "[m]", the time's present unit first; a unit carries its letter as its value.
class SPIN_RELAY : public UIW_SPIN_UNIT {
public:
    SPIN_RELAY(IO_BUTTON *button, int time, int x, int y);
    EVENT_TYPE Event(const UI_EVENT &event) override;

    UIW_REAL *Field() const { return static_cast<UIW_REAL *>(field); }

    IO_BUTTON *button;
    int time; // 0 delayBefore, 1 delayAfter, 2 lowTime, 3 highTime
};

// The function every row gets: when the row is chosen (1002) it appends EV_OUTPUT_ROW_CHOSEN
// with the row, as the settings dialogs' items do.
EVENT_TYPE OutputRowCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
