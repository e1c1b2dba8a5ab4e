// The program starts, shows its main window and ends on the exit command; a first start asks
// for the settings file on the screen and writes the defaults at the end.
#include "scenario.h"

TEST_F(Scenario, StartsShowsTheMenusAndEndsOnTheExitCommand) {
    RunResult run = Run(Script().Wait(200).Snapshot("main.png").Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char *title : {"Datei", "Bearbeiten", "Ansicht", "Maschine", "Extras"})
        EXPECT_TRUE(Shown(title, "main.png")) << title;
    Picture main = Snapshot("main.png");
    ASSERT_EQ(main.width, 640);
    ASSERT_EQ(main.height, 480);
    EXPECT_TRUE(Exists("D8IVU.POS")); // the machine's settings are kept at the end
}

TEST_F(Scenario, AFirstStartAsksForTheSettingsFileAndEscEndsWithoutWritingIt) {
    Fresh();
    RunResult run = Run(Script().Wait(200).Snapshot("asked.png").Key(keys::kEsc).Wait(200));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(Shown("D8IVU.CFG fehlt", "asked.png"));
    EXPECT_FALSE(Exists("D8IVU.CFG"));
}

TEST_F(Scenario, AFirstStartWritesTheDefaultsWhenTheOperatorTakesOk) {
    Fresh();
    RunResult run = Run(Script()
                            .Wait(200)
                            .Key(keys::kEnter) // the settings file is made
                            .Wait(200)
                            .Key(keys::kEnter) // the machine settings take their defaults
                            .Wait(200)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(Read("D8IVU.CFG").find("[GENERAL]"), std::string::npos);
    EXPECT_NE(Read("D8IVU.POS").find("[POSITIONEN]"), std::string::npos);
}
