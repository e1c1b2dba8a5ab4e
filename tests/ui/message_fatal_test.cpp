// Tests of the last lines of defence: the critical-error prompt and its retry protocol, the
// start-up guard, the floating-point hook, and the fatal ends (divide error, protection fault,
// a second fault, SIGTERM, out of memory), each run in a child process on the simulated machine
// with the heat and the drives on, which must be off when the child ends.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "machine/io_fixture.h"
#include "ui/critical_error_prompt.h"
#include "ui/dos_guard.h"
#include "ui/error_fatal.h"
#include "ui/out_of_memory.h"

namespace {

TEST(CriticalErrorPrompt, ShowsTheMessageOfTheCodeWithTheDriveLetter) {
    struct Case {
        uint8_t code, drive;
        int16_t message;
        const char *letter;
    };
    const Case cases[] = {
        {DOS_CE_NOT_READY, 0, 35, "A"},         {DOS_CE_WRITE_PROTECT, 1, 33, "B"},
        {DOS_CE_LOCK_VIOLATION, 2, 46, "C"},    {DOS_CE_INVALID_DISK_CHANGE, 0, 47, "A"},
        {16, 3, MSG_UNKNOWN_DEVICE_ERROR, "D"}, {255, 0, MSG_UNKNOWN_DEVICE_ERROR, "A"},
    };
    for (const Case &c : cases) {
        messageSystem->Reset();
        messageSystem->Script({ANSWER_RETRY});
        DosRecordCriticalError(c.code, c.drive);
        EXPECT_EQ(CriticalErrorPrompt(), ANSWER_RETRY) << int(c.code);
        ASSERT_EQ(messageSystem->Transcript().size(), 1u) << int(c.code);
        EXPECT_EQ(messageSystem->Transcript()[0].number, c.message) << int(c.code);
        EXPECT_EQ(messageSystem->Transcript()[0].text, c.letter) << int(c.code);
        EXPECT_TRUE(messageSystem->Transcript()[0].argumentsFit) << int(c.code);
    }
    messageSystem->Reset();
    criticalErrorFlag = 0;
}

TEST(CriticalErrorPrompt, RetryRepeatsTheWholeOperationUntilItSucceeds) {
    struct Case {
        const char *name;
        int failures;                 // how many tries raise a critical error
        std::vector<int16_t> answers; // the operator's answers
        int tries;
        bool ok;
    };
    const Case cases[] = {
        {"no error", 0, {}, 1, true},
        {"retry, then success", 1, {ANSWER_RETRY}, 2, true},
        {"retry twice", 2, {ANSWER_RETRY, ANSWER_RETRY}, 3, true},
        {"cancel keeps the failure", 1, {ANSWER_CANCEL}, 1, false},
        {"retry, then cancel", 3, {ANSWER_RETRY, ANSWER_CANCEL}, 2, false},
    };
    for (const Case &c : cases) {
        messageSystem->Reset();
        for (int16_t a : c.answers)
            messageSystem->Script({a});
        int tries = 0;
        criticalErrorFlag = 1; // left over from before: the protocol clears it first
        bool ok = RetryOnCriticalError([&] {
            if (tries++ < c.failures) {
                DosRecordCriticalError(DOS_CE_NOT_READY, 0);
                return false;
            }
            return true;
        });
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(tries, c.tries) << c.name;
        EXPECT_EQ(messageSystem->Count(35), std::min(c.failures, int(c.answers.size()))) << c.name;
    }
    messageSystem->Reset();
    criticalErrorFlag = 0;
}

TEST(DosGuard, HoldsTheReserveAndTheStartDirectory) {
    EXPECT_NE(memoryReserve, nullptr) << "built before the tests run";
    EXPECT_TRUE(CriticalErrorHandlerInstalled());
    EXPECT_EQ(startDrive, 2);
    EXPECT_EQ(std::string(startDirectory).substr(0, 3), "C:\\");
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(RestoreStartDirectory(), 0);
    char back[4096];
    ASSERT_NE(getcwd(back, sizeof back), nullptr);
    EXPECT_STREQ(back, here);
}

TEST(MathErrorHook, ShowsMessage101AndLetsTheComputationGoOn) {
    messageSystem->Reset();
    EXPECT_EQ(MathErrorHook({1, "sqrt", -4.0, 0.0, 0.0}), 1);
    EXPECT_EQ(MathErrorHook({9, nullptr, 1.0, 2.0, 3.0}), 1) << "an unknown kind";
    ASSERT_EQ(messageSystem->Transcript().size(), 2u);
    EXPECT_EQ(messageSystem->Transcript()[0].number, 101);
    EXPECT_EQ(messageSystem->Transcript()[0].text, "DOMAIN sqrt -4 0 0");
    EXPECT_TRUE(messageSystem->Transcript()[0].argumentsFit);
    EXPECT_EQ(messageSystem->Transcript()[1].text, "? ? 1 2 3");
    messageSystem->Reset();
}

// The fatal ends on a machine with heat and drives on. The observer prints what the parent
// checks: the message shown, whether the fatal message was still up, and the machine's state.
class FatalEndTest : public IoMachineTest {
protected:
    void StartHot() {
        Start("[GENERAL]\r\nO5=0,0x0001,0x01,0,0,0,0\r\nO6=0,0x0002,0x02,0,0,0,0\r\n");
        machineObject->HeatOn(4.0f, 0);
        // A machine that is not hot to begin with proves nothing: that child ends otherwise.
        if (!io.Current().heatOn || !io.Current().drivesOn) _exit(99);
        observed = &io;
        fatalExitObserverForTest = Observe;
    }
    static SimIoBus *observed;
    static void Observe(int code) {
        SimIoState s = observed->Current();
        const auto &t = messageSystem->Transcript();
        std::fprintf(stderr, "code=%d message=%d up=%d heat=%d relays=%d drives=%d\n", code,
                     t.empty() ? 0 : t.back().number, int(inFatalMessage), int(s.heatOn), s.relays,
                     int(s.drivesOn));
        if (!t.empty() && t.back().number == MSG_PROTECTION_FAULT) {
            // Fifteen words: CS and IP, the registers, and CS again as the fourteenth.
            std::vector<std::string> words;
            std::string w;
            for (char ch : t.back().text + " ")
                if (ch == ' ') {
                    words.push_back(w);
                    w.clear();
                } else
                    w += ch;
            std::fprintf(stderr, "words=%zu cs-again=%d\n", words.size(),
                         int(words.size() == 15 && words[0] == words[13]));
        }
    }
};
SimIoBus *FatalEndTest::observed = nullptr;

volatile int zero = 0;
volatile int *nowhere = nullptr;

// The sanitizer would report the division instead of letting the processor trap, which is the
// fault the guard is there for.
__attribute__((no_sanitize("undefined"))) int DivideByZero() {
    return 10 / zero;
}
int TouchNull() {
    return *nowhere;
}
int Terminate() {
    std::raise(SIGTERM);
    return 0;
}

// A message window whose opening faults: the second fault of the fatal path.
struct FaultingPresenter : ScriptedMessagePresenter {
    void Open(const MessageRecord &, const MessageLayout &) override { TouchNull(); }
};

TEST_F(FatalEndTest, DivideErrorShowsItsMessageAndEndsWithOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartHot();
            RunWithFaultGuard(DivideByZero);
        },
        ::testing::ExitedWithCode(kFaultExitCode),
        "code=1 message=100 up=0 heat=0 relays=0 drives=0");
}

