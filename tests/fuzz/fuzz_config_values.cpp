// Feeds arbitrary bytes to the general settings "D8IVU.CFG" and uses what start-up read as the
// program then uses it: the drawing window paints its grid at several scales, snaps points to
// the grid and picks an element with the pick distance. A value that parses fine must not hang
// or overflow there.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/config_file.h"
#include "app/loader_tables.h"
#include "app/recent_files.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/profile.h"
#include "fuzz_folder.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/storage.h"
#include "platform/screen/headless.h"
#include "ui/message.h"
#include "view/drawing_window.h"

namespace {

// The resource file of the build the target belongs to: beside the tests' folder.
std::string ResourceFile() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "RES_DE.DAT").string();
}

struct Kit {
    Kit() {
        ProFile::writeFailureHandler = nullptr;
        std::string resources = ResourceFile();
        dir = EnterFuzzFolder("fuzz_config_values");
        SetCurrentScreen(&screen);
        InstallLoaderTables();
        storage = new ZIL_STORAGE(resources.c_str());
        kitResourceStorage = storage;
        display = new UI_DISPLAY(4);
        events = new UI_EVENT_MANAGER(display);
        UI_WINDOW_OBJECT::display = display;
        UI_WINDOW_OBJECT::eventManager = events;
        window = new GWIN("DRAWING", storage);
        window->MoveOrSize(UI_REGION{83, 33, 515, 365});
        // One element across the middle of the drawing, for the pick.
        auto *e = new CutElement(-20, 0, 1);
        e->AddPoint(20, 0);
        e->RecalcBox();
        elementList.Add(e);
        window->SetDocument(&elementList, nullptr);
    }
    std::filesystem::path dir;
    HeadlessScreen screen;
    ZIL_STORAGE *storage = nullptr;
    UI_DISPLAY *display = nullptr;
    UI_EVENT_MANAGER *events = nullptr;
    GWIN *window = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Kit kit;
    WriteFuzzFile(kConfigFileName, data, size);
    ResetConfigValues();
    messageSystem->Reset();
    recentFiles = new FileListe;
    ReadConfigFile();
    GWIN &w = *kit.window;
    // The grid as the window paints it, from a close view to a far one, and the snapping of
    // the tools.
    for (float scale : {0.05f, 1.0f, 4.0f, 40.0f}) {
        w.viewScale = scale;
        w.viewOffsetX = 10;
        w.viewOffsetY = -30;
        w.DrawItem(UI_EVENT(GWIN_REDRAW_ALL), GWIN_REDRAW_ALL);
        for (int16_t px : {int16_t(100), int16_t(250), int16_t(498)}) {
            (void)w.ScreenToSnappedX(px);
            (void)w.ScreenToSnappedY(px);
        }
    }
    (void)w.SnapX(1e30f);
    (void)w.SnapY(-7.5f);
    // A pick beside the element, within the pick distance or not.
    w.viewScale = 4;
    w.viewOffsetX = 50;
    w.viewOffsetY = -40;
    w.DrawItem(UI_EVENT(GWIN_REDRAW_ALL), GWIN_REDRAW_ALL);
    UI_EVENT click(KIT_EVENT_LEFT_DOWN);
    click.position.column = int16_t(w.WorldToScreenX(0));
    click.position.line = int16_t(w.WorldToScreenY(0) + 3);
    (void)w.PickAt(click, KIT_EVENT_LEFT_DOWN, 0);
    delete recentFiles;
    recentFiles = nullptr;
    messageSystem->Reset();
    std::filesystem::remove(kConfigFileName);
    std::filesystem::remove(kDamagedConfigCopy);
    return 0;
}
