// Text helpers of the resource compiler: the source tokenizer, the code-page conversion, printf
// argument signatures and the table of loadable classes.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "tools/rescomp/rescomp.h"

namespace rescomp {

// Turns source text into a tree of statements and converts the notations used in it: code page,
// numbers, argument signatures and class numbers. ParseSource cuts the text into lines, hands each
// to Tokenize and nests the results by their braces. Tokenize runs its values through
// Utf8ToLatin1, so they arrive as Latin-1 bytes, and QuoteLatin1 writes strings that Tokenize
// reads back to the same bytes. FormatSignature, ParseArgs and ArgsText share one set of argument
// letters. The only lasting state is two constant tables.
bool Utf8ToLatin1(const std::string &in, std::string *out, size_t *bad) {
    // The output is emptied before the input is read, so in and out must not be the same string.
    // On failure out holds the part converted so far.
    out->clear();
    for (size_t i = 0; i < in.size();) {
        const unsigned char c = in[i];
        if (c < 0x80) {
            out->push_back(static_cast<char>(c));
            i++;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < in.size() &&
                   (static_cast<unsigned char>(in[i + 1]) & 0xC0) == 0x80) {
            // The lead byte gives the upper bits and the continuation byte the lower six: C3 A4
            // becomes 3 << 6 | 0x24 = 0xE4.
            const unsigned code = (c & 0x1F) << 6 | (static_cast<unsigned char>(in[i + 1]) & 0x3F);
            // Below 0x80 the two bytes are an overlong form of an ASCII character, such as C1 81
            // for 'A'. Above 0xFF there is no Latin-1 byte: C4 80 gives 0x100.
            if (code < 0x80 || code > 0xFF) {
                *bad = i;
                return false;
            }
            out->push_back(static_cast<char>(code));
            i += 2;
        } else {
            *bad = i;
            return false;
        }
    }
    return true;
}

// Each branch picks a form that Tokenize undoes, so a change to the escapes here needs the
// matching case there. Quotes and backslashes get a backslash, bytes without a readable form
// become \xNN, and the upper half of Latin-1 becomes UTF-8.
std::string QuoteLatin1(const std::string &text) {
    std::string out = "\"";
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            // Control codes and the program's own glyphs keep their byte value.
            char hex[8];
            // Two digits are written even for small values, because Tokenize takes exactly two
            // after \x. Byte 0x07 followed by the letter A becomes \x07A and is read back as two
            // characters.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else if (c >= 0xA0) {
            // Two bytes cover everything from 0xA0 to 0xFF: 0xE4 gives 0xC0 | 3 = C3 and 0x80 |
            // 0x24 = A4.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// The whole text must be a number: blanks, trailing letters, a lone sign and an empty text all
// fail, and *value is then left untouched. A sign may stand before the 0x prefix, so -0x10 gives
// -16.
bool ParseNumber(const std::string &text, long *value) {
    if (text.empty()) return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    int base = 10;
    // The prefix counts only when something follows it. A bare "0x" stays decimal and fails at the
    // 'x'.
    if (text.size() > i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return false;
    long v = 0;
    for (; i < text.size(); i++) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
            digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        else
            return false;
        v = v * base + digit;
        if (v > 0xFFFFFFFFL) return false;
    }
    *value = negative ? -v : v;
    return true;
}

namespace {

// Splits a line into tokens. Returns false with a message on a broken line.
bool Tokenize(const std::string &line, std::vector<Token> *tokens, std::string *why) {
    size_t i = 0;
    // Reads one value at position i, quoted or bare, and leaves i just behind it. A quoted value
    // is built in two passes: the first resolves the escapes into raw, the second converts the
    // text between byte escapes to Latin-1. One pass would not do, since a byte from \xE4 is
    // already Latin-1 and would be refused as broken UTF-8.
    auto readValue = [&](std::string *value, bool *quoted) -> bool {
        *quoted = false;
        if (i < line.size() && line[i] == '"') {
            *quoted = true;
            i++;
            std::string raw;
            while (i < line.size() && line[i] != '"') {
                char c = line[i++];
                // Besides catching stray bytes, this keeps 0x01 out of the source text, so that a
                // 0x01 in raw can only be the marker set for a \x escape below.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                    *why = "a control character in a string (write it as \\xNN)";
                    return false;
                }
                if (c != '\\') {
                    raw += c;
                    continue;
                }
                if (i >= line.size()) {
                    *why = "a backslash ends the line";
                    return false;
                }
                c = line[i++];
                switch (c) {
                case 'n':
                    raw += '\n';
                    break;
                case 't':
                    raw += '\t';
                    break;
                case '\\':
                case '"':
                    raw += c;
                    break;
                case 'x': {
                    // Both digits must lie within the line; the length test comes first so that
                    // the two index accesses stay in range.
                    if (i + 2 > line.size() ||
                        !std::isxdigit(static_cast<unsigned char>(line[i])) ||
                        !std::isxdigit(static_cast<unsigned char>(line[i + 1]))) {
                        *why = "\\x needs two hexadecimal digits";
                        return false;
                    }
                    // A byte of the file's code page, marked so that the conversion keeps it.
                    raw += '\x01';
                    raw += line.substr(i, 2);
                    i += 2;
                    break;
                }
                default:
                    *why = std::string("unknown escape \\") + c;
                    return false;
                }
            }
            if (i >= line.size()) {
                *why = "a string is not closed";
                return false;
            }
            i++;
            // Convert the text between the byte escapes; the escapes give their bytes as they are.
            std::string out;
            std::string pending;
            // Converts the text gathered since the last byte escape and appends it to out. It must
            // run before each escaped byte is added, to keep the order, and once more at the end
            // for the rest.
            auto flush = [&]() -> bool {
                std::string converted;
                size_t bad = 0;
                if (!Utf8ToLatin1(pending, &converted, &bad)) {
                    *why = "a character beyond Latin-1 or broken UTF-8 in \"" + pending + "\"";
                    return false;
                }
                out += converted;
                pending.clear();
                return true;
            };
            for (size_t k = 0; k < raw.size(); k++) {
                if (raw[k] == '\x01') {
                    if (!flush()) return false;
                    out +=
                        static_cast<char>(std::strtol(raw.substr(k + 1, 2).c_str(), nullptr, 16));
                    // Skips the two digits behind the marker; the loop's own step skips the
                    // marker. In raw, \xE4 takes three characters: 0x01, 'E' and '4'.
                    k += 2;
                } else {
                    pending += raw[k];
                }
            }
            if (!flush()) return false;
            *value = out;
            return true;
        }
        // A bare value ends at white space, a quote or '#', but not at '='. So a=b=c gives the key
        // a with the value b=c, and a key with nothing behind its '=' gets an empty value.
        const size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) &&
               line[i] != '"' && line[i] != '#')
            i++;
        size_t bad = 0;
        if (!Utf8ToLatin1(line.substr(start, i - start), value, &bad)) {
            *why = "a character beyond Latin-1 or broken UTF-8";
            return false;
        }
        return true;
    };
    while (true) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            i++;
        // A '#' outside a string starts a comment that runs to the end of the line, even directly
        // after a word. Within quotes it is ordinary text, because readValue consumes it.
        if (i >= line.size() || line[i] == '#') return true;
        Token token;
        if (line[i] == '"') {
            if (!readValue(&token.value, &token.quoted)) return false;
        } else {
            const size_t start = i;
            // Unlike a bare value, this word also stops at '=', which is what tells a key from a
            // positional word.
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) &&
                   line[i] != '=' && line[i] != '#' && line[i] != '"')
                i++;
            const std::string word = line.substr(start, i - start);
            if (i < line.size() && line[i] == '=') {
                i++;
                token.key = word;
                if (word.empty()) {
                    *why = "'=' without a key";
                    return false;
                }
                if (!readValue(&token.value, &token.quoted)) return false;
            } else {
                size_t bad = 0;
                if (!Utf8ToLatin1(word, &token.value, &bad)) {
                    *why = "a character beyond Latin-1 or broken UTF-8";
                    return false;
                }
            }
        }
        // Tokens need white space between them. This refuses "a""b" and ab"c", where the scan
        // stopped at a quote, and also "a"=b, since a key cannot be quoted.
        if (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) &&
            line[i] != '#') {
            *why = "two tokens run into each other";
            return false;
        }
        tokens->push_back(std::move(token));
    }
}

} // namespace

