// Tests of the numbered messages: the formatter's type checks and bounds, the stored record, the
// window layout with its line breaking, the answer loop with the scripted answerer, self-closing
// on the virtual clock, and the built-in records against the compiled resource file.
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/language.h"
#include "platform/kit/storage.h"
#include "platform/screen/clock.h"
#include "ui/message.h"

namespace {

// A message record written byte by byte, as the resource file holds it.
std::vector<uint8_t> RecordBytes() {
    // Numbers are 16-bit words with the low byte first, and each string is a length word followed
    // by its characters, without a terminating zero. So 0xF8, 0x2A is 0x2AF8 = 11000, and a length
    // word of zero is a complete empty string.
    return {
        0x06, 0x00, 'D',  'a',  't', 'e',  'i',  ' ',              // format "Datei "
        0x00, 0x00,                                                // no icon
        0x02, 0x00,                                                // two buttons
        0x14, 0x00,                                                // widths 8 + 12
        0x03, 0x00, 'T',  'i',  't',                               // title "Tit"
        0xF8, 0x2A, 0x02, 0x00, 'O', 'K',  0x00, 0x00, 0x08, 0x00, // 11000 "OK", width 8
        0xFC, 0x2A, 0x01, 0x00, 'X', 0x03, 0x00, 'b',  'm',  'p',  0x0C, 0x00, // 11004 "X" "bmp" 12
        0x00, 0x00,                                                            // no arguments
    };
}

// A record with the given parts.
std::vector<uint8_t> Record(const std::string &format, const std::string &signature,
                            const std::vector<MessageButton> &buttons,
                            const std::string &title = "", const std::string &icon = "") {
    // The stores must keep the field order of RecordBytes, because the format has no field names
    // or markers: format, icon, button count, width sum, title, buttons, signature. Swapping two
    // of them would make the reader take a length for a value.
    ZIL_STORE_BUFFER b;
    b.StoreString(format);
    b.StoreString(icon);
    b.Store(uint16_t(buttons.size()));
    // The width sum is stored ahead of the buttons, so it has to be added up in a pass of its own.
    // The cast narrows the int result of the addition back to the 16 bits of the field.
    uint16_t sum = 0;
    for (const MessageButton &x : buttons)
        sum = uint16_t(sum + x.width);
    b.Store(sum);
    b.StoreString(title);
    for (const MessageButton &x : buttons) {
        b.Store(x.value);
        b.StoreString(x.label);
        b.StoreString(x.bitmap);
        b.Store(x.width);
    }
    b.StoreString(signature);
    return b.Bytes();
}

// Fixture for tests that need stored records. A test first calls Add for each record, then Open
// once, and only then reports messages through system. The presenter plays the operator from a
// script, and time passes only on the virtual clock.
struct MessageSystem : ::testing::Test {
    ZIL_STORAGE_WRITER writer;
    std::unique_ptr<ZIL_STORAGE> storage;
    MY_ERROR_SYSTEM system;
    ScriptedMessagePresenter presenter;
    VirtualClock clock;

