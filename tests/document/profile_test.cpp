// The settings file class: parsing, number forms, puts, commit rules and the write-back.
#include "document/profile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "platform/dos/file.h"
#include "settings_temp_dir.h"
#include "support/message_log.h"

namespace {

// The time is given as local time and turned round by mktime, with the daylight saving state left
// to the library. Formatting it as local time gives the same figures in any zone, which the
// expected "generated at" line depends on. Months count from 0 and years from 1900.
std::time_t FixedClock() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 21;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class ProFileTest : public ::testing::Test {
protected:
    // The clock is a static hook of ProFile and is set anew before each test.
    void SetUp() override { ProFile::clock = FixedClock; }
    SettingsTempDir dir;
    MessageLog messages;
};

TEST_F(ProFileTest, KeyLineGivesItemsAndCommentColumn) {
    SettingsTempDir::Write("a.cfg", "[GENERAL]\nRASTER=1.000,2.5 // grid\n");
    ProFile p("a.cfg");
    section *s = p.Sections().First();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "GENERAL");
    sectionkey *k = s->keyList.First();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->name, "RASTER");
    EXPECT_EQ(k->value, "1.000,2.5");
    EXPECT_EQ(k->comment, "// grid");
    // Columns count from 0: "RASTER=" takes 0 to 6, the value 7 to 15 and the blank 16.
    EXPECT_EQ(k->commentColumn, 17);
    float a = 0, b = 0, c = 7;
    p.SetSection("GENERAL");
    p.SetKey("RASTER");
    // Each get takes the next item of the current key and returns the file, so the calls can be
    // chained. The third finds no item left.
    p.GetFloat(a).GetFloat(b).GetFloat(c);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.5f);
    EXPECT_EQ(c, 7.0f) << "an exhausted key leaves the target";
}

// GetWord keeps the low 16 bits: -1 gives 0xFFFF and 65537 gives 1. A leading 0x is decided before
// a trailing b, so 0x1B is 27 while 1B is binary 1. "12b" is refused because 2 is no binary digit.
TEST_F(ProFileTest, NumberFormsOfTheIntegerGets) {
    struct Case {
        const char *item;
        bool changes;
        uint16_t word;
    } cases[] = {
        {"0x1F", true, 31},   {"0X1f", true, 31},   {"1Fh", true, 31},
        {"1FH", true, 31},    {"11111b", true, 31}, {"11111B", true, 31},
        {"31", true, 31},     {"  31", true, 31},   {"0x1B", true, 27},
        {"1B", true, 1},      {"12b", false, 0},    {"abc", false, 0},
        {"-1", true, 0xFFFF}, {"65537", true, 1},   {"1111111111111111111b", true, 0xFFFF},
    };
    std::string text = "[S]\n";
    // Gives each case a key of its own, K0, K1 and so on, so one file serves the whole table.
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "K" + std::to_string(i) + " = " + cases[i].item + "\n";
    SettingsTempDir::Write("n.cfg", text);
    ProFile p("n.cfg");
    p.SetSection("S");
    for (size_t i = 0; i < std::size(cases); ++i) {
        p.SetKey(("K" + std::to_string(i)).c_str());
        // No case expects 4711, so finding it afterwards proves that the get left the target
        // alone.
        uint16_t w = 4711;
        p.GetWord(w);
        if (cases[i].changes)
            EXPECT_EQ(w, cases[i].word) << cases[i].item;
        else
            EXPECT_EQ(w, 4711) << cases[i].item << " must leave the target";
    }
}

