// The material database: record layout, MAT.DAT operations and the MAT.ASC text form.
#include "document/material.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "settings_temp_dir.h"

namespace {

// RecordMessage goes into a plain function pointer and so cannot carry any state of its own; that
// is why the log lives at namespace scope. SetUp empties it, and tests that provoke reports
// compare its size and order.
std::vector<std::pair<int, std::string>> messages;
// A null argument is stored as an empty string, because a std::string must not be built from a
// null pointer.
void RecordMessage(int n, const char *argument) {
    messages.emplace_back(n, argument ? argument : "");
}

class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        messages.clear();
        // The hook is a global of the code under test, so the previous handler is saved here and
        // put back in TearDown; otherwise later tests would go on reporting into this log.
        old = materialReportError;
        materialReportError = RecordMessage;
    }
    void TearDown() override { materialReportError = old; }
    // A member, so that it exists before SetUp and outlives TearDown. The tests name MAT.DAT,
    // MAT.ASC and MAT.BAK without a path and count on finding none of them at the start.
    SettingsTempDir dir;
    void (*old)(int, const char *) = nullptr;
};

// Fields are addressed by position: 0 is the name, 1 is fixed at "120", 2 the heat and 10 the
// comment. Fields 4 to 9 are not set and are expected to come out empty, which RecordBytes relies
// on.
MaterialRecord Make(const std::string &name, const std::string &heat,
                    const std::string &value3 = "", const std::string &comment = "") {
    MaterialRecord r;
    r.SetField(0, name);
    r.SetField(1, "120");
    r.SetField(2, heat);
    r.SetField(3, value3);
    r.SetField(10, comment);
    return r;
}

// A field as it lies in the file: text, NUL, blanks up to the width.
std::string F(const std::string &text, size_t width) {
    // The text may have at most width - 1 characters. F("120", 5) gives four bytes with the NUL
    // and one blank; a longer text would make the unsigned subtraction below wrap and the string
    // constructor throw.
    std::string f = text + '\0';
    return f + std::string(width - f.size(), ' ');
}

// Builds the 15 bytes in front of the first record. The record length is a parameter so that tests
// can pretend the file was written with a shorter record, such as 120.
std::string Header(uint16_t recordLength = 133) {
    // The explicit length 11 keeps the NUL after the ten characters; without it the string would
    // stop before that NUL.
    std::string h("J8MATCV1.0\0", 11);
    h += char(15);
    h += char(0);
    // Low byte first: 133 becomes 0x85 0x00 and 120 becomes 0x78 0x00.
    h += char(recordLength & 0xFF);
    h += char(recordLength >> 8);
    return h;
}

// Spells out the expected record independently of ToBytes. The widths are 40, 5, eight times 6,
// and 40, so 40 + 5 + 48 + 40 = 133 bytes for eleven fields, and the comment begins at byte 93.
std::string RecordBytes(const std::string &name, const std::string &heat,
                        const std::string &comment = "") {
    return F(name, 40) + F("120", 5) + F(heat, 6) + F("", 6) + F("", 6) + F("", 6) + F("", 6) +
           F("", 6) + F("", 6) + F("", 6) + F(comment, 40);
}

std::vector<std::string> Names(MaterialDatabase &db) {
    std::vector<std::string> names;
    for (int i = 0; i < db.Count(); ++i)
        names.push_back(db.ReadRecord(i).FieldText(0));
    return names;
}

TEST_F(MaterialTest, RecordLayoutIsByteExact) {
    MaterialRecord r = Make("Styropor", "2.50", "", "fein");
    uint8_t bytes[133];
    r.ToBytes(bytes);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), 133),
              RecordBytes("Styropor", "2.50", "fein"));
    MaterialRecord back;
    // FromBytes is given the byte count too. Comparing the records afterwards shows that the
    // blanks behind each NUL do not become part of a field's text.
    back.FromBytes(bytes, 133);
    EXPECT_TRUE(back == r);
    EXPECT_EQ(back.FieldValue(2), 2.5);
    EXPECT_EQ(back.FieldValue(4), 0.0) << "an empty field reads as 0";
    // Field numbers run from 0 to 10, so 11 is the first one without a field and gives null.
    EXPECT_EQ(r.Field(11), nullptr);
    // Field 1 is 5 bytes wide, which leaves room for four characters and the NUL. The heat is
    // checked afterwards because it lies directly behind this field.
    r.SetField(1, "123456"); // cut to width - 1
    EXPECT_EQ(r.FieldText(1), "1234");
    EXPECT_EQ(r.FieldText(2), "2.50") << "no field writes into its neighbour";
}

