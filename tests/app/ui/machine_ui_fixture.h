// The machine's windows on the headless screen: the kit (display, keyboard, mouse, windows and
// the program's resource file) over the hardware object and the I/O manager on the simulated
// machine, in a fresh directory. The machine runs on its own virtual tick clock; the screen's
// virtual clock is the program clock the kit times itself with.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/loader_tables.h"
#include "document/globals.h"
#include "document/settings_temp_dir.h"
#include "machine/hw.h"
#include "machine/io_manager.h"
#include "machine/shared_data.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/pc/pci_config.h"
#include "platform/pc/sim_io.h"
#include "platform/pc/sim_machine.h"
#include "platform/screen/headless.h"
#include "support/saved_value.h"
#include "support/screen_snapshot.h"
#include "ui/message.h"
#include "ui/mouse_device.h"

class MachineUiTest : public ::testing::Test {
protected:
    // The dialogs mark the drawing as changed; the mark goes back after the test.
    SavedValue<int16_t> savedModified{documentModified};
    static constexpr uint16_t kCardBase = 0xE000;

    void SetUp() override {
        ResetSharedData();
        messageSystem->Reset();
        HW::missingSettingsHandler = nullptr;
        SetCurrentScreen(&screen);
        InstallLoaderTables();
        bus.SetCardBase(kCardBase);
        display = std::make_unique<UI_DISPLAY>(4);
        events = std::make_unique<UI_EVENT_MANAGER>(display.get());
        events->Add(new UID_KEYBOARD);
        events->Add(new UID_MOUSE);
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        std::string path = std::string(J8_BINARY_DIR) + "/RES_DE.DAT";
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        storage = std::make_unique<ZIL_STORAGE>(path.c_str());
        kitResourceStorage = storage.get();
        screen.exhausted = [] { throw std::runtime_error("script exhausted"); };
    }
    void TearDown() override {
        windows.reset(); // the windows go first: their devices detach themselves
        delete ioManager;
        delete machineObject;
        events.reset();
        display.reset();
        kitResourceStorage = nullptr;
        storage.reset();
        SetCurrentScreen(nullptr);
        ResetSharedData();
        messageSystem->Reset();
    }

    // The machine object (and, with io, the I/O manager), started as the shell starts them.
    void StartMachine(bool withIoManager = false) {
        machineObject = new HW(MachineDevices{&bus, &clock, &pci});
        sharedData.ioCardBase = kCardBase;
        machineObject->Init();
        if (withIoManager) {
            ioManager = new IO_Manager();
            ioManager->Event(UI_EVENT(EV_DEVICE_ON));
        }
    }

    // The machine started with every axis at `steps`, in the program and on the machine.
    void StartMachineAt(int32_t steps) {
        StartMachine();
        for (int i = 0; i < 4; ++i) {
            machineObject->position[i] = steps;
            sim.SetPosition(i, steps);
        }
        sim.ClearViolations();
    }

    void Script(const std::string &text) {
        std::string error;
        ASSERT_TRUE(screen.AddScript(text, &error)) << error;
    }

    // Hands the waiting events to the window manager until none is left.
    void Drain() {
        UI_EVENT event;
        while (events->Get(event, Q_NO_BLOCK) == KIT_GET_OK)
            windows->Event(event);
    }

    HeadlessScreen screen;
    SnapshotOnFailure snapshot;
    SettingsTempDir dir;
    VirtualTickClock clock;
    SimMachine sim{&clock};
    SimIoBus bus{sim, clock};
    PciConfigTable pci;
    std::unique_ptr<UI_DISPLAY> display;
    std::unique_ptr<UI_EVENT_MANAGER> events;
    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    std::unique_ptr<ZIL_STORAGE> storage;
};