TEST_F(ProFileTest, ByteAndLongForms) {
    // Bytes keep the low 8 bits: 0x1FF becomes 0xFF and 300 becomes 44. A character in quotes
    // gives its code.
    SettingsTempDir::Write("b.cfg", "[S]\nB = 'X', 0x1FF, 101b, 300\nL = 0xFFFFFFFF, -70000, "
                                    "10000000000000000000000000000001b\n");
    ProFile p("b.cfg");
    p.SetSection("S");
    p.SetKey("B");
    uint8_t c = 0, h = 0, bin = 0, d = 0;
    p.GetByte(c).GetByte(h).GetByte(bin).GetByte(d);
    EXPECT_EQ(c, 'X');
    EXPECT_EQ(h, 0xFF);
    EXPECT_EQ(bin, 5);
    EXPECT_EQ(d, 300 & 0xFF);
    p.SetKey("L");
    int32_t a = 0, b = 0, e = 0;
    p.GetLong(a).GetLong(b).GetLong(e);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -70000);
    // The highest of the 32 binary digits lands in the sign bit, so the value is compared as
    // unsigned.
    EXPECT_EQ(uint32_t(e), 0x80000001u);
}

TEST_F(ProFileTest, StringGetsWithAndWithoutWidth) {
    SettingsTempDir::Write("s.cfg", "[S]\nT = abcdef, ,xy\n");
    ProFile p("s.cfg");
    p.SetSection("S");
    p.SetKey("T");
    // Without a width the get measures the text already in the target: three characters here, so
    // "abcdef" is cut to "abc". The target must therefore hold a terminated string beforehand.
    char shortTarget[8] = "123";
    p.GetString(shortTarget); // no width: at most the target's present length
    EXPECT_STREQ(shortTarget, "abc");
    char blank[8] = "keep";
    p.GetString(blank); // one blank empties the target
    EXPECT_STREQ(blank, "");
    // Selecting the key again starts over at its first item.
    p.SetKey("T");
    // The width counts the NUL and stays in force for the three gets that follow. "abcdef" becomes
    // four characters and a NUL, and the short "xy" is filled up to five bytes with NULs.
    p.SetWidth(5);
    char w[8];
    // The Z filling makes visible which bytes a get has written and which it left.
    std::memset(w, 'Z', sizeof w);
    p.GetString(w);
    EXPECT_EQ(std::string(w, 5), std::string("abcd\0", 5));
    char w2[8];
    std::memset(w2, 'Z', sizeof w2);
    p.GetString(w2); // one blank with a width only terminates at the width
    EXPECT_EQ(w2[4], '\0');
    EXPECT_EQ(w2[0], 'Z');
    char w3[8];
    std::memset(w3, 'Z', sizeof w3);
    p.GetString(w3);
    EXPECT_EQ(std::string(w3, 5), std::string("xy\0\0\0", 5));
}

TEST_F(ProFileTest, MissingFileAndMissingKeysLeaveDefaults) {
    ProFile p("none.cfg");
    p.SetSection("S");
    p.SetKey("K");
    uint16_t w = 9;
    float f = 1.5f;
    p.GetWord(w).GetFloat(f);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(f, 1.5f);
    // Gets alone do not mark the file as changed, so asking a missing file for values gives no
    // reason to create it.
    EXPECT_FALSE(p.Modified());
}

// A byte is put as a quoted character unless a format is chosen. Hex and binary are padded to the
// full size of the type: 255 as a word is 0x00FF, and -5 as a long is 0xFFFFFFFB. Floats get three
// decimals.
TEST_F(ProFileTest, PutForms) {
    ProFile p("p.cfg");
    p.SetSection("S");
    struct Case {
        const char *key;
        std::string expected;
    } cases[] = {{"B0", "'A'"},       {"B1", "65"},       {"B2", "0x41"},
                 {"B3", "01000001b"}, {"W2", "0x00FF"},   {"W3", "0000000011111111b"},
                 {"W0", "65535"},     {"L0", "-5"},       {"L2", "0xFFFFFFFB"},
                 {"F0", "1000.000"},  {"F1", "1000.500"}, {"F2", "123456.750"},
                 {"M", "1,2,,3"}};
    p.SetKey("B0");
    p.PutByte('A');
    p.SetKey("B1");
    p.Decimal().PutByte('A');
    p.SetKey("B2");
    p.Hex().PutByte('A');
    p.SetKey("B3");
    p.Binary().PutByte('A');
    p.SetKey("W2");
    p.Hex().PutWord(255);
    p.SetKey("W3");
    p.Binary().PutWord(255);
    p.SetKey("W0");
    p.PutWord(65535);
    p.SetKey("L0");
    p.PutLong(-5);
    p.SetKey("L2");
    p.Hex().PutLong(-5);
    p.SetKey("F0");
    p.PutFloat(1000.0f);
    p.SetKey("F1");
    p.PutFloat(1000.5f);
    p.SetKey("F2");
    p.PutFloat(123456.75f);
    p.SetKey("M");
    // Puts collect into one list joined by commas, and an empty item keeps its place: "1,2,,3".
    p.PutWord(1).PutWord(2).PutItem("").PutWord(3);
    // Selecting another key commits the one before; the last key has no successor and needs the
    // explicit call before its value can be read back.
    p.Commit();
    for (const Case &c : cases) {
        p.SetKey(c.key);
        std::string v;
        p.GetValue(v);
        EXPECT_EQ(v, c.expected) << c.key;
    }
}

