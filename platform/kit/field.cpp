// String, integer and real fields.
#include "platform/kit/field.h"

#include "platform/kit/display.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The low byte of these codes is the character and the high byte the key. The grey delete key has
// 0xE0 in the low byte, so it needs a code of its own beside 0x5300.
constexpr RAW_CODE backspaceKey = 0x0E08;
constexpr RAW_CODE deleteKey = 0x5300;
constexpr RAW_CODE greyDeleteKey = 0x53E0;
constexpr int padding = 4; // pixels between the bevel and the text

// Strips spaces only, not tabs; a text of nothing but spaces comes back empty.
std::string Trim(const std::string &s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The whole text has to be a number: "12,5" gives 12.5, while "12x" and a blank text are refused.
// Exponents pass, so "1e3" is 1000. Overflow shows in errno, and the isfinite test stops "inf" and
// "nan". out may have been written even when the answer is false.
bool ParseDouble(const std::string &text, double &out) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    for (char &c : t)
        if (c == ',') c = '.'; // a decimal comma as the operator may type it
    errno = 0;
    char *end = nullptr;
    out = std::strtod(t.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}
} // namespace

bool KitParseRange(const char *text, KitRange &range) {
    range = KitRange{};
    // No text means no limits, which is a success with present left false; callers must look at
    // present before they use the bounds.
    if (!text || !*text) return true;
    const char *dots = std::strstr(text, "..");
    if (!dots) return false;
    double lo, hi;
    // The text is split at the first "..": "-5..10" gives -5 and 10. Spaces around either number
    // are allowed, and equal bounds leave one value.
    if (!ParseDouble(std::string(text, dots), lo) || !ParseDouble(dots + 2, hi) || lo > hi)
        return false;
    range.present = true;
    range.low = lo;
    range.high = hi;
    return true;
}

UIW_STRING::UIW_STRING(int left, int top, int width, const char *value, int length, uint16_t flags,
                       ZIL_USER_FUNCTION function)
    : UI_WINDOW_OBJECT(left, top, width, 22, flags), maxLength(length) {
    userFunction = function;
    // InitString comes before Accept, because Accept cuts the text to maxLength and needs a length
    // above zero.
    InitString(ID_STRING);
    Accept(value ? value : "");
}

UIW_STRING::UIW_STRING(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *object,
                       const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, object, userTable);
    if (const char *m = Property("maxLength")) maxLength = std::atoi(m);
    InitString(ID_STRING);
    Accept(text);
}

// The number classes call this again after the base constructor, which replaces ID_STRING in
// searchID and windowID[0]. windowID[1] stays ID_STRING, so a number field is still listed as a
// string too.
void UIW_STRING::InitString(int16_t classNumber) {
    searchID = classNumber;
    windowID[0] = classNumber;
    windowID[1] = ID_STRING;
    windowID[2] = ID_WINDOW_OBJECT;
    if (maxLength <= 0) maxLength = 100;
}

// Sets the text without any check and makes it the one a refused entry falls back to. The cursor
// is pulled back if the new text is shorter.
void UIW_STRING::Accept(const std::string &value) {
    text = value.substr(0, size_t(maxLength));
    goodText = text;
    if (cursor > int(text.size())) cursor = int(text.size());
}

// A plain string takes whatever was typed; the number classes override this to check it and may
// refuse.
bool UIW_STRING::Validate() {
    goodText = text;
    return true;
}

bool UIW_STRING::Step(int32_t, bool) {
    return false;
}

void *UIW_STRING::Information(int16_t request, void *data, int16_t objectID) {
    switch (request) {
    case I_GET_VALUE:
        // The caller's buffer must fit the class: a std::string here, an int16_t for UIW_INTEGER
        // and a float for UIW_REAL.
        if (data) *static_cast<std::string *>(data) = text;
        return data;
    case I_SET_VALUE:
    case I_SET_TEXT:
        Accept(data ? static_cast<const char *>(data) : "");
        // A field with the focus gets its cursor at the end of the new text, any other at the
        // start.
        cursor = int(text.size());
        if (!(woStatus & WOS_CURRENT)) cursor = 0;
        KitRedisplay(this);
        return data;
    case I_INCREMENT_VALUE:
    case I_DECREMENT_VALUE: {
        int32_t step = data ? *static_cast<const int32_t *>(data) : 1;
        // Step is virtual: a plain string answers false, and the null returned tells the caller
        // that nothing was stepped. The user function runs only after the new value is in place.
        if (!Step(step, request == I_INCREMENT_VALUE)) return nullptr;
        KitRedisplay(this);
        UI_EVENT event(request == I_INCREMENT_VALUE ? L_VALUE_STEPPED_UP : L_VALUE_STEPPED_DOWN);
        KitCallUser(this, event, event.type);
        // Without data the field itself is returned, since null would mean failure.
        return data ? data : this;
    }
    default:
        return UI_WINDOW_OBJECT::Information(request, data, objectID);
    }
}