// The first match in file order wins, not the nearest. A search for 1.995 is 0.009 away from the
// first record and 0.005 from the second, yet the first one, with the empty comment, is expected.
// 2.02 is at least 0.016 away from both and finds nothing. Names must agree in full and in case.
TEST_F(MaterialTest, AppendCreatesFileWithHeaderAndFindUsesTolerance) {
    ASSERT_TRUE(AppendMaterialRecord(Make("EPS", "2.004")));
    ASSERT_TRUE(AppendMaterialRecord(Make("EPS", "2.0", "", "second")));
    EXPECT_EQ(SettingsTempDir::Read("MAT.DAT"),
              Header() + RecordBytes("EPS", "2.004") + RecordBytes("EPS", "2.0", "second"));
    struct Case {
        const char *name;
        float heat;
        const char *comment; // null = no match
    } cases[] = {{"EPS", 2.0f, ""},
                 {"EPS", 2.02f, nullptr},
                 {"eps", 2.0f, nullptr},
                 {"EPS", 1.995f, ""},
                 {"EP", 2.0f, nullptr}};
    for (const Case &c : cases) {
        // The heat to look for is the second argument; the heat field of the record passed in is
        // left empty and plays no part.
        MaterialRecord *found = FindMaterialRecord(Make(c.name, ""), c.heat);
        if (!c.comment) {
            EXPECT_EQ(found, nullptr) << c.name << " " << c.heat;
        } else {
            // This has to be an ASSERT, since the next line dereferences the result.
            ASSERT_NE(found, nullptr) << c.name << " " << c.heat;
            EXPECT_EQ(found->FieldText(10), c.comment) << c.name << " " << c.heat;
        }
    }
}

// A file that exists but has no bytes is treated like a missing one: the header is written first,
// then the record.
TEST_F(MaterialTest, AppendToEmptyFileWritesHeader) {
    SettingsTempDir::Write("MAT.DAT", "");
    ASSERT_TRUE(AppendMaterialRecord(Make("A", "1")));
    EXPECT_EQ(SettingsTempDir::Read("MAT.DAT"), Header() + RecordBytes("A", "1"));
}

TEST_F(MaterialTest, FindOnHeaderOnlyOrMissingFileFindsNothing) {
    EXPECT_EQ(FindMaterialRecord(Make("A", ""), 1.0f), nullptr);
    // Searching must not create the database as a side effect; AppendMaterialRecord and Open are
    // the calls that do.
    EXPECT_FALSE(SettingsTempDir::Exists("MAT.DAT"));
    SettingsTempDir::Write("MAT.DAT", Header());
    EXPECT_EQ(FindMaterialRecord(Make("A", ""), 1.0f), nullptr);
}

TEST_F(MaterialTest, OtherRecordLengthIsRefusedByFindAndAppend) {
    // Header and data agree on 120 bytes, so this is a consistent file of another record length,
    // not a damaged one.
    std::string old = Header(120) + RecordBytes("A", "1").substr(0, 120);
    SettingsTempDir::Write("MAT.DAT", old);
    EXPECT_EQ(FindMaterialRecord(Make("A", ""), 1.0f), nullptr);
    EXPECT_FALSE(AppendMaterialRecord(Make("B", "1")));
    EXPECT_EQ(SettingsTempDir::Read("MAT.DAT"), old);
    // One report from the search and one from the append. Neither converts the file; that is left
    // to Open.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].first, MSG_MATERIAL_OLD_LAYOUT);
    EXPECT_EQ(messages[1].first, MSG_MATERIAL_OLD_LAYOUT);
}

