// Damaged files in the working folder: the program says so on its screen, keeps what is on disk
// and goes on with what it can use.
#include "scenario.h"

namespace {

// The text with its first occurrence of from replaced by to.
std::string Replaced(std::string text, const std::string &from, const std::string &to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

} // namespace

TEST_F(Scenario, ADamagedMachineFileIsReportedAndKeptAndAKeyGoesOnWithDefaults) {
    std::string damaged = Replaced(Read("D8IVU.POS"), "[POSITIONEN]", "[POSITIONEN");
    damaged = Replaced(damaged, "SIZE                 = ", "SIZE                 = x");
    Write("D8IVU.POS", damaged);
    RunResult run = Run(Script()
                            .Wait(200)
                            .Snapshot("asked.png")
                            .Key(keys::kEnter)
                            .Wait(200)
                            .Snapshot("main.png")
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("D8IVU.POS ist beschädigt", "asked.png"));
    EXPECT_TRUE(Shown("Ende: Esc", "asked.png"));
    EXPECT_FALSE(Shown("fehlt", "asked.png")) << "a damaged file is not a missing one";
    EXPECT_TRUE(Shown("Datei", "main.png", true)) << "the main window follows";
    EXPECT_EQ(Read("D8IVUPOS.BAD"), damaged);
    std::string written = Read("D8IVU.POS");
    EXPECT_NE(written.find("[POSITIONEN]"), std::string::npos) << written;
    EXPECT_NE(written.find("SIZE                 = 500,500"), std::string::npos) << written;
}

TEST_F(Scenario, EscAtTheDamagedMachineFileEndsAndLeavesItAsItWas) {
    std::string damaged = Replaced(Read("D8IVU.POS"), "[POSITIONEN]", "[POSITIONEN");
    Write("D8IVU.POS", damaged);
    RunResult run = Run(Script().Wait(200).Snapshot("asked.png").Key(keys::kEsc).Wait(200));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(Shown("D8IVU.POS ist beschädigt", "asked.png"));
    EXPECT_EQ(Read("D8IVU.POS"), damaged);
    EXPECT_EQ(Read("D8IVUPOS.BAD"), damaged);
}

// Alt+F4 (what closing the window gives) at the question is the exit command.
TEST_F(Scenario, TheExitCommandAtTheMachineFileQuestionEndsTheProgram) {
    std::string damaged = Replaced(Read("D8IVU.POS"), "[POSITIONEN]", "[POSITIONEN");
    Write("D8IVU.POS", damaged);
    RunResult run = Run(Script().Wait(200).Key(keys::kAltF4).Wait(200));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Read("D8IVU.POS"), damaged);
    std::filesystem::remove(Path("D8IVU.POS"));
    run = Run(Script().Wait(200).Key(keys::kAltF4).Wait(200));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(Read("D8IVU.POS").find("[POSITIONEN]"), std::string::npos) << "defaults written";
}

TEST_F(Scenario, AMissingMachineFileIsAskedForOnTheScreen) {
    std::filesystem::remove(Path("D8IVU.POS"));
    RunResult run = Run(Script().Wait(200).Snapshot("asked.png").Key(keys::kEsc).Wait(200));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(Shown("D8IVU.POS fehlt", "asked.png"));
    EXPECT_FALSE(Exists("D8IVU.POS"));
}

TEST_F(Scenario, ADamagedLastDrawingIsReportedAndNotTakenUnderItsName) {
    // The start of a drawing file, cut off after its header.
    const std::string drawing("J8TKX V3.1/V4R6\0\x10\x00\x00\x00\x07", 21);
    Write("last.tkx", drawing);
    std::string settings = Replaced(Read("D8IVU.CFG"), "GRUNDEINSTELLUNGEN   = 0000000000000000b",
                                    "GRUNDEINSTELLUNGEN   = 0000000000000001b");
    Write("D8IVU.CFG", settings + "[LastUsed]\r\n1 = last.tkx\r\n");
    RunResult run = Run(Script()
                            .Wait(300)
                            .Snapshot("told.png")
                            .Key(keys::kEnter)
                            .Wait(200)
                            .Snapshot("main.png")
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Die Datei last.tkx ist keine Zeichnung", "told.png"));
    EXPECT_FALSE(Shown("- last.tkx", "main.png")) << "the title does not name the damaged file";
    EXPECT_EQ(Read("last.tkx"), drawing);
}

TEST_F(Scenario, AHalvedHelpFileIsReportedOnTheScreenAndKept) {
    // The first half of the help file, or the first bytes of one where the build has none.
    std::string help = Exists("HELP_DE.DAT") ? Read("HELP_DE.DAT") : "";
    std::string halved = help.size() > 64 ? help.substr(0, help.size() / 2) : "J8HLP\x01\x02\x03";
    Write("HELP_DE.DAT", halved);
    RunResult run =
        Run(Script().Wait(200).Snapshot("told.png").Key(keys::kEnter).Wait(200).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Die Hilfedatei HELP_DE.DAT ist zu kurz", "told.png"));
    EXPECT_TRUE(Shown("HELP_DE.BAK", "told.png"));
    EXPECT_EQ(Read("HELP_DE.BAK"), halved);
}

TEST_F(Scenario, ADamagedGeneralSettingsFileIsReportedAndKept) {
    std::string damaged = "\x8f\x02garbage\r\n" + Read("D8IVU.CFG");
    Write("D8IVU.CFG", damaged);
    RunResult run =
        Run(Script().Wait(200).Snapshot("told.png").Key(keys::kEnter).Wait(200).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Die Einstellungsdatei D8IVU.CFG ist beschädigt", "told.png"));
    EXPECT_EQ(Read("D8IVU.BAD"), damaged);
}

// The operator takes the default settings and then ends at the question about the machine
// settings: the settings file is whole, and the next start takes it without a word.
TEST_F(Scenario, EndingAtTheMachineFileQuestionAfterTheDefaultsLeavesAWholeSettingsFile) {
    Fresh();
    for (uint16_t end : {keys::kEsc, keys::kAltF4}) {
        std::filesystem::remove(Path("D8IVU.CFG"));
        std::filesystem::remove(Path("D8IVU.POS"));
        RunResult run = Run(Script()
                                .Wait(200)
                                .Key(keys::kEnter) // the settings file is made
                                .Wait(200)
                                .Snapshot("asked.png")
                                .Key(end)
                                .Wait(200));
        EXPECT_EQ(run.exitCode, end == keys::kEsc ? 1 : 0) << run.output;
        EXPECT_TRUE(Shown("D8IVU.POS fehlt", "asked.png"));
        std::string written = Read("D8IVU.CFG");
        EXPECT_NE(written.find("[GENERAL]"), std::string::npos) << written;
        EXPECT_NE(written.find("FANG                 = 4"), std::string::npos) << written;

        std::filesystem::remove(Path("D8IVU.POS"));
        run = Run(Script()
                      .Wait(200)
                      .Snapshot("second.png")
                      .Key(keys::kEnter)
                      .Wait(200)
                      .Key(keys::kAltF4));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_FALSE(Shown("beschädigt", "second.png"));
        EXPECT_FALSE(Shown("D8IVU.CFG fehlt", "second.png"));
        EXPECT_FALSE(Exists("D8IVU.BAD"));
    }
}
