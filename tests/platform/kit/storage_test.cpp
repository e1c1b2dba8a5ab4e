// Tests of the resource storage: the file layout byte for byte, refusal of damaged files, the
// object stream, the stored window-object record and the signature check of start-up.
#include "platform/kit/storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// One object "~LOGO"/"A", number 7, class 4000, bytes 1 2 3, laid out by hand.
std::vector<uint8_t> HandBuiltFile() {
    std::string f = "J8CUT RES FILE"; // signature, no terminator
    // The 14 signature bytes and these 26 make a header of 40 bytes, and the numbers are stored
    // low byte first. The offsets used by the damage cases follow from this: version at 14, entry
    // count at 16, entry size at 18, file length at 20, checksum at 24, code page at 28.
    const char header[] = {
        0x01,       0x00,                                     // version 1
        0x01,       0x00,                                     // one entry
        0x3C,       0x00,                                     // entry size 60
        0x67,       0x00, 0x00,       0x00,                   // file length 103
        char(0xAF), 0x46, char(0xE6), 0x7B,                   // CRC-32 of bytes 40..102
        0x01,       0x00,                                     // code page Latin-1
        0,          0,    0,          0,    0, 0, 0, 0, 0, 0, // reserved
    };
    f.append(header, sizeof header);
    // The text fields have a fixed width and are padded with zeros: 5 + 11 = 16 bytes here and 1 +
    // 31 = 32 for the name. The padding has to be appended with an explicit length, because a
    // plain literal would stop at its first zero.
    f += std::string("~LOGO") + std::string(11, '\0'); // directory, 16 bytes
    f += std::string("A") + std::string(31, '\0');     // name, 32 bytes
    // The object's offset counts from the start of the file: 40 header bytes plus one entry of 16
    // + 32 + 2 + 2 + 4 + 4 = 60 bytes give 100. Its three bytes then end the file at 103, the
    // length stated in the header.
    const char rest[] = {
        0x07,       0x00,             // number 7
        char(0xA0), 0x0F,             // class 4000
        0x64,       0x00, 0x00, 0x00, // offset 100
        0x03,       0x00, 0x00, 0x00, // length 3
        0x01,       0x02, 0x03,       // the object's bytes
    };
    f.append(rest, sizeof rest);
    return std::vector<uint8_t>(f.begin(), f.end());
}

