// Text, big-number, date and time fields.
#include "platform/kit/more_fields.h"

#include "platform/kit/display.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// Matched against the whole rawCode in UIW_TEXT::Event, so a key that shares only the low byte
// 0x0D does not count as Enter.
constexpr RAW_CODE enterKey = 0x1C0D;

// Reads exactly count decimal digits starting at from; signs and blanks fail. The length is tested
// before any character is touched. On failure out may already hold part of the number, so callers
// use it only after true.
bool Number(const std::string &text, size_t from, size_t count, int &out) {
    if (from + count > text.size()) return false;
    out = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}
} // namespace

// Assigns d only after every check has passed, so a rejected text leaves the caller's date as it
// was. The size test comes first because t[2] and t[5] are read right after it.
bool KitParseDate(const std::string &t, KitDate &d) {
    int day, month, year;
    if (t.size() != 10 || t[2] != '.' || t[5] != '.' || !Number(t, 0, 2, day) ||
        !Number(t, 3, 2, month) || !Number(t, 6, 4, year))
        return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 and 2024 are leap years, 1900 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must be known to be 1 to 12 before it indexes days below.
    if (month < 1 || month > 12 || day < 1) return false;
    // 29.02.2024 passes since 28 + 1 = 29; 29.02.2023 fails against 28.
    if (day > days[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
    d = KitDate{int16_t(year), int16_t(month), int16_t(day)};
    return true;
}

// Takes five or eight characters and, like the date parser, writes out only on success. In the
// short form s keeps its initial 0, so "07:30" gives 7, 30, 0.
bool KitParseTime(const std::string &t, KitTime &out) {
    int h, m, s = 0;
    if ((t.size() != 5 && t.size() != 8) || t[2] != ':' || !Number(t, 0, 2, h) ||
        !Number(t, 3, 2, m))
        return false;
    if (t.size() == 8 && (t[5] != ':' || !Number(t, 6, 2, s))) return false;
    if (h > 23 || m > 59 || s > 59) return false;
    out = KitTime{int16_t(h), int16_t(m), int16_t(s)};
    return true;
}

// Text.

UIW_TEXT::UIW_TEXT(int left, int top, int width, int height, const char *value, int length)
    : UIW_STRING(left, top, width, value, length) {
    // The bottom edge is inclusive: top 10 with height 3 gives bottom 12.
    relative.bottom = int16_t(relative.top + height - 1);
    region = relative;
    InitString(ID_TEXT);
}

UIW_TEXT::UIW_TEXT(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                   const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_STRING(name, storage, object, objectTable, userTable) {
    if (!Property("maxLength")) maxLength = 1000;
    InitString(ID_TEXT);
}

EVENT_TYPE UIW_TEXT::Event(const UI_EVENT &event) {
    // Enter starts a new line instead of entering the value.
    if (event.type == KIT_EVENT_KEY && event.rawCode == enterKey &&
        !(woFlags & (WOF_VIEW_ONLY | WOF_NON_SELECTABLE))) {
        // A line break counts as one character towards maxLength. When the text is full the key is
        // still answered as handled, so the base class never sees this Enter.
        if (int(text.size()) >= maxLength) {
            KitBeep();
            return KIT_EVENT_KEY;
        }
        // The post-increment inserts at the old cursor and leaves the cursor behind the break, at
        // the start of the new line.
        text.insert(size_t(cursor++), 1, '\n');
        KitRedisplay(this);
        return KIT_EVENT_KEY;
    }
    return UIW_STRING::Event(event);
}

EVENT_TYPE UIW_TEXT::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    // Cleared before the early return, so a field that paints nothing does not keep its redisplay
    // request.
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    KitFill(this, region,
            (woFlags & (WOF_VIEW_ONLY | WOF_NON_SELECTABLE)) ? KIT_LIGHT_GREY : KIT_WHITE);
    KitDrawBevel(this, region, false);
    UI_REGION inner{int16_t(region.left + 2), int16_t(region.top + 2), int16_t(region.right - 2),
                    int16_t(region.bottom - 2)};
    int y = region.top + 3, line = KitLineHeight(this);
    size_t start = 0;
    int offset = 0;
    bool focus = KitHasFocus(this);
    // The <= lets an empty text, or one ending in a line break, still yield a last empty row in
    // which the cursor can be drawn. After the final row start is text.size() + 1, which ends the
    // loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string row = text.substr(start, end - start);
        KitText(this, region.left + 4, y, row, KIT_BLACK, inner);
        // offset is the index in text of the row's first character. For "ab\nc", cursor 2 is the
        // end of the first row and cursor 3 the start of the second, because the break takes up
        // one position; no cursor therefore matches two rows.
        if (focus && cursor >= offset && cursor <= offset + int(row.size())) {
            int x = region.left + 4 +
                    display->TextWidth(row.substr(0, size_t(cursor - offset)).c_str(), font);
            UI_PALETTE black = KitColours(KIT_BLACK, KIT_BLACK);
            display->Line(screenID, x, y, x, y + line - 1, &black, 1, false, &inner);
        }
        offset += int(row.size()) + 1;
        start = end + 1;
        y += line;
    }
    return ccode;
}

// Big numbers.

UIW_BIGNUM::UIW_BIGNUM(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                       const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_STRING(name, storage, object, objectTable, userTable) {
    if (const char *r = Property("range")) range = r;
    // Decimals are kept in the high byte of userFlags, where Decimals() reads them; the low byte
    // is preserved. A property of "2" sets the high byte to 0x02.
    if (const char *d = Property("decimals"))
        userFlags = uint16_t((userFlags & 0x00FF) | (std::atoi(d) & 0xFF) << 8);
    InitString(ID_BIGNUM);
    if (!Property("maxLength")) maxLength = 24;
    // Range and decimals must be set by now, as Validate uses both. An empty text goes straight to
    // 0 without the beep of a failed check.
    if (text.empty() || !Validate()) SetValue(0);
}

// value keeps v in full while the text is rounded: with two decimals 3.14159 shows as 3.14. A
// later Validate reads value back from the text.
void UIW_BIGNUM::SetValue(double v) {
    value = v;
    char buffer[64];
    if (Decimals() > 0)
        std::snprintf(buffer, sizeof buffer, "%.*f", Decimals(), v);
    else
        std::snprintf(buffer, sizeof buffer, "%.15g", v);
    Accept(buffer);
}

// Accepts a decimal comma as well as a point, working on a copy so that text stays untouched until
// the result is known. Success goes through SetValue, which rewrites the text in the field's own
// format; failure restores goodText and leaves value alone.
bool UIW_BIGNUM::Validate() {
    std::string t = text;
    std::replace(t.begin(), t.end(), ',', '.');
    // strtod reports overflow through errno but never resets it, so an old error would otherwise
    // reject a good number.
    errno = 0;
    char *end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    KitRange r;
    // The end test refuses trailing characters such as "12x", and isfinite refuses "inf" and
    // "nan", which strtod itself accepts. A range that cannot be parsed also fails the check.
    bool ok = !t.empty() && end && *end == '\0' && errno == 0 && std::isfinite(v) &&
              KitParseRange(range.c_str(), r) && (!r.present || (v >= r.low && v <= r.high));
    if (!ok) {
        KitBeep();
        text = goodText;
        return false;
    }
    SetValue(v);
    return true;
}

bool UIW_BIGNUM::Step(int32_t step, bool up) {
    KitRange r;
    KitParseRange(range.c_str(), r);
    // step counts units of the last decimal place: step 5 with two decimals changes the value by
    // 0.05.
    double v = value + (up ? 1 : -1) * double(step) * std::pow(10.0, -Decimals());
    if (r.present) v = std::clamp(v, r.low, r.high);
    SetValue(v);
    return true;
}

void *UIW_BIGNUM::Information(int16_t request, void *data, int16_t objectID) {
    switch (request) {
    case I_GET_VALUE:
        if (data) *static_cast<double *>(data) = value;
        return data;
    case I_SET_VALUE:
        if (data) SetValue(*static_cast<const double *>(data));
        KitRedisplay(this);
        return data;
    default:
        return UIW_STRING::Information(request, data, objectID);
    }
}

// Dates and times.

UIW_DATE::UIW_DATE(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                   const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_STRING(name, storage, object, objectTable, userTable) {
    InitString(ID_DATE);
    maxLength = 10;
    // Both calls belong to the if: the default is accepted first, then parsed from text so that
    // value agrees with it.
    if (!KitParseDate(text, value)) Accept("01.01.2000"), KitParseDate(text, value);
}

bool UIW_DATE::Validate() {
    if (!KitParseDate(text, value)) {
        KitBeep();
        text = goodText;
        KitParseDate(text, value);
        return false;
    }
    Accept(text);
    return true;
}

void *UIW_DATE::Information(int16_t request, void *data, int16_t objectID) {
    char buffer[40];
    switch (request) {
    case I_GET_VALUE:
        if (data) *static_cast<KitDate *>(data) = value;
        return data;
    case I_SET_VALUE:
        if (!data) return nullptr;
        {
            const KitDate &d = *static_cast<const KitDate *>(data);
            std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", d.day, d.month, d.year);
        }
        // Formatting and parsing again serves as the check: day 0 or a five-digit year yields a
        // text the parser refuses. Parsing into a scratch date leaves the field unchanged when
        // nullptr is answered.
        if (KitDate checked; !KitParseDate(buffer, checked)) return nullptr;
        Accept(buffer);
        KitParseDate(text, value);
        KitRedisplay(this);
        return data;
    default:
        return UIW_STRING::Information(request, data, objectID);
    }
}

UIW_TIME::UIW_TIME(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                   const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_STRING(name, storage, object, objectTable, userTable) {
    InitString(ID_TIME);
    maxLength = 8;
    if (!KitParseTime(text, value)) Accept("00:00"), KitParseTime(text, value);
}

bool UIW_TIME::Validate() {
    if (!KitParseTime(text, value)) {
        KitBeep();
        text = goodText;
        KitParseTime(text, value);
        return false;
    }
    Accept(text);
    return true;
}

void *UIW_TIME::Information(int16_t request, void *data, int16_t objectID) {
    char buffer[40];
    switch (request) {
    case I_GET_VALUE:
        if (data) *static_cast<KitTime *>(data) = value;
        return data;
    case I_SET_VALUE:
        if (!data) return nullptr;
        {
            const KitTime &t = *static_cast<const KitTime *>(data);
            std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        }
        // Hour 24 or a negative part is refused here, before text or value changes. Accepted times
        // always carry seconds, filling the eight characters of maxLength.
        if (KitTime checked; !KitParseTime(buffer, checked)) return nullptr;
        Accept(buffer);
        KitParseTime(text, value);
        KitRedisplay(this);
        return data;
    default:
        return UIW_STRING::Information(request, data, objectID);
    }
}

// Formatted strings.

UIW_FORMATTED_STRING::UIW_FORMATTED_STRING(const char *name, ZIL_STORAGE *storage,
                                           ZIL_STORAGE_OBJECT *object,
                                           const ObjectTableEntry *objectTable,
                                           const UserFunctionEntry *userTable)
    : UIW_STRING(name, storage, object, objectTable, userTable) {
    if (const char *f = Property("format")) format = f;
    InitString(ID_FORMATTED_STRING);
    if (!format.empty()) maxLength = int(format.size());
    // The mask must be loaded before this check. An empty text is left alone, since it would fail
    // against any mask.
    if (!text.empty() && !Validate()) Accept("");
}

// Answers false past the end of the mask; Event relies on this to refuse typing once all places
// are filled. The unsigned copy is needed because isdigit and isalpha are undefined for negative
// values, and bytes from 0xC0 up count as letters too.
bool UIW_FORMATTED_STRING::Fits(size_t i, char c) const {
    if (i >= format.size()) return false;
    unsigned char u = static_cast<unsigned char>(c);
    switch (format[i]) {
    case '#':
        return std::isdigit(u);
    case 'A':
        return std::isalpha(u) || u >= 0xC0;
    case 'X':
        return u >= 0x20;
    default:
        return c == format[i];
    }
}

bool UIW_FORMATTED_STRING::Validate() {
    // Without a mask every text passes. With one the length must match exactly, so a half-filled
    // value is rejected.
    bool ok = format.empty() || text.size() == format.size();
    for (size_t i = 0; ok && i < text.size() && !format.empty(); ++i)
        ok = Fits(i, text[i]);
    if (!ok) {
        KitBeep();
        text = goodText;
        return false;
    }
    Accept(text);
    return true;
}

EVENT_TYPE UIW_FORMATTED_STRING::Event(const UI_EVENT &event) {
    if (format.empty() || event.type != KIT_EVENT_KEY ||
        (woFlags & (WOF_VIEW_ONLY | WOF_NON_SELECTABLE)))
        return UIW_STRING::Event(event);
    // The low byte of rawCode is the character typed; control codes and grey keys go to the base
    // class.
    char c = char(event.rawCode & 0xFF);
    if (static_cast<unsigned char>(c) < 0x20 || KitIsGreyKey(event.rawCode))
        return UIW_STRING::Event(event);
    if (marked) {
        // A marked value is replaced by what is typed.
        marked = false;
        text.clear();
        cursor = scroll = 0;
    }
    // Typing fills the places from the cursor on; the literals of the mask come by themselves.
    size_t at = size_t(cursor);
    // With mask "##.##" and text "12", typing 3 at cursor 2 first appends the point, then puts 3
    // at place 3: "12.3", cursor 4. A literal already in the text is only stepped over.
    while (at < format.size() && std::string("#AX").find(format[at]) == std::string::npos) {
        if (at >= text.size()) text += format[at];
        ++at;
    }
    if (!Fits(at, c)) {
        KitBeep();
        return KIT_EVENT_KEY;
    }
    // Inside the text a key overwrites instead of inserting, so later characters keep their places
    // in the mask.
    if (at < text.size())
        text[at] = c;
    else
        text += c;
    cursor = int(at + 1);
    KitRedisplay(this);
    return KIT_EVENT_KEY;
}