// Parsing goes on after an error, so that one run can report several. The returned tree is
// therefore complete only if no error was added to diagnostics.
std::vector<Statement> ParseSource(const std::string &fileName, const std::string &text,
                                   Diagnostics *diagnostics) {
    std::vector<Statement> top;
    // These pointers lead into the children vectors, and they stay valid because new statements go
    // only into the innermost open block. The vector that holds an open statement does not grow
    // until that block is closed and its pointer popped. Adding to an outer block in the meantime
    // could move the statements and leave the pointers dangling.
    std::vector<Statement *> open; // the statements whose blocks are open
    std::vector<Place> openedAt;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // For the last line this puts pos beyond the end of the text, so the loop also ends when
        // that line is left through a continue.
        pos = end + 1;
        lineNumber++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Place place{fileName, lineNumber};
        std::vector<Token> tokens;
        std::string why;
        if (!Tokenize(line, &tokens, &why)) {
            diagnostics->Error(place, why);
            // The whole line is dropped, braces included. If it would have opened a block, the
            // matching '}' further down closes an outer block or is reported as well.
            continue;
        }
        if (tokens.empty()) continue;
        // The brace must be unquoted and without a key: "}" in quotes or x=} is ordinary data and
        // closes nothing.
        if (tokens.size() == 1 && !tokens[0].quoted && tokens[0].key.empty() &&
            tokens[0].value == "}") {
            if (open.empty())
                diagnostics->Error(place, "'}' without an open block");
            else {
                open.pop_back();
                openedAt.pop_back();
            }
            continue;
        }
        Statement statement;
        statement.place = place;
        // The opening brace is removed from the tokens and lives on as hasBlock. A line with '{'
        // alone thus gives a statement without tokens that still has a block.
        if (!tokens.back().quoted && tokens.back().key.empty() && tokens.back().value == "{") {
            statement.hasBlock = true;
            tokens.pop_back();
        }
        for (const Token &token : tokens)
            if (!token.quoted && token.key.empty() && (token.value == "{" || token.value == "}"))
                diagnostics->Error(place, "a brace must end its line or stand alone");
        statement.tokens = std::move(tokens);
        // The target is chosen before this statement is opened, so a block's own heading lands in
        // its parent and only the following lines become its children.
        std::vector<Statement> &into = open.empty() ? top : open.back()->children;
        into.push_back(std::move(statement));
        if (into.back().hasBlock) {
            open.push_back(&into.back());
            openedAt.push_back(place);
        }
        if (end == text.size()) break;
    }
    if (!openedAt.empty())
        diagnostics->Error(openedAt.back(), "this block is never closed with '}'");
    return top;
}

