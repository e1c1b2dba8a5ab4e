// ProFile: an INI-like settings file held in memory whole, read and written item by item.
//
// The file is a list of sections in square brackets with keys of comma-separated values; every
// line that is neither (blank lines, comment lines, lines before the first section) is kept as
// free text of the element read before it, so that a rewritten file reproduces everything the
// program did not change. A key remembers the column of its "//" comment. Values are read item by
// item through a current section and key; puts collect items that are committed at the next
// SetSection, SetKey or at the end. The file is written back, through a temporary file and a
// rename, only when a value really changed.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/kit/list.h"

// One key line: name, value text, comment with its column, and the free text behind it.
class sectionkey : public UI_ELEMENT {
public:
    sectionkey *Next() const { return static_cast<sectionkey *>(UI_ELEMENT::Next()); }

    std::string name;
    std::string value;
    bool hasValue = false;
    std::string comment; // including "//"; empty = none
    std::string freeText;
    uint8_t touched = 0;       // a put has set or confirmed the value
    uint8_t commentColumn = 0; // position of "//" in the line, counted from 0
};

class keys : public UI_LIST {
public:
    sectionkey *First() const { return static_cast<sectionkey *>(UI_LIST::First()); }
};

class section : public UI_ELEMENT {
public:
    section *Next() const { return static_cast<section *>(UI_ELEMENT::Next()); }

    std::string name;
    std::string comment; // text behind "]" as it stood; empty = none
    // Free text below the header. A section read from a file always has it (perhaps empty), so
    // that a rewrite does not insert a blank line; a generated one has none and gets a blank line.
    std::string freeText;
    bool hasFreeText = false;
    keys keyList;
    uint8_t generated = 0; // the program created the section
};

class _sections : public UI_LIST {
public:
    section *First() const { return static_cast<section *>(UI_LIST::First()); }
};

class ProFile {
public:
    explicit ProFile(const char *fileName);
    ~ProFile();
    ProFile(const ProFile &) = delete;
    ProFile &operator=(const ProFile &) = delete;

    void SetSection(const char *name);
    void SetKey(const char *name);
    // Limits the next string gets to a buffer of n bytes (n - 1 characters); 0 or 1 = no limit.
    void SetWidth(int n);

    // Number format of the next integer put only.
    ProFile &Decimal();
    ProFile &Hex();
    ProFile &Binary();

    // Gets read the next item of the current key. An absent section or key, an exhausted key, an
    // empty item or an item that does not parse leaves the target unchanged.
    ProFile &GetString(char *target);
    ProFile &GetByte(uint8_t &target);
    ProFile &GetByte(char &target);
    ProFile &GetWord(uint16_t &target);
    ProFile &GetWord(int16_t &target);
    ProFile &GetLong(int32_t &target);
    ProFile &GetFloat(float &target);
    // The key's whole value text; empty when the key has none.
    ProFile &GetValue(std::string &text);
    // Gets of a number that must fit the target unsigned: a negative or larger number, in any
    // form, is a bad value (the target keeps what it held). The byte also takes the character
    // form.
    ProFile &GetUnsignedWord(uint16_t &target);
    ProFile &GetUnsignedByte(uint8_t &target);
    // Whether the current key is in the file, and how many items its value has (0 for none).
    bool KeyExists();
    int ItemCount();

    // Puts append one item to the pending value of the current key.
    ProFile &PutItem(const char *text);
    ProFile &PutByte(uint8_t value);
    ProFile &PutWord(uint16_t value);
    ProFile &PutLong(int32_t value);
    ProFile &PutFloat(float value);

    void LookupKey();
    void Commit();

    // Commits and, when something changed, writes the file now: through a temporary file that
    // is written through to the disk and closed with its errors checked, then renamed over the
    // old one. Returns false when the file could not be written; the old file then stays as it
    // was, the failure has been told once, and the destructor does not try again (a caller that
    // wants a retry calls Save again).
    bool Save();

    // The file was there and could be read.
    bool Exists() const { return exists; }
    // The file holds a line that is neither a section header, a key line of a section, a
    // comment nor blank, or a get met a value that is not the number wanted. Such lines and
    // values are kept as they stood; the targets of bad values keep what they held.
    bool Damaged() const { return damagedLine != 0 || !badValueKey.empty(); }
    // The number of the first such line (from 1), 0 for none; the key of the first bad value.
    int DamagedLine() const { return damagedLine; }
    const std::string &BadValueKey() const { return badValueKey; }
    bool HasSection(const char *name) const;
    // Copies the file as it is on disk to copyName (replacing it), through a temporary file;
    // false when that failed.
    bool KeepCopy(const char *copyName) const;

    bool Modified() const { return modified != 0; }
    const std::string &HeadText() const { return headText; }
    const _sections &Sections() const { return sections; }

    // Told when a rewrite fails (the file name is given); by default it shows message 7 with
    // the file name. Null reports nothing.
    static void (*writeFailureHandler)(const char *fileName);
    // Source of the time stamp of generated sections; tests set a fixed clock.
    static std::time_t (*clock)();

private:
    section *FindSection() const;
    bool NextItem(std::string &item);
    void NoteBadValue();
    // The next item as a number in 0..max (a byte, max 0xFF, also in the character form); false
    // when there is none, and for a bad value, which is noted.
    bool GetUnsigned(uint32_t max, uint32_t &value);
    void MarkChanged() {
        modified = 1;
        saveFailed = false;
    }
    void AppendFreeText(const std::string &line);
    std::string Render() const;

    uint8_t putFormat = 0; // 0 default, 1 decimal, 2 hexadecimal, 3 binary
    int16_t width = 0;     // 0 = none
    std::string headText;
    _sections sections;
    section *currentSection = nullptr;
    sectionkey *currentKey = nullptr;
    sectionkey *lastKeyRead = nullptr; // parsing only: where free text goes
    std::string lineBuffer;            // the current key's value, consumed item by item
    size_t readPosition = std::string::npos;
    std::string pendingValue;
    std::string sectionName;
    std::string keyName;
    std::string fileName;
    std::string lineEnd = "\r\n"; // the file's own line end; a new file gets the DOS form
    int16_t modified = 0;
    int16_t pending = 0;
    bool exists = false;
    bool saveFailed = false; // the last write failed and nothing changed since
    int damagedLine = 0;
    std::string badValueKey;
};
