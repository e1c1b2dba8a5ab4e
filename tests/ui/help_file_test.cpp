// The help file: the page records byte for byte against a hand-built page, opening and creating
// the file, damaged pages, and saving that never harms the file in use.
#include "ui/help_file.h"

#include "document/temp_dir.h"
#include "platform/dos/file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A page with a title, both arrows, a text and a picture, as the writer must store it.
Bytes FixturePage() {
    Bytes b = {
        3,  8,   0,   6,   0,   'S', 't', 'a', 'r', 't', 0, // title "Start"
        5,  0,   0,                                         // previous arrow
        6,  0,   0,                                         // next arrow
        1,  22,  0,                                         // text, 22 payload bytes
        10, 0,   20,  0,   110, 0,   60,  0,                // left top right bottom
        4,  0,   2,   0,   15,  0,                          // colour font lineHeight
        6,  0,   'H', 'a', 'l', 'l', 'o', 0,                // "Hallo"
        2,  103, 0,                                         // picture, 103 bytes
        1,  0,   2,   0,   2,   0,   1,   0,                // left top right bottom
        6,  0,   'a', '.', 'p', 'c', 'x', 0,                // file name
    };
    uint8_t header[86] = {};
    header[0] = 0x7A, header[1] = 0x52; // mark
    header[2] = 2;                      // width
    header[4] = 1;                      // height
    header[6] = 4;                      // bits per pixel
    header[8] = 1;                      // planes
    header[10] = 1;                     // bytes per row
    header[20] = 0x7A, header[21] = 0x52;
    header[36] = 1; // pixel bytes
    for (uint8_t byte : header)
        b.push_back(byte);
    b.push_back(0x35); // the two pixels, colours 3 and 5
    for (uint8_t byte : {99, 0, 0})
        b.push_back(byte);
    return b;
}

void FillFixturePage(HelpPageContent &page) {
    std::strcpy(page.title, "Start");
    page.prevArrow = page.nextArrow = 1;
    auto *text = new hlp_element(HELP_REC_TEXT);
    text->left = 10, text->top = 20, text->right = 110, text->bottom = 60;
    text->colour = 4, text->font = 2, text->lineHeight = 15;
    std::strcpy(text->text, "Hallo");
    page.elements.Add(text);
    auto *picture = new hlp_element(HELP_REC_PICTURE);
    picture->left = 1, picture->top = 2, picture->right = 2, picture->bottom = 1;
    std::strcpy(picture->text, "a.pcx");
    GfxImage image;
    image.width = 2, image.height = 1;
    image.data = {0x35};
    picture->SetPicture(image);
    page.elements.Add(picture);
    // Left out by the writer: an empty text and a picture without pixels.
    page.elements.Add(new hlp_element(HELP_REC_TEXT));
    auto *empty = new hlp_element(HELP_REC_PICTURE);
    std::strcpy(empty->text, "b.pcx");
    page.elements.Add(empty);
}

Bytes Header() {
    Bytes h(64, 0);
    std::memcpy(h.data(), "KAVRO HELP FILE Version 1.0", 28);
    std::memcpy(h.data() + 32, "DEUTSCH", 8);
    return h;
}