TEST_F(MaterialTest, OpenConvertsOlderStride) {
    std::string r1 = RecordBytes("Alpha", "1.5", "x").substr(0, 120);
    std::string r2 = RecordBytes("Beta", "2.5", "y").substr(0, 120);
    SettingsTempDir::Write("MAT.DAT", Header(120) + r1 + r2);
    MaterialDatabase db;
    ASSERT_EQ(db.Open(), 0);
    EXPECT_EQ(db.Count(), 2);
    // Bytes 120 on of each record are blank fields: the comment reads empty.
    std::string expected1 = r1 + F("", 40).substr(27);
    std::string expected2 = r2 + F("", 40).substr(27);
    db.Close();
    EXPECT_EQ(SettingsTempDir::Read("MAT.DAT"), Header() + expected1 + expected2);
    // The conversion goes through a copy under this name, which must be gone once it has taken the
    // place of MAT.DAT.
    EXPECT_FALSE(SettingsTempDir::Exists("MAT.BAK"));
    ASSERT_EQ(db.Open(), 0);
    EXPECT_EQ(db.ReadRecord(1).FieldText(0), "Beta");
    EXPECT_EQ(db.ReadRecord(1).FieldText(10), "y");
}

TEST_F(MaterialTest, OpenCreatesFreshDatabase) {
    MaterialDatabase db;
    ASSERT_EQ(db.Open(), 0);
    EXPECT_EQ(db.Count(), 0);
    ASSERT_TRUE(db.Append(Make("A", "1")));
    EXPECT_EQ(db.Count(), 1);
    db.Close();
    EXPECT_EQ(SettingsTempDir::Read("MAT.DAT"), Header() + RecordBytes("A", "1"));
}

// The text is longer than the 15 header bytes, so the refusal rests on what the file contains and
// not on its length. Open returns the message number itself, and 0 stands for success.
TEST_F(MaterialTest, OpenRefusesAnotherFileAndKeepsIt) {
    SettingsTempDir::Write("MAT.DAT", "something else entirely");
    MaterialDatabase db;
    EXPECT_EQ(db.Open(), MSG_MATERIAL_NOT_A_DATABASE);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(SettingsTempDir::Read("MAT.DAT"), "something else entirely");
}

// A database whose last record was cut off is told and kept whole as MAT.BAD before anything
// works on it; its whole records are used. A whole database is not told.
TEST_F(MaterialTest, ACutLastRecordIsToldAndTheFileKept) {
    const std::string whole = Header() + RecordBytes("Alpha", "1.5") + RecordBytes("Beta", "2");
    SettingsTempDir::Write("MAT.DAT", whole);
    {
        MaterialDatabase db;
        ASSERT_EQ(db.Open(), 0);
        EXPECT_EQ(db.Count(), 2);
    }
    ASSERT_TRUE(AppendMaterialRecord(Make("Gamma", "3")));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(SettingsTempDir::Exists("MAT.BAD"));

    // Two whole records and 60 of the 133 bytes of a third. The expected count is therefore 2.
    const std::string cut = whole + RecordBytes("Gamma", "3").substr(0, 60);
    // Both ways into the file have to report and keep the copy on their own. Clearing the log and
    // removing MAT.BAD at the start of each pass stops the first pass from satisfying the checks
    // of the second.
    for (bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "the database window");
        messages.clear();
        std::filesystem::remove("MAT.BAD");
        SettingsTempDir::Write("MAT.DAT", cut);
        if (append) {
            EXPECT_TRUE(AppendMaterialRecord(Make("Delta", "4")));
        } else {
            MaterialDatabase db;
            ASSERT_EQ(db.Open(), 0);
            EXPECT_EQ(db.Count(), 2);
            EXPECT_EQ(SettingsTempDir::Read("MAT.DAT"), cut) << "opening changes nothing";
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, MSG_MATERIAL_FILE_DAMAGED);
        EXPECT_EQ(messages[0].second, "MAT.DAT");
        // After the append this also proves the order: the copy still ends in the cut record and
        // has no trace of "Delta", so it was taken before the file was changed.
        EXPECT_EQ(SettingsTempDir::Read("MAT.BAD"), cut);
    }
}

