// The names and numbers the program looks up in its windows, checked against the resource file
// the build made: every window built by name, every object found by name anywhere in the
// program's sources, and the objects the main window's tools find by number in the rows and
// menus; then the two lookups in the running main window that depend on them: the
// contour-offset window's mode buttons choose the drawing tool through the tools row, and the
// cut-way tool forces and locks the auxiliary cuts' menu item.
#include "app/main_window.h"

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/layer.h"
#include "document/selection.h"
#include "editor/cut_way_windows.h"
#include "platform/kit/button.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "support/kit_session.h"
#include "ui/program_window.h"
#include "ui/tool_buttons.h"
#include "view/drawing_window.h"
#include "view/view_flags.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The windows of the resource file, read as stored.
std::map<std::string, ZIL_STORED_OBJECT> StoredWindows() {
    std::map<std::string, ZIL_STORED_OBJECT> windows;
    ZIL_STORAGE storage((std::string(J8_BINARY_DIR) + "/RES_DE.DAT").c_str());
    EXPECT_EQ(storage.storageError, ZIL_STORAGE_OK) << storage.ErrorText();
    for (const ZIL_STORAGE_ENTRY &entry : storage.Entries()) {
        if (entry.directory != ZIL_DIRECTORY_WINDOW) continue;
        ZIL_STORAGE_OBJECT object(storage, entry);
        ZIL_STORED_OBJECT tree;
        EXPECT_TRUE(tree.LoadTree(object)) << entry.name;
        windows[entry.name] = std::move(tree);
    }
    return windows;
}

// The first object of the tree (itself included) that matches.
const ZIL_STORED_OBJECT *FindIn(const ZIL_STORED_OBJECT &tree,
                                const std::function<bool(const ZIL_STORED_OBJECT &)> &match) {
    if (match(tree)) return &tree;
    for (const ZIL_STORED_OBJECT &child : tree.children)
        if (const ZIL_STORED_OBJECT *found = FindIn(child, match)) return found;
    return nullptr;
}

const ZIL_STORED_OBJECT *Named(const ZIL_STORED_OBJECT &tree, const std::string &name) {
    return FindIn(tree, [&](const ZIL_STORED_OBJECT &o) { return o.name == name; });
}

const ZIL_STORED_OBJECT *Numbered(const ZIL_STORED_OBJECT &tree, uint16_t number) {
    return FindIn(tree, [&](const ZIL_STORED_OBJECT &o) { return o.number == number; });
}

// The program's sources, the layers that build windows.
std::vector<std::filesystem::path> ProgramSources() {
    const std::filesystem::path root =
        std::filesystem::path(J8_TEST_DATA).parent_path().parent_path();
    std::vector<std::filesystem::path> files;
    for (const char *layer : {"app", "editor", "view", "ui", "machine", "document"}) {
        for (const auto &entry : std::filesystem::recursive_directory_iterator(root / layer)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".cpp" || ext == ".h") files.push_back(entry.path());
        }
    }
    return files;
}

std::string Whole(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ResourceNames, EveryNameTheProgramLooksUpIsInTheResourceFile) {
    const auto windows = StoredWindows();
    ASSERT_FALSE(windows.empty());
    // A window built by name, and an object found by name (in the window itself, in the window
    // that holds the drawing window, or through a menu item lookup).
    const std::regex built(R"(UIW_WINDOW\(\s*"([A-Za-z0-9_]+)\")");
    const std::regex found(
        R"((?:Get|Require)\(\s*"([A-Za-z0-9_]+)\"|MenuItem\([^,()]+,\s*"([A-Za-z0-9_]+)\")");
    int lookups = 0;
    for (const std::filesystem::path &file : ProgramSources()) {
        const std::string text = Whole(file);
        for (std::sregex_iterator m(text.begin(), text.end(), built), end; m != end; ++m) {
            ++lookups;
            EXPECT_TRUE(windows.count((*m)[1])) << file.filename() << " builds window " << (*m)[1];
        }
        for (std::sregex_iterator m(text.begin(), text.end(), found), end; m != end; ++m) {
            const std::string name = (*m)[1].matched ? (*m)[1].str() : (*m)[2].str();
            ++lookups;
            bool any = false;
            for (const auto &[windowName, tree] : windows)
                any = any || Named(tree, name);
            EXPECT_TRUE(any) << file.filename() << " looks up " << name;
        }
    }
    EXPECT_GT(lookups, 40) << "the sources were not read";
}

