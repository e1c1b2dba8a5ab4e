// The program's object table builds the dialogs of the stock controls from the resource file.
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/storage.h"
#include "ui/loader_tables.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Installs the program's object tables, then builds five windows by name from the German resource
// file and checks that each loads without a read error and holds objects. TEST_DIALOG is then
// built once more to look at single objects by number.
TEST(ControlTable, StockControlWindowsLoadThroughTheProgramsTable) {
    InstallLoaderTables();
    UI_DISPLAY display(4);
    std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    ZIL_STORAGE storage(path.c_str());
    for (const char *name :
         {"CONTROLS_DEMO", "CONTROLS_FIELDS", "CONTROLS_FRAME", "CONTROLS_MORE", "TEST_DIALOG"}) {
        UIW_WINDOW window(name, &storage);
        EXPECT_EQ(window.woStatus & WOS_READ_ERROR, 0) << name << ": " << window.loadError;
        EXPECT_GE(window.Count(), 2) << name;
    }
    UIW_WINDOW test("TEST_DIALOG", &storage);
    // Stops the test here if object 20 is absent, because the next line dereferences it.
    ASSERT_NE(test.Get(20), nullptr);
    EXPECT_TRUE(test.Get(20)->IsA(ID_GROUP));
    EXPECT_TRUE(test.Get(21)->IsA(ID_BUTTON));
    EXPECT_EQ(test.support.Count(), 3);
}

} // namespace
