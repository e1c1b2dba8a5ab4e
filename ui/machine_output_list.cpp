// The output list of the electronics settings and its editing pop-ups.
#include "ui/machine_output_list.h"

#include <cstdio>
#include <cstring>

#include "document/material.h"
#include "document/profile.h"
#include "machine/io_manager.h"
#include "platform/gfx/image.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/window_manager.h"

// Shows the machine's output functions as rows of symbols and times, and edits them in place. Fill
// measures the column offsets from the header's titles into outputColumns, which the rows share
// for drawing and hit testing, then adds rows that point straight into ioManager's descriptors. A
// left press goes to the list first and then to the row under it, which finds the column hit. A
// channel or a time opens a temporary pop-up that writes to the descriptor, redraws the list and
// posts its own close event; the blink column is toggled directly.
OutputColumns outputColumns;

namespace {

constexpr const char *kSymbolNames[7] = {"NC", "ON", "OFF", "H_IMPULS", "L_IMPULS", "NA", "OKS"};
constexpr int kChannels = 10;
constexpr int kSymbolSize = 8; // pixels
constexpr int kTimeFont = 5;
constexpr int kRowCells = 60; // width of a row in cells
constexpr uint16_t kRowFlags = 0x50;
constexpr int kNameLength = 38;

// Draws a symbol with its top-left corner at (x, y); transparent pixels are left alone.
void DrawSymbol(UI_WINDOW_OBJECT *object, const JogBitmap &symbol, int x, int y) {
    if (symbol.Empty() || !object->display) return;
    for (int row = 0; row < symbol.height; ++row)
        for (int column = 0; column < symbol.width; ++column) {
            // Pixel values are palette indices, and 255 marks transparency. The same index serves
            // as both colours of the palette, so the one-pixel rectangle is filled evenly.
            uint8_t p = symbol.At(column, row);
            if (p == 255) continue;
            UI_PALETTE colour = KitColours(p, p);
            object->display->Rectangle(object->screenID,
                                       UI_REGION{int16_t(x + column), int16_t(y + row),
                                                 int16_t(x + column), int16_t(y + row)},
                                       &colour, 0, true);
        }
}

// Takes every temporary window off the screen; a window not flagged to stay is deleted.
void RemoveTemporaryWindows() {
    UI_WINDOW_MANAGER *windows = UI_WINDOW_OBJECT::windowManager;
    if (!windows) return;
    for (UI_ELEMENT *e = windows->First(); e;) {
        auto *w = static_cast<UI_WINDOW_OBJECT *>(e);
        // Step on before closing: Close may delete w, and its link to the next element would go
        // with it.
        e = e->Next();
        if (w->woAdvancedFlags & WOAF_TEMPORARY) windows->Close(w);
    }
}

// A point inside the square of half-size half around (cx, cy).
bool InSquare(UI_POSITION p, int cx, int cy, int half) {
    // The bounds are inclusive, so the square is 2 * half + 1 pixels wide: half 8 around column
    // 100 accepts 92 to 108.
    return p.column >= cx - half && p.column <= cx + half && p.line >= cy - half &&
           p.line <= cy + half;
}

} // namespace

// Announces the chosen row through the queue, with the row itself as the event's object, so the
// choice is handled after the current event and not inside it. Other codes pass through unchanged.
EVENT_TYPE OutputRowCallback(UI_WINDOW_OBJECT *object, UI_EVENT &, EVENT_TYPE ccode) {
    if (ccode == KIT_EVENT_SELECT && UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(EV_OUTPUT_ROW_CHOSEN, object), Q_END);
    return ccode;
}

// ---- IO_BUTTON.

IO_BUTTON::IO_BUTTON(int left, int top, int width, const char *text, uint16_t buttonFlags,
                     uint16_t flags, ZIL_USER_FUNCTION function, EVENT_TYPE value)
    : UIW_BUTTON(left, top, width, text, buttonFlags, flags, function, value) {}

IO_BUTTON::~IO_BUTTON() = default;

int IO_BUTTON::ChannelX(int channel) const {
    // Channels count from 0 and lie one pitch apart. With the channel column at 100 and a pitch of
    // 16, channel 3 starts 100 + 48 + 2 = 150 pixels right of the row's edge.
    return region.left + outputColumns.channel + channel * outputColumns.pitch + 2;
}

int IO_BUTTON::TimeX(int time) const {
    return region.left + outputColumns.time[time];
}

int IO_BUTTON::SymbolY() const {
    // Centres the symbol in the row: a row 18 pixels high puts it (18 - 8) / 2 = 5 pixels below
    // the top.
    return region.top + (region.Height() - kSymbolSize) / 2;
}

