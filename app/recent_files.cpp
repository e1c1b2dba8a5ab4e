// The recently used drawings.
#include "app/recent_files.h"

#include "app/config_file.h"
#include "app/main_frame.h"
#include "document/globals.h"
#include "document/message_table.h"
#include "platform/gfx/palette.h"
#include "platform/kit/control.h"
#include "platform/kit/menu.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/clock.h"
#include "ui/field_state.h"
#include "ui/message.h"
#include "ui/pull_down_bar.h"

#include <cstdio>
#include <cstring>

// Keeps the recent drawings in one list, mirrors that list into the file menu and the load
// buttons, and handles the program's end. An update first settles the list (equal path out, new
// entry in, surplus cut) and only then rebuilds the controls, so they show the final state. The
// list owns its entries, while the buttons merely borrow pointers to their paths. At the end, the
// save question comes before the fade, because the fade destroys the palette it works on.
FileListe *recentFiles = nullptr;

FileName::FileName(const char *text) {
    size_t n = text ? std::strlen(text) : 0;
    path = new char[n + 1];
    if (n) std::memcpy(path, text, n);
    path[n] = '\0';
}

FileName::~FileName() {
    delete[] path;
}

void UpdateRecentFiles(FileListe *list, FileName *entry, UI_WINDOW_OBJECT *menu) {
    if (!list) {
        // The caller has already given the entry up, so without a list it must be deleted here.
        delete entry;
        return;
    }
    if (entry) {
        for (FileName *f = list->First(); f; f = f->Next()) {
            if (std::strcmp(f->path, entry->path) == 0) {
                list->Remove(f);
                delete f;
                // The loop must stop here: f is deleted, and its Next would read freed memory.
                break;
            }
        }
        list->AddBefore(entry, menu ? list->First() : nullptr);
    }
    // The cut takes entries from the end. Without a menu the new entry stands there itself, so a
    // fifth path added that way is the one dropped.
    while (list->Count() > kRecentFilesMax) {
        UI_ELEMENT *last = list->Last();
        list->Remove(last);
        delete last;
    }
    if (!menu || !menu->IsA(ID_PULL_DOWN_BAR)) return;
    auto *bar = static_cast<UIW_PULL_DOWN_BAR *>(menu);
    if (UIW_POP_UP_MENU *popUp = bar->menu) {
        bool removed = false;
        while (auto *last = popUp->Last()) {
            // Starts at 0 so that an item which leaves the value untouched ends the loop.
            EVENT_TYPE value = 0;
            last->Information(I_GET_VALUE, &value);
            if (value != CMD_OPEN_RECENT) break;
            popUp->SubtractObject(last);
            delete last;
            removed = true;
        }
        // Recent items found above mean that the separator before them is already in the menu; a
        // second one must not be added.
        if (!removed) popUp->AddObject(new UIW_POP_UP_ITEM(""));
        int n = 1;
        for (FileName *f = list->First(); f; f = f->Next(), ++n) {
            char text[100];
            // A long path is cut in the menu only: "&1: " takes 4 of the 99 usable characters and
            // leaves 95. The button below gets the full path.
            std::snprintf(text, sizeof text, "&%d: %s", n, f->path);
            popUp->AddObject(new UIW_POP_UP_ITEM(text, 0x0240, CMD_OPEN_RECENT));
        }
    }
    for (int i = 0; i < kRecentFilesMax; i++) {
        UI_WINDOW_OBJECT *button = bar->Find(uint16_t(FILE_LOAD_BUTTON_FIRST + i));
        if (!button) continue;
        auto *entry = static_cast<FileName *>(list->Get(i));
        button->userObject = entry ? entry->path : nullptr;
        if (entry)
            EnableField(button);
        else
            DisableField(button);
    }
}

void FadeOutScreen() {
    Clock &clock = ProgramClock();
    for (int step = 0; step < 32; step++) {
        for (int i = 0; i < 16; i++) {
            GfxRgb &c = paletteRgb[i];
            uint8_t rgb[3] = {c.red, c.green, c.blue};
            // Written before the darkening, so a part that starts at 31 is shown as 31 in the
            // first step and as 0 in the thirty-second.
            GfxSetDacRegisters(paletteIndexMap[i], 1, rgb);
            if (c.red) --c.red;
            if (c.green) --c.green;
            if (c.blue) --c.blue;
        }
        clock.SleepUntilMs(clock.NowMs() + 10);
    }
}

EVENT_TYPE ExitCallback(UI_DISPLAY *, UI_EVENT_MANAGER *, UI_WINDOW_MANAGER *windowManager) {
    constexpr int kMsgSaveAtExit = 2;
    constexpr int kTextUntitled = 43;
    if (documentModified) {
        const char *name = currentDrawingPath;
        if (IsUntitledName(currentDrawingPath)) {
            const char *untitled = MessageText(kTextUntitled);
            name = untitled ? untitled : "";
        }
        int16_t answer = MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgSaveAtExit, name);
        UI_WINDOW_OBJECT *main = nullptr;
        if (windowManager)
            for (UI_ELEMENT *e = windowManager->First(); e && !main; e = e->Next())
                if (e == mainFrame || static_cast<UI_WINDOW_OBJECT *>(e)->stringID == "MAIN_WINDOW")
                    main = static_cast<UI_WINDOW_OBJECT *>(e);
        if (answer == ANSWER_YES && main) {
            bool asName = IsUntitledName(currentDrawingPath) || drawingNameFromImport;
            main->Event(UI_EVENT(asName ? CMD_FILE_SAVE_AS : CMD_FILE_SAVE));
            // Still modified after the save command means that nothing was saved, so the program
            // goes on.
            if (documentModified) return 0;
        } else if (answer != ANSWER_NO) {
            // Also reached by a yes when no main window was found to do the saving.
            return 0;
        }
    }
    FadeOutScreen();
    return KIT_EVENT_EXIT;
}
