// Numbered text tables: loading from the resource storage and the kit's built-in texts.
#include "platform/kit/language.h"

#include <memory>

#include "platform/kit/storage.h"

// Reads numbered texts from a resource storage and answers lookups in them, with built-in English
// texts standing behind the kit's own table. The constructor finds the stored object and hands its
// bytes to Parse, the inverse of Store. KitText loads the kit's table on first use and keeps it in
// one static cache shared by its callers. Pointers returned by lookups point into the tables'
// strings and live no longer than these.
ZIL_LANGUAGE::ZIL_LANGUAGE(const char *tableName, const ZIL_STORAGE *storage)
    : name(tableName ? tableName : "") {
    if (!storage) storage = kitLanguageStorage;
    const ZIL_STORAGE_ENTRY *entry =
        storage ? storage->Find(ZIL_DIRECTORY_LANGUAGE, name.c_str(), ZIL_CLASS_LANGUAGE) : nullptr;
    if (!entry || !Parse(storage->Data(*entry), entry->length, &texts)) {
        texts.clear();
        languageError = true;
    }
}

const char *ZIL_LANGUAGE::GetMessage(uint16_t number) const {
    auto it = texts.find(number);
    return it == texts.end() ? nullptr : it->second.c_str();
}

// The map iterates in ascending key order, which gives the entries the order the stored form asks
// for.
std::vector<uint8_t> ZIL_LANGUAGE::Store(const std::map<uint16_t, std::string> &table) {
    ZIL_STORE_BUFFER buffer;
    buffer.Store(static_cast<uint16_t>(table.size()));
    for (const auto &[number, text] : table) {
        buffer.Store(number);
        buffer.StoreString(text);
    }
    return buffer.Bytes();
}

bool ZIL_LANGUAGE::Parse(const uint8_t *data, size_t size, std::map<uint16_t, std::string> *out) {
    out->clear();
    ZIL_STORAGE_OBJECT object(data, size);
    uint16_t count = 0;
    object.Load(&count);
    // Stops at the first error, so a damaged count such as 60000 in a short object does not run
    // through 60000 entries.
    for (uint16_t i = 0; i < count && !object.objectError; i++) {
        uint16_t number = 0;
        std::string text;
        object.Load(&number);
        object.Load(&text);
        // A number given twice would make the table mean two things; take it as damage.
        if (!object.objectError && !out->emplace(number, std::move(text)).second)
            object.objectError = true;
    }
    // Bytes left over after the last entry count as damage, just like a failed read, and the
    // caller gets no partly filled table.
    if (object.objectError || object.Remaining() != 0) {
        out->clear();
        return false;
    }
    return true;
}

const std::map<uint16_t, std::string> &ZIL_LANGUAGE::KitDefaults() {
    static const std::map<uint16_t, std::string> defaults = {
        {ZIL_TEXT_OK, "OK"},
        {ZIL_TEXT_CANCEL, "Cancel"},
        {ZIL_TEXT_YES, "Yes"},
        {ZIL_TEXT_NO, "No"},
        {ZIL_TEXT_RETRY, "Retry"},
        {ZIL_TEXT_HELP, "Help"},
        {ZIL_TEXT_ERROR_TITLE, "ERROR"},
        {ZIL_TEXT_RESTORE, "Restore"},
        {ZIL_TEXT_MOVE, "Move"},
        {ZIL_TEXT_SIZE, "Size"},
        {ZIL_TEXT_MINIMIZE, "Minimize"},
        {ZIL_TEXT_MAXIMIZE, "Maximize"},
        {ZIL_TEXT_CLOSE, "Close"},
        {ZIL_TEXT_RANGE_ERROR, "The value must lie in the range %s."},
        {ZIL_TEXT_INVALID_NUMBER, "The value is not a valid number."},
        {ZIL_TEXT_INVALID_DATE, "The value is not a valid date."},
        {ZIL_TEXT_INVALID_TIME, "The value is not a valid time."},
        {ZIL_TEXT_MONTH_FIRST + 0, "January"},
        {ZIL_TEXT_MONTH_FIRST + 1, "February"},
        {ZIL_TEXT_MONTH_FIRST + 2, "March"},
        {ZIL_TEXT_MONTH_FIRST + 3, "April"},
        {ZIL_TEXT_MONTH_FIRST + 4, "May"},
        {ZIL_TEXT_MONTH_FIRST + 5, "June"},
        {ZIL_TEXT_MONTH_FIRST + 6, "July"},
        {ZIL_TEXT_MONTH_FIRST + 7, "August"},
        {ZIL_TEXT_MONTH_FIRST + 8, "September"},
        {ZIL_TEXT_MONTH_FIRST + 9, "October"},
        {ZIL_TEXT_MONTH_FIRST + 10, "November"},
        {ZIL_TEXT_MONTH_FIRST + 11, "December"},
        {ZIL_TEXT_DAY_FIRST + 0, "Sunday"},
        {ZIL_TEXT_DAY_FIRST + 1, "Monday"},
        {ZIL_TEXT_DAY_FIRST + 2, "Tuesday"},
        {ZIL_TEXT_DAY_FIRST + 3, "Wednesday"},
        {ZIL_TEXT_DAY_FIRST + 4, "Thursday"},
        {ZIL_TEXT_DAY_FIRST + 5, "Friday"},
        {ZIL_TEXT_DAY_FIRST + 6, "Saturday"},
    };
    return defaults;
}

namespace {

// The kit table read from kitLanguageStorage, and the storage it was read from.
struct KitTextCache {
    const ZIL_STORAGE *storage = nullptr;
    std::unique_ptr<ZIL_LANGUAGE> table;
};

// The cache is built on the first call, so it does not depend on the order in which static objects
// are initialised.
KitTextCache &Cache() {
    static KitTextCache cache;
    return cache;
}

} // namespace

// Texts that KitText returned from the loaded table dangle after this; the built-in ones stay
// valid.
void ZIL_LANGUAGE::ResetKitTexts() {
    Cache().storage = nullptr;
    Cache().table.reset();
}

const char *ZIL_LANGUAGE::KitText(uint16_t number) {
    const auto &defaults = KitDefaults();
    auto builtIn = defaults.find(number);
    // The built-in table decides which numbers exist: an unknown number gives null even if the
    // resource table has an entry for it.
    if (builtIn == defaults.end()) return nullptr;
    KitTextCache &cache = Cache();
    // A table that failed to load stays cached as an empty one, so the storage is not searched
    // again on each call. Only the storage's address is compared, so new contents at the same
    // address need ResetKitTexts.
    if (kitLanguageStorage && (!cache.table || cache.storage != kitLanguageStorage)) {
        cache.table = std::make_unique<ZIL_LANGUAGE>(ZIL_KIT_TEXTS, kitLanguageStorage);
        cache.storage = kitLanguageStorage;
    }
    if (kitLanguageStorage && cache.table)
        if (const char *text = cache.table->GetMessage(number)) return text;
    return builtIn->second.c_str();
}
