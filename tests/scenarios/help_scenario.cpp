// Help as a user reaches it: F1 in a dialog shows the page of the dialog's help context, the
// help menu shows the topics window, and the help window's Esc leaves the program as it was.
#include "scenario.h"

namespace {

constexpr uint16_t kLetterF = 0x2166; // f: "Öffnen..." in the file menu

// Takes the snapshot "help.png" of the help window, closes it with Esc and ends the program.
Script &SnapshotHelpAndQuit(Script &script) {
    return script.Wait(300).Snapshot("help.png").Key(keys::kEsc).Wait(200).Key(keys::kAltF4);
}

} // namespace

TEST_F(Scenario, F1InTheFileDialogShowsItsHelpPage) {
    RunResult run = Run(Script()
                            .Wait(200)
                            .Key(keys::Alt('d')) // the file menu
                            .Wait(100)
                            .Key(kLetterF) // "Öffnen..."
                            .Wait(300)
                            .Snapshot("dialog.png")
                            .Key(keys::kF1)
                            .Wait(300)
                            .Snapshot("help.png")
                            .Key(keys::kEsc) // the help window goes
                            .Wait(200)
                            .Key(keys::kEsc) // the file dialog goes
                            .Wait(200)
                            .Snapshot("back.png")
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Shown("Dateiauswahl", "dialog.png")) << "no help before F1";
    // The page of the file dialog's context 30: its title and its first line.
    EXPECT_TRUE(Shown("Dateiauswahl", "help.png", true));
    EXPECT_TRUE(Shown("Hier w\xC3\xA4hlen Sie eine Datei", "help.png", true));
    EXPECT_FALSE(Shown("J8CUT - Hilfe", "help.png")) << "not the contents page";
    Picture dialog = Snapshot("dialog.png");
    Picture help = Snapshot("help.png");
    EXPECT_GT(help.Differences(dialog, 0, 0, 639, 479), 10000) << "the help window is in front";
}

TEST_F(Scenario, TheHelpMenuShowsTheTopics) {
    Script script;
    script.Wait(200)
        .Key(keys::Alt('x')) // "Extras"
        .Wait(100)
        .Key(keys::kDown) // the menu opens on its second item
        .Key(keys::kDown)
        .Key(keys::kDown)
        .Key(keys::kDown)
        .Key(keys::kDown) // "Hilfe"
        .Wait(100)
        .Key(keys::kEnter);
    RunResult run = Run(SnapshotHelpAndQuit(script));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Hilfethemen", "help.png")) << "the topics window";
}

// A right click on a lamp of the position display shows the lamp's help.
TEST_F(Scenario, ARightClickOnALampShowsItsHelp) {
    Script script;
    script.Wait(200)
        .Snapshot("before.png")
        .Click(8, 425, "right"); // lamp A beside the position display
    RunResult run = Run(SnapshotHelpAndQuit(script));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Anzeige", "help.png", true)) << "the lamps' page, context 77";
    EXPECT_TRUE(Shown("Die Lampe zeigt den Zustand", "help.png", true));
    EXPECT_GT(Snapshot("help.png").Differences(Snapshot("before.png"), 0, 0, 639, 479), 10000);
}

// The help window's topics list every page under the contents; Esc closes the list and then the
// help window.
TEST_F(Scenario, TheTopicsListThePagesAndEscClosesThem) {
    Script script;
    script.Wait(200)
        .Snapshot("before.png")
        .Key(keys::kF1)
        .Wait(300)
        .Key(keys::Alt('t')) // "Themen"
        .Wait(300)
        .Snapshot("topics.png")
        .Key(keys::kEsc)
        .Wait(300)
        .Snapshot("help.png")
        .Key(keys::kEsc)
        .Wait(300)
        .Snapshot("after.png")
        .Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char *title : {"Inhalt", "Dateiauswahl", "Materialdatenbank", "Ebenen"})
        EXPECT_TRUE(Shown(title, "topics.png", true)) << title;
    const Picture before = Snapshot("before.png"), topics = Snapshot("topics.png");
    const Picture help = Snapshot("help.png"), after = Snapshot("after.png");
    EXPECT_GT(topics.Differences(help, 0, 0, 639, 479), 1000) << "Esc closed the topics";
    EXPECT_GT(help.Differences(before, 0, 0, 639, 479), 1000) << "the help window stayed";
    // Esc closed it: the drawing is whole, and the main window's title shows that it is in
    // front again.
    EXPECT_EQ(after.Differences(before, 20, 60, 580, 371), 0);
    EXPECT_EQ(after.Differences(before, 0, 0, 639, 18), 0);
}
