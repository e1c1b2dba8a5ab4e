// The help file built from its page source by rescomp --help-file: pages the program reads, the
// faults of a source (and the old file left alone), and the program's own help file, which has
// a page for every help context the windows name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "ui/help_file.h"
#include "ui/status_help_file.h"

namespace {

namespace fs = std::filesystem;

const std::string rescomp = std::string(J8_BINARY_DIR) + "/rescomp";

std::string ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class HelpFileCompileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("j8help" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(fs::exists(rescomp)) << rescomp << " is not built";
    }
    void TearDown() override {
        HelpCloseFile();
        fs::remove_all(dir);
    }
    // Compiles the page source; with a resource source, the names the pages quote are checked
    // against it and the status-help file SHELP.DAT is written as well.
    int Compile(const std::string &source, const std::string &resources = "") {
        std::ofstream((dir / "pages.txt").string(), std::ios::binary) << source;
        std::string command = rescomp + " --help-file -o " + (dir / "HELP.DAT").string();
        if (!resources.empty()) {
            std::ofstream((dir / "menu.res").string(), std::ios::binary) << resources;
            command += " -s " + (dir / "SHELP.DAT").string();
        }
        command += " " + (dir / "pages.txt").string();
        if (!resources.empty()) command += " " + (dir / "menu.res").string();
        command += " 2>" + (dir / "err.txt").string();
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The text of the topic's one element, and its title.
    HelpReadResult Page(int topic, std::string *title, std::string *text) {
        HelpPageContent page;
        HelpReadResult result = HelpReadPage(topic, page);
        *title = page.title;
        auto *e = static_cast<hlp_element *>(page.elements.First());
        *text = e ? e->text : "";
        page.Clear();
        return result;
    }
    fs::path dir;
};

TEST_F(HelpFileCompileTest, PagesHaveTheirTitleAndLines) {
    ASSERT_EQ(Compile("# the contents\n[100] Inhalt\n\nErste Zeile\nZweite f\xC3\xBC"
                      "r dich\n\n[612] Export\nNur eine\n"),
              0)
        << ReadFile(dir / "err.txt");
    ASSERT_EQ(HelpOpenFile((dir / "HELP.DAT").string()), HELP_OPEN_OK);
    std::string title, text;
    ASSERT_EQ(Page(100, &title, &text), HELP_READ_OK);
    EXPECT_EQ(title, "Inhalt");
    EXPECT_EQ(text, "Erste Zeile\nZweite f\xFCr dich"); // Latin-1, blank lines at the ends gone
    ASSERT_EQ(Page(612, &title, &text), HELP_READ_OK);
    EXPECT_EQ(title, "Export");
    EXPECT_EQ(text, "Nur eine");
    EXPECT_EQ(Page(30, &title, &text), HELP_READ_NO_PAGE);
    EXPECT_FALSE(fs::exists(dir / "HELP.DAT.new"));
}

TEST_F(HelpFileCompileTest, RefusesFaultySourcesAndKeepsTheOldFile) {
    ASSERT_EQ(Compile("[100] Inhalt\nText\n"), 0);
    const std::string old = ReadFile(dir / "HELP.DAT");
    struct Case {
        const char *what;
        std::string source;
        const char *error;
    };
    const Case cases[] = {
        {"text before the first page", "Text\n[100] Inhalt\nText\n", "text before the first page"},
        {"a topic twice", "[100] A\nx\n[100] B\ny\n", "topic 100 has a page already"},
        {"topic out of range", "[10000] A\nx\n", "begins with [TOPIC]"},
        {"no title", "[100]\nx\n", "the title is empty"},
        {"no text", "[100] A\n\n", "the page has no text"},
        {"line too long", "[100] A\n" + std::string(59, 'x') + "\n", "longer than 58 characters"},
        {"beyond Latin-1", "[100] A\n\xE2\x82\xAC\n", "beyond Latin-1"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Compile(c.source), 1) << c.what;
        EXPECT_NE(ReadFile(dir / "err.txt").find(c.error), std::string::npos)
            << c.what << ": " << ReadFile(dir / "err.txt");
        EXPECT_EQ(ReadFile(dir / "HELP.DAT"), old) << c.what;
    }
}

// The menus, items and buttons that a page quotes between » and « are those of the resources;
// the status-help file holds every page's title, the contents first as the open chapter.
TEST_F(HelpFileCompileTest, QuotedNamesAreTheResourcesControlsAndTheTopicsAreThePages) {
    const std::string menu =
        "window MAIN UIW_WINDOW region=0,0,99,99 unit=pixels text=\"M\" {\n"
        "    UIW_PULL_DOWN_BAR 900 FILE_BAR region=0,0,54,19 unit=pixels text=\"&Datei\" {\n"
        "        UIW_POP_UP_MENU {\n"
        "            UIW_POP_UP_ITEM 604 text=\"\\xD6&ffnen...\" value=10102\n"
        "        }\n"
        "    }\n"
        "    UIW_BUTTON 10001 OK region=0,20,59,43 unit=pixels text=\"OK\" value=10001\n"
        "}\n";
    const std::string pages = "[612] Export\nNur eine\n[100] Inhalt\n"
                              "\xC2\xBB"
                              "Datei\xC2\xAB mit \xC2\xBB\xC3\x96"
                              "ffnen\xC2\xAB, "
                              "dann \xC2\xBBOK\xC2\xAB\n";
    ASSERT_EQ(Compile(pages, menu), 0) << ReadFile(dir / "err.txt");
    const std::string bytes = ReadFile(dir / "SHELP.DAT");
    StatusHelpContents topics;
    std::string error;
    ASSERT_TRUE(ParseStatusHelp(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                                topics, &error))
        << error;
    ASSERT_EQ(topics.texts.size(), 2u);
    EXPECT_EQ(topics.texts[0].id, 100);
    EXPECT_EQ(topics.texts[0].text, "1%Inhalt");
    EXPECT_EQ(topics.texts[1].id, 612);
    EXPECT_EQ(topics.texts[1].text, "2Export");

    const std::string old = ReadFile(dir / "HELP.DAT");
    struct Case {
        const char *what;
        std::string line;
        const char *error;
    } cases[] = {
        {"a menu that is not there", "\xC2\xBBSchneiden\xC2\xAB", "names \"Schneiden\""},
        {"a button that is not there", "\xC2\xBBW\xC3\xA4hlen\xC2\xAB", "which no menu"},
        {"a name not closed",
         "\xC2\xBB"
         "Datei",
         "not closed"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Compile("[100] Inhalt\n" + c.line + "\n", menu), 1) << c.what;
        EXPECT_NE(ReadFile(dir / "err.txt").find(c.error), std::string::npos)
            << c.what << ": " << ReadFile(dir / "err.txt");
        EXPECT_EQ(ReadFile(dir / "HELP.DAT"), old) << c.what;
    }
}

// Every help context that a window or control of the resource sources names has its page, and
// the contents page is there.
TEST_F(HelpFileCompileTest, TheProgramsHelpFileHasAPageForEveryHelpContext) {
    const fs::path resources = fs::path(J8_TEST_DATA).parent_path().parent_path() / "resources";
    std::set<int> contexts = {100};
    const std::regex help("help=([0-9]+)");
    for (const auto &entry : fs::directory_iterator(resources)) {
        if (entry.path().extension() != ".res") continue;
        const std::string text = ReadFile(entry.path());
        for (std::sregex_iterator m(text.begin(), text.end(), help), end; m != end; ++m)
            contexts.insert(std::stoi((*m)[1]));
    }
    ASSERT_GT(contexts.size(), 20u);
    fs::copy_file(std::string(J8_BINARY_DIR) + "/HELP_DE.DAT", dir / "HELP_DE.DAT");
    ASSERT_EQ(HelpOpenFile((dir / "HELP_DE.DAT").string()), HELP_OPEN_OK);
    for (int topic : contexts) {
        std::string title, text;
        EXPECT_EQ(Page(topic, &title, &text), HELP_READ_OK) << topic;
        EXPECT_FALSE(title.empty()) << topic;
    }
}

} // namespace
