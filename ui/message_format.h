// The bounded, type-checked formatter of numbered messages.
//
// A message's text is a printf format from the resource file, and the resource compiler has
// checked that its conversions take the argument types the record lists. The callers' arguments
// arrive here with their C++ types attached (MessageArgument), so every conversion is checked
// against the argument it consumes before anything is printed: a text conversion never reads an
// integer as a pointer, and a missing argument never reads past the list. The result never
// exceeds the buffer; a longer text is cut at the buffer's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// Argument types, as the resource records spell them.
enum : char {
    MSG_ARG_TEXT = 's',
    MSG_ARG_INT = 'i',  // a 16-bit int of the program (any C++ integer up to int)
    MSG_ARG_LONG = 'l', // a 32-bit long
    MSG_ARG_DOUBLE = 'd',
};

// One argument of a message as the caller passed it.
struct MessageArgument {
    char type = 0;
    int64_t integer = 0;
    double real = 0.0;
    const char *text = nullptr;

    template <class T> static MessageArgument From(const T &value) {
        using U = std::remove_cv_t<T>;
        MessageArgument a;
        if constexpr (std::is_array_v<U>) {
            static_assert(std::is_same_v<std::remove_cv_t<std::remove_extent_t<U>>, char>,
                          "a message takes only char texts");
            a.type = MSG_ARG_TEXT;
            a.text = value;
        } else if constexpr (std::is_pointer_v<U>) {
            static_assert(std::is_same_v<std::remove_cv_t<std::remove_pointer_t<U>>, char>,
                          "a message takes only char texts as pointers");
            a.type = MSG_ARG_TEXT;
            a.text = value;
        } else if constexpr (std::is_same_v<U, std::string>) {
            a.type = MSG_ARG_TEXT;
            a.text = value.c_str();
        } else if constexpr (std::is_same_v<U, bool>) {
            static_assert(!std::is_same_v<U, bool>, "pass a number, not a bool");
        } else if constexpr (std::is_enum_v<U>) {
            return From(static_cast<std::underlying_type_t<U>>(value));
        } else if constexpr (std::is_integral_v<U>) {
            a.type = sizeof(U) <= sizeof(int) ? MSG_ARG_INT : MSG_ARG_LONG;
            a.integer = static_cast<int64_t>(value);
        } else if constexpr (std::is_floating_point_v<U>) {
            a.type = MSG_ARG_DOUBLE;
            a.real = static_cast<double>(value);
        } else {
            static_assert(std::is_arithmetic_v<U>, "a message takes texts, numbers and doubles");
        }
        return a;
    }
};

// The argument types a format's conversions take, one letter each ("si" for "%s ... %d");
// false with a reason for a conversion the program cannot pass.
bool MessageFormatSignature(const char *format, std::string *signature, std::string *why);

// Whether an argument of type `given` may fill a conversion that takes `wanted`: the same type,
// or an int where a long is taken (widening loses nothing).
bool MessageArgumentFits(char wanted, char given);

// Formats into out (size bytes, always terminated, cut when longer). Each conversion's own
// output is appended to pieces when it is given. Returns true when every conversion found an
// argument of a fitting type and no argument was left over; on a mismatch the offending
// conversions are shown as "?" and the rest of the text stands.
bool FormatMessageText(const char *format, const MessageArgument *args, size_t count, char *out,
                       size_t size, std::vector<std::string> *pieces = nullptr);