TEST_F(ProFileTest, FormatAppliesToOnePutOnly) {
    ProFile p("f.cfg");
    p.SetSection("S");
    p.SetKey("K");
    // The format falls back after one put, so the first 16 is written as 0x0010 and the second in
    // decimal.
    p.Hex().PutWord(16).PutWord(16);
    p.Commit();
    std::string v;
    p.GetValue(v);
    EXPECT_EQ(v, "0x0010,16");
}

// Gathers the awkward forms in one file: a key before the first section, text behind a section
// name, a section line without its bracket, a key longer than the name column, and a key without a
// value.
const char kSample[] = "; head comment\r\n"
                       "HEADKEY=1\r\n"
                       "[GENERAL]   trailing\r\n"
                       "// about the grid\r\n"
                       "RASTER=1.000,2.500  // grid size\r\n"
                       "\r\n"
                       "[OPEN\r\n"
                       "LONGNAME_OF_TWENTY_FIVE_X=7 // c\r\n"
                       "EMPTY =\r\n"
                       "[OTHER]\r\n"
                       "A = 1\r\n";

TEST_F(ProFileTest, SameValuesDoNotRewrite) {
    SettingsTempDir::Write("c.cfg", kSample);
    {
        ProFile p("c.cfg");
        p.SetSection("GENERAL");
        p.SetKey("RASTER");
        // The puts produce "1.000,2.500", character for character the stored value. Such a commit
        // does not count as a change, so the destructor writes nothing and the irregular spacing
        // survives.
        p.PutFloat(1.0f).PutFloat(2.5f);
        p.SetKey("X"); // commits
        p.SetSection("OTHER");
        p.SetKey("A");
        p.PutWord(1);
        p.Commit();
        EXPECT_FALSE(p.Modified());
    }
    EXPECT_EQ(SettingsTempDir::Read("c.cfg"), kSample);
}

// One changed value rewrites all key lines in the uniform form, with the name padded to 20
// characters and then " = ". The name of 25 characters just gets one blank. The unclosed "[OPEN"
// line starts no section and is not written back, so the keys below it stand under GENERAL.
TEST_F(ProFileTest, OneChangeRewritesWholeFileNormalised) {
    SettingsTempDir::Write("c.cfg", kSample);
    {
        ProFile p("c.cfg");
        p.SetSection("OTHER");
        p.SetKey("A");
        p.PutWord(2);
    }
    const char expected[] = "; head comment\r\n"
                            "HEADKEY=1\r\n"
                            "[GENERAL]   trailing\r\n"
                            "// about the grid\r\n"
                            "RASTER               = 1.000,2.500   // grid size\r\n"
                            "\r\n"
                            "LONGNAME_OF_TWENTY_FIVE_X = 7   // c\r\n"
                            "EMPTY                = \r\n"
                            "[OTHER]\r\n"
                            "A                    = 2\r\n";
    EXPECT_EQ(SettingsTempDir::Read("c.cfg"), expected);
    // The rewritten file is stable: rewriting it again changes nothing.
    {
        ProFile p("c.cfg");
        p.SetSection("OTHER");
        p.SetKey("A");
        p.PutWord(3);
    }
    std::string again = expected;
    // The search runs from the end, so it hits the value of A in the last line.
    again.replace(again.rfind("= 2"), 3, "= 3");
    EXPECT_EQ(SettingsTempDir::Read("c.cfg"), again);
}

