// The controllers' bit-serial link and its command set, against the simulated controllers.
#include "machine/broadcast.h"
#include "machine/port_output.h"
#include "machine_fixture.h"
#include "support/message_log.h"

#include <atomic>
#include <thread>

namespace {

using ControllerLink = MachineTest;

// One exchange over the link: what is arranged beforehand, the call that is made, and what
// controller 1 saw of it. The count and the log are taken from controller 1 even when the call
// addresses controller 2, which is why those cases expect 0 and an empty log.
struct LinkCase {
    const char *name;
    void (*arrange)(SimMachine &sim);
    int (*send)(J8_HW &hw);
    // 1 for accepted and 0 for refused or not reachable; the raw TransferWord gives -1 when no
    // clock comes.
    int expected;
    int expectedTransfers; // words the controller received
    const char *commands;  // commands controller 1 carried out
};

TEST_F(ControllerLink, Scenarios) {
    // Each try sends the word twice, and a command is given up after five tries. Four refusals
    // therefore cost 4 x 2 + 2 = 10 transfers and still return 1, while five cost 5 x 2 = 10 and
    // return 0. One bit error costs one more try, so 4 transfers. A heat word has two halves, 2 x
    // 2 = 4, but stops at 10 when its first half is refused.
    const LinkCase cases[] = {
        {"accepted", [](SimMachine &) {}, [](J8_HW &h) { return h.SendCommand4(CONTROLLER_1); }, 1,
         2, "4"},
        {"four refusals, then accepted", [](SimMachine &s) { s.Controller(1).refusals = 4; },
         [](J8_HW &h) { return h.SendCommand4(CONTROLLER_1); }, 1, 10, "4"},
        {"five refusals", [](SimMachine &s) { s.Controller(1).refusals = 5; },
         [](J8_HW &h) { return h.SendCommand4(CONTROLLER_1); }, 0, 10, ""},
        {"no clock", [](SimMachine &s) { s.Controller(1).noClock = true; },
         [](J8_HW &h) { return h.SendCommand0(CONTROLLER_1); }, 0, 0, ""},
        {"no clock on the transfer", [](SimMachine &s) { s.Controller(1).noClock = true; },
         [](J8_HW &h) { return h.TransferWord(0x2430, 0x378); }, -1, 0, ""},
        {"bit error on the first word is repaired by the next try",
         [](SimMachine &s) { s.Controller(1).bitErrors = 1; },
         [](J8_HW &h) { return h.SendCommand1(CONTROLLER_1); }, 1, 4, "1"},
        {"revision 19 refuses output A", [](SimMachine &s) { s.Controller(1).revision = 19; },
         [](J8_HW &h) { return h.SendCommand8(CONTROLLER_1); }, 0, 10, ""},
        {"revision 19 takes relays", [](SimMachine &s) { s.Controller(1).revision = 19; },
         [](J8_HW &h) { return h.SendCommand6(CONTROLLER_1); }, 1, 2, "6"},
        {"heat byte", [](SimMachine &) {}, [](J8_HW &h) { return h.SendHeatByte(170); }, 1, 2, ""},
        {"heat word", [](SimMachine &) {}, [](J8_HW &h) { return h.SendHeatWord(4095); }, 1, 4, ""},
        {"heat word whose low half is refused", [](SimMachine &s) { s.Controller(1).refusals = 5; },
         [](J8_HW &h) { return h.SendHeatWord(4095); }, 0, 10, ""},
        {"controller 2 without a port", [](SimMachine &) {},
         [](J8_HW &h) {
             sharedData.controllerPort[1] = 0;
             return h.SendCommand5(CONTROLLER_2);
         },
         0, 0, ""},
        {"controller 2 answers for both", [](SimMachine &s) { s.Controller(1).noClock = true; },
         [](J8_HW &h) { return h.SendCommandB(CONTROLLER_BOTH); }, 1, 0, ""},
    };
    for (const LinkCase &c : cases) {
        // Run again for each case, because the framework calls it just once per test and the cases
        // change shared data.
        SetUp();
        // New controllers bring the transfer count and the command log back to zero. This has to
        // come before arrange, or the refusals, bit errors and revision set there would be lost.
        sim.Controller(1) = SimController{};
        sim.Controller(2) = SimController{};
        c.arrange(sim);
        EXPECT_EQ(c.send(*hw), c.expected) << c.name;
        EXPECT_EQ(sim.Controller(1).transfers, c.expectedTransfers) << c.name;
        EXPECT_EQ(sim.Controller(1).commands, c.commands) << c.name;
    }
}

TEST_F(ControllerLink, HeatValuesArrive) {
    // Byte 255 goes out as 0x3EFF. For 4095 = 0x0FFF the low byte goes out as 0x3CFF and the high
    // byte as 0x3E0F, which the controller joins to 0x0F x 256 + 0xFF = 4095.
    EXPECT_EQ(hw->SendHeatByte(255), 1);
    EXPECT_EQ(sim.Controller(1).heatValue, 255);
    EXPECT_EQ(hw->SendHeatWord(4095), 1);
    EXPECT_EQ(sim.Controller(1).heatValue, 4095);
    // The frames on the wire: low half first, each word twice.
    const std::vector<uint16_t> words = {0x3EFF, 0x3EFF, 0x3CFF, 0x3CFF, 0x3E0F, 0x3E0F};
    EXPECT_EQ(sim.Controller(1).received, words);
    // A low half refused five times: the high half is never sent.
    sim.Controller(1).received.clear();
    // Five refusals use up every try of the low half 0x03. The high half would show up as 0x3E02,
    // and the earlier frames had to be cleared because they would not match 0x3C03 either.
    sim.Controller(1).refusals = 5;
    EXPECT_EQ(hw->SendHeatWord(0x0203), 0);
    for (uint16_t w : sim.Controller(1).received)
        EXPECT_EQ(w, 0x3C03);
}

TEST_F(ControllerLink, CommandsReachTheirControllers) {
    EXPECT_EQ(hw->SendCommand8(CONTROLLER_BOTH), 1);
    EXPECT_TRUE(sim.Controller(1).outputA);
    EXPECT_TRUE(sim.Controller(2).outputA);
    EXPECT_EQ(hw->SendCommand9(CONTROLLER_2), 1);
    EXPECT_TRUE(sim.Controller(1).outputA);
    EXPECT_FALSE(sim.Controller(2).outputA);
    // With the swap option '8' and '9' trade places.
    sharedData.electronicsOptions = ELE_SWAP_OUTPUT_A;
    EXPECT_EQ(hw->SendCommand8(CONTROLLER_1), 1);
    EXPECT_FALSE(sim.Controller(1).outputA);
    // The log covers the whole test: '8' from the call to both controllers, then '9', which the
    // swapped SendCommand8 put on the wire. The '9' sent to controller 2 alone is not in it.
    EXPECT_EQ(sim.Controller(1).commands, "89");
}

TEST_F(ControllerLink, VariantUsesTheAutoFeedLine) {
    sharedData.controllerProtocolVariant = 1;
    sim.Controller(1).variant = true;
    recorder.Clear();
    EXPECT_EQ(hw->SendCommandA(CONTROLLER_1), 1);
    EXPECT_TRUE(sim.Controller(1).outputB);
    EXPECT_EQ(recorder.WritesTo(kLpt1), ""); // the data latch is not touched
    // Without the variant on the program's side the controller hears nothing.
    sharedData.controllerProtocolVariant = 0;
    // The controller still expects the variant, so the two sides differ now: the command fails and
    // output B stays as the last one left it.
    EXPECT_EQ(hw->SendCommandB(CONTROLLER_1), 0);
    EXPECT_TRUE(sim.Controller(1).outputB);
}

TEST_F(ControllerLink, SimulationSendsNothing) {
    RunStateSet(RUN_SIMULATION);
    recorder.Clear();
    EXPECT_EQ(hw->SendCommand0(CONTROLLER_BOTH), 1);
    EXPECT_TRUE(recorder.Trace().empty());
}

// The link's data line is data bit 7, which the default map also gives the YB direction: a
// transfer must leave every step line exactly where it was and step nothing.
TEST_F(ControllerLink, TransferLeavesTheStepLinesAsTheyWere) {
    hw->EnableDrives();
    LptOutput(SIG_STEP_XA | SIG_STEP_YA | SIG_DIR_XB | SIG_STEP_YB);
    clock.Advance(20);
    LptPulseEnd();
    // Read after the pulse has ended, so this is the resting state that the transfer's writes are
    // compared with.
    uint8_t before = sim.In8(kLpt1);
    uint64_t steps[4];
    for (int a = 0; a < 4; ++a)
        steps[a] = sim.StepCount(a);
    // The step pulse above wrote to the same port and must not be in the trace that is compared.
    recorder.Clear();
    EXPECT_EQ(hw->SendCommand4(CONTROLLER_1), 1);
    bool sawDataLine = false;
    for (const PortAccess &a : recorder.Trace()) {
        if (!a.write || a.port != kLpt1) continue;
        EXPECT_EQ(a.value & 0x7F, before & 0x7F) << "tick " << a.tick;
        sawDataLine = true;
    }
    // Without a single write to the port the loop above would compare nothing and still pass.
    EXPECT_TRUE(sawDataLine);
    for (int a = 0; a < 4; ++a)
        EXPECT_EQ(sim.StepCount(a), steps[a]) << "axis " << a;
    EXPECT_TRUE(sim.Violations().empty());
}

TEST_F(ControllerLink, SyncControllerModeSwitchesOutputAOff) {
    sharedData.controllerLampFlags = LAMP_OUTPUT_A | LAMP_REFRESH_1;
    sim.Controller(1).outputA = true;
    sim.Controller(2).outputA = true;
    // Static, so that the hook's lambda can count without a capture. It is set to zero by hand
    // because a static keeps its value when the test is repeated in one process.
    static int broadcasts;
    broadcasts = 0;
    auto old = SetPositionChangeHook([] { ++broadcasts; });
    hw->SyncControllerMode();
    EXPECT_FALSE(sim.Controller(1).outputA);
    EXPECT_FALSE(sim.Controller(2).outputA);
    EXPECT_EQ(sharedData.controllerLampFlags.load(), LAMP_A_CHANGED);
    EXPECT_EQ(broadcasts, 1);
    // Below revision 20, and during the estimate, nothing is sent.
    sharedData.controllerLampFlags = LAMP_OUTPUT_A;
    sharedData.controllerRevision[0] = 19;
    hw->SyncControllerMode();
    EXPECT_EQ(sharedData.controllerLampFlags.load(), LAMP_OUTPUT_A);
    sharedData.controllerRevision[0] = 20;
    sharedData.runTimeEstimate = 1;
    hw->SyncControllerMode();
    EXPECT_EQ(sharedData.controllerLampFlags.load(), LAMP_OUTPUT_A);
    // Without this the counting lambda would stay installed for the tests that follow.
    SetPositionChangeHook(old);
}

} // namespace

