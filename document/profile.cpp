// ProFile: parsing, item gets and puts, commit and the write-back through a temporary file.
#include "document/profile.h"
#include "document/document_ui.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/dos/file.h"

namespace {

// Only the space character counts as a blank.
std::string Trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    return s.substr(b, e - b);
}

std::string TrimRight(const std::string &s) {
    size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ')
        --e;
    return s.substr(0, e);
}

// Highest bit first: 5 in 8 digits gives 00000101b, a form that ParseInteger reads back.
std::string BinaryDigits(uint32_t value, int digits) {
    std::string out;
    for (int bit = digits - 1; bit >= 0; --bit)
        out += (value >> bit) & 1 ? '1' : '0';
    return out + "b";
}

std::time_t SystemClock() {
    return std::time(nullptr);
}

// Blank: spaces, tabs and the DOS end-of-file mark only.
bool IsBlank(const std::string &line) {
    return line.find_first_not_of(" \t\x1a") == std::string::npos;
}

// Writes the bytes to a temporary file beside name, through to the disk, and renames it over
// name. On any failure the temporary file is removed and name stays as it was.
bool ReplaceFile(const std::string &name, const std::string &bytes) {
    // The suffix goes behind the whole name, so both files share a directory and the rename stays
    // within one volume.
    std::string temp = name + ".$$$";
    int handle = DosCreate(temp.c_str());
    if (handle < 0) return false;
    bool ok = DosWrite(handle, bytes.data(), int32_t(bytes.size())) == int32_t(bytes.size());
    ok = ok && DosCommit(handle) == 0;
    // DosClose stands before ok so that the handle is closed even after a failed write; the other
    // way round the short circuit would skip it.
    ok = DosClose(handle) == 0 && ok;
    ok = ok && DosRename(temp.c_str(), name.c_str()) == 0;
    if (!ok) DosDelete(temp.c_str());
    return ok;
}

// Message 7: the file could not be written.
void ReportFileError(const char *fileName) {
    if (documentUi.messageText) documentUi.messageText(7, fileName);
}

// The number forms shared by the integer gets: 0x prefix or h suffix is hexadecimal, a b suffix
// binary (so "0x1B" stays hexadecimal), anything else decimal. Returns false when the item does
// not parse; value then holds nothing useful.
bool ParseInteger(const std::string &item, int maxBinaryDigits, uint32_t &value) {
    std::string t = TrimRight(item);
    if (t.empty()) return false;
    char last = t.back();
    bool hexPrefix = t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    if (hexPrefix || last == 'h' || last == 'H') {
        unsigned long v = 0;
        // The conversion accepts an optional 0x and stops at the first character that is no hex
        // digit, so "1Fh" gives 31 without cutting off the suffix.
        if (std::sscanf(t.c_str(), "%lx", &v) != 1) return false;
        value = uint32_t(v);
        return true;
    }
    if (last == 'b' || last == 'B') {
        std::string digits = t.substr(0, t.size() - 1);
        if (digits.empty()) return false;
        uint32_t v = 0;
        int bit = 0;
        // Digits are taken from the right, bit 0 first: "101b" sets bits 0 and 2, giving 5. Digits
        // to the left of maxBinaryDigits are ignored unchecked.
        for (size_t i = digits.size(); i-- > 0 && bit < maxBinaryDigits; ++bit) {
            char c = digits[i];
            if (c != '0' && c != '1') return false;
            if (c == '1') v |= uint32_t(1) << bit;
        }
        value = v;
        return true;
    }
    char *end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    // Text behind the number is tolerated, so "12 mm" gives 12; an item with no number at its
    // start fails.
    if (end == t.c_str()) return false;
    // Keeps the low 32 bits, so -1 becomes 0xFFFFFFFF and turns back into -1 when a signed get
    // casts it.
    value = uint32_t(uint64_t(v));
    return true;
}