TEST_F(FatalEndTest, ProtectionFaultShowsTheRegistersWithCsFirstAndFourteenth) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartHot();
            RunWithFaultGuard(TouchNull);
        },
        ::testing::ExitedWithCode(kFaultExitCode),
        "code=1 message=102 up=0 heat=0 relays=0 drives=0.*words=15 cs-again=1");
}

TEST_F(FatalEndTest, SecondFaultDuringTheMessageEndsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartHot();
            static FaultingPresenter presenter;
            messageSystem->presenter = &presenter;
            RunWithFaultGuard(DivideByZero);
        },
        ::testing::ExitedWithCode(kFaultExitCode),
        "code=1 message=0 up=1 heat=0 relays=0 drives=0");
}

TEST_F(FatalEndTest, TerminationSwitchesTheMachineOff) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartHot();
            RunWithFaultGuard(Terminate);
        },
        ::testing::ExitedWithCode(kSignalExitBase + SIGTERM),
        "code=143 message=0 up=0 heat=0 relays=0 drives=0");
}

// Every signal whose default action ends the process ends the program on the same path as
// SIGTERM: the machine off, then 128 plus the signal number.
TEST_F(FatalEndTest, EveryEndingSignalSwitchesTheMachineOff) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int signals[] = {SIGHUP,  SIGINT,  SIGQUIT,  SIGABRT, SIGUSR1, SIGUSR2,
                           SIGPIPE, SIGALRM, SIGTERM,  SIGXFSZ, SIGXCPU, SIGVTALRM,
                           SIGPROF, SIGPWR,  SIGRTMIN, SIGRTMAX};
    for (int signal : signals) {
        SCOPED_TRACE(signal);
        static int raised;
        raised = signal;
        std::string expected = "code=" + std::to_string(kSignalExitBase + signal) +
                               " message=0 up=0 heat=0 relays=0 drives=0";
        EXPECT_EXIT(
            {
                StartHot();
                RunWithFaultGuard([] {
                    std::raise(raised);
                    return 0;
                });
            },
            ::testing::ExitedWithCode(kSignalExitBase + signal), expected);
    }
}

// An exception that nobody catches ends in std::terminate, which ends the program as an abort
// does, with the machine off.
TEST_F(FatalEndTest, TerminateSwitchesTheMachineOff) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartHot();
            RunWithFaultGuard([]() -> int { std::terminate(); });
        },
        ::testing::ExitedWithCode(kSignalExitBase + SIGABRT),
        "code=134 message=0 up=0 heat=0 relays=0 drives=0");
}

int savesOffered = 0;
void OfferSave() {
    savesOffered++;
    Element *e = elementList.FirstElement();
    std::fprintf(stderr, "save: kerf=%d changed=%d\n", e ? e->kerfPath.Count() : -1,
                 e ? int(e->flags & OF_CHANGED) : -1);
}

TEST_F(FatalEndTest, OutOfMemoryEmptiesTheKerfPathsOffersSavingAndEndsWithAFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            StartHot();
            auto *e = new CutElement();
            e->contour.Add(new gpoint(0, 0));
            e->contour.Add(new gpoint(10, 0));
            e->kerfPath.Add(new gpoint(0, 1));
            e->flags |= OF_CHANGED;
            elementList.Add(e);
            outOfMemoryActions.saveDrawingAs = OfferSave;
            OutOfMemoryHandler();
        },
        ::testing::ExitedWithCode(kOutOfMemoryExitCode),
        "save: kerf=0 changed=128\ncode=2 message=1 up=0 heat=0 relays=0 drives=0");
}

} // namespace