// A folder that lives as long as the object. Declared first in a test, it is destroyed after the
// storages declared below it, so the files go last.
class TempDir {
public:
    TempDir() {
        // Short, so that file names stay within the 80 characters start-up keeps.
        static int counter = 0;
        // The process number keeps test programs running side by side apart, and the counter
        // separates several folders within one process.
        path = std::filesystem::temp_directory_path() /
               ("j8s" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // A folder left behind by an earlier process with the same number would bring old files
        // into the test, so it is cleared first.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string File(const char *name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
}

TEST(Storage, WriterProducesTheHandBuiltLayout) {
    ZIL_STORAGE_WRITER writer;
    std::string error;
    ASSERT_TRUE(writer.Add("~LOGO", "A", 7, 4000, {1, 2, 3}, &error)) << error;
    // Comparing whole files also covers the values the writer has to derive itself: entry count,
    // file length, object offset and checksum.
    EXPECT_EQ(writer.Build(), HandBuiltFile());
}

TEST(Storage, ReadsTheHandBuiltFile) {
    const std::vector<uint8_t> bytes = HandBuiltFile();
    ZIL_STORAGE storage(bytes.data(), bytes.size());
    // This has to be an ASSERT, as does the size check below: going on after a failure would index
    // an empty entry list.
    ASSERT_EQ(storage.storageError, ZIL_STORAGE_OK) << storage.ErrorText();
    ASSERT_EQ(storage.Entries().size(), 1u);
    const ZIL_STORAGE_ENTRY &e = storage.Entries()[0];
    EXPECT_EQ(e.directory, "~LOGO");
    EXPECT_EQ(e.name, "A");
    EXPECT_EQ(e.number, 7);
    EXPECT_EQ(e.objectClass, 4000);
    EXPECT_EQ(e.offset, 100u);
    EXPECT_EQ(e.length, 3u);
}

// Each case damages a fresh copy of the hand-built file in one place and names the error expected
// for it. A refused file must also offer no entries, so that a caller who overlooks the error
// finds nothing to read.
TEST(Storage, RefusesDamagedFiles) {
    struct Case {
        const char *what;
        size_t offset; // first byte to change, or the new length for truncation
        size_t count;  // bytes to change
        int value;     // new byte value; -1 cuts the file at offset
        bool fixCrc;   // recompute the checksum, so that the check behind it is reached
        int error;
    };
    // The offsets written as 40 + n point into the single directory entry, which starts behind the
    // header: directory at 0, name at 16, object offset at 52, length at 56. With length 4 the
    // object would end at 100 + 4 = 104, one byte past the file's 103. Two entries would need 40 +
    // 2 * 60 = 160 bytes, hence the truncation error for entry count 2.
    const Case cases[] = {
        {"empty file", 0, 0, -1, false, ZIL_STORAGE_BAD_SIGNATURE},
        {"other signature", 0, 1, 'Z', false, ZIL_STORAGE_BAD_SIGNATURE},
        {"header cut short", 20, 0, -1, false, ZIL_STORAGE_TRUNCATED},
        {"version 2", 14, 1, 2, false, ZIL_STORAGE_BAD_HEADER},
        {"entry size 61", 18, 1, 61, false, ZIL_STORAGE_BAD_HEADER},
        {"code page 2", 28, 1, 2, false, ZIL_STORAGE_BAD_HEADER},
        {"last byte cut", 102, 0, -1, false, ZIL_STORAGE_TRUNCATED},
        {"entry count 2", 16, 1, 2, false, ZIL_STORAGE_TRUNCATED},
        {"object byte changed", 101, 1, 9, false, ZIL_STORAGE_BAD_CHECKSUM},
        {"junk behind the directory's terminator", 40 + 15, 1, 'X', true, ZIL_STORAGE_OK},
        {"directory fills its field", 40, 16, 'D', true, ZIL_STORAGE_BAD_DIRECTORY},
        {"empty name", 40 + 16, 1, 0, true, ZIL_STORAGE_BAD_DIRECTORY},
        {"name fills its field", 40 + 16, 32, 'N', true, ZIL_STORAGE_BAD_DIRECTORY},
        {"offset inside the directory", 40 + 52, 1, 50, true, ZIL_STORAGE_BAD_DIRECTORY},
        {"length past the end", 40 + 56, 1, 4, true, ZIL_STORAGE_BAD_DIRECTORY},
        {"length huge", 40 + 59, 1, 0xFF, true, ZIL_STORAGE_BAD_DIRECTORY},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes = HandBuiltFile();
        if (c.value < 0)
            bytes.resize(c.offset);
        else
            std::fill_n(bytes.begin() + c.offset, c.count, static_cast<uint8_t>(c.value));
        // The checksum covers the bytes from 40 on, so changes to the header leave it valid and
        // need no repair. Changes to the entry would be reported as a bad checksum before the
        // directory is looked at.
        if (c.fixCrc) {
            const uint32_t crc = ZilCrc32(bytes.data() + 40, bytes.size() - 40);
            for (int i = 0; i < 4; i++)
                bytes[24 + i] = static_cast<uint8_t>(crc >> (8 * i));
        }
        // The last-byte case breaks both the length and the checksum. It expects the truncation
        // error, which fixes the order of the two checks.
        ZIL_STORAGE storage(bytes.data(), bytes.size());
        EXPECT_EQ(storage.storageError, c.error) << c.what << ": " << storage.ErrorText();
        if (c.error != ZIL_STORAGE_OK) {
            EXPECT_TRUE(storage.Entries().empty()) << c.what;
        }
    }
}

TEST(Storage, LooksForBareNamesAlongTheSearchPath) {
    TempDir dir;
    WriteFile(dir.File("RES_QQ.DAT"), HandBuiltFile());
    // The search path is shared by the whole program, so a copy is kept and put back at the end.
    // The checks in between are EXPECTs, which carry on after a failure and so still reach the
    // restoring line.
    const std::vector<std::string> saved = ZIL_STORAGE::SearchPath();
    // The first folder does not exist, so the file is found only if the search goes on to the
    // second.
    ZIL_STORAGE::SearchPath() = {dir.File("none"), dir.File("")};
    ZIL_STORAGE found("RES_QQ.DAT");
    EXPECT_EQ(found.storageError, ZIL_STORAGE_OK) << found.ErrorText();
    // File("") already ends in a slash, so the expected name holds two in a row: the search joins
    // folder, slash and name without tidying the result.
    EXPECT_EQ(found.FileName(), dir.File("") + "/RES_QQ.DAT");
    ZIL_STORAGE withFolder("./RES_QQ.DAT");
    EXPECT_EQ(withFolder.storageError, ZIL_STORAGE_CANNOT_OPEN) << "a path is taken as it stands";
    ZIL_STORAGE::SearchPath() = saved;
}

TEST(Storage, OpensFilesAndRefusesMissingOnesAndWriting) {
    TempDir dir;
    WriteFile(dir.File("RES_DE.DAT"), HandBuiltFile());
    ZIL_STORAGE good(dir.File("RES_DE.DAT").c_str());
    EXPECT_EQ(good.storageError, ZIL_STORAGE_OK);
    EXPECT_EQ(good.Entries().size(), 1u);
    ZIL_STORAGE missing(dir.File("RES_XX.DAT").c_str());
    EXPECT_EQ(missing.storageError, ZIL_STORAGE_CANNOT_OPEN);
    // The file exists and has just been opened without error, so this refusal can only come from
    // the mode argument.
    ZIL_STORAGE writing(dir.File("RES_DE.DAT").c_str(), 2);
    EXPECT_EQ(writing.storageError, ZIL_STORAGE_BAD_MODE);
}

// A storage with objects in three directories, the way the message system and the windows find
// them.
std::vector<uint8_t> SmallStorage() {
    // The checks here are EXPECTs because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    ZIL_STORAGE_WRITER writer;
    std::string error;
    EXPECT_TRUE(writer.Add("~UI_ERROR", "MSG_4", 4, ZIL_CLASS_MESSAGE, {4}, &error));
    EXPECT_TRUE(writer.Add("~UI_ERROR", "MSG_35", 35, ZIL_CLASS_MESSAGE, {35}, &error));
    // The bytes are width 1, height 1 and one pixel of value 7, which the lookup test reads back.
    // The name "gitter" is used again below with another class, so a lookup that mixes up the
    // directories shows.
    EXPECT_TRUE(writer.Add("~UI_BITMAP", "gitter", 0, ZIL_CLASS_IMAGE, {1, 0, 1, 0, 7}, &error));
    EXPECT_TRUE(writer.Add("~UIW_WINDOW", "gitter", 0, 1007, {9}, &error));
    return writer.Build();
}

TEST(Storage, FindsByDirectoryNameNumberAndClass) {
    const std::vector<uint8_t> bytes = SmallStorage();
    ZIL_STORAGE storage(bytes.data(), bytes.size());
    ASSERT_EQ(storage.storageError, ZIL_STORAGE_OK);
    EXPECT_EQ(storage.Find("gitter"), nullptr) << "the top directory holds nothing";
    EXPECT_EQ(storage.ChDir("~UI_ERROR"), 0);
    ASSERT_NE(storage.FindNumber(35), nullptr);
    EXPECT_EQ(storage.FindNumber(35)->name, "MSG_35");
    // The objects in this directory have the numbers 4 and 35, so neither 0 nor 5 may find one.
    EXPECT_EQ(storage.FindNumber(0), nullptr);
    EXPECT_EQ(storage.FindNumber(5), nullptr);
    // A leading slash is accepted and dropped: the current directory is reported without it.
    EXPECT_EQ(storage.ChDir("/~UI_BITMAP"), 0);
    EXPECT_EQ(storage.CurrentDirectory(), "~UI_BITMAP");
    EXPECT_NE(storage.Find("gitter", ZIL_CLASS_IMAGE), nullptr);
    // Class 1007 does exist under this name, but in ~UIW_WINDOW. The lookup must not wander there
    // from ~UI_BITMAP.
    EXPECT_EQ(storage.Find("gitter", 1007), nullptr) << "the class must match when given";
    EXPECT_EQ(storage.Find("GITTER"), nullptr) << "names are compared exactly";
    // A lookup in a named directory does not depend on the current one.
    ASSERT_NE(storage.Find("~UIW_WINDOW", "gitter"), nullptr);
    EXPECT_EQ(storage.Find("~UIW_WINDOW", "gitter")->objectClass, 1007);
    // A missing directory is still entered, so nothing of the old one is found there.
    EXPECT_EQ(storage.ChDir("~LOGO"), -1);
    EXPECT_EQ(storage.Find("gitter"), nullptr);
    // A lone "~" leads back to the top, whose name is empty. The result is -1 although the change
    // took place, as no objects lie there.
    EXPECT_EQ(storage.ChDir("~"), -1);
    EXPECT_EQ(storage.CurrentDirectory(), "");

    // The object constructor below is given no directory and looks in the current one, so the
    // change has to come first.
    storage.ChDir("~UI_BITMAP");
    ZIL_STORAGE_OBJECT picture(storage, "gitter", ZIL_CLASS_IMAGE);
    ASSERT_FALSE(picture.objectError);
    uint16_t width = 0, height = 0;
    uint8_t pixel = 0;
    // The loads run through the object's five bytes in order, each starting where the one before
    // ended: bytes 0 and 1, then 2 and 3, then 4.
    picture.Load(&width);
    picture.Load(&height);
    picture.Load(&pixel);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(pixel, 7);
    ZIL_STORAGE_OBJECT none(storage, "logo", ZIL_CLASS_IMAGE);
    EXPECT_TRUE(none.objectError);
    EXPECT_EQ(none.Load(&width), -1);
}

TEST(Storage, WriterRefusesWhatReadersWouldNotFind) {
    struct Case {
        const char *what;
        std::string directory, name;
        uint16_t number;
    };
    // The limits leave room for a terminator: 15 characters in the 16-byte directory field and 31
    // in the 32-byte name field. The last two cases clash with the objects added at the start of
    // each round.
    const Case cases[] = {
        {"empty directory", "", "A", 0},
        {"directory of 16 characters", "~0123456789ABCDE", "A", 0},
        {"empty name", "~LOGO", "", 0},
        {"name of 32 characters", "~LOGO", std::string(32, 'N'), 0},
        {"name used twice", "~LOGO", "logo", 0},
        {"number used twice", "~UI_ERROR", "OTHER", 4},
    };
    for (const Case &c : cases) {
        // A new writer for each case keeps the objects of one case from causing the refusal in the
        // next.
        ZIL_STORAGE_WRITER writer;
        std::string error;
        ASSERT_TRUE(writer.Add("~LOGO", "logo", 0, 4000, {}, &error));
        ASSERT_TRUE(writer.Add("~UI_ERROR", "MSG_4", 4, 4001, {}, &error));
        // The number clash is tried with class 4000 against an existing object of class 4001, so a
        // number must be unique in its directory whatever the class.
        EXPECT_FALSE(writer.Add(c.directory, c.name, c.number, 4000, {}, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The same name in another directory, and number 0 many times, are fine.
    ZIL_STORAGE_WRITER writer;
    std::string error;
    EXPECT_TRUE(writer.Add("~LOGO", "logo", 0, 4000, {}, &error));
    EXPECT_TRUE(writer.Add("~UI_BITMAP", "logo", 0, 4000, {}, &error));
    EXPECT_TRUE(writer.Add("~UI_BITMAP", "other", 0, 4000, {}, &error));
    // 31 characters are the longest name that still fits with its terminator, the counterpart to
    // the refused 32.
    EXPECT_TRUE(writer.Add("~UI_BITMAP", std::string(31, 'N'), 0, 4000, {}, &error));
}

TEST(Storage, SaveReplacesTheFileOnlyWhenWritingSucceeds) {
    TempDir dir;
    ZIL_STORAGE_WRITER writer;
    std::string error;
    ASSERT_TRUE(writer.Add("~LOGO", "A", 7, 4000, {1, 2, 3}, &error));
    ASSERT_TRUE(writer.Save(dir.File("out.dat"), &error)) << error;
    ZIL_STORAGE storage(dir.File("out.dat").c_str());
    EXPECT_EQ(storage.storageError, ZIL_STORAGE_OK);
    // The temporary name beside the target must be gone after a successful save.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.dat.tmp")));
    // The folder "missing" was not created, so no file can be opened in it, and the failure has to
    // come back with an error text.
    EXPECT_FALSE(writer.Save(dir.File("missing/out.dat"), &error));
    EXPECT_FALSE(error.empty());
}

TEST(StorageObject, ReadsLittleEndianFields) {
    const uint8_t bytes[] = {
        0xFE,                                           // int8 -2
        0x34, 0x12,                                     // uint16 0x1234
        0xFF, 0xFF,                                     // int16 -1
        0x78, 0x56, 0x34, 0x12,                         // uint32 0x12345678
        0x00, 0x00, 0xC0, 0x3F,                         // float 1.5
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0, // double -2.5
    };
    // The fields have no type marks, so the loads must follow the order of the bytes. Each returns
    // the number of bytes it used, here 1 + 2 + 2 + 4 + 4 + 8 = 21 in total. Read low byte first,
    // the last four bytes before the double give 0x3FC00000, which is 1.5 as a float.
    ZIL_STORAGE_OBJECT o(bytes, sizeof bytes);
    int8_t a;
    uint16_t b;
    int16_t c;
    uint32_t d;
    float e;
    double f;
    EXPECT_EQ(o.Load(&a), 1);
    EXPECT_EQ(o.Load(&b), 2);
    EXPECT_EQ(o.Load(&c), 2);
    EXPECT_EQ(o.Load(&d), 4);
    EXPECT_EQ(o.Load(&e), 4);
    EXPECT_EQ(o.Load(&f), 8);
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 0x1234);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(d, 0x12345678u);
    EXPECT_EQ(e, 1.5f);
    EXPECT_EQ(f, -2.5);
    EXPECT_FALSE(o.objectError);
    // Past the end: -1, a zero value, and the error sticks.
    EXPECT_EQ(o.Load(&b), -1);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(o.objectError);
}

TEST(StorageObject, ReadsStrings) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int bufferSize;
        int expected; // result of the buffer load
        const char *text;
        bool allocates; // the load into a new allocation gives a text
    };
    // A string starts with a 16-bit count, and its top bit marks 16-bit units. The bytes 02 80
    // give 0x8002, so two units follow: 0x0178 is cut to 'x' and 0x00E4 to 0xE4, and 2 + 2 * 2 = 6
    // bytes are used. An empty string loads into a buffer as "" but gives a null pointer instead
    // of an allocation.
    const Case cases[] = {
        {"empty", {0, 0}, 8, 2, "", false},
        {"8-bit", {3, 0, 'a', 'b', 'c'}, 8, 5, "abc", true},
        {"16-bit units keep the low byte",
         {0x02, 0x80, 'x', 0x01, 0xE4, 0x00},
         8,
         6,
         "x\xE4",
         true},
        {"just fits with its terminator", {3, 0, 'a', 'b', 'c'}, 4, 5, "abc", true},
        {"no room for the terminator", {3, 0, 'a', 'b', 'c'}, 3, -1, "", true},
        {"longer than the object", {4, 0, 'a', 'b', 'c'}, 8, -1, "", false},
        {"length cut short", {3}, 8, -1, "", false},
    };
    for (const Case &c : cases) {
        ZIL_STORAGE_OBJECT o(c.bytes.data(), c.bytes.size());
        char buffer[8];
        // The filler holds no terminator, so the comparison below passes only if Load wrote one,
        // also when it fails.
        std::memset(buffer, 'Q', sizeof buffer);
        EXPECT_EQ(o.Load(buffer, c.bufferSize), c.expected) << c.what;
        EXPECT_STREQ(buffer, c.text) << c.what;

        // The first load has moved on or failed, so the second way of loading needs an object that
        // starts at the beginning again.
        ZIL_STORAGE_OBJECT again(c.bytes.data(), c.bytes.size());
        // The start value is neither null nor a real allocation, which shows that Load sets the
        // pointer in the failing cases too.
        char *text = reinterpret_cast<char *>(1);
        again.Load(&text);
        EXPECT_EQ(text != nullptr, c.allocates) << c.what;
        if (text) {
            // In the case without room for the terminator, the table's text is the empty buffer,
            // while the allocated copy has no such limit and holds "abc".
            EXPECT_STREQ(text, c.text[0] ? c.text : "abc") << c.what;
        }
        // The allocation belongs to the caller and comes from new[]; for a null pointer this does
        // nothing.
        delete[] text;
    }
}

TEST(StorageObject, SkipsAStringThatDoesNotFitAndReadsOn) {
    // Five characters and a terminator do not fit into four bytes. The load must still step over 2
    // + 5 = 7 bytes, so that the next field starts at 0x2A. Unlike reading past the end, this
    // failure does not block later loads.
    const uint8_t bytes[] = {5, 0, 'l', 'o', 'n', 'g', '!', 0x2A, 0x00};
    ZIL_STORAGE_OBJECT o(bytes, sizeof bytes);
    char buffer[4];
    EXPECT_EQ(o.Load(buffer, sizeof buffer), -1);
    uint16_t next = 0;
    EXPECT_EQ(o.Load(&next), 2);
    EXPECT_EQ(next, 42);
}

TEST(StoredObject, RecordLayoutIsByteExact) {
    ZIL_STORED_OBJECT window;
    window.objectClass = 1007;
    window.number = 3;
    window.name = "W";
    window.left = 1;
    window.top = 2;
    window.right = 30;
    window.bottom = -1;
    window.regionUnit = 1;
    window.flags = 0x0004;
    window.advancedFlags = 0x8144;
    window.status = 0x0400;
    window.classFlags = 0x0221;
    window.helpContext = 9;
    window.font = 5;
    window.text = "T";
    window.userObjectName = "u";
    window.userFunctionName = "f";
    window.properties = {{"k", "v"}};
    ZIL_STORED_OBJECT child;
    child.objectClass = 2;
    // The child is copied into the list with its default values, which is why its part of the
    // expected record is zero after the class.
    window.children.push_back(child);

    ZIL_STORE_BUFFER buffer;
    // Store writes the window's own fields, then the number of children, then each child as a full
    // record of the same layout. The smallest record, with empty texts, takes 6 + 10 + 12 + 6 + 4
    // = 38 bytes.
    window.Store(buffer);
    const std::vector<uint8_t> expected = {
        0xEF, 0x03, 0x03, 0x00, 0x01, 0x00, 'W',                    // class 1007, number 3, name
        0x01, 0x00, 0x02, 0x00, 0x1E, 0x00, 0xFF, 0xFF, 0x01, 0x00, // region, pixels
        0x04, 0x00, 0x44, 0x81, 0x00, 0x04, 0x21, 0x02, 0x09, 0x00, 0x05, 0x00, // words
        0x01, 0x00, 'T',  0x01, 0x00, 'u',  0x01, 0x00, 'f',                    // texts
        0x01, 0x00, 0x01, 0x00, 'k',  0x01, 0x00, 'v',                          // property
        0x01, 0x00,                                                             // one child
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00,                      // class 2, number, name
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0, // region and unit
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0, // words
        0,    0,    0,    0,    0,    0,                                     // texts
        0,    0,    0,    0,                                                 // properties, children
    };
    EXPECT_EQ(buffer.Bytes(), expected);

    ZIL_STORAGE_OBJECT object(buffer.Bytes().data(), buffer.Bytes().size());
    ZIL_STORED_OBJECT back;
    ASSERT_TRUE(back.LoadTree(object));
    // Nothing may be left over: LoadTree has to use exactly the bytes that Store wrote, or the two
    // have drifted apart.
    EXPECT_EQ(object.Remaining(), 0u);
    EXPECT_EQ(back.objectClass, 1007);
    EXPECT_EQ(back.name, "W");
    EXPECT_EQ(back.bottom, -1);
    EXPECT_EQ(back.advancedFlags, 0x8144);
    EXPECT_STREQ(back.Property("k"), "v");
    EXPECT_EQ(back.Property("value"), nullptr);
    ASSERT_EQ(back.children.size(), 1u);
    EXPECT_EQ(back.children[0].objectClass, 2);
}

TEST(StoredObject, RefusesCutAndOverdeepRecords) {
    ZIL_STORED_OBJECT window;
    window.objectClass = 1007;
    window.children.resize(2);
    ZIL_STORE_BUFFER buffer;
    window.Store(buffer);
    std::vector<uint8_t> bytes = buffer.Bytes();
    // The lost byte is the upper half of the second child's own child count. The window and the
    // first child still read in full, so the failure must travel up from the last record to the
    // top.
    bytes.pop_back();
    ZIL_STORAGE_OBJECT cut(bytes.data(), bytes.size());
    ZIL_STORED_OBJECT back;
    EXPECT_FALSE(back.LoadTree(cut));

    // A chain of groups deeper than any window holds.
    ZIL_STORED_OBJECT deep;
    ZIL_STORED_OBJECT *at = &deep;
    // The loop runs maxDepth + 2 times and hangs that many levels below the top record. The
    // pointer stays valid because a list is not resized again once its element has been entered.
    for (int i = 0; i <= ZIL_STORED_OBJECT::maxDepth + 1; i++) {
        at->children.resize(1);
        at = &at->children[0];
    }
    ZIL_STORE_BUFFER deepBuffer;
    deep.Store(deepBuffer);
    ZIL_STORAGE_OBJECT deepObject(deepBuffer.Bytes().data(), deepBuffer.Bytes().size());
    // Nothing was cut from these bytes, so here the refusal has to come from the depth.
    EXPECT_FALSE(back.LoadTree(deepObject));
}

TEST(CheckResourceFile, ComparesOurSignatureAndTakesTheLanguage) {
    TempDir dir;
    WriteFile(dir.File("RES_de.DAT"), HandBuiltFile());
    std::vector<uint8_t> foreign = HandBuiltFile();
    // Exactly the 14 signature bytes are replaced and the rest stays as it was, so the signature
    // alone decides this case.
    std::memcpy(foreign.data(), "Other Data Fil", 14);
    WriteFile(dir.File("RES_FR.DAT"), foreign);
    WriteFile(dir.File("RES_12.DAT"), HandBuiltFile());
    std::vector<uint8_t> shortFile = HandBuiltFile();
    // One byte less than the 40-byte header, with the signature still intact: a matching signature
    // is not enough.
    shortFile.resize(39);
    WriteFile(dir.File("RES_SH.DAT"), shortFile);

    struct Case {
        std::string name;
        int result;
        uint16_t language; // languageCode afterwards; starts as 'XX'
    };
    // With the folder in front, this path is longer than the 80 characters that fileName holds.
    const std::string longName = dir.File(std::string(80, 'n').c_str());
    // The language is the two characters before the extension, turned to upper case, the first in
    // the high byte: "de" becomes 0x4445. Digits are no language, so RES_12.DAT is accepted but
    // leaves the code as it was.
    const Case cases[] = {
        {dir.File("RES_de.DAT"), 1, 'D' << 8 | 'E'}, {dir.File("RES_12.DAT"), 1, 'X' << 8 | 'X'},
        {dir.File("RES_FR.DAT"), 0, 'X' << 8 | 'X'}, {dir.File("RES_SH.DAT"), 0, 'X' << 8 | 'X'},
        {dir.File("RES_NO.DAT"), 0, 'X' << 8 | 'X'}, {longName, 0, 'X' << 8 | 'X'},
    };
    for (const Case &c : cases) {
        // Both outputs start with known values, so a refused file can be seen to leave them
        // untouched.
        char fileName[80] = "before";
        uint16_t language = 'X' << 8 | 'X';
        EXPECT_EQ(CheckResourceFile(c.name.c_str(), fileName, &language), c.result) << c.name;
        EXPECT_EQ(language, c.language) << c.name;
        EXPECT_STREQ(fileName, c.result ? c.name.c_str() : "before") << c.name;
    }
}

} // namespace