TEST_F(MaterialTest, DeleteAndOverwrite) {
    MaterialDatabase db;
    ASSERT_EQ(db.Open(), 0);
    for (const char *n : {"a", "b", "c"})
        db.Append(Make(n, "1"));
    // Delete returns the number of records left, here 3 - 1 = 2.
    EXPECT_EQ(db.Delete(1), 2);
    EXPECT_EQ(Names(db), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(db.WriteRecord(0, Make("z", "1")));
    // Index 2 equals the count after the deletion. WriteRecord overwrites existing records and
    // does not extend the file.
    EXPECT_FALSE(db.WriteRecord(2, Make("y", "1")));
    EXPECT_EQ(Names(db), (std::vector<std::string>{"z", "c"}));
    EXPECT_EQ(db.ReadRecord(5).FieldText(0), "") << "past the end reads a cleared record";
}

// The order is by name, then field 3, then heat. Names compare by byte value, so "B" (0x42) comes
// before "a" (0x61). Among the "a" records 0.5 puts heat 3 first, and the two with 1.0 follow as
// heat 1 and 2. A record is dropped when all its fields equal another's, so seven become six and
// the two "b" records with different comments both stay.
TEST_F(MaterialTest, SortOrdersAndDropsDuplicates) {
    MaterialDatabase db;
    ASSERT_EQ(db.Open(), 0);
    db.Append(Make("b", "1"));
    db.Append(Make("a", "2", "1.0"));
    db.Append(Make("B", "1"));
    db.Append(Make("a", "1", "1.0"));
    db.Append(Make("a", "3", "0.5"));
    db.Append(Make("b", "1"));              // identical to the first
    db.Append(Make("b", "1", "", "other")); // differs in the comment only
    ASSERT_TRUE(db.Sort());
    EXPECT_EQ(db.Count(), 6);
    std::vector<std::string> got;
    for (int i = 0; i < db.Count(); ++i) {
        MaterialRecord r = db.ReadRecord(i);
        got.push_back(r.FieldText(0) + "/" + r.FieldText(2));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"B/1", "a/3", "a/1", "a/2", "b/1", "b/1"}));
}

