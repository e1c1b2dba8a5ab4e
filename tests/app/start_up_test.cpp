// Start-up: the two passes over the command line with the choice of the resource file, the
// order of the exit handlers, and whole runs of the program on the headless screen.
#include "app/start_up.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "platform/gfx/font.h"
#include "platform/kit/display.h"
#include "support/virtual_display.h"

namespace {

const std::string kResourceFile = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
const std::string kProgram = std::string(J8_BINARY_DIR) + "/j8cut";

uint16_t Code(const char *two) {
    return uint16_t(two[0] << 8 | two[1]);
}

struct Arguments {
    explicit Arguments(const std::vector<std::string> &args) : text(args) {
        text.insert(text.begin(), "j8cut");
        for (std::string &s : text)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
    int Count() const { return int(text.size()); }
    char **Vector() { return pointers.data(); }
    std::vector<std::string> text;
    std::vector<char *> pointers;
};

void LimitOpenFiles(rlim_t n) {
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = n;
    setrlimit(RLIMIT_NOFILE, &limit);
}

void TraceToStderr(const char *name) {
    std::fprintf(stderr, "%s\n", name);
}

} // namespace

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStartUpValues();
        std::filesystem::copy_file(kResourceFile, "RES_DE.DAT");
    }
    WorkingDirectory dir;
};