EVENT_TYPE UIW_STRING::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    bool editable = !(woFlags & (WOF_VIEW_ONLY | WOF_NON_SELECTABLE));
    int length = int(text.size());
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_CURRENT:
        return ccode;
    case KIT_EVENT_NON_CURRENT:
        marked = false;
        // On losing the focus the user function is called even if the entry was refused, and by
        // then it finds the last good text. Enter differs: a refused entry ends there without the
        // call.
        if (!Validate()) text = goodText;
        scroll = 0;
        KitCallUser(this, event, KIT_EVENT_NON_CURRENT);
        return ccode;
    case KIT_EVENT_SELECT:
        marked = false;
        if (!Validate()) {
            text = goodText;
            cursor = std::min(cursor, int(text.size()));
            KitRedisplay(this);
            return ccode;
        }
        KitRedisplay(this);
        KitCallUser(this, event, KIT_EVENT_SELECT);
        return ccode;
    case KIT_EVENT_LEFT_DOWN:
        marked = false;
        if (display) {
            int cell = std::max(1, display->TextWidth("0", font));
            // Half a cell is added so that a click lands on the nearest gap between characters.
            // With cells of 8, the field's left at 100, no scroll and a click at 125, (25 - 4 + 4)
            // / 8 puts the cursor at 3.
            cursor = std::clamp(
                scroll + (event.position.column - region.left - padding + cell / 2) / cell, 0,
                length);
            KitRedisplay(this);
        }
        return ccode;
    case KIT_EVENT_LEFT_DRAG:
    case KIT_EVENT_LEFT_UP:
    case KIT_EVENT_MOUSE_MOVE:
        return ccode;
    case KIT_EVENT_LEFT:
        marked = false;
        if (cursor > 0) --cursor;
        KitRedisplay(this);
        return ccode;
    case KIT_EVENT_RIGHT:
        marked = false;
        if (cursor < length) ++cursor;
        KitRedisplay(this);
        return ccode;
    case KIT_EVENT_TOP:
        marked = false;
        cursor = 0;
        KitRedisplay(this);
        return ccode;
    case KIT_EVENT_BOTTOM:
        marked = false;
        cursor = length;
        KitRedisplay(this);
        return ccode;
    default:
        break;
    }
    // A field that is not editable still moves its cursor through the cases above, but its text
    // can't change; the key goes back as unknown.
    if (event.type != KIT_EVENT_KEY || !editable) return S_UNKNOWN;
    RAW_CODE raw = event.rawCode;
    // Grey cursor keys such as 0x48E0 have 0xE0 in the low byte and would pass for a character, so
    // KitIsGreyKey has to rule them out.
    bool typed = raw == backspaceKey || raw == deleteKey || raw == greyDeleteKey ||
                 ((raw & 0xFF) >= 0x20 && (raw & 0xFF) != 0x7F && !KitIsGreyKey(raw));
    if (marked && typed) {
        // The marked text goes; a deleting key takes nothing more.
        marked = false;
        text.clear();
        cursor = scroll = 0;
        // length is a copy taken before the clearing; left at its old value it could make the
        // limit test below refuse the new character.
        length = 0;
        if (raw == backspaceKey || raw == deleteKey || raw == greyDeleteKey) {
            KitRedisplay(this);
            return ccode;
        }
    }
    if (raw == backspaceKey) {
        if (cursor > 0) text.erase(size_t(--cursor), 1);
    } else if (raw == deleteKey || raw == greyDeleteKey) {
        if (cursor < length) text.erase(size_t(cursor), 1);
    } else {
        unsigned char c = raw & 0xFF;
        if (c < 0x20 || c == 0x7F || KitIsGreyKey(raw)) return S_UNKNOWN;
        // A full field beeps but still consumes the key, so it does not travel on to another
        // handler as unknown.
        if (length >= maxLength) {
            KitBeep();
            return ccode;
        }
        text.insert(size_t(cursor++), 1, char(c));
    }
    KitRedisplay(this);
    return ccode;
}

