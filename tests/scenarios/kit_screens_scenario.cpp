// Every menu and the main dialogs as a user opens them by their hot keys: each shows its texts
// whole, closing a menu leaves the titles of the menu bar as they were, a menu item's own hot
// key opens its window, and a field entered by Tab takes a typed value that Enter confirms.
#include "scenario.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

// A plain letter key (the BIOS gives scan code and character).
uint16_t Letter(char c) {
    return uint16_t(keys::Alt(c) | uint8_t(c));
}

struct Menu {
    char hotKey;
    const char *shot;
    std::vector<const char *> items;
};

const Menu kMenus[] = {
    {'d', "menu_datei.png", {"Neu", "Speichern unter", "Importieren", "Information", "DOS-Shell"}},
    {'b', "menu_bearbeiten.png", {"Gruppieren", "Punkte reduzieren", "Kontur zu Element"}},
    {'a', "menu_ansicht.png", {"Betrachten", "Bearbeiten", "Projiziert", "Bewegungstest"}},
    {'w', "menu_werkzeuge.png", {"Konturversatz", "Automatisch A/B", "Winkelaufteilung"}},
    {'t', "menu_material.png", {"Material...", "Block..."}},
    {'m', "menu_maschine.png", {"Referenzfahrt", "Nullpunkt setzen", "Drahtspanner"}},
    {'o', "menu_optionen.png", {"Grundeinstellungen", "Schnittdefinition", "Ebenenfarben"}},
    {'x', "menu_extras.png", {"Geschwindigkeiten", "Konfiguration sichern"}},
};

} // namespace

TEST_F(Scenario, EveryMenuShowsItsItemsAndClosingItLeavesTheTitlesWhole) {
    Script script;
    script.Wait(200).Snapshot("main.png");
    for (const Menu &m : kMenus)
        script.Key(keys::Alt(m.hotKey))
            .Wait(100)
            .Snapshot(m.shot)
            .Key(keys::kEsc)
            .Wait(100)
            .Snapshot(std::string("closed_") + m.shot);
    script.Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const Menu &m : kMenus)
        for (const char *item : m.items)
            EXPECT_TRUE(Shown(item, m.shot, true)) << m.shot << ": " << item;
    // Where the titles of the menu bar are drawn. Once a menu is closed, the title after its own
    // looks as it did at the start: neither the frame of the current title nor the repainting of
    // the closed one reaches into it.
    const char *titles[] = {"Datei",    "Bearbeiten", "Ansicht",  "Werkzeuge",
                            "Material", "Maschine",   "Optionen", "Extras"};
    std::vector<TracedText> bar;
    for (const char *title : titles) {
        for (const TracedText &t : Find(title))
            if (t.text == title && t.y < 40) {
                bar.push_back(t);
                break;
            }
    }
    ASSERT_EQ(bar.size(), std::size(titles));
    Picture start = Snapshot("main.png");
    ASSERT_FALSE(start.Empty());
    for (size_t i = 0; i + 1 < std::size(kMenus); ++i) {
        Picture closed = Snapshot(std::string("closed_") + kMenus[i].shot);
        ASSERT_FALSE(closed.Empty());
        const TracedText &next = bar[i + 1];
        EXPECT_EQ(start.Differences(closed, next.x - 2, next.y, next.x + next.width - 1,
                                    next.y + next.height - 1),
                  0)
            << "the title after the one of " << kMenus[i].shot;
    }
}

TEST_F(Scenario, AMenuItemsHotKeyOpensItsWindow) {
    // In the machine menu E is the zero point's own letter; S belongs to the cut alone.
    RunResult run = Run(Script()
                            .Wait(200)
                            .Key(keys::Alt('m'))
                            .Wait(100)
                            .Key(Letter('e'))
                            .Wait(300)
                            .Snapshot("zero.png")
                            .Key(keys::kEsc)
                            .Wait(200)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Nullpunkt", "zero.png", true));
    EXPECT_TRUE(Shown("Turm A", "zero.png", true));
}

TEST_F(Scenario, TheMainDialogsOpenByTheirHotKeysWithTheirTextsWhole) {
    struct Dialog {
        char menu, item;
        const char *shot;
        std::vector<const char *> texts;
    };
    const Dialog dialogs[] = {
        {'d', 'f', "open.png", {"Zeichnung laden", "Neues Verzeichnis", "Abbrechen"}},
        {'d', 'o', "info.png", {"Zeichnungsinformation", "Importierte Dateien", "Abbrechen"}},
        {'o', 'g', "basic.png", {"Grundeinstellungen", "Fangabstand (Pixel):"}},
        {'o', 'm', "machine.png", {"Maschinendefinition", "Verfahrweg X (mm):"}},
        {'t', 'm', "material.png", {"Materialdatenbank", "Wartezeit"}},
        {'x', 'b', "about.png", {"Programm für Heißdraht-Schneidanlagen mit vier Achsen"}},
        {'x', 'e', "electronics.png", {"Elektronik", "invers", "normal", "minus"}},
        {'w',
         'a',
         "ab.png",
         {"gerade Nummer nimmt die vorige", "ungerade Nummer nimmt die nächste"}},
        {'a', 'r', "grid.png", {"Raster X (mm):", "Am Raster fangen"}},
    };
    Script script;
    script.Wait(200);
    for (const Dialog &d : dialogs)
        script.Key(keys::Alt(d.menu))
            .Wait(100)
            .Key(Letter(d.item))
            .Wait(300)
            .Snapshot(d.shot)
            .Key(keys::kEsc)
            .Wait(200)
            .Key(keys::kEsc)
            .Wait(200);
    script.Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const Dialog &d : dialogs)
        for (const char *text : d.texts)
            EXPECT_TRUE(Shown(text, d.shot, true)) << d.shot << ": " << text;
}

