// The main window's machine side.
#include "app/main_window.h"

#include "app/globals.h"
#include "app/layer_colour_dialog.h"
#include "app/message_table.h"
#include "document/element_list.h"
#include "document/header_chunks.h"
#include "document/import_list.h"
#include "document/layer.h"
#include "document/material.h"
#include "document/selection.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "ui/run_modal.h"

#include <cctype>
#include <cstring>
#include <string>

MAIN_WINDOW *mainWindow = nullptr;

MAIN_WINDOW::MAIN_WINDOW() {
    if (!mainWindow) mainWindow = this;
    // The layers' colours of the last run; without the file the default table stays.
    ReadLayerColourFile();
    // The base set the title before this part existed.
    SetTitle(currentDrawingPath, 0);
}

MAIN_WINDOW::~MAIN_WINDOW() {
    if (mainWindow == this) mainWindow = nullptr;
}

EVENT_TYPE MAIN_WINDOW::Event(const UI_EVENT &event) {
    switch (event.type) {
    case CMD_LAYER_COLOURS:
        if (eventManager) eventManager->Event(UI_EVENT(-1202), E_MOUSE);
        RunModal(this, new Ebenen_Color_Dialog);
        return event.type;
    default:
        return J8_MAIN_WINDOW::Event(event);
    }
}

EVENT_TYPE MAIN_WINDOW::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    // The children draw themselves; the window's own parts are the kit's.
    woStatus &= uint16_t(~WOS_REDISPLAY);
    return UIW_WINDOW::DrawItem(event, ccode);
}

std::string MainWindowTitle(const char *prefix, const char *path) {
    std::string title = prefix ? prefix : "";
    if (path) {
        title += " - ";
        const char *name = path;
        for (const char *p = path; *p; ++p)
            if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
        if (!IsUntitledName(path) && *name) {
            for (const char *p = name; *p; ++p)
                title += char(std::toupper(static_cast<unsigned char>(*p)));
        } else if (const char *untitled = MessageText(TEXT_UNTITLED)) {
            title += untitled;
        }
        if (currentMaterial.name[0]) {
            title += " (";
            title += currentMaterial.name;
            title += ")";
        }
    }
    return title.substr(0, 99);
}

void MAIN_WINDOW::SetTitle(const char *path, int16_t flag) {
    const char *prefix = titlePrefix;
    std::string programTitle;
    if (flag) {
        // The program's title text without its argument.
        const char *format = MessageText(TEXT_TITLE);
        programTitle = format ? format : "";
        if (size_t at = programTitle.find(" - %s"); at != std::string::npos) programTitle.erase(at);
        prefix = programTitle.c_str();
    }
    std::string title = MainWindowTitle(prefix, path);
    text = title;
    for (UI_ELEMENT *e = support.First(); e; e = e->Next()) {
        auto *o = static_cast<UI_WINDOW_OBJECT *>(e);
        if (o->IsA(ID_TITLE)) {
            o->text = title;
            KitRedisplay(o);
        }
    }
}

void MAIN_WINDOW::ClearDrawing() {
    selection.Clear(1);
    elementList.Clear();
    importList->Destroy();
    layerList.Clear();
    drawingHeader.Clear();
    ClearDrawingComment();
    currentMaterial.Clear();
}
