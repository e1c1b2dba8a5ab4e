// Damaged files in the working folder: the program says so on its screen, keeps what is on disk
// and goes on with what it can use.
#include "drawing_steps.h"

#include "document/byte_order.h"
#include "document/cut_element.h"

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

namespace {

// A drawing of one contour of 200 points, as saved; the offsets of its element chunk's count
// and of its first point.
struct SavedDrawing {
    std::string bytes;
    size_t elementsTag = 0, count = 0, points = 0;
};
SavedDrawing DrawingOfManyPoints(const std::filesystem::path &folder) {
    CutElement *e = new CutElement(0, 0, 1);
    for (int i = 1; i < 200; i++)
        e->AddPoint(float(i) / 2, float(i % 9));
    e->RecalcBox();
    elementList.Add(e);
    std::filesystem::path path = folder / "made.tkx";
    SavedDrawing d;
    EXPECT_EQ(SaveDrawingFile(path.string().c_str()), 1);
    elementList.Clear();
    layerList.Clear();
    std::ifstream in(path, std::ios::binary);
    d.bytes.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
    d.elementsTag = d.bytes.find("\nELS");
    // Frame (9), box (16), count (2), kind (2), the element record up to its points (53).
    d.count = d.elementsTag + 9 + 16;
    d.points = d.count + 2 + 2 + 53;
    return d;
}

} // namespace

// A damaged drawing is refused with the damaged-drawing message when it is opened: nothing of
// it is taken, the title does not name it, and the file stays as it was.
TEST_F(Scenario, DamagedDrawingsAreRefusedWhenOpened) {
    const SavedDrawing good = DrawingOfManyPoints(folder);
    ASSERT_NE(good.elementsTag, std::string::npos);
    struct Case {
        const char *name;
        std::string bytes;
    };
    std::vector<Case> cases;
    {
        std::string b = good.bytes;
        b.replace(good.points + 99 * 14 + 3, 16, std::string(16, '\xFF'));
        cases.push_back({"points.tkx", b});
    }
    {
        std::string b = good.bytes;
        b[good.elementsTag + 3] = 'X';
        cases.push_back({"tag.tkx", b});
    }
    {
        std::string b = good.bytes;
        b[good.elementsTag + 4] = '\x11';
        cases.push_back({"version.tkx", b});
    }
    for (int16_t n : {int16_t(-1), int16_t(-32768), int16_t(0)}) {
        std::string b = good.bytes;
        b[good.count] = char(uint16_t(n) & 0xFF);
        b[good.count + 1] = char(uint16_t(n) >> 8);
        cases.push_back({n == -1 ? "minus1.tkx" : n == 0 ? "zero.tkx" : "minus.tkx", b});
    }
    cases.push_back({"nothing.tkx", good.bytes.substr(0, 17) + "\nEND"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.bytes);
        Script script;
        script.Wait(200);
        OpenDrawing(script, c.name).Snapshot("told.png").Key(keys::kEnter).Wait(300);
        script.Snapshot("after.png").Key(keys::kAltF4);
        RunResult run = Run(script);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // The message names the path; the title would name the file in capitals.
        EXPECT_TRUE(Shown(std::string("\\") + c.name + " ist keine Zeichnung", "told.png"));
        std::string title = c.name;
        for (char &ch : title)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_FALSE(Shown("- " + title, "after.png")) << "titled by the file";
        EXPECT_EQ(Read(c.name), c.bytes);
    }
    // The drawing itself opens.
    Write("good.tkx", good.bytes);
    Script script;
    script.Wait(200);
    OpenDrawing(script, "good.tkx").Snapshot("opened.png").Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Shown("keine Zeichnung", "opened.png"));
    EXPECT_TRUE(Shown("- GOOD.TKX", "opened.png"));
}

