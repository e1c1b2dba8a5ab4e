// The program's loader tables: the object table builds the dialogs of the stock controls and
// every window of the resource file (a class the table lacks, or a damaged window, names itself
// here), callback names are found without regard to case, and the settings dialogs' field
// callback posts the refresh event.
#include "app/loader_tables.h"
#include "editor/drawing_editor.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/storage.h"
#include "platform/kit/window.h"
#include "platform/screen/headless.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// InstallLoaderTables runs first, because each UIW_WINDOW below looks up the classes of its
// objects in the installed table while it is being built.
TEST(ControlTable, StockControlWindowsLoadThroughTheProgramsTable) {
    InstallLoaderTables();
    UI_DISPLAY display(4);
    std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
    // A missing resource file ends the test here with its path, instead of showing up as five
    // separate read errors.
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    ZIL_STORAGE storage(path.c_str());
    for (const char *name :
         {"CONTROLS_DEMO", "CONTROLS_FIELDS", "CONTROLS_FRAME", "CONTROLS_MORE", "TEST_DIALOG"}) {
        UIW_WINDOW window(name, &storage);
        EXPECT_EQ(window.woStatus & WOS_READ_ERROR, 0) << name << ": " << window.loadError;
        // A window could come out empty without an error mark, so its objects are counted as well.
        EXPECT_GE(window.Count(), 2) << name;
    }
    UIW_WINDOW test("TEST_DIALOG", &storage);
    ASSERT_NE(test.Get(20), nullptr);
    EXPECT_TRUE(test.Get(20)->IsA(ID_GROUP));
    EXPECT_TRUE(test.Get(21)->IsA(ID_BUTTON));
    EXPECT_EQ(test.support.Count(), 3);
}

TEST(ResourceWindows, EveryWindowIsBuiltWhole) {
    HeadlessScreen screen;
    // The screen is declared outside the inner block. The display, the storage and the windows are
    // gone when the block ends, before the current screen is set back to null and the screen
    // object itself is destroyed.
    SetCurrentScreen(&screen);
    InstallLoaderTables();
    {
        UI_DISPLAY display(4);
        ZIL_STORAGE storage(J8_BINARY_DIR "/RES_DE.DAT");
        ASSERT_EQ(storage.storageError, ZIL_STORAGE_OK);
        int windows = 0, drawingWindows = 0;
        for (const ZIL_STORAGE_ENTRY &entry : storage.Entries()) {
            if (entry.directory != "~UIW_WINDOW") continue;
            ++windows;
            // The window lives for one pass only. If drawingWindow stayed set after its window was
            // destroyed, the windows after it would be counted too and the total would not be 1.
            UIW_WINDOW window(entry.name.c_str(), &storage);
            EXPECT_EQ(window.woStatus & WOS_READ_ERROR, 0)
                << entry.name << ": " << window.loadError;
            // Where the resource file names the drawing window's class, the program builds the
            // editor's window; the kit still knows it by that class.
            if (!drawingWindow) continue;
            ++drawingWindows;
            EXPECT_NE(dynamic_cast<EDITOR_GWIN *>(drawingWindow), nullptr) << entry.name;
            EXPECT_TRUE(drawingWindow->IsA(ID_DRAWING_WINDOW)) << entry.name;
        }
        // Without a lower bound, a storage that lists no windows would pass the loop unchecked.
        EXPECT_GT(windows, 10);
        EXPECT_EQ(drawingWindows, 1); // the main window's
    }
    SetCurrentScreen(nullptr);
}

TEST(LoaderTables, CallbackNamesMatchWithoutCaseAndUnknownClassesAreRefused) {
    InstallLoaderTables();
    EXPECT_EQ(FindUserFunction(userFunctionTable, "GROUPCALLBACK")->function, GroupCallback);
    // The last letter is missing: the whole name has to match, not just its beginning.
    EXPECT_EQ(FindUserFunction(userFunctionTable, "groupcallbac"), nullptr);
    EXPECT_EQ(FindObjectClass(objectTable, 1007)->New, UIW_WINDOW::New);
    EXPECT_EQ(FindObjectClass(objectTable, ID_DRAWING_WINDOW)->New, EDITOR_GWIN::New);
    EXPECT_EQ(FindObjectClass(objectTable, 3520), nullptr);

    // The window is made in memory: the stored object and its child go into a buffer, the writer
    // files that under the window directory, and the storage reads the built bytes.
    ZIL_STORED_OBJECT w;
    w.objectClass = 1007;
    w.name = "DIALOG";
    w.right = 10, w.bottom = 5;
    w.userFunctionName = "GroupCallBack";
    ZIL_STORED_OBJECT child;
    child.objectClass = 1007;
    child.number = 5;
    child.userFunctionName = "noSuchFunction";
    w.children.push_back(child);
    ZIL_STORE_BUFFER buffer;
    w.Store(buffer);
    ZIL_STORAGE_WRITER writer;
    std::string error;
    ASSERT_TRUE(writer.Add(ZIL_DIRECTORY_WINDOW, "DIALOG", 0, 1007, buffer.Bytes(), &error))
        << error;
    // Declared before the storage, so the bytes outlive the storage made from them.
    std::vector<uint8_t> bytes = writer.Build();
    ZIL_STORAGE storage(bytes.data(), bytes.size());
    UIW_WINDOW window("DIALOG", &storage);
    EXPECT_EQ(window.woStatus & WOS_READ_ERROR, 0) << window.loadError;
    EXPECT_EQ(window.userFunction, GroupCallback);
    ASSERT_NE(window.Get(5), nullptr);
    // A callback name that is not in the table is no read error. The function stays null and the
    // name is kept.
    EXPECT_EQ(window.Get(5)->userFunction, nullptr);
    EXPECT_EQ(window.Get(5)->userFunctionName, "noSuchFunction");
}

TEST(LoaderTables, GroupCallbackPostsRefreshOnLeavingAField) {
    UI_EVENT_MANAGER events;
    UI_WINDOW_OBJECT::eventManager = &events;
    UI_WINDOW_OBJECT field;
    UI_EVENT event(KIT_EVENT_NON_CURRENT);
    // The callback changes the caller's event as well as queueing one: type becomes 20011 and data
    // points to the field that was left.
    EXPECT_EQ(GroupCallback(&field, event, KIT_EVENT_NON_CURRENT), KIT_EVENT_NON_CURRENT);
    EXPECT_EQ(event.type, 20011);
    EXPECT_EQ(event.data, &field);
    UI_EVENT queued;
    ASSERT_EQ(events.Get(queued, Q_NO_BLOCK | Q_NO_POLL), KIT_GET_OK);
    EXPECT_EQ(queued.type, 20011);
    UI_EVENT other(1002);
    EXPECT_EQ(GroupCallback(&field, other, 1002), 1002);
    // The first event was already taken out by Get, so a count of 0 means that the second call
    // posted nothing.
    EXPECT_EQ(events.QueueCount(), 0);
    // The pointer is static and events is local, so later tests would otherwise find a dangling
    // pointer.
    UI_WINDOW_OBJECT::eventManager = nullptr;
}

} // namespace
