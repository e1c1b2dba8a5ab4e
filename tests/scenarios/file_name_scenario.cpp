// Saving under a typed name in the running program: "Speichern unter..." opens its file dialog
// with the proposed name marked, so the name typed replaces it; a new file keeps the
// name as typed, and a name that differs from an existing file's only in case saves into it.
#include "drawing_steps.h"
#include "scenario.h"
#include "squares_scenario.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kAltD = 0x2000; // the file menu
constexpr uint8_t kAltHeld = 0x08;

// The drawing START.TKX opened, Datei > Speichern unter..., the name typed at once and Enter,
// then the program ends.
Script SaveAsTyped(const std::string &name) {
    Script s;
    OpenDrawing(s.Wait(300), "start.tkx");
    s.Key(kAltD, kAltHeld).Wait(200).Type("u").Wait(300).Snapshot("dialog.png");
    s.Type(name).Snapshot("typed.png").Key(keys::kEnter).Wait(500).Snapshot("saved.png");
    return s.Key(keys::kAltF4).Wait(300);
}

// The names of the drawing files in the folder, sorted.
std::vector<std::string> Drawings(const std::filesystem::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.size() > 4 && (name.ends_with(".tkx") || name.ends_with(".TKX")))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST_F(Scenario, SaveAsMakesTheFileUnderTheNameAsTyped) {
    // The extension added follows the case of the name, not of the folders above it.
    struct Case {
        const char *typed, *saved;
    } cases[] = {{"Part7", "Part7.tkx"}, {"PART8", "PART8.TKX"}};
    for (const Case &c : cases) {
        squares::WriteTwoSquares(Path("START.TKX"), false);
        RunResult run = Run(SaveAsTyped(c.typed));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(Shown(c.typed, "typed.png")) << c.typed;
        EXPECT_FALSE(Shown(std::string("tkx") + c.typed, "typed.png"))
            << "the proposed name was replaced, not added to";
        EXPECT_EQ(Drawings(folder), (std::vector<std::string>{c.saved, "START.TKX"})) << c.typed;
        std::filesystem::remove(Path(c.saved));
    }
}

TEST_F(Scenario, SaveAsInAnotherCaseSavesIntoTheExistingFile) {
    squares::WriteTwoSquares(Path("START.TKX"), true);
    squares::WriteTwoSquares(Path("SQUARES.TKX"), false);
    std::string before = Read("SQUARES.TKX");
    ASSERT_FALSE(before.empty());
    RunResult run = Run(SaveAsTyped("squares"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Drawings(folder), (std::vector<std::string>{"SQUARES.TKX", "START.TKX"}));
    EXPECT_NE(Read("SQUARES.TKX"), before) << "the opened drawing went into the file";
}

// A whole path typed into the name field of "Speichern unter...": Enter saves the drawing in
// that folder under that name, once; the name shows whole in the field meanwhile.
TEST_F(Scenario, SaveAsWithAWholePathTypedSavesThereUnderThatName) {
    squares::WriteTwoSquares(Path("START.TKX"), false);
    std::filesystem::create_directory(Path("sub"));
    // Drive C is the root of the host's tree.
    std::string typed = "c:" + Path("sub").string() + "/shapes.tkx";
    std::replace(typed.begin(), typed.end(), '/', '\\');
    RunResult run = Run(SaveAsTyped(typed));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(Path("sub") / "shapes.tkx"));
    EXPECT_EQ(Drawings(Path("sub")), (std::vector<std::string>{"shapes.tkx"}));
    EXPECT_EQ(Drawings(folder), (std::vector<std::string>{"START.TKX"}));
    EXPECT_TRUE(Shown("SHAPES.TKX", "saved.png") || Shown("shapes.tkx", "saved.png"));
}
