// The resource compiler proper: turns parsed sources into the objects of a resource file and
// checks them against each other and against the requirements the program's code states.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/gfx/image.h"
#include "platform/kit/language.h"
#include "platform/kit/storage.h"
#include "tools/rescomp/fit.h"
#include "tools/rescomp/message.h"
#include "tools/rescomp/rescomp.h"

namespace rescomp {

namespace {

// Turns statements into windows, pictures, messages and text tables, and saves them as one
// resource file. Compile drives the run: each source is parsed and handed to Compiler::Take, which
// sorts its statements into the lists of the Compiler; Check then compares the collected objects,
// and Write puts them into the storage writer. Check needs the statements of all sources first,
// since a requirement in one source may name a window, message or table from another. The stages
// share one Diagnostics, and a single error in it keeps the later stages from running, so the
// output is saved only after an error-free run. Most reading code therefore reports a problem and
// carries on, so that one run can show many errors.
bool IsIdentifier(const std::string &s) {
    // The cast matters: the cctype functions are undefined for negative values, which a plain char
    // above 127 can be. A name can't begin with a digit or '-', so "12" and "-5" are never taken
    // for names.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-'))
            return false;
    return true;
}

// Matches a bare keyword only: a quoted "window" or a key=value token with that value is not one.
bool IsWord(const Token &t, const char *word) {
    return t.key.empty() && !t.quoted && t.value == word;
}

// Only record goes into the resource file; place serves the error messages.
struct Window {
    Place place;
    ZIL_STORED_OBJECT record;
};

// A picture: a "bitmap" of "~UI_BITMAP" (one byte per pixel) or a "logo" of "~LOGO" (an image of
// the graphics library).
struct Bitmap {
    Place place;
    // Selects the number of transparent values, the size limit and the stored layout: a logo has
    // no transparent pixel and is written as a packed image, a bitmap as plain bytes.
    bool logo = false;
    std::string name;
    uint16_t width = 0, height = 0;
    // One byte per pixel, row after row from the top, so pixel x of row y is at y * width + x.
    // Values are 0 to 15, or 255 for a transparent pixel of a bitmap.
    std::vector<uint8_t> pixels;
};

// The three maps hold the same keys: a text enters together with its signature and its place, so
// code that has found a number in texts may use at() on the other two. Only texts is written to
// the file; the others are for the checks.
struct Table {
    Place place;
    std::string name;
    std::map<uint16_t, std::string> texts;
    std::map<uint16_t, std::string> signatures;
    std::map<uint16_t, Place> places;
};

// What the program's code expects to find, kept until all sources are read. Which fields count
// depends on kind: a window uses the number and controlName, a message the number and signature, a
// text also the table name in target.
struct Requirement {
    Place place;
    enum Kind { WINDOW, MESSAGE, TEXT } kind = WINDOW;
    std::string target; // window or table name
    // For a window the number is optional, and 0 is a number that can be asked for, so its
    // presence needs a flag of its own.
    bool hasNumber = false;
    long number = 0;
    std::string controlName;
    // Tells a requirement that states its arguments, even an empty list of them, from one that
    // says nothing about them; only the first has its signature compared.
    bool hasArgs = false;
    std::string signature;
};

class Compiler {
public:
    explicit Compiler(Diagnostics *d) : diag(d) {}

    void Take(const std::vector<Statement> &statements) {
        for (const Statement &s : statements)
            TakeStatement(s);
    }
    void Check();
    bool Write(ZIL_STORAGE_WRITER *writer);

private:
    void TakeStatement(const Statement &s);
    bool ParseObject(const Statement &s, size_t first, ZIL_STORED_OBJECT *object, int depth);
    bool ParseUnsigned(const Place &place, const Token &t, long lo, long hi, long *value);
    void TakeWindow(const Statement &s);
    void TakeBitmap(const Statement &s);
    void TakeMessage(const Statement &s);
    void TakeLanguage(const Statement &s);
    void TakeRequire(const Statement &s);
    bool Signature(const Place &place, const Token *args, const std::string &text,
                   const std::string &what, std::string *signature);

