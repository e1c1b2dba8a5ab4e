// The drawing file container: frames, end offsets, skipping, damage and failed saves.
#include "document/drawing_file.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

#include "document/byte_order.h"
#include "document/globals.h"
#include "platform/dos/critical_error.h"
#include "platform/dos/file.h"
#include "support/message_log.h"
#include "temp_dir.h"

namespace {

using ByteVec = std::vector<uint8_t>;

// The explicit length of 17 keeps the closing zero byte, which a plain C string would drop: 15
// text characters, 0x1A and 0. The first chunk therefore starts at offset 17, and the offsets
// written out in the tests below count from the start of this header.
ByteVec Header() {
    std::string h("J8TKX V3.1/V4R6\x1A\0", 17);
    return ByteVec(h.begin(), h.end());
}

// Appends a chunk frame; the end offset is the real one unless given.
void Frame(ByteVec &file, const char *tag, uint8_t version, const ByteVec &payload,
           int32_t endOffset = -1) {
    file.insert(file.end(), tag, tag + 4);
    file.push_back(version);
    // The end offset counts from the start of the file and names the byte behind the payload. Tag
    // and version are already in the file here, so only the offset's own 4 bytes and the payload
    // are added: a 2-byte payload right after the header gives 22 + 4 + 2 = 28.
    int32_t end = endOffset >= 0 ? endOffset : int32_t(file.size() + 4 + payload.size());
    uint8_t b[4];
    PutLE32(b, uint32_t(end));
    file.insert(file.end(), b, b + 4);
    file.insert(file.end(), payload.begin(), payload.end());
}

void End(ByteVec &file) {
    file.insert(file.end(), {'\n', 'E', 'N', 'D'});
}

// Test payloads: "\nAAA" reads one short, "\nBBB" reads two, "\nOVR" reads four bytes.
std::vector<std::string> readLog;

// The test readers log a letter and the values they got, so a case can check which readers ran, in
// which order and on what data. They return 0 whatever happened, so the failures expected below
// have to be found by ReadDrawingChunks itself.
int ReadA(j8ifstream &s) {
    int16_t v;
    s.ReadShort(v);
    readLog.push_back("A" + std::to_string(v));
    return 0;
}
int ReadB(j8ifstream &s) {
    int16_t v, w;
    s.ReadShort(v).ReadShort(w);
    readLog.push_back("B" + std::to_string(v) + "," + std::to_string(w));
    return 0;
}
int ReadOver(j8ifstream &s) {
    int32_t v;
    s.ReadLong(v);
    readLog.push_back("O" + std::to_string(v));
    return 0;
}
int ReadCritical(j8ifstream &) {
    // The error is only recorded, as a failing drive access would leave it; the reader still
    // returns normally.
    DosRecordCriticalError(DOS_CE_NOT_READY, 0); // drive A not ready
    readLog.push_back("C");
    return 0;
}

// A row gives tag, version to read, reader, version to write and writer; the row with the null tag
// ends the table. "\nNOR" matches by tag and version but has no reader, so its payload has to be
// skipped.
const ChunkHandler kTestTable[] = {
    {"\nAAA", 0x10, ReadA, 0x10, nullptr},    {"\nBBB", 0x10, ReadB, 0x10, nullptr},
    {"\nOVR", 0x10, ReadOver, 0x10, nullptr}, {"\nCRI", 0x10, ReadCritical, 0x10, nullptr},
    {"\nNOR", 0x10, nullptr, 0x10, nullptr},  {nullptr, 0, nullptr, 0, nullptr},
};

ByteVec Short(int16_t v) {
    return {uint8_t(v), uint8_t(uint16_t(v) >> 8)};
}
ByteVec Cat(ByteVec a, const ByteVec &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class DrawingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        readLog.clear();
        messages.Reset();
        // The flags are globals that outlive a test: an error recorded by one test would otherwise
        // stop the loads of the next.
        criticalErrorFlag = 0;
        documentModified = 0;
        currentDrawingPath[0] = 0;
    }
    // Runs even when an ASSERT has left the test early, so an injected fault cannot hit the writes
    // of a later test.
    void TearDown() override { DosInjectWriteFault(-1, 0); }
    MessageLog messages;
};