TEST_F(ProFileTest, KeysBeforeFirstSectionAreFreeText) {
    SettingsTempDir::Write("h.cfg", "HEADKEY=1\n[S]\n");
    ProFile p("h.cfg");
    EXPECT_EQ(p.HeadText(), "HEADKEY=1\n");
    // An empty section name does not reach the head text either, so the target keeps its 0.
    p.SetSection("");
    p.SetKey("HEADKEY");
    uint16_t w = 0;
    p.GetWord(w);
    EXPECT_EQ(w, 0);
}

TEST_F(ProFileTest, CommentKeepsItsColumnWhereThereIsRoom) {
    SettingsTempDir::Write("k.cfg", "[S]\nK=1                             // far\nL=2 // near\n");
    {
        ProFile p("k.cfg");
        p.SetSection("S");
        p.SetKey("K");
        p.PutWord(5);
    }
    // K's comment stays at column 32, as the new line ends at column 24 and has room. L's comment
    // was at column 4, now covered by the padded name, so it follows the value after three blanks.
    EXPECT_EQ(SettingsTempDir::Read("k.cfg"),
              "[S]\nK                    = 5        // far\nL                    = 2   // near\n");
}

// A section that does not exist is added at the end behind a line of 70 stars, with the time from
// FixedClock in its heading. The new lines take the LF ends of the existing file.
TEST_F(ProFileTest, PutIntoNewSectionAppendsGeneratedSection) {
    SettingsTempDir::Write("g.cfg", "[S]\nK = 1\n");
    {
        ProFile p("g.cfg");
        p.SetSection("NEW");
        p.SetKey("V");
        p.PutWord(7);
    }
    EXPECT_EQ(SettingsTempDir::Read("g.cfg"),
              "[S]\nK                    = 1\n\n//" + std::string(70, '*') +
                  "\n[NEW]   //***** generated at 21-12-26 09:05:07\n\nV                    = 7\n");
}

TEST_F(ProFileTest, NewFileUsesDosLineEnds) {
    {
        ProFile p("new.cfg");
        p.SetSection("S");
        p.SetKey("K");
        p.PutItem("x");
    }
    std::string text = SettingsTempDir::Read("new.cfg");
    EXPECT_NE(text.find("\r\n[S]"), std::string::npos);
    // With CR LF two line feeds are never adjacent, so a match would mean a blank line written
    // with bare LF ends.
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    ProFile back("new.cfg");
    back.SetSection("S");
    back.SetKey("K");
    std::string v;
    back.GetValue(v);
    EXPECT_EQ(v, "x");
}

TEST_F(ProFileTest, LfFileStaysLf) {
    SettingsTempDir::Write("lf.cfg", "[S]\nK = 1\n");
    {
        ProFile p("lf.cfg");
        p.SetSection("S");
        p.SetKey("K");
        p.PutWord(2);
    }
    EXPECT_EQ(SettingsTempDir::Read("lf.cfg"), "[S]\nK                    = 2\n");
}

TEST_F(ProFileTest, EmptyPutRemovesTheValue) {
    SettingsTempDir::Write("e.cfg", "[S]\nK = 1\n");
    {
        ProFile p("e.cfg");
        p.SetSection("S");
        p.SetKey("K");
        // Putting an empty item is different from putting nothing: the value is removed while the
        // key line stays.
        p.PutItem("");
    }
    EXPECT_EQ(SettingsTempDir::Read("e.cfg"), "[S]\nK                    = \n");
}