TEST_F(Scenario, TabMarksAFieldSoTypingReplacesItAndEnterTakesOk) {
    RunResult run = Run(Script()
                            .Wait(200)
                            .Key(keys::Alt('a'))
                            .Wait(100)
                            .Key(Letter('r')) // the grid dialog
                            .Wait(300)
                            .Key(keys::kTab) // into the x step: its text is marked
                            .Type("6")
                            .Key(keys::kEnter) // OK
                            .Wait(300)
                            .Key(keys::Alt('a'))
                            .Wait(100)
                            .Key(Letter('r'))
                            .Wait(300)
                            .Snapshot("again.png")
                            .Key(keys::kEsc)
                            .Wait(200)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("6.00", "again.png", true)) << "the step typed over the marked text";
    EXPECT_FALSE(Shown("61.00", "again.png", true));
}

TEST_F(Scenario, EnterTakesOkInTheABPairingDialogAndNAnswersTheExitQuestion) {
    RunResult run = Run(Script()
                            .Wait(200)
                            .Snapshot("before.png")
                            .Key(keys::Alt('w'))
                            .Wait(100)
                            .Key(Letter('a')) // the A/B pairing dialog
                            .Wait(300)
                            .Snapshot("open.png")
                            .Key(keys::kEnter)
                            .Wait(300)
                            .Key(keys::kEsc) // closes the menu bar's focus, nothing else
                            .Wait(200)
                            .Snapshot("after.png")
                            .Key(keys::kAltF4)
                            .Wait(300)
                            .Snapshot("question.png")
                            .Key(Letter('n')) // the exit question: N for "Nein"
                            .Wait(300));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("gerade Nummer nimmt die vorige", "open.png"));
    Picture before = Snapshot("before.png"), open = Snapshot("open.png"),
            after = Snapshot("after.png");
    ASSERT_FALSE(after.Empty());
    EXPECT_GT(before.Differences(open, 120, 90, 520, 390), 0) << "the dialog was up";
    EXPECT_EQ(before.Differences(after, 120, 90, 520, 390), 0) << "and Enter closed it";
    // The pairing marked the drawing changed; N answers the question without a click and the
    // program ends (exit code 0 above) without saving.
    EXPECT_TRUE(Shown("Soll sie vor dem Beenden gesichert werden?", "question.png"));
}

TEST_F(Scenario, TheMaterialTablesLastColumnsComeIntoViewWithRight) {
    RunResult run = Run(Script()
                            .Wait(200)
                            .Key(keys::Alt('t'))
                            .Wait(100)
                            .Key(Letter('m')) // the material database
                            .Wait(300)
                            .Snapshot("first.png")
                            .Key(keys::kRight)
                            .Wait(100)
                            .Key(keys::kRight)
                            .Wait(100)
                            .Snapshot("scrolled.png")
                            .Key(keys::kEsc)
                            .Wait(200)
                            .Key(keys::kEsc)
                            .Wait(200)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Shown("bei 60", "first.png")) << "beyond the window's edge at first";
    EXPECT_TRUE(Shown("bei 60", "scrolled.png", true));
}

TEST_F(Scenario, EnterTakesOkInTheFilterList) {
    RunResult run = Run(Script()
                            .Wait(200)
                            .Snapshot("before.png")
                            .Key(keys::Alt('d'))
                            .Wait(100)
                            .Key(Letter('i')) // import: the filter list
                            .Wait(300)
                            .Snapshot("filters.png")
                            .Key(keys::kEnter)
                            .Wait(300)
                            .Snapshot("after.png")
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("IMPORT", "filters.png"));
    Picture before = Snapshot("before.png"), list = Snapshot("filters.png"),
            after = Snapshot("after.png");
    ASSERT_FALSE(after.Empty());
    EXPECT_GT(before.Differences(list, 150, 110, 490, 360), 0) << "the list was up";
    EXPECT_EQ(before.Differences(after, 150, 110, 490, 360), 0) << "and Enter closed it";
}