TEST_F(MaterialTest, FailedRewriteKeepsTheDatabase) {
    MaterialDatabase db;
    ASSERT_EQ(db.Open(), 0);
    db.Append(Make("b", "1"));
    db.Append(Make("a", "1"));
    std::string before = SettingsTempDir::Read("MAT.DAT");
    // The copy cannot be created while a directory has its name.
    std::filesystem::create_directory("MAT.BAK");
    EXPECT_FALSE(db.Sort());
    // A deletion that fails returns the unchanged count, so a caller recognises the failure by the
    // number not going down.
    EXPECT_EQ(db.Delete(0), 2);
    EXPECT_EQ(SettingsTempDir::Read("MAT.DAT"), before);
    EXPECT_EQ(Names(db), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(messages.empty());
}

// Has the signature of std::rename and reports failure the same way, with a nonzero result, while
// leaving both files alone.
int FailingRename(const char *, const char *) {
    return -1;
}

// When the copy cannot take the database's place, the old database stays open with its count,
// the copy goes, and message 7 is shown once per failure.
TEST_F(MaterialTest, AFailedRenameKeepsTheOldDatabaseOpen) {
    MaterialDatabase db;
    ASSERT_EQ(db.Open(), 0);
    db.Append(Make("b", "1"));
    db.Append(Make("a", "1"));
    std::string before = SettingsTempDir::Read("MAT.DAT");
    // Drops whatever was logged while the database was set up, because the complete list is
    // compared below.
    messages.clear();
    materialRename = FailingRename;
    EXPECT_FALSE(db.Sort());
    EXPECT_TRUE(db.IsOpen());
    EXPECT_EQ(db.Count(), 2);
    EXPECT_EQ(db.Delete(0), 2);
    // Put back by hand, as TearDown restores just the report hook. The checks in between are
    // EXPECTs, so a failing one cannot leave the test before this line.
    materialRename = std::rename;
    EXPECT_FALSE(std::filesystem::exists("MAT.BAK"));
    EXPECT_EQ(SettingsTempDir::Read("MAT.DAT"), before);
    EXPECT_EQ(Names(db), (std::vector<std::string>{"b", "a"}));
    // One entry for the failed Sort and one for the failed Delete.
    EXPECT_EQ(messages, (std::vector<std::pair<int, std::string>>{{7, "MAT.DAT"}, {7, "MAT.DAT"}}));
    // The database still works.
    EXPECT_TRUE(db.Sort());
    EXPECT_EQ(Names(db), (std::vector<std::string>{"a", "b"}));
}

TEST_F(MaterialTest, AsciiRoundTripWithCrLfAndCodePage) {
    MaterialDatabase db;
    ASSERT_EQ(db.Open(), 0);
    // In memory the text uses the Windows code page, in MAT.ASC the DOS one: 0xFC becomes 0x81,
    // 0xC4 becomes 0x8E and 0xDF becomes 0xE1.
    MaterialRecord r = Make("Gr\xfc"
                            "n \xc4",
                            "2.50", "1.00", "f\xfcr \xdf");
    r.SetField(9, "res");
    db.Append(r);
    db.Append(Make("B", "1"));
    ASSERT_TRUE(db.ExportAscii());
    std::string ascii = SettingsTempDir::Read("MAT.ASC");
    // Each line has ten commas for eleven fields, so empty fields keep their place. "res" is field
    // 9 and stands behind the five empty fields 4 to 8.
    EXPECT_EQ(ascii, "Gr\x81n \x8e,120,2.50,1.00,,,,,,res,f\x81r \xe1\r\nB,120,1,,,,,,,,\r\n");
    // Deleted from the back, so that index 0 still names the remaining record.
    db.Delete(1);
    db.Delete(0);
    ASSERT_EQ(db.Count(), 0);
    ASSERT_TRUE(db.ImportAscii());
    ASSERT_EQ(db.Count(), 2);
    EXPECT_TRUE(db.ReadRecord(0) == r);
    EXPECT_TRUE(db.ReadRecord(1) == Make("B", "1"));
}

// Sends all 256 byte values there and back. If two of them shared one DOS character, at least one
// would return changed and an export followed by an import would alter the text.
TEST_F(MaterialTest, CodePageMappingIsOneToOne) {
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += char(c);
    EXPECT_EQ(MaterialTextFromDos(MaterialTextToDos(all)), all);
}

TEST_F(MaterialTest, ImportKeepsFieldsInStepAndFillsMissingOnes) {
    // The first line stops after three fields. The second has twelve comma-separated pieces for
    // eleven fields, so the last field takes the rest of the line, comma included.
    SettingsTempDir::Write("MAT.ASC", "Name,120,3.5\r\n"
                                      "X,123456789,1.2345678,9,8,7,6,5,4,3,c,with comma\r\n"
                                      "\r\n"
                                      "after the empty line\r\n");
    MaterialDatabase db;
    ASSERT_EQ(db.Open(), 0);
    ASSERT_TRUE(db.ImportAscii());
    ASSERT_EQ(db.Count(), 2) << "an empty line ends the import";
    MaterialRecord a = db.ReadRecord(0);
    EXPECT_EQ(a.FieldText(0), "Name");
    EXPECT_EQ(a.FieldText(1), "120");
    EXPECT_EQ(a.FieldText(2), "3.5");
    for (int n = 3; n < 11; ++n)
        EXPECT_EQ(a.FieldText(n), "") << n;
    MaterialRecord b = db.ReadRecord(1);
    // Too long values are cut to the field width less the NUL: 123456789 becomes "1234" in 5 bytes
    // and 1.2345678 becomes "1.234" in 6. The fields behind them are not shifted.
    const char *expected[] = {"X", "1234", "1.234", "9", "8",           "7",
                              "6", "5",    "4",     "3", "c,with comma"};
    for (int n = 0; n < 11; ++n)
        EXPECT_EQ(b.FieldText(n), expected[n]) << n;
}

// The text form has no heading line, so no records means no bytes, and that counts as success.
TEST_F(MaterialTest, ExportOfEmptyDatabaseIsEmpty) {
    MaterialDatabase db;
    ASSERT_EQ(db.Open(), 0);
    ASSERT_TRUE(db.ExportAscii());
    EXPECT_EQ(SettingsTempDir::Read("MAT.ASC"), "");
}

TEST_F(MaterialTest, MissingAsciiFileIsReported) {
    MaterialDatabase db;
    ASSERT_EQ(db.Open(), 0);
    EXPECT_FALSE(db.ImportAscii());
    // Exactly one message also shows that creating the fresh database reported nothing.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::make_pair(int(MSG_FILE_ERROR), std::string("MAT.ASC")));
}

} // namespace