TEST_F(ProFileTest, FailedWriteKeepsOldFileAndIsReported) {
    SettingsTempDir::Write("r.cfg", "[S]\nK = 1\n");
    // A directory of the temporary file's name makes the write fail.
    std::filesystem::create_directory("r.cfg.$$$");
    // The entry inside keeps the directory from being removed as if it were an empty leftover, so
    // the temporary file cannot be created.
    std::filesystem::create_directory("r.cfg.$$$/x");
    messages.Reset();
    {
        ProFile p("r.cfg");
        p.SetSection("S");
        p.SetKey("K");
        p.PutWord(2);
        EXPECT_FALSE(p.Save());
    }
    // An ASSERT, because the entries are indexed directly below.
    ASSERT_GE(messages.Transcript().size(), 1u);
    EXPECT_EQ(messages.Transcript()[0].number, 7);
    EXPECT_EQ(messages.Transcript()[0].text, "r.cfg");
    EXPECT_EQ(SettingsTempDir::Read("r.cfg"), "[S]\nK = 1\n");
    messages.Reset();
}

// Lines count from 1, and 0 means no damaged line. Comments, blank lines, a final 0x1A and a key
// before the first section are no damage. A value that is no number is recorded separately, as
// section/key, and either finding makes Damaged true.
TEST_F(ProFileTest, DamagedLinesAndValuesAreNoticedAndKept) {
    struct Case {
        const char *text;
        int damagedLine;
        const char *badValue;
    } cases[] = {
        {"// head\n\n[S]\nK = 1 // c\n; note\n\t\n\x1a", 0, ""},
        {"HEAD=1\n[S]\nK = 1\n", 0, ""},
        {"[S\nK = 1\n", 1, ""},
        {"[S]\nK = 1\n\x93\x07garbage\n", 3, ""},
        {"garbage\n[S]\nK = 1\n", 1, ""},
        {"[S]\nK = 1x\n", 0, ""}, // strtol takes the leading digits, as before
        {"[S]\nK = abc\n", 0, "S/K"},
        {"[S]\nK = 1,zz\n", 0, "S/K"},
        {"[S]\nK =\n", 0, ""}, // an empty value is no number and no damage
    };
    for (const Case &c : cases) {
        SettingsTempDir::Write("d.cfg", c.text);
        std::string before = SettingsTempDir::Read("d.cfg");
        {
            ProFile p("d.cfg");
            EXPECT_TRUE(p.Exists());
            EXPECT_EQ(p.DamagedLine(), c.damagedLine) << c.text;
            p.SetSection("S");
            p.SetKey("K");
            uint16_t a = 7, b = 7;
            // Two gets, so that the second item of "1,zz" is examined as well. Where the key has
            // one item the second get finds nothing, which is not a bad value.
            p.GetWord(a).GetWord(b);
            EXPECT_EQ(p.BadValueKey(), c.badValue) << c.text;
            EXPECT_EQ(p.Damaged(), c.damagedLine != 0 || *c.badValue) << c.text;
            EXPECT_TRUE(p.HasSection("S") || c.damagedLine == 1) << c.text;
        }
        EXPECT_EQ(SettingsTempDir::Read("d.cfg"), before) << "reading changes nothing";
    }
    ProFile none("none.cfg");
    EXPECT_FALSE(none.Exists());
    EXPECT_FALSE(none.Damaged());
}

