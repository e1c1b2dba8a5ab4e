// The bounded, type-checked formatter of numbered messages.
#include "ui/message_format.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Widths and precisions beyond this are cut: no message is wider than its buffer anyway.
constexpr long kMaxWidth = 511;

// One parsed conversion.
struct Conversion {
    // Flags are kept as written and go unchanged into the rebuilt format. A negative width
    // argument adds a '-' to them later.
    std::string flags;
    bool starWidth = false, starPrecision = false;
    // -1 means not given. An explicit 0 is a value of its own, because "%.0f" and "%f" print
    // differently.
    long width = -1, precision = -1;
    char length = 0; // 0, 'h' or 'l'
    char kind = 0;   // the conversion letter
};

// Parses the conversion that starts behind a '%' at format[i]; i ends behind it. False with a
// reason when the conversion is one the program cannot pass.
bool ParseConversion(const char *format, size_t &i, Conversion *c, std::string *why) {
    // strchr also finds the terminating zero, so the test of format[i] in front keeps this loop
    // from running past the end of the text.
    while (format[i] && std::strchr("-+ #0", format[i]))
        c->flags += format[i++];
    if (format[i] == '*') {
        c->starWidth = true;
        i++;
    } else if (std::isdigit(static_cast<unsigned char>(format[i]))) {
        c->width = 0;
        // The cut is made after every digit, so a long row of digits cannot overflow: "9999" goes
        // 9, 99, 511, 511.
        while (std::isdigit(static_cast<unsigned char>(format[i])))
            c->width = std::min(kMaxWidth, c->width * 10 + (format[i++] - '0'));
    }
    if (format[i] == '.') {
        i++;
        // A dot without digits counts as precision 0, as in printf.
        c->precision = 0;
        if (format[i] == '*') {
            c->starPrecision = true;
            i++;
        } else
            while (std::isdigit(static_cast<unsigned char>(format[i])))
                c->precision = std::min(kMaxWidth, c->precision * 10 + (format[i++] - '0'));
    }
    if (format[i] == 'h' || format[i] == 'l') {
        c->length = format[i++];
        // i stays on the second letter here, so a caller that goes on after the refusal shows it
        // as plain text: "%lld" becomes "?ld".
        if (format[i] == 'h' || format[i] == 'l') {
            *why = "double length modifiers (hh, ll) are not supported";
            return false;
        }
    }
    // This test must precede the strchr calls below, which would accept the terminating zero as a
    // conversion letter. i stays on the zero, which ends the caller's loop.
    if (!format[i]) {
        *why = "the format ends inside a conversion";
        return false;
    }
    // The letter is consumed before it is judged, so after a refusal i already stands behind it.
    c->kind = format[i++];
    if (std::strchr("diuxXo", c->kind)) return true;
    if (c->kind == 'c' && c->length != 'l') return true;
    if (c->kind == 's' && !c->length) return true;
    if (std::strchr("fFeEgG", c->kind) && c->length != 'h') return true;
    *why = std::string("the conversion %") + c->kind + " is not allowed";
    return false;
}

// The argument type a conversion takes.
char Wanted(const Conversion &c) {
    // Expects a conversion that ParseConversion has accepted, as any unknown letter would fall
    // through to an int.
    if (c.kind == 's') return MSG_ARG_TEXT;
    if (std::strchr("fFeEgG", c.kind)) return MSG_ARG_DOUBLE;
    if (c.kind != 'c' && c.length == 'l') return MSG_ARG_LONG;
    return MSG_ARG_INT;
}

} // namespace

// On a refused conversion the signature keeps the letters gathered up to there. "%%" takes no
// argument and adds no letter.
bool MessageFormatSignature(const char *format, std::string *signature, std::string *why) {
    signature->clear();
    for (size_t i = 0; format[i];) {
        if (format[i++] != '%') continue;
        if (format[i] == '%') {
            i++;
            continue;
        }
        Conversion c;
        if (!ParseConversion(format, i, &c, why)) return false;
        // Stars come before the value, width first, so "%*.*f" gives "iid". FormatMessageText
        // takes its arguments in the same order, and the two must stay in step.
        if (c.starWidth) *signature += MSG_ARG_INT;
        if (c.starPrecision) *signature += MSG_ARG_INT;
        *signature += Wanted(c);
    }
    return true;
}

// The reverse does not hold: a long given to "%d" is a mismatch and shows as "?".
bool MessageArgumentFits(char wanted, char given) {
    return wanted == given || (wanted == MSG_ARG_LONG && given == MSG_ARG_INT);
}

