// The headless kit of the window tests.
#include "support/kit_session.h"

#include "app/loader_tables.h"
#include "editor/tool_commands.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

// Sets up the kit on a headless screen from the resource file up to the window manager, and takes
// it down again in the opposite direction; input is queued on the screen between the two.
KitSession::KitSession() {
    std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
    // ASSERT can't be used in a constructor, so the set-up goes on after this failure.
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    InstallLoaderTables();
    storage = new ZIL_STORAGE(path.c_str());
    kitResourceStorage = storage;
    SetCurrentScreen(&screen);
    display = new UI_DISPLAY(4);
    events = new UI_EVENT_MANAGER(display);
    events->Add(new UID_KEYBOARD);
    windows = new UI_WINDOW_MANAGER(display, events);
    screen.exhausted = [] { throw std::runtime_error("script exhausted"); };
}

KitSession::~KitSession() {
    // The managers were built on the display, so they go before it.
    delete windows;
    delete events;
    delete display;
    // The screen is a member and ends after this body.
    SetCurrentScreen(nullptr);
    kitResourceStorage = nullptr;
    delete storage;
    // A tool pressed in this session was timed on its screen's clock, which goes with it.
    ForgetToolClickForTest();
}

void KitSession::Script(const std::string &text) {
    std::string error;
    EXPECT_TRUE(screen.AddScript(text, &error)) << error;
}
