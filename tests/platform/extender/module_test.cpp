// Loading filter modules: only plain ".DLL" names of the one folder, entry points by name.
#include "platform/extender/module.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// Builds a folder with one real filter library under a DLL name, a text file and a directory that
// merely bear such names, and asks LoadModule for each. Its result is one number: above
// MODULE_LAST_ERROR it is a handle, otherwise the reason of the failure. The count of loaded
// modules is shared by the process, so each test frees what it loads and expects the count back at
// 0.
class ModuleFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's in place, hence a writable string rather
        // than a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "j8mod-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        std::filesystem::copy_file(std::filesystem::path(J8_BINARY_DIR) / "libfilter_pointlist.so",
                                   folder / "PTLIST.DLL");
        std::ofstream(folder / "JUNK.DLL") << "no module at all";
        std::filesystem::create_directory(folder / "DIR.DLL");
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code does not throw when a file cannot be removed.
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
};

// The rows follow the stages of loading: a refused name, a good name without a file behind it, and
// a file that is no module.
TEST_F(ModuleFolder, OnlyPlainModuleNamesOfTheFolderAreLoaded) {
    struct Case {
        const char *name;
        uint16_t result; // 0: a handle
    } cases[] = {
        {"PTLIST.DLL", 0},
        {"ptlist.dll", 0}, // DOS names: any case
        {"../PTLIST.DLL", MODULE_NAME_REFUSED},
        {"sub/PTLIST.DLL", MODULE_NAME_REFUSED},
        {"C:PTLIST.DLL", MODULE_NAME_REFUSED},
        {"\\PTLIST.DLL", MODULE_NAME_REFUSED},
        {"PTLIST.so", MODULE_NAME_REFUSED},
        {".DLL", MODULE_NAME_REFUSED},
        {"", MODULE_NAME_REFUSED},
        {"GONE.DLL", MODULE_NOT_FOUND},
        {"DIR.DLL", MODULE_NOT_FOUND},
        {"JUNK.DLL", MODULE_BAD_FORMAT},
    };
    for (const Case &c : cases) {
        uint16_t handle = LoadModule(folder.string(), c.name);
        if (c.result == 0) {
            EXPECT_GT(handle, MODULE_LAST_ERROR) << c.name;
            EXPECT_NE(ModuleEntry(handle, "_IMPORT"), nullptr) << c.name;
            EXPECT_EQ(ModuleEntry(handle, "_NO_SUCH_ENTRY"), nullptr) << c.name;
            FreeModule(handle);
        } else {
            EXPECT_EQ(handle, c.result) << c.name;
        }
    }
    EXPECT_EQ(LoadModule(folder.string(), nullptr), MODULE_NAME_REFUSED);
    // Still 0 after the failed rows, so a failed load leaves no entry behind.
    EXPECT_EQ(LoadedModuleCount(), 0);
}

TEST_F(ModuleFolder, AFreedOrUnknownHandleNamesNothing) {
    uint16_t handle = LoadModule(folder.string(), "PTLIST.DLL");
    ASSERT_GT(handle, MODULE_LAST_ERROR);
    EXPECT_EQ(LoadedModuleCount(), 1);
    FreeModule(handle);
    EXPECT_EQ(LoadedModuleCount(), 0);
    EXPECT_EQ(ModuleEntry(handle, "_IMPORT"), nullptr);
    // An error code passed on as if it were a handle finds nothing, just like the unknown 999.
    EXPECT_EQ(ModuleEntry(MODULE_BAD_FORMAT, "_IMPORT"), nullptr);
    EXPECT_EQ(ModuleEntry(999, "_IMPORT"), nullptr);
    FreeModule(handle); // twice does no harm
    FreeModule(999);
}

} // namespace