TEST_F(DrawingFileTest, ReadCases) {
    struct Case {
        const char *name;
        ByteVec file;
        int result;
        std::vector<std::string> log;
    };
    std::vector<Case> cases;
    {
        ByteVec f = Header();
        End(f);
        cases.push_back({"header and end mark", f, 1, {}});
    }
    {
        ByteVec f = Header();
        Frame(f, "\nZZZ", 0x10, {1, 2, 3});
        Frame(f, "\nAAA", 0x11, Short(9));
        Frame(f, "\nNOR", 0x10, {7});
        Frame(f, "\nAAA", 0x10, Short(5));
        End(f);
        cases.push_back({"unknown tag, other version and no reader skipped", f, 1, {"A5"}});
    }
    {
        ByteVec f = Header();
        // The reader takes 2 of 5 bytes. The next frame is looked for at the end offset and not
        // where the reader stopped, or the three 9s would be taken for a tag.
        Frame(f, "\nAAA", 0x10, Cat(Short(1), {9, 9, 9}));
        Frame(f, "\nBBB", 0x10, Cat(Short(2), Short(3)));
        End(f);
        cases.push_back({"reader reads less than its payload", f, 1, {"A1", "B2,3"}});
    }
    {
        ByteVec f = Header();
        // The payload starts at 17 + 9 = 26, so the end offset 20 points back into the frame
        // itself. The file is refused before the reader is called, which is why the log stays
        // empty.
        Frame(f, "\nAAA", 0x10, Short(1), 20);
        End(f);
        cases.push_back({"end offset before the payload", f, 0, {}});
    }
    {
        ByteVec f = Header();
        Frame(f, "\nZZZ", 0x10, {}); // the end offset equals the payload's start
        Frame(f, "\nAAA", 0x10, Short(4));
        End(f);
        cases.push_back({"end offset at the payload is an empty payload", f, 1, {"A4"}});
    }
    {
        ByteVec f = Header();
        Frame(f, "\nAAA", 0x10, Short(1));
        // ReadB finds one short where it wants two: the second read yields 0, logged as "B2,0",
        // and the load fails.
        Frame(f, "\nBBB", 0x10, Short(2)); // the file ends inside this payload
        cases.push_back({"truncated file", f, 0, {"A1", "B2,0"}});
    }
    {
        ByteVec f = Header();
        Frame(f, "\nAAA", 0x10, Short(1));
        f.insert(f.end(), {'\n', 'B', 'B'});
        cases.push_back({"file ends inside a frame", f, 0, {"A1"}});
    }
    {
        ByteVec f = Header();
        // The log holds 0 and no bytes of the following frame, and the "\nAAA" behind it is not
        // read any more.
        Frame(f, "\nOVR", 0x10, Short(1)); // reads 4 bytes from a 2-byte payload
        Frame(f, "\nAAA", 0x10, Short(2));
        End(f);
        cases.push_back({"reader past its chunk is a damaged file", f, 0, {"O0"}});
    }
    {
        ByteVec f = Header();
        Frame(f, "\nAAA", 0x10, Short(3));
        End(f);
        f.insert(f.end(), {0xFF, 0xFF, 0xFF});
        cases.push_back({"bytes behind the end mark", f, 1, {"A3"}});
    }
    {
        ByteVec f = Header();
        // Here the reader does run, since its two bytes are present. The load fails afterwards, so
        // the second "\nAAA" is not reached.
        Frame(f, "\nAAA", 0x10, Short(1), 5000); // end offset beyond the file
        Frame(f, "\nAAA", 0x10, Short(2));
        End(f);
        cases.push_back({"end offset beyond the file", f, 0, {"A1"}});
    }
    for (const Case &c : cases) {
        readLog.clear();
        j8ifstream in(c.file.data(), c.file.size());
        EXPECT_EQ(ReadDrawingChunks(in, kTestTable), c.result) << c.name;
        EXPECT_EQ(readLog, c.log) << c.name;
        EXPECT_EQ(messages.Transcript().size(), 0u) << c.name;
    }
}

TEST_F(DrawingFileTest, CriticalErrorStopsTheLoadAndPromptsOnce) {
    ByteVec f = Header();
    Frame(f, "\nCRI", 0x10, {});
    Frame(f, "\nAAA", 0x10, Short(1));
    End(f);
    j8ifstream in(f.data(), f.size());
    // The prompt itself (which message, which drive) belongs to the screen; here it is counted.
    static int prompts;
    // Static so that the lambda can count without a capture; set back because a static keeps its
    // value when the test is repeated in the same process.
    prompts = 0;
    documentUi.criticalErrorPrompt = []() -> int16_t {
        ++prompts;
        return ANSWER_CANCEL;
    };
    EXPECT_EQ(ReadDrawingChunks(in, kTestTable), 0);
    documentUi.criticalErrorPrompt = nullptr;
    EXPECT_EQ(readLog, std::vector<std::string>{"C"});
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(messages.Transcript().empty());
}

// Writers for the save tests: three chunks, the third one large.
void WriteOne(j8ofstream &s) {
    s.WriteShort(int16_t(0x0101));
}
void WriteTwo(j8ofstream &s) {
    s.WriteLong(0x02020202u);
}
void WriteBig(j8ofstream &s) {
    for (int i = 0; i < 20000; i++)
        s.WriteByte(uint8_t(i));
}

const ChunkHandler kWriteTable[] = {
    {"\nONE", 0x10, nullptr, 0x10, WriteOne},
    {"\nSKP", 0x10, ReadA, 0x10, nullptr}, // read only: not written
    {"\nTWO", 0x10, nullptr, 0x11, WriteTwo},
    {"\nBIG", 0x10, nullptr, 0x10, WriteBig},
    {nullptr, 0, nullptr, 0, nullptr},
};

