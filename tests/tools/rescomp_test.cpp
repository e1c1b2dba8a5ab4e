// Tests of the resource compiler, run as the build made it: what it writes for small sources,
// what it refuses (and that it then leaves the old output alone), and dump and compile again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gfx/image.h"
#include "platform/kit/language.h"
#include "platform/kit/storage.h"

// Runs the built compiler as a child process on small sources and judges it by its exit code, its
// error text and the bytes it leaves on disk. Each test works in a temporary folder of its own: a
// source is written there, the run captures both output streams into files there, and the results
// are read back, either raw or through the program's own storage, language and image readers. The
// helpers share that folder and the error text of the last run, so errors must be checked before
// the next run replaces it. The spawn call hands on this process's environment, which POSIX leaves
// to the program to declare.
extern char **environ;

namespace {

namespace fs = std::filesystem;

const std::string rescomp = std::string(J8_BINARY_DIR) + "/rescomp";

class RescompTest : public ::testing::Test {
protected:
    // A fatal assertion here makes GoogleTest skip the test body, so a missing compiler is
    // reported once instead of as a row of failed runs. TearDown still removes the folder.
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test processes running side by side apart, and the counter
        // separates the tests within one process: the first gets j8rc, the id and _0, the next _1.
        // remove_all accepts a folder that does not exist and clears one left by an earlier
        // process with the same id.
        dir = fs::temp_directory_path() /
              ("j8rc" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(fs::exists(rescomp)) << rescomp << " is not built";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string &name) const { return (dir / name).string(); }

