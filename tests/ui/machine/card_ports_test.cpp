// The PCI I/O card on a real machine: the scan finds it, its ports are opened through the port
// file, and the card's inputs and outputs reach a simulated card there; a refusal makes the card
// absent and is told once (message 128), never taken as inputs of all ones.
#include <gtest/gtest.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "../../document/settings_temp_dir.h"
#include "../../platform/pc/no_printer_ports.h"
#include "document/document_ui.h"
#include "machine/hw.h"
#include "machine/io_manager.h"
#include "machine/pci_scan.h"
#include "machine/switch_inputs.h"
#include "platform/pc/pci_config.h"
#include "platform/pc/port_file.h"
#include "platform/pc/ppdev_bus.h"
#include "platform/pc/tick_clock.h"
#include "ui/message.h"

namespace {

constexpr uint16_t kCardBase = 0xD800;

// The card as the port file reaches it: its input byte at the base, the outputs written there.
class SimulatedCard : public PortFileLayer {
public:
    int openError = 0;
    uint8_t inputs = 0xFF;
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    std::vector<uint16_t> reads;
    int Open(const char *) override {
        if (openError) {
            errno = openError;
            return -1;
        }
        return 5;
    }
    int Read(int, uint16_t port, uint8_t &value) override {
        reads.push_back(port);
        value = port == kCardBase ? inputs : 0x00;
        return 0;
    }
    int Write(int, uint16_t port, uint8_t value) override {
        writes.emplace_back(port, value);
        return 0;
    }
    void Close(int) override {}
};

class CardPorts : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedData();
        messageSystem->Reset();
        // The machine's text messages reach the screen's message system, as start-up wires them.
        savedUi = documentUi;
        documentUi.messageText = [](int n, const char *text) {
            return MY_ERROR_SYSTEM::ReportError(messageSystem, n, text ? text : "");
        };
        TakeCardPortFailure();
        HW::missingSettingsHandler = nullptr;
        // A machine I/O card (kind 1) whose third range is the card's port.
        pci.Add({0, 5, kPciCardVendor, kPciCardDevice1, {0xD001, 0, kCardBase | 1, 0, 0, 0}});
    }
    void TearDown() override {
        delete ioManager;
        delete machineObject;
        TakeCardPortFailure();
        ResetSharedData();
        messageSystem->Reset();
        documentUi = savedUi;
    }
    void Build() {
        machineObject = new HW(MachineDevices{&bus, &clock, &pci});
        machineObject->saveSettingsAtExit = false;
    }
    DocumentUi savedUi;
    SettingsTempDir dir;
    NoPrinterPorts printerPorts;
    SimulatedCard card;
    PpdevPortBus bus{printerPorts, card, "/dev/port"};
    VirtualTickClock clock;
    PciConfigTable pci;
};

} // namespace

TEST_F(CardPorts, TheCardsInputsAndOutputsGoThroughThePortFile) {
    card.inputs = 0xE0; // heat sensor active, XA limit switch active
    Build();
    EXPECT_EQ(sharedData.ioCardBase, kCardBase);
    EXPECT_EQ(ReadCardInputs(), 0xE0);
    EXPECT_EQ(LimitSwitchAxis(ReadCardInputs()), 'X' | 'A' << 8);
    WriteCardOutputs(0x81);
    ASSERT_FALSE(card.writes.empty());
    EXPECT_EQ(card.writes.back(), std::make_pair(kCardBase, uint8_t(0x81)));
    EXPECT_EQ(TakeCardPortFailure(), "");
}

// Refused by the system: the card counts as absent (the values of a missing card, not 0xFF),
// and the program's screen tells it once the I/O manager polls, once.
TEST_F(CardPorts, ARefusalMakesTheCardAbsentAndIsToldOnce) {
    card.openError = EPERM;
    Build();
    EXPECT_EQ(sharedData.ioCardBase, 0);
    EXPECT_EQ(ReadCardInputs(), 0x1300);
    EXPECT_FALSE(RunStateHas(RUN_STOP)) << "nothing moved at the start";
    ioManager = new IO_Manager();
    ioManager->Event(UI_EVENT(EV_DEVICE_ON));
    ioManager->Poll();
    ioManager->Poll();
    ASSERT_EQ(messageSystem->Count(MSG_CARD_PORTS_REFUSED), 1);
    EXPECT_NE(messageSystem->Transcript().back().message.find("Operation not permitted"),
              std::string::npos)
        << messageSystem->Transcript().back().message;
}
