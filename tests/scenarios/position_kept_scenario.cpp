// The machine's position survives an abnormal end: killed outright during a move, the program
// leaves "D8IVU.POS" with the last position it knew and the mark of a move under way; the next
// start says that the position is uncertain and offers the reference run. A machine settings
// file that cannot be written at the end is told on the screen.
#include "scenario.h"

#include <csignal>
#include <filesystem>
#include <sstream>

namespace {

// The comma-separated numbers of a key of "D8IVU.POS" as the program wrote it; empty when the
// key is not there.
std::vector<long> Numbers(const std::string &settings, const std::string &key) {
    std::istringstream lines(settings);
    std::string line;
    while (std::getline(lines, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = line.substr(0, line.find_last_not_of(' ', eq - 1) + 1);
        if (name != key) continue;
        std::vector<long> values;
        std::istringstream in(line.substr(eq + 1));
        std::string item;
        while (std::getline(in, item, ','))
            values.push_back(std::strtol(item.c_str(), nullptr, 10));
        return values;
    }
    return {};
}

// Maschine > Nullpunkt anfahren: the zero point lies 5000 steps out on every axis.
Script &MoveToTheZeroPoint(Script &script) {
    return script.Key(keys::Alt('m')).Wait(100).Type("n");
}

} // namespace

// The first move to the zero point is stopped with Esc on the way, the second one is killed
// (kill -9) on its way on: the file holds where the first one stopped, with the mark. The next
// start tells the operator that the position is uncertain (message 127) and offers the
// reference run; declined, the position stays and a normal end clears the mark.
TEST_F(Scenario, KilledDuringAMoveTheNextStartSaysThePositionIsUncertain) {
    Script first;
    MoveToTheZeroPoint(first.Wait(200)).Wait(1000).Key(keys::kEsc).Wait(200);
    first.Key(keys::kEnter).Wait(200); // the message that the move was stopped
    MoveToTheZeroPoint(first).Wait(300).Signal(SIGKILL);
    RunResult killed = Run(first);
    ASSERT_EQ(killed.signal, SIGKILL) << killed.output;
    std::string settings = Read("D8IVU.POS");
    std::vector<long> kept = Numbers(settings, "ABS");
    ASSERT_EQ(kept.size(), 5u) << settings;
    for (int axis = 0; axis < 4; ++axis) {
        EXPECT_GT(kept[axis], 0) << "axis " << axis << ": not the position after the stop";
        EXPECT_LT(kept[axis], 5000) << "axis " << axis;
    }
    EXPECT_EQ(Numbers(settings, "BEWEGUNG"), std::vector<long>{1}) << settings;

    RunResult next = Run(Script()
                             .Wait(300)
                             .Snapshot("uncertain.png")
                             .Key(keys::kEnter)
                             .Wait(300)
                             .Snapshot("offer.png")
                             .Key(keys::kEsc) // Nein
                             .Wait(300)
                             .Key(keys::kAltF4));
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(Shown("Die angezeigte Position ist unsicher", "uncertain.png"));
    EXPECT_TRUE(Shown("Soll jetzt die Referenzfahrt gemacht werden?", "offer.png", true));
    std::string after = Read("D8IVU.POS");
    EXPECT_EQ(Numbers(after, "ABS"), kept);
    EXPECT_EQ(Numbers(after, "BEWEGUNG"), std::vector<long>{0}) << after;
}

// Accepted, the offer runs the reference run of the machine (here the manual one, as the
// machine has no reference switches to find by itself).
TEST_F(Scenario, TheOfferAfterAKilledMoveRunsTheReferenceRun) {
    Script first;
    MoveToTheZeroPoint(first.Wait(200)).Wait(300).Signal(SIGKILL);
    ASSERT_EQ(Run(first).signal, SIGKILL);
    RunResult next = Run(Script()
                             .Wait(300)
                             .Key(keys::kEnter)
                             .Wait(300)
                             .Key(keys::kEnter) // Ja
                             .Wait(500)
                             .Snapshot("reference.png")
                             .Key(keys::kEsc)
                             .Wait(300)
                             .Key(keys::kAltF4));
    EXPECT_EQ(next.exitCode, 0) << next.output;
    EXPECT_TRUE(Shown("Manuelle Referenz", "reference.png"));
}

// The machine settings changed while the program ran and cannot be written at its end: the
// screen says so (message 7) before it goes, and the file stays as it was.
TEST_F(Scenario, MachineSettingsThatCannotBeWrittenAtTheEndAreTold) {
    std::string settings = Read("D8IVU.POS");
    size_t hand = settings.find("HAND");
    ASSERT_NE(hand, std::string::npos);
    size_t end = settings.find('\r', hand);
    // A value the program writes in another form, so that the end writes the file anew.
    settings.replace(hand, end - hand, "HAND = 0.5");
    Write("D8IVU.POS", settings);
    std::filesystem::create_directory(Path("D8IVU.POS.$$$"));
    RunResult run = Run(Script()
                            .Wait(300)
                            .Key(keys::kAltF4)
                            .Wait(300)
                            .Snapshot("failed.png")
                            .Key(keys::kEnter)
                            .Wait(300));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(
        Shown("Die Datei D8IVU.POS kann nicht gelesen oder geschrieben werden.", "failed.png"));
    EXPECT_EQ(Read("D8IVU.POS"), settings);
}

// The position cannot be kept on disk: the operator is told once the move has ended (the keys
// belong to the move while it runs), and not again after further moves or at the end.
TEST_F(Scenario, APositionThatCannotBeKeptIsToldOnce) {
    std::filesystem::create_directory(Path("D8IVU.POS.$$$"));
    std::string settings = Read("D8IVU.POS");
    Script script;
    MoveToTheZeroPoint(script.Wait(200)).Wait(60000).Snapshot("moved.png");
    script.Key(keys::kEnter).Wait(300);
    // Maschine > Ursprung anfahren, back to the origin.
    script.Key(keys::Alt('m')).Wait(100).Type("u").Wait(60000).Snapshot("back.png");
    script.Key(keys::kAltF4).Wait(500).Key(keys::kEnter).Wait(300);
    RunResult run = Run(script);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string told = "Die Datei D8IVU.POS kann nicht gelesen oder geschrieben werden.";
    EXPECT_TRUE(Shown(told, "moved.png"));
    // Drawn only before the first snapshot: not after the second move, nor at the end.
    for (const TracedText &t : Find(told))
        EXPECT_EQ(t.snapshotsBefore, 0) << "told again at " << t.ms;
    EXPECT_EQ(Read("D8IVU.POS"), settings);
}
