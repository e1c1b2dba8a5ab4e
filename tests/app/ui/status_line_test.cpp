// The status-line help file, the status-help line and the two status fields.
#include "app/loader_tables.h"
#include "machine/shared_data.h"
#include "platform/gfx/draw.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/storage.h"
#include "platform/kit/window.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "support/screen_snapshot.h"
#include "ui/compiled_fonts.h"
#include "ui/message.h"
#include "ui/mouse_device.h"
#include "ui/program_options.h"
#include "ui/status_fields.h"
#include "ui/status_help_file.h"
#include "ui/status_line.h"

#include <pthread.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A header, then two entries: id 7 "Hilfe" and id -3 "" (only the terminator).
std::vector<uint8_t> FixtureWithHeader() {
    // Builds 81 bytes: a 64-byte header, a two-byte count and two entries. Each entry is a
    // little-endian 16-bit id, a 16-bit length that includes the terminator, and then the text.
    // Several tests below cut this vector at fixed offsets, so a change to the layout moves their
    // sizes as well.
    std::vector<uint8_t> b(64, 0);
    const char magic[] = "KAVRO HELP FILE Version 1.0";
    // The copy takes the terminator along, 28 bytes in all, so it ends before the language name at
    // offset 32 and both can be read as C strings.
    std::memcpy(b.data(), magic, sizeof magic);
    std::memcpy(b.data() + 32, "DEUTSCH", 8);
    // The first entry has length 6 for the five letters of "Hilfe" and the terminator. In the
    // second, 0xFD 0xFF is -3 as a signed 16-bit value, and length 1 stands for an empty text.
    const uint8_t rest[] = {0x02, 0x00, // count
                            0x07, 0x00, 0x06, 0x00, 'H',  'i',  'l', 'f',
                            'e',  0x00, 0xFD, 0xFF, 0x01, 0x00, 0x00};
    for (uint8_t byte : rest)
        b.push_back(byte);
    return b;
}

// The stream closes on return, so the file is complete before a line constructed afterwards looks
// for it.
void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened gives an empty vector, so a missing file shows up as a failed
// comparison in the caller.
std::vector<uint8_t> ReadBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

TEST(StatusHelpFile, EncodesFieldByFieldAsTheHandBuiltFixture) {
    uint8_t header[STATUS_HELP_HEADER_SIZE];
    StandardStatusHelpHeader(header);
    EXPECT_EQ(EncodeStatusHelp(header, {{7, "Hilfe"}, {-3, ""}}), FixtureWithHeader());
}

TEST(StatusHelpFile, ReadsFilesWithAndWithoutHeader) {
    StatusHelpContents c;
    std::vector<uint8_t> file = FixtureWithHeader();
    // The last argument takes the error text and may be null when the caller only needs the
    // result.
    ASSERT_TRUE(ParseStatusHelp(file.data(), file.size(), c, nullptr));
    EXPECT_TRUE(c.hadHeader);
    ASSERT_EQ(c.texts.size(), 2u);
    EXPECT_EQ(c.texts[0].id, 7);
    EXPECT_EQ(c.texts[0].text, "Hilfe");
    EXPECT_EQ(c.texts[1].id, -3);
    EXPECT_EQ(c.texts[1].text, "");
    // Without the magic text the count stands at the start; the standard header takes its place.
    std::vector<uint8_t> bare(file.begin() + 64, file.end());
    ASSERT_TRUE(ParseStatusHelp(bare.data(), bare.size(), c, nullptr));
    EXPECT_FALSE(c.hadHeader);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(c.header)), "KAVRO HELP FILE Version 1.0");
    EXPECT_EQ(std::string(reinterpret_cast<char *>(c.header + 32)), "DEUTSCH");
    EXPECT_EQ(c.texts.size(), 2u);
}

