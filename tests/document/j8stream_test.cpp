// The binary streams: headers and versions, typed values, counted strings, handles and bounds.
#include "document/j8stream.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "platform/dos/file.h"
#include "temp_dir.h"

namespace {

// Building the vector from the iterator pair keeps embedded NULs, so an expected file may hold
// zero bytes as long as the string was made with an explicit length.
std::vector<uint8_t> Bytes(const std::string &s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The version is ten times the digit at index 7 plus the digit at index 9: "J8TKX V3.1" gives 3 *
// 10 + 1 = 31. It is 0 if either place holds no digit or the header ends before it, as in "J8TKX
// V3", which stops at index 7.
TEST(J8ifstream, HeaderToVersion) {
    struct Case {
        const char *name;
        std::string bytes;
        std::string text; // header text as stored, without the terminator
        // Counts the NUL when there is one: the first case has 15 characters, \x1A and the NUL, so
        // 17, while its text has 16. Without a NUL the header ends after 20 bytes, or at the end
        // of the data.
        int length;
        int version;
        bool tooNew;
    };
    const Case cases[] = {
        {"own magic", std::string("J8TKX V3.1/V4R6\x1A\0rest", 21), "J8TKX V3.1/V4R6\x1A", 17, 31,
         false},
        {"no NUL in 20 bytes", "J8TKX V2.4abcdefghijklmnop", "J8TKX V2.4abcdefghij", 20, 24, false},
        {"full stop at 9", std::string("J8TKX V7..\0", 11), "J8TKX V7..", 11, 0, false},
        {"too new", std::string("J8TKX V9.5\0", 11), "J8TKX V9.5", 11, 95, true},
        {"60 is not too new", std::string("J8TKX V6.0\0", 11), "J8TKX V6.0", 11, 60, false},
        {"no digit at 7", std::string("J8TKX Vx.1\0", 11), "J8TKX Vx.1", 11, 0, false},
        {"empty file", "", "", 0, 0, false},
        {"short header", "J8TKX V3", "J8TKX V3", 8, 0, false},
    };
    for (const Case &c : cases) {
        j8ifstream in(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(std::string(in.HeaderText()), c.text) << c.name;
        EXPECT_EQ(in.HeaderLength(), c.length) << c.name;
        EXPECT_EQ(in.FileVersion(), c.version) << c.name;
        EXPECT_EQ(in.TooNew(), c.tooNew) << c.name;
    }
}

TEST(J8ifstream, TypedValuesAreLittleEndian) {
    // The length must be given because the data contains NULs: 1 header byte, then 1 + 2 + 2 + 4 +
    // 4 + 8 bytes of values make 22. A value added here needs the count raised with it.
    std::string bytes("\0\x01\x34\x12\xFE\xFF\x78\x56\x34\x12\x00\x00\xC0\x3F"
                      "\x00\x00\x00\x00\x00\x00\xF8\xBF",
                      22);
    j8ifstream in(bytes.data(), bytes.size()); // the NUL ends the header at once
    uint8_t b;
    uint16_t u16;
    int16_t i16;
    uint32_t u32;
    float f;
    double d;
    // The type of the argument picks the overload, so the same call reads FE FF as -2 into an
    // int16_t, and ReadLong fills a float from the raw bits 0x3FC00000, which are 1.5.
    in.ReadByte(b).ReadShort(u16).ReadShort(i16).ReadLong(u32).ReadLong(f).ReadDouble(d);
    EXPECT_TRUE(in.Good());
    EXPECT_EQ(b, 0x01);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -1.5);
}

TEST(J8ifstream, ShortReadSetsErrorAndGivesZeros) {
    std::string bytes("\0\x01\x02", 3);
    j8ifstream in(bytes.data(), bytes.size());
    // Starts at 77 so that the 0 expected below can only come from the failed read. Four bytes are
    // wanted and two are left behind the header; the result is a whole zero, not a value made of
    // the two bytes.
    int32_t v = 77;
    in.ReadLong(v);
    EXPECT_FALSE(in.Good());
    EXPECT_EQ(v, 0);
    uint8_t b = 9;
    in.ReadByte(b); // after an error every read gives zeros
    EXPECT_EQ(b, 0);
}

// The count byte includes the terminator, so "ab" is stored as 3, 'a', 'b', NUL. The reader moves
// past the count and all the counted bytes even when the buffer is too small for them.
TEST(J8ifstream, CountedStrings) {
    struct Case {
        const char *name;
        std::string bytes; // behind a one-byte header
        size_t size;       // target buffer
        std::string text;
        int32_t consumed;
    };
    // The count stands in a literal of its own because a hex escape takes in all hex digits that
    // follow: "\x03ab" would be one escape, not the byte 3 and two letters. In the cut case, count
    // 6 consumes 7 bytes, but a buffer of 4 keeps "abc" and its NUL.
    const Case cases[] = {
        {"empty", std::string("\0", 1), 8, "", 1},
        {"two characters",
         std::string("\x03"
                     "ab\0",
                     4),
         8, "ab", 4},
        {"cut to the buffer",
         std::string("\x06"
                     "abcde\0",
                     7),
         4, "abc", 7},
        {"no NUL stored",
         std::string("\x03"
                     "xyz",
                     4),
         8, "xyz", 4},
    };
    for (const Case &c : cases) {
        // The "!" puts one more byte behind the string, so a reader that takes a byte too many
        // does not fail at the end of the data but shows up in Tell().
        std::string file = std::string(1, '\0') + c.bytes + "!";
        j8ifstream in(file.data(), file.size());
        char target[16];
        // The fill leaves no stray zero in the buffer, so the terminator in the "xyz" case must
        // come from the reader. It also makes target[c.size] a guard byte; sizes in the table must
        // stay below 16 for that check to be in bounds.
        std::memset(target, 'Q', sizeof target);
        in.ReadCountedString(target, c.size);
        EXPECT_TRUE(in.Good()) << c.name;
        EXPECT_EQ(std::string(target), c.text) << c.name;
        EXPECT_EQ(in.Tell(), 1 + c.consumed) << c.name;
        EXPECT_EQ(target[c.size], 'Q') << c.name << ": wrote past the buffer";
    }
}

TEST(J8ifstream, ReadsStopAtTheLimit) {
    std::string bytes("\0abcdef", 7);
    j8ifstream in(bytes.data(), bytes.size());
    // The limit is a position counted from the start of the data, header included: the shorts at 1
    // and 3 end exactly at 5 and are still allowed.
    in.SetLimit(5);
    uint16_t v;
    in.ReadShort(v).ReadShort(v);
    EXPECT_TRUE(in.Good());
    in.ReadShort(v); // bytes 5 and 6 lie behind the limit
    EXPECT_FALSE(in.Good());
    EXPECT_EQ(v, 0);
}

// A stream that could not open its file must still answer questions about the header: the version
// is 0 and the text is an empty string, not a null pointer.
TEST(J8ifstream, FailedOpen) {
    TempDir dir;
    j8ifstream in(dir.File("missing.tkx").c_str());
    EXPECT_FALSE(in.Good());
    EXPECT_EQ(in.FileVersion(), 0);
    EXPECT_STREQ(in.HeaderText(), "");
}

TEST(J8ifstream, FileReadAndSeekAcrossTheBuffer) {
    TempDir dir;
    std::vector<uint8_t> bytes = Bytes(std::string("J8TKX V3.1/V4R6\x1A\0", 17));
    for (int i = 0; i < 10000; i++)
        bytes.push_back(uint8_t(i));
    WriteAll(dir.File("big.tkx"), bytes);
    j8ifstream in(dir.File("big.tkx").c_str());
    EXPECT_EQ(in.FileVersion(), 31);
    EXPECT_EQ(in.Tell(), 17);
    // Jumps far ahead and then back near the start, so both directions must give the right byte.
    // The data byte at index i is i modulo 256, so 9000 reads as 40.
    in.Seek(17 + 9000);
    uint8_t b;
    in.ReadByte(b);
    EXPECT_EQ(b, uint8_t(9000));
    in.Seek(17 + 5);
    in.ReadByte(b);
    EXPECT_EQ(b, 5);
    // Position 10017 is the end of the file. Seeking there is no error; only the read that follows
    // fails.
    in.Seek(17 + 10000);
    EXPECT_TRUE(in.Good());
    in.ReadByte(b);
    EXPECT_FALSE(in.Good());
}

// A stream attached to a handle starts at the handle's position and looks for no header, yet
// reports version 31. When destroyed, it sets the handle behind the last byte the caller read and
// leaves it open.
TEST(J8ifstream, AttachedStreamHandsItsPositionBack) {
    TempDir dir;
    std::vector<uint8_t> bytes(100);
    for (int i = 0; i < 100; i++)
        bytes[size_t(i)] = uint8_t(i);
    WriteAll(dir.File("undo.tmp"), bytes);
    int h = DosOpen(dir.File("undo.tmp").c_str(), DOS_OPEN_READ);
    ASSERT_GE(h, 0);
    DosSeek(h, 10, DOS_SEEK_SET);
    {
        j8ifstream in(h);
        EXPECT_EQ(in.FileVersion(), 31);
        uint32_t a;
        uint16_t b;
        in.ReadLong(a).ReadShort(b); // the stream has buffered far more than these 6 bytes
        EXPECT_EQ(a, 0x0D0C0B0Au);
    }
    // Has to come after the inner block, since the destructor moves the handle back: start 10 plus
    // 6 bytes read is 16, wherever the buffering had left it.
    EXPECT_EQ(DosTell(h), 16);
    uint8_t next;
    EXPECT_EQ(DosRead(h, &next, 1), 1);
    EXPECT_EQ(next, 16);
    DosClose(h);
}

TEST(J8ofstream, TypedWritesAndHeaderAreByteExact) {
    j8ofstream out;
    out.WriteHeader("J8TKX V3.1/V4R6");
    out.WriteByte(0xAB).WriteShort(int16_t(-2)).WriteLong(0x12345678u).WriteLong(1.5f);
    // A null string and an empty one differ in the file: nullptr gives the single count 0, ""
    // gives count 1 and a NUL.
    out.WriteDouble(-1.5).WriteCountedString("ab").WriteCountedString(nullptr);
    out.WriteCountedString("");
    std::string expect("J8TKX V3.1/V4R6\x1A\0"
                       "\xAB\xFE\xFF\x78\x56\x34\x12\x00\x00\xC0\x3F"
                       "\x00\x00\x00\x00\x00\x00\xF8\xBF"
                       "\x03"
                       "ab\0"
                       "\0"
                       "\x01\0",
                       17 + 11 + 8 + 4 + 1 + 2);
    EXPECT_EQ(out.Bytes(), Bytes(expect));
    EXPECT_FALSE(out.Bad());
}

// The count is one byte and includes the NUL, so 254 characters (count 255) are the longest that
// fit. With 255 the stream turns bad and writes nothing, not even the count.
TEST(J8ofstream, CountedStringTooLongMakesTheStreamBad) {
    j8ofstream out;
    std::string name(255, 'x');
    out.WriteCountedString(name.c_str());
    EXPECT_TRUE(out.Bad());
    EXPECT_TRUE(out.Bytes().empty());
    j8ofstream fits;
    fits.WriteCountedString(std::string(254, 'x').c_str());
    EXPECT_FALSE(fits.Bad());
    EXPECT_EQ(fits.Bytes()[0], 255);
}

TEST(J8ofstream, SeekBackPatchesAPlaceholder) {
    TempDir dir;
    std::string name = dir.File("a.tkx");
    {
        j8ofstream out(name.c_str(), "J8TKX V3.1/V4R6");
        int32_t p = out.Tell();
        out.WriteLong(0u);
        for (int i = 0; i < 5000; i++)
            out.WriteByte(uint8_t(i));
        int32_t e = out.Tell();
        // The placeholder lies at 17, behind the header, and e is 17 + 4 + 5000 = 5021. Without
        // the second Seek, back to e, the next byte would overwrite the data right behind the
        // placeholder.
        out.Seek(p);
        out.WriteLong(uint32_t(e));
        out.Seek(e);
        out.WriteByte(0xEE);
        ASSERT_TRUE(out.Close());
    }
    std::vector<uint8_t> bytes = ReadAll(name);
    ASSERT_EQ(bytes.size(), 17u + 4 + 5000 + 1);
    EXPECT_EQ(bytes[17] | bytes[18] << 8, 17 + 4 + 5000);
    EXPECT_EQ(bytes[17 + 4 + 4999], uint8_t(4999));
    EXPECT_EQ(bytes.back(), 0xEE);
}

// Bytes already sent on to the disk while the rest is written (every 4 MiB) can still be
// patched, and the file holds every byte in the end.
TEST(J8ofstream, PatchesBehindTheBytesSentToTheDiskLand) {
    TempDir dir;
    std::string name = dir.File("large.tkx");
    constexpr int kLongs = 3 * 1024 * 1024; // 12 MiB
    {
        j8ofstream out(name.c_str(), "J8TKX V3.1/V4R6");
        for (int i = 0; i < kLongs; i++)
            out.WriteLong(uint32_t(i));
        // Patches the first, a middle and the last value. The middle one starts 6 MiB behind the
        // header, so the patches fall in widely separated parts of the file.
        for (int at : {0, kLongs / 2, kLongs - 1}) {
            out.Seek(17 + 4 * at);
            out.WriteLong(0xA5A5A5A5u);
        }
        ASSERT_TRUE(out.Close());
    }
    std::vector<uint8_t> bytes = ReadAll(name);
    ASSERT_EQ(bytes.size(), 17u + 4u * kLongs);
    // Mismatches are counted and checked once, which keeps three million assertions out of the
    // loop. The indexes stay far below 0xA5A5A5A5, so a patch that lands in the wrong place is
    // counted too.
    int wrong = 0;
    for (int i = 0; i < kLongs; i++) {
        uint32_t v = uint32_t(bytes[17 + 4 * i]) | uint32_t(bytes[18 + 4 * i]) << 8 |
                     uint32_t(bytes[19 + 4 * i]) << 16 | uint32_t(bytes[20 + 4 * i]) << 24;
        bool patched = i == 0 || i == kLongs / 2 || i == kLongs - 1;
        wrong += v != (patched ? 0xA5A5A5A5u : uint32_t(i));
    }
    EXPECT_EQ(wrong, 0);
}

// Close() is what puts the new file in place of the old one. Destroying the stream without it must
// leave the old content and no ".$$$" file beside it.
TEST(J8ofstream, NamedStreamReplacesTheTargetOnlyWhenClosed) {
    TempDir dir;
    std::string name = dir.File("drawing.tkx");
    WriteAll(name, Bytes("OLD"));
    {
        j8ofstream out(name.c_str(), "J8TKX V3.1/V4R6");
        out.WriteByte(1);
        // destroyed without Close: an interrupted save
    }
    EXPECT_EQ(ReadAll(name), Bytes("OLD"));
    EXPECT_FALSE(std::filesystem::exists(name + ".$$$"));
    {
        j8ofstream out(name.c_str(), "AB");
        out.WriteByte(1);
        EXPECT_TRUE(out.Close());
    }
    EXPECT_EQ(ReadAll(name), Bytes(std::string("AB\x1A\0\x01", 5)));
}

TEST(J8ofstream, DiskFullIsBadAndKeepsTheOldFile) {
    TempDir dir;
    std::string name = dir.File("drawing.tkx");
    WriteAll(name, Bytes("OLD"));
    // The stream is given 17 + 300 = 317 bytes, so the fault strikes during the save. Close() must
    // report it, and the target must keep its old bytes.
    DosInjectWriteFault(100, ENOSPC);
    {
        j8ofstream out(name.c_str(), "J8TKX V3.1/V4R6");
        for (int i = 0; i < 300; i++)
            out.WriteByte(uint8_t(i));
        EXPECT_FALSE(out.Close());
        EXPECT_TRUE(out.Bad());
    }
    // The fault is set outside the stream, so it has to be taken back here or it could reach the
    // tests that follow.
    DosInjectWriteFault(-1, 0);
    EXPECT_EQ(ReadAll(name), Bytes("OLD"));
    EXPECT_FALSE(std::filesystem::exists(name + ".$$$"));
}

TEST(J8ofstream, AttachedStreamWritesAtTheHandlePosition) {
    TempDir dir;
    std::string name = dir.File("undo.tmp");
    int h = DosCreate(name.c_str());
    ASSERT_GE(h, 0);
    ASSERT_EQ(DosWrite(h, "0123456789", 10), 10);
    DosSeek(h, 4, DOS_SEEK_SET);
    {
        // Declared before the stream so that it is destroyed after it: the destructor still writes
        // out what the buffer holds, as no Flush is called here.
        char buffer[256];
        j8ofstream out(h, buffer, sizeof buffer);
        // Low byte first, 0x4241 becomes 'A', 'B' at offsets 4 and 5. The bytes around them stay,
        // and the handle ends at 6.
        out.WriteShort(uint16_t(0x4241));
    }
    EXPECT_EQ(DosTell(h), 6);
    DosClose(h);
    EXPECT_EQ(ReadAll(name), Bytes("0123AB6789"));
}

// Files many times the size of the stream buffers, with values straddling every buffer edge.
TEST(J8Streams, LargeFilesRoundTripAcrossTheBufferEdges) {
    TempDir dir;
    std::string name = dir.File("big.tkx");
    // Each round writes 4 + 2 + 1 = 7 bytes, an odd size that keeps shifting the values against
    // the buffer edges. The total is 17 + 2,100,000 bytes.
    constexpr int kCount = 300000;
    {
        j8ofstream out(name.c_str(), "J8TKX V3.1/V4R6");
        for (int i = 0; i < kCount; i++)
            out.WriteLong(uint32_t(i * 2654435761u)).WriteShort(uint16_t(i)).WriteByte(uint8_t(i));
        EXPECT_EQ(out.Tell(), 17 + 7 * kCount);
        EXPECT_TRUE(out.Close());
        out.WriteByte(1);
        EXPECT_TRUE(out.Bad()) << "a closed stream takes no more bytes";
    }
    EXPECT_EQ(ReadAll(name).size(), size_t(17 + 7 * kCount));
    j8ifstream in(name.c_str());
    int wrong = 0;
    for (int i = 0; i < kCount && in.Good(); i++) {
        uint32_t l = 0;
        uint16_t s = 0;
        uint8_t b = 0;
        in.ReadLong(l).ReadShort(s).ReadByte(b);
        wrong += l != uint32_t(i * 2654435761u) || s != uint16_t(i) || b != uint8_t(i);
    }
    EXPECT_TRUE(in.Good());
    EXPECT_EQ(wrong, 0);
    uint16_t past = 7;
    in.ReadShort(past);
    EXPECT_FALSE(in.Good());
    EXPECT_EQ(past, 0);
}

TEST(J8ofstream, AttachedStreamWithASmallBufferWritesEverything) {
    TempDir dir;
    std::string name = dir.File("undo.tmp");
    int h = DosCreate(name.c_str());
    ASSERT_GE(h, 0);
    {
        // The 5-byte records do not divide 16 evenly, so buffer edges fall inside them, and the
        // 500 bytes need the buffer many times over.
        char buffer[16];
        j8ofstream out(h, buffer, sizeof buffer);
        for (int i = 0; i < 100; i++)
            out.WriteLong(uint32_t(i)).WriteByte(uint8_t(0xA5));
        EXPECT_TRUE(out.Flush());
    }
    EXPECT_EQ(DosTell(h), 500);
    DosClose(h);
    std::vector<uint8_t> bytes = ReadAll(name);
    ASSERT_EQ(bytes.size(), 500u);
    EXPECT_EQ(bytes[5 * 99], 99);
    EXPECT_EQ(bytes[5 * 99 + 4], 0xA5);
}

} // namespace