// The same for a number that must lie in 0..max: a minus sign or a larger value, in any form,
// does not parse.
bool ParseUnsigned(const std::string &item, uint32_t max, uint32_t &value) {
    std::string t = TrimRight(item);
    if (t.empty() || t[0] == '-' || t[0] == '+') return false;
    char last = t.back();
    bool hexPrefix = t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    unsigned long long v = 0;
    if (hexPrefix || last == 'h' || last == 'H') {
        std::string digits = hexPrefix ? t.substr(2) : t.substr(0, t.size() - 1);
        if (!hexPrefix && digits.size() > 1 && digits[0] == '0' &&
            (digits[1] == 'x' || digits[1] == 'X'))
            digits.erase(0, 2);
        // Sixteen hex digits just fill 64 bits, so the conversion below cannot overflow and the
        // comparison with max sees the true value.
        if (digits.empty() || digits.size() > 16 ||
            digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        v = std::strtoull(digits.c_str(), nullptr, 16);
    } else if (last == 'b' || last == 'B') {
        std::string digits = t.substr(0, t.size() - 1);
        if (digits.empty() || digits.find_first_not_of("01") != std::string::npos) return false;
        size_t first = digits.find('1');
        // Leading zeros do not count towards the 32 digits, and the limit keeps the shifts below
        // from pushing a set bit out of v.
        if (first != std::string::npos && digits.size() - first > 32) return false;
        for (char c : digits)
            v = v << 1 | unsigned(c == '1');
    } else {
        size_t n = 0;
        while (n < t.size() && t[n] >= '0' && t[n] <= '9')
            ++n;
        // Nineteen decimal digits fit in 64 bits, while twenty may not. Text behind the digits is
        // ignored, as in ParseInteger.
        if (n == 0 || n > 19) return false;
        v = std::strtoull(t.substr(0, n).c_str(), nullptr, 10);
    }
    // Compared before narrowing: 4294967296 would otherwise become 0 and pass.
    if (v > max) return false;
    value = uint32_t(v);
    return true;
}

} // namespace

void (*ProFile::writeFailureHandler)(const char *fileName) = ReportFileError;
// Supplies the time stamp that Commit writes behind the header of a new section; replaceable so
// that the stamp can be fixed.
std::time_t (*ProFile::clock)() = SystemClock;

// Splits the file into sections, their keys and the free text between them, keeping enough of the
// layout for Render to write it back. A file that cannot be opened leaves the lists empty and
// exists untouched.
ProFile::ProFile(const char *name) : fileName(name ? name : "") {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return;
    exists = true;
    std::string line;
    bool firstLine = true;
    section *last = nullptr;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        bool crlf = !line.empty() && line.back() == '\r';
        // The stream is binary, so the carriage return is still there and would end up in values
        // and comments if it stayed.
        if (crlf) line.pop_back();
        if (firstLine) {
            // The first line decides the line ending of the whole output; a file with mixed
            // endings is written back with this one.
            lineEnd = crlf ? "\r\n" : "\n";
            firstLine = false;
        }
        if (!line.empty() && line[0] == '[') {
            size_t close = line.find(']');
            if (close == std::string::npos) { // an unclosed header is dropped
                // Holds the 1-based number of the first damaged line; later ones do not replace
                // it.
                if (!damagedLine) damagedLine = lineNumber;
                continue;
            }
            auto *s = new section;
            s->name = Trim(line.substr(1, close - 1));
            s->comment = line.substr(close + 1);
            // Makes Render repeat the text below the header exactly as read, instead of the single
            // blank line a new section gets.
            s->hasFreeText = true;
            sections.Add(s);
            last = s;
            // Free text that follows a header belongs to this section; without the reset it would
            // be attached to the last key of the section before.
            lastKeyRead = nullptr;
            continue;
        }
        size_t eq = line.find('=');
        if (last && !(line.size() > 0 && line[0] == '/') && eq != std::string::npos) {
            auto *k = new sectionkey;
            k->name = Trim(line.substr(0, eq));
            std::string rest = line.substr(eq + 1);
            // The value ends at the first double slash, so a value containing one cannot be read
            // back whole.
            size_t slash = rest.find("//");
            if (slash != std::string::npos) {
                k->comment = TrimRight(rest.substr(slash));
                // Position of the comment in the full line, counted from 0: in "a = 1   // x" eq
                // is 2 and slash is 5, giving 8. Render pads to this column.
                size_t column = eq + 1 + slash;
                k->commentColumn = uint8_t(column > 255 ? 255 : column);
                rest = rest.substr(0, slash);
            }
            std::string v = Trim(rest);
            // A key with nothing behind the equals sign stays in the list without a value, so the
            // item gets leave their targets unchanged.
            if (!v.empty()) {
                k->value = v;
                k->hasValue = true;
            }
            last->keyList.Add(k);
            lastKeyRead = k;
            continue;
        }
        // What is left is free text; only comments, blank lines and key lines outside a
        // section belong there.
        size_t text = line.find_first_not_of(" \t");
        bool comment = text != std::string::npos && (line[text] == '/' || line[text] == ';');
        bool keyLine = eq != std::string::npos && !comment;
        // Only the line number is recorded here; the line itself is still kept as free text below,
        // so saving does not lose it.
        if (!damagedLine && !comment && !keyLine && !IsBlank(line)) damagedLine = lineNumber;
        AppendFreeText(line);
    }
    lastKeyRead = nullptr;
}

