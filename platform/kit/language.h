// Numbered text tables of the kit: the program's table "MESSAGES" and the kit's own default texts,
// read from the directory "~UI_LANGUAGE" of a resource storage.
//
// Stored form of a table (an object of class ZIL_CLASS_LANGUAGE named after the table):
//   u16 count, then count entries in ascending number order: u16 number, string text
// (strings as the storage stream reads them). Texts are in the file's 8-bit code page.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ZIL_STORAGE;

// The table of the kit's own texts, and the numbers of its entries. The kit carries a built-in
// text for each, used when the resource file has no table or lacks an entry.
inline constexpr char ZIL_KIT_TEXTS[] = "UI_KIT";
enum ZIL_KIT_TEXT : uint16_t {
    ZIL_TEXT_OK = 1,
    ZIL_TEXT_CANCEL = 2,
    ZIL_TEXT_YES = 3,
    ZIL_TEXT_NO = 4,
    ZIL_TEXT_RETRY = 5,
    ZIL_TEXT_HELP = 6,
    ZIL_TEXT_ERROR_TITLE = 7,
    ZIL_TEXT_RESTORE = 10, // system menu
    ZIL_TEXT_MOVE = 11,
    ZIL_TEXT_SIZE = 12,
    ZIL_TEXT_MINIMIZE = 13,
    ZIL_TEXT_MAXIMIZE = 14,
    ZIL_TEXT_CLOSE = 15,
    ZIL_TEXT_RANGE_ERROR = 20, // one argument: the range as text, "lo..hi"
    ZIL_TEXT_INVALID_NUMBER = 21,
    ZIL_TEXT_INVALID_DATE = 22,
    ZIL_TEXT_INVALID_TIME = 23,
    ZIL_TEXT_MONTH_FIRST = 30, // 30 to 41: January to December
    ZIL_TEXT_DAY_FIRST = 50,   // 50 to 56: Sunday to Saturday
};

class ZIL_LANGUAGE {
public:
    // Loads the table of that name from the storage (null: kitLanguageStorage). A missing or
    // damaged table leaves the language empty with languageError set.
    explicit ZIL_LANGUAGE(const char *name, const ZIL_STORAGE *storage = nullptr);

    bool languageError = false;
    const std::string &Name() const { return name; }

    // Text number n, null when the table has none.
    const char *GetMessage(uint16_t number) const;
    int Count() const { return static_cast<int>(texts.size()); }
    const std::map<uint16_t, std::string> &Texts() const { return texts; }

    // The stored form of a table, and its reader (false on a damaged table).
    static std::vector<uint8_t> Store(const std::map<uint16_t, std::string> &texts);
    static bool Parse(const uint8_t *data, size_t size, std::map<uint16_t, std::string> *texts);

    // A text of the kit's own table: the resource file's when kitLanguageStorage has it, else
    // the built-in one; null for a number the kit does not know.
    static const char *KitText(uint16_t number);
    // The built-in kit texts (English), by number.
    static const std::map<uint16_t, std::string> &KitDefaults();
    // Forgets the kit texts read so far; called whenever kitLanguageStorage changes.
    static void ResetKitTexts();

private:
    std::string name;
    std::map<uint16_t, std::string> texts;
};