// Damaged settings files of the working folder are told on the screen and stay as they were.
TEST_F(Scenario, DamagedSettingsFilesAreToldAndKept) {
    std::string table;
    for (int n = 0; n < 256; n++)
        table += std::string{char(7 + n % 6), char(1 + n % 6)};
    const struct {
        const char *file;
        std::string bytes;
        const char *told;
    } cases[] = {
        {"IOCONFIG.DAT",
         "[GENERAL]\r\nO1                   = 0x0000,0x0001,0x00,0,0,0,0\r\nO2   "
         "                = 0x0000,0x0002,0x00,0,",
         "Die Datei IOCONFIG.DAT ist beschädigt"},
        {"IOCONFIG.DAT", "[GENERAL]\r\nO1                   = 0x0000,0x0001,0x00,70000,0,-5,0\r\n",
         "Die Datei IOCONFIG.DAT ist beschädigt"},
        {"ebenen.set", table.substr(0, 300), "Die Ebenenfarbdatei ebenen.set ist beschädigt"},
        {"ebenen.set", table.substr(0, 510) + "\x0E\x01",
         "Die Ebenenfarbdatei ebenen.set ist beschädigt"},
        {"HELP_DE.DAT", "", "Die Hilfedatei HELP_DE.DAT ist zu kurz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove(Path("HELP_DE.BAK"));
        Write(c.file, c.bytes);
        RunResult run = Run(Script()
                                .Wait(300)
                                .Snapshot("told.png")
                                .Key(keys::kEnter)
                                .Wait(300)
                                .Snapshot("main.png")
                                .Key(keys::kAltF4));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(Shown(c.told, "told.png"));
        EXPECT_TRUE(Shown("Datei", "main.png")) << "the main window is there";
        if (std::string(c.file) == "HELP_DE.DAT") {
            EXPECT_TRUE(Exists("HELP_DE.BAK"));
            EXPECT_EQ(Read("HELP_DE.BAK"), c.bytes);
        } else {
            EXPECT_EQ(Read(c.file), c.bytes);
        }
        std::filesystem::remove(Path(c.file));
    }
}

// A material database whose last record was cut off is told when the material list opens; the
// list shows the whole records, and the file stays, with a copy as MAT.BAD.
TEST_F(Scenario, AMaterialDatabaseWithACutRecordIsToldAndKept) {
    auto field = [](const std::string &text, size_t width) {
        std::string f = text + '\0';
        return f + std::string(width - f.size(), ' ');
    };
    auto record = [&](const std::string &name, const std::string &heat) {
        std::string r = field(name, 40) + field("200", 5) + field(heat, 6);
        for (int i = 0; i < 7; i++)
            r += field("", 6);
        return r + field("", 40);
    };
    const std::string database = std::string("J8MATCV1.0\0\x0F\0\x85\0", 15) +
                                 record("Styropor", "2.0") + record("Styrodur", "3.5") +
                                 record("Verloren", "1.0").substr(0, 70);
    Write("MAT.DAT", database);
    RunResult run = Run(Script()
                            .Wait(200)
                            .Key(keys::Alt('t'))
                            .Wait(100)
                            .Key(0x326D) // Material...
                            .Wait(300)
                            .Snapshot("told.png")
                            .Key(keys::kEnter)
                            .Wait(300)
                            .Snapshot("list.png")
                            .Key(keys::kEsc)
                            .Wait(200)
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("Die Materialdatenbank MAT.DAT ist beschädigt", "told.png"));
    EXPECT_TRUE(Shown("Styrodur", "list.png"));
    EXPECT_FALSE(Shown("Verloren", "list.png"));
    EXPECT_EQ(Read("MAT.DAT"), database);
    EXPECT_EQ(Read("MAT.BAD"), database);
}

// A save that was cut off left its temporary file beside the drawing: the next start removes
// it, and the drawing stays as it was.
TEST_F(Scenario, AStartRemovesWhatACutOffSaveLeftBesideTheLastDrawing) {
    const std::string drawing = ScenarioDataFile("view_pair.tkx");
    ASSERT_FALSE(drawing.empty());
    Write("last.tkx", drawing);
    Write("last.tkx.$$$", drawing.substr(0, drawing.size() / 2));
    Write("D8IVU.CFG", Read("D8IVU.CFG") + "[LastUsed]\r\n1 = last.tkx\r\n");
    RunResult run = Run(Script().Wait(300).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Exists("last.tkx.$$$"));
    EXPECT_EQ(Read("last.tkx"), drawing);
}