// Attaches the line to whatever was read last, a key, a section or the file's head, because Render
// writes free text directly behind its owner.
void ProFile::AppendFreeText(const std::string &line) {
    if (lastKeyRead)
        lastKeyRead->freeText += line + "\n";
    else if (sections.Last())
        static_cast<section *>(sections.Last())->freeText += line + "\n";
    else
        headText += line + "\n";
}

ProFile::~ProFile() {
    Commit();
    // After a failed save no second attempt is made here, so the failure is not reported twice;
    // the unsaved changes are dropped.
    if (!saveFailed) Save();
}

bool ProFile::Save() {
    // Items still being collected must reach the key first, or the modified test would miss them.
    Commit();
    if (!modified) return true;
    // Write the whole file beside the old one, then let it take the old one's place, so that a
    // failure at any step leaves the old file as it was.
    if (!ReplaceFile(fileName, Render())) {
        // modified stays set, so an explicit later Save tries again, and its success clears
        // saveFailed.
        saveFailed = true;
        if (writeFailureHandler) writeFailureHandler(fileName.c_str());
        return false;
    }
    saveFailed = false;
    modified = 0;
    return true;
}

// Sees the section list only: a section named by SetSection appears here once a put to it has been
// committed.
bool ProFile::HasSection(const char *name) const {
    for (section *s = sections.First(); s; s = s->Next())
        if (s->name == name) return true;
    return false;
}

// Copies the bytes now on disk, not the changes held in memory, and returns false when the file
// cannot be read or the copy not written.
bool ProFile::KeepCopy(const char *copyName) const {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReplaceFile(copyName, bytes);
}

void ProFile::NoteBadValue() {
    // Keeps the first failure as "section/key"; later ones do not overwrite it.
    if (badValueKey.empty()) badValueKey = (sectionName + "/") + keyName;
}

std::string ProFile::Render() const {
    std::string out = headText;
    for (section *s = sections.First(); s; s = s->Next()) {
        // The rule line starts with a slash, so on the next read it counts as free text of the key
        // or section above it.
        if (s->generated) out += "\n//" + std::string(70, '*') + "\n";
        out += "[" + s->name + "]" + s->comment + "\n";
        out += s->hasFreeText ? s->freeText : "\n";
        for (sectionkey *k = s->keyList.First(); k; k = k->Next()) {
            std::string line = k->name;
            // Pads short names so that the equals signs line up; the constructor trims the blanks
            // off again.
            if (line.size() < 20) line += std::string(20 - line.size(), ' ');
            line += " = ";
            if (k->hasValue) line += k->value;
            if (!k->comment.empty()) {
                // Puts the comment back in its old column if the value leaves room. For column 30,
                // "speed" with value 12 makes 25 characters and gets 5 blanks; a 9-character value
                // makes 32 and gets the three-blank gap instead.
                if (line.size() < k->commentColumn)
                    line += std::string(k->commentColumn - line.size(), ' ');
                else
                    line += "   ";
                line += k->comment;
            }
            out += line + "\n" + k->freeText;
        }
    }
    // Everything above is built with plain newlines, and the constructor removed the carriage
    // returns, so converting once here cannot double them.
    if (lineEnd == "\n") return out;
    std::string converted;
    converted.reserve(out.size() + out.size() / 16);
    for (char c : out) {
        if (c == '\n')
            converted += lineEnd;
        else
            converted += c;
    }
    return converted;
}