EVENT_TYPE UIW_STRING::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    // The redisplay request counts as served even when there is no display or the field is not
    // painted.
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    bool greyed = woFlags & WOF_NON_SELECTABLE;
    // An editable field is framed with or without WOF_BORDER; a view-only one needs the flag.
    bool framed = (woFlags & WOF_BORDER) || !(woFlags & WOF_VIEW_ONLY);
    UI_REGION inner = region;
    if (framed) {
        KitFill(this, region, greyed || (woFlags & WOF_VIEW_ONLY) ? KIT_LIGHT_GREY : KIT_WHITE);
        KitDrawBevel(this, region, false);
        inner.left = int16_t(inner.left + 2), inner.top = int16_t(inner.top + 2);
        inner.right = int16_t(inner.right - 2), inner.bottom = int16_t(inner.bottom - 2);
    } else {
        KitFill(this, region, KIT_LIGHT_GREY);
    }
    int cell = std::max(1, display->TextWidth("0", font));
    int left = region.left + padding;
    int top = region.top + (region.Height() - KitLineHeight(this)) / 2;
    // Whole characters only: the cells that fit, and the last cell boundary the caret can
    // stand on.
    const int length = int(text.size());
    const int cells = std::max(1, (inner.right - left + 1) / cell);
    // The caret stands on a cell's edge and needs one pixel more than the text. With left 4,
    // inner.right 83 and cells of 8, ten characters fit (80 / 8) but the caret reaches only cell 9
    // (79 / 8), as the next edge, 84, lies outside.
    const int caretCells = std::max(1, (inner.right - left) / cell);
    bool focus = KitHasFocus(this);
    cursor = std::clamp(cursor, 0, length);
    if (!focus || (length <= cells && cursor <= caretCells)) {
        // The text from its first character.
        scroll = 0;
    } else {
        // Scrolled no further than the caret needs, and not past the text's end.
        scroll = std::min(scroll, cursor);
        // With 20 characters, 10 cells, 9 caret cells and the cursor at 20, scroll goes from 0 to
        // 11. If the cursor then goes to 5, the first limit brings scroll down to 5. The caret's
        // need is applied last, so it wins over the limit at the text's end.
        scroll = std::min(scroll, std::max(0, length - cells));
        scroll = std::max(scroll, cursor - caretCells);
    }
    scroll = std::clamp(scroll, 0, length);
    // A text cut at either end shows a mark in the cell where it is cut, so that no part of it
    // reads as a value of its own.
    std::string shown = text.substr(size_t(scroll), size_t(cells));
    // The marks go into the shown copy only; text keeps its characters.
    if (scroll > 0 && !shown.empty()) shown[0] = char(0xAB);
    if (scroll + cells < length && !shown.empty()) shown.back() = char(0xBB);
    if (marked && focus) {
        // The marked text shows light on the selection colour.
        UI_REGION mark{int16_t(left), int16_t(top),
                       int16_t(left + display->TextWidth(shown.c_str(), font) - 1),
                       int16_t(top + KitLineHeight(this) - 1)};
        UI_REGION clipped;
        // The marked text can be wider than the field, so its background is cut to the inside and
        // spares the frame.
        if (mark.Overlap(inner, clipped)) KitFill(this, clipped, KIT_BLUE);
        KitText(this, left, top, shown, KIT_WHITE, inner);
    } else {
        KitText(this, left, top, shown, greyed ? KIT_DARK_GREY : KIT_BLACK, inner);
    }
    if (focus && !(woFlags & WOF_VIEW_ONLY)) {
        std::string before = text.substr(size_t(scroll), size_t(cursor - scroll));
        int x = std::min(left + display->TextWidth(before.c_str(), font), int(inner.right));
        UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
        display->Line(screenID, x, top, x, top + KitLineHeight(this) - 1, &black, 1, false, &inner);
    }
    return ccode;
}

// Integers.

UIW_INTEGER::UIW_INTEGER(int left, int top, int width, int16_t v, const char *r, uint16_t flags,
                         ZIL_USER_FUNCTION function)
    : UIW_STRING(left, top, width, "", 7, flags, function), range(r ? r : "") {
    InitString(ID_INTEGER);
    SetValue(v);
}