namespace {

using HeatOff = MachineTest;

TEST_F(HeatOff, AcceptedAtOnce) {
    MessageLog messages;
    messages.Reset();
    sim.Controller(1).heatOn = true;
    EXPECT_EQ(hw->HeatOffAtController(), 1);
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_EQ(messages.Count(MSG_HEAT_OFF_REFUSED), 0);
}

TEST_F(HeatOff, RefusalsAreRetriedBeforeAsking) {
    MessageLog messages;
    messages.Reset();
    sim.Controller(1).heatOn = true;
    sim.Controller(1).refusals = 2 * 5; // two whole rounds refused, the third holds
    EXPECT_EQ(hw->HeatOffAtController(), 1);
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_EQ(messages.Count(MSG_HEAT_OFF_REFUSED), 0);
}

TEST_F(HeatOff, UnclockedControllerKeepsHeatShownUntilItAccepts) {
    MessageLog messages;
    messages.Reset();
    sim.Controller(1).heatOn = true;
    sim.Controller(1).noClock = true;
    // The operator retries once, then gives up.
    messages.Script({ANSWER_RETRY, ANSWER_CANCEL});
    // Failure, question, retry, failure, question, cancel: that makes two messages and a result of
    // 0. The heat must still be shown as on, because the controller has not switched it off.
    EXPECT_EQ(hw->HeatOffAtController(), 0);
    EXPECT_EQ(messages.Count(MSG_HEAT_OFF_REFUSED), 2);
    EXPECT_TRUE(RunStateHas(RUN_HEAT_ON));
    EXPECT_TRUE(sim.HeatOn());
    // The clock comes back and the operator retries: accepted.
    messages.Reset();
    sim.Controller(1).noClock = false;
    EXPECT_EQ(hw->HeatOffAtController(), 1);
    EXPECT_FALSE(sim.HeatOn());
}

TEST_F(HeatOff, SimulationCountsAsAccepted) {
    RunStateSet(RUN_SIMULATION);
    sim.Controller(1).noClock = true;
    EXPECT_EQ(hw->HeatOffAtController(), 1);
}

// The port lock keeps a wire word whole while another thread writes step words. A step word
// written inside a transfer would pull the data line (bit 7, YB direction) low and garble it.
TEST_F(ControllerLink, StepOutputNeverSplitsAWireWord) {
    recorder.RecordReads(false);
    std::atomic<bool> done{false};
    std::atomic<int> stepWords{0};
    std::thread stepper([&] {
        while (!done.load()) {
            LptOutput(SIG_STEP_XA);
            LptPulseEnd();
            ++stepWords;
        }
    });
    // Wait until the other thread is really writing step words; otherwise the commands could all
    // be sent before it starts.
    while (stepWords.load() == 0)
        std::this_thread::yield();
    int accepted = 0;
    for (int i = 0; i < 20; ++i)
        accepted += hw->SendCommand4(CONTROLLER_1);
    // Set before the join, or the stepper's loop would never end. The checks come after the join,
    // so an ASSERT that leaves the test early cannot destroy a thread that is still running.
    done = true;
    stepper.join();
    EXPECT_EQ(accepted, 20);
    for (uint16_t word : sim.Controller(1).received)
        ASSERT_EQ(word, 0x2434);
    // 20 commands of two words each give 40; more would mean that a command had to be tried again.
    EXPECT_EQ(sim.Controller(1).received.size(), 40u);
}

} // namespace