void ProFile::SetSection(const char *name) {
    // Collected items belong to the old section and key, so they must be stored before either name
    // changes.
    Commit();
    sectionName = name ? name : "";
    currentSection = nullptr;
    // The key name stays set, but its cached entry lies in the old section and has to be looked up
    // again in the new one.
    currentKey = nullptr;
    readPosition = std::string::npos;
}

void ProFile::SetKey(const char *name) {
    Commit();
    keyName = name ? name : "";
    currentKey = nullptr;
    readPosition = std::string::npos;
}

void ProFile::SetWidth(int n) {
    // Stores the number of characters without the NUL: SetWidth(40) allows 39. Zero or less
    // selects the mode in which GetString goes by the target's present length.
    width = int16_t(n > 0 ? n - 1 : 0);
}

ProFile &ProFile::Decimal() {
    // Lasts until the next PutByte, PutWord or PutLong, which set the format back to 0. It matters
    // for PutByte, whose default form is a quoted character.
    putFormat = 1;
    return *this;
}
ProFile &ProFile::Hex() {
    putFormat = 2;
    return *this;
}
ProFile &ProFile::Binary() {
    putFormat = 3;
    return *this;
}

// Names are compared exactly, case included, and of two sections with the same name the first one
// wins.
section *ProFile::FindSection() const {
    for (section *s = sections.First(); s; s = s->Next())
        if (s->name == sectionName) return s;
    return nullptr;
}

// Finds the current section and key once and loads the value for reading. While both are cached it
// changes nothing, so successive gets move on through the items instead of starting over.
void ProFile::LookupKey() {
    if (!currentSection) {
        currentSection = FindSection();
        currentKey = nullptr;
    }
    if (currentSection && !currentKey) {
        for (sectionkey *k = currentSection->keyList.First(); k; k = k->Next()) {
            if (k->name == keyName) {
                currentKey = k;
                break;
            }
        }
        if (currentKey && currentKey->hasValue) {
            lineBuffer = currentKey->value;
            readPosition = 0;
        } else {
            lineBuffer.clear();
            readPosition = std::string::npos;
        }
    }
}

// Hands out the comma-separated items in turn: "1, 2" gives "1", then "2", then false. An empty
// item between two commas still counts as one, but nothing is delivered behind a trailing comma.
bool ProFile::NextItem(std::string &item) {
    LookupKey();
    if (!currentKey || readPosition == std::string::npos || readPosition >= lineBuffer.size())
        return false;
    size_t comma = lineBuffer.find(',', readPosition);
    if (comma != std::string::npos) {
        item = lineBuffer.substr(readPosition, comma - readPosition);
        readPosition = comma + 1;
    } else {
        item = lineBuffer.substr(readPosition);
        readPosition = std::string::npos;
    }
    // Leading blanks are skipped, but an item of one blank stays that blank.
    size_t b = 0;
    // Stopping one character short leaves a single blank of an all-blank item, which GetString
    // tells apart from an empty one.
    while (b + 1 < item.size() && item[b] == ' ')
        ++b;
    item.erase(0, b);
    return true;
}

ProFile &ProFile::GetString(char *target) {
    std::string item;
    // A missing or empty item keeps the caller's default in target, though an empty one is still
    // used up.
    if (!NextItem(item) || item.empty()) return *this;
    if (item == " ") {
        target[width > 0 ? width : 0] = '\0';
        return *this;
    }
    if (width > 0) {
        size_t n = 0;
        for (; n < size_t(width) && n < item.size(); ++n)
            target[n] = item[n];
        // Clears the rest through target[width], so the buffer must hold width + 1 bytes, the
        // number given to SetWidth.
        for (; n <= size_t(width); ++n)
            target[n] = '\0';
    } else {
        // Without a width the string already in target sets the limit: it must be NUL-terminated,
        // and the new text can shorten it but not lengthen it.
        size_t n = std::strlen(target);
        if (item.size() < n) n = item.size();
        std::memcpy(target, item.data(), n);
        target[n] = '\0';
    }
    return *this;
}