EVENT_TYPE IO_BUTTON::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    // The list has drawn the row's name; the row adds its symbols and times.
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || !descriptor || !symbols) return ccode;
    const OutputSymbols &table = *symbols;
    int y = SymbolY();
    // The mask keeps the index within the eight symbols of the table, whatever action code the
    // descriptor holds.
    for (int i = 0; i < kChannels; ++i)
        DrawSymbol(this, table[IO_Manager::GetAction(*descriptor, i) & 7], ChannelX(i), y);
    for (int j = 0; j < 4; ++j) {
        // Only the two delays carry a unit mark; times 2 and 3 are shown in seconds.
        bool minutes =
            j < 2 && ((j == 0 ? descriptor->delayBefore : descriptor->delayAfter) & kIoUnitMark);
        char text[16];
        std::snprintf(text, sizeof text, "%4.1f%s", double(IO_Manager::GetTime(*descriptor, j)),
                      minutes ? "m" : "s");
        UI_PALETTE colour = KitColours(KIT_BLACK, KIT_WHITE);
        display->Text(screenID, TimeX(j), region.top + 2, text, &colour, -1, false, false, &region,
                      kTimeFont);
    }
    DrawSymbol(this, table[IO_Manager::GetAction(*descriptor, kChannels)],
               region.left + outputColumns.blink + 2, y);
    return ccode;
}

EVENT_TYPE IO_BUTTON::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    // Without a descriptor and symbols there is nothing to edit, so the press is treated as on a
    // plain button.
    if (ccode != KIT_EVENT_LEFT_DOWN || !descriptor || !symbols) return UIW_BUTTON::Event(event);
    UI_POSITION p = event.position;
    int y = SymbolY();
    int half = outputColumns.pitch / 2;
    int hitChannel = -1, hitTime = -1;
    bool hitBlink = false;
    // The first hit wins where neighbouring squares touch. With a pitch of 16, half is 8, and the
    // column midway between channels 0 and 1 lies in both squares; it goes to channel 0.
    for (int i = 0; i < kChannels && hitChannel < 0; ++i)
        if (InSquare(p, ChannelX(i), y, half)) hitChannel = i;
    if (hitChannel < 0) {
        // The distance from T1 to T2 serves as the width of all four time columns. With T1 at 200
        // and T2 at 240, T1 accepts offsets 196 to 236 and T2 accepts 236 to 276; the shared 236
        // goes to T1.
        int span = outputColumns.time[1] - outputColumns.time[0];
        for (int j = 0; j < 4 && hitTime < 0; ++j) {
            int from = TimeX(j) - 4;
            if (p.column >= from && p.column <= from + span && p.line >= region.top &&
                p.line <= region.bottom)
                hitTime = j;
        }
    }
    if (hitChannel < 0 && hitTime < 0)
        hitBlink = InSquare(p, region.left + outputColumns.blink + 2, y, half);
    if (hitChannel < 0 && hitTime < 0 && !hitBlink) return UIW_BUTTON::Event(event);

    EVENT_TYPE answer = UIW_BUTTON::Event(event);
    // Closes a pop-up left open by an earlier press before a new one is added, so two editors are
    // not open side by side.
    RemoveTemporaryWindows();
    if (hitChannel >= 0) {
        // The pop-up keeps a plain pointer to this row and uses it until it closes, so the row
        // must outlive it.
        if (windowManager)
            windowManager->Add(new VLIST_RELAY(this, hitChannel, ChannelX(hitChannel) - 6, y - 5));
    } else if (hitTime >= 0) {
        if (windowManager)
            windowManager->Add(new SPIN_RELAY(this, hitTime, TimeX(hitTime) - 6, y - 6));
    } else {
        // Flips the blink flag alone; the other bits of lowTime stay as they are. The redraw goes
        // to the parent because the list's DrawItem is what paints the rows' symbols.
        descriptor->lowTime ^= kIoBlinkFlag;
        if (parent)
            KitRedisplay(parent);
        else
            KitRedisplay(this);
    }
    return answer;
}

// ---- OUTPUT_LIST.

OUTPUT_LIST::OUTPUT_LIST(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                         const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_VT_LIST(name, storage, object, objectTable, userTable) {
    searchID = windowID[0] = ID_OUTPUT_LIST;
    windowID[1] = ID_VT_LIST;
    windowID[2] = ID_WINDOW;
    // The position in kSymbolNames is the action code, so the order of the names must match the
    // codes kept in the descriptors.
    for (int code = 0; code < 7; ++code)
        LoadJogBitmap(kSymbolNames[code], symbols[code]);
    // Rows mask action codes with 7, so code 7 can be looked up though it has no bitmap of its
    // own. It borrows the one of code 5, which must be loaded by now.
    symbols[7] = symbols[5];
}

EVENT_TYPE OUTPUT_LIST::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    EVENT_TYPE answer = UIW_VT_LIST::Event(event);
    // The list chooses the row; the row then edits the column under the press.
    if (ccode == KIT_EVENT_LEFT_DOWN && !scrollBar.region.Contains(event.position))
        for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
            if (o->region.Contains(event.position) && ItemArea().Contains(event.position)) {
                // The item area test above keeps a row that reaches beyond the visible part from
                // reacting there. One row takes the press, and the search ends.
                o->Event(event);
                break;
            }
    return answer;
}