// Unsigned gets take every number form that fits and refuse, as bad values, what would wrap.
TEST_F(ProFileTest, UnsignedGetsRefuseNumbersThatDoNotFit) {
    struct Case {
        const char *item;
        int word; // what the word get gives, -1 for a bad value
        int byte; // what the byte get gives, -1 for a bad value
    } cases[] = {
        {"0", 0, 0},
        {"255", 255, 255},
        {"256", 256, -1},
        {"65535", 65535, -1},
        {"65536", -1, -1},
        {"99999999999999999999999", -1, -1},
        {"-1", -1, -1},
        {"-32768", -1, -1},
        {"0xFFFF", 65535, -1},
        {"0x10000", -1, -1},
        {"0xFF", 255, 255},
        {"1Fh", 31, 31},
        {"11111111b", 255, 255},
        {"1111111111111111b", 65535, -1},
        {"10000000000000000b", -1, -1},
        {"'A", -1, 65},
        {"12 ", 12, 12},
    };
    for (const Case &c : cases) {
        SettingsTempDir::Write("u.cfg", std::string("[S]\nK = ") + c.item + "\n");
        ProFile p("u.cfg");
        p.SetSection("S");
        p.SetKey("K");
        EXPECT_TRUE(p.KeyExists());
        EXPECT_EQ(p.ItemCount(), 1);
        uint16_t word = 7;
        p.GetUnsignedWord(word);
        EXPECT_EQ(p.Damaged(), c.word < 0) << c.item;
        EXPECT_EQ(word, c.word < 0 ? 7 : c.word) << c.item;
        // A second object, because the first has already used up the item and may carry the mark
        // of a bad value from the word get.
        ProFile q("u.cfg");
        q.SetSection("S");
        q.SetKey("K");
        uint8_t byte = 7;
        q.GetUnsignedByte(byte);
        EXPECT_EQ(q.Damaged(), c.byte < 0) << c.item;
        EXPECT_EQ(byte, c.byte < 0 ? 7 : c.byte) << c.item;
    }
    SettingsTempDir::Write("u.cfg", "[S]\nK = 1,,3\nE =\n");
    ProFile p("u.cfg");
    p.SetSection("S");
    p.SetKey("K");
    // The empty item between the commas counts. A key with nothing behind the equals sign has no
    // items but still exists, which KeyExists tells apart from a missing key.
    EXPECT_EQ(p.ItemCount(), 3);
    p.SetKey("E");
    EXPECT_TRUE(p.KeyExists());
    EXPECT_EQ(p.ItemCount(), 0);
    p.SetKey("X");
    EXPECT_FALSE(p.KeyExists());
}

TEST_F(ProFileTest, ADamagedFileIsKeptAsACopy) {
    SettingsTempDir::Write("d.cfg", "[S\r\nK = 1\r\n");
    ProFile p("d.cfg");
    ASSERT_TRUE(p.KeepCopy("d.bad"));
    // The copy has the bytes of the original, with the broken section line and the CR LF ends, not
    // a normalised rewrite.
    EXPECT_EQ(SettingsTempDir::Read("d.bad"), "[S\r\nK = 1\r\n");
}

// A write that fails at any step (the data, the flush to the disk, the close or the rename) is
// told once, the destructor does not try again, and the old file stays.
TEST_F(ProFileTest, AFailedWriteIsToldOnceAndTheDestructorDoesNotRetry) {
    for (int error : {ENOSPC, EIO}) {
        SettingsTempDir::Write("w.cfg", "[S]\nK = 1\n");
        messages.Reset();
        {
            ProFile p("w.cfg");
            p.SetSection("S");
            p.SetKey("K");
            p.PutWord(2);
            DosInjectWriteFault(3, error);
            EXPECT_FALSE(p.Save());
            // The fault is switched off before the destructor runs. If the destructor tried again
            // it would now succeed and the file would read K = 2, so the unchanged text below
            // proves that it did not.
            DosInjectWriteFault(-1, 0);
        }
        EXPECT_EQ(messages.Count(7), 1) << error;
        EXPECT_EQ(SettingsTempDir::Read("w.cfg"), "[S]\nK = 1\n");
        // The temporary file must not stay behind after a failed write.
        EXPECT_FALSE(std::filesystem::exists("w.cfg.$$$"));
    }
    // A caller that asks again writes once the disk takes it, without a second report.
    messages.Reset();
    {
        ProFile p("w.cfg");
        p.SetSection("S");
        p.SetKey("K");
        p.PutWord(2);
        DosInjectWriteFault(0, ENOSPC);
        EXPECT_FALSE(p.Save());
        DosInjectWriteFault(-1, 0);
        // The failed attempt keeps the changed value in memory, so a second explicit Save still
        // has it to write. The destructor holds back after a failure, but a direct call does not.
        EXPECT_TRUE(p.Save());
    }
    EXPECT_EQ(messages.Count(7), 1);
    EXPECT_NE(SettingsTempDir::Read("w.cfg").find("= 2"), std::string::npos);
    messages.Reset();
}

} // namespace
