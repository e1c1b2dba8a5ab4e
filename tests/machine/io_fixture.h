// The hardware object and the I/O manager on the simulated machine with its I/O side, in a fresh
// directory (the settings files are read and written there), on a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "document/settings_temp_dir.h"
#include "machine/hw.h"
#include "machine/io_manager.h"
#include "platform/pc/pci_config.h"
#include "platform/pc/sim_io.h"
#include "platform/pc/sim_machine.h"
#include "platform/screen/clock.h"
#include "ui/message.h"

class IoMachineTest : public ::testing::Test {
protected:
    static constexpr uint16_t kCardBase = 0xE000;
    static constexpr uint64_t kTenth = kTicksPerSecond / 10;

    void SetUp() override {
        ResetSharedData();
        messageSystem->Reset();
        HW::missingSettingsHandler = nullptr;
        SetProgramClock(&programClock);
        io.SetCardBase(kCardBase);
        // Tests that loop over cases start each case from the defaults again.
        std::remove("D8IVU.POS");
        std::remove("IOCONFIG.DAT");
    }
    void TearDown() override {
        delete ioManager;
        delete machineObject;
        ResetSharedData();
        messageSystem->Reset();
        SetProgramClock(nullptr);
    }

    // Writes "IOCONFIG.DAT" (lines joined with CR LF), then builds the machine object, the card
    // and the I/O manager, switched on.
    void Start(const std::string &config = "") {
        if (!config.empty()) SettingsTempDir::Write("IOCONFIG.DAT", config);
        machineObject = new HW(MachineDevices{&io, &clock, &pci});
        sharedData.ioCardBase = kCardBase;
        machineObject->Init();
        ioManager = new IO_Manager();
        ioManager->Event(UI_EVENT(EV_DEVICE_ON));
        io.ClearHistory();
    }

    // Polls the manager once per processing period, count times.
    void PollPeriods(int count) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(kTenth + kTenth / 10);
            programClock.Advance(110);
            ioManager->Poll();
        }
    }

    SettingsTempDir dir;
    VirtualTickClock clock;    // the machine's
    VirtualClock programClock; // the kit's, which times the poll
    SimMachine sim{&clock};
    SimIoBus io{sim, clock};
    PciConfigTable pci;
};
