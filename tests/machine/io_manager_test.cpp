// The I/O manager on the simulated machine: the configuration file, exclusive pairs, pulses,
// blinking, blocking, the ready flag, relays and the texts of input events.
#include <gtest/gtest.h>

#include <cstring>

#include "document/profile.h"
#include "io_fixture.h"
#include "platform/kit/event_manager.h"
#include "platform/pc/input_pump.h"

namespace {

// A configuration line "O<n+1>=..." for function n.
std::string Function(int n, const std::string &items) {
    return "O" + std::to_string(n + 1) + "=" + items + "\r\n";
}
std::string General(const std::string &lines) {
    return "[GENERAL]\r\n" + lines;
}

// The first tick at which the card outputs became value (masked), searching from index from.
int FindCard(const std::vector<SimIoState> &h, uint8_t mask, uint8_t value, size_t from = 0) {
    for (size_t i = from; i < h.size(); ++i)
        if ((h[i].cardOutputs & mask) == value) return int(i);
    return -1;
}

} // namespace

using IoManagerTest = IoMachineTest;

TEST_F(IoManagerTest, ConfigurationReadsEveryNumberFormAndWritesTheFixedForm) {
    Start(General(Function(0, "0x1234,0x0001,0x21,10,101b,32773,7") +
                  Function(13, "0,5,'A',1h,2,3,4")));
    const IoOutputDescriptor &d0 = ioManager->descriptors[0];
    EXPECT_EQ(d0.outputActions, 0x12340001u);
    EXPECT_EQ(d0.relayActions, 0x21);
    EXPECT_EQ(d0.delayBefore, 10);
    EXPECT_EQ(d0.delayAfter, 5);
    EXPECT_EQ(d0.lowTime, 32773); // 0x8005: blinking, 0.5 s
    EXPECT_EQ(d0.highTime, 7);
    const IoOutputDescriptor &d13 = ioManager->descriptors[13];
    EXPECT_EQ(d13.outputActions, 5u);
    EXPECT_EQ(d13.relayActions, 'A');
    EXPECT_EQ(d13.delayBefore, 1);
    EXPECT_EQ(ioManager->descriptors[5].outputActions, 0u); // absent key: does nothing

    {
        ProFile out("OUT.DAT");
        IO_Manager::WriteConfig(out);
    }
    {
        ProFile written("OUT.DAT");
        written.SetSection("GENERAL");
        struct {
            const char *key, *value;
        } lines[] = {
            {"O1", "0x1234,0x0001,0x21,10,5,32773,7"},
            {"O2", "0x0000,0x0000,0x00,0,0,0,0"},
            {"O14", "0x0000,0x0005,0x41,1,2,3,4"},
        };
        for (const auto &line : lines) {
            std::string value;
            written.SetKey(line.key);
            written.GetValue(value);
            EXPECT_EQ(value, line.value) << line.key;
        }
    }

    // Read back, the descriptors are the same.
    IoOutputDescriptor before[kOutputFunctions];
    std::memcpy(before, ioManager->descriptors, sizeof before);
    ioManager->RunOutputFunction(13);
    {
        ProFile in("OUT.DAT");
        IO_Manager::LoadDescriptors(in);
    }
    for (int n = 0; n < kOutputFunctions; ++n) {
        const IoOutputDescriptor &a = before[n];
        const IoOutputDescriptor &b = ioManager->descriptors[n];
        EXPECT_EQ(a.outputActions, b.outputActions) << n;
        EXPECT_EQ(a.relayActions, b.relayActions) << n;
        EXPECT_EQ(a.delayBefore, b.delayBefore) << n;
        EXPECT_EQ(a.delayAfter, b.delayAfter) << n;
        EXPECT_EQ(a.lowTime, b.lowTime) << n;
        EXPECT_EQ(a.highTime, b.highTime) << n;
        EXPECT_EQ(b.active, 0) << n; // reloading clears the marks
    }
}

TEST_F(IoManagerTest, MissingFileGivesFunctionsThatDoNothing) {
    Start();
    EXPECT_EQ(ioManager->ready, 1);
    for (int n = 0; n < kOutputFunctions; ++n)
        ioManager->RunOutputFunction(n);
    EXPECT_EQ(io.History().size(), 1u) << "nothing may switch";
}