// Walks each conversion in the order printf defines: flags, width, precision, length, type. The
// letters come out in the order the arguments are passed. After a failure the signature holds only
// the letters found up to that point.
bool FormatSignature(const std::string &format, std::string *signature, std::string *why) {
    signature->clear();
    for (size_t i = 0; i < format.size(); i++) {
        if (format[i] != '%') continue;
        i++;
        if (i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::string("-+ #0").find(format[i]) != std::string::npos)
            i++;
        // A '*' takes its width from an int argument that is passed ahead of the value, and the
        // precision below works the same way. So "%-*.2f" gives "id" and "%*.*f" gives "iid".
        if (i < format.size() && format[i] == '*') {
            *signature += 'i';
            i++;
        } else
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
                i++;
        if (i < format.size() && format[i] == '.') {
            i++;
            if (i < format.size() && format[i] == '*') {
                *signature += 'i';
                i++;
            } else
                while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
                    i++;
        }
        char length = 0;
        if (i < format.size() && (format[i] == 'h' || format[i] == 'l')) {
            length = format[i++];
            if (i < format.size() && (format[i] == 'h' || format[i] == 'l')) {
                *why = "double length modifiers (hh, ll) are not supported";
                return false;
            }
        }
        if (i >= format.size()) {
            *why = "the format ends inside a conversion";
            return false;
        }
        const char c = format[i];
        // Only the l modifier changes an integer's letter: %hd and %d both give 'i', since a short
        // is passed as an int, while %ld gives 'l'. Conversions without a case, such as %p and %n,
        // are refused.
        switch (c) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            *signature += length == 'l' ? 'l' : 'i';
            break;
        // A char argument is promoted to int in a variable argument list, hence the letter 'i'.
        case 'c':
            if (length == 'l') {
                *why = "%lc is not supported";
                return false;
            }
            *signature += 'i';
            break;
        case 's':
            if (length) {
                *why = "%s takes no length modifier";
                return false;
            }
            *signature += 's';
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            // An l is accepted here because %lf and %f both take a double.
            if (length == 'h') {
                *why = "%h with a floating-point conversion";
                return false;
            }
            *signature += 'd';
            break;
        default:
            *why = std::string("the conversion %") + c + " is not allowed";
            return false;
        }
    }
    return true;
}

namespace {

// Read in both directions, by ParseArgs from word to letter and by ArgsText from letter to word.
// The letters must stay the ones that FormatSignature produces.
const std::pair<const char *, char> argWords[] = {
    {"text", 's'}, {"int", 'i'}, {"long", 'l'}, {"double", 'd'}};

} // namespace