TEST_F(StartUpTest, ArgumentVectorsGiveLanguageResourceFileDisplayModeFlagsAndStatus) {
    std::filesystem::copy_file(kResourceFile, "RES_EN.DAT");
    std::filesystem::create_directory("sub");
    std::filesystem::copy_file(kResourceFile, "sub/OTHER.DAT");
    WriteText("RES_XX.DAT", "not a resource file");
    struct Case {
        std::vector<std::string> args;
        int country;
        const char *resource;
        const char *language; // null: 0
        int16_t display;
        int16_t guards, helpEdit;
        int status;
    };
    const Case cases[] = {
        {{}, 49, "RES_DE.DAT", "DE", 4, 1, 0, 0},
        {{}, 1, "RES_DE.DAT", "DE", 4, 1, 0, 0}, // the first file of the directory
        {{"-len"}, 49, "RES_EN.DAT", "EN", 4, 1, 0, 0},
        {{"/LEN"}, 49, "RES_EN.DAT", "EN", 4, 1, 0, 0},
        {{"-lfr"}, 49, "RES_DE.DAT", "DE", 4, 1, 0, 0}, // no such file: the directory's first
        {{"-lxx"}, 49, "RES_XX.DAT", "XX", 4, 1, 0, 0}, // exists: start-up refuses it later
        {{"-l1"}, 49, "RES_DE.DAT", "DE", 4, 1, 0, 0},
        {{"-rsub/OTHER.DAT"}, 49, "sub/OTHER.DAT", nullptr, 4, 1, 0, 0},
        {{"-rnothere.dat"}, 49, "RES_DE.DAT", "DE", 4, 1, 0, 0},
        {{"-h1"}, 49, "RES_DE.DAT", "DE", 0x102, 1, 0, 0},
        {{"-H2", "-v"}, 49, "RES_DE.DAT", "DE", 0x4104, 1, 0, 0},
        {{"-he"}, 49, "RES_DE.DAT", "DE", 4, 1, 1, 0},
        {{"-h"}, 49, "RES_DE.DAT", "DE", 4, 1, 0, 0},
        {{"-h3"}, 49, "RES_DE.DAT", "DE", 4, 1, 0, 0},
        {{"-f", "/F"}, 49, "RES_DE.DAT", "DE", 4, 0, 0, 0},
        {{"-x"}, 49, "RES_DE.DAT", "DE", 4, 1, 0, 1},
        {{"-f", "datei.tkx"}, 49, "RES_DE.DAT", "DE", 4, 0, 0, 1},
        {{"-v", "-"}, 49, "RES_DE.DAT", "DE", 0x4004, 1, 0, 1},
    };
    for (const Case &c : cases) {
        ResetStartUpValues();
        Arguments a(c.args);
        CommandLineFirstPass(a.Count(), a.Vector());
        ChooseResourceFile(resourceFileName[0] ? 0 : c.country);
        int status = CommandLineSecondPass(a.Count(), a.Vector()) ? 0 : 1;
        std::string name;
        for (const std::string &s : c.args)
            name += s + " ";
        SCOPED_TRACE("arguments: " + name);
        EXPECT_STREQ(resourceFileName, c.resource);
        EXPECT_EQ(languageCode, c.language ? Code(c.language) : 0);
        EXPECT_EQ(displayMode, c.display);
        EXPECT_EQ(guardsEnabled, c.guards);
        EXPECT_EQ(helpEditMode, c.helpEdit);
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(StartUpTest, SwapFileSizes) {
    struct Case {
        int64_t freeDisk;
        int32_t size;
    };
    const Case cases[] = {{1000000, 0}, {2097152, 0},       {2097153, 0},
                          {4194303, 0}, {4194304, 2097152}, {100000000, 2097152}};
    for (const Case &c : cases)
        EXPECT_EQ(SwapFileSizeFor(c.freeDisk), c.size) << c.freeDisk;
}

// Whole runs in a child process: the exit handlers run in reverse order of registration, and
// only those registered before the way out.
TEST_F(StartUpTest, ExitHandlersRunInReverseOrderOnEveryWayOut) {
    setenv("J8CUT_SCREEN", "headless", 1);
    setenv("J8CUT_SCRIPT", "script.txt", 1);
    setenv("J8CUT_MACHINE", "sim", 1);
    const char *all = "^AtExitGui\nAtExitLists\nAtExitMachine\nAtExitStorage\nAtExitSwap\n$";
    struct Case {
        const char *name;
        std::vector<std::string> args;
        const char *script;
        bool settingsFile;
        int status;
        const char *trace;
    };
    // The first case starts without the machine settings file: a key answers the question on
    // the screen, and the file is written at the end; the other cases find it.
    std::filesystem::remove("D8IVU.POS");
    const Case cases[] = {
        {"exit command", {}, "wait 50\nkey 0x1C0D\nwait 50\nkey 0x6B00\n", true, 0, all},
        {"refused settings file", {}, "wait 50\nkey 0x011B\n", false, 1, all},
        {"usage", {"-q"}, "", true, 1, "^AtExitLists\nAtExitMachine\nAtExitStorage\nAtExitSwap\n$"},
        {"names dropped", {"-rnothere.dat", "-lfr"}, "wait 50\nkey 0x6B00\n", true, 0, all},
    };
    for (const Case &c : cases) {
        WriteText("script.txt", c.script);
        std::filesystem::remove("D8IVU.CFG");
        if (c.settingsFile) WriteText("D8IVU.CFG", "[GENERAL]\r\n");
        Arguments a(c.args);
        EXPECT_EXIT(
            {
                exitHandlerTraceForTest = TraceToStderr;
                std::exit(J8CutMain(a.Count(), a.Vector()));
            },
            ::testing::ExitedWithCode(c.status), c.trace)
            << c.name;
        // The machine object went on every way out: its destructor writes its settings.
        EXPECT_TRUE(std::filesystem::exists("D8IVU.POS")) << c.name;
    }
    std::filesystem::remove("RES_DE.DAT");
    Arguments none({});
    EXPECT_EXIT(
        {
            exitHandlerTraceForTest = TraceToStderr;
            std::exit(J8CutMain(none.Count(), none.Vector()) == -1 ? 9 : 0);
        },
        ::testing::ExitedWithCode(9), "^AtExitStorage\nAtExitSwap\n$");
}

// The handle test needs 21 files open at once; option f leaves it out.
TEST_F(StartUpTest, TooFewFileHandlesEndStartUpUnlessOptionF) {
    WriteText("D8IVU.CFG", "[GENERAL]\r\n");
    WriteText("exit.txt", "wait 50\nkey 0x1C0D\nwait 50\nkey 0x6B00\n");
    setenv("J8CUT_SCREEN", "headless", 1);
    setenv("J8CUT_SCRIPT", "exit.txt", 1);
    for (bool optionF : {false, true}) {
        Arguments a(optionF ? std::vector<std::string>{"-f"} : std::vector<std::string>{});
        EXPECT_EXIT(
            {
                LimitOpenFiles(16);
                std::exit(J8CutMain(a.Count(), a.Vector()) == -1 ? 9 : 0);
            },
            ::testing::ExitedWithCode(optionF ? 0 : 9), "")
            << optionF;
    }
}

// The program itself, as scripts/run starts it: headless, ending on the exit command.
TEST_F(StartUpTest, TheProgramRunsHeadlessAndEndsCleanlyOnTheExitCommand) {
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "the program is not built";
    WriteText("exit.txt", "wait 100\nsnapshot shown.png\nkey 0x6B00\n");
    std::string env = "J8CUT_SCREEN=headless J8CUT_SCRIPT=exit.txt J8CUT_MACHINE=sim ";
    std::string run = env + kProgram + " </dev/null >out.txt 2>&1";

    // The first start asks message 108: Esc ends the program with exit code 1 and makes no
    // file; Enter takes OK, a key goes on with the machine's defaults, and the defaults are
    // written at the end.
    WriteText("exit.txt", "wait 100\nkey 0x011B\n");
    int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << ReadText("out.txt");
    EXPECT_FALSE(std::filesystem::exists("D8IVU.CFG"));
    WriteText("exit.txt", "wait 100\nkey 0x1C0D\nwait 100\nkey 0x1C0D\nwait 100\nkey 0x6B00\n");
    status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText("out.txt");
    EXPECT_NE(ReadText("D8IVU.CFG").find("FANG                 = 4"), std::string::npos);

    WriteText("exit.txt", "wait 100\nsnapshot shown.png\nkey 0x6B00\n");
    WriteText("D8IVU.CFG", "[GENERAL]\r\nFANG = 7\r\n");
    status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText("out.txt");
    EXPECT_TRUE(std::filesystem::exists("shown.png"));
    EXPECT_TRUE(std::filesystem::exists("D8IVU.POS")); // written by the machine object at exit
    std::string settings = ReadText("D8IVU.CFG");
    EXPECT_NE(settings.find("FANG                 = 7"), std::string::npos) << settings;

    // A second run changes nothing.
    ino_t inode = Inode("D8IVU.CFG");
    status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText("out.txt");
    EXPECT_EQ(ReadText("D8IVU.CFG"), settings);
    EXPECT_EQ(Inode("D8IVU.CFG"), inode);
}

// A resource file that is there but damaged (random bytes, or empty) is named as damaged, under
// either language setting, and nothing is written.
TEST_F(StartUpTest, ADamagedResourceFileIsNamed) {
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "the program is not built";
    for (const std::string &bytes :
         {std::string("\x13\x8a\xfe\x00random bytes", 16), std::string()}) {
        for (const char *lang : {"C", "de_DE"}) {
            WriteText("RES_DE.DAT", bytes);
            std::string run = std::string("LC_ALL= LC_MESSAGES= LANG=") + lang +
                              " J8CUT_SCREEN=headless J8CUT_MACHINE=sim " + kProgram +
                              " </dev/null >out.txt 2>&1";
            int status = std::system(run.c_str());
            ASSERT_TRUE(WIFEXITED(status));
            std::string out = ReadText("out.txt");
            EXPECT_NE(out.find("Resourcedatei RES_DE.DAT ist beschädigt"), std::string::npos)
                << lang << ": " << out;
            EXPECT_EQ(ReadText("RES_DE.DAT"), bytes);
            EXPECT_FALSE(std::filesystem::exists("D8IVU.POS"));
        }
    }
}

// The same in a window on a virtual X display: closing the window (SDL turns the TERM signal
// into a close request) is the exit command. The shell waits for the window to exist, because a
// signal before that would end the program before its screen is there, and asks again until the
// program ends, because a request before the main window exists finds no window to take it.
TEST_F(StartUpTest, TheProgramRunsInAWindowUnderXvfbAndEndsOnClosingIt) {
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "the program is not built";
#ifndef J8_HAVE_SDL
    GTEST_SKIP() << "this build has no window backend";
#endif
    if (std::system("command -v xwininfo >/dev/null") != 0) GTEST_SKIP() << "no xwininfo";
    // A server of the test's own, and the X driver by name: a display that cannot be reached
    // must fail here, not send the window to another video driver where no one sees it.
    VirtualDisplay display(true);
    if (!display.Started()) GTEST_SKIP() << "no Xvfb";
    WriteText("D8IVU.CFG", "[GENERAL]\r\n");
    // Option f leaves the fault handlers out, so the TERM signal stays SDL's close request
    // instead of the fatal end that the handlers make of it. The signal goes once: the window
    // system's handlers are gone while the program shuts down, so a second one would kill it
    // before it saved its settings.
    WriteText("window.sh", "SDL_VIDEODRIVER=x11 J8CUT_SCREEN=sdl J8CUT_MACHINE=sim " + kProgram +
                               " -f </dev/null >out.txt 2>&1 &\n"
                               "pid=$!\n"
                               "n=0\n"
                               "until xwininfo -root -tree | grep -q '\"j8cut\"'; do\n"
                               "    kill -0 $pid 2>/dev/null || exit 92\n"
                               "    n=$((n + 1))\n"
                               "    if [ $n -gt 1200 ]; then kill -KILL $pid; exit 90; fi\n"
                               "    sleep 0.05\n"
                               "done\n"
                               "kill -TERM $pid\n"
                               "while kill -0 $pid 2>/dev/null; do\n"
                               "    n=$((n + 1))\n"
                               "    if [ $n -gt 600 ]; then kill -KILL $pid; exit 91; fi\n"
                               "    sleep 0.05\n"
                               "done\n"
                               "wait $pid\n");
    int status = std::system("sh window.sh");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText("out.txt");
    // The close request may reach the program at its first poll, before the main window, or
    // in the main loop; either way it ends cleanly with the machine switched off and saved.
    EXPECT_TRUE(std::filesystem::exists("D8IVU.POS")) << ReadText("out.txt");
}