// A damaged file is told by name; the program's own form and a missing file are not.
TEST_F(IoManagerTest, ADamagedFileIsTold) {
    struct Case {
        std::string text; // empty: no file
        bool damaged;
    } cases[] = {
        {"", false},
        {General(Function(4, "0,1,0x01,0,0,0,0")), false},
        {"\x1f\x8b\x08random\r\n" + General(Function(4, "0,1,0x01,0,0,0,0")), true},
        {"[GENERAL\r\n" + Function(4, "0,1,0x01,0,0,0,0"), true},
        {General(Function(4, "0,one,0x01,0,0,0,0")), true},
        // A file cut inside a line, and numbers that do not fit their 16 bits or their byte.
        {General(Function(0, "0,0,0,0,0,0,0") + Function(4, "0,1,0x01")), true},
        {General(Function(4, "0,1,0x01,0,0,0,0") + "O6                   ="), true},
        {General(Function(4, "0,1,0x01,70000,0,0,0")), true},
        {General(Function(4, "0,1,0x01,0,-5,0,0")), true},
        {General(Function(4, "0,1,0x01,0,0,0,0x12345")), true},
        {General(Function(4, "0,1,300,0,0,0,0")), true},
        {General(Function(4, "0,0x10000,0x01,0,0,0,0")), true},
    };
    for (const Case &c : cases) {
        std::remove("IOCONFIG.DAT");
        messages.Reset();
        Start(c.text);
        EXPECT_EQ(messages.Count(403), c.damaged ? 1 : 0) << c.text;
        if (c.damaged) {
            EXPECT_EQ(messages.Transcript()[0].text, "IOCONFIG.DAT");
            EXPECT_EQ(SettingsTempDir::Read("IOCONFIG.DAT"), c.text) << "the file stays";
        }
        delete ioManager;
        delete machineObject;
    }
}

TEST_F(IoManagerTest, ExclusivePairsRunOnceUntilThePartnerRan) {
    // Function 6: relay 1 on and card output 2 on, 1 s before; function 7: both off.
    Start(General(Function(6, "0,0x0100,0x01,10,0,0,0") + Function(7, "0,0x0200,0x02,0,0,0,0")));
    uint64_t t0 = clock.Now();
    ioManager->RunOutputFunction(6);
    EXPECT_EQ(clock.Now() - t0, kTicksPerSecond) << "the delay before";
    SimIoState s = io.Current();
    EXPECT_EQ(s.relays, 1);
    EXPECT_EQ(s.cardOutputs, 0x04);
    EXPECT_EQ(sim.Controller(1).commands.back(), '4');

    uint64_t t1 = clock.Now();
    size_t historyLength = io.History().size();
    ioManager->RunOutputFunction(6);
    EXPECT_EQ(clock.Now(), t1) << "an active function runs nothing, not even its delay";
    EXPECT_EQ(io.History().size(), historyLength);

    ioManager->RunOutputFunction(7);
    EXPECT_EQ(ioManager->IsActive(6), 0);
    EXPECT_EQ(ioManager->IsActive(7), 1);
    EXPECT_EQ(io.Current().relays, 0);
    EXPECT_EQ(io.Current().cardOutputs, 0);
    EXPECT_EQ(sim.Controller(1).commands.back(), '5');

    ioManager->RunOutputFunction(6);
    EXPECT_EQ(io.Current().relays, 1) << "runnable again after its partner";
    EXPECT_EQ(ioManager->IsActive(99), 0);
    ioManager->RunOutputFunction(14); // ignored
    ioManager->RunOutputFunction(-1);
}

// The delays count tenths of a second, or tenths of a minute with the unit mark "m" (bit 15):
// "1.0m" is one minute, not the raw word times a tenth of a second.
TEST_F(IoManagerTest, DelaysWithTheUnitMinutesWaitMinutes) {
    struct Case {
        const char *name;
        const char *items;                     // function 2: card output 0 on
        uint64_t switchedAfter, returnedAfter; // ticks after the call
    } cases[] = {
        {"1.0 s before", "0,0x0001,0,10,0,0,0", kTicksPerSecond, kTicksPerSecond},
        {"1.0 m before", "0,0x0001,0,0x800A,0,0,0", 60 * kTicksPerSecond, 60 * kTicksPerSecond},
        {"0.5 m after", "0,0x0001,0,0,0x8005,0,0", 0, 30 * kTicksPerSecond},
        {"2.5 s after", "0,0x0001,0,0,25,0,0", 0, 25 * kTenth},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Start(General(Function(2, c.items)));
        sharedData.outputImage[0] = 0; // the card of the case before is cleared
        ioManager->WriteOutputs();
        io.ClearHistory();
        uint64_t t0 = clock.Now();
        ioManager->RunOutputFunction(2);
        int on = FindCard(io.History(), 0x01, 0x01);
        ASSERT_GE(on, 0);
        EXPECT_EQ(io.History()[on].tick - t0, c.switchedAfter);
        EXPECT_EQ(clock.Now() - t0, c.returnedAfter);
    }
}

