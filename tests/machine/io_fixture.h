// The hardware object and the I/O manager on the simulated machine with its I/O side, in a fresh
// directory (the settings files are read and written there), on a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "document/settings_temp_dir.h"
#include "machine/cut_callback.h"
#include "machine/hw.h"
#include "machine/io_manager.h"
#include "platform/pc/pci_config.h"
#include "platform/pc/sim_io.h"
#include "platform/pc/sim_machine.h"
#include "platform/screen/clock.h"
#include "support/message_log.h"

// A callback channel as the program serves a request that takes keep-alives: long waits inside
// the machine object send their keep-alives on it, on the wall clock, while it is open.
class KeepAliveRecorder {
public:
    KeepAliveRecorder() {
        if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, channel) != 0) channel[0] = channel[1] = -1;
        machineClock = sharedData.clock;
        sharedData.clock = &wall;
        KeepAliveChannel(channel[0], CALLBACK_UPDATE_LIVE);
    }
    ~KeepAliveRecorder() {
        Close();
        if (channel[0] >= 0) close(channel[0]);
        if (channel[1] >= 0) close(channel[1]);
    }
    // Ends the callback; the machine's clock is back.
    void Close() {
        KeepAliveChannel(-1, 0);
        if (machineClock) sharedData.clock = machineClock;
        machineClock = nullptr;
    }
    // The keep-alives that arrived; -1 when anything else came.
    int Count() {
        int count = 0;
        uint8_t frame[kCallbackFrameSize + 1];
        ssize_t got;
        while ((got = recv(channel[1], frame, sizeof frame, MSG_DONTWAIT)) > 0) {
            uint16_t status = 0, function = 0;
            if (!DecodeCallbackAnswer(frame, size_t(got), status, function) ||
                status != CALLBACK_WORKING || function != CALLBACK_UPDATE_LIVE) {
                return -1;
            }
            ++count;
        }
        return count;
    }

private:
    int channel[2] = {-1, -1};
    MonotonicTickClock wall;
    TickClock *machineClock = nullptr;
};

class IoMachineTest : public ::testing::Test {
protected:
    static constexpr uint16_t kCardBase = 0xE000;
    static constexpr uint64_t kTenth = kTicksPerSecond / 10;

    void SetUp() override {
        ResetSharedData();
        messages.Reset();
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
        messages.Reset();
        SetProgramClock(nullptr);
    }
    MessageLog messages;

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