namespace {

using KeyboardHook = MachineTest;

// At file scope, because the handler is a plain function and has no context to carry them.
uint8_t motionKeys[4];
int motionKeyCount;
void MotionHandler(uint8_t scanCode) {
    if (motionKeyCount < 4) motionKeys[motionKeyCount++] = scanCode;
}

TEST_F(KeyboardHook, InstallsAndRestores) {
    motionKeyCount = 0;
    BiosClearKeys();
    J8_HW::SetMotionKeyboardHandler(MotionHandler);
    hw->HookKeyboard();
    EXPECT_TRUE(hw->IsKeyboardHooked());
    EXPECT_EQ(GetKeyboardVector(), MotionHandler);
    PumpKey(0x01, 0x1B);
    EXPECT_EQ(motionKeyCount, 1);
    EXPECT_EQ(BiosKeyWaiting(), 0);
    hw->HookKeyboard(); // a second hook changes nothing
    hw->UnhookKeyboard();
    EXPECT_FALSE(hw->IsKeyboardHooked());
    EXPECT_EQ(GetKeyboardVector(), BiosKeyboardHandler);
    PumpKey(0x01, 0x1B);
    // The scan code is in the high byte and the character in the low byte: 0x01 and 0x1B give
    // 0x011B.
    EXPECT_EQ(BiosReadKey(), 0x011B);
    // In debug mode the handler is never installed.
    sharedData.debugMode = 1;
    hw->HookKeyboard();
    EXPECT_FALSE(hw->IsKeyboardHooked());
    // Deleting the hardware object unhooks.
    sharedData.debugMode = 0;
    hw->HookKeyboard();
    hw.reset();
    EXPECT_EQ(GetKeyboardVector(), BiosKeyboardHandler);
    // The handler is set on the class, not on the object, so it outlives hw and has to be taken
    // back here.
    J8_HW::SetMotionKeyboardHandler(nullptr);
}

} // namespace