namespace {
// Presses Esc once the machine's clock has reached the tick.
VirtualTickClock *escClock = nullptr;
uint64_t escTick = 0;
bool escPressed = false;
void PressEscAtTick() {
    if (!escPressed && escClock && escClock->Now() >= escTick) {
        escPressed = true;
        PumpKey(0x01, 0x1B);
    }
}
} // namespace

// Esc ends every wait of an output function within a tenth of a second: the delay before, a
// pulse and the delay after. The levels are still set and the pulse still ends, and the machine
// takes the Esc as a stop.
TEST_F(IoManagerTest, EscEndsEveryWaitOfAnOutputFunction) {
    struct Case {
        const char *name;
        const char *items; // function 2
    } cases[] = {
        // output 0 on, 100.0 m before
        {"delay before", "0,0x0001,0,0x83E8,0,0,0"},
        // output 0 pulses high for 3000.0 s, then 100.0 m after
        {"pulse and delay after", "0,0x0003,0,0,0x83E8,0,30000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Start(General(Function(2, c.items)));
        sharedData.outputImage[0] = 0;
        ioManager->WriteOutputs();
        BiosClearKeys();
        escClock = &clock;
        escTick = clock.Now() + 5 * kTicksPerSecond;
        escPressed = false;
        SetInputPoller(PressEscAtTick);
        uint64_t t0 = clock.Now();
        ioManager->RunOutputFunction(2);
        SetInputPoller(nullptr);
        escClock = nullptr;
        EXPECT_TRUE(escPressed);
        EXPECT_GE(clock.Now() - t0, 5 * kTicksPerSecond);
        EXPECT_LE(clock.Now() - t0, 5 * kTicksPerSecond + kTenth) << "the wait went on after Esc";
        EXPECT_EQ(io.Current().cardOutputs & 0x01, std::string(c.name) == "delay before" ? 1 : 0)
            << "the function's levels are set and its pulse ends";
        EXPECT_TRUE(RunStateHas(RUN_STOP));
        RunStateClear(RUN_STOP);
    }
}

TEST_F(IoManagerTest, PulsesEndAfterTheirOwnTimes) {
    struct Case {
        const char *name;
        const char *items;        // function 2
        uint64_t highEnd, lowEnd; // tenths after the switch; 0 = the channel stays
    } cases[] = {
        // card output 0 pulses high, output 1 pulses low
        {"high 2.0 s, low 0.5 s", "0,0x0043,0,0,0,5,20", 20, 5},
        {"equal times end together", "0,0x0043,0,0,0,5,5", 5, 5},
        {"only high", "0,0x0003,0,0,0,0,3", 3, 0},
        {"only low", "0,0x0040,0,0,0,4,0", 0, 4},
        {"high time 0 stays set", "0,0x0003,0,0,0,0,0", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Start(General(Function(2, c.items)) + "[EXTRA]\r\n");
        sharedData.outputImage[0] = 0x02; // output 1 high before its low pulse
        ioManager->WriteOutputs();
        io.ClearHistory();
        uint64_t t0 = clock.Now();
        ioManager->RunOutputFunction(2);
        const auto &h = io.History();
        int highOn = FindCard(h, 0x01, 0x01);
        bool hasHigh = std::string(c.items).find("0x0043") != std::string::npos ||
                       std::string(c.items).find("0x0003") != std::string::npos;
        if (hasHigh) {
            ASSERT_GE(highOn, 0);
            EXPECT_EQ(h[highOn].tick, t0);
            int highOff = FindCard(h, 0x01, 0x00, highOn);
            if (c.highEnd) {
                ASSERT_GE(highOff, 0);
                EXPECT_EQ(h[highOff].tick - t0, c.highEnd * kTenth);
            } else {
                EXPECT_EQ(highOff, -1);
            }
        }
        if (c.lowEnd) {
            int lowOff = FindCard(h, 0x02, 0x00);
            ASSERT_GE(lowOff, 0);
            EXPECT_EQ(h[lowOff].tick, t0);
            int lowOn = FindCard(h, 0x02, 0x02, lowOff);
            ASSERT_GE(lowOn, 0);
            EXPECT_EQ(h[lowOn].tick - t0, c.lowEnd * kTenth);
        }
        if (c.highEnd && c.highEnd == c.lowEnd) {
            EXPECT_EQ(h.size(), 3u) << "both pulses end in one write";
        }
    }
}

TEST_F(IoManagerTest, BlinkingFollowsThePollAndStopsWithThePartner) {
    // Function 8 blinks card output 0 (code 3) and output 1 the other way (code 4): high 2, low 1
    // tenths. Function 9 sets output 3.
    Start(General(Function(8, "0,0x0043,0,0,0,32769,2") + Function(9, "0,0x1000,0,0,0,0,0")));
    ioManager->RunOutputFunction(8);
    EXPECT_EQ(io.Current().cardOutputs & 0x03, 0x01) << "set like code 1 when it starts";
    std::string pattern;
    for (int i = 0; i < 12; ++i) {
        PollPeriods(1);
        pattern += (io.Current().cardOutputs & 0x01) ? 'H' : 'L';
        EXPECT_EQ((io.Current().cardOutputs >> 1) & 1, (io.Current().cardOutputs & 1) ^ 1);
    }
    // high for highTime + 1 and low for lowTime + 1 periods
    EXPECT_EQ(pattern, "HHHLLHHHLLHH");

    // Polls closer than a tenth of a second only read the inputs.
    uint8_t before = io.Current().cardOutputs;
    for (int i = 0; i < 5; ++i) {
        clock.Advance(kTenth / 20);
        programClock.Advance(5);
        ioManager->Poll();
    }
    EXPECT_EQ(io.Current().cardOutputs, before);

    ioManager->RunOutputFunction(9);
    uint8_t levels = io.Current().cardOutputs;
    EXPECT_EQ(levels & 0x08, 0x08);
    PollPeriods(6);
    EXPECT_EQ(io.Current().cardOutputs, levels) << "blinking stopped, the levels stay";
}

TEST_F(IoManagerTest, PollReassertsUnblockedActiveFunctionsOnly) {
    // Function 0 holds card output 0 on; function 10 holds output 1 on.
    Start(General(Function(0, "0,0x0001,0,0,0,0,0") + Function(10, "0,0x0010,0,0,0,0,0")));
    ioManager->RunOutputFunction(0);
    ioManager->SetActive(10);
    EXPECT_EQ(io.Current().cardOutputs, 0x01) << "a status mark writes nothing at once";
    PollPeriods(1);
    EXPECT_EQ(io.Current().cardOutputs, 0x03);

    // Something else cleared both channels: the poll puts back the unblocked one.
    ioManager->Block(0);
    sharedData.outputImage[0] = 0;
    PollPeriods(1);
    EXPECT_EQ(io.Current().cardOutputs, 0x02);

    // Status marks leave a blocked function alone; running it still works.
    ioManager->SetInactive(0);
    EXPECT_EQ(ioManager->IsActive(0), 1);
    ioManager->Block(-1);
    ioManager->SetInactive(10);
    EXPECT_EQ(ioManager->IsActive(10), 1);
    ioManager->RunOutputFunction(1);
    EXPECT_EQ(ioManager->IsActive(0), 0);
    ioManager->Unblock(-1);

    // Not ready: nothing runs and no mark changes, but the poll goes on.
    ioManager->ready = 0;
    ioManager->RunOutputFunction(0);
    ioManager->SetInactive(10);
    ioManager->Block(10);
    EXPECT_EQ(ioManager->IsActive(0), 0);
    EXPECT_EQ(ioManager->IsActive(10), 1);
    EXPECT_EQ(ioManager->descriptors[10].blocked, 0);
    sharedData.outputImage[0] = 0;
    PollPeriods(1);
    EXPECT_EQ(io.Current().cardOutputs, 0x02);

    // Switched off, the poll does nothing at all.
    ioManager->Event(UI_EVENT(EV_DEVICE_OFF));
    sharedData.outputImage[0] = 0;
    PollPeriods(2);
    EXPECT_EQ(io.Current().cardOutputs, 0x02);
}

TEST_F(IoManagerTest, RelayCommandsGoOnlyForChangesAndRelaysOfTheTestGoAtOnce) {
    Start(General(Function(0, "0,0,0x11,0,0,0,0") + Function(1, "0,0,0x12,0,0,0,0")));
    sim.Controller(1).commands.clear();
    ioManager->RunOutputFunction(0);
    EXPECT_EQ(sim.Controller(1).commands, "46");
    PollPeriods(3);
    EXPECT_EQ(sim.Controller(1).commands, "46") << "an unchanged relay byte sends nothing";
    ioManager->RunOutputFunction(1);
    EXPECT_EQ(sim.Controller(1).commands, "465");

    sim.Controller(1).commands.clear();
    ioManager->RelayOn(2);
    ioManager->RelayOff(1);
    EXPECT_EQ(sim.Controller(1).commands, "65");
    sharedData.controllerRevision[0] = 19;
    ioManager->RelayOn(1);
    EXPECT_EQ(sim.Controller(1).commands, "65") << "old controllers get no relay commands";

    ioManager->WriteOutputByte(0xA5);
    EXPECT_EQ(sim.CardOutputs(), 0xA5);
    EXPECT_EQ(sharedData.outputImage[0], 0);
}

TEST_F(IoManagerTest, InputLampsFollowInputsAndOutputs) {
    struct Title : IoStatusTitle {
        int redraws = 0;
        void RedrawLamps() override { ++redraws; }
    } title;
    Start(General(Function(0, "0,0x0001,0x10,0,0,0,0"))); // relay 2 on
    ioStatusTitle = &title;
    sharedData.electronicsOptions |= ELE_SHOW_IO_LAMPS;
    sim.SetStatusInputs(1, 0x08); // switch input 1
    io.SetCardInputs(0xF0);
    ioManager->RunOutputFunction(0);
    EXPECT_EQ(title.outputWord, (0x01 << 2) | 0x02);
    EXPECT_EQ(title.inputWord, ((0xF0 | 0x01) << 2) | 0x01);
    int redraws = title.redraws;
    ioManager->CheckInputs();
    EXPECT_EQ(title.redraws, redraws) << "nothing changed, nothing redrawn";
    ioStatusTitle = nullptr;
}

TEST_F(IoManagerTest, InputEventTexts) {
    Start(General("") + "[EVENTTEXT_DE]\r\n"
                        "0=A$$2B\r\n"
                        "2=x\\ty\r\n"
                        "3=loop$$3!\r\n"
                        "4=$$0 and $$x \\\\ \\q\r\n"
                        "8=Karte eins\r\n"
                        "[EVENTTEXT2_DE]\r\n"
                        "0=other\r\n");
    struct Case {
        uint16_t bits;
        const char *text;
    } cases[] = {
        {0x0001, "Ax\tyB"},
        {0x0004, "x\ty"},
        {0x0010, "$0 and $x \\ q"},
        {0x0300, "Karte eins"},
        {0x0020, "Unbekannter Fehler\n\nEingangsbit 6 an der Steuerelektronik wurde gesetzt"},
        {0x0200, "Eingangsbit 2 an der IO-Karte wurde gesetzt"},
    };
    EXPECT_EQ(ioManager->InputEventText(0), nullptr);
    for (const Case &c : cases) {
        const char *text = ioManager->InputEventText(c.bits);
        ASSERT_NE(text, nullptr) << c.bits;
        EXPECT_STREQ(text, c.text) << c.bits;
    }

    // A text that includes itself ends after a bounded depth, inside the buffer.
    const char *loop = ioManager->InputEventText(0x0008);
    ASSERT_NE(loop, nullptr);
    std::string expanded = loop;
    EXPECT_EQ(expanded.rfind("looploop", 0), 0u) << expanded;
    EXPECT_LT(expanded.size(), 256u);
    EXPECT_EQ(expanded.back(), '!');

    sharedData.electronicsVariant = 1;
    EXPECT_STREQ(ioManager->InputEventText(1), "other");
}

TEST_F(IoManagerTest, TextsOfIncludesOnlyEndQuickly) {
    // Each level includes key 1 forty times: without a bound on the includes of one text this
    // would take 40 to the power of the depth readings.
    std::string includes;
    for (int i = 0; i < 40; ++i)
        includes += "$$1";
    Start(General("") + "[EVENTTEXT_DE]\r\n0=<$$1>\r\n1=" + includes + "\r\n");
    EXPECT_STREQ(ioManager->InputEventText(1), "<>");
}

TEST_F(IoManagerTest, LongIncludesStopAtTheBufferEnd) {
    std::string line(120, 'z');
    std::string config = General("") + "[EVENTTEXT_DE]\r\n0=$$1$$1$$1\r\n1=" + line + "\r\n";
    Start(config);
    const char *text = ioManager->InputEventText(1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::strlen(text), 255u);
}

TEST_F(IoManagerTest, TheKitsEventManagerPollsAndSwitchesIt) {
    UI_EVENT_MANAGER events;
    ASSERT_EQ(kitEventManager, &events);
    Start(General(Function(0, "0,0x0001,0,0,0,0,0")));
    ASSERT_EQ(ioManager->eventManager, &events);
    EXPECT_EQ(ioManager->type, kIoDeviceType);
    ioManager->RunOutputFunction(0);
    sharedData.outputImage[0] = 0;
    clock.Advance(kTenth * 2);
    programClock.Advance(200);
    events.Poll();
    EXPECT_EQ(io.Current().cardOutputs, 0x01) << "polled by the event manager";

    EXPECT_EQ(events.Event(UI_EVENT(EV_DEVICE_OFF), kIoDeviceType), EV_DEVICE_OFF);
    EXPECT_EQ(ioManager->state, EV_DEVICE_OFF);
    delete ioManager;
    EXPECT_EQ(events.FirstDevice(), nullptr) << "detached when deleted";
}

TEST_F(IoManagerTest, WritingTheConfigurationChangesOnlyTheEditedFunction) {
    // The settings file's own layout: names padded to 21 columns.
    auto line = [](std::string key, const std::string &value) {
        key.resize(21, ' ');
        return key + "= " + value + "\r\n";
    };
    std::string lines;
    for (int n = 0; n < kOutputFunctions; ++n)
        lines += line("O" + std::to_string(n + 1), "0x0000,0x0000,0x00,0,0,0,0");
    const std::string file =
        "; I/O configuration\r\n" + General(lines) + "[OUTPUTS_DE]\r\n" + line("1", "Heizung,5");
    Start(file);
    {
        ProFile p("IOCONFIG.DAT");
        IO_Manager::WriteConfig(p);
    }
    EXPECT_EQ(SettingsTempDir::Read("IOCONFIG.DAT"), file) << "nothing changed, nothing written";

    ioManager->descriptors[4].outputActions = 0x00000001;
    ioManager->descriptors[4].delayAfter = 0x8000 | 25;
    {
        ProFile p("IOCONFIG.DAT");
        IO_Manager::WriteConfig(p);
    }
    std::string expected = file;
    std::string old = line("O5", "0x0000,0x0000,0x00,0,0,0,0");
    expected.replace(expected.find(old), old.size(), line("O5", "0x0000,0x0001,0x00,0,32793,0,0"));
    EXPECT_EQ(SettingsTempDir::Read("IOCONFIG.DAT"), expected);
}

// An output function that waits its relay times inside a callback of the external cut program
// tells the program's caller once a second of the wait that the answer is still coming: the
// keep-alives arrive on the callback channel, and none after the channel was closed.
TEST_F(IoManagerTest, ALongOutputFunctionSendsKeepAlivesWhileItWaits) {
    Start(General(Function(2, "0,0x0003,0,0,0,0,0")) + "[EXTRA]\r\n");
    ioManager->descriptors[2].delayBefore = 25; // 2.5 s before the outputs switch
    KeepAliveRecorder callback;
    ioManager->RunOutputFunction(2);
    EXPECT_EQ(callback.Count(), 2); // after the first and the second second
    callback.Close();
    ioManager->descriptors[2].active = 0;
    ioManager->descriptors[2].delayBefore = 11;
    ioManager->RunOutputFunction(2); // outside a callback
    EXPECT_EQ(callback.Count(), 0);
}