// Words are separated by blanks or commas in any number, so "text, int" and "text int" both give
// "si". On an unknown word, *bad names it and the signature keeps the letters before it.
bool ParseArgs(const std::string &words, std::string *signature, std::string *bad) {
    signature->clear();
    size_t i = 0;
    while (i < words.size()) {
        while (i < words.size() && (words[i] == ' ' || words[i] == ','))
            i++;
        size_t start = i;
        while (i < words.size() && words[i] != ' ' && words[i] != ',')
            i++;
        // No word is left, only separators at the end of the text.
        if (start == i) break;
        const std::string word = words.substr(start, i - start);
        // Adds no letter, so "none" alone gives the empty signature, just as an empty text does.
        if (word == "none") continue;
        char code = 0;
        for (const auto &[name, letter] : argWords)
            if (word == name) code = letter;
        if (!code) {
            *bad = word;
            return false;
        }
        *signature += code;
    }
    return true;
}

// The result can be read back by ParseArgs: "si" becomes "text int", and the empty signature
// becomes "none". A letter that is not in the table is left out.
std::string ArgsText(const std::string &signature) {
    std::string out;
    for (char code : signature)
        for (const auto &[name, letter] : argWords)
            if (code == letter) {
                if (!out.empty()) out += ' ';
                out += name;
            }
    return out.empty() ? "none" : out;
}

namespace {

// The loadable classes by the names the sources use. Classes listed under a kit base name are
// named after the class they build; the length and speed fields have names of their own.
const std::pair<const char *, int> classes[] = {
    {"UIW_BIGNUM", 24},
    {"UIW_BORDER", 1},
    {"UIW_BUTTON", 2},
    {"UIW_FORMATTED_STRING", 4},
    {"UIW_COMBO_BOX", 1008},
    {"UIW_DATE", 3},
    {"UIW_GROUP", 23},
    {"UIW_MAXIMIZE_BUTTON", 7},
    {"UIW_CLOSE_BUTTON", 1103},
    {"UIW_MINIMIZE_BUTTON", 8},
    {"UIW_HZ_LIST", 1011},
    {"UIW_INTEGER", 6},
    {"UIW_POP_UP_ITEM", 19},
    {"UIW_POP_UP_MENU", 1002},
    {"UIW_PROMPT", 11},
    {"UIW_PULL_DOWN_ITEM", 1003},
    {"UIW_PULL_DOWN_MENU", 1004},
    {"UIW_REAL", 12},
    {"UIW_SCROLL_BAR", 1005},
    {"UIW_SPIN_CONTROL", 1017},
    {"UIW_SPIN_UNIT", 1104},
    {"UIW_STRING", 13},
    {"UIW_SYSTEM_BUTTON", 1006},
    {"UIW_TEXT", 15},
    {"UIW_TIME", 16},
    {"UIW_TITLE", 17},
    {"UIW_VT_LIST", 1010},
    {"UIW_WINDOW", 1007},
    {"UIW_STATUS_BAR", 1015},
    {"SHOW_RAMPE", 3501},
    {"LENGTH_FIELD", 3502},
    {"KENNLINIE", 3504},
    {"UIW_TOOL_BAR", 1009},
    {"PREVIEW", 3505},
    {"SHOW_BAR", 3506},
    {"UIW_PULL_DOWN_BAR", 1101},
    {"UIW_POS_INFO", 1102},
    {"UIW_RULER", 1100},
    {"UI_GEOMETRY_MANAGER", 2003},
    {"UI_ATTACHMENT", 1020},
    {"GWIN", 3507},
    {"STB", 3508},
    {"UIW_NOTEBOOK", 1018},
    {"MOUSESTB", 3509},
    {"MEMSTB", 3510},
    {"CUTEBENEN", 3511},
    {"POSBOX", 3512},
    {"UIW_ICON", 5},
    {"UNDO_BUTTON", 3513},
    {"REDO_BUTTON", 3514},
    {"FLOAD_BUTTON", 3515},
    {"TBUTTON", 3517},
    {"LED", 3522},
    {"SPEED_FIELD", 3525},
    {"MAIN_TITLE", 3526},
    {"OUTPUT_LIST", 3527},
    {"ROTBUTTON", 3521},
    {"SBUTTON", 3529},
    {"DIRECTORY_LIST", 3540},
    {"OBJECT_LIST", 3541},
};

} // namespace

// The comparison is exact, including case. Both lookups return the first match, so names and
// numbers must each stay unique in the table for the two to be inverse to each other.
int ClassNumber(const std::string &name) {
    for (const auto &[className, number] : classes)
        if (name == className) return number;
    return -1;
}

// The returned pointer refers to a string literal in the table: it stays valid for the whole run
// and must not be freed.
const char *ClassName(int number) {
    for (const auto &[className, classNumber] : classes)
        if (number == classNumber) return className;
    return nullptr;
}

} // namespace rescomp