    void Write(const std::string &name, const std::string &text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a compiler run can open the file. Binary mode keeps the bytes as given.
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    // A file that is missing or cannot be opened gives an empty string, not a failure. Comparisons
    // therefore need non-empty expected content to notice that a file has gone.
    std::string Read(const std::string &name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs rescomp with the arguments; its standard output goes to out.txt, errors to err.txt.
    int Run(const std::vector<std::string> &args) {
        // The program's own path goes first, as argv[0]. The arguments reach the child without a
        // shell, so spaces or quotes in a path need no escaping.
        std::vector<std::string> all = {rescomp};
        all.insert(all.end(), args.begin(), args.end());
        // These pointers lead into the strings of `all`, so that vector must not grow or change
        // between here and the spawn.
        std::vector<char *> argv;
        for (std::string &a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptors 1 and 2 are opened in the child only, so the test's own output is untouched.
        // O_TRUNC empties both files at each run: whoever needs out.txt must read it before
        // calling Run again.
        posix_spawn_file_actions_addopen(&actions, 1, Path("out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, Path("err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid;
        const int spawned =
            posix_spawn(&pid, rescomp.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // When nothing could be started there is no child to wait for, and `errors` still holds
        // the text of the run before.
        if (spawned != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        // Read only after waitpid, when the child has ended and its error text is complete.
        errors = Read("err.txt");
        // A child ended by a signal gives -1, which cannot be mistaken for the codes the tests
        // expect: 0 for success, 1 for a refused input, 2 for wrong usage.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Returns the compiler's exit code. The source goes to src.res each time, replacing the last
    // one, which is why expected messages with a position begin with that name.
    int Compile(const std::string &source, const std::string &output = "out.dat") {
        Write("src.res", source);
        return Run({"-o", Path(output), Path("src.res")});
    }

    fs::path dir;
    std::string errors;
};

// A raw string, so the backslashes in "\xDB\n" reach the compiler as typed and it has to decode
// them itself. The require lines at the end must hold for the compile to succeed; the first names
// a control nested in a group, by number and name together.
const char fixture[] = R"(# a small fixture
window DIALOG UIW_WINDOW region=1,2,40,10 advanced=0x0004 text="Größe" {
    UIW_BORDER
    UIW_GROUP 20 SIDES text="Seiten" {
        UIW_BUTTON 21 SIDE_A region=0,0,3,0 text="A" value=10001   # nested control
    }
    UIW_STRING 10 FIELD_NAME unit=pixels region=-1,0,8,1 maxLength=40
}
message 4 DELETE args="text" title="T" {
    text "Datei %s?"
    text "x"
    button 11002 "Ja" width=8
    button 11003 "Nein" width=6 bitmap="no"
}
language MESSAGES {
    47 "Ebene %d" args="int"
    48 "\xDB\n"
}
bitmap mark width=3 height=2 {
    0F.
    A1b
}
logo back width=3 height=1 {
    1F2
}
require window DIALOG 21 SIDE_A
require window DIALOG FIELD_NAME
require message 4 args="text"
require text MESSAGES 47 args="int"
)";

TEST_F(RescompTest, CompilesTheFixture) {
    ASSERT_EQ(Compile(fixture), 0) << errors;
    ZIL_STORAGE storage(Path("out.dat").c_str());
    ASSERT_EQ(storage.storageError, ZIL_STORAGE_OK) << storage.ErrorText();
    // One entry each for the window, the message, the language, the bitmap and the logo. The
    // require lines are checks and add no entry.
    ASSERT_EQ(storage.Entries().size(), 5u);

    const ZIL_STORAGE_ENTRY *window = storage.Find(ZIL_DIRECTORY_WINDOW, "DIALOG", 1007);
    ASSERT_NE(window, nullptr);
    ZIL_STORAGE_OBJECT object(storage, *window);
    ZIL_STORED_OBJECT record;
    ASSERT_TRUE(record.LoadTree(object));
    // Nothing may be left over after the whole tree is read; spare bytes would mean that writer
    // and reader disagree about the record's layout.
    EXPECT_EQ(object.Remaining(), 0u);
    EXPECT_EQ(record.name, "DIALOG");
    // The final e is written as \x65 because a plain e is a hex digit and would be taken into the
    // \xDF escape.
    EXPECT_EQ(record.text, "Gr\xF6\xDF\x65") << "UTF-8 in the source, Latin-1 in the file";
    EXPECT_EQ(record.advancedFlags, 0x0004);
    // The border, the group and the string field, in source order. The button is not counted here,
    // since it belongs to the group.
    ASSERT_EQ(record.children.size(), 3u);
    EXPECT_EQ(record.children[0].objectClass, 1);
    const ZIL_STORED_OBJECT &group = record.children[1];
    EXPECT_EQ(group.objectClass, 23);
    EXPECT_EQ(group.number, 20);
    ASSERT_EQ(group.children.size(), 1u);
    EXPECT_EQ(group.children[0].name, "SIDE_A");
    EXPECT_STREQ(group.children[0].Property("value"), "10001");
    const ZIL_STORED_OBJECT &field = record.children[2];
    EXPECT_EQ(field.regionUnit, 1);
    EXPECT_EQ(field.left, -1);
    EXPECT_EQ(field.right, 8);

    // FindNumber is given no directory, unlike the Find calls, so the current one must be changed
    // first.
    storage.ChDir(ZIL_DIRECTORY_ERROR);
    const ZIL_STORAGE_ENTRY *message = storage.FindNumber(4);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->name, "DELETE");
    // Numbers are 16-bit with the low byte first, and strings carry their length in front instead
    // of a closing null. The two text lines are joined by a newline: 9 + 1 + 1 gives the length
    // 11. The 14 cells are the button widths 8 + 6, and 0xFA, 0x2A reads as 0x2AFA, which is
    // 11002. The first button has no bitmap, so it stores an empty name as length 0.
    const std::vector<uint8_t> expected = {
        11,   0,    'D', 'a', 't', 'e', 'i', ' ', '%', 's', '?', '\n', 'x', // format
        0,    0,                                                            // no icon
        2,    0,    14,  0,                                                 // two buttons, 14 cells
        1,    0,    'T',                                                    // title
        0xFA, 0x2A, 2,   0,   'J', 'a', 0,   0,   8,   0,                   // 11002 "Ja", width 8
        0xFB, 0x2A, 4,   0,   'N', 'e', 'i', 'n', 2,   0,   'n', 'o',  6,
        0,               // 11003 "Nein", "no", 6
        1,    0,    's', // takes one text
    };
    const uint8_t *bytes = storage.Data(*message);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + message->length), expected);

    ZIL_LANGUAGE texts("MESSAGES", &storage);
    EXPECT_STREQ(texts.GetMessage(47), "Ebene %d");
    EXPECT_STREQ(texts.GetMessage(48), "\xDB\n") << "a byte escape stays that byte";

    const ZIL_STORAGE_ENTRY *bitmap = storage.Find(ZIL_DIRECTORY_BITMAP, "mark", ZIL_CLASS_IMAGE);
    ASSERT_NE(bitmap, nullptr);
    // Width 3 and height 2 as words, then one byte per pixel, row by row. "0F." becomes 0, 15,
    // 255, so the dot is stored as 255, and "A1b" becomes 10, 1, 11, so digits may be in either
    // case.
    const std::vector<uint8_t> pixels = {3, 0, 2, 0, 0, 15, 255, 10, 1, 11};
    bytes = storage.Data(*bitmap);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + bitmap->length), pixels);

    // A logo: a skipped word, the image header, and the pixel bytes padded to size / 2 + 1 words.
    const ZIL_STORAGE_ENTRY *logo = storage.Find(ZIL_DIRECTORY_LOGO, "back", ZIL_CLASS_IMAGE);
    ASSERT_NE(logo, nullptr);
    // Three pixels take 2 bytes, and 2 / 2 + 1 gives 2 words, so 4 bytes follow the skipped word
    // and the header.
    ASSERT_EQ(logo->length, 2u + GFX_IMAGE_HEADER_SIZE + 4u);
    bytes = storage.Data(*logo);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 0);
    GfxImage image;
    ASSERT_EQ(GfxDecodeImageHeader(bytes + 2, image), GFX_IMAGE_OK);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(GfxImageHeaderDataSize(bytes + 2), 2u);
    // Two pixels share a byte, the left one in the high half: 1 and F make 0x1F. The 2 has no
    // partner, so its low half is 0, and two zero bytes of padding follow.
    const std::vector<uint8_t> packed = {0x1F, 0x20, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes + 2 + GFX_IMAGE_HEADER_SIZE, bytes + logo->length),
              packed);
}

TEST_F(RescompTest, RefusesFaultySourcesAndKeepsTheOldOutput) {
    struct Case {
        const char *what;
        const char *source;
        // A part of the expected error text, searched for anywhere in what the run printed.
        const char *error;
    };
    // Regions include both end coordinates, so 0 to 79 in pixels is 80 wide; without unit=pixels,
    // 0 to 14 is 15 cells, reported as 120 pixels. Hot keys are compared without regard to case:
    // "&Ja" clashes with "&jetzt". A missing required control is reported at the window's line,
    // hence src.res:1, while a heading that is too wide is reported at the line of its text.
    const Case cases[] = {
        {"required number missing",
         "window W UIW_WINDOW {\n UIW_STRING 10 A\n}\n"
         "require window W 11\n",
         "src.res:1: error: window W lacks control 11, which"},
        {"required name missing",
         "window W UIW_WINDOW {\n UIW_STRING 10 A\n}\n"
         "require window W B\n",
         "lacks control B"},
        {"number and name on two controls",
         "window W UIW_WINDOW {\n UIW_STRING 10 A\n UIW_STRING 11 B\n}\n"
         "require window W 10 B\n",
         "lacks control 10 B"},
        {"required window missing", "require window X 1\n", "window X is required"},
        {"format takes other arguments", "message 5 args=\"int\" {\n text \"%s\"\n}\n",
         "declares args int but its format takes text"},
        {"conversions not declared", "message 5 {\n text \"%d of %ld\"\n}\n",
         "has conversions (int long); declare them"},
        {"forbidden conversion", "message 5 args=\"int\" {\n text \"%n\"\n}\n",
         "%n is not allowed"},
        {"unknown argument type", "message 5 args=\"float\" {\n text \"%f\"\n}\n",
         "unknown argument type 'float'"},
        {"caller passes other arguments",
         "message 4 args=\"text\" {\n text \"%s\"\n}\nrequire message 4 args=\"int\"\n",
         "message 4 takes text, the program passes int"},
        {"required text missing",
         "language MESSAGES {\n 1 \"a\"\n}\n"
         "require text MESSAGES 2 args=none\n",
         "text MESSAGES 2 is required"},
        {"unknown class", "window W UIW_FOO {\n}\n", "unknown class 'UIW_FOO'"},
        {"class number without a row", "window W UIW_WINDOW {\n 3503 1\n}\n",
         "class number 3503 is not a loadable class"},
        {"button code out of range", "message 5 {\n button 10000 \"OK\" width=4\n}\n",
         "from 11000 to 11007"},
        {"button without width", "message 5 {\n button 11000 \"OK\"\n}\n", "needs width="},
        {"message number 0", "message 0 {\n}\n", "from 1 to 32767"},
        {"character beyond Latin-1", "language MESSAGES {\n 1 \"5 \xE2\x82\xAC\"\n}\n",
         "beyond Latin-1"},
        {"bitmap row too short", "bitmap b width=4 height=1 {\n 012\n}\n",
         "the row has 3 pixels, the bitmap is 4 wide"},
        {"bitmap rows missing", "bitmap b width=1 height=2 {\n 0\n}\n", "has 1 rows"},
        {"bad pixel", "bitmap b width=1 height=1 {\n G\n}\n", "pixel 'G'"},
        {"transparent pixel in a logo", "logo b width=1 height=1 {\n .\n}\n", "pixel '.'"},
        {"window twice", "window W UIW_WINDOW {\n}\nwindow W UIW_WINDOW {\n}\n", "used twice"},
        {"message number twice", "message 5 A {\n}\nmessage 5 B {\n}\n", "number 5 is used twice"},
        {"control name twice", "window W UIW_WINDOW {\n UIW_GROUP 1 A {\n  UIW_BUTTON 2 A\n }\n}\n",
         "holds two controls named A"},
        {"hot key twice in a menu",
         "window W UIW_WINDOW {\n UIW_PULL_DOWN_BAR 905 BAR text=\"&Maschine\" {\n"
         "  UIW_POP_UP_MENU {\n   UIW_POP_UP_ITEM 682 text=\"Nullpunkt &setzen\"\n"
         "   UIW_POP_UP_ITEM 692 text=\"&Schneiden\"\n  }\n }\n}\n",
         "window W: menu \"&Maschine\" (905 BAR) gives hot key S to \"Nullpunkt &setzen\" (682) "
         "and to \"&Schneiden\" (692)"},
        {"hot key twice in a window, inside a group too",
         "window W UIW_WINDOW {\n UIW_BUTTON 1 text=\"&Ja\"\n UIW_GROUP 2 G {\n"
         "  UIW_BUTTON 3 text=\"&jetzt\"\n }\n}\n",
         "window W: the window gives hot key J to \"&Ja\" (1) and to \"&jetzt\" (3)"},
        {"hot key twice in a message box",
         "message 5 {\n button 11002 \"&Nein\" width=6\n button 11003 \"&Nochmal\" width=8\n}\n",
         "message 5 gives hot key N to \"&Nein\" and to \"&Nochmal\""},
        {"label wider than its control",
         "window W UIW_WINDOW {\n UIW_PROMPT region=0,0,79,19 unit=pixels "
         "text=\"Verfahrweg:\"\n}\n",
         "window W: the text \"Verfahrweg:\" of UIW_PROMPT needs 99 pixels in font 0, the control "
         "has 80"},
        {"check box text beside its mark",
         "window W UIW_WINDOW {\n UIW_GROUP 1 G {\n  UIW_BUTTON 5 BOX region=0,0,14,0 "
         "text=\"Raster zeigen\" classFlags=0x0004\n }\n}\n",
         "window W: the text \"Raster zeigen\" of UIW_BUTTON 5 BOX needs 136 pixels in font 0, the "
         "control has 120"},
        {"push button text between its bevels",
         "window W UIW_WINDOW {\n UIW_BUTTON 622 SAVE region=0,0,79,19 unit=pixels "
         "text=\"Speichern\"\n}\n",
         "UIW_BUTTON 622 SAVE needs 85 pixels in font 0, the control has 80"},
        {"menu title reaching into the next",
         "window W UIW_WINDOW {\n UIW_PULL_DOWN_BAR 1 region=0,0,55,19 unit=pixels "
         "text=\"&Bearbeiten\"\n UIW_PULL_DOWN_BAR 2 region=56,0,99,19 unit=pixels "
         "text=\"&Ansicht\"\n}\n",
         "\"&Bearbeiten\" of UIW_PULL_DOWN_BAR 1 needs 94 pixels in font 2, the control has 56"},
        {"material table heading wider than its column",
         "language MESSAGES {\n 57 \"Wartezeit der Heizung\"\n}\n",
         "src.res:2: error: window MATDBF_WINDOW: the heading \"Wartezeit der Heizung\" "
         "of column 5 needs 168 pixels in font 4, the column has 100"},
        {"layer list heading's second line wider than the column its width text gives",
         "language MESSAGES {\n 120 \"Ebene;Schnitt\"\n 121 \";Grad / Sekunde\"\n"
         " 122 \"60;50\"\n}\n",
         "src.res:3: error: window EBENEN_WINDOW: the heading \"Grad / Sekunde\" of column 2 "
         "needs 84 pixels in font 5, the column has 50"},
        {"block never closed", "window W UIW_WINDOW {\n UIW_BORDER\n", "never closed"},
        {"stray brace", "}\n", "without an open block"},
        {"string not closed", "language MESSAGES {\n 1 \"abc\n}\n", "not closed"},
        {"kit text with other arguments", "language UI_KIT {\n 20 \"Bereich\"\n}\n",
         "kit text 20 must take text, not none"},
        {"kit text the kit lacks", "language UI_KIT {\n 999 \"x\"\n}\n", "the kit has no text 999"},
        {"text twice", "language MESSAGES {\n 1 \"a\"\n 1 \"b\"\n}\n", "given twice"},
        {"unknown statement", "dialog W {\n}\n", "unknown statement 'dialog'"},
        {"region of three numbers", "window W UIW_WINDOW region=1,2,3 {\n}\n",
         "region needs four numbers"},
        {"name too long", "window W1234567890123456789012345678901 UIW_WINDOW {\n}\n",
         "1 to 31 characters"},
    };
    for (const Case &c : cases) {
        // Put back for each case, so that one case that overwrites the file cannot affect the
        // next. The content is not empty, so a deleted output fails the comparison too.
        Write("out.dat", "old");
        EXPECT_EQ(Compile(c.source), 1) << c.what;
        EXPECT_NE(errors.find(c.error), std::string::npos)
            << c.what << ": expected \"" << c.error << "\" in:\n"
            << errors;
        EXPECT_EQ(Read("out.dat"), "old") << c.what << ": the old output must stay";
        EXPECT_FALSE(fs::exists(Path("out.dat.tmp"))) << c.what;
    }
}

// "Grad / Sekunde" needs 84 pixels, as the refused case above shows. It fits the second column's
// 100 and the third's 90, which comes from the width text.
TEST_F(RescompTest, ColumnHeadingsThatFitTheirColumnsPass) {
    // The second width is no number, so the list keeps its built-in column of 100 pixels.
    EXPECT_EQ(Compile("language MESSAGES {\n 53 \"Name\"\n 57 \"Wartezeit\"\n 68 \"s\"\n"
                      " 120 \"Ebene;Schnitt;Start\"\n 121 \";Grad / Sekunde;Grad / Sekunde\"\n"
                      " 122 \"60;x;90\"\n}\n"),
              0)
        << errors;
}

// S is used three times here without a clash: in the Datei menu, in the Maschine menu and on a
// button of the window itself, each checked as a group of its own. In "S && &W" the doubled
// ampersand is plain text and the hot key is W.
TEST_F(RescompTest, AHotKeyMayReturnInAnotherMenuAndADoubledAmpersandIsNone) {
    EXPECT_EQ(Compile("window W UIW_WINDOW {\n"
                      " UIW_PULL_DOWN_BAR 1 text=\"&Datei\" {\n"
                      "  UIW_POP_UP_MENU {\n   UIW_POP_UP_ITEM 2 text=\"&Speichern\"\n"
                      "   UIW_POP_UP_ITEM 3 text=\"S && &W\"\n  }\n }\n"
                      " UIW_PULL_DOWN_BAR 4 text=\"&Maschine\" {\n"
                      "  UIW_POP_UP_MENU {\n   UIW_POP_UP_ITEM 5 text=\"&Schneiden\"\n  }\n }\n"
                      " UIW_BUTTON 6 region=0,0,9,0 text=\"&Stopp\"\n}\n"),
              0)
        << errors;
}

TEST_F(RescompTest, DumpCompilesBackToTheSameBytes) {
    ASSERT_EQ(Compile(fixture, "first.dat"), 0) << errors;
    ASSERT_EQ(Run({"--dump", Path("first.dat")}), 0) << errors;
    // Taken before the next run, which empties out.txt.
    const std::string dumped = Read("out.txt");
    EXPECT_NE(dumped.find("window DIALOG UIW_WINDOW"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("text=\"Größe\""), std::string::npos) << "dumped as UTF-8\n" << dumped;
    Write("dump.res", dumped);
    ASSERT_EQ(Run({"-o", Path("second.dat"), Path("dump.res")}), 0) << errors << dumped;
    // Source and output have different file names in the two compiles, so equal bytes also show
    // that neither name gets into the file.
    EXPECT_EQ(Read("first.dat"), Read("second.dat"));
}

TEST_F(RescompTest, DumpRefusesWhatIsNoResourceFile) {
    Write("bad.dat", "not a resource file at all, but long enough for a header");
    EXPECT_EQ(Run({"--dump", Path("bad.dat")}), 1);
    EXPECT_NE(errors.find("not a resource file"), std::string::npos) << errors;
    // A missing file name is a usage error with code 2, kept apart from the 1 for a file that was
    // read and refused.
    EXPECT_EQ(Run({"--dump"}), 2) << "usage";
}

// The resource file the build made from resources/.
TEST_F(RescompTest, BuiltResourceFileOpensAndRoundTrips) {
    const std::string built = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
    // The name buffer holds 80 bytes, so the path may have at most 79 characters plus the closing
    // null. With a longer build path this check is left out and the rest of the test still runs.
    if (built.size() < 80) {
        char fileName[80] = "";
        uint16_t language = 0;
        EXPECT_EQ(CheckResourceFile(built.c_str(), fileName, &language), 1);
        // The two letters are packed with the first in the high byte: 'D' is 0x44 and 'E' is 0x45,
        // giving 0x4445.
        EXPECT_EQ(language, 'D' << 8 | 'E');
    }
    ZIL_STORAGE storage(built.c_str());
    ASSERT_EQ(storage.storageError, ZIL_STORAGE_OK) << storage.ErrorText();
    ZIL_LANGUAGE messages("MESSAGES", &storage);
    EXPECT_FALSE(messages.languageError);
    ZIL_LANGUAGE kit(ZIL_KIT_TEXTS, &storage);
    EXPECT_FALSE(kit.languageError);
    // Comparing counts is enough, because the compiler refuses kit text numbers that the kit lacks
    // and texts given twice; with neither possible, an equal count leaves no text out.
    EXPECT_EQ(kit.Count(), static_cast<int>(ZIL_LANGUAGE::KitDefaults().size()))
        << "the German kit texts cover every built-in one";

    ASSERT_EQ(Run({"--dump", built}), 0) << errors;
    Write("dump.res", Read("out.txt"));
    ASSERT_EQ(Run({"-o", Path("again.dat"), Path("dump.res")}), 0) << errors;
    std::ifstream in(built, std::ios::binary);
    std::stringstream original;
    original << in.rdbuf();
    // A byte comparison also covers the order of the entries and anything the readers above do not
    // look at, so the dump must carry all that the compiler needs to rebuild the file.
    EXPECT_EQ(Read("again.dat"), original.str());
}

} // namespace