TEST_F(DrawingFileTest, WrittenFramesAreByteExact) {
    const ChunkHandler table[] = {
        kWriteTable[0], kWriteTable[1], kWriteTable[2], {nullptr, 0, nullptr, 0, nullptr}};
    j8ofstream out;
    out.WriteHeader(kDrawingMagic);
    EXPECT_EQ(WriteDrawingChunks(out, table), 1);
    ByteVec expect = Header();
    // The offsets follow from the frame size of 9: 17 + 9 + 2 = 28 and 28 + 9 + 4 = 41. "\nTWO"
    // carries 0x11, its write version, and "\nSKP" leaves no bytes since it has no writer.
    expect.insert(expect.end(), {'\n', 'O', 'N', 'E', 0x10, 28, 0, 0, 0, 1, 1});
    expect.insert(expect.end(), {'\n', 'T', 'W', 'O', 0x11, 41, 0, 0, 0, 2, 2, 2, 2});
    End(expect);
    EXPECT_EQ(out.Bytes(), expect);
}

TEST_F(DrawingFileTest, SaveReplacesTheFileAndItLoadsBack) {
    TempDir dir;
    std::string name = dir.File("drawing.tkx");
    WriteAll(name, {'O', 'L', 'D'});
    documentModified = 1;
    ASSERT_EQ(SaveDrawingFile(name.c_str(), kWriteTable), 1);
    EXPECT_EQ(documentModified, 0);
    ByteVec bytes = ReadAll(name);
    ASSERT_EQ(bytes.size(), 17u + 11 + 13 + 9 + 20000 + 4);
    // Each end offset is the position of the next tag; the first chunk is at 17.
    EXPECT_EQ(bytes[17], '\n');
    // 22 is 17 + 5: the offset field follows the 4-byte tag and the version byte.
    EXPECT_EQ(GetLE32(&bytes[22]), 28u);
    EXPECT_EQ(GetLE32(&bytes[28 + 5]), 41u);
    EXPECT_EQ(GetLE32(&bytes[41 + 5]), 41u + 9 + 20000);
    EXPECT_EQ(messages.Transcript().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(name + ".$$$"));
}

TEST_F(DrawingFileTest, FailedWritesKeepTheOldFile) {
    struct Case {
        const char *name;
        int32_t bytesBeforeFault; // after the header
        int error;
    };
    // The third chunk is cut by the fault in the first two cases; in the last two the chunks
    // still fit in the buffer and the flush of the close fails.
    const Case cases[] = {
        {"disk full in the third chunk", 17 + 24 + 1000, ENOSPC},
        {"write fault in the third chunk", 17 + 24 + 1000, EIO},
        {"disk full at the close", 10, ENOSPC},
    };
    for (const Case &c : cases) {
        TempDir dir;
        std::string name = dir.File("drawing.tkx");
        WriteAll(name, {'O', 'L', 'D'});
        // The drive in the expected message is the one of this path, with the letter in upper
        // case, so the test sets a known one.
        std::snprintf(currentDrawingPath, sizeof currentDrawingPath, "d:\\drawing.tkx");
        messages.Reset();
        documentModified = 1;
        const ChunkHandler *table = kWriteTable;
        // Header, two chunks and end mark come to only 17 + 11 + 13 + 4 = 45 bytes, little enough
        // to stay buffered until the close.
        const ChunkHandler small[] = {
            kWriteTable[0], kWriteTable[2], {nullptr, 0, nullptr, 0, nullptr}};
        if (c.bytesBeforeFault < 17) table = small;
        DosInjectWriteFault(c.bytesBeforeFault, c.error);
        EXPECT_EQ(SaveDrawingFile(name.c_str(), table), 0) << c.name;
        DosInjectWriteFault(-1, 0);
        EXPECT_EQ(ReadAll(name), ByteVec({'O', 'L', 'D'})) << c.name;
        EXPECT_FALSE(std::filesystem::exists(name + ".$$$")) << c.name;
        EXPECT_EQ(messages.Count(43), 1) << c.name;
        ASSERT_FALSE(messages.Transcript().empty()) << c.name;
        // The argument is the drive letter's code; the message shows it as the letter.
        EXPECT_EQ(messages.Transcript().back().text, std::to_string(int('D'))) << c.name;
        EXPECT_EQ(documentModified, 1) << c.name;
    }
}

TEST_F(DrawingFileTest, ProgramTableOrder) {
    const char *order[] = {"\nPIC", "\nSFH", "\nTXT", "\nIMP", "\nEBE",
                           "\nELS", "\nMAT", "\nBLK", "\nLAN", "\nMIF"};
    int i = 0;
    for (const ChunkHandler *h = drawingChunkTable; h->tag; h++, i++) {
        // An ASSERT, because a longer table would make order[i] read past its ten entries; the
        // check behind the loop catches a shorter one.
        ASSERT_LT(i, 10);
        EXPECT_EQ(std::string(h->tag, 4), order[i]);
        EXPECT_EQ(h->readVersion, 0x10);
        EXPECT_EQ(h->writeVersion, 0x10);
    }
    EXPECT_EQ(i, 10);
}

} // namespace