// The base class paints the names first, and the visible rows then draw over them. With topItem 3
// and five visible lines, rows 3 to 7 are drawn.
EVENT_TYPE OUTPUT_LIST::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    EVENT_TYPE answer = UIW_VT_LIST::DrawItem(event, ccode);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return answer;
    int i = 0;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next(), ++i)
        if (i >= topItem && i < topItem + VisibleLines()) o->DrawItem(event, ccode);
    return answer;
}

void OUTPUT_LIST::Fill(OUTPUT_LIST *list, UI_WINDOW_OBJECT *header) {
    if (!list) return;
    // 1. The columns from the header's titles.
    UI_DISPLAY *display = UI_WINDOW_OBJECT::display;
    if (header && display) {
        const std::string &text = header->text;
        // Measures the header text in front of a title, in the header's own font. A missing title
        // leaves the column at its previous value, and the pitch changes only when both R1 and R2
        // are found.
        auto widthBefore = [&](const char *label, int16_t &column) {
            size_t at = text.find(label);
            if (at == std::string::npos) return false;
            column = int16_t(display->TextWidth(text.substr(0, at).c_str(), header->font));
            return true;
        };
        int16_t r1 = 0, r2 = 0;
        bool haveR1 = widthBefore("R1", r1), haveR2 = widthBefore("R2", r2);
        if (haveR1) outputColumns.channel = r1;
        if (haveR1 && haveR2) outputColumns.pitch = int16_t(r2 - r1);
        const char *times[4] = {"T1", "T2", "T3", "T4"};
        for (int j = 0; j < 4; ++j)
            widthBefore(times[j], outputColumns.time[j]);
        widthBefore("Blk", outputColumns.blink);
    }
    // 2. The descriptors as the file holds them, every mark cleared.
    ProFile profile("IOCONFIG.DAT");
    IO_Manager::LoadDescriptors(profile);
    // 3. A row per named output function.
    uint16_t language = IO_Manager::Language();
    char section[16];
    std::snprintf(section, sizeof section, "OUTPUTS_%c%c", char(language >> 8),
                  char(language & 0xFF));
    profile.SetSection(section);
    for (int k = 1; k <= 16 && ioManager; ++k) {
        char key[8];
        std::snprintf(key, sizeof key, "%d", k);
        profile.SetKey(key);
        // Name and number start afresh for each key, so nothing carries over from the key before.
        char name[kNameLength + 1] = {};
        uint16_t number = 0;
        profile.SetWidth(kNameLength + 1);
        profile.GetString(name);
        profile.SetWidth(0);
        profile.GetWord(number);
        std::string shown = MaterialTextFromDos(name);
        // Numbers count from 1 and descriptors from 0, so 1 to 14 become indices 0 to 13. Anything
        // else is skipped before it can be used as an index.
        if (shown.empty() || number < 1 || number > 14) continue;
        auto *row =
            new IO_BUTTON(0, 0, kRowCells * 8, shown.c_str(), kRowFlags, 0, OutputRowCallback);
        row->font = kTimeFont;
        // The row points at the live descriptor and holds no copy, so an edit takes effect in
        // ioManager at once.
        row->descriptor = &ioManager->descriptors[number - 1];
        row->symbols = &list->symbols;
        list->AddObject(row);
    }
    list->ComputeRegion();
    KitRedisplay(list);
}

// ---- VLIST_RELAY.

VLIST_RELAY::VLIST_RELAY(IO_BUTTON *b, int c, int x, int y)
    : UIW_VT_LIST(0, 0, 40, 5 * 18 + 4), button(b), channel(c) {
    woAdvancedFlags |= WOAF_TEMPORARY;
    woFlags |= 0x25;
    relative = UI_REGION{int16_t(x), int16_t(y), int16_t(x + 39), int16_t(y + 5 * 18 + 3)};
    region = relative;
    for (int code = 0; code < 5; ++code)
        AddObject(new UIW_BUTTON(0, 0, 5 * 8, "", BTF_NO_3D));
    // Code 5 stands in when there is no descriptor. The pop-up offers codes 0 to 4, so any higher
    // code opens it with no entry selected.
    uint8_t current = button && button->descriptor
                          ? IO_Manager::GetAction(*button->descriptor, channel)
                          : uint8_t(5);
    if (current <= 4) {
        auto *item = static_cast<UI_WINDOW_OBJECT *>(UI_LIST::Get(current));
        SetCurrent(item);
        item->woStatus |= WOS_SELECTED | WOS_CURRENT;
    } else {
        SetCurrent(nullptr);
    }
}