// Lookups in a given window, below a named object of it when one is given.
TEST(ResourceNames, TheMainWindowHoldsWhatItsToolsLookUp) {
    const auto windows = StoredWindows();
    ASSERT_TRUE(windows.count("MAIN_WINDOW"));
    const ZIL_STORED_OBJECT &main = windows.at("MAIN_WINDOW");
    struct Case {
        const char *within; // a named object of the main window, or null for the whole window
        const char *name;   // the object looked up by name, or null
        uint16_t number;    // or by number
    } cases[] = {
        {nullptr, "MENU_SHOW_KONTUR", 0}, {nullptr, "MENU_SHOW_HILFSSCHNITTE", 0},
        {nullptr, "MENU_SHOW_3D", 0},     {nullptr, "EBENEN", 0},
        {nullptr, "POSBOX", 0},           {nullptr, "DRAWING", 0},
        {"SBAR2", nullptr, 782}, // the draw button
        {"SBAR2", nullptr, 744}, // the kerf-point tool
        {"EDIT_BAR", nullptr, 667},       {nullptr, nullptr, 900},
        {nullptr, nullptr, 901},          {nullptr, nullptr, 902},
        {nullptr, nullptr, 905},          {nullptr, nullptr, 906},
        {nullptr, nullptr, 908},
    };
    for (const Case &c : cases) {
        const ZIL_STORED_OBJECT *tree = &main;
        if (c.within) {
            tree = Named(main, c.within);
            ASSERT_NE(tree, nullptr) << c.within;
        }
        const ZIL_STORED_OBJECT *o = c.name ? Named(*tree, c.name) : Numbered(*tree, c.number);
        EXPECT_NE(o, nullptr) << (c.within ? c.within : "MAIN_WINDOW") << ": "
                              << (c.name ? c.name : std::to_string(c.number));
    }
    // The menu item of the auxiliary cuts is the check item of the view menu (13003).
    const ZIL_STORED_OBJECT *aux = Named(main, "MENU_SHOW_HILFSSCHNITTE");
    ASSERT_NE(aux, nullptr);
    EXPECT_EQ(aux->number, 771);
    const ZIL_STORED_OBJECT *bar = Named(main, "SBAR2");
    ASSERT_NE(bar, nullptr);
    const char *drawValue = Numbered(*bar, 782) ? Numbered(*bar, 782)->Property("value") : nullptr;
    const char *kerfValue = Numbered(*bar, 744) ? Numbered(*bar, 744)->Property("value") : nullptr;
    EXPECT_STREQ(drawValue, "12218");
    EXPECT_STREQ(kerfValue, "12223");
}

// The main window as start-up builds it, over the resource file.
class MainWindowLookups : public ::testing::Test {
protected:
    void SetUp() override {
        elementList.Clear();
        layerList.Clear();
        selection.Clear(0);
        window = new MAIN_WINDOW;
        ASSERT_EQ(window->woStatus & WOS_READ_ERROR, 0) << window->loadError;
        ASSERT_NE(drawingWindow, nullptr);
        ASSERT_EQ(programWindow, window);
    }
    void TearDown() override {
        delete window;
        elementList.Clear();
        layerList.Clear();
        workpieceBlock.length = 0;
        viewFlags = 0;
        documentModified = 0;
    }
    KitSession kit;
    MAIN_WINDOW *window = nullptr;
};

TEST_F(MainWindowLookups, TheContourOffsetModesChooseTheDrawingToolThroughTheToolsRow) {
    UIW_WINDOW *bar = FindToolRow(window, "SBAR2");
    ASSERT_NE(bar, nullptr);
    KOFFSET_WIN offset(false);
    // Without a tool of the two the window starts with the draw button's tool.
    EXPECT_TRUE(bar->Get(782)->woStatus & WOS_SELECTED);
    offset.Event(UI_EVENT(CMD_OFFSET_BETWEEN_SYNC));
    EXPECT_TRUE(bar->Get(744)->woStatus & WOS_SELECTED);
    EXPECT_FALSE(bar->Get(782)->woStatus & WOS_SELECTED);
    EXPECT_EQ(drawingWindow->toolWord, uint32_t(TW_KERF_POINT));
    offset.Event(UI_EVENT(CMD_OFFSET_SELECTED_POINTS));
    EXPECT_TRUE(bar->Get(782)->woStatus & WOS_SELECTED);
    EXPECT_FALSE(bar->Get(744)->woStatus & WOS_SELECTED);
    EXPECT_NE(drawingWindow->toolWord, uint32_t(TW_KERF_POINT));
}

TEST_F(MainWindowLookups, TheCutWayToolLocksTheAuxiliaryCutsItemAndGivesItBack) {
    workpieceBlock.SetFaces(100, 50, 100, 50, 0, 0);
    workpieceBlock.length = 500;
    ASSERT_TRUE(workpieceBlock.IsDefined());
    UI_WINDOW_OBJECT *aux = window->Get(771);
    ASSERT_NE(aux, nullptr);
    aux->woStatus &= uint16_t(~WOS_SELECTED);
    viewFlags = 0;
    drawingWindow->Information(TOOL_CUT_WAY, nullptr);
    EXPECT_TRUE(aux->woStatus & WOS_SELECTED);
    EXPECT_TRUE(aux->woFlags & WOF_NON_SELECTABLE);
    // Leaving the tool: its button is released.
    UIW_BUTTON released(0, 0, 10, "W", 0);
    drawingWindow->Information(TOOL_CUT_WAY, &released);
    EXPECT_FALSE(aux->woStatus & WOS_SELECTED);
    EXPECT_FALSE(aux->woFlags & WOF_NON_SELECTABLE);
    EXPECT_FALSE(viewFlags & VIEW_AUX_CUTS);
}

// Ungroup asks the ungroup button of the edit row: while the selection holds no group the button
// is off and the command changes nothing.
TEST_F(MainWindowLookups, UngroupDoesNothingWhileItsButtonIsOff) {
    auto *e = new CutElement(0, 0, 1);
    e->AddPoint(10, 5);
    e->RecalcBox();
    elementList.Add(e);
    selection.Add(e);
    selection.RecalcBox();
    drawingWindow->UpdateMenuState();
    UI_WINDOW_OBJECT *button = FindInToolRows(window, 667);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->woFlags & WOF_NON_SELECTABLE);
    constexpr int16_t kUngroup = 10208; // the command of the edit menu and Ctrl+U
    drawingWindow->Information(kUngroup, nullptr);
    EXPECT_EQ(selection.Count(), 1) << "the selection stays";
    selection.Clear(0);
}

} // namespace