    Diagnostics *diag;
    std::vector<Window> windows;
    std::vector<Bitmap> bitmaps;
    std::vector<Message> messages;
    // Runs parallel to messages: entry i is the place of messages[i]. Add to both together or
    // errors will point at the wrong statement.
    std::vector<Place> messagePlaces;
    std::vector<Table> tables;
    std::vector<Requirement> requirements;
};

// Despite its name it takes negative bounds too; the limits are inclusive. The error names the key
// if the token has one, otherwise the value itself. A number that is out of range stays in *value
// after the failure, so *value alone does not tell whether the call succeeded.
bool Compiler::ParseUnsigned(const Place &place, const Token &t, long lo, long hi, long *value) {
    if (!ParseNumber(t.value, value) || *value < lo || *value > hi) {
        diag->Error(place, (t.key.empty() ? std::string("'") + t.value + "'" : t.key) +
                               " must be a number from " + std::to_string(lo) + " to " +
                               std::to_string(hi));
        return false;
    }
    return true;
}

// Needs a statement with at least one token, as it looks at the first without a check. An unknown
// keyword is reported and the statement dropped; reading goes on with the next one.
void Compiler::TakeStatement(const Statement &s) {
    const Token &head = s.tokens[0];
    if (IsWord(head, "window"))
        TakeWindow(s);
    else if (IsWord(head, "bitmap") || IsWord(head, "logo"))
        TakeBitmap(s);
    else if (IsWord(head, "message"))
        TakeMessage(s);
    else if (IsWord(head, "language"))
        TakeLanguage(s);
    else if (IsWord(head, "require"))
        TakeRequire(s);
    else
        diag->Error(s.place, "unknown statement '" + head.value +
                                 "' (window, bitmap, logo, message, language or require)");
}

// Reads "CLASS [number] [name] key=value... [{ children }]" from token first on.
bool Compiler::ParseObject(const Statement &s, size_t first, ZIL_STORED_OBJECT *object, int depth) {
    const Place &place = s.place;
    // The outermost object has depth 0, so maxDepth levels of children below it are allowed. The
    // test comes before the recursion and so bounds it.
    if (depth > ZIL_STORED_OBJECT::maxDepth) {
        diag->Error(place, "objects nested too deeply");
        return false;
    }
    if (first >= s.tokens.size()) {
        diag->Error(place, "a class is missing");
        return false;
    }
    const Token &cls = s.tokens[first];
    long number = 0;
    if (!cls.key.empty() || cls.quoted) {
        diag->Error(place, "a class is missing");
        return false;
    }
    // A class may be given by name or by number. The name is tried first; a number is accepted
    // only if ClassName knows it, so the file can't name a class without a loader entry.
    int classNumber = ClassNumber(cls.value);
    if (classNumber < 0 && ParseNumber(cls.value, &number)) {
        classNumber = static_cast<int>(number);
        if (!ClassName(classNumber)) {
            diag->Error(place, "class number " + cls.value + " is not a loadable class");
            return false;
        }
    } else if (classNumber < 0) {
        diag->Error(place, "unknown class '" + cls.value + "'");
        return false;
    }
    object->objectClass = static_cast<int16_t>(classNumber);
    // From here on errors only clear ok, so the remaining tokens and children are still read and
    // their errors shown. The caller discards the half-filled object when the result is false.
    bool ok = true;
    bool haveNumber = false, haveName = false;
    for (size_t i = first + 1; i < s.tokens.size(); i++) {
        const Token &t = s.tokens[i];
        long v = 0;
        if (t.key.empty()) {
            if (t.quoted) {
                diag->Error(place, "a quoted text needs a key, as in text=\"...\"");
                // The number without a key must come before the name: "5 OK" gives number 5 and
                // name OK, while "OK 5" is refused, since after a name neither a number nor a
                // second name fits.
                ok = false;
            } else if (!haveNumber && !haveName && ParseNumber(t.value, &v)) {
                // Signed and unsigned spellings of a 16-bit value are both accepted: -1 and 65535
                // are stored as the same bits, 0xFFFF.
                if (!ParseUnsigned(place, t, -32768, 65535, &v)) ok = false;
                object->number = static_cast<uint16_t>(v);
                haveNumber = true;
            } else if (!haveName && IsIdentifier(t.value)) {
                object->name = t.value;
                haveName = true;
            } else {
                diag->Error(place, "unexpected '" + t.value + "'");
                ok = false;
            }
            continue;
        }
        const std::string &k = t.key;
        // Holds t and v by reference, so it is valid only within this turn of the loop. A value
        // out of range leaves the field as it was and makes the whole object fail.
        auto word16 = [&](uint16_t *field) {
            if (ParseUnsigned(place, t, 0, 0xFFFF, &v))
                *field = static_cast<uint16_t>(v);
            else
                ok = false;
        };
        if (k == "number") {
            if (ParseUnsigned(place, t, -32768, 65535, &v))
                object->number = static_cast<uint16_t>(v);
            else
                ok = false;
        } else if (k == "name") {
            if (!IsIdentifier(t.value)) {
                diag->Error(place, "'" + t.value + "' is not a name");
                ok = false;
            }
            object->name = t.value;
        } else if (k == "region") {
            long r[4];
            std::stringstream in(t.value);
            std::string part;
            int n = 0;
            while (std::getline(in, part, ',') && n < 5) {
                // Sets n to 9 for a part that is no number or does not fit 16 signed bits, which
                // ends the loop and fails the count below. With "0,0,x,5" n is 2 at the third
                // part, becomes 9, then 10. A fifth part brings n to 5, which is refused as well.
                if (n < 4 && (!ParseNumber(part, &r[n]) || r[n] < -32768 || r[n] > 32767)) n = 9;
                n++;
            }
            if (n != 4) {
                diag->Error(place, "region needs four numbers: left,top,right,bottom");
                ok = false;
            } else {
                object->left = static_cast<int16_t>(r[0]);
                object->top = static_cast<int16_t>(r[1]);
                object->right = static_cast<int16_t>(r[2]);
                object->bottom = static_cast<int16_t>(r[3]);
            }
        } else if (k == "unit") {
            if (t.value == "cells")
                object->regionUnit = 0;
            else if (t.value == "pixels")
                object->regionUnit = 1;
            else {
                diag->Error(place, "unit is cells or pixels");
                ok = false;
            }
        } else if (k == "flags") {
            word16(&object->flags);
        } else if (k == "advanced") {
            word16(&object->advancedFlags);
        } else if (k == "status") {
            word16(&object->status);
        } else if (k == "classFlags") {
            word16(&object->classFlags);
        } else if (k == "help") {
            word16(&object->helpContext);
        } else if (k == "font") {
            if (ParseUnsigned(place, t, -32768, 32767, &v))
                object->font = static_cast<int16_t>(v);
            else
                ok = false;
        } else if (k == "text") {
            object->text = t.value;
        } else if (k == "userObject") {
            object->userObjectName = t.value;
        } else if (k == "userFunction") {
            object->userFunctionName = t.value;
        } else if (IsIdentifier(k)) {
            // Any other well-formed key is kept as a property, in source order and without an
            // error. A key that needs its own field or a range check must therefore be handled
            // above this branch.
            object->properties.emplace_back(k, t.value);
        } else {
            diag->Error(place, "'" + k + "' is not a key");
            ok = false;
        }
        // The limit counts bytes of the value and holds for whatever key it came with, numbers and
        // properties included.
        if (t.value.size() > 0x7FFF) {
            diag->Error(place, "a text longer than 32767 characters");
            ok = false;
        }
    }
    for (const Statement &child : s.children) {
        // A child line starts with its class, hence token 0, whereas a window has its keyword and
        // name before the class and starts at token 2. A failed child is left out and fails its
        // parent, but the children after it are still read.
        ZIL_STORED_OBJECT c;
        if (ParseObject(child, 0, &c, depth + 1))
            object->children.push_back(std::move(c));
        else
            ok = false;
    }
    if (object->children.size() > 0xFFFF) {
        diag->Error(place, "too many children");
        ok = false;
    }
    return ok;
}

void Compiler::TakeWindow(const Statement &s) {
    // The three tokens are the keyword, the name and the class; the class itself is checked by
    // ParseObject.
    if (s.tokens.size() < 3 || !s.tokens[1].key.empty() || !IsIdentifier(s.tokens[1].value)) {
        diag->Error(s.place, "write: window NAME CLASS key=value... {");
        return;
    }
    Window w;
    w.place = s.place;
    if (!ParseObject(s, 2, &w.record, 0)) return;
    // Set after parsing on purpose of order: the name of the statement replaces one that a name=
    // key or a bare name put into the record, and it is the name that requirements look for.
    w.record.name = s.tokens[1].value;
    windows.push_back(std::move(w));
}

void Compiler::TakeBitmap(const Statement &s) {
    Bitmap b;
    b.place = s.place;
    b.logo = IsWord(s.tokens[0], "logo");
    const std::string kind = b.logo ? "logo" : "bitmap";
    const std::string usage = "write: " + kind + " NAME width=W height=H {";
    // -1 stands for a size that was not given; the usage error below depends on it.
    long width = -1, height = -1;
    for (size_t i = 1; i < s.tokens.size(); i++) {
        const Token &t = s.tokens[i];
        if (i == 1 && t.key.empty() && IsIdentifier(t.value))
            b.name = t.value;
        else if (t.key == "width")
            ParseUnsigned(s.place, t, 1, b.logo ? GFX_IMAGE_MAX_SIDE : 4096, &width);
        else if (t.key == "height")
            ParseUnsigned(s.place, t, 1, b.logo ? GFX_IMAGE_MAX_SIDE : 4096, &height);
        else
            diag->Error(s.place, "unexpected '" + t.value + "' (" + usage + ")");
    }
    if (b.name.empty() || width < 0 || height < 0) {
        diag->Error(s.place, usage);
        return;
    }
    b.width = static_cast<uint16_t>(width);
    b.height = static_cast<uint16_t>(height);
    bool ok = true;
    for (const Statement &row : s.children) {
        if (row.tokens.size() != 1 || !row.tokens[0].key.empty()) {
            diag->Error(row.place, "a picture row is one word of pixels");
            ok = false;
            continue;
        }
        const std::string &pixels = row.tokens[0].value;
        // Every row must have exactly the stated width. With the row count checked below, a
        // picture that reaches Write has width * height pixels, which its indexing relies on.
        if (static_cast<long>(pixels.size()) != width) {
            diag->Error(row.place, "the row has " + std::to_string(pixels.size()) +
                                       " pixels, the " + kind + " is " + std::to_string(width) +
                                       " wide");
            ok = false;
            continue;
        }
        for (char c : pixels) {
            // 255 lies outside the colours 0 to 15, so it can't clash with one. In a logo '.'
            // falls through to the error.
            if (c == '.' && !b.logo)
                b.pixels.push_back(255);
            else if (std::isxdigit(static_cast<unsigned char>(c)))
                b.pixels.push_back(static_cast<uint8_t>(std::stoi(std::string(1, c), nullptr, 16)));
            else {
                diag->Error(row.place, std::string("pixel '") + c + "' is not a colour 0-F" +
                                           (b.logo ? "" : " nor '.' (transparent)"));
                ok = false;
                // Leaves only this row; the following rows are still checked.
                break;
            }
        }
    }
    if (ok && static_cast<long>(s.children.size()) != height) {
        diag->Error(s.place, "the " + kind + " has " + std::to_string(s.children.size()) +
                                 " rows, its height is " + std::to_string(height));
        ok = false;
    }
    if (ok) bitmaps.push_back(std::move(b));
}

// The argument signature of a text with conversions, checked against its args= declaration.
bool Compiler::Signature(const Place &place, const Token *args, const std::string &text,
                         const std::string &what, std::string *signature) {
    std::string why;
    if (!FormatSignature(text, signature, &why)) {
        diag->Error(place, what + ": " + why);
        return false;
    }
    std::string declared, bad;
    if (args && !ParseArgs(args->value, &declared, &bad)) {
        diag->Error(place, what + ": unknown argument type '" + bad +
                               "' (text, int, long, double or none)");
        return false;
    }
    if (!args && !signature->empty()) {
        diag->Error(place, what + " has conversions (" + ArgsText(*signature) +
                               "); declare them with args=");
        return false;
    }
    if (args && declared != *signature) {
        diag->Error(place, what + " declares args " + ArgsText(declared) +
                               " but its format takes " + ArgsText(*signature));
        return false;
    }
    return true;
}

void Compiler::TakeMessage(const Statement &s) {
    Message m;
    long number = 0;
    // Points into the tokens of s, so it is good for the length of this call. Null means that no
    // args= was given, which Signature treats differently from an empty declaration.
    const Token *args = nullptr;
    bool ok = true;
    if (s.tokens.size() < 2 || !s.tokens[1].key.empty() ||
        !ParseUnsigned(s.place, s.tokens[1], 1, 32767, &number)) {
        diag->Error(s.place, "write: message NUMBER [NAME] args=... title=... {");
        return;
    }
    m.number = static_cast<uint16_t>(number);
    // Default for a message without a name: number 12 becomes MSG_12. A name directly after the
    // number replaces it.
    m.name = "MSG_" + std::to_string(number);
    for (size_t i = 2; i < s.tokens.size(); i++) {
        const Token &t = s.tokens[i];
        if (i == 2 && t.key.empty() && IsIdentifier(t.value))
            m.name = t.value;
        else if (t.key == "args")
            args = &t;
        else if (t.key == "title")
            m.title = t.value;
        else if (t.key == "icon")
            m.icon = t.value;
        else {
            diag->Error(s.place, "unexpected '" + (t.key.empty() ? t.value : t.key) +
                                     "' (args, title, icon)");
            ok = false;
        }
    }
    bool firstText = true;
    for (const Statement &c : s.children) {
        const auto &tk = c.tokens;
        if (IsWord(tk[0], "text") && tk.size() == 2 && tk[1].key.empty()) {
            // Each text line after the first starts a new line of the message. The flag is used
            // instead of a test for an empty format so that an empty first line counts: ""
            // followed by "a" gives "\na".
            if (!firstText) m.format += '\n';
            m.format += tk[1].value;
            firstText = false;
        } else if (IsWord(tk[0], "button") && tk.size() >= 3) {
            MessageButton b;
            // -1 marks a width that was not given, which is an error for a button.
            long value = 0, width = -1;
            if (!ParseUnsigned(c.place, tk[1], 11000, 11007, &value)) ok = false;
            b.value = static_cast<uint16_t>(value);
            if (!tk[2].key.empty()) {
                diag->Error(c.place, "write: button VALUE \"label\" width=N [bitmap=NAME]");
                ok = false;
            }
            b.label = tk[2].value;
            for (size_t i = 3; i < tk.size(); i++) {
                if (tk[i].key == "width") {
                    if (!ParseUnsigned(c.place, tk[i], 1, 80, &width)) ok = false;
                } else if (tk[i].key == "bitmap")
                    b.bitmap = tk[i].value;
                else {
                    diag->Error(c.place, "unexpected '" + tk[i].value + "' (width, bitmap)");
                    ok = false;
                }
            }
            if (width < 0) {
                diag->Error(c.place, "a button needs width=N (character cells)");
                ok = false;
            }
            // May narrow -1 or a refused value, but ok is false then and the message is never
            // added.
            b.width = static_cast<uint16_t>(width);
            m.buttons.push_back(b);
        } else {
            diag->Error(c.place, "a message holds text \"...\" and button lines");
            ok = false;
        }
    }
    if (m.format.size() > 0x7FFF) {
        diag->Error(s.place, "the message text is too long");
        ok = false;
    }
    // Runs on the joined text, so args= covers the conversions of all text lines in their order:
    // two lines with one conversion each need two declared types.
    if (!Signature(s.place, args, m.format, "message " + std::to_string(number), &m.signature))
        ok = false;
    if (ok) {
        // Both lists grow together, as messagePlaces is looked up by the index of the message.
        messages.push_back(std::move(m));
        messagePlaces.push_back(s.place);
    }
}

void Compiler::TakeLanguage(const Statement &s) {
    if (s.tokens.size() != 2 || !s.tokens[1].key.empty() || !IsIdentifier(s.tokens[1].value)) {
        diag->Error(s.place, "write: language NAME {");
        return;
    }
    Table t;
    t.place = s.place;
    t.name = s.tokens[1].value;
    for (const Statement &c : s.children) {
        const auto &tk = c.tokens;
        long number = 0;
        if (tk.size() < 2 || !tk[0].key.empty() || !tk[1].key.empty() ||
            !ParseUnsigned(c.place, tk[0], 0, 65535, &number)) {
            // A bad entry is skipped and the next one read, so the rest of the table is still
            // checked.
            diag->Error(c.place, "write: NUMBER \"text\" [args=...]");
            continue;
        }
        const Token *args = nullptr;
        for (size_t i = 2; i < tk.size(); i++) {
            if (tk[i].key == "args")
                args = &tk[i];
            else
                diag->Error(c.place, "unexpected '" + tk[i].value + "' (args)");
        }
        std::string signature;
        if (!Signature(c.place, args, tk[1].value, "text " + t.name + " " + tk[0].value,
                       &signature))
            continue;
        // emplace leaves an existing entry alone, so on a repeated number the first text stays and
        // the second is reported.
        if (!t.texts.emplace(static_cast<uint16_t>(number), tk[1].value).second) {
            diag->Error(c.place, "text " + tk[0].value + " is given twice in " + t.name);
            continue;
        }
        t.signatures[static_cast<uint16_t>(number)] = signature;
        t.places[static_cast<uint16_t>(number)] = c.place;
    }
    // Merging at once means that tables holds at most one entry per name, which the lookups in
    // Check and the single object per table in Write build on. The merged table keeps the place of
    // its first statement, while each text keeps its own place.
    for (Table &other : tables)
        if (other.name == t.name) {
            // Tables of one name may be spread over several files; they are merged.
            for (const auto &[n, text] : t.texts) {
                // A number found in both tables is an error that names both places.
                if (!other.texts.emplace(n, text).second)
                    diag->Error(t.places[n], "text " + std::to_string(n) + " is given twice in " +
                                                 t.name + " (also " + other.places[n].Text() + ")");
                other.signatures[n] = t.signatures[n];
                other.places.emplace(n, t.places[n]);
            }
            return;
        }
    tables.push_back(std::move(t));
}

void Compiler::TakeRequire(const Statement &s) {
    Requirement r;
    r.place = s.place;
    const auto &tk = s.tokens;
    // One usage line for all malformed forms; each caller returns after it, so a bad requirement
    // is not recorded.
    auto bad = [&]() {
        diag->Error(s.place, "write: require window NAME [NUMBER] [CONTROL], require message "
                             "NUMBER args=..., or require text TABLE NUMBER args=...");
    };
    if (tk.size() < 3) {
        bad();
        return;
    }
    // Index 2 is the first token after the kind. For a text it holds the table name and i moves on
    // to the number; for a message it is the number already.
    size_t i = 2;
    if (IsWord(tk[1], "window")) {
        r.kind = Requirement::WINDOW;
        r.target = tk[2].value;
        for (i = 3; i < tk.size(); i++) {
            if (!tk[i].key.empty() || tk[i].quoted) {
                bad();
                return;
            }
            long v = 0;
            // The number must come before the control name, as in an object line. It is cut to 16
            // bits so that -1 asks for the same control that "number=-1" defines, 65535.
            if (!r.hasNumber && r.controlName.empty() && ParseNumber(tk[i].value, &v)) {
                r.hasNumber = true;
                r.number = static_cast<uint16_t>(v);
            } else if (r.controlName.empty() && IsIdentifier(tk[i].value))
                r.controlName = tk[i].value;
            else {
                bad();
                return;
            }
        }
        // Asking for a window alone is not enough: at least a number or a control name is needed,
        // so the text built for the errors in Check is never empty.
        if (!r.hasNumber && r.controlName.empty()) {
            bad();
            return;
        }
    } else if (IsWord(tk[1], "message") || IsWord(tk[1], "text")) {
        r.kind = IsWord(tk[1], "message") ? Requirement::MESSAGE : Requirement::TEXT;
        if (r.kind == Requirement::TEXT) r.target = tk[i++].value;
        // The size is tested again because a text needs one token more than the three already
        // ensured.
        if (i >= tk.size() || !ParseNumber(tk[i].value, &r.number)) {
            bad();
            return;
        }
        for (i++; i < tk.size(); i++) {
            std::string badWord;
            if (tk[i].key != "args" || !ParseArgs(tk[i].value, &r.signature, &badWord)) {
                bad();
                return;
            }
            r.hasArgs = true;
        }
    } else {
        bad();
        return;
    }
    requirements.push_back(std::move(r));
}

// Looks for a control with the number and/or name anywhere below object.
bool HoldsControl(const ZIL_STORED_OBJECT &object, const Requirement &r) {
    for (const ZIL_STORED_OBJECT &child : object.children) {
        const bool numberOk = !r.hasNumber || child.number == static_cast<uint16_t>(r.number);
        const bool nameOk = r.controlName.empty() || child.name == r.controlName;
        if ((numberOk && nameOk) || HoldsControl(child, r)) return true;
    }
    return false;
}

// Compares names over the whole tree, not just among siblings, and skips controls without one.
// Each repetition is added to twice, so a name used three times is listed two times there. The
// name of the outermost object is not collected.
void CollectNames(const ZIL_STORED_OBJECT &object, std::set<std::string> *names,
                  std::vector<std::string> *twice) {
    for (const ZIL_STORED_OBJECT &child : object.children) {
        if (!child.name.empty() && !names->insert(child.name).second) twice->push_back(child.name);
        CollectNames(child, names, twice);
    }
}

// The hot key of a text as the kit reads it: the letter after the first single '&', lower case;
// 0 when it has none.
char HotKeyOf(const std::string &text) {
    // Stopping one short of the end keeps text[i + 1] in range and ignores a lone '&' at the end.
    // A doubled '&&' is stepped over as a pair: "A && B&c" gives 'c', not a space or 'B'.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return char(std::tolower(static_cast<unsigned char>(text[i + 1])));
        ++i;
    }
    return 0;
}

// Names a control for an error message: its quoted text, then what it has of number and name, for
// example (5 OK), (5) or (OK). Number 0 counts as having none.
std::string Describe(const ZIL_STORED_OBJECT &object) {
    std::string out = QuoteLatin1(object.text);
    if (object.number) out += " (" + std::to_string(object.number);
    if (!object.name.empty()) out += (object.number ? " " : " (") + object.name;
    if (object.number || !object.name.empty()) out += ")";
    return out;
}

// Where a hot key works once: the items of one pop-up menu answer their letters while it is
// open; everything else of a window (menu titles, buttons, options) answers Alt with the letter.
struct HotKeyScope {
    std::string what;
    // Keeps the first owner of each letter, so a third control with the same key is reported
    // against the first. The pointers lead into the window's record, which must not change while
    // the scope is in use.
    std::map<char, const ZIL_STORED_OBJECT *> taken;
};

// Walks the tree and records each hot key in the current scope. The text of a pop-up menu itself
// still belongs to the scope around it; only what lies below the menu gets a fresh one. Two menus
// may thus both use 'o' for an item, while two buttons in different groups of a window clash.
void CollectHotKeys(const ZIL_STORED_OBJECT &object, HotKeyScope *scope,
                    std::vector<std::string> *clashes, const std::string &windowName) {
    static const int popUpMenu = ClassNumber("UIW_POP_UP_MENU");
    for (const ZIL_STORED_OBJECT &child : object.children) {
        if (char key = HotKeyOf(child.text)) {
            auto [at, fresh] = scope->taken.emplace(key, &child);
            if (!fresh)
                clashes->push_back("window " + windowName + ": " + scope->what + " gives hot key " +
                                   std::string(1, char(std::toupper(key))) + " to " +
                                   Describe(*at->second) + " and to " + Describe(child));
        }
        if (child.objectClass == popUpMenu) {
            HotKeyScope menu;
            // Named after the object that holds the pop-up menu, since that is what object is
            // here, not child.
            menu.what = "menu " + Describe(object);
            CollectHotKeys(child, &menu, clashes, windowName);
        } else {
            CollectHotKeys(child, scope, clashes, windowName);
        }
    }
}

// Reports every problem it finds instead of stopping at the first, and changes none of the
// collected objects, so the pointers it takes into the lists stay valid. Windows, headings and
// messages are checked on their own first, then the requirements against all of them.
void Compiler::Check() {
    for (const Window &w : windows) {
        std::set<std::string> names;
        std::vector<std::string> twice;
        CollectNames(w.record, &names, &twice);
        for (const std::string &name : twice)
            diag->Error(w.place, "window " + w.record.name + " holds two controls named " + name);
        HotKeyScope window;
        window.what = "the window";
        std::vector<std::string> clashes;
        CollectHotKeys(w.record, &window, &clashes, w.record.name);
        for (const std::string &clash : clashes)
            diag->Error(w.place, clash);
        std::vector<std::string> cut;
        CheckTextsFit(w.record.name, w.record, &cut);
        for (const std::string &text : cut)
            diag->Error(w.place, text);
    }
    for (const Table &t : tables) {
        // Only the table of this name has its texts checked as headings.
        if (t.name != "MESSAGES") continue;
        std::vector<HeadingProblem> cut;
        CheckHeadingsFit(t.texts, &cut);
        // The number of the text comes back with each problem, so the error can point at the line
        // of that text instead of the start of the table.
        for (const auto &[text, line] : cut)
            diag->Error(t.places.at(text), line);
    }
    for (size_t i = 0; i < messages.size(); ++i) {
        // Fresh for each message: its buttons need distinct hot keys among themselves, but not
        // against other messages.
        std::map<char, const MessageButton *> taken;
        for (const MessageButton &b : messages[i].buttons) {
            char key = HotKeyOf(b.label);
            if (!key) continue;
            auto [at, fresh] = taken.emplace(key, &b);
            if (!fresh)
                diag->Error(messagePlaces[i],
                            "message " + std::to_string(messages[i].number) + " gives hot key " +
                                std::string(1, char(std::toupper(key))) + " to " +
                                QuoteLatin1(at->second->label) + " and to " + QuoteLatin1(b.label));
        }
    }
    for (const Requirement &r : requirements) {
        if (r.kind == Requirement::WINDOW) {
            const Window *found = nullptr;
            for (const Window &w : windows)
                if (w.record.name == r.target) found = &w;
            std::string control = r.hasNumber ? std::to_string(r.number) : "";
            if (!r.controlName.empty()) control += (control.empty() ? "" : " ") + r.controlName;
            if (!found)
                diag->Error(r.place, "window " + r.target + " is required (control " + control +
                                         ") but no source defines it");
            else if (!HoldsControl(found->record, r))
                diag->Error(found->place, "window " + r.target + " lacks control " + control +
                                              ", which " + r.place.Text() + " requires");
        } else if (r.kind == Requirement::MESSAGE) {
            const Message *found = nullptr;
            for (const Message &m : messages)
                if (m.number == r.number) found = &m;
            if (!found)
                diag->Error(r.place, "message " + std::to_string(r.number) +
                                         " is required but no source defines it");
            else if (r.hasArgs && found->signature != r.signature)
                diag->Error(r.place, "message " + std::to_string(r.number) + " takes " +
                                         ArgsText(found->signature) + ", the program passes " +
                                         ArgsText(r.signature));
        } else {
            const Table *table = nullptr;
            for (const Table &t : tables)
                if (t.name == r.target) table = &t;
            const uint16_t n = static_cast<uint16_t>(r.number);
            // The null test comes first, so a missing table and a missing number in an existing
            // table give the same error.
            if (!table || !table->texts.count(n))
                diag->Error(r.place, "text " + r.target + " " + std::to_string(r.number) +
                                         " is required but no source defines it");
            else if (r.hasArgs && table->signatures.at(n) != r.signature)
                diag->Error(r.place, "text " + r.target + " " + std::to_string(r.number) +
                                         " takes " + ArgsText(table->signatures.at(n)) +
                                         ", the program passes " + ArgsText(r.signature));
        }
    }
    // The kit's own texts must take the arguments the kit passes, which its built-in texts show.
    for (const Table &t : tables) {
        if (t.name != ZIL_KIT_TEXTS) continue;
        // The table need not cover every kit text; only the numbers it does hold are compared, and
        // one the kit doesn't know is an error.
        for (const auto &[n, text] : t.texts) {
            auto builtIn = ZIL_LANGUAGE::KitDefaults().find(n);
            if (builtIn == ZIL_LANGUAGE::KitDefaults().end()) {
                diag->Error(t.places.at(n), "the kit has no text " + std::to_string(n));
                continue;
            }
            std::string expected, why;
            // The built-in text serves as the declaration here: its signature is what the
            // replacement must have, conversion by conversion, whatever the wording.
            FormatSignature(builtIn->second, &expected, &why);
            if (expected != t.signatures.at(n))
                diag->Error(t.places.at(n), "kit text " + std::to_string(n) + " must take " +
                                                ArgsText(expected) + ", not " +
                                                ArgsText(t.signatures.at(n)));
        }
    }
}

// Adds the objects to the writer in memory order of the lists; saving is left to the caller. The
// result tells whether diag is free of errors altogether, not just of those from this call.
bool Compiler::Write(ZIL_STORAGE_WRITER *writer) {
    std::string error;
    // A refused object is reported at its source statement and the others are still added, but the
    // error then keeps Compile from saving.
    auto add = [&](const Place &place, const char *dir, const std::string &name, uint16_t number,
                   int16_t cls, const std::vector<uint8_t> &bytes) {
        if (!writer->Add(dir, name, number, cls, bytes, &error)) diag->Error(place, error);
    };
    for (const Window &w : windows) {
        ZIL_STORE_BUFFER buffer;
        w.record.Store(buffer);
        add(w.place, ZIL_DIRECTORY_WINDOW, w.record.name, w.record.number, w.record.objectClass,
            buffer.Bytes());
    }
    for (const Bitmap &b : bitmaps) {
        ZIL_STORE_BUFFER buffer;
        if (b.logo) {
            // A 16-bit word the readers skip, the image header, then the packed pixels, padded to
            // the size / 2 + 1 words the readers take.
            GfxImage image;
            image.width = static_cast<int16_t>(b.width);
            image.height = static_cast<int16_t>(b.height);
            // The data gets its full size before the loop sets pixels in it one at a time.
            image.data.assign(image.DataSize(), 0);
            for (int y = 0; y < b.height; y++)
                for (int x = 0; x < b.width; x++)
                    image.SetPixel(x, y, b.pixels[size_t(y) * b.width + x]);
            uint8_t header[GFX_IMAGE_HEADER_SIZE];
            GfxEncodeImageHeader(image, header);
            buffer.Store(uint16_t(0));
            buffer.Store(header, sizeof header);
            // The division rounds down before the 1 is added: 10 bytes of pixels become 6 words or
            // 12 bytes, and 11 bytes also become 12. At least one zero byte therefore follows the
            // pixels.
            image.data.resize(size_t(image.DataSize() / 2 + 1) * 2, 0);
            buffer.Store(image.data.data(), image.data.size());
            add(b.place, ZIL_DIRECTORY_LOGO, b.name, 0, ZIL_CLASS_IMAGE, buffer.Bytes());
            continue;
        }
        buffer.Store(b.width);
        buffer.Store(b.height);
        buffer.Store(b.pixels.data(), b.pixels.size());
        // Logos and bitmaps share one class number; the directory is what tells their two layouts
        // apart.
        add(b.place, ZIL_DIRECTORY_BITMAP, b.name, 0, ZIL_CLASS_IMAGE, buffer.Bytes());
    }
    for (size_t i = 0; i < messages.size(); i++)
        add(messagePlaces[i], ZIL_DIRECTORY_ERROR, messages[i].name, messages[i].number,
            ZIL_CLASS_MESSAGE, StoreMessage(messages[i]));
    // Only the numbers and texts are stored; signatures and places have done their work in Check.
    for (const Table &t : tables)
        add(t.place, ZIL_DIRECTORY_LANGUAGE, t.name, 0, ZIL_CLASS_LANGUAGE,
            ZIL_LANGUAGE::Store(t.texts));
    return diag->errors.empty();
}

} // namespace

// Returns true only if the output was saved without any error. Errors go to stderr, one per line
// in the order they were found.
bool Compile(const std::vector<std::string> &sources, const std::string &output) {
    Diagnostics diag;
    Compiler compiler(&diag);
    for (const std::string &source : sources) {
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            diag.Error(Place{source, 0}, "cannot read the source");
            // An unreadable source does not end the loop, so the errors of the other sources are
            // still shown.
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        compiler.Take(ParseSource(source, text.str(), &diag));
    }
    ZIL_STORAGE_WRITER writer;
    // Runs only if reading went well: a window that failed to parse is not in the list, and Check
    // would report it once more as required but not defined.
    if (diag.errors.empty()) compiler.Check();
    if (diag.errors.empty()) compiler.Write(&writer);
    std::string error;
    // The first use of the output path as a file to write. With any earlier error Save is not
    // called at all.
    if (diag.errors.empty() && !writer.Save(output, &error)) diag.Error(Place{output, 0}, error);
    for (const std::string &e : diag.errors)
        std::fprintf(stderr, "%s\n", e.c_str());
    return diag.errors.empty();
}

} // namespace rescomp