EVENT_TYPE VLIST_RELAY::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    EVENT_TYPE answer = UIW_VT_LIST::DrawItem(event, ccode);
    if (!display || !button || !button->symbols) return answer;
    // The entries have no text of their own; an entry's position is its action code and picks its
    // symbol.
    int code = 0;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next(), ++code)
        DrawSymbol(this, (*button->symbols)[code], o->region.left + 4,
                   o->region.top + (o->region.Height() - kSymbolSize) / 2);
    return answer;
}

EVENT_TYPE VLIST_RELAY::Event(const UI_EVENT &event) {
    if (event.type == EV_CLOSE_POPUP) {
        // The object is gone after this call, so the return must not touch a member.
        if (windowManager) windowManager->Close(this); // deletes this
        return event.type;
    }
    EVENT_TYPE ccode = MapEvent(event);
    EVENT_TYPE answer = UIW_VT_LIST::Event(event);
    if (ccode == KIT_EVENT_LEFT_DOWN && Current() && button && button->descriptor) {
        // The base class has already moved the selection to the pressed entry, and its index is
        // the new action code.
        IO_Manager::SetAction(*button->descriptor, channel, uint8_t(CurrentIndex()));
        if (button->parent) KitRedisplay(button->parent);
        // Closing is posted, not done here, because this object is still in use. Q_BEGIN puts it
        // ahead of events already waiting.
        if (eventManager) eventManager->Put(UI_EVENT(EV_CLOSE_POPUP), Q_BEGIN);
    }
    return answer;
}

// ---- SPIN_RELAY.

namespace {
// Runs while the base class is being constructed, before the members button and time are set, so
// it takes both as arguments. Without a descriptor the field starts at 0.
UIW_REAL *TimeField(IO_BUTTON *button, int time) {
    float seconds =
        button && button->descriptor ? IO_Manager::GetTime(*button->descriptor, time) : 0.0f;
    return new UIW_REAL(0, 0, 8, seconds, nullptr, 2, 0x0804);
}
} // namespace

SPIN_RELAY::SPIN_RELAY(IO_BUTTON *b, int t, int x, int y)
    : UIW_SPIN_UNIT(0, 0, 12, TimeField(b, t), 10, 0, 0, nullptr), button(b), time(t) {
    woAdvancedFlags |= WOAF_TEMPORARY;
    bool minutes = false;
    if (button && button->descriptor && time < 2)
        minutes = ((time == 0 ? button->descriptor->delayBefore : button->descriptor->delayAfter) &
                   kIoUnitMark) != 0;
    // The time's present unit first, then (for the delays) the other one.
    units.Add(minutes ? new s_unit("[m]", 'm') : new s_unit("[s]", 's'));
    // Times 2 and 3 get no second unit, so they can be entered in seconds only.
    if (time < 2) units.Add(minutes ? new s_unit("[s]", 's') : new s_unit("[m]", 'm'));
    Information(200, nullptr);
    // Keeps the size the control has by now and moves its corner to (x, y). Edges are inclusive:
    // width 96 at x 40 spans 40 to 135.
    int width = relative.Width(), height = relative.Height();
    relative = UI_REGION{int16_t(x), int16_t(y), int16_t(x + width - 1), int16_t(y + height - 1)};
    region = relative;
}

EVENT_TYPE SPIN_RELAY::Event(const UI_EVENT &event) {
    if (event.type == EV_CLOSE_POPUP) {
        if (windowManager) windowManager->Close(this); // deletes this
        return event.type;
    }
    EVENT_TYPE ccode = MapEvent(event);
    EVENT_TYPE answer = UIW_SPIN_UNIT::Event(event);
    if (ccode == KIT_EVENT_SELECT && button && button->descriptor && Field() && CurrentUnit()) {
        // Validate must come before the value is read. The number is then stored together with the
        // character of the chosen unit, 'm' or 's'.
        Field()->Validate();
        IO_Manager::SetTime(*button->descriptor, time, Field()->value, char(CurrentUnit()->value));
        if (button->parent) KitRedisplay(button->parent);
        if (eventManager) eventManager->Put(UI_EVENT(EV_CLOSE_POPUP), Q_BEGIN);
    }
    return answer;
}