bool FormatMessageText(const char *format, const MessageArgument *args, size_t count, char *out,
                       size_t size, std::vector<std::string> *pieces) {
    // Without room for the terminator nothing can be written, and size - 1 below would wrap
    // around.
    if (size == 0) return false;
    size_t used = 0;
    auto append = [&](const char *text, size_t n) {
        // used never passes size - 1, so the subtraction cannot wrap and one byte stays free for
        // the terminator.
        size_t room = size - 1 - used;
        if (n > room) n = room;
        std::memcpy(out + used, text, n);
        used += n;
    };
    bool ok = true;
    size_t next = 0;
    // The next argument if it fits the wanted type; null (and a mismatch) otherwise.
    auto take = [&](char wanted) -> const MessageArgument * {
        if (next >= count || !MessageArgumentFits(wanted, args[next].type)) {
            ok = false;
            // A misfit is consumed all the same, so later conversions still meet their own
            // arguments: "%d %s" given two texts shows "?" and then the second text.
            if (next < count) next++;
            return nullptr;
        }
        return &args[next++];
    };
    for (size_t i = 0; format && format[i];) {
        if (format[i] != '%') {
            size_t start = i;
            while (format[i] && format[i] != '%')
                i++;
            append(format + start, i - start);
            continue;
        }
        i++;
        if (format[i] == '%') {
            append("%", 1);
            i++;
            continue;
        }
        Conversion c;
        std::string why;
        if (!ParseConversion(format, i, &c, &why)) {
            // The compiler refuses such a format; a damaged record shows the rest of its text.
            append("?", 1);
            // A refused conversion takes no argument and adds nothing to pieces, unlike a mismatch
            // further down.
            ok = false;
            if (!format[i]) break;
            continue;
        }
        // Remembers a failed star while the remaining arguments of this conversion are still
        // taken, which keeps the list aligned.
        bool fits = true;
        if (c.starWidth) {
            const MessageArgument *a = take(MSG_ARG_INT);
            fits = fits && a;
            if (a) {
                // A negative width taken from the arguments means left-justified.
                if (a->integer < 0) c.flags += '-';
                // The cut is made in 64 bits before the sign is turned, so the negation cannot
                // overflow: -700 becomes -511 and then 511.
                long w = long(a->integer < 0 ? -std::max<int64_t>(a->integer, -kMaxWidth)
                                             : std::min<int64_t>(a->integer, kMaxWidth));
                c.width = w;
            }
        }
        if (c.starPrecision) {
            const MessageArgument *a = take(MSG_ARG_INT);
            fits = fits && a;
            // A negative precision counts as not given, as in printf.
            if (a) c.precision = a->integer < 0 ? -1 : std::min(kMaxWidth, long(a->integer));
        }
        const MessageArgument *a = take(Wanted(c));
        if (!fits || !a) {
            append("?", 1);
            if (pieces) pieces->push_back("?");
            continue;
        }
        // The format is built anew because the stars are resolved by now and the length must match
        // the type handed to snprintf: "%-*ld" with width 8 becomes "%-8lld".
        std::string pieceFormat = "%" + c.flags;
        if (c.width >= 0) pieceFormat += std::to_string(c.width);
        if (c.precision >= 0) pieceFormat += "." + std::to_string(c.precision);
        char piece[kMaxWidth + 64];
        int n = 0;
        if (c.kind == 's') {
            pieceFormat += 's';
            n = std::snprintf(piece, sizeof piece, pieceFormat.c_str(), a->text ? a->text : "");
        } else if (std::strchr("fFeEgG", c.kind)) {
            pieceFormat += c.kind;
            n = std::snprintf(piece, sizeof piece, pieceFormat.c_str(), a->real);
        } else if (c.kind == 'c') {
            // The low byte is passed as unsigned, so codes above 127 do not turn negative.
            pieceFormat += 'c';
            n = std::snprintf(piece, sizeof piece, pieceFormat.c_str(),
                              int(static_cast<unsigned char>(a->integer)));
        } else if (c.kind == 'd' || c.kind == 'i') {
            pieceFormat += "ll";
            pieceFormat += c.kind;
            n = std::snprintf(piece, sizeof piece, pieceFormat.c_str(),
                              static_cast<long long>(a->integer));
        } else {
            // Unsigned views of a negative value show it in the width the program stores it
            // in: 16 bits for an int, 32 for a long, as the register dump expects.
            unsigned long long value = static_cast<unsigned long long>(a->integer);
            // -1 shows as ffff with "%x" and as ffffffff with "%lx". An int below -32768 does not
            // fit 16 bits and takes the 32-bit view as well.
            if (a->integer < 0 && a->integer >= -32768 && Wanted(c) == MSG_ARG_INT)
                value = static_cast<uint16_t>(a->integer);
            else if (a->integer < 0 && a->integer >= INT32_MIN)
                value = static_cast<uint32_t>(a->integer);
            pieceFormat += "ll";
            pieceFormat += c.kind;
            n = std::snprintf(piece, sizeof piece, pieceFormat.c_str(), value);
        }
        if (n < 0) n = 0;
        // snprintf returns the length it wanted to write, not what it stored: "%.511f" of 1e300
        // asks for 813 characters, of which piece holds 574.
        size_t len = std::min(size_t(n), sizeof piece - 1);
        append(piece, len);
        // The piece is stored before any cut by out, so pieces can hold text that the buffer had
        // no room for.
        if (pieces) pieces->emplace_back(piece, len);
    }
    if (next < count) ok = false;
    out[used] = '\0';
    return ok;
}