Bytes ReadFile(const std::string &name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string &name, const Bytes &bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// A help file with the header, an index with one entry and the page behind the index.
Bytes FileWithPage(int topic, const Bytes &page, bool withHeader = true) {
    Bytes file = withHeader ? Header() : Bytes{};
    size_t base = file.size();
    file.resize(base + 40000, 0);
    uint32_t at = uint32_t(file.size());
    for (int i = 0; i < 4; ++i)
        file[base + 4 * topic + i] = uint8_t(at >> (8 * i));
    file.insert(file.end(), page.begin(), page.end());
    return file;
}

struct HelpFileTest : ::testing::Test {
    TempDir temp; // a fresh folder of this test's own, removed with its content
    fs::path old, dir;
    void SetUp() override {
        old = fs::current_path();
        dir = temp.path;
        ASSERT_FALSE(dir.empty()) << "no temporary folder";
        fs::current_path(dir);
    }
    void TearDown() override {
        HelpCloseFile();
        DosInjectWriteFault(-1, 0);
        fs::current_path(old);
    }
};

TEST_F(HelpFileTest, PageRecordsAreWrittenByteForByte) {
    HelpPageContent page;
    FillFixturePage(page);
    EXPECT_EQ(HelpEncodePage(page), FixturePage());
}

TEST_F(HelpFileTest, HandBuiltPageIsReadFieldByField) {
    Bytes records = FixturePage();
    // A record of a type the reader does not know is skipped by its length.
    records.insert(records.begin(), {4, 3, 0, 'x', 'y', 'z'});
    WriteFile("HELP_DE.DAT", FileWithPage(140, records));
    ASSERT_EQ(HelpOpenFile("HELP_DE.DAT"), HELP_OPEN_OK);
    EXPECT_EQ(helpIndexBase, 64);
    HelpPageContent page;
    ASSERT_EQ(HelpReadPage(140, page), HELP_READ_OK);
    EXPECT_STREQ(page.title, "Start");
    EXPECT_EQ(page.prevArrow, 1);
    EXPECT_EQ(page.nextArrow, 1);
    ASSERT_EQ(page.elements.Count(), 2);
    auto *text = static_cast<hlp_element *>(page.elements.First());
    EXPECT_EQ(text->type, HELP_REC_TEXT);
    EXPECT_EQ(text->left, 10);
    EXPECT_EQ(text->top, 20);
    EXPECT_EQ(text->right, 110);
    EXPECT_EQ(text->bottom, 60);
    EXPECT_EQ(text->colour, 4);
    EXPECT_EQ(text->font, 2);
    EXPECT_EQ(text->lineHeight, 15);
    EXPECT_STREQ(text->text, "Hallo");
    auto *picture = text->Next();
    EXPECT_EQ(picture->type, HELP_REC_PICTURE);
    EXPECT_STREQ(picture->text, "a.pcx");
    ASSERT_TRUE(picture->HasPicture());
    EXPECT_EQ(picture->image.width, 2);
    EXPECT_EQ(picture->image.Pixel(0, 0), 3);
    EXPECT_EQ(picture->image.Pixel(1, 0), 5);
    // Written again, the page is the same bytes (the unknown record is not kept).
    EXPECT_EQ(HelpEncodePage(page), FixturePage());
    EXPECT_EQ(HelpReadPage(141, page), HELP_READ_NO_PAGE);
}

TEST_F(HelpFileTest, OpeningMakesOrKeepsTheFile) {
    struct Case {
        const char *name;
        Bytes before; // empty: no file
        bool exists;
        HelpOpenResult result;
        bool usable;
        int32_t indexBase;
        bool rewritten; // the file is then the header and an empty index
    };
    Bytes noMagic(40004, 0);
    const Case cases[] = {
        {"missing", {}, false, HELP_OPEN_CREATED, true, 64, true},
        {"empty", {}, true, HELP_OPEN_REPLACED, true, 64, true},
        {"39999 bytes", Bytes(39999, 'x'), true, HELP_OPEN_REPLACED, true, 64, true},
        {"exactly 40000 bytes", Bytes(40000, 0), true, HELP_OPEN_UNUSABLE, false, 0, false},
        {"no magic, longer", noMagic, true, HELP_OPEN_OK, true, 0, false},
        {"header and empty index", FileWithPage(0, {}), true, HELP_OPEN_OK, true, 64, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("HELP_DE.DAT");
        fs::remove("HELP_DE.BAK");
        if (c.exists) WriteFile("HELP_DE.DAT", c.before);
        std::string backup;
        EXPECT_EQ(HelpOpenFile("HELP_DE.DAT", &backup), c.result);
        EXPECT_EQ(HelpFileUsable(), c.usable);
        EXPECT_EQ(helpIndexBase, c.indexBase);
        Bytes after = ReadFile("HELP_DE.DAT");
        if (c.rewritten) {
            Bytes expected = Header();
            expected.resize(40064, 0);
            EXPECT_EQ(after, expected);
            EXPECT_EQ(helpFileEnd, 40064);
        } else {
            EXPECT_EQ(after, c.before);
        }
        // A short file that was there, an empty one too, is kept beside the new one.
        if (c.result == HELP_OPEN_REPLACED) {
            EXPECT_EQ(backup, "HELP_DE.BAK");
            EXPECT_EQ(ReadFile("HELP_DE.BAK"), c.before);
        } else {
            EXPECT_FALSE(fs::exists("HELP_DE.BAK"));
        }
        EXPECT_FALSE(fs::exists("HELP_DE.DAT.$$$"));
        HelpCloseFile();
    }
}

TEST_F(HelpFileTest, DamagedPagesAreReportedAndKeepWhatWasRead) {
    Bytes page = FixturePage();
    struct Case {
        const char *name;
        Bytes file;
        HelpReadResult result;
        int elements;
    };
    Bytes truncated = FileWithPage(7, page);
    truncated.resize(truncated.size() - 50); // inside the picture record
    Bytes noEnd = FileWithPage(7, page);
    noEnd.resize(noEnd.size() - 3); // the end record is missing: that is no damage
    Bytes intoIndex = FileWithPage(7, page);
    intoIndex[64 + 28] = 100; // entry points into the index
    intoIndex[64 + 29] = intoIndex[64 + 30] = intoIndex[64 + 31] = 0;
    Bytes beyond = FileWithPage(7, page);
    beyond[64 + 31] = 0x7F; // far behind the end
    Bytes longText = FileWithPage(
        7, {1, 0x10, 0x09, 10, 0, 20, 0, 110, 0, 60, 0, 4, 0, 2, 0, 15, 0, 0x00, 0x09});
    longText.insert(longText.end(), 0x900, 'a'); // 2304 bytes of text: more than the buffer
    const Case cases[] = {
        {"truncated record", truncated, HELP_READ_DAMAGED, 1},
        {"no end record", noEnd, HELP_READ_OK, 2},
        {"entry into the index", intoIndex, HELP_READ_DAMAGED, 0},
        {"entry behind the end", beyond, HELP_READ_DAMAGED, 0},
        {"text longer than its buffer", longText, HELP_READ_DAMAGED, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("HELP_DE.DAT", c.file);
        ASSERT_NE(HelpOpenFile("HELP_DE.DAT"), HELP_OPEN_UNUSABLE);
        HelpPageContent read;
        EXPECT_EQ(HelpReadPage(7, read), c.result);
        EXPECT_EQ(read.elements.Count(), c.elements);
        for (auto *e = static_cast<hlp_element *>(read.elements.First()); e; e = e->Next())
            EXPECT_LT(strnlen(e->text, HELP_TEXT_SIZE), size_t(HELP_TEXT_SIZE));
        // Damage never changes the file.
        EXPECT_EQ(ReadFile("HELP_DE.DAT"), c.file);
        HelpCloseFile();
    }
}

TEST_F(HelpFileTest, SavingTwiceKeepsBothCopiesAndPointsToTheSecond) {
    ASSERT_EQ(HelpOpenFile("HELP_DE.DAT"), HELP_OPEN_CREATED);
    HelpPageContent page;
    FillFixturePage(page);
    Bytes records = HelpEncodePage(page);
    ASSERT_TRUE(HelpAppendPage(140, records));
    ASSERT_TRUE(HelpAppendPage(140, records));
    Bytes file = ReadFile("HELP_DE.DAT");
    ASSERT_EQ(file.size(), 40064 + 2 * records.size());
    EXPECT_EQ(HelpIndexEntry(140), int32_t(40064 + records.size()));
    EXPECT_TRUE(std::equal(records.begin(), records.end(), file.begin() + 40064));
    EXPECT_TRUE(std::equal(records.begin(), records.end(), file.begin() + 40064 + records.size()));
    EXPECT_EQ(helpFileEnd, int32_t(file.size()));
    EXPECT_FALSE(fs::exists("HELP_DE.DAT.$$$"));
}

TEST_F(HelpFileTest, AFailedSaveLeavesTheFileInUseUntouched) {
    ASSERT_EQ(HelpOpenFile("HELP_DE.DAT"), HELP_OPEN_CREATED);
    HelpPageContent page;
    FillFixturePage(page);
    Bytes records = HelpEncodePage(page);
    ASSERT_TRUE(HelpAppendPage(5, records));
    Bytes before = ReadFile("HELP_DE.DAT");
    for (int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(error);
        // The disk gives up while the copy is being made, then while the page is appended.
        for (int32_t at : {1000, int32_t(before.size()) + 10}) {
            DosInjectWriteFault(at, error);
            EXPECT_FALSE(HelpAppendPage(6, records));
            DosInjectWriteFault(-1, 0);
            EXPECT_EQ(ReadFile("HELP_DE.DAT"), before);
            EXPECT_FALSE(fs::exists("HELP_DE.DAT.$$$"));
            // The file is still open and readable.
            HelpPageContent again;
            EXPECT_EQ(HelpReadPage(5, again), HELP_READ_OK);
            EXPECT_EQ(HelpReadPage(6, again), HELP_READ_NO_PAGE);
        }
    }
}

TEST_F(HelpFileTest, FileNameFollowsTheLanguage) {
    EXPECT_EQ(HelpFileNameFor(uint16_t('E' << 8 | 'N')), "HELP_EN.DAT");
    EXPECT_EQ(HelpFileNameFor(0), "HELP_DE.DAT");
}

} // namespace