// The parser returns false for a short file but still fills in the entries it read completely. The
// line relies on this when it goes on working with a damaged file.
TEST(StatusHelpFile, DamagedFilesKeepTheCompleteEntriesAndSayWhatIsWrong) {
    const std::vector<uint8_t> file = FixtureWithHeader();
    struct Case {
        const char *name;
        size_t size;
        size_t entries;
    };
    // The sizes follow from the fixture's layout: the count lies at 64 and 65, the first id at 66
    // and 67, its length at 68 and 69, and its text from 70 to 75. Size 67 therefore splits the
    // id, 76 ends exactly after "Hilfe", and 78 stops after the second id, before its length.
    const Case cases[] = {
        {"empty", 0, 0},
        {"header only", 64, 0},
        {"inside the first entry's id", 67, 0},
        {"inside the first text", 72, 0},
        {"after the first entry", 76, 1},
        {"inside the second entry", 78, 1},
    };
    for (const Case &c : cases) {
        StatusHelpContents contents;
        std::string error;
        EXPECT_FALSE(ParseStatusHelp(file.data(), c.size, contents, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(contents.texts.size(), c.entries) << c.name;
    }
    // A count far beyond the file is damage too, not a huge table.
    std::vector<uint8_t> big = {0xFF, 0xFF, 0x01, 0x00, 0x02, 0x00, 'x', 0x00};
    StatusHelpContents contents;
    // The count bytes 0xFF 0xFF are followed by one complete entry, id 1 with "x". Parsing ends
    // where the data ends, and that one entry is kept.
    EXPECT_FALSE(ParseStatusHelp(big.data(), big.size(), contents, nullptr));
    EXPECT_EQ(contents.texts.size(), 1u);
}

TEST(StatusHelpFile, LongTextsAreWrittenWithin128BytesAndNamesFollowTheLanguage) {
    uint8_t header[STATUS_HELP_HEADER_SIZE];
    StandardStatusHelpHeader(header);
    std::vector<uint8_t> out = EncodeStatusHelp(header, {{1, std::string(200, 'a')}});
    // The sum is header, count, id with length, and text. Of the 200 letters 127 remain, and the
    // terminator makes up the 128.
    ASSERT_EQ(out.size(), 64u + 2 + 4 + 128);
    // Offset 68 is the low byte of the first entry's length, after the header (64), the count (2)
    // and the id (2).
    EXPECT_EQ(out[68], 128);
    EXPECT_EQ(out.back(), 0);
    // The language code holds its first letter in the high byte and the second in the low byte.
    // Code 0, where no language is set, falls back to the German name.
    EXPECT_EQ(StatusHelpFileName(uint16_t('E' << 8 | 'N')), "SHELP_EN.DAT");
    EXPECT_EQ(StatusHelpFileName(0), "SHELP_DE.DAT");
}

// A fresh working directory for the help file, the headless screen and the kit.
struct StatusLineTest : ::testing::Test {
    HeadlessScreen screen;
    std::unique_ptr<UI_DISPLAY> display;
    std::unique_ptr<UI_EVENT_MANAGER> events;
    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    std::unique_ptr<ZIL_STORAGE> storage;
    // Serves as the global messageSystem during a test. TearDown puts the previous pointer back
    // before this object is destroyed with the fixture.
    std::unique_ptr<MY_ERROR_SYSTEM> messages;
    MY_ERROR_SYSTEM *savedMessages = nullptr;
    std::filesystem::path dir, savedDir;
    SnapshotOnFailure snapshot;

    void SetUp() override {
        // Counts the tests within one process. Together with the process id it keeps the directory
        // names apart, also when several test processes run at the same time.
        static int counter = 0;
        savedDir = std::filesystem::current_path();
        dir = std::filesystem::temp_directory_path() /
              ("j8stb" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The help file is opened by its bare name, so the working directory decides which file a
        // line reads and writes. This must be set before a test constructs an STB.
        std::filesystem::current_path(dir);
        // Screen and clock are installed before the display and the managers are built on top of
        // them; TearDown takes them away only after those objects are gone.
        SetCurrentScreen(&screen);
        SetProgramClock(&screen.clock);
        InstallLoaderTables();
        display = std::make_unique<UI_DISPLAY>(4);
        FillFontTable(*display);
        events = std::make_unique<UI_EVENT_MANAGER>(display.get());
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
        storage = std::make_unique<ZIL_STORAGE>(path.c_str());
        messages = std::make_unique<MY_ERROR_SYSTEM>(path.c_str());
        savedMessages = messageSystem;
        messageSystem = messages.get();
        // The edit mode, the language and the swap file size are globals that outlive a test. They
        // are set here and cleared in TearDown so that no test sees the values of the one before.
        helpEditMode = 0;
        languageCode = uint16_t('D' << 8 | 'E');
        swapFileSize = 0;
    }
    void TearDown() override {
        // The objects go in the reverse order of their construction, because the window manager
        // was given pointers to the event manager and the display, and the event manager one to
        // the display.
        windows.reset();
        events.reset();
        display.reset();
        messageSystem = savedMessages;
        helpEditMode = 0;
        languageCode = 0;
        swapFileSize = 0;
        SetProgramClock(nullptr);
        SetCurrentScreen(nullptr);
        // The old working directory is restored first, so that the process does not stand in the
        // directory that is removed next.
        std::filesystem::current_path(savedDir);
        std::filesystem::remove_all(dir);
    }
    // The line on the screen, in a window of its own.
    STB *LineOnScreen() {
        auto *w = new UIW_WINDOW(0, 400, 400, 40, 0);
        auto *line = new STB();
        line->relative = UI_REGION{0, 0, 399, 19};
        w->AddObject(line);
        windows->Add(w);
        return line;
    }
    // Takes the waiting events out of the queue and returns their types in order. The flags keep
    // Get from blocking and from polling the devices, so only what is already queued is seen. A
    // second call starts from an empty queue.
    std::vector<EVENT_TYPE> Queued() {
        std::vector<EVENT_TYPE> out;
        UI_EVENT e;
        while (events->Get(e, Q_NO_BLOCK | Q_NO_POLL) == KIT_GET_OK)
            out.push_back(e.type);
        return out;
    }
    // Counts the pixels of one colour in screen coordinates. Both ends of the region are
    // inclusive. The tests use it to tell from the picture, not from the fields, whether something
    // was painted.
    int CountColour(const UI_REGION &r, uint8_t colour) {
        int n = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                n += GfxGetPixel(x, y) == colour;
        return n;
    }
};

TEST_F(StatusLineTest, ShowsTheTextsOfTheFileByIdAndGivesThemOut) {
    WriteBytes("SHELP_DE.DAT", FixtureWithHeader());
    STB line;
    // The constructor registers the line in the global statusLine and reads the help file from the
    // working directory, which is why the file is written before.
    EXPECT_EQ(statusLine, &line);
    ASSERT_TRUE(line.HasTable());
    int16_t id = 7;
    EXPECT_STREQ(static_cast<char *>(line.Information(STB_GET_TEXT, &id)), "Hilfe");
    // STB_SHOW_ID answers null when it has dealt with the id and hands the id pointer back when
    // the table has no such text. An unknown id also clears the line instead of leaving the old
    // text standing.
    EXPECT_EQ(line.Information(STB_SHOW_ID, &id), nullptr);
    EXPECT_EQ(line.Shown(), "Hilfe");
    EXPECT_EQ(line.currentId, 7);
    int16_t unknown = 99;
    EXPECT_EQ(line.Information(STB_GET_TEXT, &unknown), nullptr);
    EXPECT_EQ(line.Information(STB_SHOW_ID, &unknown), &unknown);
    EXPECT_EQ(line.Shown(), "");
    // Not in help-authoring mode the table stays as it is.
    StatusTextRequest request{5, "neu"};
    // Outside authoring mode the request comes back as if it had been accepted, so the return
    // value does not tell whether anything was stored. Only the lookup of id 5 below shows that
    // nothing was.
    EXPECT_EQ(line.Information(STB_SET_TEXT, &request), &request);
    id = 5;
    EXPECT_EQ(line.Information(STB_GET_TEXT, &id), nullptr);
}

TEST_F(StatusLineTest, WithoutAFileThereIsNoTableButFreeTextsWork) {
    STB line;
    EXPECT_FALSE(line.HasTable());
    int16_t id = 7;
    // Without a table the answer is null, unlike the returned pointer for an id missing from an
    // existing table, and currentId stays 0.
    EXPECT_EQ(line.Information(STB_SHOW_ID, &id), nullptr);
    EXPECT_EQ(line.currentId, 0);
    line.ShowText("frei");
    EXPECT_EQ(line.Shown(), "frei");
    // A free text has no id and sets currentId to -1.
    EXPECT_EQ(line.currentId, -1);
    EXPECT_TRUE(messages->Transcript().empty());
}

TEST_F(StatusLineTest, TheSameIdDoesNotRedrawAndCtrlAsksTheHelpWindowForTheTopic) {
    WriteBytes("SHELP_DE.DAT", FixtureWithHeader());
    STB line; // not on the screen: a redraw only marks it as due
    int16_t id = 7;
    line.Information(STB_SHOW_ID, &id);
    // The flag left by the first showing is cleared by hand, so that it can only be set afterwards
    // if the line asks for a new redraw.
    line.woStatus &= uint16_t(~WOS_REDISPLAY);
    EXPECT_EQ(line.Information(STB_SHOW_ID, &id), nullptr);
    EXPECT_EQ(line.woStatus & WOS_REDISPLAY, 0);
    EXPECT_TRUE(Queued().empty());
    // The script changes the shift state, and Pump lets the screen take it in before the next id
    // is shown. With that state set, showing an id also queues the event for the help window.
    screen.AddScript("shift 0x04\nwait 1\n", nullptr);
    screen.Pump();
    int16_t other = -3;
    line.Information(STB_SHOW_ID, &other);
    EXPECT_EQ(Queued(), std::vector<EVENT_TYPE>{EV_HELP_STATUS_TOPIC});
    EXPECT_NE(line.woStatus & WOS_REDISPLAY, 0); // the line changed from "Hilfe" to ""
}

TEST_F(StatusLineTest, MarksOfTheIndexAreSkippedOnlyForTextsShownById) {
    // A file without a header, so the count comes first. Entry 1 is "3!Wort" with length 7 and
    // entry 2 is "$4ro" with length 5, each length including the terminator.
    const std::vector<uint8_t> file = {0x02, 0x00, 0x01, 0x00, 0x07, 0x00, '3',  '!',
                                       'W',  'o',  'r',  't',  0x00, 0x02, 0x00, 0x05,
                                       0x00, '$',  '4',  'r',  'o',  0x00};
    WriteBytes("SHELP_DE.DAT", file);
    STB line;
    struct Case {
        const char *name;
        int16_t id; // 0: the text is sent as a free text
        const char *freeText;
        const char *drawn;
        int colour;
    };
    // The "3!" prefix disappears only when the text comes from the table. The "$4" prefix is taken
    // as colour 4 on both ways and is not drawn. A colour of -1 means that the text names none,
    // and "%x" passes through unchanged.
    const Case cases[] = {
        {"by id", 1, nullptr, "Wort", -1},   {"free", 0, "3!Wort", "3!Wort", -1},
        {"coloured", 2, nullptr, "ro", 4},   {"coloured free", 0, "$4ro", "ro", 4},
        {"percent mark", 0, "%x", "%x", -1},
    };
    for (const Case &c : cases) {
        if (c.id)
            line.Information(STB_SHOW_ID, const_cast<int16_t *>(&c.id));
        else
            line.ShowText(c.freeText);
        int colour = 0;
        EXPECT_STREQ(line.Displayed(&colour), c.drawn) << c.name;
        EXPECT_EQ(colour, c.colour) << c.name;
    }
}

TEST_F(StatusLineTest, AColouredTextIsPaintedInItsColourAndALongTextIsCut) {
    STB *line = LineOnScreen();
    line->ShowText("$4rot und lang");
    // One pixel is left out on each side because the outline has colour 0, the same as uncoloured
    // text, and would otherwise be counted with it.
    const UI_REGION inner{int16_t(line->region.left + 1), int16_t(line->region.top + 1),
                          int16_t(line->region.right - 1), int16_t(line->region.bottom - 1)};
    EXPECT_GT(CountColour(inner, 4), 20);
    line->ShowText("schwarz");
    EXPECT_EQ(CountColour(inner, 4), 0);
    EXPECT_GT(CountColour(inner, 0), 20);
    // The outline in the line's palette.
    EXPECT_EQ(GfxGetPixel(line->region.left, line->region.top), 0);
    const std::string hundred(100, 'x');
    line->ShowText(hundred.c_str());
    // The line keeps at most 79 characters, so 21 of the hundred are dropped.
    EXPECT_EQ(line->Shown(), std::string(79, 'x'));
    line->ShowText(nullptr);
    EXPECT_EQ(line->Shown(), "");
    // After a null text no pixel of colour 0 is left inside, so the old text is really painted
    // over and not just forgotten.
    EXPECT_EQ(CountColour(inner, 0), 0);
}

TEST_F(StatusLineTest, TheBusyIndicatorCyclesThroughEightCharactersAndDrawsAtOnce) {
    STB *line = LineOnScreen();
    // The area at the right end of the line in which the indicator is drawn, inside the outline.
    const UI_REGION busy{int16_t(line->region.right - 22), int16_t(line->region.top + 2),
                         int16_t(line->region.right - 2), int16_t(line->region.bottom - 2)};
    const int before = CountColour(busy, 0);
    std::vector<int> seen;
    uint16_t word = 5;
    // Nine calls for eight characters: the sequence runs from 0xB0 to 0xB7 and the ninth call
    // begins again at 0xB0.
    for (int i = 0; i < 9; ++i) {
        line->Information(STB_BUSY, &word);
        seen.push_back(line->busyChar);
    }
    // The call writes 0 back through its argument, which started as 5.
    EXPECT_EQ(word, 0);
    EXPECT_EQ(seen, (std::vector<int>{0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB0}));
    // No event was polled since the calls, so a changed pixel count proves that the indicator was
    // painted within the call itself.
    EXPECT_NE(CountColour(busy, 0), before);
    line->Information(STB_BUSY, nullptr); // a null argument is allowed
    line->ShowText("x");
    // A new text ends the indicator. Without the reset, busyChar would still hold the character of
    // the tenth call.
    EXPECT_EQ(line->busyChar, 0);
}

TEST_F(StatusLineTest, AuthoringKeepsTheTableSortedAndWritesItBackInThatOrder) {
    // The mode must be set before the line is constructed, because the constructor then makes a
    // table with free slots even when there is no file.
    helpEditMode = 1;
    std::vector<uint8_t> expected;
    {
        STB line; // no file: 98 empty slots and the end
        ASSERT_EQ(line.Table().size(), 99u);
        StatusTextRequest requests[] = {{20, "zwanzig"}, {5, "fuenf"}, {12, "zwoelf"}};
        for (StatusTextRequest &r : requests)
            EXPECT_EQ(line.Information(STB_SET_TEXT, &r), &r);
        EXPECT_EQ(line.Table()[0].id, 5);
        EXPECT_EQ(line.Table()[1].id, 12);
        EXPECT_EQ(line.Table()[2].id, 20);
        StatusTextRequest replace{12, "zwölf"};
        line.Information(STB_SET_TEXT, &replace);
        int16_t id = 12;
        EXPECT_STREQ(static_cast<char *>(line.Information(STB_GET_TEXT, &id)), "zwölf");
        // A null text removes the entry. Sending requests[1] again puts id 5 back, and the file
        // compared below shows that it returns to its place at the front.
        StatusTextRequest remove{5, nullptr};
        line.Information(STB_SET_TEXT, &remove);
        line.Information(STB_SET_TEXT, &requests[1]);
        uint8_t header[STATUS_HELP_HEADER_SIZE];
        StandardStatusHelpHeader(header);
        expected = EncodeStatusHelp(header, {{5, "fuenf"}, {12, "zwölf"}, {20, "zwanzig"}});
    }
    // The block above has ended, and the line's destructor has written the table. The comparison
    // is byte for byte, so it covers the standard header and the order of the ids too.
    EXPECT_EQ(ReadBytes("SHELP_DE.DAT"), expected);
    EXPECT_FALSE(std::filesystem::exists("SHELP_DE.$$$"));
    // Read back: the file's entries and 99 free slots.
    STB again;
    // Three entries from the file, 99 free slots and the end mark make 103. A table built without
    // a file has 98 free slots, one fewer.
    EXPECT_EQ(again.Table().size(), 3u + 99 + 1);
    int16_t id = 20;
    EXPECT_STREQ(static_cast<char *>(again.Information(STB_GET_TEXT, &id)), "zwanzig");
}

TEST_F(StatusLineTest, AFullTableRefusesANewIdButTakesAKnownOne) {
    helpEditMode = 1;
    STB line;
    // Fills the 98 free slots of a table made without a file, so that the next unknown id finds no
    // room.
    for (int16_t i = 1; i <= 98; ++i) {
        StatusTextRequest r{i, "t"};
        ASSERT_NE(line.Information(STB_SET_TEXT, &r), nullptr) << i;
    }
    StatusTextRequest full{200, "x"};
    EXPECT_EQ(line.Information(STB_SET_TEXT, &full), nullptr);
    StatusTextRequest known{50, "neu"};
    // Replacing the text of a known id needs no free slot and therefore works in a full table.
    EXPECT_EQ(line.Information(STB_SET_TEXT, &known), &known);
    helpEditMode = 0; // nothing written
}

TEST_F(StatusLineTest, HighIdsStayAheadOfTheEmptySlotsAndTheSlotMarksAreRefused) {
    helpEditMode = 1;
    {
        STB line;
        // Ids 0 and -1 mark the empty slots and the end inside the table, so a text stored under
        // them could not be told from a mark. Other negative ids are allowed, such as the -3 of
        // the fixture.
        StatusTextRequest high{12000, "hoch"}, low{3, "tief"}, empty{0, "x"}, end{-1, "x"};
        EXPECT_EQ(line.Information(STB_SET_TEXT, &high), &high);
        EXPECT_EQ(line.Information(STB_SET_TEXT, &low), &low);
        EXPECT_EQ(line.Information(STB_SET_TEXT, &empty), nullptr);
        EXPECT_EQ(line.Information(STB_SET_TEXT, &end), nullptr);
    }
    STB again;
    int16_t id = 12000;
    EXPECT_STREQ(static_cast<char *>(again.Information(STB_GET_TEXT, &id)), "hoch");
    // Id 3 was added after 12000 but stands first, so the order holds through writing and reading
    // back.
    EXPECT_EQ(again.Table()[0].id, 3);
}

TEST_F(StatusLineTest, ADamagedFileIsReportedUsedAsFarAsReadableAndKeptAside) {
    std::vector<uint8_t> damaged = FixtureWithHeader();
    // 81 bytes become 78, which leaves the second entry's id without its length.
    damaged.resize(damaged.size() - 3); // inside the second entry
    WriteBytes("SHELP_DE.DAT", damaged);
    helpEditMode = 1;
    {
        STB line;
        ASSERT_EQ(messages->Count(MSG_STATUS_HELP_DAMAGED), 1);
        EXPECT_NE(messages->Transcript()[0].message.find("SHELP_DE.DAT"), std::string::npos);
        int16_t id = 7;
        EXPECT_STREQ(static_cast<char *>(line.Information(STB_GET_TEXT, &id)), "Hilfe");
    }
    // The damaged bytes survive unchanged under the .BAK name, since the file written at the end
    // of the block holds only the entries that could be read.
    EXPECT_EQ(ReadBytes("SHELP_DE.BAK"), damaged);
    StatusHelpContents contents;
    std::vector<uint8_t> written = ReadBytes("SHELP_DE.DAT");
    // The new file parses without an error, so its count matches the single entry that was saved
    // and is not the 2 of the damaged file.
    ASSERT_TRUE(ParseStatusHelp(written.data(), written.size(), contents, nullptr));
    EXPECT_EQ(contents.texts.size(), 1u);
}

TEST_F(StatusLineTest, MemoryFieldSubtractsTheSwapFileShareAndWarnsBelow500Kb) {
    // Static, so that the lambda below can use it without a capture; only a lambda without
    // captures converts to a plain function pointer.
    static int64_t freeBytes = 0;
    auto saved = MEMSTB::freeMemory;
    MEMSTB::freeMemory = [] { return freeBytes; };
    auto *w = new UIW_WINDOW(0, 400, 400, 40, 0);
    auto *field = new MEMSTB(0, 0, 100, 20);
    w->AddObject(field);
    windows->Add(w);
    struct Case {
        const char *name;
        int32_t swap;
        int64_t free;
        int32_t kb;
        bool warning;
    };
    // The first figure fits a share of one thirty-second: 3200000 / 32 = 100000, which leaves
    // 900000 bytes or 878 whole KB. In the second case the share exceeds the 50000 free bytes and
    // the result stops at 0 instead of going negative. The warning ends at exactly 500 KB.
    const Case cases[] = {
        {"swap file", 3200000, 1000000, 878, false},
        {"swap share above free", 3200000, 50000, 0, true},
        {"499 KB", 0, 499 * 1024, 499, true},
        {"500 KB", 0, 500 * 1024, 500, false},
    };
    const UI_REGION inner{int16_t(field->region.left + 1), int16_t(field->region.top + 1),
                          int16_t(field->region.right - 1), int16_t(field->region.bottom - 1)};
    for (const Case &c : cases) {
        swapFileSize = c.swap;
        freeBytes = c.free;
        field->simulationToggle = 1; // the toggle flips to 0: no simulation mark
        field->Information(MEMSTB_REDISPLAY, nullptr);
        EXPECT_EQ(field->freeKb, c.kb) << c.name;
        char text[16];
        std::snprintf(text, sizeof text, "%5ld KB", long(c.kb));
        EXPECT_EQ(field->text, text) << c.name;
        // The warning fills the background with colour 12, so it must cover more than half of the
        // inner area; the digits alone would not reach that.
        EXPECT_EQ(CountColour(inner, 12) > inner.Width() * inner.Height() / 2, c.warning) << c.name;
    }
    windows->Subtract(w);
    delete w;
    // The hook is a static member shared by the tests, so it is put back after the field that uses
    // it has been deleted.
    MEMSTB::freeMemory = saved;
}

TEST_F(StatusLineTest, MemoryFieldRefreshesOncePerSecondAndAlternatesWithTheSimulationMark) {
    auto saved = MEMSTB::freeMemory;
    MEMSTB::freeMemory = [] { return int64_t(2000000); };
    auto *w = new UIW_WINDOW(0, 400, 400, 40, 0);
    auto *field = new MEMSTB(0, 0, 100, 20);
    w->AddObject(field);
    windows->Add(w);
    EXPECT_EQ(field->text, ""); // the first figure waits for the first second
    events->Poll();
    EXPECT_EQ(field->text, "");
    screen.clock.Advance(1010);
    events->Poll();
    // 2000000 / 1024 is 1953 whole KB, padded to five places.
    EXPECT_EQ(field->text, " 1953 KB");
    const UI_REGION inner{int16_t(field->region.left + 1), int16_t(field->region.top + 1),
                          int16_t(field->region.right - 1), int16_t(field->region.bottom - 1)};
    RunStateSet(RUN_SIMULATION);
    field->simulationToggle = 0;
    field->Information(MEMSTB_REDISPLAY, nullptr); // toggle now set: the mark
    EXPECT_GT(CountColour(inner, 10), inner.Width() * inner.Height() / 2);
    field->Information(MEMSTB_REDISPLAY, nullptr); // toggle clear: the figure
    EXPECT_EQ(CountColour(inner, 10), 0);
    RunStateClear(RUN_SIMULATION);
    // Switched off, it polls no more.
    events->Event(UI_EVENT(EV_DEVICE_OFF), E_STATUS_FIELD);
    // A further refresh would show 976 KB. The unchanged text after two seconds proves that the
    // field was not polled.
    MEMSTB::freeMemory = [] { return int64_t(1000000); };
    screen.clock.Advance(2000);
    events->Poll();
    EXPECT_EQ(field->text, " 1953 KB");
    windows->Subtract(w);
    delete w;
    MEMSTB::freeMemory = saved;
}

TEST_F(StatusLineTest, MouseFieldShowsTheDrawingPositionAndTheStackAlarm) {
    auto savedPosition = statusPointerPosition;
    // Stands in for the drawing's coordinate conversion: half a millimetre per pixel across, y
    // turned upwards, and false from x = 300 on, as if the pointer were outside the drawing.
    statusPointerPosition = [](int16_t x, int16_t y, float &mmX, float &mmY) {
        if (x >= 300) return false;
        mmX = float(x) * 0.5f;
        mmY = -float(y);
        return true;
    };
    auto *w = new UIW_WINDOW(0, 400, 400, 40, 0);
    auto *field = new MOUSESTB(0, 0, 150, 20);
    w->AddObject(field);
    windows->Add(w);
    EXPECT_STREQ(stackCanary, "KAVRO");
    screen.PushMouse(101, 20, 0);
    events->Poll();
    EXPECT_EQ(field->text, "") << "no mouse device, nothing shown";
    events->Subtract(field);
    events->Add(new UID_MOUSE()); // polled before the field, as start-up attaches them
    events->Add(field);
    screen.PushMouse(101, 20, 0);
    events->Poll();
    // 101 * 0.5 is 50.5 and y = 20 becomes -20, each printed ten characters wide with three
    // decimals.
    EXPECT_EQ(field->text, "    50.500,   -20.000");
    screen.PushMouse(350, 20, 0);
    events->Poll();
    EXPECT_EQ(field->text, "");
    // The canary is gone: the alarm blinks at most every 0.4 seconds, with its three tones.
    stackCanary[0] = 'X';
    screen.clock.Advance(500);
    events->Poll();
    EXPECT_EQ(field->text, " STACK ERROR ");
    EXPECT_EQ(screen.beeps,
              (std::vector<std::pair<int, int>>{{1000, 100}, {3000, 100}, {1000, 100}}));
    const UI_REGION inner{int16_t(field->region.left + 1), int16_t(field->region.top + 1),
                          int16_t(field->region.right - 1), int16_t(field->region.bottom - 1)};
    EXPECT_GT(CountColour(inner, 12), inner.Width() * inner.Height() / 2);
    screen.clock.Advance(100);
    events->Poll();
    EXPECT_EQ(field->text, " STACK ERROR ");
    screen.clock.Advance(400);
    // This position would convert to valid coordinates, yet the field shows the second alarm text,
    // so the alarm takes precedence over the position.
    screen.PushMouse(10, 10, 0);
    events->Poll();
    EXPECT_EQ(field->text, " EXIT PROGRAMM ! ");
    // Two rounds of three tones. The poll after only 100 ms added none, otherwise there would be
    // nine.
    EXPECT_EQ(screen.beeps.size(), 6u);
    windows->Subtract(w);
    delete w;
    // Six bytes put back the five letters and the terminator, so that later tests do not start
    // with the alarm on.
    std::memcpy(stackCanary, "KAVRO", 6);
    statusPointerPosition = savedPosition;
}

TEST_F(StatusLineTest, TheFrameLoadsTheLineAndTheFieldsThroughTheObjectTable) {
    auto saved = MEMSTB::freeMemory;
    MEMSTB::freeMemory = [] { return int64_t(800 * 1024); };
    auto *w = new UIW_WINDOW("STATUS_FRAME", storage.get());
    ASSERT_EQ(w->woStatus & WOS_READ_ERROR, 0) << w->loadError;
    windows->Add(w);
    // The casts check the class that the loader created for each number, not just that some object
    // is there.
    auto *line = dynamic_cast<STB *>(w->Get(3));
    auto *mouse = dynamic_cast<MOUSESTB *>(w->Get(4));
    auto *memory = dynamic_cast<MEMSTB *>(w->Get(5));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(mouse, nullptr);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(statusLine, line);
    EXPECT_EQ(line->font, 5);
    EXPECT_NE(line->woStatus & WOS_DISPLAY_OBJECT, 0);
    EXPECT_EQ(mouse->helpContext, 41);
    // The qualified name picks the pointer of the device base. It is set because adding the window
    // also attached the two fields to the event manager as devices.
    EXPECT_EQ(mouse->UI_DEVICE::eventManager, events.get());
    EXPECT_EQ(memory->UI_DEVICE::eventManager, events.get());
    // The right button asks the help system for the control's own help.
    static uint16_t asked = 0;
    statusHelpRequest = [](UI_WINDOW_OBJECT *, uint16_t context) { asked = context; };
    line->Event(UI_EVENT(KIT_EVENT_RIGHT_DOWN));
    EXPECT_EQ(asked, 40);
    memory->Event(UI_EVENT(KIT_EVENT_RIGHT_DOWN));
    EXPECT_EQ(asked, 42);
    statusHelpRequest = nullptr;
    line->ShowText("Bereit");
    windows->Subtract(w);
    delete w;
    // Deleting the window destroys its children as well: the line clears the global pointer, and
    // the fields leave the event manager, so neither is left pointing at freed objects.
    EXPECT_EQ(statusLine, nullptr);
    EXPECT_EQ(events->FirstDevice(), nullptr);
    MEMSTB::freeMemory = saved;
}

} // namespace

namespace {

// Runs deeper and deeper, every frame written through, until a frame lies below the canary.
int RunDeep(const char *until, int depth) {
    volatile char frame[8192];
    std::memset(const_cast<char *>(frame), 0, sizeof frame);
    if (const_cast<char *>(frame) < until) return depth;
    // The sum is formed after the recursive call returns, so the call is not in tail position and
    // each frame stays on the stack. The bytes read are zero, so the result is the depth reached.
    return RunDeep(until, depth + 1) + frame[depth % sizeof frame];
}

// Carries the results from the thread to the test, which reads them only after pthread_join.
struct DeepRun {
    bool found = false;
    bool intactBefore = false;
    bool goneAfter = false;
    char *canary = nullptr;
    char *lowest = nullptr;
    size_t size = 0;
};

void *RunOnSmallStack(void *arg) {
    auto *run = static_cast<DeepRun *>(arg);
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    // pthread_attr_getstack yields the lowest address of the stack, which is the end that a
    // downward-growing stack reaches last.
    void *lowest = nullptr;
    pthread_attr_getstack(&attributes, &lowest, &run->size);
    pthread_attr_destroy(&attributes);
    run->lowest = static_cast<char *>(lowest);
    // This places the canary in the stack of the calling thread and must therefore run in the
    // thread itself, before stackCanary is read.
    run->found = UseThreadStackLimit();
    run->canary = stackCanary;
    // Checked before the deep run, so that a canary that was never set up properly is not mistaken
    // for one that was wiped out.
    run->intactBefore = !StackCanaryGone();
    RunDeep(stackCanary, 0);
    run->goneAfter = StackCanaryGone();
    return nullptr;
}

} // namespace

// The alarm watches the real stack: the canary lies just above the stack's end, and a run that
// goes that deep wipes it out.
TEST_F(StatusLineTest, TheStackAlarmWatchesTheRealStackOfTheThread) {
    char *saved = stackCanary;
    DeepRun run;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // One megabyte bounds the recursion: with frames of 8192 bytes it reaches the end after fewer
    // than 128 of them.
    pthread_attr_setstacksize(&attributes, 1024 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, RunOnSmallStack, &run), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    // The pointer still refers to the stack of the finished thread. It is put back before the
    // first ASSERT, which could leave the test early.
    stackCanary = saved;
    ASSERT_TRUE(run.found);
    EXPECT_EQ(run.canary, run.lowest + STACK_CANARY_MARGIN);
    EXPECT_LT(run.canary, run.lowest + run.size);
    EXPECT_TRUE(run.intactBefore);
    EXPECT_TRUE(run.goneAfter);
}