#include "document/j8stream.h"
#include "support/machine_stand_in.h"

namespace {

// In the chunk each field is a count byte, the text and a NUL, with the NUL included in the count:
// "EPS 20" has count 7 and an empty field is 01 00. Reading it back also sets the machine: field 1
// as speed, field 2 as heat, and field 4 in tenths, where 2.57 gives 25.7 and is cut to 25.
TEST_F(MaterialTest, ChunkRoundTripAppliesToMachine) {
    MachineStandIn hw;
    currentMaterial = Make("EPS 20", "3.25", "1.5", "note");
    currentMaterial.SetField(4, "2.57");
    j8ofstream out;
    WriteMaterialChunk(out);
    std::string bytes(out.Bytes().begin(), out.Bytes().end());
    std::string expected = std::string("\x07") + "EPS 20" + '\0' + "\x04" + "120" + '\0' + "\x05" +
                           "3.25" + '\0' + "\x04" + "1.5" + '\0' + "\x05" + "2.57" + '\0' +
                           std::string("\x01\0\x01\0\x01\0\x01\0\x01\0", 10) + "\x05" + "note" +
                           '\0';
    EXPECT_EQ(bytes, expected);

    currentMaterial.Clear();
    // The input stream is built on a whole file image, 16 characters and a NUL, with the chunk
    // following directly behind.
    std::string file = std::string("J8TKX V3.1/V4R6\x1a", 16) + '\0' + bytes;
    j8ifstream in(file.data(), file.size());
    EXPECT_EQ(ReadMaterialChunk(in), 0);
    EXPECT_EQ(currentMaterial.FieldText(0), "EPS 20");
    EXPECT_EQ(currentMaterial.FieldText(10), "note");
    EXPECT_EQ(hw.cutSpeed, 120);
    EXPECT_EQ(hw.heatValue, 3.25f);
    EXPECT_EQ(hw.materialWait, 25) << "tenths, truncated";
}

TEST_F(MaterialTest, LongCountedStringKeepsFieldsInStep) {
    std::string bytes;
    std::string longName(60, 'n');
    // The count 61 covers 60 letters and the NUL, while the name field keeps 39. The reader must
    // still consume all 61 bytes; otherwise the next count would be taken from the middle of the
    // name.
    bytes += char(61) + longName + '\0';
    bytes += std::string("\x07") + "123456" + '\0'; // speed holds 4 characters
    // Fields 2 to 10 get the letters "c" to "k", so a slip by even one field would show in the
    // checks of the first and last of them.
    for (int n = 2; n < 11; ++n)
        bytes += std::string("\x02") + char('a' + n) + '\0';
    std::string file = std::string("J8TKX V3.1/V4R6\x1a", 16) + '\0' + bytes;
    j8ifstream in(file.data(), file.size());
    MaterialRecord r;
    ReadMaterialStrings(in, r);
    EXPECT_TRUE(in.Good());
    EXPECT_EQ(r.FieldText(0), std::string(39, 'n'));
    EXPECT_EQ(r.FieldText(1), "1234");
    EXPECT_EQ(r.FieldText(2), "c");
    EXPECT_EQ(r.FieldText(10), "k");
}

TEST_F(MaterialTest, DamagedChunkKeepsTheMaterial) {
    currentMaterial = Make("Keep", "1");
    // The count promises five bytes but three follow. The record must be complete before it
    // replaces currentMaterial, so the old name survives.
    std::string file = std::string("J8TKX V3.1/V4R6\x1a", 16) + '\0' + "\x05" + "abc";
    j8ifstream in(file.data(), file.size());
    ReadMaterialChunk(in);
    EXPECT_EQ(currentMaterial.FieldText(0), "Keep");
}

} // namespace