ProFile &ProFile::GetByte(uint8_t &target) {
    std::string item;
    if (!NextItem(item)) return *this;
    size_t b = item.find_first_not_of(' ');
    if (b == std::string::npos) return *this;
    item.erase(0, b);
    // The quoted form that PutByte writes by default: 'A' gives 65.
    if (item[0] == '\'') {
        if (item.size() > 1) target = uint8_t(item[1]);
        return *this;
    }
    uint32_t v;
    if (ParseInteger(item, 8, v))
        target = uint8_t(v);
    else
        NoteBadValue();
    return *this;
}

ProFile &ProFile::GetByte(char &target) {
    // Starts from the old value, so target comes back unchanged when nothing could be read.
    uint8_t v = uint8_t(target);
    GetByte(v);
    target = char(v);
    return *this;
}

ProFile &ProFile::GetWord(uint16_t &target) {
    std::string item;
    if (!NextItem(item)) return *this;
    size_t b = item.find_first_not_of(' ');
    if (b == std::string::npos) return *this;
    uint32_t v;
    if (ParseInteger(item.substr(b), 16, v))
        target = uint16_t(v);
    else
        NoteBadValue();
    return *this;
}

// False covers a missing item as well as an unusable one, but only a number that does not parse or
// exceeds max is noted as bad.
bool ProFile::GetUnsigned(uint32_t max, uint32_t &value) {
    std::string item;
    if (!NextItem(item)) return false;
    size_t b = item.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    // A limit of 0xFF marks a byte get, and a quoted character is accepted for that alone.
    if (max == 0xFF && item[b] == '\'') {
        if (item.size() <= b + 1) return false;
        value = uint8_t(item[b + 1]);
        return true;
    }
    if (ParseUnsigned(item.substr(b), max, value)) return true;
    NoteBadValue();
    return false;
}

ProFile &ProFile::GetUnsignedWord(uint16_t &target) {
    uint32_t v;
    if (GetUnsigned(0xFFFF, v)) target = uint16_t(v);
    return *this;
}

ProFile &ProFile::GetUnsignedByte(uint8_t &target) {
    uint32_t v;
    if (GetUnsigned(0xFF, v)) target = uint8_t(v);
    return *this;
}

bool ProFile::KeyExists() {
    LookupKey();
    // Also true for a key that stands in the file without a value.
    return currentKey != nullptr;
}

int ProFile::ItemCount() {
    LookupKey();
    if (!currentKey || !currentKey->hasValue || currentKey->value.empty()) return 0;
    const std::string &v = currentKey->value;
    // Counts over the whole value, however many items have been read: "1,2,3" gives 3.
    return int(std::count(v.begin(), v.end(), ',')) + 1;
}

ProFile &ProFile::GetWord(int16_t &target) {
    uint16_t v = uint16_t(target);
    GetWord(v);
    target = int16_t(v);
    return *this;
}

ProFile &ProFile::GetLong(int32_t &target) {
    std::string item;
    if (!NextItem(item)) return *this;
    size_t b = item.find_first_not_of(' ');
    if (b == std::string::npos) return *this;
    uint32_t v;
    if (ParseInteger(item.substr(b), 32, v))
        target = int32_t(v);
    else
        NoteBadValue();
    return *this;
}

ProFile &ProFile::GetFloat(float &target) {
    std::string item;
    if (!NextItem(item)) return *this;
    size_t b = item.find_first_not_of(' ');
    if (b == std::string::npos) return *this;
    float v;
    // Reads the leading number and ignores what follows, so "2.5 mm" gives 2.5.
    if (std::sscanf(item.c_str() + b, "%f", &v) == 1)
        target = v;
    else
        NoteBadValue();
    return *this;
}

ProFile &ProFile::GetValue(std::string &text) {
    LookupKey();
    // Takes the whole value, commas included, without moving the read position. Unlike the item
    // gets it overwrites text even when there is no value.
    text = currentKey && currentKey->hasValue ? currentKey->value : std::string();
    return *this;
}

// Collects items in pendingValue; the key itself changes at the next Commit, which SetSection,
// SetKey and Save trigger. Putting 1 and then 2 stores "1,2", and a single empty put removes the
// value.
ProFile &ProFile::PutItem(const char *text) {
    pending = 1;
    // Commit creates whatever is not cached, so an existing key must be looked up first or it
    // would be added a second time.
    LookupKey();
    if (!pendingValue.empty()) pendingValue += ",";
    if (text && *text) pendingValue += text;
    return *this;
}