    // Without a name the record gets "M" and its number, for example M7. A failed assertion leaves
    // only this helper, so the test itself goes on and fails again later.
    void Add(uint16_t number, const std::vector<uint8_t> &bytes, const char *name = nullptr) {
        std::string error;
        std::string n = name ? name : "M" + std::to_string(number);
        ASSERT_TRUE(writer.Add(ZIL_DIRECTORY_ERROR, n, number, ZIL_CLASS_MESSAGE, bytes, &error))
            << error;
    }
    // Call it after the last Add: the storage is built from what the writer holds at this moment,
    // and a record added later is not in it.
    void Open() {
        std::vector<uint8_t> bytes = writer.Build();
        storage = std::make_unique<ZIL_STORAGE>(bytes.data(), bytes.size());
        ASSERT_EQ(storage->storageError, ZIL_STORAGE_OK);
        system.storage = storage.get();
        system.presenter = &presenter;
        // The presenter must idle on the same clock that the tests read and the program uses, or
        // the measured durations would not match the script.
        presenter.clock = &clock;
    }
    // The timeout is a global in hundredths of a second, so 500 is five seconds. It is set before
    // each test because the self-closing test leaves it at 0xFFFF.
    void SetUp() override {
        SetProgramClock(&clock);
        messageTimeout = 500;
    }
    // The clock is a member of the fixture and dies with it, so the program must let go of the
    // pointer first.
    void TearDown() override { SetProgramClock(nullptr); }
};

// The two widths add up to 16. The layout tests enter this sum and the count of 2 by hand, so they
// must be changed together with this list.
const std::vector<MessageButton> kYesNo = {{11002, "Ja", "", 8}, {11003, "Nein", "", 8}};

TEST(MessageFormat, ChecksEveryConversionAgainstItsArgument) {
    using A = MessageArgument;
    // An argument only points at its text, so the string must outlive the table.
    const std::string axisName("XB");
    struct Case {
        const char *name;
        const char *format;
        std::vector<MessageArgument> args;
        const char *expected;
        bool fits;
    };
    // The check goes by type, not by value: 70000 would fit an int, yet a long is refused by %d,
    // while an int may widen for %ld. A refused or missing argument becomes "?" and the rest of
    // the text is still formatted. A star takes an argument of its own, so 4 and 7 give three
    // blanks and the 7. 12.25 is exact in binary and a tie, which rounds to the even digit, 12.2.
    const Case cases[] = {
        {"text", "Datei %s.", {A::From("a.dxf")}, "Datei a.dxf.", true},
        {"drive letter as int", "Laufwerk %c:", {A::From(int('A'))}, "Laufwerk A:", true},
        {"percent", "100%% %d", {A::From(7)}, "100% 7", true},
        {"int widened to long", "%ld KB", {A::From(640)}, "640 KB", true},
        {"long into an int conversion", "%d", {A::From(70000L)}, "?", false},
        {"int into a text conversion", "%s!", {A::From(5)}, "?!", false},
        {"text into an int conversion", "%d", {A::From("5")}, "?", false},
        {"missing argument", "%s und %s", {A::From("a")}, "a und ?", false},
        {"argument left over", "nichts", {A::From(1)}, "nichts", false},
        {"register as 16 bits", "%04X", {A::From(int16_t(-1))}, "FFFF", true},
        {"double", "%.1f mm", {A::From(12.25)}, "12.2 mm", true},
        {"float as double", "%g", {A::From(0.5f)}, "0.5", true},
        {"star width", "[%*d]", {A::From(4), A::From(7)}, "[   7]", true},
        {"null text", "<%s>", {A::From(static_cast<const char *>(nullptr))}, "<>", true},
        {"std::string", "%s", {A::From(axisName)}, "XB", true},
    };
    for (const Case &c : cases) {
        char out[512];
        bool fits = FormatMessageText(c.format, c.args.data(), c.args.size(), out, sizeof out);
        EXPECT_STREQ(out, c.expected) << c.name;
        EXPECT_EQ(fits, c.fits) << c.name;
    }
}

TEST(MessageFormat, NeverWritesBeyondItsBuffer) {
    std::string longText(700, 'x');
    MessageArgument a = MessageArgument::From(longText.c_str());
    char out[512];
    // The mark sits on the last byte of the buffer, where the terminating zero has to land: 1400
    // characters are offered and 511 fit.
    out[511] = 'z';
    // Cutting the text does not count as a misfit, so the result is still true. The temporary
    // vector lives until the end of the whole expression, which keeps its data valid during the
    // call.
    EXPECT_TRUE(
        FormatMessageText("%s%s", std::vector<MessageArgument>{a, a}.data(), 2, out, sizeof out));
    EXPECT_EQ(std::string(out).size(), 511u) << "cut at the buffer, terminated";
    char small[4];
    // The assignment yields the variable itself, so its address can be passed on. Of 123456 three
    // digits fit beside the terminating zero.
    FormatMessageText("%d", &(a = MessageArgument::From(123456)), 1, small, sizeof small);
    EXPECT_STREQ(small, "123");
}

TEST(MessageFormat, SignatureOfAFormat) {
    std::string sig, why;
    // One letter stands for each argument taken, not for each conversion: %c counts as an int, %*d
    // gives two letters for width and value, and %% gives none.
    ASSERT_TRUE(MessageFormatSignature("%s %d %ld %.1f %c %*d %%", &sig, &why));
    EXPECT_EQ(sig, "sildiii");
    // Unsupported conversions and a lone percent sign at the end are refused as a whole.
    EXPECT_FALSE(MessageFormatSignature("%lld", &sig, &why));
    EXPECT_FALSE(MessageFormatSignature("%p", &sig, &why));
    EXPECT_FALSE(MessageFormatSignature("%", &sig, &why));
}

TEST_F(MessageSystem, ReadsTheStoredRecordFieldByField) {
    Add(7, RecordBytes());
    Open();
    MessageRecord r;
    ASSERT_TRUE(LoadMessageRecord(*storage, 7, &r));
    EXPECT_EQ(r.format, "Datei ");
    EXPECT_EQ(r.icon, "");
    EXPECT_EQ(r.buttonCount, 2);
    // This is the stored word 0x14, which agrees with the widths 8 + 12 of the buttons below.
    EXPECT_EQ(r.buttonWidthSum, 20);
    EXPECT_EQ(r.title, "Tit");
    ASSERT_EQ(r.buttons.size(), 2u);
    EXPECT_EQ(r.buttons[0].value, 11000);
    EXPECT_EQ(r.buttons[0].label, "OK");
    EXPECT_EQ(r.buttons[0].width, 8);
    EXPECT_EQ(r.buttons[1].value, 11004);
    EXPECT_EQ(r.buttons[1].bitmap, "bmp");
    EXPECT_EQ(r.buttons[1].width, 12);
    EXPECT_EQ(r.signature, "");
}

TEST_F(MessageSystem, MissingDamagedAndDotRecordsAnswerNone) {
    std::vector<uint8_t> cut = RecordBytes();
    // Six bytes less ends the record after the "b" of "bmp", although the length word before it
    // promises three characters.
    cut.resize(cut.size() - 6);
    Add(8, cut);
    // These two records have whole bytes, so only their names can be the reason that they are not
    // shown.
    Add(9, RecordBytes(), ".");
    Add(10, RecordBytes(), "..");
    Open();
    // Numbers 0, 11 and 32767 were never added. Each number is tried with the self-closing flag as
    // well, since the flag must be taken off before the lookup and must not change the answer.
    for (int n : {0, 8, 9, 10, 11, 32767}) {
        EXPECT_EQ(MY_ERROR_SYSTEM::ReportError(&system, n), ANSWER_NONE) << n;
        EXPECT_EQ(MY_ERROR_SYSTEM::ReportError(&system, n | MESSAGE_SELF_CLOSING), ANSWER_NONE)
            << n;
    }
    EXPECT_TRUE(system.Transcript().empty()) << "nothing was shown";
    EXPECT_FALSE(presenter.IsOpen());
}

TEST_F(MessageSystem, AnswerIsTheButtonPressedOrCancelWhenClosed) {
    Add(4, Record("Soll %s weg?", "s", kYesNo));
    Add(5, Record("Ohne Knopf", "", {}));
    Open();
    struct Case {
        const char *name;
        int number;
        std::vector<ScriptedMessagePresenter::Step> script;
        int16_t answer;
    };
    using S = ScriptedMessagePresenter::Step;
    const Case cases[] = {
        {"yes", 4, {{S::ANSWER, ANSWER_YES}}, ANSWER_YES},
        {"no", 4, {{S::ANSWER, ANSWER_NO}}, ANSWER_NO},
        {"Esc", 4, {{S::ESC, 0}}, ANSWER_CANCEL},
        {"no buttons, Esc", 5, {{S::ESC, 0}}, ANSWER_CANCEL},
        {"a code of no button still answers", 5, {{S::ANSWER, 11006}}, 11006},
        {"nothing scripted", 4, {}, ANSWER_CANCEL},
    };
    for (const Case &c : cases) {
        // Replacing the script drops any steps left from the case before, which would otherwise
        // answer this one.
        presenter.script.assign(c.script.begin(), c.script.end());
        // Only the format of message 4 has a %s. An argument passed to message 5 would be one left
        // over and would flag the record.
        int16_t answer = c.number == 4 ? MY_ERROR_SYSTEM::ReportError(&system, c.number, "a.dxf")
                                       : MY_ERROR_SYSTEM::ReportError(&system, c.number);
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_FALSE(presenter.IsOpen()) << c.name;
    }
    // The transcript grows over all the cases, so its first entry belongs to the "yes" case.
    EXPECT_EQ(system.Transcript()[0].message, "Soll a.dxf weg?");
    EXPECT_EQ(system.Transcript()[0].text, "a.dxf");
    // The key must be scripted before the report, because ReportError returns only when the window
    // has closed.
    presenter.Esc();
    MY_ERROR_SYSTEM::ReportError(&system, 5);
    EXPECT_EQ(presenter.openedLayout.buttonsCols, 2) << "no buttons: 0 + 2 x 1";
}

TEST_F(MessageSystem, ArgumentsThatDoNotFitTheRecordAreShownAndFlagged) {
    Add(7, Record("Datei %s", "s", kYesNo));
    Open();
    // An int for a %s is no reason to hold the message back: it appears with "?" in place of the
    // text, and the transcript keeps the flag.
    MY_ERROR_SYSTEM::ReportError(&system, 7, 42);
    ASSERT_EQ(system.Transcript().size(), 1u);
    EXPECT_FALSE(system.Transcript()[0].argumentsFit);
    EXPECT_EQ(system.Transcript()[0].message, "Datei ?");
    // The flag belongs to the single message, so a misfit before does not mark this one.
    MY_ERROR_SYSTEM::ReportError(&system, 7, "x");
    EXPECT_TRUE(system.Transcript()[1].argumentsFit);
}

TEST_F(MessageSystem, SelfClosingMessageClosesAfterMoreThanItsTimeout) {
    Add(51, Record("Weiter?", "", {{11000, "OK", "", 8}}));
    Open();
    int64_t start = clock.NowMs();
    EXPECT_EQ(MY_ERROR_SYSTEM::ReportError(&system, 51 | MESSAGE_SELF_CLOSING), ANSWER_CANCEL);
    // Polls come every 10 ms; at exactly 500 hundredths the window is still up.
    EXPECT_EQ(clock.NowMs() - start, 5010);

    // A button pressed in time gives its code.
    presenter.Idle(200);
    // The answer comes after the idling of 200 hundredths, which is 2000 ms and well inside the
    // 5000 ms allowed.
    presenter.Answer(ANSWER_OK);
    start = clock.NowMs();
    EXPECT_EQ(MY_ERROR_SYSTEM::ReportError(&system, 51 | MESSAGE_SELF_CLOSING), ANSWER_OK);
    EXPECT_EQ(clock.NowMs() - start, 2000);

    // 0xFFFF switches self-closing off: the window waits for the operator.
    messageTimeout = 0xFFFF;
    presenter.Answer(ANSWER_OK);
    start = clock.NowMs();
    EXPECT_EQ(MY_ERROR_SYSTEM::ReportError(&system, 51 | MESSAGE_SELF_CLOSING), ANSWER_OK);
    // No idling was scripted before the answer, so the clock has not moved.
    EXPECT_EQ(clock.NowMs(), start);
}

TEST(MessageLayout, BreaksLinesAfterEightyCharacters) {
    const std::string s80(80, 'a'), s81 = std::string(80, 'b') + "X";
    struct Case {
        const char *name;
        std::string text;
        std::vector<std::string> lines;
    };
    // The character after a full line of 80 is dropped whatever it is. A newline there therefore
    // ends the line without adding an empty one, and a letter there is lost. An empty text still
    // gives one line.
    const Case cases[] = {
        {"80 as the last line", s80, {s80}},
        {"80 and a newline", s80 + "\nzwei", {s80, "zwei"}},
        {"81: broken, the 81st lost", s81 + "rest", {std::string(80, 'b'), "rest"}},
        {"81 at the end", s81, {std::string(80, 'b')}},
        {"newline as the 81st", s80 + "\n", {s80}},
        {"short lines", "a\nb", {"a", "b"}},
        {"empty", "", {""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BreakMessageLines(c.text), c.lines) << c.name;
}

TEST(MessageLayout, SizesAndCentresTheWindow) {
    MessageMetrics m; // 8 x 16 cells on 640 x 480, text 8 pixels a character
    MessageRecord r;
    // Count and width sum are fields of their own beside the list, so a record built by hand must
    // fill in all three consistently.
    r.buttons = kYesNo;
    r.buttonCount = 2;
    r.buttonWidthSum = 16;
    MessageLayout l = LayoutMessage(r, "Zeile eins\nzwei", m);
    EXPECT_EQ(l.title, "ERROR") << "an empty title stays";
    EXPECT_EQ(l.font, 1);
    // The longest line, "Zeile eins", has 10 characters of 8 pixels, and 8 pixels are added: 88.
    EXPECT_EQ(l.textWidth, 10 * 8 + 8);
    EXPECT_EQ(l.lineHeight, 20);
    EXPECT_EQ(l.textHeight, 40);
    // Two cells stand before, between and after the buttons: 2 x 3 = 6 on top of the widths.
    EXPECT_EQ(l.buttonsCols, 16 + 6);
    // The text needs 88 / 8 + 4 = 15 columns and the button row 22, so the wider button row
    // decides.
    EXPECT_EQ(l.windowCols, 88 / 8 + 0 + 4 < 22 ? 22 : 88 / 8 + 4);
    // The division drops the rest: 40 / 16 is 2, which makes 8 lines. The window then starts at
    // column (80 - 22) / 2 = 29 and line (30 - 8) / 2 = 11.
    EXPECT_EQ(l.windowLines, 40 / 16 + 6);
    EXPECT_EQ(l.left, (80 - l.windowCols) / 2);
    EXPECT_EQ(l.top, (30 - l.windowLines) / 2);
    EXPECT_EQ(l.right, l.left + l.windowCols);
    EXPECT_EQ(l.textLeft, 16);
    ASSERT_EQ(l.buttons.size(), 2u);
    // With a window just as wide as the row this is column 2. The next button follows after 8
    // cells of width and 2 of gap, at column 12.
    EXPECT_EQ(l.buttons[0].column, (l.windowCols - 22) / 2 + 2);
    EXPECT_EQ(l.buttons[1].column, l.buttons[0].column + 10);
    EXPECT_EQ(l.buttons[0].line, l.windowLines - 2);

    r.title = "Titel";
    r.icon = "ASTERISK";
    // A backslash and a digit at the start choose the font and are taken off the text. The 7
    // further down names no accepted font, so the text stays whole and font 1 is used.
    l = LayoutMessage(r, "\\3Schrift drei", m);
    EXPECT_EQ(l.title, "Titel");
    EXPECT_EQ(l.font, 3);
    EXPECT_EQ(l.text, "Schrift drei");
    EXPECT_EQ(l.iconCols, 6);
    // The margin of 2 cells and the 6 cells of the icon make 8 cells, or 64 pixels.
    EXPECT_EQ(l.textLeft, 8 * 8);
    l = LayoutMessage(r, "\\7bleibt", m);
    EXPECT_EQ(l.font, 1);
    EXPECT_EQ(l.text, "\\7bleibt");
}

// A text with a long path filled in still makes a window that fits the screen: its lines wrap
// at blanks, else inside the path after a backslash, and keep every character but the blanks
// they break at.
TEST(MessageLayout, ALineWiderThanTheScreenWraps) {
    MessageMetrics m;
    // At 9 pixels a character a line can be too wide for the screen before it reaches 80
    // characters: the first line of message 11 has 73, which is 657 pixels against 640.
    m.textWidth = [](const char *text, int) { return 9 * int(std::strlen(text)); };
    const std::string path26 = "C:\\ZEICHNUNGEN\\FLUEGEL.TKX";
    ASSERT_EQ(path26.size(), 26u);
    // 74 characters: shorter than a line, wider than the screen.
    const std::string longPath = "D:\\" + std::string(25, 'A') + "\\" + std::string(25, 'B') +
                                 "\\" + std::string(15, 'C') + ".TKX";
    struct Case {
        const char *name;
        std::string text;
        bool icon;
    };
    const Case cases[] = {
        {"message 11 with a path of 26 characters",
         "Die Datei " + path26 +
             " ist keine Zeichnung dieses Programms\noder stammt von einer Version vor 15.",
         false},
        {"the same with an icon", "Die Datei " + path26 + " ist keine Zeichnung dieses Programms",
         true},
        {"a path alone, wider than the screen", longPath, false},
        {"a word without any break", std::string(79, 'W'), true},
    };
    for (const Case &c : cases) {
        MessageRecord r;
        r.buttons = kYesNo;
        r.buttonCount = 2;
        r.buttonWidthSum = 16;
        if (c.icon) r.icon = "ASTERISK";
        const MessageLayout l = LayoutMessage(r, c.text.c_str(), m);
        SCOPED_TRACE(c.name);
        EXPECT_GE(l.left, 0);
        EXPECT_LE(l.right, 80);
        EXPECT_LE(l.textLeft + l.textWidth, l.windowCols * 8);
        // Each line is measured itself, so a wrong textWidth cannot hide one that sticks out. In a
        // window of 80 columns, 68 characters fit beside a left edge of 16 pixels, and 63 beside
        // an icon.
        for (const std::string &line : l.lines)
            EXPECT_LE(9 * int(line.size()) + 8 + l.textLeft, l.windowCols * 8) << line;
        // Nothing is lost but the blanks the lines break at.
        std::string joined, without;
        for (const std::string &line : l.lines)
            joined += line;
        for (char ch : c.text)
            if (ch != ' ' && ch != '\n') without += ch;
        // Blanks kept inside a line are removed too, so that both sides are compared without any
        // blanks.
        joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
        EXPECT_EQ(joined, without);
        EXPECT_GT(l.lines.size(), 1u);
    }
    // A path breaks after a backslash.
    const MessageLayout l = LayoutMessage(MessageRecord{}, longPath.c_str(), m);
    // The backslashes are characters 3, 29 and 55 of the path. Wherever the line breaks among
    // them, the backslash stays at its end and does not open the next line.
    ASSERT_GT(l.lines.size(), 1u);
    EXPECT_EQ(l.lines[0].back(), '\\');
}

TEST(MessageCatalogue, BuiltInRecordsAgreeWithTheResourceFile) {
    // The path points into the build directory, so the resource file must have been built before
    // this test runs.
    ZIL_STORAGE storage(J8_BINARY_DIR "/RES_DE.DAT");
    ASSERT_EQ(storage.storageError, ZIL_STORAGE_OK) << storage.ErrorText();
    for (uint16_t n : BuiltInMessageNumbers()) {
        MessageRecord built, stored;
        ASSERT_TRUE(BuiltInMessageRecord(n, &built)) << n;
        ASSERT_TRUE(LoadMessageRecord(storage, n, &stored)) << "the resource file lacks " << n;
        // Signature and button codes must agree because callers pass arguments and test answers by
        // them. The wording is not compared and may differ.
        EXPECT_EQ(built.signature, stored.signature) << n;
        // Equal sizes must be certain before the loop uses one index for both lists.
        ASSERT_EQ(built.buttons.size(), stored.buttons.size()) << n;
        for (size_t i = 0; i < built.buttons.size(); i++)
            EXPECT_EQ(built.buttons[i].value, stored.buttons[i].value) << n << " button " << i;
    }
    // The critical errors offer retry, the questions their answers.
    for (uint16_t n = 33; n <= 48; n++) {
        MessageRecord r;
        ASSERT_TRUE(LoadMessageRecord(storage, n, &r)) << n;
        // The one argument is the drive letter, which is passed as an int for %c.
        EXPECT_EQ(r.signature, "i") << n;
        // A record without buttons makes at() throw, which fails the test instead of reading past
        // the list.
        EXPECT_EQ(r.buttons.at(0).value, ANSWER_RETRY) << n;
    }
}

TEST(MessageCatalogue, PlainTextsAreInTheMessagesTable) {
    ZIL_STORAGE storage(J8_BINARY_DIR "/RES_DE.DAT");
    ZIL_LANGUAGE table("MESSAGES", &storage);
    // The texts can be looked up only once the table has loaded, so a failure ends the test here.
    ASSERT_FALSE(table.languageError);
    // The table gives the raw text, with its conversions not yet filled in.
    EXPECT_STREQ(table.GetMessage(45), "Kontur %d (%d Punkte) 1");
    // The escape ends at the "s" because that is no hexadecimal digit. A following letter from a
    // to f would be read as part of it.
    EXPECT_STREQ(table.GetMessage(208), "Gruppe aufl\xF6sen") << "stored in Latin-1";
}

} // namespace
