// A hardware base on the simulated machine with a virtual clock, for the machine tests.
#pragma once

#include <gtest/gtest.h>

#include "machine/j8_hw.h"
#include "machine/signal_map.h"
#include "platform/pc/pci_config.h"
#include "platform/pc/recording_bus.h"
#include "platform/pc/sim_machine.h"

class TestHw : public J8_HW {
public:
    explicit TestHw(const MachineDevices &devices) : J8_HW(devices) {}
    bool MotionOk() override { return true; }
};

// Controller 1 and the low output byte on LPT1 (0x378), controller 2 and the high byte on LPT2
// (0x278); every access goes through a recorder.
class MachineTest : public ::testing::Test {
protected:
    static constexpr uint16_t kLpt1 = 0x378;
    static constexpr uint16_t kLpt2 = 0x278;

    void SetUp() override {
        ResetSharedData();
        hw = std::make_unique<TestHw>(MachineDevices{&recorder, &clock, &pci});
        sharedData.controllerPort[0] = kLpt1;
        sharedData.controllerPort[1] = kLpt2;
        sharedData.stepOutputPort[0] = kLpt1;
        sharedData.stepOutputPort[1] = kLpt2;
        DecodeSignalMap(kDefaultPinMask, kDefaultPinPolarity, sharedData.signalMap);
    }
    void TearDown() override {
        hw.reset();
        ResetSharedData();
    }

    VirtualTickClock clock;
    SimMachine sim{&clock};
    RecordingPortBus recorder{sim, clock};
    PciConfigTable pci;
    std::unique_ptr<TestHw> hw;
};

#include "document/settings_temp_dir.h"
#include "machine/hw.h"

// The whole hardware object on the simulated machine, working in a fresh directory (it reads
// and writes its settings file there).
class HwMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedData();
        HW::missingSettingsHandler = nullptr;
        hw = std::make_unique<HW>(MachineDevices{&recorder, &clock, &pci});
    }
    void TearDown() override {
        hw.reset();
        ResetSharedData();
    }

    SettingsTempDir dir;
    VirtualTickClock clock;
    SimMachine sim{&clock};
    RecordingPortBus recorder{sim, clock};
    PciConfigTable pci;
    std::unique_ptr<HW> hw;
};
