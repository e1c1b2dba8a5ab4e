// Tests of the numbered text tables: the stored layout, lookups, damaged tables and the kit's own
// texts with their built-in fall-backs.
#include <gtest/gtest.h>

#include "platform/kit/language.h"
#include "platform/kit/storage.h"

namespace {

// Builds a storage file in memory. The kit table is written only if it has texts, so a test can
// have a file without one. Callers keep the returned bytes in a variable that outlives the
// ZIL_STORAGE reading them.
std::vector<uint8_t> FileWithTables(const std::map<uint16_t, std::string> &messages,
                                    const std::map<uint16_t, std::string> &kit) {
    ZIL_STORAGE_WRITER writer;
    std::string error;
    EXPECT_TRUE(writer.Add(ZIL_DIRECTORY_LANGUAGE, "MESSAGES", 0, ZIL_CLASS_LANGUAGE,
                           ZIL_LANGUAGE::Store(messages), &error));
    if (!kit.empty()) {
        EXPECT_TRUE(writer.Add(ZIL_DIRECTORY_LANGUAGE, ZIL_KIT_TEXTS, 0, ZIL_CLASS_LANGUAGE,
                               ZIL_LANGUAGE::Store(kit), &error));
    }
    return writer.Build();
}

// Texts are stored in order of number, whatever order they are given in. Each entry has a two-byte
// number and a two-byte length, low byte first, then the text without a closing zero: 303 is
// 0x012F, stored as 0x2F, 0x01.
TEST(Language, TableLayoutIsByteExact) {
    const std::vector<uint8_t> expected = {
        0x02, 0x00,                        // two texts
        0x05, 0x00, 0x02, 0x00, 'h',  'i', // 5 "hi"
        0x2F, 0x01, 0x01, 0x00, 0xE4,      // 303 "ä" in Latin-1
    };
    EXPECT_EQ(ZIL_LANGUAGE::Store({{303, "\xE4"}, {5, "hi"}}), expected);
}

TEST(Language, LooksTextsUpByNumber) {
    const std::vector<uint8_t> bytes = FileWithTables({{5, "J8CUT - %s"}, {47, "Ebene %d"}}, {});
    ZIL_STORAGE storage(bytes.data(), bytes.size());
    ZIL_LANGUAGE table("MESSAGES", &storage);
    EXPECT_FALSE(table.languageError);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_STREQ(table.GetMessage(47), "Ebene %d");
    // An unknown number gives null, not an empty text, so a caller can tell the two apart.
    EXPECT_EQ(table.GetMessage(48), nullptr);
    // A table name the file does not hold sets languageError, and lookups then give null.
    ZIL_LANGUAGE missing("HELP", &storage);
    EXPECT_TRUE(missing.languageError);
    EXPECT_EQ(missing.GetMessage(5), nullptr);
    ZIL_LANGUAGE none("MESSAGES", nullptr);
    EXPECT_TRUE(none.languageError) << "no storage at all";
}

TEST(Language, RefusesDamagedTables) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty object", {}},
        {"count beyond the entries", {0x02, 0x00, 0x05, 0x00, 0x00, 0x00}},
        {"text cut short", {0x01, 0x00, 0x05, 0x00, 0x03, 0x00, 'a'}},
        {"bytes left over", {0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x99}},
        {"number twice", {0x02, 0x00, 0x05, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00}},
    };
    for (const Case &c : cases) {
        std::map<uint16_t, std::string> texts;
        EXPECT_FALSE(ZIL_LANGUAGE::Parse(c.bytes.data(), c.bytes.size(), &texts)) << c.what;
        // A refused table must leave nothing behind. In the row with a number twice the first
        // entry is good, yet it may not stay in the map.
        EXPECT_TRUE(texts.empty()) << c.what;
    }
    std::map<uint16_t, std::string> texts;
    // A count of 0 is a valid table, unlike the object of no bytes refused above.
    const uint8_t empty[] = {0, 0};
    EXPECT_TRUE(ZIL_LANGUAGE::Parse(empty, sizeof empty, &texts)) << "a table of no texts";
}

TEST(Language, KitTextsComeFromTheFileOrAreBuiltIn) {
    // The kit texts and kitLanguageStorage are shared by the whole process. They are reset here
    // and again at the end, so that the result does not depend on which tests ran before.
    ZIL_LANGUAGE::ResetKitTexts();
    kitLanguageStorage = nullptr;
    EXPECT_STREQ(ZIL_LANGUAGE::KitText(ZIL_TEXT_CANCEL), "Cancel");
    EXPECT_EQ(ZIL_LANGUAGE::KitText(999), nullptr);

    const std::vector<uint8_t> bytes = FileWithTables({}, {{ZIL_TEXT_CANCEL, "Abbrechen"}});
    ZIL_STORAGE storage(bytes.data(), bytes.size());
    // No reset follows, though KitText has already answered without a file: it has to notice the
    // changed pointer by itself.
    kitLanguageStorage = &storage;
    EXPECT_STREQ(ZIL_LANGUAGE::KitText(ZIL_TEXT_CANCEL), "Abbrechen");
    EXPECT_STREQ(ZIL_LANGUAGE::KitText(ZIL_TEXT_OK), "OK") << "missing in the file: built in";
    EXPECT_EQ(ZIL_LANGUAGE::KitText(999), nullptr) << "unknown to the kit, also with a file";

    // Another storage, even at the same address after ResetKitTexts, is read afresh.
    const std::vector<uint8_t> other = FileWithTables({}, {{ZIL_TEXT_CANCEL, "Annuler"}});
    ZIL_STORAGE otherStorage(other.data(), other.size());
    kitLanguageStorage = &otherStorage;
    EXPECT_STREQ(ZIL_LANGUAGE::KitText(ZIL_TEXT_CANCEL), "Annuler");
    // The storages are local objects, so the shared pointer must be cleared before they go.
    kitLanguageStorage = nullptr;
    ZIL_LANGUAGE::ResetKitTexts();
    EXPECT_STREQ(ZIL_LANGUAGE::KitText(ZIL_TEXT_CANCEL), "Cancel");
}

} // namespace