UIW_INTEGER::UIW_INTEGER(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                         const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_STRING(name, storage, object, objectTable, userTable) {
    if (const char *r = Property("range")) range = r;
    InitString(ID_INTEGER);
    // The base constructor has already put 100 where no length was given, so the property itself
    // is asked for again to set the shorter default.
    if (!Property("maxLength")) maxLength = 7;
    // The blank test comes first, so an empty field becomes 0 without the beep of a refused entry.
    if (Trim(text).empty() || !Validate()) SetValue(0);
}

// Keeps value and text in step. The range is not looked at here; Validate and Step do that.
void UIW_INTEGER::SetValue(int16_t v) {
    value = v;
    Accept(std::to_string(v));
}

bool UIW_INTEGER::Validate() {
    double v;
    KitRange r;
    // All tests are made on the double, before the cast, so 40000 is refused and never wraps.
    // "12,0" passes and is shown again as 12, while 12.5 is refused. A malformed range refuses
    // every entry.
    bool ok = ParseDouble(text, v) && v == std::floor(v) && v >= -32768 && v <= 32767 &&
              KitParseRange(range.c_str(), r) && (!r.present || (v >= r.low && v <= r.high));
    if (!ok) {
        KitBeep();
        text = goodText;
        return false;
    }
    SetValue(int16_t(v));
    return true;
}

bool UIW_INTEGER::Step(int32_t step, bool up) {
    KitRange r;
    KitParseRange(range.c_str(), r);
    double low = r.present ? r.low : -32768, high = r.present ? r.high : 32767;
    // Counting in double keeps the sum from overflowing: 32767 plus 1 is 32768 and is clamped
    // back. With range 0..10, a step of 5 up from 8 stops at 10.
    double v = double(value) + (up ? step : -double(step));
    SetValue(int16_t(std::clamp(v, low, high)));
    return true;
}

void *UIW_INTEGER::Information(int16_t request, void *data, int16_t objectID) {
    switch (request) {
    case I_GET_VALUE:
        if (data) *static_cast<int16_t *>(data) = value;
        return data;
    case I_SET_VALUE:
        if (data) SetValue(*static_cast<const int16_t *>(data));
        KitRedisplay(this);
        return data;
    default:
        return UIW_STRING::Information(request, data, objectID);
    }
}

// Reals.

UIW_REAL::UIW_REAL(int left, int top, int width, float v, const char *r, int decimals,
                   uint16_t flags, ZIL_USER_FUNCTION function)
    : UIW_STRING(left, top, width, "", 16, flags, function), range(r ? r : "") {
    // Two decimals are stored as 0x0200. This must come before SetValue, whose Format reads them
    // from there.
    userFlags = uint16_t((decimals & 0xFF) << 8);
    InitString(ID_REAL);
    SetValue(v);
}

UIW_REAL::UIW_REAL(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                   const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_STRING(name, storage, object, objectTable, userTable) {
    if (const char *r = Property("range")) range = r;
    // Only the high byte is replaced; the low byte of the loaded flags stays.
    if (const char *d = Property("decimals"))
        userFlags = uint16_t((userFlags & 0x00FF) | (std::atoi(d) & 0xFF) << 8);
    InitString(ID_REAL);
    if (!Property("maxLength")) maxLength = 16;
    if (Trim(text).empty() || !Validate()) SetValue(0);
}

// With 2 decimals 3.14159 gives "3.14". With 0, %g shows up to six significant digits and drops
// trailing zeros, so 2.5 stays "2.5" and 1234567 becomes "1.23457e+06".
std::string UIW_REAL::Format(float v) const {
    char buffer[64];
    if (Decimals() > 0)
        std::snprintf(buffer, sizeof buffer, "%.*f", Decimals(), double(v));
    else
        std::snprintf(buffer, sizeof buffer, "%g", double(v));
    return buffer;
}

void UIW_REAL::SetValue(float v) {
    value = v;
    Accept(Format(v));
}

bool UIW_REAL::Validate() {
    double v;
    KitRange r;
    // The limit lies just below the largest float, so the cast further down stays finite.
    bool ok = ParseDouble(text, v) && std::fabs(v) < 3.4e38 && KitParseRange(range.c_str(), r) &&
              (!r.present || (v >= r.low && v <= r.high));
    if (!ok) {
        KitBeep();
        text = goodText;
        return false;
    }
    SetValue(float(v));
    return true;
}

// A spin step of a real counts in units of its last shown decimal.
bool UIW_REAL::Step(int32_t step, bool up) {
    KitRange r;
    KitParseRange(range.c_str(), r);
    // With 2 decimals the unit is 0.01, so a step of 5 up from 1.00 gives 1.05; with none the unit
    // is 1.
    double unit = std::pow(10.0, -Decimals());
    double v = double(value) + (up ? 1 : -1) * double(step) * unit;
    if (r.present) v = std::clamp(v, r.low, r.high);
    SetValue(float(v));
    return true;
}

void *UIW_REAL::Information(int16_t request, void *data, int16_t objectID) {
    switch (request) {
    case I_GET_VALUE:
        if (data) *static_cast<float *>(data) = value;
        return data;
    case I_SET_VALUE:
        if (data) SetValue(*static_cast<const float *>(data));
        KitRedisplay(this);
        return data;
    default:
        return UIW_STRING::Information(request, data, objectID);
    }
}
