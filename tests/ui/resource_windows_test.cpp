// Every window of the program's resource file is built through the program's object table on
// the headless screen: a class the table lacks, or a damaged window, names itself here.
#include "platform/kit/display.h"
#include "platform/kit/storage.h"
#include "platform/kit/window.h"
#include "platform/screen/headless.h"
#include "ui/loader_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceWindows, EveryWindowIsBuiltWhole) {
    HeadlessScreen screen;
    SetCurrentScreen(&screen);
    InstallLoaderTables();
    {
        UI_DISPLAY display(4);
        ZIL_STORAGE storage(J8_BINARY_DIR "/RES_DE.DAT");
        ASSERT_EQ(storage.storageError, ZIL_STORAGE_OK);
        int windows = 0;
        for (const ZIL_STORAGE_ENTRY &entry : storage.Entries()) {
            if (entry.directory != "~UIW_WINDOW") continue;
            ++windows;
            UIW_WINDOW window(entry.name.c_str(), &storage);
            EXPECT_EQ(window.woStatus & WOS_READ_ERROR, 0)
                << entry.name << ": " << window.loadError;
        }
        EXPECT_GT(windows, 10);
    }
    SetCurrentScreen(nullptr);
}

} // namespace