ProFile &ProFile::PutByte(uint8_t value) {
    char buffer[40];
    switch (putFormat) {
    case 1:
        std::snprintf(buffer, sizeof buffer, "%d", int(value));
        break;
    case 2:
        std::snprintf(buffer, sizeof buffer, "0x%02X", unsigned(value));
        break;
    case 3:
        std::snprintf(buffer, sizeof buffer, "%s", BinaryDigits(value, 8).c_str());
        break;
    default:
        std::snprintf(buffer, sizeof buffer, "'%c'", char(value));
        break;
    }
    putFormat = 0;
    return PutItem(buffer);
}

ProFile &ProFile::PutWord(uint16_t value) {
    // PutWord needs no case for the decimal format, since its default already writes decimal.
    char buffer[40];
    switch (putFormat) {
    case 2:
        std::snprintf(buffer, sizeof buffer, "0x%04X", unsigned(value));
        break;
    case 3:
        std::snprintf(buffer, sizeof buffer, "%s", BinaryDigits(value, 16).c_str());
        break;
    default:
        std::snprintf(buffer, sizeof buffer, "%u", unsigned(value));
        break;
    }
    putFormat = 0;
    return PutItem(buffer);
}

ProFile &ProFile::PutLong(int32_t value) {
    // The longest form is 32 binary digits, the suffix and a NUL, 34 bytes in all.
    char buffer[40];
    switch (putFormat) {
    case 2:
        // Negative values appear as their bit pattern: -1 is written as 0xFFFFFFFF, which GetLong
        // turns back into -1.
        std::snprintf(buffer, sizeof buffer, "0x%08" PRIX32, uint32_t(value));
        break;
    case 3:
        std::snprintf(buffer, sizeof buffer, "%s", BinaryDigits(uint32_t(value), 32).c_str());
        break;
    default:
        std::snprintf(buffer, sizeof buffer, "%" PRId32, value);
        break;
    }
    putFormat = 0;
    return PutItem(buffer);
}

ProFile &ProFile::PutFloat(float value) {
    // Every value keeps three decimals; large values are not cut to whole numbers.
    char buffer[64];
    // The largest float has 39 digits before the point, so with sign, decimals and NUL it fits the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "%.3f", double(value));
    return PutItem(buffer);
}

void ProFile::Commit() {
    if (!pending) return;
    // Still null after the lookup in PutItem means that no section has this name, so one is added
    // at the end with a time stamp.
    if (!currentSection) {
        auto *s = new section;
        s->name = sectionName;
        std::time_t now = clock();
        std::tm parts{};
        localtime_r(&now, &parts);
        char buffer[80];
        std::snprintf(buffer, sizeof buffer,
                      "   //***** generated at %02d-%02d-%02d %02d:%02d:%02d", parts.tm_mday,
                      parts.tm_mon + 1, parts.tm_year % 100, parts.tm_hour, parts.tm_min,
                      parts.tm_sec);
        s->comment = buffer;
        s->generated = 1;
        sections.Add(s);
        currentSection = s;
        MarkChanged();
    }
    if (!currentKey) {
        auto *k = new sectionkey;
        k->name = keyName;
        currentSection->keyList.Add(k);
        currentKey = k;
        MarkChanged();
    }
    if (currentKey->hasValue) {
        currentKey->touched = 1;
        // Putting back the same text leaves the value alone and does not mark the file changed, so
        // such a put alone causes no rewrite.
        if (pendingValue.empty() || pendingValue != currentKey->value) {
            currentKey->value.clear();
            currentKey->hasValue = false;
            MarkChanged();
        }
    }
    // Reached by a new key as well as by one whose old value was just cleared.
    if (!currentKey->hasValue && !pendingValue.empty()) {
        currentKey->touched = 1;
        currentKey->value = pendingValue;
        currentKey->hasValue = true;
    }
    pendingValue.clear();
    pending = 0;
    // The next get starts at the key's first item again.
    lineBuffer = currentKey->hasValue ? currentKey->value : std::string();
    readPosition = currentKey->hasValue ? 0 : std::string::npos;
}
